#pragma once

#include "foundation/rtti/rtti_value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Run-time type information that C++ does not give us: per class its name,
// parent, factory and ordered published properties. Each class declares it
// once, beside itself (LC_RTTI_CLASS in the class, LC_RTTI_IMPLEMENT in its
// source file); the serializer, the property cache and the SOAP binding all
// read this one description.

class TRttiClass;
class TRttiCache;
class TRttiObject;
template <class C> class TRttiClassBuilder;

using TRttiClassRef = const TRttiClass& (*)();

// An enumeration's value names in ordinal order, plus its XML type name for
// the laboratory binding.
class TRttiEnumType
{
public:
    TRttiEnumType(QString name, QStringList valueNames, int size, QString xmlTypeName = {},
                  QString xmlNamespace = {});

    const QString& Name() const { return fName; }
    const QStringList& ValueNames() const { return fValueNames; }
    int Count() const { return int(fValueNames.size()); }
    // Bytes of the C++ type; arrays of one-byte enumerations have a file form.
    int Size() const { return fSize; }
    // Empty for an ordinal out of range.
    QString NameOf(qint64 ordinal) const;
    // -1 when no value has that name.
    int OrdinalOf(const QString& name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    const QString& XmlTypeName() const { return fXmlTypeName; }
    const QString& XmlNamespace() const { return fXmlNamespace; }

private:
    QString fName;
    QStringList fValueNames;
    int fSize;
    QString fXmlTypeName;
    QString fXmlNamespace;
};

// The Boolean enumeration ("False", "True"), as every bool property has it.
const TRttiEnumType& RttiBooleanEnum();

// The declared type of a property or of an array's items.
struct TRttiType
{
    TRttiKind kind = TRttiKind::Integer;
    int size = 0;            // bytes of the C++ type (ordinals, floats, array items)
    bool isSigned = true;
    QString name{};          // "Integer", "Double", "TDateTime", an enumeration's or class's name
    const TRttiEnumType* enumType = nullptr; // Enumeration; Set: the members' enumeration
    TRttiClassRef classRef = nullptr;        // Object: resolved on use, so classes may refer to each other
    const TRttiType* elemType = nullptr;     // DynArray

    const TRttiClass* Class() const { return classRef ? &classRef() : nullptr; }
    bool IsObjectArray() const { return kind == TRttiKind::DynArray && elemType && elemType->kind == TRttiKind::Object; }
};

// Bits of a property's binding flag word: how its element behaves on the wire.
enum TRttiPropFlag : quint8 {
    rpfOptional = 1, // written only when stored
    rpfNillable = 4,
};

// One published property. Which accessors are set depends on the kind:
// Object uses getObject/setObject, an array of objects getItems/setItems,
// everything else getValue/setValue; an event has none.
class TRttiProperty
{
public:
    QString name;
    const TRttiType* type = nullptr;
    const TRttiClass* owner = nullptr; // the class that declares it

    std::function<TRttiValue(const TRttiObject&)> getValue;
    std::function<void(TRttiObject&, const TRttiValue&)> setValue;
    std::function<TRttiObject*(const TRttiObject&)> getObject;
    // Takes ownership. Raises EConvertError for an object of another class.
    std::function<void(TRttiObject&, std::unique_ptr<TRttiObject>)> setObject;
    // Items in index order; missing items are null.
    std::function<std::vector<TRttiObject*>(const TRttiObject&)> getItems;
    // Takes ownership of every item.
    std::function<void(TRttiObject&, std::vector<std::unique_ptr<TRttiObject>>)> setItems;
    // Empty: always stored.
    std::function<bool(const TRttiObject&)> stored;
    std::optional<TRttiValue> defaultValue;

    // For the laboratory binding: element name on the wire when it differs,
    // item element name of an array, flag word, and secrets kept out of logs.
    QString externalName;
    QString itemName;
    quint8 flagWord = 0;
    bool secret = false;

    TRttiKind Kind() const { return type->kind; }
    bool IsEvent() const { return type->kind == TRttiKind::Event; }
    bool IsReadOnly() const;
    bool IsStored(const TRttiObject& obj) const { return !stored || stored(obj); }
    const QString& WireName() const { return externalName.isEmpty() ? name : externalName; }
};

struct TRttiClassData
{
    QString name{};
    const TRttiClass* parent = nullptr;
    std::function<std::unique_ptr<TRttiObject>()> factory{};
    std::vector<std::unique_ptr<TRttiProperty>> ownProperties{};
    QString xmlTypeName{};
    QString xmlNamespace{};
};

// The description of one class, made once (the first time its StaticClass()
// is called) and kept for the process.
class TRttiClass
{
public:
    explicit TRttiClass(TRttiClassData&& data);
    TRttiClass(const TRttiClass&) = delete;
    TRttiClass& operator=(const TRttiClass&) = delete;
    ~TRttiClass();

    const QString& Name() const { return fData.name; }
    const TRttiClass* Parent() const { return fData.parent; }
    bool InheritsFrom(const TRttiClass& other) const;
    // False for abstract classes.
    bool CanCreate() const { return bool(fData.factory); }
    // The virtual constructor: a new object of this class. Raises for an
    // abstract class.
    std::unique_ptr<TRttiObject> Create() const;

    // Declared here, in declaration order.
    const std::vector<std::unique_ptr<TRttiProperty>>& OwnProperties() const { return fData.ownProperties; }
    // The class's whole published table: ancestors' first, each class's in
    // declaration order; a property declared again in a descendant keeps the
    // ancestor's place and takes the descendant's description.
    const std::vector<const TRttiProperty*>& Properties() const { return fAll; }
    // Exact name, in the whole table; null when none.
    const TRttiProperty* FindProperty(const QString& name) const;

    const QString& XmlTypeName() const { return fData.xmlTypeName; }
    const QString& XmlNamespace() const { return fData.xmlNamespace; }

private:
    friend class TRttiCache;
    TRttiClassData fData;
    std::vector<const TRttiProperty*> fAll;
    QHash<QString, const TRttiProperty*> fByName;
    // The property cache, built once on first use from any thread.
    mutable std::once_flag fCacheOnce;
    mutable std::unique_ptr<TRttiCache> fCache;
};

// Root of every class with run-time type information.
class TRttiObject
{
public:
    TRttiObject() = default;
    TRttiObject(const TRttiObject&) = default;
    TRttiObject& operator=(const TRttiObject&) = default;
    virtual ~TRttiObject();

    static const TRttiClass& StaticClass();
    virtual const TRttiClass& RttiClass() const;
    const QString& ClassName() const { return RttiClass().Name(); }
    bool InheritsFrom(const TRttiClass& cls) const { return RttiClass().InheritsFrom(cls); }
};

// In the class body, first thing: declares the class's description.
// Leaves the access at private, like Q_OBJECT.
#define LC_RTTI_CLASS(Cls, Parent)                                         \
public:                                                                    \
    using RttiParent = Parent;                                             \
    static const TRttiClass& StaticClass();                                \
    const TRttiClass& RttiClass() const override;                          \
                                                                           \
private:                                                                   \
    friend class TRttiClassBuilder<Cls>;                                   \
    static void RttiDeclare(TRttiClassBuilder<Cls>& b);

// In the class's source file, followed by the body that declares the
// properties through `b`:
//     LC_RTTI_IMPLEMENT(TFoo) { b.Prop("Name", &TFoo::Name, &TFoo::SetName); }
#define LC_RTTI_IMPLEMENT(Cls) LC_RTTI_IMPLEMENT_AS(Cls, #Cls, )
// The same in a header (for class templates' instances and small classes).
#define LC_RTTI_IMPLEMENT_INLINE(Cls) LC_RTTI_IMPLEMENT_AS(Cls, #Cls, inline)
#define LC_RTTI_IMPLEMENT_AS(Cls, NameText, Inline)                        \
    Inline const TRttiClass& Cls::StaticClass()                            \
    {                                                                      \
        static const TRttiClass cls(TRttiClassBuilder<Cls>::Build(QStringLiteral(NameText))); \
        return cls;                                                        \
    }                                                                      \
    [[maybe_unused]] Inline const TRttiClass& Cls::RttiClass() const { return StaticClass(); } \
    Inline void Cls::RttiDeclare([[maybe_unused]] TRttiClassBuilder<Cls>& b)

#include "foundation/rtti/rtti_builder.h"
