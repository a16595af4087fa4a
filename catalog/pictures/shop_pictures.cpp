/*
 * Brings the picture cache folders and their MD5 lists in line with what the laboratory now
 * offers. A load collects a dictionary of ids and MD5, reads the stored list, compares the two in
 * the shared TRefresh template and saves the list, also when the refresh breaks off. In launch
 * mode InitData pictures are fetched on the spot; otherwise outdated files are only deleted and
 * the list already takes the new MD5. The front-print samples have no list: there the presence of
 * three files decides.
 */
#include "catalog/pictures/shop_pictures.h"

#include "catalog/config/config.h"
#include "catalog/config/config_enums.h"
#include "catalog/pictures/picture_load_ctx.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/pages/album_size.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

void writeBytes(const QByteArray& bytes, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside and renamed into place: a reader never sees half a
    // picture and a failed write keeps the old one.
    TAppTools::WriteByteArrayToFile(bytes, path);
}

void removeFile(const QString& path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

// The file of a decorating picture; empty for a name that is no plain file
// name (never joined to a folder).
QString scrapPath(IMainFrame* main, const QString& id)
{
    if (!TConfig::IsPlainFileName(id))
        return {};
    return main->Config()->CalcCacheScrapFilePath(id);
}

QString idText(qint32 id) { return QString::number(id); }
QString idText(const QString& id) { return id; }

// One refresh of list against dico, written once for product pictures (qint32 ids) and decorating
// pictures (names). It is an aggregate filled by position, so the brace lists of the callers must
// follow the order of the fields. The references are borrowed and must live until purge or run
// returns.
template <class TList, class TDico>
struct TRefresh {
    using TId = typename TDico::key_type;
    IMainFrame* main;
    TCtrlScreenBase* ctrl;
    const TDico& dico;
    TList& list;
    std::function<QString(const TId&)> pathOf;
    // Needed by run in launch mode InitData only; visualsPurge and scrapsPurge leave it empty.
    std::function<QByteArray(const TId&)> fetch;
    const TLangText& progressText;
    int every;
    bool saveDuring;

    void purge()
    {
        // Items() gives a copy of the pointers, so removing from the list does not disturb this
        // loop.
        for (auto* item : list.Items()) {
            if (dico.count(item->Id()))
                continue;
            // The path is worked out before Remove, which frees the item and its id.
            removeFile(pathOf(item->Id()));
            list.Remove(item);
        }
        list.SetDirty();
    }

    void run(const std::function<void()>& purgeStep)
    {
        const bool download = main->GetLaunchMode() == InitData;
        if (!download) {
            // Equal sizes plus a match for each dictionary key prove both sides equal, as the keys
            // are unique. With a and b in the dictionary against a and c in the list the sizes
            // agree, but b is not found and the refresh goes on.
            bool same = int(dico.size()) == list.Count();
            for (auto it = dico.begin(); same && it != dico.end(); ++it) {
                const auto* item = list.findById(it->first);
                same = item && item->Md5() == it->second;
            }
            if (same)
                return;
            purgeStep();
        }
        auto* bar = dynamic_cast<IPictureRefreshProgress*>(ctrl);
        const int total = int(dico.size());
        int count = 0;
        for (const auto& [id, md5] : dico) {
            main->TaskCheckStop();
            const QString path = pathOf(id);
            if (path.isEmpty()) {
                LogErrorFmt(QStringLiteral("picture name refused: %s"), {idText(id)});
                // Counted although skipped, so that count still ends at total.
                ++count;
                continue;
            }
            auto* item = list.findById(id);
            // The file itself is checked only when downloading: outside the initial load an entry
            // without a file is normal, since the picture is fetched on first show.
            const bool refresh = !item || item->Md5() != md5 || (download && !QFileInfo::exists(path));
            if (refresh) {
                QByteArray bytes;
                // Fetched before the entry is touched: when fetch raises, the list keeps the old
                // MD5 and the next refresh sees the difference again.
                if (download)
                    bytes = fetch(id);
                if (item)
                    item->SetMd5(md5);
                else
                    list.Add(std::make_unique<std::remove_pointer_t<decltype(item)>>(id, md5));
                list.SetDirty();
                if (download)
                    writeBytes(bytes, path);
                else
                    removeFile(path);
            }
            ++count;
            // A download reports after each accepted picture; otherwise the steps are thinned out:
            // with every = 20 the counts 1, 21, 41 and so on are shown, and total - 1.
            if (bar && (download || count % every == 1 || count == total - 1))
                bar->updateProgressBar(count, total, TLangText::Format(progressText.Text(), {count, total}));
            // Saves a long download along the way, when the picture at a count of 20, 40, 60 and
            // so on was itself refreshed.
            if (download && refresh && saveDuring && count % 20 == 0)
                list.SaveToXmlFile(main);
        }
        if (bar)
            bar->hideProgressBar();
    }
};

// Saves what the step got done before passing its exception on; after a normal end the caller
// saves.
template <class TList>
void saveAfter(IMainFrame* main, TList& list, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        list.SaveToXmlFile(main);
        throw;
    }
}

// Skips a null picture and an id of 0 or less; emplace keeps the first MD5 when several records
// share an id.
void addVisual(TShopPictures::TVisualsDico& dico, const Vignette2* v)
{
    if (v && v->VignetteId() > 0)
        dico.emplace(v->VignetteId(), v->MD5());
}

// A catalogue part not loaded yet answers ETaskNotReady: its pictures wait
// for the next refresh.
template <class F>
void ifLoaded(F f)
{
    try {
        f();
    } catch (const ETaskNotReady&) {
    }
}

} // namespace

// ---- product pictures

void TShopPictures::visualsPurge(IMainFrame* main, const TVisualsDico& dico, TVisualsInfosList& list)
{
    // purge uses neither the screen nor fetch, hence the null and the empty function.
    TRefresh<TVisualsInfosList, TVisualsDico>{main, nullptr, dico, list,
                                              [main](const qint32& id) { return main->Config()->CalcCacheVisualsFilePath(id); },
                                              {}, DefaultTexts().txUpdatingVisualsImages, 20, true}
        .purge();
}

void TShopPictures::visualsDownload(IMainFrame* main, TCtrlScreenBase* ctrl, const TVisualsDico& dico,
                                    TVisualsInfosList& list)
{
    std::unique_ptr<TVisualLoadCtx> ctx;
    TRefresh<TVisualsInfosList, TVisualsDico>{
        main, ctrl, dico, list, [main](const qint32& id) { return main->Config()->CalcCacheVisualsFilePath(id); },
        [&](const qint32& id) {
            // Built with the first fetch, so a refresh that downloads nothing creates no transfer;
            // later pictures share the same context.
            if (!ctx)
                ctx = std::make_unique<TVisualLoadCtx>(main);
            return ctx->LoadVisualBytes(id);
        },
        DefaultTexts().txUpdatingVisualsImages, 20, true}
        .run([&] { visualsPurge(main, dico, list); });
}

// Does not catch ETaskNotReady itself; visualsCollect wraps the call. A null list is skipped.
void TShopPictures::visualsCollectBook(IMainFrame* main, TVisualsDico& dico)
{
    if (TAlbumSizeList* sizes = main->GetWebSvcAlbumSize())
        for (const TAlbumSize* size : *sizes)
            for (const FondAlbum2* bg : size->Backgrounds())
                addVisual(dico, bg->Image());
    if (TAlbumCoverList* covers = main->GetWebSvcAlbumCover())
        for (const Couverture2* c : *covers)
            addVisual(dico, c->Image());
    if (TMaterColorList* colours = main->GetWebSvcMaterColor())
        for (const CouleurMatiere2* c : *colours)
            addVisual(dico, c->Image());
}

TShopPictures::TVisualsDico TShopPictures::visualsCollect(IMainFrame* main)
{
    TVisualsDico dico;
    // Templates and calendars share one guard: when the templates are not ready the calendars are
    // left out as well, while the book parts below are still tried.
    ifLoaded([&] {
        if (TTemplateVandrelList* templates = main->GetWebSvcTemplatesVandrel())
            for (const KZTtemplateVandrel2* t : *templates) {
                if (t->RectoSDid() > 0)
                    dico.emplace(t->RectoSDid(), t->RectoSDmd5());
                if (t->VersoSDid() > 0)
                    dico.emplace(t->VersoSDid(), t->VersoSDmd5());
            }
        if (TTemplateCalendarList* calendars = main->GetWebSvcTemplateCalendars())
            for (const TemplateCalendrier2* c : *calendars) {
                for (const auto& image : c->Images())
                    if (image)
                        addVisual(dico, image->PictIdSD());
                addVisual(dico, c->VisuelImage());
            }
    });
    ifLoaded([&] { visualsCollectBook(main, dico); });
    return dico;
}

void TShopPictures::loadVisualsDatas(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    if (ctrl)
        ctrl->status(DefaultTexts().txLoadingVisualsImages.Text());
    const TVisualsDico dico = visualsCollect(main);
    std::unique_ptr<TVisualsInfosList> list = TVisualsInfosList::LoadFromXmlFile(main);
    // Starting from an empty list makes every picture new: outside the initial load the cached
    // files are deleted and come back on first show.
    if (!list)
        list = std::make_unique<TVisualsInfosList>();
    saveAfter(main, *list, [&] { visualsDownload(main, ctrl, dico, *list); });
    list->SaveToXmlFile(main);
}

// ---- decorating pictures

void TShopPictures::scrapsPurge(IMainFrame* main, const TScrapsDico& dico, TScrapInfosList& list)
{
    TRefresh<TScrapInfosList, TScrapsDico>{main, nullptr, dico, list,
                                           [main](const QString& id) { return scrapPath(main, id); }, {},
                                           DefaultTexts().txUpdatingDecoratingImages, 10, false}
        .purge();
}

void TShopPictures::scrapsDownload(IMainFrame* main, TCtrlScreenBase* ctrl, const TScrapsDico& dico,
                                   TScrapInfosList& list)
{
    std::unique_ptr<TScrapLoadCtx> ctx;
    TRefresh<TScrapInfosList, TScrapsDico>{main, ctrl, dico, list,
                                           [main](const QString& id) { return scrapPath(main, id); },
                                           [&](const QString& id) {
                                               if (!ctx)
                                                   ctx = std::make_unique<TScrapLoadCtx>(main);
                                               return ctx->LoadScrapBytes(id);
                                           },
                                           DefaultTexts().txUpdatingDecoratingImages, 10, false}
        .run([&] { scrapsPurge(main, dico, list); });
}

void TShopPictures::loadScrapDatas(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    if (ctrl)
        ctrl->status(DefaultTexts().txLoadingDecoratingImages.Text());
    TScrapsDico dico;
    // Asked before the list is opened, so a failing request leaves list and files as they were.
    for (const auto& pair : main->GetWebSvcWVX()->GetVignettesDecoMD5(main->GetWebSvcAsker(), {}))
        if (pair)
            dico.emplace(pair->Key, pair->Value);
    std::unique_ptr<TScrapInfosList> list = TScrapInfosList::LoadFromXmlFile(main);
    if (!list)
        list = std::make_unique<TScrapInfosList>();
    saveAfter(main, *list, [&] {
        scrapsDownload(main, ctrl, dico, *list);
        try {
            // The request is complete before SetFrames replaces anything, so a service that fails
            // here leaves the stored frames in place.
            list->SetFrames(main->GetWebSvcWVX()->GetScrapFrames(main->GetWebSvcAsker()));
            list->SetDirty();
        } catch (const ECancel&) {
            throw;
        } catch (const std::exception& ex) {
            LogDebug(QStringLiteral("WebSvc ScrapFrames not supported"), ex);
        }
    });
    list->SaveToXmlFile(main);
}

// ---- front-print pictures

void TShopPictures::loadFrontPrint(IMainFrame* main)
{
    TConfigInfo* cfg = main->Config();
    const QStringList files = {cfg->CalcFrontPrintImgWithDate(), cfg->CalcFrontPrintImgWithDateTime(),
                               cfg->CalcFrontPrintImgWithoutDate()};
    if (!main->GetWebSvcFrontPrintActivated()) {
        LogDebug(QStringLiteral("Front print: not activated - delete images if exists"));
        for (const QString& f : files)
            removeFile(f);
        return;
    }
    bool missing = false;
    // One missing file is enough to fetch all three again.
    for (const QString& f : files)
        missing = missing || !QFileInfo::exists(f);
    if (!missing)
        return;
    try {
        LogDebug(QStringLiteral("Front print: downloading images"));
        const Consommateur2* account = main->GetWebSvcConsumerFull();
        if (!account)
            throw Exception(QStringLiteral("no account record"));
        std::unique_ptr<FrontPrintDateTime2> fp =
            main->GetWebSvcWVX()->GetPhotographerFrontPrint(main->GetWebSvcAsker(), account->PhotographeId());
        if (!fp)
            throw Exception(QStringLiteral("no front print answer"));
        const Vignette2* pictures[] = {fp->ImgWithDate(), fp->ImgWithDateTime(), fp->ImgWithoutDate()};
        // All three are checked before the first is written, so an incomplete answer changes no
        // file.
        for (const Vignette2* v : pictures)
            if (!v || v->Image().isEmpty())
                throw Exception(QStringLiteral("front print picture missing in the answer"));
        // pictures and files name the three kinds in the same order; the index pairs them.
        for (int i = 0; i < 3; ++i)
            writeBytes(pictures[i]->Image(), files[i]);
        LogDebug(QStringLiteral("Front print: download completed"));
        main->EventObservedRaise(moe_frontPrint, nullptr);
    } catch (const ECancel&) {
        // A cancel is the one exception of this block that still reaches the caller.
        throw;
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TShopInfo.loadFrontPrint"), ex);
    }
}
