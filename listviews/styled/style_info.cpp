/*
 * Reads, keeps and writes the content margins of styles, keyed by style id. The file side is a
 * TStyleInfo holding TStyleInfoMargins entries, whose rect travels as text; ToDico and FromDico
 * turn that object into a map and back. TGlobalStyleInfo works on one shared state of table, path
 * and changed mark: LoadFromFile sets the path, Set marks changes, and Save writes only when both
 * are there. TListStyleInfo puts a list's own map in front of that table and asks for a new layout
 * when a value it stores differs from what it had.
 */
#include "listviews/styled/style_info.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/control.h"
#include "xml/serializer/xml_persistent.h"
#include "xml/serializer/xml_serializer.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <optional>

// The four margins are put in as edges, not as a position and a size, so width() and height() of
// the result mean nothing. For 4.5;10;0;2.25 right() is 0 and lies left of left().
TRectF StyleMargins(float left, float top, float right, float bottom)
{
    TRectF r;
    r.setCoords(left, top, right, bottom);
    return r;
}

bool SameStyleMargins(const TRectF& a, const TRectF& b)
{
    return a.topLeft() == b.topLeft() && a.bottomRight() == b.bottomRight();
}

// --- TStyleInfoMargins

LC_RTTI_IMPLEMENT(TStyleInfoMargins)
{
    b.Prop("Id", &TStyleInfoMargins::Id, &TStyleInfoMargins::SetId);
    b.Prop("RectStr", &TStyleInfoMargins::RectStr, &TStyleInfoMargins::SetRectStr);
}

bool TStyleInfoMargins::InvalidMargin(double val)
{
    return val > 200 || val < -50;
}

QString TStyleInfoMargins::RectStr() const
{
    // Cut to single precision because SetRectStr stores floats too, so a rect set from code and
    // one read from a file give the same text.
    const double v[4] = {double(float(fRect.left())), double(float(fRect.top())), double(float(fRect.right())),
                         double(float(fRect.bottom()))};
    QStringList parts;
    for (double d : v)
        parts << QString::number(d, 'g', 15);
    return parts.join(QLatin1Char(';'));
}

void TStyleInfoMargins::SetRectStr(const QString& text)
{
    if (text.isEmpty()) {
        fRect = StyleMargins(0, 0, 0, 0);
        return;
    }
    const QString head = QStringLiteral("TStyleInfoMargins.SetRectStr(") + text;
    // Empty parts are kept by split: "1;;3;4" still counts four and fails at the number
    // conversion, while "1;2;3" fails at the count.
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 4)
        throw EConvertError(head + QStringLiteral("): invalid value"));
    // All four numbers are read before fRect is touched, so a text that raises leaves the former
    // margins in place.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        // "nan" and "inf" would pass the range check; they are no margins.
        if (!ok || !std::isfinite(v[i])) {
            // The inner exception names the one part that failed, the outer one the whole text.
            const auto inner = std::make_exception_ptr(
                EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(parts[i])));
            throw EConvertError(head + QStringLiteral("): invalid value"), inner);
        }
    }
    // One margin out of range drops all four: "300;0;0;0" becomes zero throughout. Nothing is
    // raised, so the other entries of a file still load.
    for (double d : v)
        if (InvalidMargin(d)) {
            LogDebug(head + QStringLiteral("): invalid values"));
            fRect = StyleMargins(0, 0, 0, 0);
            return;
        }
    fRect = StyleMargins(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
}

// --- TStyleInfo

LC_RTTI_IMPLEMENT(TStyleInfo)
{
    b.Prop(
        "Margins", [](const TStyleInfo& s) { return s.Margins(); },
        [](TStyleInfo& s, std::vector<std::unique_ptr<TStyleInfoMargins>> v) { s.SetMargins(std::move(v)); });
}

// The pointers are borrowed; the entries stay owned by fLst and die when it is cleared.
std::vector<TStyleInfoMargins*> TStyleInfo::Margins() const
{
    std::vector<TStyleInfoMargins*> out;
    for (const auto& m : fLst)
        out.push_back(m.get());
    return out;
}

void TStyleInfo::SetMargins(std::vector<std::unique_ptr<TStyleInfoMargins>> margins)
{
    // Replaces the former entries. Null ones are left out, because findById and ToDico dereference
    // each entry without a check.
    fLst.clear();
    for (auto& m : margins)
        if (m)
            fLst.push_back(std::move(m));
}

TStyleInfoMargins* TStyleInfo::findById(const QString& id) const
{
    for (const auto& m : fLst)
        if (m->Id() == id)
            return m.get();
    return nullptr;
}

TStyleInfoTable TStyleInfo::ToDico() const
{
    TStyleInfoTable dico;
    // emplace does not overwrite, so a repeated id shows as second == false and raises instead of
    // one entry silently winning.
    for (const auto& m : fLst)
        if (!dico.emplace(m->Id(), m->Rect()).second)
            throw EListError(QStringLiteral("Duplicates not allowed: ") + m->Id());
    return dico;
}

void TStyleInfo::FromDico(const TStyleInfoTable& dico)
{
    fLst.clear();
    // The entries follow the map's key order, so the same table gives the same order in each save.
    for (const auto& [id, rect] : dico)
        fLst.push_back(std::make_unique<TStyleInfoMargins>(id, rect));
}

void TStyleInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.ClassRegister<TStyleInfo>(QStringLiteral("TStyleInfo"));
    s.ClassRegister<TStyleInfoMargins>(QStringLiteral("TStyleInfoMargins"));
}

std::unique_ptr<TStyleInfo> TStyleInfo::LoadFromXmlFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    LogDebug(QStringLiteral("TStyleInfo.LoadFromXmlFile: path=") + path);
    return XmlTryLoadCreate<TStyleInfo>(path, TXMLFileForm{.setup = &TStyleInfo::XmlClassesRegister});
}

void TStyleInfo::SaveToXmlFile(const QString& path) const
{
    LogDebug(QStringLiteral("TStyleInfo.SaveToXmlFile: path=") + path);
    // Creates the missing folders on the way, so a first save can go to a folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    XmlForceSave(*this, path, TXMLFileForm{.setup = &TStyleInfo::XmlClassesRegister});
}

// --- the process-wide table

namespace {

struct TGlobalState
{
    // Without a value there is no table at all, which Exists tells apart from an empty one.
    std::optional<TStyleInfoTable> table;
    QString path;
    bool changed = false;
};

TGlobalState& global()
{
    static TGlobalState s;
    return s;
}

} // namespace

TRectF TGlobalStyleInfo::Get(const QString& styleid)
{
    const TGlobalState& g = global();
    if (!g.table)
        return StyleMargins(0, 0, 0, 0);
    const auto it = g.table->find(styleid);
    return it == g.table->end() ? StyleMargins(0, 0, 0, 0) : it->second;
}

void TGlobalStyleInfo::Set(const QString& styleid, const TRectF& rect)
{
    TGlobalState& g = global();
    if (g.table) {
        // Equal margins return before the mark is set, so measuring the same style again does not
        // cause another save.
        const auto it = g.table->find(styleid);
        if (it != g.table->end() && SameStyleMargins(it->second, rect))
            return;
    } else {
        g.table.emplace();
    }
    (*g.table)[styleid] = rect;
    g.changed = true;
}

bool TGlobalStyleInfo::Exists()
{
    return global().table.has_value();
}

bool TGlobalStyleInfo::Contains(const QString& styleid)
{
    const TGlobalState& g = global();
    return g.table && g.table->count(styleid) != 0;
}

bool TGlobalStyleInfo::Changed()
{
    return global().changed;
}

const QString& TGlobalStyleInfo::FilePath()
{
    return global().path;
}

void TGlobalStyleInfo::LoadFromFile(const QString& path)
{
    TGlobalState& g = global();
    // The mark and the path are set before the read, so they hold even when there is no file: Save
    // then has a target for what is measured later.
    g.changed = false;
    g.path = path;
    try {
        std::unique_ptr<TStyleInfo> info = TStyleInfo::LoadFromXmlFile(path);
        if (!info)
            return;
        // The old table goes once the file is read but before ToDico runs. A duplicate id
        // therefore leaves no table, while an exception from the reading itself leaves the old
        // one.
        g.table.reset();
        g.table = info->ToDico();
    } catch (const std::exception&) {
        LogError(QStringLiteral("TKVguiVarSizeListViewExtBase.globalStyleInfoLoadFromFile(") + path + QLatin1Char(')'));
    }
}

void TGlobalStyleInfo::SaveToFile(const QString& path)
{
    const TGlobalState& g = global();
    if (!g.table)
        return;
    TStyleInfo info;
    info.FromDico(*g.table);
    info.SaveToXmlFile(path);
}

void TGlobalStyleInfo::Save()
{
    TGlobalState& g = global();
    if (!g.changed || g.path.isEmpty())
        return;
    try {
        SaveToFile(g.path);
        // Reached only when SaveToFile did not throw; otherwise the mark stays for the next call.
        g.changed = false;
    } catch (const std::exception&) {
        LogError(QStringLiteral("TKVguiVarSizeListViewExtBase.globalStyleInfoSave"));
    }
}

void TGlobalStyleInfo::Reset()
{
    TGlobalState& g = global();
    g.table.reset();
    g.path.clear();
    g.changed = false;
}

TRectF TGlobalStyleInfo::RectCtrlToCtrl(const TControl* src, const TControl* dst, const TRectF& rect)
{
    // Goes through absolute coordinates, so neither control has to be the parent of the other.
    const TPointF a = dst->AbsoluteToLocal(src->LocalToAbsolute(rect.topLeft()));
    const TPointF b = dst->AbsoluteToLocal(src->LocalToAbsolute(rect.bottomRight()));
    return TRectF(a, b).normalized();
}

TRectF TGlobalStyleInfo::MeasureContentMargins(const TControl* container, const TControl* contained)
{
    const TRectF outer = container->LocalRect();
    const TRectF inner = RectCtrlToCtrl(contained, container, contained->LocalRect());
    // Each margin is the gap between matching edges. A contained rect at 7,9 of size 100x50 in a
    // 200x100 container gives 7, 9, 200-107=93 and 100-59=41; a part that sticks out gives a
    // negative margin.
    return StyleMargins(float(inner.left() - outer.left()), float(inner.top() - outer.top()),
                        float(outer.right() - inner.right()), float(outer.bottom() - inner.bottom()));
}

TRectF TGlobalStyleInfo::MemorizeContentMargins(const QString& styleId, TControl* container, TControl* contained)
{
    const TRectF m = MeasureContentMargins(container, contained);
    Set(styleId, m);
    return m;
}

// --- a list's table

TRectF TListStyleInfo::getStyleInfo(const QString& styleid)
{
    const auto it = fTable.find(styleid);
    if (it != fTable.end())
        return it->second;
    if (TGlobalStyleInfo::Contains(styleid)) {
        const TRectF r = TGlobalStyleInfo::Get(styleid);
        // The list keeps its own copy, so later changes to the process-wide table do not reach it.
        // An id unknown to both is not stored, so a value that turns up later is still found.
        fTable[styleid] = r;
        return r;
    }
    return StyleMargins(0, 0, 0, 0);
}

void TListStyleInfo::setStyleInfo(const QString& styleid, const TRectF& rect)
{
    const auto it = fTable.find(styleid);
    if (it != fTable.end()) {
        if (SameStyleMargins(it->second, rect))
            return;
        it->second = rect;
    } else {
        fTable[styleid] = rect;
        // Equal to the process-wide value means getStyleInfo would have returned the same margins
        // already, so no new layout is needed.
        if (TGlobalStyleInfo::Contains(styleid) && SameStyleMargins(TGlobalStyleInfo::Get(styleid), rect))
            return;
    }
    // Both tables hold the new margins before fRelayout runs, so a layout that asks for them gets
    // the new ones.
    TGlobalStyleInfo::Set(styleid, rect);
    if (fRelayout)
        fRelayout();
}
