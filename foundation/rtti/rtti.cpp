/*
 * Builds and queries the class descriptions behind run-time type information, and raises the
 * errors of the property accessors. A class description is built from the data its declaration
 * gathered: it starts from the parent's finished property table, then adds or replaces entries,
 * then indexes them by name. Tables and types are linked by plain pointers, so descriptions must
 * stay at one address once made.
 */
#include "foundation/rtti/rtti.h"

#include "foundation/rtti/rtti_cache.h"
#include "foundation/texts/exceptions.h"

#include <mutex>

TRttiEnumType::TRttiEnumType(QString name, QStringList valueNames, int size, QString xmlTypeName,
                             QString xmlNamespace)
    : fName(std::move(name)), fValueNames(std::move(valueNames)), fSize(size),
      fXmlTypeName(std::move(xmlTypeName)), fXmlNamespace(std::move(xmlNamespace))
{
}

QString TRttiEnumType::NameOf(qint64 ordinal) const
{
    if (ordinal < 0 || ordinal >= fValueNames.size())
        return {};
    return fValueNames[qsizetype(ordinal)];
}

// The first match wins, so of two names that differ only in case, the default comparison finds the
// earlier one.
int TRttiEnumType::OrdinalOf(const QString& name, Qt::CaseSensitivity cs) const
{
    for (qsizetype i = 0; i < fValueNames.size(); ++i)
        if (fValueNames[i].compare(name, cs) == 0)
            return int(i);
    return -1;
}

const TRttiEnumType& RttiBooleanEnum()
{
    static const TRttiEnumType t(QStringLiteral("Boolean"), {QStringLiteral("False"), QStringLiteral("True")}, 1);
    return t;
}

bool TRttiProperty::IsReadOnly() const
{
    // Mirrors the way the builder fills the accessors: an array of objects has setItems, an array
    // of simple values has setValue.
    switch (type->kind) {
    case TRttiKind::Event:
        return true;
    case TRttiKind::Object:
        return !setObject;
    default:
        return type->IsObjectArray() ? !setItems : !setValue;
    }
}

TRttiClass::TRttiClass(TRttiClassData&& data) : fData(std::move(data))
{
    // The parent's table is copied, so the parent must be complete by now. With parent A, B and
    // own B, C the result is A, own B, C.
    if (fData.parent)
        fAll = fData.parent->fAll;
    for (const auto& p : fData.ownProperties) {
        p->owner = this;
        bool redeclared = false;
        // The search also covers own entries already placed, so a name declared twice in one class
        // keeps the later description.
        for (auto& slot : fAll) {
            if (slot->name == p->name) {
                slot = p.get();
                redeclared = true;
                break;
            }
        }
        if (!redeclared)
            fAll.push_back(p.get());
    }
    fByName.reserve(qsizetype(fAll.size()));
    for (const TRttiProperty* p : fAll)
        fByName.insert(p->name, p);
}

// Defined here because destroying fCache needs the full TRttiCache, which rtti.h only declares.
TRttiClass::~TRttiClass() = default;

bool TRttiClass::InheritsFrom(const TRttiClass& other) const
{
    // Classes are compared by the address of their description, not by name; a class counts as
    // inheriting from itself.
    for (const TRttiClass* c = this; c; c = c->fData.parent)
        if (c == &other)
            return true;
    return false;
}

std::unique_ptr<TRttiObject> TRttiClass::Create() const
{
    if (!fData.factory)
        rtti_detail::ThrowNoFactory(*this);
    return fData.factory();
}

const TRttiProperty* TRttiClass::FindProperty(const QString& name) const
{
    return fByName.value(name, nullptr);
}

TRttiObject::~TRttiObject() = default;

const TRttiClass& TRttiObject::StaticClass()
{
    // The root has neither parent nor factory, so parent walks end here and Create() raises.
    static const TRttiClass cls(TRttiClassData{.name = QStringLiteral("TObject")});
    return cls;
}

const TRttiClass& TRttiObject::RttiClass() const
{
    return StaticClass();
}

namespace rtti_detail {

QStringList SplitEnumNames(const char* text)
{
    QStringList names;
    for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString n = part.trimmed();
        // Ordinals come from the position in the list, so a value with an explicit number would
        // shift the names. The check works only in builds with assertions on.
        Q_ASSERT_X(!n.contains(QLatin1Char('=')), "SplitEnumNames", "explicit enumeration values have no names");
        names.append(n);
    }
    return names;
}

static QString ValueKindText(const TRttiValue& v)
{
    // Indexed by the variant's index(), so the order must follow the alternatives of TRttiValue.
    static const char* const names[] = {"nothing", "integer", "float", "boolean", "text", "bytes",
                                        "text array", "integer array", "float array"};
    return QString::fromLatin1(names[v.index()]);
}

void ThrowValueMismatch(const TRttiType& type, const TRttiValue& value)
{
    throw EConvertError(QStringLiteral("Cannot convert a value of kind %1 to type %2")
                            .arg(ValueKindText(value), type.name));
}

void ThrowOutOfRange(const TRttiType& type, qint64 value)
{
    throw EConvertError(QStringLiteral("Value %1 out of range for type %2").arg(value).arg(type.name));
}

void ThrowClassMismatch(const TRttiObject& obj, const TRttiClass& expected)
{
    throw EConvertError(QStringLiteral("Object of class %1 where class %2 is expected")
                            .arg(obj.ClassName(), expected.Name()));
}

void ThrowNoFactory(const TRttiClass& cls)
{
    throw Exception(QStringLiteral("Cannot create an instance of abstract class ") + cls.Name());
}

const TRttiType* MakeType(TRttiType&& t)
{
    // Deliberately not freed: properties and array types keep the bare pointer.
    return new TRttiType(std::move(t));
}

} // namespace rtti_detail
