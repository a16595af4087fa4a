/*
 * Builds the runtime description of the contract's classes by expanding one list, records.def,
 * three times with different macro meanings. The first pass defines a ContractClassOf function for
 * each record and key-value pair with its fields, the second adds one for each record's element
 * subtype, and the third gathers the addresses of them all. Each description is a function-local
 * static, made on first use and shared by address, so classes can be compared by pointer. Bases,
 * nested records and enumerations are held as function pointers and called only when needed, so
 * descriptions can refer to one another whatever their order.
 */
#include "labservice/contract/contract_class.h"

#include "labservice/contract/records.h"

QString ContractKindName(TContractKind kind)
{
    switch (kind) {
    case TContractKind::String: return QStringLiteral("string");
    case TContractKind::Int32: return QStringLiteral("int");
    case TContractKind::Int64: return QStringLiteral("long");
    case TContractKind::Double: return QStringLiteral("double");
    case TContractKind::Boolean: return QStringLiteral("boolean");
    case TContractKind::Char: return QStringLiteral("char");
    case TContractKind::DateTime: return QStringLiteral("dateTime");
    case TContractKind::Decimal: return QStringLiteral("decimal");
    case TContractKind::Bytes: return QStringLiteral("base64Binary");
    case TContractKind::Enumeration: return QStringLiteral("enumeration");
    case TContractKind::Record: return QStringLiteral("record");
    case TContractKind::RecordArray: return QStringLiteral("array of records");
    case TContractKind::Int32Array: return QStringLiteral("ArrayOfint");
    case TContractKind::StringArray: return QStringLiteral("ArrayOfstring");
    case TContractKind::EnumArray: return QStringLiteral("array of enumeration values");
    }
    // Reached only by a value outside the enumeration. With no default label, a compiler that
    // checks enum switches can point out a kind added without a name.
    return {};
}

QString DataContractNamespace()
{
    return QStringLiteral("http://schemas.datacontract.org/2004/07/Vandrel.Data");
}

QString SerializationArraysNamespace()
{
    // No slash at the end here, while SerializationNamespace has one: XML compares namespace names
    // character by character, so that difference matters.
    return QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
}

QString SerializationNamespace()
{
    return QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/");
}

// Bytes is not among the arrays: it is one base64Binary value without item elements.
bool TContractField::IsArray() const
{
    switch (kind) {
    case TContractKind::RecordArray:
    case TContractKind::Int32Array:
    case TContractKind::StringArray:
    case TContractKind::EnumArray:
        return true;
    default:
        return false;
    }
}

QString TContractField::ItemName() const
{
    switch (kind) {
    // recordType must be set for this kind, as enumType must be for EnumArray, since both are
    // called without a null check.
    case TContractKind::RecordArray: return recordType().xmlType;
    case TContractKind::Int32Array: return QStringLiteral("int");
    case TContractKind::StringArray: return QStringLiteral("string");
    case TContractKind::EnumArray: return enumType().xmlName;
    default: return {};
    }
}

QString TContractField::ItemNamespace() const
{
    switch (kind) {
    case TContractKind::RecordArray:
    case TContractKind::EnumArray:
        return DataContractNamespace();
    case TContractKind::Int32Array:
    case TContractKind::StringArray:
        return SerializationArraysNamespace();
    default:
        return {};
    }
}

QList<const TContractField*> TContractClass::Fields() const
{
    QList<const TContractField*> fields;
    // The recursion reaches the root first, so the fields of Commande2 come ahead of those
    // CommandeTemplate2 adds. An element subtype adds none and returns its record's list, pointer
    // for pointer.
    if (const TContractClass* b = Base())
        fields = b->Fields();
    // Taken by reference because the result points into ownFields; the address of a loop copy
    // would dangle.
    for (const TContractField& f : ownFields)
        fields.append(&f);
    return fields;
}

const TContractField* TContractClass::FindField(const QString& name) const
{
    // Own fields are searched before the base's, so a name declared in both would give the derived
    // field.
    for (const TContractClass* c = this; c; c = c->Base()) {
        for (const TContractField& f : c->ownFields) {
            if (f.name == name)
                return &f;
        }
    }
    return nullptr;
}

// A record and its element subtype share xmlType, so Tirage2 and Tirage both give "ArrayOfTirage".
QString TContractClass::ArrayTypeName() const
{
    return QStringLiteral("ArrayOf") + xmlType;
}

bool TContractClass::DerivesFrom(const TContractClass& other) const
{
    // The walk starts at this class, so a class counts as derived from itself.
    for (const TContractClass* c = this; c; c = c->Base()) {
        if (c == &other)
            return true;
    }
    return false;
}

TContractRecord::~TContractRecord() = default;

namespace {

// Gives each class a plain function whose address fits the create pointer; C needs a default
// constructor.
template <class C> std::unique_ptr<TContractRecord> CreateRecord()
{
    return std::make_unique<C>();
}

TContractField Field(const char* name, const char* xmlName, TContractKind kind, int flagWord,
                     bool secret, bool plain, const TContractEnum& (*enumType)(),
                     const TContractClass& (*recordType)())
{
    TContractField f;
    f.name = QString::fromLatin1(name);
    f.xmlName = QString::fromLatin1(xmlName);
    f.kind = kind;
    f.flagWord = flagWord;
    f.secret = secret;
    f.plain = plain;
    f.enumType = enumType;
    f.recordType = recordType;
    return f;
}

TContractClass MakeClass(const char* className, const char* xmlType, QString ns,
                         const TContractClass& (*base)(), bool elementSubtype, bool pair,
                         std::unique_ptr<TContractRecord> (*create)(), QList<TContractField> fields)
{
    TContractClass c;
    c.className = QString::fromLatin1(className);
    c.xmlType = QString::fromLatin1(xmlType);
    c.xmlNamespace = std::move(ns);
    c.base = base;
    c.elementSubtype = elementSubtype;
    c.keyValuePair = pair;
    c.create = create;
    c.ownFields = std::move(fields);
    return c;
}

} // namespace

// Opens the function and leaves the field list unfinished: the LC_FIELD lines that follow in
// records.def become its elements, and LC_END closes it. LC_RECORD(Tirage) thus starts
// MakeClass("Tirage2", "Tirage", ...), because R##2 is pasted before #C turns it into text.
#define LC_CLASS_INFO(C, XML, NS, BASE, SUBTYPE, PAIR)                                \
    template <> const TContractClass& ContractClassOf<C>()                            \
    {                                                                                 \
        static const TContractClass info =                                            \
            MakeClass(#C, XML, NS, BASE, SUBTYPE, PAIR, &CreateRecord<C>, QList<TContractField>{
#define LC_RECORD(R) LC_CLASS_INFO(R##2, #R, DataContractNamespace(), nullptr, false, false)
#define LC_RECORD_EXT(R, B) \
    LC_CLASS_INFO(R##2, #R, DataContractNamespace(), &ContractClassOf<B##2>, false, false)
#define LC_PAIR(N) LC_CLASS_INFO(N, #N, SerializationArraysNamespace(), nullptr, false, true)
#define LC_FIELD(X, K, F) Field(#X, #X, LC_K_##K, F, false, false, LC_E_##K, LC_R_##K),
// For a property whose name differs from its element, such as Type_ written as "Type".
#define LC_FIELD_AS(X, E, K, F) Field(#X, #E, LC_K_##K, F, false, false, LC_E_##K, LC_R_##K),
#define LC_SECRET(X, K, F) Field(#X, #X, LC_K_##K, F, true, false, LC_E_##K, LC_R_##K),
#define LC_PLAIN(X, K, F) Field(#X, #X, LC_K_##K, F, false, true, LC_E_##K, LC_R_##K),
#define LC_END \
    });        \
    return info; \
    }
#include "labservice/contract/records.def"
#undef LC_RECORD
#undef LC_RECORD_EXT
#undef LC_PAIR
#undef LC_FIELD
#undef LC_FIELD_AS
#undef LC_SECRET
#undef LC_PLAIN
#undef LC_END

// The element subtypes: no fields of their own, the record's XML type name.
#define LC_RECORD(R) \
    LC_CLASS_INFO(R, #R, DataContractNamespace(), &ContractClassOf<R##2>, true, false) }); return info; }
// The base B is dropped: a subtype's base is its own record, R2, through which B's fields are
// reached.
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
// Pairs get no element subtype, so they expand to nothing in this pass.
#define LC_PAIR(N)
#define LC_FIELD(X, K, F)
#define LC_FIELD_AS(X, E, K, F)
#define LC_SECRET(X, K, F)
#define LC_PLAIN(X, K, F)
#define LC_END
#include "labservice/contract/records.def"
#undef LC_RECORD
#undef LC_RECORD_EXT
#undef LC_PAIR
#undef LC_FIELD
#undef LC_FIELD_AS
#undef LC_SECRET
#undef LC_PLAIN
#undef LC_END
#undef LC_CLASS_INFO

// Puts each record directly before its element subtype, in the order of records.def. The first
// call builds every description in the list.
const QList<const TContractClass*>& ContractClasses()
{
    static const QList<const TContractClass*> all{
#define LC_RECORD(R) &ContractClassOf<R##2>(), &ContractClassOf<R>(),
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#define LC_PAIR(N) &ContractClassOf<N>(),
#define LC_FIELD(X, K, F)
#define LC_FIELD_AS(X, E, K, F)
#define LC_SECRET(X, K, F)
#define LC_PLAIN(X, K, F)
#define LC_END
#include "labservice/contract/records.def"
#undef LC_RECORD
#undef LC_RECORD_EXT
#undef LC_PAIR
#undef LC_FIELD
#undef LC_FIELD_AS
#undef LC_SECRET
#undef LC_PLAIN
#undef LC_END
    };
    return all;
}

// A linear, case-sensitive search that returns the first match, or nullptr for an unknown name.
const TContractClass* FindContractClass(const QString& className)
{
    for (const TContractClass* c : ContractClasses()) {
        if (c->className == className)
            return c;
    }
    return nullptr;
}
