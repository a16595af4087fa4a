/*
 * Keeps the table of class descriptions under lower-cased names and converts property values
 * between loose input, stored form and text. SetPropValue looks the property up along the parent
 * chain, passes the value through ConvertPropValue and hands the result to the property's setter;
 * GetPropValue returns what the getter gives. The table stores pointers, not copies, so a
 * registered TClassInfo has to outlive every later lookup. A value that is refused ends in
 * badValue, which throws EConvertError with the property's name and the value's text.
 */
#include "platform/gui/class_registry.h"

#include "foundation/texts/exceptions.h"
#include "platform/graphics/graphic_types.h"
#include "platform/gui/component.h"

#include <QHash>

namespace {

// A function-local static is built on first use, so classes can register during static
// initialization, whatever the order of the source files.
QHash<QString, const TClassInfo*>& registry()
{
    static QHash<QString, const TClassInfo*> classes;
    return classes;
}

// Being noreturn, it can end a branch of ConvertPropValue without a return or a fall into the next
// case.
[[noreturn]] void badValue(const TPropInfo& prop, const QVariant& value)
{
    throw EConvertError(QStringLiteral("Property %1: invalid value \"%2\"")
                            .arg(prop.Name, value.toString()));
}

// Gives -1 for an unknown name. Spaces around the name and its case do not matter, so " left "
// finds "Left".
int enumIndex(const TPropInfo& prop, const QString& name)
{
    for (int i = 0; i < prop.EnumNames.size(); ++i)
        if (prop.EnumNames.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Takes a list as it is, or text with or without brackets: "[A, B]" and "A,B" both give A and B,
// and "[]" gives no names.
QStringList setNames(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    QString s = value.toString().trimmed();
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2);
    QStringList names = s.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

// Goes by the stored type, not the content: the text "1" is no number here, so an enum property
// looks it up as a name.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}

// The walk starts at this class, so a class inherits from itself.
bool TClassInfo::InheritsFrom(const QString& className) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c->Name.compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The nearest class wins: a property declared again in a derived class hides the parent's,
// although AllProps lists both. The pointer refers into OwnProps, so that list must not change
// while it is in use.
const TPropInfo* TClassInfo::FindProp(const QString& name) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPropInfo& p : c->OwnProps)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
    return nullptr;
}

QList<const TPropInfo*> TClassInfo::AllProps() const
{
    QList<const TPropInfo*> out;
    if (Parent)
        out = Parent->AllProps();
    for (const TPropInfo& p : OwnProps)
        out.push_back(&p);
    return out;
}

void TClassRegistry::Register(const TClassInfo& info)
{
    const QString key = info.Name.toLower();
    const auto it = registry().constFind(key);
    if (it != registry().constEnd()) {
        // Sameness is judged by address: registering the same object again does nothing, while a
        // copy with the same name raises.
        if (*it == &info)
            return;
        throw Exception(QStringLiteral("TClassRegistry.Register: class %1 already registered").arg(info.Name));
    }
    registry().insert(key, &info);
}

const TClassInfo* TClassRegistry::Find(const QString& className)
{
    // Done on each lookup, so callers need no setup step before asking for a standard class.
    RegisterStandardClasses();
    return registry().value(className.toLower(), nullptr);
}

TComponent* TClassRegistry::Create(const QString& className, TComponent* owner)
{
    const TClassInfo* info = Find(className);
    if (!info)
        throw ENotFound(QStringLiteral("TClassRegistry.Create: unknown class %1").arg(className));
    // Classes built without Creatable() have no factory; they can be found but not created.
    if (!info->Factory)
        throw Exception(QStringLiteral("TClassRegistry.Create: class %1 cannot be created by name").arg(className));
    return info->Factory(owner);
}

QVariant ConvertPropValue(const TPropInfo& prop, const QVariant& value)
{
    bool ok = true;
    switch (prop.Kind) {
    case TPropKind::Bool:
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Text has to be "true" or "false"; the text "1" is refused, though the number 1 counts as
        // true.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            if (s == QLatin1String("true"))
                return true;
            if (s == QLatin1String("false"))
                return false;
            badValue(prop, value);
        }
        if (isNumber(value))
            return value.toDouble() != 0;
        badValue(prop, value);
    case TPropKind::Int: {
        const qint64 v = value.toLongLong(&ok);
        if (!ok) {
            // Second try for text such as "2.0", which is not an integer literal but has a whole
            // value and gives 2; the text "2.5" is refused.
            const double d = value.toDouble(&ok);
            if (!ok || d != double(qint64(d)))
                badValue(prop, value);
            return qint64(d);
        }
        return v;
    }
    case TPropKind::Float: {
        const double v = value.toDouble(&ok);
        if (!ok)
            badValue(prop, value);
        return v;
    }
    case TPropKind::String:
    case TPropKind::File:
        if (!value.canConvert<QString>())
            badValue(prop, value);
        return value.toString();
    case TPropKind::Enum: {
        // A number is taken as the index: with three names 0 to 2 pass, while -1 and 3 are
        // refused.
        if (isNumber(value)) {
            const int v = value.toInt();
            if (v < 0 || v >= prop.EnumNames.size())
                badValue(prop, value);
            return v;
        }
        const int v = enumIndex(prop, value.toString());
        if (v < 0)
            badValue(prop, value);
        return v;
    }
    case TPropKind::Set: {
        if (isNumber(value))
            return value.toInt();
        // Bits are joined with OR, so order and duplicates do not matter. With the names A, B and
        // C, "[A, C]" gives 1 | 4 = 5, and empty text gives 0.
        int bits = 0;
        for (const QString& n : setNames(value)) {
            const int i = enumIndex(prop, n);
            if (i < 0)
                badValue(prop, value);
            bits |= 1 << i;
        }
        return bits;
    }
    case TPropKind::Color: {
        // Going through 64 bits and cutting to 32 keeps the bit pattern of a colour held in a
        // signed int: -1 becomes 0xFFFFFFFF.
        if (isNumber(value))
            return quint32(value.toLongLong());
        TAlphaColor c = 0;
        if (!ParseAlphaColor(value.toString(), c))
            badValue(prop, value);
        return quint32(c);
    }
    // Names are not resolved here. The caller has to pass the component's pointer as void*; a null
    // value becomes a null pointer, which clears the reference.
    case TPropKind::Reference:
        if (value.isNull())
            return QVariant::fromValue(static_cast<void*>(nullptr));
        if (value.typeId() != QMetaType::VoidStar)
            badValue(prop, value);
        return value;
    }
    // Every case above returns or throws, so only a Kind outside the enumeration gets here.
    badValue(prop, value);
}

QVariant GetPropValue(const TComponent& obj, const QString& name)
{
    const TPropInfo* p = obj.ClassInfo().FindProp(name);
    if (!p)
        throw ENotFound(QStringLiteral("%1 has no property %2").arg(obj.ClassName(), name));
    return p->Get(obj);
}

void SetPropValue(TComponent& obj, const QString& name, const QVariant& value)
{
    const TPropInfo* p = obj.ClassInfo().FindProp(name);
    if (!p)
        throw ENotFound(QStringLiteral("%1 has no property %2").arg(obj.ClassName(), name));
    // ReadOnly properties have no setter. This is checked before the conversion, so the caller
    // learns of it even when the value is bad as well.
    if (!p->Set)
        throw Exception(QStringLiteral("%1.%2 is read-only").arg(obj.ClassName(), p->Name));
    p->Set(obj, ConvertPropValue(*p, value));
}

QString PropValueToString(const TPropInfo& prop, const QVariant& value)
{
    switch (prop.Kind) {
    case TPropKind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TPropKind::Enum: {
        const int v = value.toInt();
        // An index without a name is written as its number instead of being lost.
        return v >= 0 && v < prop.EnumNames.size() ? prop.EnumNames.at(v) : QString::number(v);
    }
    case TPropKind::Set: {
        QStringList names;
        // Reverses the conversion from names: with A, B and C, the value 5 gives "A,C", which
        // setNames can split again.
        const int bits = value.toInt();
        for (int i = 0; i < prop.EnumNames.size(); ++i)
            if (bits & (1 << i))
                names << prop.EnumNames.at(i);
        return names.join(QLatin1Char(','));
    }
    case TPropKind::Color:
        return AlphaColorToString(TAlphaColor(value.toUInt()));
    case TPropKind::Reference: {
        const auto* c = static_cast<const TComponent*>(value.value<void*>());
        return c ? c->Name() : QString();
    }
    default:
        return value.toString();
    }
}
