/*
 * Builds the main window from its form files, wires its controls to handlers and runs it from
 * creation to teardown. Create constructs the window and then calls FormCreate, which sets up the
 * popup stack, the task queues and the first screen; the destructor calls FormDestroy, which
 * releases them in an order that matters. Work for the main thread is queued through
 * GuiQueueAddCall and taken one task per pass by the idle event and the queue timer, while
 * laboratory calls go to a second queue through WebSvcAddCall. Exceptions from events end in
 * ShowEx or the log.
 */
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/pictures/picture_lists.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "labservice/contract/records.h"
#include "labservice/net/http_client.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/base/show_ex.h"
#include "order/main_thread_guard.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/application.h"
#include "platform/gui/application_events.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/timer.h"
#include "shell/frame/ctrl_common_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/designed_pictures.h"
#include "shell/main/main_popup_registry.h"
#include "shell/main/style_info_store.h"
#include "shell/steps/connec/ctrl_connec.h"
#include "shell/workflow/breadcrumb.h"
#include "shell/workflow/ctrl_workflow.h"
#include "shell/workflow/step_placeholder.h"
#include "sources/resources/res_exe_pictures.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/social/kvfs_facebook.h"
#include "sources/devices/kvfs_wpd_drives.h"
#include "sources/devices/kvfs_wpd_file.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/media/workflow_data_source.h"
#include "sources/resources/res_web_svc_pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one. It runs
// before the first form is loaded, so that the ":/lumacraft" paths resolve even when the resources
// are linked from a static library.
static void initShellResources()
{
    Q_INIT_RESOURCE(main_navi);
    Q_INIT_RESOURCE(steps);
}

namespace {

// The GUI queue of the window: a failed task is shown (and logged as its
// kind asks), so that no failure on the main thread goes unseen.
class TMainGuiQueue : public TThreadTaskQueueWithoutThread
{
public:
    TMainGuiQueue(QCoreApplication* app, IMainFrame* main)
        : TThreadTaskQueueWithoutThread(app, main, QStringLiteral("GUI Queue")), fMainFrame(main)
    {
    }

    void ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex) override
    {
        // The task is asked first: when its own handler returns true the error is settled and
        // nothing is shown.
        if (tsk && tsk->onProcessError(&ex))
            return;
        try {
            fMainFrame->ShowEx(ex, nullptr); // logs it as its kind asks
        } catch (const std::exception& why) {
            // Showing the error failed as well. The original exception goes to the base class
            // without its task, and the second one is logged, so neither is lost.
            TThreadTaskQueueWithoutThread::ProcessError(nullptr, ex);
            LogFatal(QStringLiteral("TMainNavi.GuiQueue.ProcessError: not shown"), why);
        }
    }

private:
    IMainFrame* fMainFrame;
};

const char* const kHiddenAtStart[] = {
    "ActionStartAgain", "ActionSaveOrder", "ActionLoadOrder", "ActionUpdateApp", "ActionPriceFile",
    "ActionMyOrders",   "ActionCart",      "ActionCgu",       "ActionCgv",       "ActionPrivacyPolicy",
    "ActionFullScreen", "ActionMyAccount", "ActionCancelOrder", "ActionDisconnect", "ActionLangKiosk",
};

// The list serves two passes: popupFormsLoad looks for a form file under each name, and FormCreate
// hides each component named here. A new popup panel has to be added here to get both.
const char* const kPanelsHiddenAtStart[] = {
    "PanelWaitingProgress",     "PanelPopUpCalibration",   "PanelPopupCdBurner",
    "PanelPopupCondKioskUse",   "PanelPopUpCgu",           "PanelPopUpCgv",
    "PanelPopUpHelp",           "PanelPopUpHiddenBck",     "PanelPopUpLang",
    "PanelPopupLangText",       "PanelPopupLoadOrderBackup", "PanelPopUpShopInfo",
    "PanelPopUpMsgBox",         "PanelPopupMyAccount",     "PanelPopUpWebBrowser",
    "PanelPopupSaveOnDisk",     "PanelPopupWaitForCode",   "PanelPopupUpdater",
    "PanelPopupImageEditor",    "PanelMobileMenuPopup",    "PanelPopupMyOrders",
    "PanelPopUpImageSort",      "PanelPopupImageJump",     "PanelPopupBackHome",
    "PanelPopUpChangeBackground", "PanelPopupMediaForgotten", "PanelPopupUserIdle",
    "PanelPopUpChangeFrameTemplate", "PanelPopUpChangeClipart", "PanelPopUpEditText",
    "PanelPopupSelectImage",    "PanelPopupHelpInfo",      "PanelPopupProductInfo",
    "PanelPopupProductZoom",    "PanelPopupImageGoToDate", "PanelPopupWebLink",
    "PanelPopupOrderSent",
    "LayoutWaiting",
};

// A popup panel's form file, from the layer that drives the popup, when
// that layer registered one.
void popupFormsLoad(TMainNavi& window)
{
    for (const char* name : kPanelsHiddenAtStart) {
        const QString path = QStringLiteral(":/lumacraft/shell/popups/%1.json").arg(QLatin1String(name));
        // A panel without a form file is normal and is skipped, while a file that exists but
        // cannot be opened stops the creation of the window. "PanelPopUpHelp", for example, is
        // looked up as ":/lumacraft/shell/popups/PanelPopUpHelp.json".
        if (!QFileInfo::exists(path))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read the form file %1 (%2)").arg(path, f.errorString()));
        LoadComponentTree(&window, window.FindComponent(QLatin1String(name)), f.readAll(),
                          QFileInfo(path).absolutePath(), path);
    }
}

} // namespace

// ------------------------------------------------------------------ creation

TMainNavi::TMainNavi(TConfig& cfg, TOptions options) : fCfg(cfg), fOptions(std::move(options))
{
    initShellResources();
    LoadFormFromFile(*this, QStringLiteral(":/lumacraft/shell/main_navi.json"));
    // Needs the main form first, since each popup file is loaded into a panel that the main form
    // declares.
    popupFormsLoad(*this);
    fTabControlMain = component<TTabControl>("TabControlMain");
    fTimerQueue = component<TTimer>("TimerQueue");
    fTimerBackupAuto = component<TTimer>("TimerBackupAuto");
    fTabControlMain->OnChange = [this](TComponent*) { TabControlMainChange(); };
    fTabControlMain->OnResize = [this](TComponent*) { TabControlMainResize(); };
    component<TAction>("ActionNextStep")->OnExecute = [this](TComponent*) { ActionNextStepExecute(); };
    component<TAction>("ActionPreviousStep")->OnExecute = [this](TComponent*) { ActionPreviousStepExecute(); };
    component<TControl>("ButtonStepPlaceholderNext")->OnClick = [this](TComponent*) { ActionNextClick(); };
    component<TControl>("ButtonStepPlaceholderPrevious")->OnClick = [this](TComponent*) { ActionPreviousClick(); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
    OnResize = [this](TComponent*) {
        // Nothing may escape from a resize event, so a failure is logged and the window keeps its
        // previous layout.
        try {
            LogDebugFmt(QStringLiteral("TMainNavi.FormResize (%dx%d)"), {int(ClientWidth()), int(ClientHeight())});
            popupsResize();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.FormResize"), e);
        }
    };
    if (auto* content = component<TControl>("LayoutAppContent"))
        content->OnResize = [this](TComponent*) { LayoutAppContentResize(); };
    OnKeyDown = [this](TComponent*, quint16& key, QChar& keyChar, TShiftState shift) { FormKeyDown(key, keyChar, shift); };
    OnKeyUp = [this](TComponent*, quint16& key, QChar& keyChar, TShiftState shift) { FormKeyUp(key, keyChar, shift); };
    component<TStyledControl>("TopToolBar")->OnApplyStyleLookup = [this](TComponent*) {
        TopToolBarApplyStyleLookup(true);
    };
    component<TControl>("Image_lang_selected")->OnClick = [this](TComponent*) { langPopupOpen(LangChoose); };
    component<TControl>("ButtonToolBarMenu")->OnClick = [this](TComponent*) { popupOpenFor(TMainPopupKind::Help); };
    component<TControl>("ButtonMobileCart")->OnClick = [this](TComponent*) { ActionCartExecute(); };
    // Captions change with the language and the cart's total: the bar's
    // buttons grow with them rather than write over their neighbours.
    for (const char* name : {"ButtonToolBarSave", "ButtonToolBarLoad", "ButtonToolBarUpdate", "ButtonToolBarPrices",
                             "ButtonToolBarCG", "ButtonToolBarCGV", "ButtonToolBarMenu", "ButtonToolBarLang",
                             "ButtonToolBarMyOrders", "ButtonToolBarCart", "btnHome"})
        if (auto* button = dynamic_cast<TTextControl*>(FindComponent(QLatin1String(name)))) {
            button->SetFitWidthToText(true);
            // The comparison is made once, while wiring, and kept as a bool. The home button first
            // fits its own place and then, like the others, has the whole row laid out again.
            button->OnResize = [this, home = qstrcmp(name, "btnHome") == 0](TComponent*) {
                if (home)
                    toolBarHomeFit();
                toolBarButtonsFit();
            };
        }
    component<TControl>("LayoutToolBarButtons")->OnResize = [this](TComponent*) { toolBarButtonsFit(); };
    fTimerPopUpHiddenClick = component<TTimer>("TimerPopUpHiddenClick");
    fTimerPopUpHiddenClick->OnTimer = [this](TComponent*) { TimerPopUpHiddenClickTimer(); };
    auto* title = component<TControl>("LayoutBarTitle");
    title->OnClick = [this](TComponent*) { LayoutBarTitleClick(); };
    // Both events feed the same counter, so quick clicks that arrive as a double click are counted
    // too.
    title->OnDblClick = [this](TComponent*) { LayoutBarTitleClick(); };
    fTimerQueue->OnTimer = [this](TComponent*) { TimerQueueTimer(); };
    servicesCreate();
    actionsCreate();
    orderActionsBind();
    fTimerBackupAuto->OnTimer = [this](TComponent*) { TimerBackupAutoTimer(); };
}

std::unique_ptr<TMainNavi> TMainNavi::Create(TConfig& cfg)
{
    return Create(cfg, TOptions());
}

std::unique_ptr<TMainNavi> TMainNavi::Create(TConfig& cfg, TOptions options)
{
    // The window is owned before FormCreate runs. If FormCreate throws, the pointer destroys the
    // window and FormDestroy takes down what had been made so far, which is why teardown tests
    // several members for null.
    std::unique_ptr<TMainNavi> window(new TMainNavi(cfg, std::move(options)));
    window->FormCreate();
    return window;
}


void TMainNavi::FormCreate()
{
    LogDebug(QStringLiteral("TMainNavi.FormCreate"));
    fZoomFactor = fThumbFactor = fThumbBigFactor = 100;
    SetCaption(TAppTools::GetAppNameStr() + QStringLiteral(" ") + TAppTools::GetAppVersionStr());
    for (const char* name : kHiddenAtStart)
        setActionActivatedStatus(component<TAction>(name), false);
    component<TControl>("svgImageForTests")->SetVisible(false);
    fLanguage = fCfg.Language();
    // The InitData launch mode turns the automatic login on whatever the configuration says.
    fAutoLogin = fCfg.AutoLogin() || fCfg.GetLaunchMode() == InitData;
    fZoomFactor = fCfg.ZoomFactor();
    fThumbFactor = fCfg.ThumbnailsFactor();
    fThumbBigFactor = fCfg.ThumbnailsBigFactor();
    fThumbOvwFactor = fCfg.ThumbnailsOvwFactor();
    fKioskOffLinePath = fCfg.CalcKioskOffLinePath();
    staffCreate();

    try {
        LogDebugFmt(QStringLiteral("Launch mode=%s (cfg=%s)"),
                    {RttiEnumTypeOf(fCfg.GetLaunchMode()).NameOf(fCfg.GetLaunchMode()), fCfg.FilePath()});
        // The host is filled by position, so these entries must stay in the order of THost's
        // members.
        fPopupLst = std::make_unique<TPopupStack>(TPopupStack::THost{
            this,
            this,
            [this](bool locked) { tabControlMainLock(locked); },
            [this] { focusClear(); },
            [this] { updateTopBarInfo(); },
            [this] { fDebugInfoToUpdate = true; },
            [this](const std::shared_ptr<IMainPopupController>& popup) { onPopupClosing(popup); },
        });
        fTabControlMain->SetEnabled(true);
        for (const char* name : kPanelsHiddenAtStart)
            component<TControl>(name)->SetVisible(false);
        // Must exist before the first GuiQueueAddCall, which uses the queue without testing it;
        // the update and language starts below both go through it.
        fGuiTaskQueue = std::make_unique<TMainGuiQueue>(QCoreApplication::instance(), this);
        socialSourceStart();
        fBitmapCache = std::make_unique<TOrderBitmapCache>(this);
        fAsker = WVXLabAsker(fCfg.Login(), fCfg.Password(), TAppTools::GetAppWebSvcVersionStr());
        fWebSvcQueue = TThreadTaskQueue::Create<TThreadTaskWebSvcQueue>(QCoreApplication::instance(),
                                                                       static_cast<IMainFrame*>(this),
                                                                       QStringLiteral("WebSvc Queue"));
        // Transfers started by a task of any queue stop when it is cancelled.
        TNetTransfer::SetDefaultCancelCheck(&TThreadTaskQueueWithoutThread::CheckCancel);
        // And every other request, laboratory calls included, even while the server stalls.
        THttpClient::SetDefaultCancelCheck(&TThreadTaskQueueWithoutThread::CheckCancel);
        RegisterCatalogueVignetteMaker();
        RegisterPhotoBookVignetteMakers();
        RegisterDesignedPicturesCatalogue();
        RegisterConnecTemplateFramesLoader();
        RegisterClipartCatalogueReader();
        workflowCreate();
        designUpdate();
        useModeFullScreenAtStart();
        // A failure of the first-boot work is only logged and the start goes on, unlike an
        // exception in the surrounding block, which ends the creation.
        try {
            if (fCfg.DoOpOnFirstAppVersionBoot())
                LogInfo(QStringLiteral("First boot of this version of application."));
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TMainNavi.FormCreate/first boot"), e);
        }
        StyleInfoLoad(fCfg.CalcStyleInfoPath());
        Application().OnException = [this](TComponent*, const std::exception& e) { AppException(e); };
        Application().OnIdle = [this](TComponent*, bool&) { AppIdle(); };
        // The timer looks at the GUI queue twice a second, so queued tasks advance even when no
        // idle event comes.
        fTimerQueue->SetInterval(500);
        fTimerQueue->SetEnabled(true);
        if (auto* events = TApplicationEventService::Get())
            events->SetApplicationEventHandler(
                [this](TApplicationEvent event, TComponent*) { return onApplicationEvent(event); });
        else
            LogInfo(QStringLiteral("IFMXApplicationEventService not supported"));
        LayoutAppContentResize();
        minimumSizeUpdate();
        // These two modes run in a small borderless window of 600 by 110 instead of the full one.
        if (fCfg.GetLaunchMode() == Update || fCfg.GetLaunchMode() == InitData) {
            SetBorderStyle(TFmxFormBorderStyle::None);
            SetClientSize(600, 110);
        }
        // Update mode ends the start here: the update runs from the GUI queue, and the automatic
        // backup, the language load and the remaining setup below are skipped.
        if (fCfg.GetLaunchMode() == Update) {
            GuiQueueAddCall([this] { DoUpdate(); }, true, {});
            fFormCreated = true;
            return;
        }
        // A true result leaves by the same short way, with the window counted as created but
        // neither the language nor the first step opened.
        if (fCfg.GetLaunchMode() == Normal && updateAtCreate()) {
            fFormCreated = true;
            return;
        }
        if (fCfg.BackupAutoDelayS() > 0) {
            // The setting is in seconds and the timer takes milliseconds, so 60 gives 60000. Zero
            // or less turns the automatic backup off.
            fTimerBackupAuto->SetInterval(fCfg.BackupAutoDelayS() * 1000);
            fTimerBackupAuto->SetEnabled(true);
        } else {
            fTimerBackupAuto->SetEnabled(false);
        }
        // With a configuration problem the language load waits until the user closes the error
        // box; otherwise it is queued at once.
        if (!fCfg.IOerrorMsg().isEmpty())
            ShowError(DefaultTexts().txConfigFileProblem.Text() + QStringLiteral("\r\n") + fCfg.IOerrorMsg(), [this] { startLangLoad(); });
        else
            startLangLoad();
        // Clears the configured language only. fLanguage was read at the top of FormCreate and
        // keeps its value.
        if (fCfg.GetLaunchMode() == InitData)
            fCfg.SetLanguage(QString());
        if (fZoomFactor != 100)
            ZoomApply();
        vkbLangUpdate();
        imageInitAdditionalCodecs();
    } catch (const std::exception& e) {
        // Logged here because the caller may only see the window disappear; rethrown so that
        // Create does not hand out a half-built window.
        LogFatal(QStringLiteral("TMainNavi.FormCreate"), e);
        throw;
    }
    putToolbarButtonsBackInOrder();
    vkbProviderStart();
    fFormCreated = true;
}

void TMainNavi::startLangLoad()
{
    // The language popup loads the language behind its wait and opens the
    // connection step as it closes; without one the step opens from here.
    GuiQueueAddCall(
        [this] {
            // Tested when the queued call runs, not when it is queued, so a language popup class
            // registered in between is still found.
            if (!HasMainPopupClass(TMainPopupKind::Lang)) {
                LogInfo(QStringLiteral("TMainNavi.startLangLoad: language popup not available yet, connection step opened"));
                firstStartOpenConnec();
                startupCommandAfterLang();
                return;
            }
            LogInfo(QStringLiteral("TMainNavi.startLangLoad: language popup opened"));
            TMainPopupRequest request;
            request.kind = TMainPopupKind::Lang;
            request.main = this;
            request.background = component<TControl>("PanelPopupLangText");
            request.langMode = LangLoad;
            const std::shared_ptr<IMainPopupController> popup = CreateMainPopup(request);
            // A plain pointer that does not keep the popup alive. It is set before popupAdd so
            // that it is already known while the popup is being opened.
            fFirstLangPopup = popup.get();
            popupAdd(popup);
        },
        true, {});
}

void TMainNavi::setActionActivatedStatus(TAction* action, bool status)
{
    // Both properties must already match for the call to be skipped. An action that is visible but
    // disabled, asked for true, goes on and has both set.
    if (action->Visible() == status && action->Enabled() == status)
        return;
    action->SetVisible(status);
    action->SetEnabled(status);
}

// Runs on each resize of the content and once directly from FormCreate, because the first layout
// may come before there is anything to scale. The bars are scaled before the popups are laid out.
void TMainNavi::LayoutAppContentResize()
{
    try {
        topBarScaleUpdate();
        breadCrumbScaleUpdate();
        popupsResize();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.LayoutAppContentResize"), e);
    }
}

void TMainNavi::TabControlMainResize()
{
    if (!fActiveStep)
        return;
    // The cast only serves the log: a step that is not a TCtrlCommonBase is logged with an empty
    // name but still gets its resize call.
    const auto* step = dynamic_cast<const TCtrlCommonBase*>(fActiveStep.get());
    const QString name = step ? step->ClassName() : QString();
    try {
        LogDebugFmt(QStringLiteral("TMainNavi.TabControlMainResize(%s): START"), {name});
        fActiveStep->OnStepResize(fTabControlMain);
        LogDebugFmt(QStringLiteral("TMainNavi.TabControlMainResize(%s): END"), {name});
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.TabControlMainResize"), e);
    }
}

void TMainNavi::popupsResize()
{
    // The resize handlers are wired in the constructor, before FormCreate makes the popup stack,
    // and FormDestroy drops the stack again, so a resize can come without one.
    if (!fPopupLst)
        return;
    // A copy: a popup may close itself while it is laid out again.
    const std::vector<TPopupStack::TPopup> popups = fPopupLst->Popups();
    for (const auto& popup : popups)
        popup->OnPopupResize(this);
}

void TMainNavi::topBarScaleUpdate()
{
    // The bar is designed for a width of 1200, or 600 in the mobile design, and is only ever
    // shrunk. A content width of 965 leaves 960, and 960 / 1200 gives a scale of 0.8; a content
    // width of 1400 keeps 1.
    const float reference = KZTdesign() == kztd_mobile ? 600 : 1200;
    const float available = component<TControl>("LayoutAppContent")->Width() - 5;
    float scale = 1;
    // The lower bound of 1 matters when the content is 5 wide or less: the available width is then
    // zero or negative, and the scale would be too.
    if (reference > available && available / reference < 1)
        scale = std::max(available, 1.0f) / reference;
    auto* bar = component<TControl>("TopToolBar");
    if (bar->Scale() != TPointF(scale, scale))
        bar->SetScale(TPointF(scale, scale));
}

// ------------------------------------------------------------------ hidden popup

void TMainNavi::LayoutBarTitleClick()
{
    fTimerPopUpHiddenClick->SetEnabled(false);
    LogDebug(QStringLiteral("fCptHiddenPanelClick : %1").arg(fCptHiddenPanelClick));
    ++fCptHiddenPanelClick;
    // The first nine clicks each restart a two-second timer and only the tenth goes on. A pause of
    // more than two seconds lets the timer reset the count, so after nine clicks and a long pause
    // the next one counts as the first.
    if (fCptHiddenPanelClick < 10) {
        fTimerPopUpHiddenClick->SetInterval(2000);
        fTimerPopUpHiddenClick->SetEnabled(true);
        return;
    }
    // Reset before the popup is opened, so that a failure to open it does not leave the count at
    // ten and every following click trying again.
    fCptHiddenPanelClick = 0;
    currentTaskWaitingCancel();
    try {
        popupOpenFor(TMainPopupKind::HiddenBck);
    } catch (const std::exception& e) {
        ShowEx(e, nullptr);
    }
}

void TMainNavi::TimerPopUpHiddenClickTimer()
{
    LogDebug(QStringLiteral("TimerPopUpHiddenClickTimer : RESET"));
    fCptHiddenPanelClick = 0;
    // Stops itself so that it fires once per pause; the next click on the title starts it again.
    fTimerPopUpHiddenClick->SetEnabled(false);
}

// ------------------------------------------------------------------ keys

void TMainNavi::FormKeyDown(quint16& key, QChar&, TShiftState shift)
{
    try {
        // The held keys are remembered because a shortcut takes three keys: when K arrives with
        // Ctrl, ctrlKShortcut looks here for the other letter. That letter must therefore be
        // pressed before K.
        if (key != 0)
            fKeysHeld.insert(key);
        // Other state flags, such as mouse buttons, are masked out so that the comparison below is
        // exact. Ctrl+K is a shortcut, while Ctrl+Shift+K is not.
        const TShiftState mods = shift & (TShiftFlag::Shift | TShiftFlag::Alt | TShiftFlag::Ctrl);
        if (mods == TShiftState(TShiftFlag::Ctrl)) {
            // The key is a reference to the caller's value; setting it to 0 swallows Ctrl+Tab.
            if (key == vk::Tab)
                key = 0;
            else if (key == 'K')
                ctrlKShortcut();
        } else if (!mods.testFlag(TShiftFlag::Ctrl) && key == vk::Return) {
            // Shift and Alt do not prevent this, so Shift+Return becomes Shift+Tab.
            key = vk::Tab; // the form moves the focus on
        }
    } catch (const std::exception& e) {
        ShowEx(e, nullptr);
    }
}

void TMainNavi::ctrlKShortcut()
{
    // By the second key held with Ctrl+K, first match only; the work of each
    // belongs to later parts of the shell.
    static const struct {
        quint16 key;
        // Used only for an entry that no branch below handles, which means T, U and P when
        // macroShortcut declines them; it then names the operation in the exception.
        const char* operation;
    } table[] = {
        {'L', "ExportDevLangToXmlFile"}, {'M', "RestoreDevLang"},  {'E', "langPopupOpen"},
        {'C', "ActionDisconnectExecute"}, {'D', nullptr},           {'R', nullptr},
        {'Z', "ActionClearCacheExecute"}, {'I', nullptr},           {'T', "StartRecord"},
        {'U', "StartRecord"},             {'P', "StartPlay"},
    };
    // The table's order is the priority. With L and C both held, L is found first and C is
    // ignored, because every path after a match returns or throws.
    for (const auto& entry : table) {
        if (!fKeysHeld.count(entry.key))
            continue;
        // Macros are asked first, for whichever letter matched; a true result means the key has
        // been used up.
        if (macroShortcut(entry.key))
            return;
        if (entry.key == 'C') {
            ActionDisconnectExecute();
            return;
        }
        if (entry.key == 'Z') {
            ActionClearCacheExecute();
            return;
        }
        if (entry.key == 'L' || entry.key == 'M' || entry.key == 'E') {
            devLangShortcut(entry.key);
            return;
        }
        if (entry.key == 'D') {
            // Acts only on a source tree that is already built. It tests the ready pointer instead
            // of calling RootFolder, so the shortcut does not build the tree.
            if (privilegedAllowed(TPrivilegedOp::StartupDrivesShow) && fRootFolderReady.load())
                fRootFolder->MarkStartupDrivesAsShown();
            return;
        }
        if (entry.key == 'R') {
            useModeToggleShortcut();
            return;
        }
        if (entry.key == 'I') {
            shopInfoExport();
            return;
        }
        if (entry.operation)
            throw ENotAvailableYet(NotAvailableText(entry.operation));
        return;
    }
}

void TMainNavi::devLangShortcut(quint16 key)
{
    // Whatever is neither L nor M is taken as the export of languages; the caller passes only L, M
    // and E.
    const TPrivilegedOp op = key == 'L'   ? TPrivilegedOp::DevLangExport
                             : key == 'M' ? TPrivilegedOp::DevLangRestore
                                          : TPrivilegedOp::LangsExport;
    if (!privilegedAllowed(op))
        return;
    // The export switches the whole program to the translation service and
    // the other two rewrite every text: for developers and support only.
    if (!GetDevMode() && !GetDebugMode()) {
        LogWarn(QStringLiteral("TMainNavi.ctrlKShortcut: translations work refused outside the developer and debug modes"));
        // Travels up through ctrlKShortcut to FormKeyDown, whose handler shows it to the user.
        throw EUser(nullptr, DefaultTexts().txDevOrDebugModeOnly);
    }
    if (key == 'E') {
        langPopupOpen(LangsExport);
        return;
    }
    // The service's functions may be unset. Each one is tested before its call, so that a missing
    // one raises ENotAvailableYet with the operation's name rather than an empty-function error.
    const TLanguageService service = LanguageService();
    const TDefaultTexts& tx = DefaultTexts();
    if (key == 'L') {
        if (!service.exportDevLang)
            throw ENotAvailableYet(NotAvailableText("ExportDevLangToXmlFile"));
        const QString path = service.exportDevLang(this, fCfg.CalcTempPath());
        ShowInfo(FormatText(tx.txTranslationsExportedTo.Text(), {path}), nullptr);
        return;
    }
    if (!service.restoreDevLang)
        throw ENotAvailableYet(NotAvailableText("RestoreDevLang"));
    service.restoreDevLang(this);
    ShowInfo(tx.txTranslationsRestored.Text(), nullptr);
}

// ------------------------------------------------------------------ GUI queue

void TMainNavi::pumpOneTask(const char* where)
{
    // Runs at most one task per call, so the window can handle its events between two tasks. The
    // idle event and the timer share this code, and the argument only tells them apart in the log
    // and the message.
    try {
        if (!fGuiTaskQueue || !fGuiTaskQueue->hasTasks()) {
            waitingGuiTasksEnd();
            return;
        }
        waitingGuiTasksBegin();
        // A task may itself let messages through, which brings the idle event or the timer back
        // here. The test for a task in progress keeps a second task from starting inside the
        // first.
        if (Is2DrenderingReady() && !fGuiTaskQueue->hasTaskInProgress()) {
            // Asked before the first task is taken. While the renderer cannot answer, the call
            // throws and the task stays in the queue for the next pass.
            if (fMaxBitmapSizeSupported == 0)
                MaxBitmapSizeSupported();
            fGuiTaskQueue->onProcessTask();
            if (fUpdateCursorAndHoveredTodo)
                updateCursorAndHovered();
        }
    } catch (const std::exception& e) {
        LogFatal(QLatin1String(where), e);
        // This box is written to stderr and opens no popup, so reporting the failure does not
        // depend on the queue that has just failed.
        showBox(QStringLiteral("Error !"), QLatin1String(where) + QStringLiteral(": ") + ExceptionMessage(e), nullptr);
    }
}

void TMainNavi::AppIdle()
{
    // The timer is paused during the pass, so that it does not pump as well, and then gets back
    // the state it had. An idle event that comes before the timer is first enabled therefore does
    // not start it.
    const bool timerWasOn = fTimerQueue->Enabled();
    fTimerQueue->SetEnabled(false);
    pumpOneTask("TMainNavi.AppIdle");
    fTimerQueue->SetEnabled(timerWasOn);
}

void TMainNavi::TimerQueueTimer()
{
    pumpOneTask("TMainNavi.TimerQueueTimer");
    // Refreshes at most once per tick, however often the flag was raised since the last one.
    if (fDebugInfoToUpdate) {
        try {
            debugInfoUpdate();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.debugInfoUpdate"), e);
        }
    }
}

std::shared_ptr<IThreadTask> TMainNavi::GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data)
{
    // The lock is only ever raised here. A later call with false does not take back the lock asked
    // for by an earlier one.
    if (bGuiLock)
        fWaitingGuiTasksGuiLock = true;
    return fGuiTaskQueue->AddCall(std::move(proc), std::move(data));
}

// ------------------------------------------------------------------ backup

void TMainNavi::TimerBackupAutoTimer()
{
    OnBackupAuto(false);
    // OnBackupAuto stops the timer when it does its work, so it is restarted here, after the
    // saving: the delay counts from the end of one backup to the start of the next. When the
    // backup was postponed the timer is still running.
    if (fCfg.BackupAutoDelayS() > 0)
        fTimerBackupAuto->SetEnabled(true);
}

void TMainNavi::OnBackupAuto(bool final)
{
    // A busy laboratory queue postpones the backup to the next tick. The final backup, made during
    // teardown, has no next tick and goes ahead regardless.
    if (!final && fWebSvcQueue && fWebSvcQueue->Busy()) {
        LogDebug(QStringLiteral("TMainNavi.OnBackupAuto postponed, web svc queue busy"));
        return;
    }
    fTimerBackupAuto->SetEnabled(false);
    // The three saves share one block: a failure in the configuration skips the shop information
    // and the order as well. The style information is saved in either case, being outside it.
    try {
        fCfg.Save();
        if (fShopInfo)
            fShopInfo->Save(&fCfg);
        orderBackupSave();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.OnBackupAuto"), e);
    }
    StyleInfoSave();
    if (!final)
        updateAtBackup();
}

// ------------------------------------------------------------------ boxes

void TMainNavi::showBox(const QString& title, const QString& text, TProc closeProc)
{
    // Before the popup stack exists (or once it is gone) a box cannot open.
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    // Run at once, because a caller that carries on from this procedure would otherwise wait for a
    // box that never opens.
    if (closeProc)
        closeProc();
}

void TMainNavi::AppException(const std::exception& error)
{
    // Installed as the application's handler for exceptions that no event handler caught. If
    // showing one fails too, the second failure is only logged, so that the handler itself does
    // not throw.
    try {
        ShowEx(error, nullptr);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.AppException"), e);
    }
}

// ------------------------------------------------------------------ progress

void TMainNavi::progressWaitingStart()
{
    // May be called from a worker's task, as the controls are touched on the main thread only. The
    // bar is set to 0 before the panel appears, so the previous wait's value is not seen.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        component<TProgressBar>("WaitingProgressBar")->SetValue(0);
        component<TControl>("PanelWaitingProgress")->SetVisible(true);
    });
}

void TMainNavi::progressWaitingValue(float value)
{
    TThreadTaskQueueWithoutThread::MainThreadSynchro(
        [this, value] { component<TProgressBar>("WaitingProgressBar")->SetValue(value); });
}

void TMainNavi::progressWaitingEnd()
{
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        // Failing to hide the panel is only noted in the debug log, so it does not turn finished
        // work into a failed one.
        try {
            component<TControl>("PanelWaitingProgress")->SetVisible(false);
        } catch (const std::exception& e) {
            LogDebug(QStringLiteral("TMainNavi.progressWaitingEnd"), e);
        }
    });
}

// ------------------------------------------------------------------ closing

void TMainNavi::ActionExitAppExecute()
{
    if (!privilegedAllowed(TPrivilegedOp::ExitApp))
        return;
    // The mode tells FormClose, which Close leads to, that the user has yet to confirm.
    fCloseMode = TCloseMode::CloseToAsk;
    Close();
}

void TMainNavi::ActionExitAppExecuteYes()
{
    // Queued instead of closing directly, so that the window does not close from inside the
    // confirmation popup's own answer.
    GuiQueueAddCall([this] { closeConfirmed(); }, true, {});
}

void TMainNavi::closeConfirmed()
{
    // With this mode the second pass through FormClose skips the question and really closes.
    fCloseMode = TCloseMode::CloseAsked;
    Close();
}

void TMainNavi::FormClose(TCloseAction& action)
{
    // Only a normal launch asks. The action None keeps the window open while the question is
    // shown; a yes comes back through ActionExitAppExecuteYes and closeConfirmed, which call Close
    // a second time.
    if (fCloseMode == TCloseMode::CloseToAsk && fCfg.GetLaunchMode() == Normal) {
        macroRecordStopAppli();
        ConfirmYesNo(DefaultTexts().txConfirmExitApplication.Text({TAppTools::GetAppNameStr()}),
                     [this] { ActionExitAppExecuteYes(); }, nullptr, TMainPopupSize(0));
        action = TCloseAction::None;
        return;
    }
    macroStopAll();
    if (fCfg.GetLaunchMode() == Normal)
        updateAtClose();
    LogDebug(QStringLiteral("TMainNavi.FormClose called"));
    vkbProviderStop();
    // Background tasks are cancelled before the popups and the active step are closed, because
    // they may still report to them.
    naviTaskCancel();
    if (fShopInfo)
        fShopInfo->productInfoLoadCancel();
    languageTasksCancel();
    if (fPopupLst)
        popupCloseAll();
    bluetoothServiceAppTerminated();
    activeStepClose();
    fPictures->draggedFiles.reset();
    // The window is hidden and the message loop ends; the process frees the
    // window after the loop, once its hooks are gone.
    action = TCloseAction::Hide;
}

void TMainNavi::FormDestroy()
{
    // Repeats several steps of FormClose, since a window can be destroyed without having been
    // closed, for instance when FormCreate threw. The steps wrapped in try log their failure and
    // go on, because an exception leaving a destructor ends the program.
    LogDebug(QStringLiteral("TMainNavi.FormDestroy called"));
    socialSourceEnd();
    macroStopAll();
    vkbProviderStop();
    // Detached first, so that tab changes caused by the teardown no longer reach the window's
    // handler.
    if (fTabControlMain)
        fTabControlMain->OnChange = nullptr;
    fTimerQueue->SetEnabled(false);
    // The application's handlers hold a pointer to this window and must go before it does. The GUI
    // queue is made before they are installed, so its presence also covers a creation that failed
    // halfway.
    if (fFormCreated || fGuiTaskQueue) {
        Application().OnException = nullptr;
        Application().OnIdle = nullptr;
        if (auto* events = TApplicationEventService::Get())
            events->SetApplicationEventHandler(nullptr);
    }
    bluetoothServiceStop();
    // The last save comes before the shop information and the order are released further down,
    // because it still has to write them.
    OnBackupAuto(true);
    try {
        activeStepClose();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.FormDestroy / activeStepClose"), e);
    }
    fWorkflowData.reset();
    if (fShopInfo) {
        try {
            fShopInfo->productInfoLoadCancel();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.FormDestroy / productInfoLoadCancel"), e);
        }
    }
    fTimerDeviceWatch->SetEnabled(false);
    fTimerUserIdle->SetEnabled(false);
    SetUserActivityProc(nullptr);
    // The gate is removed only by the window of an installed kiosk; otherwise it is left as it is.
    if (fInstalledKiosk)
        SetFileDialogGate(nullptr);
    if (fTimerStaffSession)
        fTimerStaffSession->SetEnabled(false);
    languageTasksCancel();
    if (fPopupLst) {
        try {
            fPopupLst->CloseAll();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.FormDestroy / popupCloseAll"), e);
        }
        // Later calls find no stack: popupsResize then does nothing and getCurrentController falls
        // back to the active step.
        fPopupLst.reset();
    }
    if (fBitmapCache) {
        try {
            fBitmapCache->controlDestroyed(this);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.FormDestroy / BitmapCacheCtrlDestroyed"), e);
        }
        fBitmapCache->ClearAll();
    }
    // Its destruction cancels its tasks and waits for its worker. What the
    // cancelled tasks left for the main thread (a step's end of wait) runs
    // while the window is still there.
    fWebSvcQueue.reset();
    TMainThread::CheckSynchronize();
    // Released only now that the queue's worker has ended, as its tasks could still have been
    // using the order and the shop information.
    orderTake().reset();
    fShopInfo.reset();
    TNetTransfer::SetDefaultCancelCheck({});
    fAsker.reset();
    fBitmapCache.reset();
    resImgFree();
    eventsClear();
    fNaviTask.reset();
    // After the cache, whose entries may still name its placeholders.
    fRootFolderReady = nullptr;
    // The ready pointer was cleared just before, so a thread asking for the tree gets
    // ETaskNotReady instead of a pointer to a tree being destroyed.
    fRootFolder.reset();
    fGuiTaskQueue.reset();
    fBreadCrumb = nullptr;
    fCtrlWorkflow.reset();
}

TMainNavi::~TMainNavi()
{
    FormDestroy();
}

// ------------------------------------------------------------------ IMainFrame

bool TMainNavi::isMainThread() const
{
    return TThreadTaskQueueWithoutThread::IsInMainThread();
}

std::shared_ptr<IWVXLabService> TMainNavi::GetWebSvcWVX()
{
    // The laboratory is called from a worker queue, each with its own proxy.
    throw Exception(QStringLiteral("TMainNavi.GetWebSvcWVX: not implemented"));
}

Demandeur2* TMainNavi::GetWebSvcAsker()
{
    return fAsker.get();
}

Photographe2* TMainNavi::GetWebSvcPhotographer()
{
    // Null until the shop information is there, and null again after teardown has released it, so
    // callers must test the result.
    return fShopInfo ? fShopInfo->Common()->Photographer() : nullptr;
}

QString TMainNavi::Lang()
{
    // A leading question mark is not part of the language: "?fr" gives "fr", and "fr" is returned
    // unchanged.
    return fLanguage.startsWith(QLatin1Char('?')) ? fLanguage.mid(1) : fLanguage;
}

bool TMainNavi::GetDebugMode()
{
    return fCfg.DebugMode();
}

bool TMainNavi::GetDevMode()
{
    return fCfg.DevMode();
}

bool TMainNavi::Is2DrenderingReady()
{
    // The answer is fixed; what the call adds is the check that it is made from the main thread.
    CheckMainThreadOnly();
    return true;
}

void TMainNavi::TaskCheckStop()
{
    // The throwing form of TaskShouldStop, for work that unwinds by exception. Closing the window
    // stops a task even when nobody cancelled that task itself.
    if (isCloseAsked())
        throw ECancel(QString());
    TThreadTaskQueueWithoutThread::CheckCancel();
}

bool TMainNavi::TaskShouldStop()
{
    return isCloseAsked() || TThreadTaskQueueWithoutThread::TaskToCancel();
}

TConfigInfo* TMainNavi::Config()
{
    return &fCfg;
}

quint32 TMainNavi::MaxBitmapSizeSupported()
{
    // Zero means not known yet. It is never stored as a result, so a call that fails because the
    // renderer is not ready is tried again next time, while a size once found is kept and logged a
    // single time.
    if (fMaxBitmapSizeSupported != 0)
        return fMaxBitmapSizeSupported;
    // The leading colons choose the free function; without them the method would call itself.
    const quint32 size = ::MaxBitmapSizeSupported();
    if (size == 0)
        throw Exception(QStringLiteral("TMainNavi.MaxBitmapSizeSupported: max bitmap size null, maybe renderer not ready"));
    fMaxBitmapSizeSupported = size;
    LogInfoFmt(QStringLiteral("Maximum bitmap size supported: %d"), {qint32(size)});
    return fMaxBitmapSizeSupported;
}

void TMainNavi::WebSvcInit(TWebSvcClient& webSvc)
{
    WVXLabServiceInit(webSvc, fCfg.ServerUrl(), fCfg.ServerOffline());
}

std::shared_ptr<IThreadTask> TMainNavi::WebSvcAddCall(TProc proc)
{
    // Usable only between FormCreate, which makes the queue, and FormDestroy, which drops it.
    return fWebSvcQueue->AddCall(std::move(proc));
}

QString TMainNavi::WebSvcRootUrl()
{
    return fCfg.ServerUrl();
}

TLaunchMode TMainNavi::GetLaunchMode()
{
    return fCfg.GetLaunchMode();
}

std::shared_ptr<IMainController> TMainNavi::getCurrentController()
{
    // An open popup takes precedence over the step beneath it. With neither, the result is null.
    if (fPopupLst && !fPopupLst->Empty())
        return fPopupLst->ShownGet(0);
    return fActiveStep;
}

bool TMainNavi::IsGuiReady()
{
    // Ready means that nothing is locked, waiting or queued on either queue. A queue that does not
    // exist counts as having no work.
    if (fGuiWaitLockCount > 0 || fWaitingGuiTasks || fOrderLoadAsking)
        return false;
    if (fGuiTaskQueue && fGuiTaskQueue->hasTasks())
        return false;
    return !(fWebSvcQueue && fWebSvcQueue->hasTasks());
}

TKVUseMode TMainNavi::KVUseMode()
{
    return fCfg.KVuseMode();
}

bool TMainNavi::IsKiosk()
{
    return fCfg.KVuseMode() == Kiosk;
}

QString TMainNavi::BluetoothPath()
{
    // A path set while running wins over the configured one, which serves when none has been set.
    return fPictures->bluetoothPath.isEmpty() ? fCfg.CalcBluetoothPath() : fPictures->bluetoothPath;
}

// ------------------------------------------------------------------ picture sources

IKVfsRoot* TMainNavi::RootFolder()
{
    // The tree is built on the first call from the main thread and the same one is returned
    // afterwards. A worker can only use a tree that is already there; before that it gets
    // ETaskNotReady, so the main thread has to ask first.
    if (TKVfsFolderRoot* root = fRootFolderReady.load())
        return root;
    if (!isMainThread())
        throw ETaskNotReady(QStringLiteral("TKVfsFolderRoot not ready to use"));
    TKVfsFolderRoot::TOptions options;
    const QString cachePath = fCfg.CalcImagesCachePath();
    // The path is captured by value, because the function may be called after this method has
    // returned and its locals are gone.
    options.socialRoot = [cachePath](IMainFrame* main, IKVfsRoot&) -> IKVfsFolderPtr {
        return std::make_shared<TKVfsFacebookSessionsRoot>(main, cachePath);
    };
    options.mountTable = fOptions.mountTable;
    // A devices root given in the window's options replaces the standard one, which lists the
    // portable devices beside the drives.
    if (fOptions.devicesRoot)
        options.devicesRoot = fOptions.devicesRoot;
    else
        options.devicesRoot = [cachePath](IMainFrame* main,
                                          const std::shared_ptr<TKVfsWinDrivesRoot>& drives) -> IKVfsFolderPtr {
            return CreateWPDdrivesRoot(main, cachePath, QStringLiteral("wpd:"), drives.get());
        };
    // A phone's pictures are copied in on the media-source data's copy queue,
    // like a stick's.
    TKVfsWPDfile::SetImgCopyQueueAdd([](IMainFrame* main, TProc proc) {
        return TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->imgCopyTaskQueue().AddCall(std::move(proc));
    });
    fRootFolder = TKVfsFolderRoot::Create(this, cachePath, std::move(options));
    if (IsKiosk())
        fRootFolder->MarkStartupDrivesAsHidden();
    // Published last. Other threads read this pointer without a lock, so it must not be set before
    // the tree is complete and, on a kiosk, its startup drives are hidden.
    fRootFolderReady = fRootFolder.get();
    return fRootFolder.get();
}

TOrderImageBase* TMainNavi::OrderImageReload(const QString& imgid, const QString& imglabel, const QString& imgdata)
{
    TOrderImagePtr img = RootFolder()->OrderImageReload(imgid, imglabel, imgdata);
    // Prepared while the smart pointer still owns the image, so an exception here frees it. After
    // the release the caller owns the plain pointer and has to delete it.
    img->UsedPrepare(this);
    return img.release();
}

bool TMainNavi::OrderImagesConfine(bool confined)
{
    // Does not build the tree: without one nothing is changed and the answer is false. Otherwise
    // the previous state is returned, so the caller can put it back afterwards.
    TKVfsFolderRoot* root = fRootFolderReady.load();
    if (!root)
        return false;
    const bool was = root->ExternConfined();
    root->SetExternConfined(confined);
    return was;
}

TOrderImageBase* TMainNavi::ScrapImageLoad(const QString& scrapImageName, bool& imageToFree)
{
    return RootFolder()->ScrapImageLoad(GetOrder(), scrapImageName, imageToFree);
}

TOrderImageBase* TMainNavi::GetImgNotFound()
{
    // Goes through RootFolder, so a worker that asks before the tree is built gets ETaskNotReady,
    // while the main thread builds it on the way.
    return RootFolder()->ImageNotFound();
}

TOrderImageBase* TMainNavi::GetImgTooBig()
{
    return RootFolder()->ImageTooBig();
}
