#include "platform/gui/tree_dump.h"

#include "foundation/log/log_file.h"
#include "platform/gui/control.h"

namespace {

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString updateRectText(const TControl* c)
{
    const TRectF r = c->AbsoluteRect();
    if (r.left() == 0 && r.top() == 0 && r.width() == 0 && r.height() == 0)
        return QStringLiteral("empty");
    return QStringLiteral("(%1,%2)-(%3x%4)")
        .arg(QString::number(r.left(), 'f', 0), QString::number(r.top(), 'f', 0),
             QString::number(r.width(), 'f', 0), QString::number(r.height(), 'f', 0));
}

QString describe(const TComponent* c)
{
    QString d = c->ClassName();
    if (!c->Name().isEmpty())
        d += QStringLiteral(" name=") + quoted(c->Name());
    else if (!c->StyleName().isEmpty())
        d += QStringLiteral(" styleName=") + quoted(c->StyleName());
    if (c->Stored())
        d += QStringLiteral(" STORED");
    if (const auto* ctl = dynamic_cast<const TControl*>(c)) {
        d += QStringLiteral(" visible=") + quoted(ctl->Visible() ? QStringLiteral("true") : QStringLiteral("false"));
        d += QStringLiteral(" updateRect=") + quoted(updateRectText(ctl));
    }
    return d;
}

void dump(const TComponent* c, int depth, QStringList& out)
{
    const QString indent = QStringLiteral("$$") + QString(depth * 2, QLatin1Char(' '));
    if (c->Children().empty()) {
        out << indent + QLatin1Char('<') + describe(c) + QStringLiteral(" />");
        return;
    }
    out << indent + QLatin1Char('<') + describe(c) + QStringLiteral(" >");
    for (const TComponent* child : c->Children())
        dump(child, depth + 1, out);
    out << indent + QStringLiteral("</") + c->ClassName() + QLatin1Char('>');
}

}

QStringList GuiTreeDumpLines(TComponent* root)
{
    QStringList out;
    if (root)
        dump(root, 0, out);
    return out;
}

void GuiTreeDump(TComponent* root)
{
    LogDebug(QStringLiteral("-----------------------------------------------------------------------------"));
    LogDebug(QStringLiteral("---------------- TAppTools.guiTreeDump: START -------------------------------"));
    for (const QString& line : GuiTreeDumpLines(root))
        LogDebug(line);
    LogDebug(QStringLiteral("---------------- TAppTools.guiTreeDump: END   -------------------------------"));
}
