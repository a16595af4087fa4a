#include "labservice/contract/contract_record.h"

#include "labservice/contract/records.h"

QString DataContractNamespace()
{
    return QStringLiteral("http://schemas.datacontract.org/2004/07/Vandrel.Data");
}

QString SerializationArraysNamespace()
{
    return QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
}

QString SerializationNamespace()
{
    return QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/");
}

LC_RTTI_IMPLEMENT(TContractRecord) {}

TContractRecord::~TContractRecord() = default;

const QList<const TRttiClass*>& ContractClasses()
{
    static const QList<const TRttiClass*> all{
#define LC_RECORD(R) &R##2::StaticClass(), &R::StaticClass(),
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#define LC_PAIR(N) &N::StaticClass(),
#include "labservice/contract/records_expand.h"
    };
    return all;
}

const TRttiClass* FindContractClass(const QString& className)
{
    for (const TRttiClass* c : ContractClasses()) {
        if (c->Name() == className)
            return c;
    }
    return nullptr;
}

bool IsElementSubtype(const TRttiClass& cls)
{
    const TRttiClass* parent = cls.Parent();
    return parent && parent != &TContractRecord::StaticClass() && parent->XmlTypeName() == cls.XmlTypeName();
}

bool IsKeyValuePair(const TRttiClass& cls)
{
    return cls.InheritsFrom(TContractRecord::StaticClass()) && cls.XmlNamespace() == SerializationArraysNamespace();
}

const TRttiClass* ContractClassForXmlType(const TRttiClass& declared, const QString& xmlType)
{
    if (declared.XmlTypeName() == xmlType)
        return IsElementSubtype(declared) ? declared.Parent() : &declared;
    const TRttiClass* record = IsElementSubtype(declared) ? declared.Parent() : &declared;
    for (const TRttiClass* c : ContractClasses()) {
        if (c->XmlTypeName() == xmlType && !IsElementSubtype(*c) && c->InheritsFrom(*record))
            return c;
    }
    return nullptr;
}

QString ContractArrayTypeName(const TRttiClass& cls)
{
    return QStringLiteral("ArrayOf") + cls.XmlTypeName();
}

QString ContractItemNamespace(const TRttiProperty& arrayProperty)
{
    const TRttiType* item = arrayProperty.type->elemType;
    if (!item || arrayProperty.itemName.isEmpty())
        return {};
    if (item->kind == TRttiKind::Object)
        return DataContractNamespace();
    if (item->kind == TRttiKind::Enumeration)
        return item->enumType->XmlNamespace();
    return SerializationArraysNamespace();
}
