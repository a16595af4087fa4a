// The order's life in the main window: the reset (empty or reloaded from the
// backup), the change announcement, cancel, reload and load of an order file
// or a customer archive, the Save and Load actions, the archive of a sent
// order, the automatic backup and the kiosk-in-use marker.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/station_clock.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "order/orderfile/order_zipper.h"
#include "order/prices/order_prices.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/timer.h"
#include "shell/workflow/ctrl_workflow.h"
#include "sources/media/workflow_data_source.h"
#include "sources/root/kvfs_folder_root.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// The whole file is written beside the backup and renamed over it: a copy
// that fails leaves the backup as it was.
void copyOverBackup(const QString& from, const QString& backup)
{
    try {
        std::unique_ptr<QFile> in = TFileTools::StreamOpenForRead(from);
        std::unique_ptr<TSaveFile> out = TFileTools::StreamOpenForSave(backup);
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in->read(buffer, sizeof buffer);
            if (n < 0)
                throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(from, in->errorString()));
            if (n == 0)
                break;
            out->write(buffer, n);
        }
        if (!out->commit())
            throw EInOutError(out->errorString());
    } catch (const EInOutError&) {
        throw;
    } catch (const std::exception& e) {
        throw EInOutError(ExceptionMessage(e));
    }
}

// Runs `work`; the progress panel goes whatever happens.
template <class F>
void progressEndAfter(TMainNavi& w, F&& work)
{
    try {
        work();
    } catch (...) {
        w.progressWaitingEnd();
        throw;
    }
    w.progressWaitingEnd();
}

} // namespace

// ------------------------------------------------------------------ the order itself

void TMainNavi::orderSet(std::unique_ptr<TPrintOrder> order)
{
    fOrderShown = order.get();
    fOrder = std::move(order);
}

std::unique_ptr<TPrintOrder> TMainNavi::orderTake()
{
    fOrderShown = nullptr;
    return std::move(fOrder);
}

void TMainNavi::orderActionsBind()
{
    component<TAction>("ActionLoadOrder")->OnExecute = [this](TComponent*) { ActionLoadOrderExecute(); };
    component<TAction>("ActionSaveOrder")->OnExecute = [this](TComponent*) { ActionSaveOrderExecute(); };
    component<TAction>("ActionCancelOrder")->OnExecute = [this](TComponent*) { ActionCancelOrderExecute(); };
}

QString TMainNavi::SendStagesPath()
{
    const QFileInfo backup(fCfg.GetFileOrderBackupPath());
    return backup.dir().filePath(backup.completeBaseName() + QStringLiteral(".sending"));
}

void TMainNavi::orderBackupSave()
{
    if (!fOrder || !fOrder->Dirty() || fOrderLoadAsking)
        return;
    // An empty order after a failed reload would delete the backup it could
    // not read: that file waits for the next customer's first change.
    if (fOrderLoadFailed && fOrder->IsEmpty())
        return;
    fOrderLoadFailed = false;
    fOrder->SaveOrDelete(fCfg.GetFileOrderBackupPath());
}

void TMainNavi::orderSaveAndFree()
{
    if (!fOrder)
        return;
    // By the automatic backup's rules: an empty order waiting for the reload
    // of the backup, or left by a failed one, does not delete it.
    try {
        orderBackupSave();
    } catch (const std::exception& e) {
        // The order goes all the same (it names the old shop's records); the
        // last automatic backup stays.
        LogError(QStringLiteral("TMainNavi.SetWebSvcShopInfo / order backup"), e);
    }
    orderTake().reset();
    setActionActivatedStatus(component<TAction>("ActionCancelOrder"), false);
}

// ------------------------------------------------------------------ reset

void TMainNavi::orderReset(bool reload)
{
    mainThreadCheck();
    bluetoothReceptionDisable();
    if (reload && getProductVisibility(pvt_all) != pvm_visible)
        throw ETaskNotReady(QStringLiteral("Waiting shop information"));
    // The root is made and found ready before the order goes, so that a
    // reset waiting for it leaves the order in place for everyone else.
    IKVfsRoot* root = RootFolder();
    if (reload && !root->IsReadyToUse())
        throw ETaskRetry(QStringLiteral("TKVfsFolderRoot not ready to use"));

    LogDebugFmt(QStringLiteral("TMainNavi.orderReset: start %s"), {TAppTools::AppMemoryUsageStr()});
    staffSessionEnd(QStringLiteral("order reset"));
    fTimerBackupAuto->SetEnabled(false);
    if (std::unique_ptr<TPrintOrder> old = orderTake()) {
        // A thumbnail built on the media queue may be reading one of the
        // order's pictures: it ends (and the waiting ones go) before they do.
        if (const std::shared_ptr<TWorkflowDataSource> source = workflowDataSource()) {
            try {
                source->pictureTaskQueuesCancelAll();
            } catch (const std::exception& e) {
                LogFatal(QStringLiteral("TMainNavi.orderReset / bitmap queue"), e);
            }
        }
        try {
            orderImagesGiveBack(old.get());
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TMainNavi.orderReset / workflowDataSourceImageRecup"), e);
        }
        old.reset();
    }
    workflowDataClear();
    fOrderLoadFailed = false;

    const QString backup = fCfg.GetFileOrderBackupPath();
    if (reload) {
        try {
            orderSet(TPrintOrder::TryLoadCreate(this, backup));
            if (fOrder) {
                QString message;
                if (fOrder->ImageUsedInvalidCount() > 0)
                    message = TLangText::Format(DefaultTexts().txOrderImagesNotFound.Text(),
                                                {qint32(fOrder->ImageUsedInvalidCount()), qint32(fOrder->ImageUsedCount())});
                if (!fOrder->ProductReloadMessage().isEmpty()) {
                    if (!message.isEmpty())
                        message += QStringLiteral("\n\n");
                    message += TLangText::Format(DefaultTexts().txOrderProductsWithErrors.Text(), {fOrder->ProductReloadMessage()});
                }
                if (!message.isEmpty())
                    throw EUser(nullptr, message);
            }
        } catch (const EUser& e) {
            ShowEx(e, nullptr); // the customer goes on with what could be read
        } catch (const std::exception& e) {
            ShowEx(e, nullptr);
            orderTake().reset();
            fOrderLoadFailed = true;
        }
    } else if (!fOrderLoadAsking) {
        if (QFileInfo::exists(backup))
            TFileTools::DeleteFileTry(backup);
        // What a sending of the backed-up order did goes with it.
        if (QFileInfo::exists(SendStagesPath()))
            TFileTools::DeleteFileTry(SendStagesPath());
    }

    if (!fOrder) {
        if (!fOrderLoadAsking) {
            if (IsKiosk()) {
                root->SessionClear();
                if (fWebCacheClear)
                    fWebCacheClear();
            }
            cleanBluetoothServiceTemp();
            cleanImagesFilesCache();
            cleanZipperFolder();
        }
        orderSet(std::make_unique<TPrintOrder>(this));
    }

    setActionActivatedStatus(component<TAction>("ActionSaveOrder"), false);
    setActionActivatedStatus(component<TAction>("ActionCancelOrder"), false);
    topToolBarEnable();
    if (!(reload && WorkflowStep() == wsTileChoiceHomeProducts))
        goHome();
    setWorkflowStepVisible(wsConnec, false);
    orderChanged();
    // Only from here on does a change of the order forget how far a
    // sending of it went: the reset's own change keeps a reloaded order's.
    if (fOrder)
        fOrder->SetSendStagesPath(SendStagesPath());
    EventObservedRaise(moe_cartEmptiedOrReloaded, nullptr);
    userIdleTimerUpdate();
    LogDebugFmt(QStringLiteral("TMainNavi.orderReset: end %s"), {TAppTools::AppMemoryUsageStr()});
}

void TMainNavi::orderReloadAsked()
{
    try {
        orderReset(true);
    } catch (const ETaskRetry&) {
        throw; // the task runs again; the question stays open
    } catch (...) {
        fOrderLoadAsking = false;
        throw;
    }
    fOrderLoadAsking = false;
}

void TMainNavi::workflowDataClear()
{
    if (!fWorkflowData)
        return;
    // The media-source data outlives the order: its repositories keep the
    // pictures already browsed.
    std::shared_ptr<TWorkflowDataSource> source = workflowDataSource();
    fWorkflowData.reset();
    if (source && KZTdesign() == kztd_kiosk) {
        try {
            source->Reset();
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TMainNavi.workflowDataClear / wkSrc clear"), e);
            source.reset();
        }
    }
    if (source)
        setWorkflowData(std::type_index(typeid(TWorkflowDataSource)), source);
}

void TMainNavi::orderImagesGiveBack(TPrintOrder* order)
{
    if (!order || KZTdesign() == kztd_kiosk)
        return;
    if (std::shared_ptr<TWorkflowDataSource> source = workflowDataSource())
        source->imageOwnershipRecup(order->usedImagesListDetach());
}

// ------------------------------------------------------------------ changes

void TMainNavi::orderChanged()
{
    mainThreadCheck();
    if (!fOrder)
        return; // between a change of shop and the next reset
    fOrder->SetDirty();
    fOrder->ProductsClean();
    cartCaptionUpdate();
    setActionActivatedStatus(component<TAction>("ActionSaveOrder"), !IsKiosk() && fOrder->isFilled());
    setActionActivatedStatus(component<TAction>("ActionCancelOrder"), fOrder->isUsed());
    kioskInUseUpdate();
    if (!fTimerBackupAuto->Enabled() && fCfg.BackupAutoDelayS() > 0) {
        fTimerBackupAuto->SetInterval(fCfg.BackupAutoDelayS() * 1000);
        fTimerBackupAuto->SetEnabled(true);
    }
    EventObservedRaise(moe_orderChanged, nullptr);
}

void TMainNavi::cartCaptionUpdate()
{
    auto* cart = component<TAction>("ActionCart");
    if (fOrder && cart->Visible())
        cart->SetText(priceToStr(TOrderPrices(*fOrder).totalPrice(), true));
}

void TMainNavi::orderMarkAsUsed()
{
    mainThreadCheck();
    if (!fOrder || fOrder->isUsed())
        return;
    fOrder->markAsUsed();
    setActionActivatedStatus(component<TAction>("ActionCancelOrder"), true);
    kioskInUseUpdate();
}

bool TMainNavi::isSessionInProgress()
{
    return fUserIdle && fUserIdle->isSessionInProgress();
}

void TMainNavi::kioskInUseUpdate()
{
    if (!IsKiosk())
        return;
    const QString marker = fCfg.GetKioskInUsePath();
    if (!isSessionInProgress()) {
        if (QFileInfo::exists(marker))
            QFile::remove(marker);
        return;
    }
    if (QFileInfo::exists(marker))
        return;
    // The companion only looks for the file: a marker that cannot be written
    // must not stop the customer's change.
    try {
        TFileTools::MakeDirRec(QFileInfo(marker).absolutePath());
        const QString day = QLocale::system().toString(TStationClock::Today(), QLocale::ShortFormat);
        TFileTools::StreamSaveToFile((day + QLatin1Char('\n')).toLocal8Bit(), marker);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("Failed to create FileKioskInUsePath : %1").arg(ExceptionMessage(e)));
    }
}

// ------------------------------------------------------------------ cancel, reload, load

void TMainNavi::orderCancel()
{
    orderCancelLow();
}

void TMainNavi::orderCancelAndUserPrefReset()
{
    orderCancelLow();
    userPrefReset();
}

void TMainNavi::homeStepShowNow()
{
    setWorkflowStepVisible(wsTileChoiceHomeProducts, true);
    fTabControlMain->SetActiveTabWithTransition(fCtrlWorkflow->FindStep(wsTileChoiceHomeProducts, true)->TabItem(),
                                                TTabTransition::None);
    actionStatusUpdate();
}

void TMainNavi::orderCancelLow()
{
    mainThreadCheck();
    naviTaskCancel();
    popupInAppContentCloseAll();
    if (isCloseAsked())
        return;
    homeStepShowNow();
    orderReset(false);
    try {
        memoryCleanUp();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.orderCancelLow/memoryCleanUp"), e);
    }
}

void TMainNavi::orderReload()
{
    mainThreadCheck();
    naviTaskCancel();
    popupInAppContentCloseAll();
    homeStepShowNow();
    orderReset(true);
}

void TMainNavi::goHome()
{
    if (WorkflowStep() == wsTileChoiceHomeProducts) {
        activeStepClose();
        fActiveStepTabItem = nullptr;
        TabControlMainChange(); // opens the step anew
    } else {
        goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    }
    setWorkflowStepMax(wsTileChoiceHomeProducts);
    if (KZTdesign() == kztd_mobile)
        breadCrumbFree();
}

void TMainNavi::orderLoad(const QString& path)
{
    if (TPrintOrderZipper::isZipperFile(path)) {
        // A customer's archive is made anywhere: its order may name no file
        // outside the station's own folders.
        struct TConfine {
            TKVfsFolderRoot* root;
            explicit TConfine(TKVfsFolderRoot* r) : root(r)
            {
                if (root)
                    root->SetExternConfined(true);
            }
            ~TConfine()
            {
                if (root)
                    root->SetExternConfined(false);
            }
        } confine(fRootFolderReady.load());
        progressWaitingStart();
        progressEndAfter(*this, [&] {
            TPrintOrderZipper::loadOrder(this, path,
                                         [this](IPrintOrderZipper& z) { progressWaitingValue(float(z.ProgressPercent())); });
            // Its backup says where it came from at once: a reload after a
            // restart is confined as this load was.
            TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
                if (!fOrder || fOrder->IsEmpty() || fOrder->FromArchive())
                    return;
                fOrder->SetFromArchive(true);
                fOrder->SetDirty();
                fOrder->Save(fCfg.GetFileOrderBackupPath());
            });
        });
        return;
    }
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, path] {
        copyOverBackup(path, fCfg.GetFileOrderBackupPath());
        // Another order: nothing of a sending of the one it replaces applies.
        if (QFileInfo::exists(SendStagesPath()))
            TFileTools::DeleteFileTry(SendStagesPath());
        try {
            orderReload();
        } catch (...) {
            component<TControl>("PanelWaitingProgress")->SetVisible(false);
            throw;
        }
        component<TControl>("PanelWaitingProgress")->SetVisible(false);
        if (fOrder && !fOrder->IsEmpty() && fOrder->ImageUsedInvalidCount() == 0 && fOrder->ProductReloadMessage().isEmpty())
            goWorkflowStep(wsShoppingCart, true, false);
    });
}

// ------------------------------------------------------------------ actions

void TMainNavi::ActionLoadOrderExecute()
{
    const QString path = OpenOrderFileDialog(DefaultTexts().txKztOrderBackupFilter.Text());
    if (path.isEmpty())
        return;
    progressWaitingStart();
    WebSvcAddCall([this, path] { progressEndAfter(*this, [&] { orderLoad(path); }); });
}

void TMainNavi::ActionSaveOrderExecute()
{
    if (!fOrder || fOrder->IsEmpty())
        return;
    fOrder->Save(fCfg.GetFileOrderBackupPath());
    QString path = SaveFileDialog(QString(), DefaultTexts().txKztOrderBackupFilter.Text() + QStringLiteral("|*.kzo||"), QStringLiteral("kzo"),
                                  QString(),
                                  TFileDialogOption::HideReadOnly | TFileDialogOption::PathMustExist |
                                      TFileDialogOption::NoReadOnlyReturn);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().toLower() != QLatin1String("kzo"))
        path += QStringLiteral(".kzo");
    progressWaitingStart();
    WebSvcAddCall([this, path] {
        progressEndAfter(*this, [&] {
            TPrintOrderZipper::saveOrder(this, path,
                                         [this](IPrintOrderZipper& z) { progressWaitingValue(float(z.ProgressPercent())); });
            TThreadTaskQueueWithoutThread::MainThreadSynchro(
                [this, path] { ShowInfo(TLangText::Format(DefaultTexts().txOrderBackedUp.Text(), {path}), nullptr); });
        });
    });
}

void TMainNavi::ActionCancelOrderExecute()
{
    ConfirmYesNo(DefaultTexts().txConfirmCancelOrder.Text(), [this] { ActionCancelOrderExecuteYes(); }, nullptr, TMainPopupSize(0));
}

void TMainNavi::ActionCancelOrderExecuteYes()
{
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] { orderCancelAndUserPrefReset(); });
}

// ------------------------------------------------------------------ after a sending

void TMainNavi::archiveOrder()
{
    try {
        TPrintOrder* order = GetOrder();
        if (!order)
            return;
        if (order->sendType() != stUpload) {
            LogDebug(QStringLiteral("TMainNavi.archiveOrder: ignored: order saved on media"));
        } else if (order->IsSentToLabInProgress()) {
            const QString path = TPrintOrderZipper::archiveOrder(this);
            LogDebugFmt(QStringLiteral("TMainNavi.archiveOrder: done: path=%s"), {path});
        } else {
            LogDebug(QStringLiteral("TMainNavi.archiveOrder: ignored: order not sent!"));
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.archiveOrder"), e);
    }
}
