/*
 * Keeps the account with one time stamp per catalogue part, and loads the parts (common, prints,
 * templates, books) from their files or from the laboratory. At connection the fresh account is
 * compared with the cached one, and each outdated part gets a new stamp. The later load, in the
 * background or at once, takes a part file only if it carries that stamp, else fetches and saves
 * the part. The common part goes first, as fetching the others needs it. Loaded parts are handed
 * over on the main thread, guarded by a shared flag that tells whether the object still lives.
 */
#include "catalog/shopinfo/shop_info.h"

#include "catalog/catalogue/shop_prod_book_info.h"
#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/catalogue/shop_prod_tpl_info.h"
#include "catalog/catalogue/shop_tpl_info.h"

#include "catalog/config/config.h"
#include "catalog/pictures/shop_pictures.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/image_tools.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/web_svc_queue.h"
#include "xml/serializer/serializer_text.h"
#include "xml/serializer/xml_persistent.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

QString ram() { return TAppTools::AppMemoryUsageStr(); }

// Stamps of the service compare to the millisecond, without time-zone shift.
bool sameStamp(const TXSDateTime* a, const TXSDateTime* b)
{
    // A missing stamp matches nothing, not even another missing one, so whatever it covers counts
    // as changed. ApplyAccount relies on this to force a new load.
    if (!a || !b)
        return false;
    // The value counts days, so 0.5 becomes 43200000 ms; rounding removes the float noise that a
    // direct comparison would take for a change.
    return std::llround(a->AsDateTime().value * 86400000.0) == std::llround(b->AsDateTime().value * 86400000.0);
}

QString stampText(const TXSDateTime* t) { return t ? t->NativeToXS() : QString(); }

bool stampChanged(const char* what, const TXSDateTime* cached, const TXSDateTime* fresh)
{
    const bool changed = !sameStamp(cached, fresh);
    // In the text the first stamp is the cached one, the second the one just received.
    LogDebugFmt(changed ? QStringLiteral("      -> %s: to update (server: %s) <> (svc: %s)")
                        : QStringLiteral("      -> %s: no change (server: %s) = (svc: %s)"),
                {QString::fromLatin1(what), stampText(cached), stampText(fresh)});
    return changed;
}

// Lets "a\r\nb" equal "a\nb", so that a message differing only in its line ends is not announced
// as new.
QString withoutCr(QString s) { return s.remove(QLatin1Char('\r')); }

// One name for a field that each part type calls differently, so that the template partLoadForce
// can stamp any of the three.
void setPartStamp(TShopProdPrintInfo& p, double ts) { p.fTSprodPrintInfo = ts; }
void setPartStamp(TShopProdBookInfo& p, double ts) { p.fTSprodBookInfo = ts; }
void setPartStamp(TShopProdTplInfo& p, double ts) { p.fTSprodTplInfo = ts; }

}

LC_RTTI_IMPLEMENT(TShopInfo)
{
    // Only the account and the four stamps go into the boot file; the loaded parts have files of
    // their own and are tied to this one by their stamp.
    b.Prop("Consumer", &TShopInfo::Consumer, &TShopInfo::SetConsumer);
    b.Field("TScommon", &TShopInfo::fTScommon);
    b.Field("TSprodPrintInfo", &TShopInfo::fTSprodPrintInfo);
    b.Field("TSprodTplInfo", &TShopInfo::fTSprodTplInfo);
    b.Field("TSprodBookInfo", &TShopInfo::fTSprodBookInfo);
}

TShopInfo::TShopInfo() = default;

TShopInfo::TShopInfo(TConfigInfo* cfg)
{
    // A configuration of another type leaves the number at its initial value; a negative stored
    // number counts as 0.
    if (auto* config = dynamic_cast<TConfig*>(cfg))
        fLastNumCmdUsed = std::max(0, config->LastNumCmdUsed());
}

TShopInfo::~TShopInfo()
{
    *fAlive = false;
    // The flag is lowered first, so that a hand-over still reaching the main thread does nothing.
    // Then both tasks are cancelled and waited for, because their calls hold a bare pointer to
    // this object.
    productInfoLoadCancel();
    if (std::shared_ptr<IThreadTask> task = std::move(fTplInfoTask)) {
        try {
            task->CancelAsk(ttwm_wait);
        } catch (const std::exception& ex) {
            // Logged and not passed on, since an exception leaving a destructor ends the program.
            LogFatal(QStringLiteral("TShopInfo.Destroy / TplInfoTask.CancelAsk"), ex);
        }
    }
}

// ---- template frame information

bool TShopInfo::LoadTemplateVandrelInfo(qint32 themeId, qint32 tplWidth, qint32 tplHeight, IMainFrame* main)
{
    // Orientation does not matter: 200 x 100 and 100 x 200 both ask for min 100, max 200. The
    // method returns true only when the matching information is already here; after false, the
    // event moe_templateVandrelInfoLoaded tells when it has arrived.
    const qint32 mn = std::min(tplWidth, tplHeight), mx = std::max(tplWidth, tplHeight);
    if (fTplInfo && fTplInfo->ThemeId() == themeId && fTplInfo->TplSizeMin() == mn && fTplInfo->TplSizeMax() == mx)
        return true;
    if (fTplInfoTask && fTplInfoTask->IsWaitingForExec()) {
        // The same request is already queued, so it is left to run instead of being started again.
        if (fTplReqTheme == themeId && fTplReqMin == mn && fTplReqMax == mx)
            return false;
        fTplInfoTask->CancelAsk(ttwm_wait);
    }
    fTplInfoTask.reset();
    fTplInfo.reset();
    // Set before the call is queued, because the task reads the request from these members when it
    // starts.
    fTplReqTheme = themeId;
    fTplReqMin = mn;
    fTplReqMax = mx;
    // The number is raised while the lambda is built, so each task carries its own; the hand-over
    // compares it with the latest and drops an overtaken result.
    fTplInfoTask = main->WebSvcAddCall([this, main, request = ++fTplRequest] {
        IMainFrame* queue = TThreadTaskWebSvcQueue::Current();
        loadTemplateVandrelInfoAsync(queue ? queue : main, request, main);
    });
    return false;
}

void TShopInfo::publishOnMain(const std::function<void()>& publish)
{
    // The flag is captured by value because this object may be gone when the call runs, while
    // publish is captured by reference and so needs the hand-over to wait for its end. If the
    // object is gone, publish is skipped without an error, so a normal return does not prove that
    // anything was published.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([alive = fAlive, &publish] {
        if (*alive)
            publish();
    });
}

void TShopInfo::loadTemplateVandrelInfoAsync(IMainFrame* main, quint64 request, IMainFrame* window)
{
    // Copied at once, so that the whole load works on one request even if the members are set anew
    // meanwhile.
    const qint32 theme = fTplReqTheme, mn = fTplReqMin, mx = fTplReqMax;
    main->GuiWaitLock();
    // Gives the wait lock back on each way out, including an exception from the load or the
    // hand-over.
    struct TUnlock {
        IMainFrame* main;
        IMainFrame* window;
        ~TUnlock()
        {
            // A newer request cancels this task, and the cancelled hand-over
            // raises: never out of a destructor, and the lock is given back.
            try {
                main->GuiWaitUnlock();
            } catch (const std::exception&) {
                TMainThread::Queue([w = window] { w->GuiWaitUnlock(); });
            }
        }
    } unlock{main, window};
    // The template stamp goes along, tying this information to the same state of the templates as
    // the template part.
    std::unique_ptr<TShopTplInfo> info = TShopTplInfo::LoadOrFetch(main, theme, mn, mx, fTSprodTplInfo.value);
    main->TaskCheckStop();
    publishOnMain([&] {
        // A later request cancelled this one while it waited here.
        if (request != fTplRequest)
            return;
        fTplInfo = std::move(info);
        main->EventObservedRaise(moe_templateVandrelInfoLoaded, nullptr);
    });
}

KZTtemplateVandrelFrameInfo* TShopInfo::GetTemplateVandrelInfo(const KZTtemplateVandrel2* tpl)
{
    // Null means that nothing is loaded for this template's theme, so the caller has to ask for it
    // with LoadTemplateVandrelInfo.
    if (!tpl || !fTplInfo || TShopTplInfo::ThemeIdFrom(tpl) != fTplInfo->ThemeId())
        return nullptr;
    if (KZTtemplateVandrelFrameInfo* info = fTplInfo->findById(tpl->Id()))
        return info;
    // The theme is loaded but has no entry for this template: an empty record tells this apart
    // from "not loaded". It is shared by all such templates and stays owned here, so callers must
    // neither delete nor fill it.
    if (!fTplInfoEmpty)
        fTplInfoEmpty = std::make_unique<KZTtemplateVandrelFrameInfo>();
    return fTplInfoEmpty.get();
}


// ---- boot file

void TShopInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    // These names stand in the boot file, and loading, saving and export share them; a name
    // changed here would no longer match the files already stored.
    s.ClassRegister<TShopInfo>(QStringLiteral("ShopBootInfo"));
    s.ClassRegister<KZTconsumer2>(QStringLiteral("Consumer"));
}

std::unique_ptr<TShopInfo> TShopInfo::TryLoadCreate(TConfigInfo* cfg)
{
    const QString path = cfg->GetShopInfoBootPath();
    // No path or no file gives null, whereas an exception while reading goes on to the caller.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    LogDebugFmt(QStringLiteral("TShopInfo.TryLoadCreate: path= %s (ram: %s): START"), {path, ram()});
    TXMLSerializer s;
    XmlClassesRegister(s);
    s.LoadFromCryptedFile(path);
    LogDebugFmt(QStringLiteral("TShopInfo.TryLoadCreate: path= %s (ram: %s): MID"), {path, ram()});
    // Built with the configuration because the last order number comes from there and is not among
    // the stored properties.
    auto info = std::make_unique<TShopInfo>(cfg);
    s.LoadObject(*info);
    // The object now equals its file, so Save has nothing to do until something calls SetDirty.
    info->fDirty = false;
    LogDebugFmt(QStringLiteral("TShopInfo.TryLoadCreate: path= %s (ram: %s): END"), {path, ram()});
    return info;
}

void TShopInfo::Save(TConfigInfo* cfg)
{
    if (!fDirty)
        return;
    const QString path = cfg->GetShopInfoBootPath();
    LogDebugFmt(QStringLiteral("TShopInfo.Save: path= %s (ram: %s): START"), {path, ram()});
    XmlSaveIfDirty(*this, path, fDirty, TXMLFileForm{.scrambled = true, .setup = &XmlClassesRegister});
    LogDebugFmt(QStringLiteral("TShopInfo.Save: path= %s (ram: %s): END"), {path, ram()});
}

// CommonLoadForce compares stamps with != on the bare number, so one lost digit would make the
// part be fetched again. With five digits before the point, 15 digits leave ten behind it, steps
// of about 9 microseconds.
TDateTime TShopInfo::TSmake()
{
    // In the form the files keep (15 digits), so that a part file written in
    // this session carries exactly the stamp it is checked against.
    TDateTime ts = TDateTime::FromQDateTime(QDateTime::currentDateTime());
    double kept = ts.value;
    // If the text cannot be read back, the unrounded time stays in use.
    if (xs_text::TextToFloat(xs_text::FloatToText(ts.value), kept))
        ts.value = kept;
    return ts;
}

void TShopInfo::ExportShopInfoToXmlFile(const QString& path) const
{
    LogDebug(QStringLiteral("TShopInfo.ExportShopInfoToXmlFile: path=") + path);
    // Same content as the boot file, but unscrambled and written without looking at the dirty
    // flag.
    XmlForceSave(*this, path, TXMLFileForm{.scrambled = false, .setup = &XmlClassesRegister});
}

QSizeF TShopInfo::BitmapSizeMmToPixel(IMainFrame* main, qint32 channelId, const QSizeF& sizeInMm, qint32* pdpi,
                                      bool bGpuLimit) const
{
    const Photographe2* shop = main->GetWebSvcPhotographer();
    float dpi = float(shop ? shop->ResolutionDpi() : 0);
    const float mmW = float(sizeInMm.width()), mmH = float(sizeInMm.height());
    // Inches times dots: 100 x 150 mm at 300 dpi gives about 1181.1 x 1771.7 pixels; the sides are
    // not rounded. Without a shop the dpi is 0, and so are both sides until the minimum below
    // applies.
    float w = float(dpi * mmW / 25.4f), h = float(dpi * mmH / 25.4f);
    // Channel 0 stands for no channel and so no reduction; any other id has to be in the list.
    if (channelId != 0) {
        TChannelList* channels = main->GetWebSvcChannels();
        const Channel2* channel = channels ? channels->byId(channelId) : nullptr;
        if (!channel)
            throw Exception(QStringLiteral("Channel not found"));
        const float rate = float(channel->TauxReduction() / 100.0);
        // Only the dpi is rounded: 150 dpi at 33 % makes 49.5 and is reported as 50, while the
        // sides are scaled by 0.33 itself.
        dpi = std::nearbyint(dpi * rate);
        w *= rate;
        h *= rate;
    }
    // Keeps the dpi in step with a changed width; w is captured by reference, so the new width is
    // read. An old width of 0 leaves the dpi as it is instead of dividing by zero.
    auto rescaled = [&](float oldW) { return oldW > 0 ? std::nearbyint(dpi * w / oldW) : dpi; };
    // Applies only when both sides are under 50. A 5 x 5 mm print at 200 dpi is 39.4 pixels wide;
    // raised to 50, its dpi becomes 200 * 50 / 39.4, about 254.
    if (w < 50 && h < 50) {
        const float oldW = w;
        w = h = 50;
        TImageTools::AspectRatioSizeCoerceMinF(w, h, mmW, mmH);
        dpi = rescaled(oldW);
    } else if (bGpuLimit) {
        // A width cut from 8192 to a limit of 4096 halves the dpi, from 300 to 150.
        const float limit = float(main->MaxBitmapSizeSupported());
        if (w > limit || h > limit) {
            const float oldW = w;
            w = h = limit;
            TImageTools::AspectRatioSizeCoerceF(w, h, mmW, mmH);
            dpi = rescaled(oldW);
        }
    }
    if (pdpi)
        *pdpi = qint32(dpi);
    return QSizeF(w, h);
}

// ---- update at connection

TShopInfoUpdate TShopInfo::UpdateDecision(const KZTconsumer2* cached, const KZTconsumer2& fresh)
{
    TShopInfoUpdate u;
    // Without a cached account, or with another account or shop, no cached part can be relied on:
    // the untouched default result stands for the full update.
    if (!cached || cached->Id() != fresh.Id() || cached->PhotographeId() != fresh.PhotographeId()) {
        LogDebug(QStringLiteral("TCtrlConnec.ShopInfoLoadOnLine: shop info full update"));
        return u;
    }
    LogDebug(QStringLiteral("TCtrlConnec.ShopInfoLoadOnLine: shop info partial update"));
    u.partial = true;
    u.consumer = stampChanged("consumer info", cached->LastUpdateConsumer(), fresh.LastUpdateConsumer());
    u.books = stampChanged("books", cached->LastUpdateBook(), fresh.LastUpdateBook());
    u.templates = stampChanged("templates", cached->LastUpdateTemplate(), fresh.LastUpdateTemplate());
    u.calendars = stampChanged("calendars", cached->LastUpdateCalendar(), fresh.LastUpdateCalendar());
    u.messageNew = withoutCr(cached->Message_()) != withoutCr(fresh.Message_());
    return u;
}

TShopInfoUpdate TShopInfo::ApplyAccount(std::unique_ptr<KZTconsumer2> fresh, IMainFrame* main)
{
    // Must come before the move below, which replaces the cached account it compares with.
    const TShopInfoUpdate u = UpdateDecision(fConsumer.get(), *fresh);
    fConsumer = std::move(fresh);
    const KZTconsumer2& c = *fConsumer;
    try {
        if (u.consumer)
            CommonLoadAsk(main);
        // Prints have no stamp of their own in the account and follow the consumer's. The second
        // condition holds when the account offers neither product: the request then removes the
        // part file left from before.
        if (u.consumer || !(c.HasPrint() || c.HasMediaSave()))
            ProdPrintLoadAsk(main);
        // Templates and calendars have separate stamps but share one part, so a change of either
        // renews it.
        if (u.consumer || u.templates || u.calendars || !(c.HasCard() || c.HasPhotoProduct() || c.HasCalendar()))
            ProdTplLoadAsk(main);
        if (u.consumer || u.books || !c.HasBook())
            ProdBookLoadAsk(main);
    } catch (...) {
        // The fresh account is already in place and would look up to date next time. Without its
        // stamp the next comparison finds the consumer changed, which asks for all four parts
        // again.
        fConsumer->SetLastUpdateConsumer(nullptr);
        throw;
    }
    return u;
}

TShopInfoUpdate TShopInfo::ConnectOnline(IMainFrame* main)
{
    LogDebugFmt(QStringLiteral("Connection: Loading consumer(boot) (ram: %s)"), {ram()});
    std::unique_ptr<KZTconsumer2> fresh =
        main->GetWebSvcWVX()->GetKZTconsumerByLogin(main->GetWebSvcAsker(), main->GetWebSvcAskerClearLogin());
    if (!fresh)
        throw EUser(nullptr, DefaultTexts().txLoginInvalid);
    TShopInfoUpdate u = ApplyAccount(std::move(fresh), main);
    if (main->GetLaunchMode() == InitData) {
        // The emptied message is what gets saved, so the next ordinary connection finds a
        // non-empty message new and shows it then, not during this launch mode.
        fConsumer->SetMessage_(QString());
        u.messageNew = false;
    }
    SetDirty();
    // Saved last, with the new stamps in it. An exception further up leaves the boot file as it
    // was, so the next start compares with the old account again.
    Save(main->Config());
    return u;
}

// ---- invalidation

void TShopInfo::deleteShopFile(const QString& label, const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // A file that cannot be deleted does not stop the update; the failure is only logged.
    if (QFile::remove(path))
        LogDebugFmt(QStringLiteral("TShopInfo.%s: file deleted %s"), {label, path});
    else
        LogErrorFmt(QStringLiteral("TShopInfo.%s: Can't delete file %s"), {label, path});
}

void TShopInfo::CommonLoadAsk(IMainFrame*)
{
    // Unlike the other requests, this one keeps the file: CommonLoadForce still reads it, sees the
    // old stamp and refills that same object, so the fetch has the previous values at hand.
    fTScommon = TSmake();
}

void TShopInfo::ProdPrintLoadAsk(IMainFrame* main)
{
    fTSprodPrintInfo = TSmake();
    deleteShopFile(QStringLiteral("ProdPrintLoadAsk"), main->Config()->GetShopInfoProdPrintPath());
}

void TShopInfo::ProdTplLoadAsk(IMainFrame* main)
{
    fTSprodTplInfo = TSmake();
    deleteShopFile(QStringLiteral("ProdTplLoadAsk"), main->Config()->GetShopInfoProdTplPath());
}

void TShopInfo::ProdBookLoadAsk(IMainFrame* main)
{
    fTSprodBookInfo = TSmake();
    deleteShopFile(QStringLiteral("ProdBookLoadAsk"), main->Config()->GetShopInfoProdBookPath());
}

// ---- the common part

TShopCommonInfo* TShopInfo::Common() const
{
    // Raises instead of returning null, so callers need no test. The pointer stays owned here and
    // ends with the next hand-over of this part.
    if (!fCommon)
        throw ETaskNotReady(QStringLiteral("Common shop info not ready"));
    return fCommon.get();
}

void TShopInfo::CommonLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    // Read again on this thread once the publish returned.
    const std::shared_ptr<bool> alive = fAlive;
    TConfigInfo* cfg = main->Config();
    std::unique_ptr<TShopCommonInfo> part;
    try {
        try {
            part = TShopCommonInfo::TryLoadCreate(cfg);
        } catch (const std::exception& ex) {
            // A damaged part file is fetched again, never fatal to the load.
            LogError(QStringLiteral("TShopInfo.CommonLoad: part file unreadable -> to reload"), ex);
        }
        bool reload = !part;
        if (part && part->fTScommon != fTScommon.value) {
            LogDebug(QStringLiteral("TShopInfo.CommonLoad: timestamp invalid -> to reload"));
            reload = true;
        } else if (part && part->fFileVersion != TShopCommonInfo::ExecVersion()) {
            LogDebug(QStringLiteral("TShopInfo.CommonLoad: file version invalid -> to reload"));
            reload = true;
        }
        if (reload) {
            // An outdated part is filled again in place; a new one is made only when there was no
            // readable file.
            if (!part)
                part = std::make_unique<TShopCommonInfo>();
            part->fFileVersion = TShopCommonInfo::ExecVersion();
            part->fTScommon = fTScommon.value;
            part->loadInfoFromWebSvc(main, ctrl);
            part->SetDirty();
            // Written before the hand-over and only after a complete fetch, so a failed load
            // leaves the stored file alone.
            part->Save(cfg);
        }
        publishOnMain([&] {
            // What the window does with a visibility may free this object:
            // nothing of it is read after the first call.
            const Photographe2* shop = part->Photographer();
            const bool webLink = shop && shop->WebLink() && shop->WebLink()->Enabled();
            fCommon = std::move(part);
            main->setProductVisibility(pvt_common, pvm_visible);
            if (webLink)
                main->setProductVisibility(pvt_otherproducts, pvm_visible);
        });
    } catch (const std::exception& ex) {
        part.reset();
        if (!*alive)
            throw; // freed while it published: nothing of it is left to mark
        loadErrorHandle(QStringLiteral("TShopInfo.Common"), pvt_common, ex, main);
        // Passed on even after the error has been marked, unlike in partLoadForce: the caller must
        // not go on to parts that need this one.
        throw;
    }
}

TShopProdPrintInfo* TShopInfo::ProdPrint() const
{
    // Same contract as Common(): an exception until the part has been handed over.
    if (!fProdPrint)
        throw ETaskNotReady(QStringLiteral("Prints shop info not ready"));
    return fProdPrint.get();
}

TShopProdTplInfo* TShopInfo::ProdTpl() const
{
    if (!fProdTpl)
        throw ETaskNotReady(QStringLiteral("Cards/calendar/photo products shop info not ready"));
    return fProdTpl.get();
}

TShopProdBookInfo* TShopInfo::ProdBook() const
{
    if (!fProdBook)
        throw ETaskNotReady(QStringLiteral("Books shop info not ready"));
    return fProdBook.get();
}

bool TShopInfo::hasProducts() const
{
    // A part not loaded yet counts as having no products, so false during a load is not a final
    // answer.
    return (fProdPrint && fProdPrint->hasProducts()) || (fProdBook && fProdBook->hasBooks()) ||
           (fProdTpl && fProdTpl->hasProducts());
}

// The common course of the three product parts: take the file that fits the stamp, else fill a new
// part from the laboratory and save it, then put it in its slot on the main thread. The stamp is
// passed by value, so the part is saved under the very one it was looked up with, even if the
// member changes meanwhile.
template <class P>
void TShopInfo::partLoadForce(const QString& label, TProductVisibilityType kind, std::unique_ptr<P>& slot,
                              TDateTime ts, IMainFrame* main, const std::function<void(P&)>& fill,
                              const std::function<void(P&)>& publish)
{
    const std::shared_ptr<bool> alive = fAlive;
    TConfigInfo* cfg = main->Config();
    std::unique_ptr<P> part;
    try {
        part = P::TryLoadCreate(cfg, ts.value);
        if (!part) {
            part = std::make_unique<P>();
            setPartStamp(*part, ts.value);
            fill(*part);
            part->Save(cfg);
        }
        publishOnMain([&] {
            slot = std::move(part);
            publish(*slot);
        });
    } catch (const std::exception& ex) {
        part.reset();
        // The flag is tested first, since the error handling reads this object. A cancellation or
        // retry goes on to the caller, while an ordinary error ends here once marked, so the next
        // parts still load.
        if (!*alive || !loadErrorHandle(label, kind, ex, main))
            throw;
    }
}

void TShopInfo::ProdPrintLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    // Common() is called only when the part has to be fetched; a part read from its file does
    // without it.
    partLoadForce<TShopProdPrintInfo>(
        QStringLiteral("TShopInfo.ProdPrint"), pvt_print, fProdPrint, fTSprodPrintInfo, main,
        [&](TShopProdPrintInfo& p) { p.loadInfoFromWebSvc(main, Common(), ctrl); },
        [&](TShopProdPrintInfo& p) {
            // Read before the first visibility call, after which the part may no longer exist.
            const bool mediaSaves = p.hasMediaSaves();
            main->setProductVisibility(pvt_print, p.hasPrints() ? pvm_visible : pvm_hidden);
            main->setProductVisibility(pvt_mediaSave, mediaSaves ? pvm_visible : pvm_hidden);
        });
}

void TShopInfo::ProdTplLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl, bool& bLoadScrapData)
{
    partLoadForce<TShopProdTplInfo>(
        QStringLiteral("TShopInfo.ProdTpl"), pvt_card, fProdTpl, fTSprodTplInfo, main,
        [&](TShopProdTplInfo& p) { p.loadInfoFromWebSvc(main, Common(), ctrl, bLoadScrapData); },
        [&](TShopProdTplInfo& p) {
            // The flag is raised but never lowered, so one loaded part with products is enough,
            // whichever of books and templates comes first. It belongs to the caller, whose thread
            // waits while this runs.
            if (p.hasProducts())
                bLoadScrapData = true;
            const bool photoprod = p.hasPhotoprod(), calendars = p.hasCalendars();
            main->setProductVisibility(pvt_card, p.hasCards() ? pvm_visible : pvm_hidden);
            main->setProductVisibility(pvt_photoprod, photoprod ? pvm_visible : pvm_hidden);
            main->setProductVisibility(pvt_calendar, calendars ? pvm_visible : pvm_hidden);
        });
}

void TShopInfo::ProdBookLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl, bool& bLoadScrapData)
{
    partLoadForce<TShopProdBookInfo>(
        QStringLiteral("TShopInfo.ProdBook"), pvt_book, fProdBook, fTSprodBookInfo, main,
        [&](TShopProdBookInfo& p) { p.loadInfoFromWebSvc(main, Common(), ctrl, bLoadScrapData); },
        [&](TShopProdBookInfo& p) {
            if (p.hasBooks())
                bLoadScrapData = true;
            // The argument is worked out before the call and nothing of the part is read
            // afterwards, so no copy is needed here.
            main->setProductVisibility(pvt_book, p.hasBooks() ? pvm_visible : pvm_hidden);
        });
}

bool TShopInfo::offers(TProductVisibilityType kind) const
{
    const KZTconsumer2* c = fConsumer.get();
    // The answer comes from the account, not from loaded parts, so it is known before any load.
    // Without an account nothing is offered, not even the kinds that fall to the default below.
    if (!c)
        return false;
    switch (kind) {
    case pvt_print: return c->HasPrint();
    case pvt_mediaSave: return c->HasMediaSave();
    case pvt_card: return c->HasCard();
    case pvt_photoprod: return c->HasPhotoProduct();
    case pvt_calendar: return c->HasCalendar();
    case pvt_book: return c->HasBook();
    default: return true;
    }
}

bool TShopInfo::loadErrorHandle(const QString& label, TProductVisibilityType kind, const std::exception& failure,
                                IMainFrame* main)
{
    // False tells the caller to pass the exception on: a cancelled or postponed load is no
    // failure, so no product is shown in error.
    if (dynamic_cast<const ECancel*>(&failure)) {
        LogDebug(label + QStringLiteral(": load cancelled"));
        return false;
    }
    if (dynamic_cast<const ETaskRetry*>(&failure)) {
        LogError(label + QStringLiteral(": load to retry"));
        return false;
    }
    LogError(label + QStringLiteral(": load error"), failure);
    try {
        // Kinds the account does not offer are skipped, so a hidden product does not turn up as an
        // error.
        auto markOffered = [&](std::initializer_list<TProductVisibilityType> kinds) {
            for (TProductVisibilityType k : kinds)
                if (offers(k))
                    main->setProductVisibility(k, pvm_error);
        };
        // The marks follow what is loaded together: prints with media saves, cards with photo
        // products and calendars, and all products when the common part fails.
        switch (kind) {
        case pvt_common:
            markOffered({pvt_print, pvt_mediaSave, pvt_card, pvt_photoprod, pvt_calendar, pvt_book});
            main->setProductVisibility(pvt_common, pvm_error);
            break;
        case pvt_print:
        case pvt_mediaSave: markOffered({pvt_print, pvt_mediaSave}); break;
        case pvt_card: markOffered({pvt_card, pvt_photoprod, pvt_calendar}); break;
        default: main->setProductVisibility(kind, pvm_error); break;
        }
    } catch (const std::exception& ex) {
        // A failure while marking must not take the place of the load error being handled, so it
        // is only logged.
        LogError(label + QStringLiteral(": error on load error"), ex);
    }
    return true;
}

// ---- background load

void TShopInfo::productInfoLoad(IMainFrame* main)
{
    // The task is kept after it has ended, so a second load starts only after
    // productInfoLoadCancel has emptied the member.
    if (fProductInfoTask)
        return;
    // The loading states are set before the task is queued; set later, they could overwrite
    // results it has already shown.
    main->setProductVisibility(pvt_common, pvm_loading);
    for (TProductVisibilityType k : {pvt_print, pvt_mediaSave, pvt_card, pvt_photoprod, pvt_calendar, pvt_book})
        main->setProductVisibility(k, offers(k) ? pvm_loading : pvm_hidden);
    main->setProductVisibility(pvt_all, pvm_loading);
    main->setProductVisibility(pvt_otherproducts, pvm_hidden);
    // The laboratory is reached through the queue's own face of the main
    // frame; the main window has no proxy of its own.
    fProductInfoTask = main->WebSvcAddCall([this, main] {
        IMainFrame* queue = TThreadTaskWebSvcQueue::Current();
        productInfoLoadAsync(queue ? queue : main);
    });
}

namespace {

// A picture refresh that fails leaves the catalogue usable: logged, and the
// load goes on; a cancellation still ends it.
template <class F>
void picturesRefresh(const QString& label, F refresh)
{
    // The cancellation is caught first, because the general handler after it would swallow it and
    // let the load run on.
    try {
        refresh();
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& ex) {
        LogError(label, ex);
    }
}

} // namespace

void TShopInfo::productInfoLoadAsync(IMainFrame* main)
{
    // Raises on any failure, so nothing below runs without the common part.
    CommonLoadForce(main, nullptr);
    if (offers(pvt_print) || offers(pvt_mediaSave)) {
        // Checked between the steps, so that a cancelled load ends before it starts the next part.
        main->TaskCheckStop();
        ProdPrintLoadForce(main, nullptr);
        main->TaskCheckStop();
        picturesRefresh(QStringLiteral("TShopInfo.productInfoLoadAsync / loadFrontPrint"),
                        [&] { TShopPictures::loadFrontPrint(main); });
    }
    bool bLoadScrapData = false;
    if (offers(pvt_book)) {
        main->TaskCheckStop();
        ProdBookLoadForce(main, nullptr, bLoadScrapData);
    }
    if (offers(pvt_card) || offers(pvt_photoprod) || offers(pvt_calendar)) {
        main->TaskCheckStop();
        ProdTplLoadForce(main, nullptr, bLoadScrapData);
    }
    picturesRefresh(QStringLiteral("TShopInfo.productInfoLoadAsync / load visuals"), [&] {
        // Offline the pictures are left out without an error, and the products stay usable.
        if (!main->IsOnline())
            return;
        TShopPictures::loadVisualsDatas(main, nullptr);
        if (bLoadScrapData)
            TShopPictures::loadScrapDatas(main, nullptr);
    });
    main->TaskCheckStop();
    // Reached even if a product part failed, since that error was marked and kept back; such a
    // product keeps its own error state.
    main->setProductVisibility(pvt_all, pvm_visible);
}

void TShopInfo::productInfoLoadNow(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    // The same load on the calling thread, with progress sent to ctrl. It has no stop checks or
    // online test, and a failed picture load goes to the caller instead of being logged.
    CommonLoadForce(main, ctrl);
    bool bLoadScrapData = false;
    if (offers(pvt_print) || offers(pvt_mediaSave))
        ProdPrintLoadForce(main, ctrl);
    if (offers(pvt_card) || offers(pvt_photoprod) || offers(pvt_calendar))
        ProdTplLoadForce(main, ctrl, bLoadScrapData);
    if (offers(pvt_book))
        ProdBookLoadForce(main, ctrl, bLoadScrapData);
    TShopPictures::loadVisualsDatas(main, ctrl);
    if (bLoadScrapData)
        TShopPictures::loadScrapDatas(main, ctrl);
    TShopPictures::loadFrontPrint(main);
}

void TShopInfo::productInfoLoadCancel()
{
    // Moving the task out empties the member first, so a call that comes in during the wait finds
    // nothing to cancel, and a new load can be started afterwards.
    std::shared_ptr<IThreadTask> task = std::move(fProductInfoTask);
    if (!task)
        return;
    try {
        // The wait serves the main-thread calls of the running task.
        task->CancelAsk(ttwm_wait);
    } catch (const std::exception& ex) {
        // The destructor calls this method too, so the failure is logged and not raised.
        LogFatal(QStringLiteral("TShopInfo.productInfoLoadCancel"), ex);
    }
}
