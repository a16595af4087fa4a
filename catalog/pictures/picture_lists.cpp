/*
 * Keeps two cached picture lists, product pictures and decorating pictures, as XML files in their
 * cache folders. Both go through the same pair of templates: loading gives null on failure, and
 * saving writes only a list marked dirty. The LC_RTTI_IMPLEMENT blocks tell the serializer which
 * members to store, and each XmlClassesRegister names the classes its file may contain. The last
 * function lets the product card workflow read the decorating list as a clipart catalogue.
 */
#include "catalog/pictures/picture_lists.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/workflow/card_workflow_data.h"
#include "xml/serializer/xml_persistent.h"
#include "xml/serializer/xml_serializer.h"

#include <QDir>
#include <QFileInfo>

namespace {

// L must offer XmlClassesRegister and ClearDirty. Null stands both for a load that gave no list
// and for one that threw; the exception is logged here and goes no further.
template <class L>
std::unique_ptr<L> loadList(const QString& path, const char* caller)
{
    LogDebugFmt(QStringLiteral("%s.LoadFromXmlFile: path=%s"), {QString::fromLatin1(caller), path});
    try {
        std::unique_ptr<L> list = XmlTryLoadCreate<L>(path, TXMLFileForm{.setup = &L::XmlClassesRegister});
        // A list just read equals its file, so without this a flag set while loading would make
        // the next saveList write it again.
        if (list)
            list->ClearDirty();
        return list;
    } catch (const std::exception& ex) {
        LogFatal(QString::fromLatin1(caller) + QStringLiteral(".LoadFromXmlFile"), ex);
        return nullptr;
    }
}

template <class L>
void saveList(L& list, const QString& path, const char* caller)
{
    if (!list.Dirty())
        return;
    LogDebugFmt(QStringLiteral("%s.SaveToXmlFile: path=%s"), {QString::fromLatin1(caller), path});
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Unlike loading, a failure here reaches the caller. The flag is cleared only afterwards, so a
    // save that throws leaves the list dirty and the next call tries again.
    XmlForceSave(list, path, TXMLFileForm{.setup = &L::XmlClassesRegister});
    list.ClearDirty();
}

} // namespace

LC_RTTI_IMPLEMENT(TVisualsInfos)
{
    b.Field("Id", &TVisualsInfos::fId);
    b.Field("Md5", &TVisualsInfos::fMd5);
}

LC_RTTI_IMPLEMENT(TScrapInfos)
{
    b.Field("Id", &TScrapInfos::fId);
    b.Field("Md5", &TScrapInfos::fMd5);
}

LC_RTTI_IMPLEMENT(TVisualsInfosList)
{
    // The setter takes over the objects the serializer has built.
    b.Prop(
        "Items", [](const TVisualsInfosList& l) { return l.Items(); },
        [](TVisualsInfosList& l, std::vector<std::unique_ptr<TVisualsInfos>> v) { l.SetItems(std::move(v)); });
}

LC_RTTI_IMPLEMENT(TScrapInfosList)
{
    b.Prop(
        "Items", [](const TScrapInfosList& l) { return l.Items(); },
        [](TScrapInfosList& l, std::vector<std::unique_ptr<TScrapInfos>> v) { l.SetItems(std::move(v)); });
    // Frames are stored beside the items under a name of their own; the getter only lends
    // pointers, while the setter takes ownership.
    b.Prop(
        "Frames", [](const TScrapInfosList& l) { return l.Frames(); },
        [](TScrapInfosList& l, std::vector<std::unique_ptr<ScrapFrame2>> v) { l.SetFrames(std::move(v)); });
}

QString TVisualsInfos::GetFilepath(IMainFrame* main) const { return main->Config()->CalcCacheVisualsFilePath(fId); }

QString TScrapInfos::GetFilepath(IMainFrame* main) const
{
    // The name comes from the laboratory: a plain file name only.
    if (!TConfig::IsPlainFileName(fId))
        throw EArgumentException(QStringLiteral("scrap name refused: ") + fId);
    return main->Config()->CalcCacheScrapFilePath(fId);
}

// ---- product pictures

TVisualsInfos* TVisualsInfosList::byId(qint32 id) const
{
    if (TVisualsInfos* v = findById(id))
        return v;
    // Throws instead of giving null, so callers need no check; findById is the way to ask whether
    // an id exists.
    throw Exception(QStringLiteral("Visuals infos not found"));
}

QString TVisualsInfosList::XmlPath(IMainFrame* main)
{
    return QDir(main->Config()->CalcCacheVisualsPath()).filePath(QStringLiteral("visualsList.xml"));
}

std::unique_ptr<TVisualsInfosList> TVisualsInfosList::LoadFromXmlFile(IMainFrame* main)
{
    return loadList<TVisualsInfosList>(XmlPath(main), "TVisualsInfosList");
}

void TVisualsInfosList::SaveToXmlFile(IMainFrame* main) { saveList(*this, XmlPath(main), "TVisualsInfosList"); }

void TVisualsInfosList::XmlClassesRegister(TXMLSerializer& s)
{
    s.ClassRegister<TVisualsInfosList>(QStringLiteral("TVisualsInfosList"));
    s.ClassRegister<TVisualsInfos>(QStringLiteral("TVisualsInfos"));
}

// ---- decorating pictures

TScrapInfos* TScrapInfosList::byId(const QString& id) const
{
    if (TScrapInfos* v = findById(id))
        return v;
    throw Exception(QStringLiteral("Scrap infos not found"));
}

// The pointers are borrowed: the list still owns the frames, and they are valid until SetFrames
// replaces them or the list is destroyed.
std::vector<ScrapFrame2*> TScrapInfosList::Frames() const
{
    std::vector<ScrapFrame2*> out;
    for (const auto& f : fFrames)
        out.push_back(f.get());
    return out;
}

void TScrapInfosList::SetFrames(std::vector<std::unique_ptr<ScrapFrame2>> frames)
{
    // Destroys the old frames, so pointers from an earlier Frames() call must no longer be used.
    // Null entries in the new set are skipped.
    fFrames.clear();
    for (auto& f : frames)
        if (f)
            fFrames.push_back(std::move(f));
}

QString TScrapInfosList::XmlPath(IMainFrame* main)
{
    return QDir(main->Config()->CalcCacheScrapPath()).filePath(QStringLiteral("scrapList.xml"));
}

std::unique_ptr<TScrapInfosList> TScrapInfosList::LoadFromXmlFile(IMainFrame* main)
{
    return loadList<TScrapInfosList>(XmlPath(main), "TScrapInfosList");
}

void TScrapInfosList::SaveToXmlFile(IMainFrame* main) { saveList(*this, XmlPath(main), "TScrapInfosList"); }

void TScrapInfosList::XmlClassesRegister(TXMLSerializer& s)
{
    s.ClassRegister<TScrapInfosList>(QStringLiteral("TScrapInfosList"));
    s.ClassRegister<TScrapInfos>(QStringLiteral("TScrapInfos"));
    // The frames are stored in the same file as the items, so their class has to be registered
    // too.
    s.ClassRegister<ScrapFrame2>(QStringLiteral("ScrapFrame2"));
}

void RegisterClipartCatalogueReader()
{
    TWorkflowDataProductCard::SetClipartCatalogueReader([](IMainFrame* main) {
        TClipartCatalogue out;
        // Held as a shared pointer so that the catalogue can share ownership. The file is read
        // anew on each call, and if that gives no list the catalogue stays empty.
        std::shared_ptr<TScrapInfosList> list = TScrapInfosList::LoadFromXmlFile(main);
        if (!list)
            return out;
        for (const TScrapInfos* item : list->Items())
            out.clipartIds.append(item->Id());
        out.frames = list->Frames();
        // The frames above are bare pointers into the list; without this owner they would dangle
        // as soon as the function returns.
        out.owner = list;
        return out;
    });
}
