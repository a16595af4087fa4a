#pragma once

#include "foundation/tasks/task_queue.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/translate_hook.h"
#include "order/base/screen_enums.h"
#include "order/order/print_order.h"
#include "order/images/order_image.h"
#include "order/web_svc_queue.h"
#include "platform/gui/form.h"
#include "order/base/connection_mode.h"
#include "shell/main/main_frame_pending.h"
#include "sources/tree/kvfs_folder.h"
#include "shell/steps/connec/ctrl_connec.h"
#include "shell/main/user_idle.h"
#include "order/images/order_image.h"
#include "order/main_observed_event.h"
#include "sources/tree/kvfs_media_root.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TConfig;
class TTimer;
class TTabControl;
class TTabItem;
class TAction;
class TCtrlPopupMsgBox;
class TCtrlWorkflow;
class TKZTguiBreadcrumb;
class IBreadCrumbGui;
class IMainStepController;
class TPopupStack;
class TOrderBitmapCache;
class Demandeur2;
class TSelfUpdate;
class TKVfsFolderRoot;
class TShopInfo;

// The connection line of the help popup; the value is its glyph's image number.
enum TConnecStatus : std::uint8_t { cst_none = 0, cst_connected = 17, cst_offline = 18, cst_notConnected = 19, cst_connecting = 20 };
class IMainObserver;
class TWorkflowDataSource;
enum class TApplicationEvent;

enum class TCloseMode { CloseToAsk, CloseAsked };

// The one window of the station and the main frame of every screen. Its
// component tree is the form file ":/lumacraft/shell/main_navi.json" with one
// form file per step loaded into TabControlMain. The operations of IMainFrame
// that later parts of the shell provide raise ENotAvailableYet.
class TMainNavi : public TForm,
                  public TMainFramePending,
                  public IKVfsRootContainer,
                  public IKVfsMediaRootContainer,
                  public ICtrlConnecNotif
{
public:
    // Test seam: where the connection step's form file is read from. The
    // other steps' form files are ":/lumacraft/shell/steps/<page>.json";
    // a step without one gets a placeholder page.
    struct TOptions {
        QString connecStepForm = QStringLiteral(":/lumacraft/shell/steps/TabItem_0100connec.json");
    };

    // The window built and FormCreate run; a failed creation step is logged
    // at FATAL as "TMainNavi.FormCreate", the half-built window is destroyed
    // (FormDestroy) and the failure raised again.
    static std::unique_ptr<TMainNavi> Create(TConfig& cfg);
    static std::unique_ptr<TMainNavi> Create(TConfig& cfg, TOptions options);
    // FormDestroy.
    ~TMainNavi() override;

    // --- what other parts and the tests see of the window
    TThreadTaskQueueWithoutThread& GuiTaskQueue() { return *fGuiTaskQueue; }
    TThreadTaskWebSvcQueue& WebSvcQueue() { return *fWebSvcQueue; }
    TOrderBitmapCache& OrderBitmapCache() { return *fBitmapCache; }
    TTabControl& TabControlMain() { return *fTabControlMain; }
    // The message box in front, or null.
    TCtrlPopupMsgBox* MsgBox() const;
    TPopupStack& PopupStack() { return *fPopupLst; }
    TCtrlWorkflow& Workflow() { return *fCtrlWorkflow; }
    // Null in the mobile design and before the first workflow update.
    TKZTguiBreadcrumb* BreadCrumbBar() const { return fBreadCrumbBar; }
    const std::shared_ptr<IMainStepController>& ActiveStep() const { return fActiveStep; }
    TTabItem* ActiveStepTabItem() const { return fActiveStepTabItem; }
    bool DebugInfoToUpdate() const { return fDebugInfoToUpdate; }
    // The debug information line as the top bar shows it.
    QString DebugInfoText() const;
    TTimer& TimerQueue() { return *fTimerQueue; }
    TTimer& TimerBackupAuto() { return *fTimerBackupAuto; }
    TTimer& TimerPopUpHiddenClick() { return *fTimerPopUpHiddenClick; }
    int HiddenPanelClickCount() const { return fCptHiddenPanelClick; }
    bool FormCreated() const { return fFormCreated; }

    // The tab of the step shown first: the connection step.
    static QString ConnecStepName() { return QStringLiteral("TabItem_0100connec"); }

    void ActionNextStepExecute();
    void ActionPreviousStepExecute();
    void actionStatusUpdate();
    void workflowUpdate();
    void breadCrumbScaleUpdate();
    void popupCloseAll();
    void popupInAppContentCloseAll();
    void activeStepClose();
    void debugInfoUpdate();

    void setActionActivatedStatus(TAction* action, bool status);
    void OnBackupAuto(bool final);
    void startLangLoad();
    void ActionExitAppExecute();
    void ActionExitAppExecuteYes();
    void closeConfirmed();
    bool isCloseAsked() const { return fCloseMode == TCloseMode::CloseAsked; }
    bool isMainThread() const;
    void progressWaitingStart();
    void progressWaitingValue(float value);
    void progressWaitingEnd();

    // One turn of the GUI queue pump, as the idle handler makes it.
    void AppIdle();
    void TimerQueueTimer();

    // --- the picture sources
    // The top of the picture-source tree, made on the main thread at its
    // first use with the picture-cache folder (and, in the kiosk modes, the
    // drives present now hidden); other threads get it once it exists.
    IKVfsRoot* RootFolder() override;

    // --- IWebSvcInfo
    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;

    // --- IMainFrame, the operations this window provides so far
    QString Lang() override;
    bool GetDebugMode() override;
    bool GetDevMode() override;
    bool Is2DrenderingReady() override;
    void TaskCheckStop() override;
    bool TaskShouldStop() override;
    TConfigInfo* Config() override;
    quint32 MaxBitmapSizeSupported() override;
    std::shared_ptr<IThreadTask> GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data) override;
    void ShowEx(const std::exception& ex, TProc closeProc) override;
    void ShowError(const QString& text, TProc closeProc) override;
    void ShowInfo(const QString& text, TProc closeProc) override;
    void ShowWarning(const QString& text, TProc closeProc) override;
    void ConfirmYesNo(const QString& text, TProc yesProc, TProc noProc, TMainPopupSize size) override;
    void ConfirmOkCancel(const QString& text, TProc okProc, TProc cancelProc, TMainPopupSize size) override;
    std::shared_ptr<IMainPopupController> MessageDlgCusto(const QString& icon, const QString& title, const QString& msg,
                                                          const QString& btnText1, TProc btnProc1,
                                                          const QString& btnText2, TProc btnProc2, bool bBtn2IfClickOut,
                                                          TProc closeProc, TMainPopupSize size) override;
    void popupNoneCheck() override;
    void popupAdd(const std::shared_ptr<IMainPopupController>& ctrl) override;
    void popupClose(const std::shared_ptr<IMainPopupController>& ctrl) override;
    qint32 calcPopupLevel(TControl* popupBg) override;
    std::shared_ptr<IMainPopupController> popupShownGet(qint32 idx) override;
    void setWorkflowType(TWorkflowType workflowType) override;
    TWorkflowType getWorkflowType() override;
    void goWorkflowStep(TWorkflowStep step, bool bTransitionAnim, bool registerUserStep) override;
    void goWorkflowNext(bool bTransitionAnim) override;
    void goWorkflowPrevious(bool bTransitionAnim) override;
    TWorkflowStep WorkflowStep() override;
    void setWorkflowStepVisible(TWorkflowStep step, bool bVisible) override;
    bool getWorkflowStepVisible(TWorkflowStep step) override;
    void workflowStepCurrentHide() override;
    void setWorkflowStepMax(TWorkflowStep step) override;
    void setWorkflowStepNextMax(TWorkflowStep step) override;
    void setWorkflowBreadCrumbVisible(bool bVisible) override;
    bool getWorkflowBreadCrumbVisible() override;
    void setWorkflowData(TWorkflowDataType dataType, const std::shared_ptr<IWorkflowData>& data) override;
    std::shared_ptr<IWorkflowData> getWorkflowData(TWorkflowDataType dataType) override;
    bool hasActionNextClick() override;
    bool hasActionPreviousClick() override;
    void ActionNextClick() override;
    void ActionPreviousClick() override;
    void updateTopBarInfo() override;
    bool GetFieldValueByName(const QString& fldName, QVariant& val) override;
    TKZTdesign KZTdesign() override;
    void WebSvcInit(TWebSvcClient& webSvc) override;
    std::shared_ptr<IThreadTask> WebSvcAddCall(TProc proc) override;
    QString WebSvcRootUrl() override;
    TLaunchMode GetLaunchMode() override;
    void GuiWaitLock() override;
    void GuiWaitUnlock() override;
    std::shared_ptr<IMainController> getCurrentController() override;
    bool IsGuiReady() override;
    // --- self-update and programs started (main_navi_update.cpp)
    QString GetFolderUpdatePathWithOs() override;
    TUpdateType GetUpdateType() override;
    bool IsUpdateAvailable() override;
    void PurgeUpdateFolder() override;
    void LaunchUpdate() override;
    void DoUpdate() override;
    // An argument list, never a command line; the flags mean nothing here.
    void RunWinExe(const QString& program, const QStringList& arguments, quint32 creationFlags) override;
    // Writes the companion's configuration and starts it in connection mode 21.
    void InitZUVeziroviConfig(int connectionMode);
    TKVUseMode KVUseMode() override;
    bool IsKiosk() override;
    QString BluetoothPath() override;
    TOrderImageBase* OrderImageReload(const QString& imgid, const QString& imglabel, const QString& imgdata) override;
    TOrderImageBase* ScrapImageLoad(const QString& scrapImageName, bool& imageToFree) override;
    TOrderImageBase* GetImgNotFound() override;
    TOrderImageBase* GetImgTooBig() override;

    // --- connection state and shop access (main_navi_connection.cpp)
    void onCtrlConnected(TCtrlScreenBase* ctrl) override;
    void onCtrlDisconnected(TCtrlScreenBase* ctrl) override;
    bool GetAutoLogin(TCtrlScreenBase*) override { return fAutoLogin; }
    void SetAutoLogin(TCtrlScreenBase*, bool value) override { fAutoLogin = value; }
    void SetWebSvcRootUrlChecked(const QString& url, TKVUseMode useMode) override;
    void SetWebSvcShopInfo(std::unique_ptr<TShopInfo> shopInfo, bool online) override;
    void kioskInit() override;
    // With the time the folders' ages are counted to.
    void kioskInit(const QDateTime& now);
    TConfig* ConfigObj() override { return &fCfg; }
    void showPhotographerMessage(TCtrlScreenBase* ctrl, const QString& message, bool flag) override;
    TShopInfo* ShopInfo() const { return fShopInfo.get(); }
    TConnecStatus ConnecStatus() const { return fConnecStatus; }
    QString ConnecStatusText() const;
    void setConnecStatus(TConnecStatus status);
    void setUseMode(TKVUseMode mode);
    void useModeApply();
    void designUpdate();
    void shopActionsUpdate();
    QString PrintSizeLimitInfo();
    // The fixed addresses of the main laboratory server and its Japanese service.
    static bool isMainServerUrl(const QString& url);
    static bool isJapanServerUrl(const QString& url);
    bool isMainServer();
    TKVConnectionMode KVConnectionMode() override { return fConnectionMode; }
    bool IsOnline() override { return fOnline; }
    bool IsKzwOffline() override;
    QString KioskOfflinePath() override { return fKioskOffLinePath; }
    bool isCguMandatory() override { return isMainServer(); }
    bool isJapanAddressStyle() override;
    bool isJapanAddressStyle(const QString& serverUrl) override;
    float limitToZoom(float limit) override { return limit; }
    void SetWebSvcRootUrl(const QString& url) override;
    QString GetWebSvcAskerClearPassword() override;
    QString GetWebSvcAskerClearLogin() override;
    void SetWebSvcAskerClearPassword(const QString& pwd) override;
    void SetWebSvcAskerClearLogin(const QString& log) override;
    KZTconsumer2* GetWebSvcConsumerBoot() override;
    Consommateur2* GetWebSvcConsumerFull() override;
    void WebSvcConsumerForceUpdate() override;
    Monnaie2* GetWebSvcCurrency() override;
    QString WebSvcPhotographerName() override;
    TPrintTarifList* GetWebSvcPrintPrices() override;
    TChannelList* GetWebSvcChannels() override;
    bool GetWebSvcFrontPrintActivated() override;
    QString GetWebSvcFrontPrintFormat() override;
    bool isCalibrationEnabledForDevice() override { return KZTdesign() == kztd_home; }
    // What the shop offers, as its parts load; hidden until told.
    void setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode) override;
    TProductVisibilityMode getProductVisibility(TProductVisibilityType prod) override;
    // --- prices (main_navi_prices.cpp)
    TMoney priceRound(TMoney price) override;
    void priceRound(TProductPrice& price) override;
    TMoney priceTaxRound(TMoney price) override;
    QString priceToStr(TMoney price, bool seeSymbol) override;
    QString pricePackToStr(qint32 price, bool seeSymbol) override;
    QString priceToStr(const TProductPrice& price, bool seeSymbol) override;
    double GetWebSvcUnitPrice(Tirage2* tir) override;
    // Rounds a ten-thousandths amount to `decimals` places: 0 halves away
    // from zero, 1 down, 2 up, any other toward zero.
    static TMoney currencyRound(TMoney amount, int decimals, int mode);

    // --- observers, device watch, size factors, waiting indicator (main_navi_observers.cpp)
    void EventObserverRegister(const std::shared_ptr<IMainObserver>& observer, TMainObservedEvent evtype) override;
    void EventObserverUnregister(const std::shared_ptr<IMainObserver>& observer, TMainObservedEvent evtype) override;
    void EventObservedRaise(TMainObservedEvent evtype, void* data) override;
    float GetZoomFactor() override { return fZoomFactor; }
    void SetZoomFactor(float fact) override;
    float GetThumbnailsFactor() override { return fThumbFactor; }
    void SetThumbnailsFactor(float fact) override;
    float GetThumbnailsBigFactor() override { return fThumbBigFactor; }
    void SetThumbnailsBigFactor(float fact) override;
    float GetThumbnailsOvwFactor() override { return fThumbOvwFactor; }
    void SetThumbnailsOvwFactor(float fact) override;
    void memoryCleanUp() override;
    bool isAppInForeground() override { return fAppInForeground; }
    // The media root the device watch polls: the window's own root, or one a
    // test sets.
    void SetMediaRoot(std::shared_ptr<IKVfsMediaRoot> root);
    IKVfsMediaRoot* MediaRoot() override;
    // Set when the shop information is loaded and cleared when it is dropped.
    void SetShopInfoLoaded(bool loaded);
    bool ShopInfoLoaded() const { return fShopInfoLoaded; }
    void TimerDeviceWatchTimer();
    TTimer& TimerDeviceWatch() { return *fTimerDeviceWatch; }
    void setQueuesPaused(bool paused);
    bool onApplicationEvent(TApplicationEvent event);
    void waitingIndicatorUpdate();
    void waitingGuiTasksBegin();
    void waitingGuiTasksEnd();
    bool WaitingIndicatorShown() const;
    bool WaitingIndicatorBlocksInput() const;
    int GuiWaitLockCount() const { return fGuiWaitLockCount; }

    // --- kiosk turn-over (main_navi_idle.cpp)
    TUserIdleTurnOver& UserIdle() { return *fUserIdle; }
    TTimer& TimerUserIdle() { return *fTimerUserIdle; }
    void userIdleTimerUpdate();
    void userIdleTimeout();
    bool userPrefChanged();
    void userPrefReset();
    // Makes the idle popup for the main frame; without one the turn-over only logs.
    using TIdlePopupFactory = std::function<std::shared_ptr<IMainPopupController>(IMainFrame*)>;
    void SetUserIdlePopupFactory(TIdlePopupFactory factory) { fIdlePopupFactory = std::move(factory); }

    // --- language (main_navi_lang.cpp)
    // Puts a language's texts on every text of the process and the window.
    void LangApply(const TLangDico& dico);
    // The language popup's choice; `save` keeps it in the configuration even on a kiosk.
    void SetLang(const QString& code, bool save = true);
    // Queues `check` (the laboratory's texts compared) once per run, after a connection.
    void languageCheck(TProc check);
    void languageTasksCancel();
    void SetLanguageToCheck(bool online) { fLanguageToCheck = true, fOnline = online; }

    // --- actions and zoom (main_navi_actions.cpp)
    void ActionZoomIncExecute();
    void ActionZoomDecExecute();
    void ActionHomeExecute();
    void ActionCartExecute();
    void ActionPriceFileExecute();
    void ActionDisconnectExecute();
    void ActionMobileMenuOpenExecute();
    void ZoomApply();
    void putToolbarButtonsBackInOrder();

private:
    TMainNavi(TConfig& cfg, TOptions options);

    void FormCreate();
    void FormClose(TCloseAction& action);
    void FormKeyDown(quint16& key, QChar& keyChar, TShiftState shift);
    void ctrlKShortcut();
    // Macro recording and replay (main_navi_macro.cpp): true when the key
    // held with Ctrl+K is one of theirs.
    bool macroShortcut(quint16 key);
    void macroRecordStopAppli();
    void macroStopAll();
    // On-screen keyboards (main_navi_keyboard.cpp).
    void vkbProviderStart();
    void vkbProviderStop();
    void keyboardAutoShowApply();
    void kioskKeyboardChoiceApply();
    void vkbLogPathUpdate();
    void LayoutBarTitleClick();
    void TimerPopUpHiddenClickTimer();
    void FormDestroy();
    // main_navi_social.cpp
    void socialSourceStart();
    void socialSourceEnd();
    void LayoutAppContentResize();
    void topBarScaleUpdate();
    void TimerBackupAutoTimer();
    void AppException(const std::exception& error);
    void pumpOneTask(const char* where);
    void workflowCreate();
    void firstStartOpenConnec();
    void mainThreadCheck() const;
    void TabControlMainChange();
    void _tabControlMainChange();
    std::shared_ptr<IMainStepController> stepControllerCreate(TTabItem* tabItem);
    void naviTaskCancel();
    void naviQueue(TProc move);
    void workflowStepToHideApply();
    void workflowBreadCrumbBuild();
    void breadCrumbCreate();
    void breadCrumbFree();
    void focusClear();
    void tabControlMainLock(bool locked);
    void onPopupClosing(const std::shared_ptr<IMainPopupController>& popup);
    TSelfUpdate& selfUpdate();
    // At creation in launch mode Normal: true when a start update was queued
    // (creation ends there).
    bool updateAtCreate();
    // A box of the window, or the log and the error output while it has none.
    void showBox(const QString& title, const QString& text, TProc closeProc);
    template <class T>
    T* component(const char* name);
    void servicesCreate();
    void userIdleCreate();
    void userIdlePopupOpen();
    void languageChangeStart();
    void eventsClear();
    void waitingIndicatorShow();
    void waitingIndicatorHide();
    void waitingIndicatorHitTestUpdate();
    void factorSet(float& field, float value, float low, float high);
    bool kioskWithShop() const;
    std::shared_ptr<TWorkflowDataSource> workflowDataSource();

    TConfig& fCfg;
    const TOptions fOptions;
    TKVConnectionMode fConnectionMode = kcm_none;
    bool fOnline = false;
    TKZTdesign fKZTdesign = kztd_noop;
    TConnecStatus fConnecStatus = cst_none;
    bool fLanguageToCheck = false;
    std::unique_ptr<TShopInfo> fShopInfo;
    std::map<TProductVisibilityType, TProductVisibilityMode> fProductVisibility;
    QString fLanguage;
    bool fAutoLogin = false;
    float fZoomFactor = 100;
    float fThumbFactor = 100;
    float fThumbBigFactor = 100;
    float fThumbOvwFactor = 100;
    QString fKioskOffLinePath;
    TCloseMode fCloseMode = TCloseMode::CloseToAsk;
    bool fFormCreated = false;
    bool fOrderLoadAsking = false;
    bool fWaitingGuiTasks = false;
    bool fWaitingGuiTasksGuiLock = false;
    int fGuiWaitLockCount = 0;
    int fCptHiddenPanelClick = 0;
    quint32 fMaxBitmapSizeSupported = 0;
    std::set<quint16> fKeysHeld;

    std::unique_ptr<TThreadTaskQueueWithoutThread> fGuiTaskQueue;
    std::unique_ptr<TOrderBitmapCache> fBitmapCache;
    std::unique_ptr<Demandeur2> fAsker;
    TThreadTaskQueue::TOwner<TThreadTaskWebSvcQueue> fWebSvcQueue;
    std::shared_ptr<TSelfUpdate> fSelfUpdate;
    std::unique_ptr<TPopupStack> fPopupLst;
    std::unique_ptr<TCtrlWorkflow> fCtrlWorkflow;
    TKZTguiBreadcrumb* fBreadCrumbBar = nullptr; // owned by the window
    IBreadCrumbGui* fBreadCrumb = nullptr;
    TWorkflowType fWorkflowType = TWorkflowNone;
    std::optional<std::map<TWorkflowDataType, std::shared_ptr<IWorkflowData>>> fWorkflowData;
    std::shared_ptr<IMainStepController> fActiveStep;
    TTabItem* fActiveStepTabItem = nullptr;
    std::shared_ptr<IThreadTask> fNaviTask;
    TWorkflowStep fWorkflowStepToHide = wsNone;
    bool fDebugInfoToUpdate = false;
    // Set once on the main thread; read by workers after that.
    std::shared_ptr<TKVfsFolderRoot> fRootFolder;
    std::atomic<TKVfsFolderRoot*> fRootFolderReady{nullptr};

    TTabControl* fTabControlMain = nullptr;
    TTimer* fTimerQueue = nullptr;
    TTimer* fTimerBackupAuto = nullptr;
    TTimer* fTimerPopUpHiddenClick = nullptr;

    std::optional<std::map<TMainObservedEvent, std::vector<std::shared_ptr<IMainObserver>>>> fEventsObs;
    std::shared_ptr<IKVfsMediaRoot> fMediaRootSet;
    quint32 fRootFolderTick = 0;
    bool fAppInForeground = false;
    bool fShopInfoLoaded = false;
    TTimer* fTimerDeviceWatch = nullptr;
    TTimer* fTimerUserIdle = nullptr;
    TControl* fLayoutWaiting = nullptr;
    std::unique_ptr<IIdleTimer> fUserIdleTimer;
    std::unique_ptr<TUserIdleTurnOver> fUserIdle;
    TIdlePopupFactory fIdlePopupFactory;
    std::shared_ptr<IThreadTask> fLanguageCheckTask;
    std::shared_ptr<IThreadTask> fLanguageChangedTask;
};

template <class T>
T* TMainNavi::component(const char* name)
{
    auto* found = dynamic_cast<T*>(FindComponent(QLatin1String(name)));
    if (!found)
        throw Exception(QStringLiteral("TMainNavi: the window has no %1").arg(QLatin1String(name)));
    return found;
}
