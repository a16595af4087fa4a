/*
 * Builds the text by walking the properties the type registry holds for a record, so it needs no
 * code per record class. ContractRecordText writes the class name and starts AppendObject at depth
 * 1; AppendObject picks the stored, non-event properties, AppendProperty writes each one, and
 * AppendChild leads back into AppendObject for nested records. They share one output string,
 * passed by reference and only appended to.
 */
#include "labservice/contract/record_text.h"

#include "foundation/rtti/remotable.h"

namespace {

const QString kMasked = QStringLiteral("***");

QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString EnumText(const TRttiType& type, qint64 ordinal)
{
    // An ordinal without a name, or a type without enum data, is shown as its number.
    const QString name = type.enumType ? type.enumType->NameOf(ordinal) : QString();
    return name.isEmpty() ? QString::number(ordinal) : name;
}

QString ValueText(const TRttiType& type, const TRttiValue& v)
{
    if (auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (auto* i = std::get_if<qint64>(&v))
        return type.kind == TRttiKind::Enumeration ? EnumText(type, *i) : QString::number(*i);
    if (auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 15);
    if (auto* s = std::get_if<QString>(&v))
        return Quoted(*s);
    if (auto* bytes = std::get_if<QByteArray>(&v))
        return QStringLiteral("<%1 bytes>").arg(bytes->size());
    // What remains is a list; an empty one prints as "[]".
    QStringList items;
    if (auto* l = std::get_if<QStringList>(&v)) {
        for (const QString& s : *l)
            items << Quoted(s);
    } else if (auto* l = std::get_if<QList<qint64>>(&v)) {
        // With an element type the item goes through ValueText again, so an enumeration element
        // prints by name instead of number.
        for (qint64 i : *l)
            items << (type.elemType ? ValueText(*type.elemType, i) : QString::number(i));
    } else if (auto* l = std::get_if<QList<double>>(&v)) {
        for (double d : *l)
            items << QString::number(d, 'g', 15);
    }
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void AppendObject(QString& out, const TRttiObject& obj, int depth);

QString ObjectHeader(const TRttiObject* obj)
{
    if (!obj)
        return QStringLiteral("nil");
    if (auto* xs = dynamic_cast<const TRemotableXS*>(obj))
        return xs->NativeToXS();
    return obj->ClassName();
}

void AppendChild(QString& out, const TRttiObject* obj, int depth)
{
    // A TRemotableXS value is already written in full by ObjectHeader, and null as "nil", so
    // neither is descended into.
    if (obj && !dynamic_cast<const TRemotableXS*>(obj))
        AppendObject(out, *obj, depth);
}

void AppendProperty(QString& out, const TRttiObject& obj, const TRttiProperty& p, int depth)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    out += indent + p.name + QStringLiteral(" = ");
    // Tested before any getter is called, so a secret value is never read here.
    if (p.secret) {
        out += kMasked + QLatin1Char('\n');
        return;
    }
    if (p.getObject) {
        const TRttiObject* child = p.getObject(obj);
        out += ObjectHeader(child) + QLatin1Char('\n');
        AppendChild(out, child, depth + 1);
    } else if (p.getItems) {
        const std::vector<TRttiObject*> items = p.getItems(obj);
        out += QStringLiteral("[%1]\n").arg(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // At depth 1 the property is indented by 2 spaces, its items by 4 and, through depth +
            // 2, the items' fields by 6.
            out += indent + QStringLiteral("  [%1] ").arg(i) + ObjectHeader(items[i]) + QLatin1Char('\n');
            AppendChild(out, items[i], depth + 2);
        }
    } else if (p.getValue) {
        out += ValueText(*p.type, p.getValue(obj)) + QLatin1Char('\n');
    } else {
        out += QLatin1Char('\n');
    }
}

void AppendObject(QString& out, const TRttiObject& obj, int depth)
{
    for (const TRttiProperty* p : obj.RttiClass().Properties()) {
        if (!p->IsEvent() && p->IsStored(obj))
            AppendProperty(out, obj, *p, depth);
    }
}

} // namespace

QString ContractRecordText(const TRttiObject& record)
{
    QString out = record.ClassName() + QLatin1Char('\n');
    AppendObject(out, record, 1);
    return out;
}
