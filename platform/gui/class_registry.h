#pragma once

#include "platform/graphics/graphic_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <type_traits>

class TComponent;

// The kinds of value a property takes, as forms write them.
enum class TPropKind {
    Bool,
    Int,
    Float,
    String,
    Enum,      // one of EnumNames, stored as its index
    Set,       // any of EnumNames, stored as bits (1 << index)
    Color,     // TAlphaColor
    File,      // a path; the form loader resolves it against the form's folder
    Reference  // another component of the same form, by name
};

struct TPropInfo
{
    QString Name; // dotted for parts of a value: "Margins.Left"
    TPropKind Kind = TPropKind::String;
    std::function<QVariant(const TComponent&)> Get;
    std::function<void(TComponent&, const QVariant&)> Set;
    QVariant Default;
    QStringList EnumNames;
    QString RefClass; // Reference: the class the referenced component must be
};

// What the run-time type registry knows of one class: its name, parent,
// factory and ordered properties. Forms, the tree dump, style triggers and
// animations read and write controls through it.
class TClassInfo
{
public:
    QString Name;
    const TClassInfo* Parent = nullptr;
    std::function<TComponent*(TComponent* owner)> Factory;
    QList<TPropInfo> OwnProps;

    bool InheritsFrom(const QString& className) const;
    // Own or inherited, without regard to case.
    const TPropInfo* FindProp(const QString& name) const;
    // Inherited properties first, each class's in declaration order.
    QList<const TPropInfo*> AllProps() const;
};

class TClassRegistry
{
public:
    TClassRegistry() = delete;

    // Raises when another class of the same name (case ignored) is registered.
    static void Register(const TClassInfo& info);
    static const TClassInfo* Find(const QString& className);
    // A new instance of a registered class with a factory; raises otherwise.
    static TComponent* Create(const QString& className, TComponent* owner);
    // Registers the classes of this layer once.
    static void RegisterStandardClasses();
};

// Reading and writing by name; raise for an unknown property, a read-only one
// or a value that does not convert (enum names, colours, numbers from text).
QVariant GetPropValue(const TComponent& obj, const QString& name);
void SetPropValue(TComponent& obj, const QString& name, const QVariant& value);
// The value converted to what the property stores; raises when it cannot be.
QVariant ConvertPropValue(const TPropInfo& prop, const QVariant& value);
// Text of a value as a form writes it.
QString PropValueToString(const TPropInfo& prop, const QVariant& value);

// Builds a class's entry next to the class:
//   TClassInfoBuilder<TLayout>("TLayout", &TControl::StaticClassInfo()).Creatable()
//       .Float("Width", &TLayout::Width, &TLayout::SetWidth, 0).Build();
template <class T>
class TClassInfoBuilder
{
public:
    TClassInfoBuilder(const char* name, const TClassInfo* parent)
    {
        fInfo.Name = QString::fromLatin1(name);
        fInfo.Parent = parent;
    }

    TClassInfoBuilder& Creatable()
    {
        fInfo.Factory = [](TComponent* owner) -> TComponent* { return new T(owner); };
        return *this;
    }

    template <class G, class S>
    TClassInfoBuilder& Bool(const QString& name, G get, S set, bool def)
    {
        return add<bool>(name, TPropKind::Bool, get, set, def);
    }
    template <class G, class S>
    TClassInfoBuilder& Int(const QString& name, G get, S set, qint64 def)
    {
        return add<qint64>(name, TPropKind::Int, get, set, def);
    }
    template <class G, class S>
    TClassInfoBuilder& Float(const QString& name, G get, S set, double def)
    {
        return add<double>(name, TPropKind::Float, get, set, def);
    }
    template <class G, class S>
    TClassInfoBuilder& String(const QString& name, G get, S set)
    {
        return add<QString>(name, TPropKind::String, get, set, QString());
    }
    template <class G, class S>
    TClassInfoBuilder& Color(const QString& name, G get, S set, quint32 def)
    {
        return add<quint32>(name, TPropKind::Color, get, set, def);
    }
    template <class G, class S>
    TClassInfoBuilder& File(const QString& name, G get, S set)
    {
        return add<QString>(name, TPropKind::File, get, set, QString());
    }
    // An enumeration whose values are 0..names.size()-1 in names' order.
    template <class E, class G, class S>
    TClassInfoBuilder& Enum(const QString& name, G get, S set, E def, QStringList names)
    {
        add<int>(
            name, TPropKind::Enum,
            [get](const T& o) { return int(std::invoke(get, o)); },
            [set](T& o, int v) { std::invoke(set, o, E(v)); }, int(def));
        fInfo.OwnProps.back().EnumNames = std::move(names);
        return *this;
    }
    // A set of flags; names[i] is the flag 1 << i.
    template <class G, class S>
    TClassInfoBuilder& Set(const QString& name, G get, S set, int def, QStringList names)
    {
        add<int>(name, TPropKind::Set, get, set, def);
        fInfo.OwnProps.back().EnumNames = std::move(names);
        return *this;
    }
    // A reference to a component of class R, resolved by name in the form.
    template <class R, class G, class S>
    TClassInfoBuilder& Ref(const char* name, const char* refClass, G get, S set)
    {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = TPropKind::Reference;
        p.RefClass = QString::fromLatin1(refClass);
        p.Get = [get](const TComponent& o) {
            return QVariant::fromValue(
                static_cast<void*>(const_cast<R*>(std::invoke(get, static_cast<const T&>(o)))));
        };
        p.Set = [set](TComponent& o, const QVariant& v) {
            std::invoke(set, static_cast<T&>(o), static_cast<R*>(v.value<void*>()));
        };
        fInfo.OwnProps.push_back(std::move(p));
        return *this;
    }
    // A read-only value (style triggers read "IsMouseOver" and the like).
    template <class V, class G>
    TClassInfoBuilder& ReadOnly(const char* name, TPropKind kind, G get)
    {
        TPropInfo p;
        p.Name = QString::fromLatin1(name);
        p.Kind = kind;
        p.Get = [get](const TComponent& o) {
            return QVariant::fromValue(V(std::invoke(get, static_cast<const T&>(o))));
        };
        fInfo.OwnProps.push_back(std::move(p));
        return *this;
    }

    // The four sides of a TBounds value: "Margins.Left" ... "Margins.Bottom".
    TClassInfoBuilder& Bounds(const QString& prefix, const TBounds& (T::*get)() const,
                              void (T::*set)(const TBounds&))
    {
        const std::pair<const char*, float TBounds::*> sides[] = {
            {"Left", &TBounds::Left}, {"Top", &TBounds::Top}, {"Right", &TBounds::Right}, {"Bottom", &TBounds::Bottom}};
        // Plain variables, not a structured binding: clang 14 cannot capture one.
        for (const auto& entry : sides) {
            const char* side = entry.first;
            float TBounds::*member = entry.second;
            Float(
                prefix + QLatin1Char('.') + QLatin1String(side),
                [get, member](const T& o) { return (o.*get)().*member; },
                [get, set, member](T& o, double v) {
                    TBounds b = (o.*get)();
                    b.*member = float(v);
                    (o.*set)(b);
                },
                0);
        }
        return *this;
    }
    // The two coordinates of a point value: "Position.X", "Position.Y".
    TClassInfoBuilder& Point(const QString& prefix, TPointF (T::*get)() const, void (T::*set)(const TPointF&),
                             TPointF def)
    {
        Float(
            prefix + QStringLiteral(".X"), [get](const T& o) { return (o.*get)().x(); },
            [get, set](T& o, double v) { (o.*set)(TPointF(v, (o.*get)().y())); }, def.x());
        Float(
            prefix + QStringLiteral(".Y"), [get](const T& o) { return (o.*get)().y(); },
            [get, set](T& o, double v) { (o.*set)(TPointF((o.*get)().x(), v)); }, def.y());
        return *this;
    }

    TClassInfo Build() { return fInfo; }

private:
    template <class V, class G, class S>
    TClassInfoBuilder& add(const QString& name, TPropKind kind, G get, S set, V def)
    {
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        p.Default = QVariant::fromValue(def);
        p.Get = [get](const TComponent& o) {
            return QVariant::fromValue(V(std::invoke(get, static_cast<const T&>(o))));
        };
        p.Set = [set](TComponent& o, const QVariant& v) {
            using Arg = V;
            std::invoke(set, static_cast<T&>(o), v.value<Arg>());
        };
        fInfo.OwnProps.push_back(std::move(p));
        return *this;
    }

    TClassInfo fInfo;
};

// Declares a class's registry entry; define StaticClassInfo in the .cpp.
#define LC_GUI_CLASS(Class)                                               \
public:                                                                  \
    static const TClassInfo& StaticClassInfo();                           \
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
