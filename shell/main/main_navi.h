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
#include "shell/main/my_account_notif.h"
#include "shell/main/order_infos_notif.h"
#include "shell/main/send_notif.h"
#include "shell/main/staff_session.h"
#include "shell/main/picture_services.h"
#include "sources/tree/kvfs_folder.h"
#include "shell/steps/connec/ctrl_connec.h"
#include "shell/main/upkeep_notifs.h"
#include "shell/main/user_idle.h"
#include "order/images/order_image.h"
#include "order/main_observed_event.h"
#include "sources/tree/kvfs_media_root.h"
#include "sources/root/kvfs_folder_root.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TBitmap;
class TCanvas;
class TConfig;
class TLayout;
class TText;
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
class TImageFileResource;
class IOrderBitmapNotif;
class TOrderBitmapCache;
class Demandeur2;
class TSelfUpdate;
class TKVfsFolderRoot;
class TShopInfo;
class ICDburner;

// The connection line of the help popup; the value is its glyph's image number.
enum TConnecStatus : std::uint8_t { cst_none = 0, cst_connected = 17, cst_offline = 18, cst_notConnected = 19, cst_connecting = 20 };
class IMainObserver;
class TWorkflowDataSource;
enum class TApplicationEvent;
enum class TMainPopupKind;
enum TCtrlPopupLangMode : std::uint8_t;
enum class PhotographerStatus : std::uint8_t;

enum class TCloseMode { CloseToAsk, CloseAsked };

// The one window of the station and the main frame of every screen. Its
// component tree is the form file ":/lumacraft/shell/main_navi.json" with one
// form file per step loaded into TabControlMain. The operations of IMainFrame
// that later parts of the shell provide raise ENotAvailableYet.
class TMainNavi : public TForm,
                  public TMainFramePending,
                  public IKVfsRootContainer,
                  public IKVfsMediaRootContainer,
                  public ICtrlConnecNotif,
                  public ICtrlImgSendNotif,
                  public ICtrlPopupMyAccountNotif,
                  public ICtrlOrderInfosNotif,
                  public ICtrlOrderRecapNotif,
                  public ICtrlPaymentNotif,
                  public IBluetoothObexNotif,
                  public ICtrlPopupLangNotif,
                  public ICtrlPopupHiddenBckNotif,
                  public ICtrlPopupUpdaterNotif,
                  public IStaffGate
{
public:
    // Test seam: where the connection step's form file is read from. The
    // other steps' form files are ":/lumacraft/shell/steps/<page>.json";
    // a step without one gets a placeholder page.
    struct TOptions {
        QString connecStepForm = QStringLiteral(":/lumacraft/shell/steps/TabItem_0100connec.json");
        // The picture sources' mount table; null: this machine's. Tests and
        // the screen harness insert a stick through a fake one.
        IMountTablePtr mountTable;
        // The phones' root ("wpd:"); unset: the one over this machine's devices.
        TKVfsFolderRoot::TDevicesRootFactory devicesRoot;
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
    // Beside the order backup: how far a sending of that order went.
    QString SendStagesPath();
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
    bool OrderImagesConfine(bool confined) override;
    TOrderImageBase* ScrapImageLoad(const QString& scrapImageName, bool& imageToFree) override;
    TOrderImageBase* GetImgNotFound() override;
    TOrderImageBase* GetImgTooBig() override;

    // --- connection state and shop access (main_navi_connection.cpp)
    void onCtrlConnected(TCtrlScreenBase* ctrl) override;
    void onCtrlDisconnected(TCtrlScreenBase* ctrl) override;
    bool GetAutoLogin(TCtrlScreenBase*) override { return fAutoLogin; }
    void SetAutoLogin(TCtrlScreenBase*, bool value) override { fAutoLogin = value; }
    void SetWebSvcRootUrlChecked(const QString& url, TKVUseMode useMode) override;
    // A refused shop leaves the old shop, order and mode as they were.
    void SetWebSvcShopInfo(std::unique_ptr<TShopInfo> shopInfo, bool online) override;
    void kioskInit() override;
    // With the time the folders' ages are counted to.
    void kioskInit(const QDateTime& now);
    TConfig* ConfigObj() override { return &fCfg; }
    void showPhotographerMessage(TCtrlScreenBase* ctrl, const QString& message, bool flag) override;
    TShopInfo* ShopInfo() const override { return fShopInfo.get(); }
    // The calibration popup on "PanelPopUpCalibration" ("not available yet"
    // until its layer registers it).
    void onCtrlOrderRecapCalibration() override;
    TConnecStatus ConnecStatus() const { return fConnecStatus; }
    QString ConnecStatusText() const;
    void setConnecStatus(TConnecStatus status);
    void setUseMode(TKVUseMode mode);
    void useModeApply();
    bool useModeFullScreen() const;
    void useModeFullScreenAtStart();
    void designUpdate();
    // The connection line of the help popup, in the window's language.
    void connecStatusShow();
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
    Adresse2* GetWebSvcAddressHome() override;
    Adresse2* GetWebSvcAddressInvoice() override;
    Adresse2* GetWebSvcAddressPhotographer() override;
    TAdresseList* GetWebSvcAddressesDelivery() override;
    TAdresseList* GetWebSvcAltShopAddresses() override;
    // Empty without shop information.
    QString GetWebSvcPhotographerCgu() override;
    QString GetWebSvcPhotographerCgv() override;
    QString GetWebSvcPhotographerPriceFilename() override;
    // Empty without shop information.
    QString GetWebSvcPhotographerPriceFilepath() override;
    ConditionsKioskUse2* GetWebSvcCondKioskUse() override;
    // ETaskNotReady "Template info not ready" while the template's theme loads.
    KZTtemplateVandrelFrameInfo* GetWebSvcTemplateVandrelInfo(KZTtemplateVandrel2* tpl) override;
    bool LoadWebSvcTemplateVandrelInfo(qint32 themeId, qint32 tplWidth, qint32 tplHeight) override;
    // The print workflow offers a choice of print groups.
    bool isAltPrintWorkflow() override;
    void MemCheckAll(const QString&) override {}
    // --- the catalogue's parts (main_navi_catalogue.cpp)
    TTirageList* GetWebSvcPrintProducts() override;
    TMediaSaveList* GetWebSvcMediaSaveProducts() override;
    TTirageVisualList* GetWebSvcPrintVisuals() override;
    TPrintTarifList* GetWebSvcTemplatePrices() override;
    TTirageVisualList* GetWebSvcTemplateVisuals() override;
    TTemplateVandrelList* GetWebSvcTemplatesVandrel() override;
    TTirageList* GetWebSvcTemplateProducts() override;
    TTemplateCalendarList* GetWebSvcTemplateCalendars() override;
    TPhotographerAlbumList* GetWebSvcAlbumProducts() override;
    TAlbumSizeList* GetWebSvcAlbumSize() override;
    TBackgroundRangeList* GetWebSvcBackgroundRange() override;
    TAlbumPriceList* GetWebSvcAlbumPrice() override;
    TAlbumCoverList* GetWebSvcAlbumCover() override;
    TMaterColorList* GetWebSvcMaterColor() override;
    TChannelList* GetWebSvcChannels() override;
    bool GetWebSvcFrontPrintActivated() override;
    QString GetWebSvcFrontPrintFormat() override;
    bool isCalibrationEnabledForDevice() override { return KZTdesign() == kztd_home; }
    // What the shop offers, as its parts load; hidden until told.
    void setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode) override;
    TProductVisibilityMode getProductVisibility(TProductVisibilityType prod) override;
    // --- start-up commands (main_navi_startup.cpp)
    // Runs the first queued command: "o:" loads an order on the web-service
    // queue, "m:" plays a macro; another raises.
    void processCmdToExec();
    // As the first language popup closes: a command unless an order waits.
    void startupCommandAfterLang();
    // Once connected, when no popup is open.
    void startupCommandAfterConnection();

    // --- shop checks, privacy policy, logo and message (main_navi_policy.cpp)
    bool isKZTfeatureOk(const QString& featId) override;
    bool checkPhotographer() override;
    // Whether a shop of that account status takes orders in that connection mode.
    static bool ShopTakesOrders(PhotographerStatus status, bool accountActive, TKVConnectionMode mode);
    TCustomerDetailMode customerDetailMode() override;
    // From the full consumer record's KioskConsumerDetails.
    static TCustomerDetailMode CustomerDetailModeOf(const QString& details);
    QString calibrationImagePath() override;
    TProductGroupList* GetWebSvcPrintGroups() override;
    TProductGroupList* GetWebSvcPrintSurfaces() override;
    void commonShopInfoVisible();
    void privacyPolicyCheck();
    void privacyPolicyAccepted();
    void privacyPolicyRefused();
    bool photographerLogoExists();
    void photographerLogoRefresh();
    // --- prices (main_navi_prices.cpp)
    TMoney priceRound(TMoney price) override;
    void priceRound(TProductPrice& price) override;
    TMoney priceTaxRound(TMoney price) override;
    QString priceToStr(TMoney price, bool seeSymbol) override;
    QString pricePackToStr(qint32 price, bool seeSymbol) override;
    QString priceToStr(const TProductPrice& price, bool seeSymbol) override;
    double GetWebSvcUnitPrice(Tirage2* tir) override;
    QString printFmtSizeLabel(Tirage2* pr, KZTtemplateVandrel2* tpl, TProductLabelMode mode) override;
    QString albumFmtSizeLabel(AlbumPhotographe2* pr) override;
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

    // --- the order's life (main_navi_order.cpp)
    // Any thread; null before the first reset and between a change of shop
    // and the next reset.
    TPrintOrder* GetOrder() override { return fOrderShown.load(); }
    void orderChanged() override;
    void orderCancel() override;
    void orderCancelAndUserPrefReset() override;
    void orderReload() override;
    void orderMarkAsUsed() override;
    // Worker or main thread: an archive is extracted on the caller's thread,
    // the order file replaces the backup on the main thread.
    void orderLoad(const QString& path) override;
    // Main thread. With reload it raises ETaskNotReady / ETaskRetry (the
    // GUI task runs again) before anything changed.
    void orderReset(bool reload);
    void orderCancelLow();
    void goHome();
    void kioskInUseUpdate();
    bool isSessionInProgress();
    // After a sending, on the caller's thread; failures are logged only.
    void archiveOrder();
    void ActionLoadOrderExecute();
    void ActionSaveOrderExecute();
    void ActionCancelOrderExecute();
    void ActionCancelOrderExecuteYes();
    bool OrderLoadFailed() const { return fOrderLoadFailed; }
    bool OrderLoadAsking() const { return fOrderLoadAsking; }
    // Clears the embedded browser's cache at each new kiosk customer (set by
    // what links the browser); unset, nothing.
    void SetWebCacheClear(TProc proc) { fWebCacheClear = std::move(proc); }

    // --- the staff on an installed kiosk (main_navi_staff.cpp)
    bool isInstalledKiosk() const override { return fInstalledKiosk; }
    bool staffSessionOpen() const override { return fStaffSession; }
    void staffSessionStart() override;
    void staffSessionEnd(const QString& why) override;
    bool privilegedAllowed(TPrivilegedOp op) override;
    // A staff session ends after this long without input.
    static constexpr int kStaffSessionIdleMs = 5 * 60 * 1000;
    TTimer& TimerStaffSession() { return *fTimerStaffSession; }
    void TimerStaffSessionTimer();
    // Where a kiosk writes what a shortcut exports, without asking.
    QString exportFilePath(const QString& fileName);
    // `stem` + `extension` there, or with "-2", "-3"... when taken.
    QString exportFileNew(const QString& stem, const QString& extension);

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
    void SetLang(const QString& code, bool save = true) override;
    // Queues `check` (the laboratory's texts compared) once per run, after a connection.
    void languageCheck(TProc check);
    void languageTasksCancel();
    // The on-screen keyboard shows the window's language, when it can.
    void vkbLangUpdate();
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
    void toolBarButtonsFit();
    void toolBarHomeFit();
    void ActionFullScreenExecute();
    void ActionStartAgainExecute();
    void ActionClearCacheExecute();
    void ActionUpdateAppExecute();
    void ActionExitAppClick(bool force) override;
    // Makes the popup through its registered maker and pushes it.
    void popupOpenFor(TMainPopupKind kind);
    void langPopupOpen(TCtrlPopupLangMode mode);
    // Ctrl+K with L, M or E: the translations work of developers.
    void devLangShortcut(quint16 key);

    // --- sending, payment and staff code (main_navi_send.cpp)
    void onCtrlImgSendStart(TCtrlScreenBase* sender) override;
    void onCtrlImgSendPayment(TCtrlScreenBase* sender, bool toPay) override;
    void onCtrlImgSendError(TCtrlScreenBase* sender) override;
    void onCtrlImgSendChangeConnectionMode(TCtrlScreenBase* sender, TKVConnectionMode mode) override;
    void onCtrlPaymentEnd(IPaymentPopup* popup) override;
    void onCtrlPaymentCancel(IPaymentPopup* popup) override;
    // Main thread; never raises: a payment that cannot start is shown and cancelled.
    void onCtrlPaymentToDo();
    // Raises EUser while neither the shop nor the station sets a staff code.
    // Locked (EUser) until the shop or the sealed setting DirectPrintStaffCode
    // gives a staff code: an empty code would mean none is asked.
    QString PasswordForDirectPrintOrBurn() override;
    bool IsDirectPrintAvailable() override;
    bool IsKioskCdBurningOptionAvailable() override;
    bool IsKioskCdBurningProductAvailable() override;
    void updateKioskSelfPrintAuth();
    bool kioskCdBurnerPresent();
    void topToolBarEnable();
    void topToolBarDisable();
    // The popups and the recorders come from the layers above (a null
    // factory: the payment fails, the order-sent popup is left out).
    void SetPaymentPopupFactory(TPaymentPopupFactory factory) { fPaymentPopupFactory = std::move(factory); }
    void SetOrderSentPopupFactory(TOrderSentPopupFactory factory) { fOrderSentPopupFactory = std::move(factory); }
    using TCDburnerFactory = std::function<std::unique_ptr<ICDburner>()>;
    void SetCDburnerFactory(TCDburnerFactory factory) { fCDburnerFactory = std::move(factory); }
    // The burners of the presence check and of a burn: the one given, else
    // the station's recorders.
    TCDburnerFactory CDburnerFactory() const;
    // What the end of a sending does to the order: by default the window's
    // own order (GetOrder) and reset (orderCancelAndUserPrefReset); the
    // archive of sent orders only logs until one is given.
    struct TSendOrderSeam
    {
        std::function<TPrintOrder*()> order;
        std::function<void()> archive;
        std::function<void()> cancelAndUserPrefReset;
    };
    void SetSendOrderSeam(TSendOrderSeam seam) { fSendOrderSeam = std::move(seam); }

    // --- pictures, drag and drop, memory texts (main_navi_pictures.cpp)
    QString AppMemoryUsageStr() override;
    QString AppMemoryUsageStrRelease() override;
    QString AppMemoryUsageStrReleaseFast() override;
    TOrderBitmapCache* GetBitmapCache() override { return fBitmapCache.get(); }
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* imageParent, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                              TOrderBitmapMode bitmapMode) override;
    void BitmapCacheCtrlStartUse(TComponent* ctrl) override;
    void BitmapCacheCtrlEndUse(TComponent* ctrl, bool bUseCleanEnabled) override;
    void BitmapCacheCtrlDestroyed(TComponent* ctrl) override;
    void OnBitmapCacheSizeChanged() override;
    QStringList imageSupportedOnlyExtList() override;
    QStringList imageSupportedAndMrkExtList() override;
    // Once, at creation: the decoders logged and the raw camera types offered.
    void imageInitAdditionalCodecs();
    bool IsImageRawSupported(TOrderImageBase* img);
    TImgRawMode ToTransferAsRowIfPossible(TOrderImageBase* imgSrc, TImageWithEffects* imgDest,
                                          qint32& wantedCompressionQuality) override;
    bool FilesToCrypt() override;
    bool HasTouchScreen() override;
    void BeginDrag(TComponent* source, const TBitmap* bitmap) override;
    bool dragObjectIsImage(const TDragObject& data) override;
    bool dragObjectAsImage(const TDragObject& data, std::shared_ptr<IDragOrderImage>& dragImg) override;
    bool dragObjectIsImagesSet(const TDragObject& data) override;
    bool dragObjectAsImagesSet(const TDragObject& data, std::shared_ptr<IDragOrderImagesSet>& dragImg) override;
    TOrderImageBase* GetBackgroundImg(TTemplateProduct* tplProd, TCustomizedPage* page) override;
    TOrderImageBase* GetCalImg(TTemplateProduct* tplProd, TCustomizedPage* page) override;
    TOrderImageBase* GetCoverImage(qint32 idCover) override;
    // One picture per resource name and extension, made on first use and
    // kept by the window; any thread.
    TOrderImageBase* GetResImg(const QString& name, const QString& ext) override;
    // The square, landscape or portrait drop example by the sides' ratio.
    TOrderImageBase* GetDropImgExample(float width, float height) override;
    float MaxBitmapSizeSupportedInMm() override;
    QSizeF BitmapSizeMmToPixel(qint32 channelId, const QSizeF& sizeInMm, qint32* pdpi, bool bGpuLimit) override;
    void SetShopInfoDirty() override;

    // --- the top bar, keys, size and pointer (main_navi_topbar.cpp)
    // Binds the top bar's style elements; called by the framework (true) as
    // the style is applied, it refreshes the bar too.
    void TopToolBarApplyStyleLookup(bool byFramework);
    void topBarTextsSet(const QString& title, const QString& subtitle);
    void topBarTextsClear();
    void topBarMarginReset();
    void topBarMobileMarginUpdate();
    void debugInfoShow(const QString& text);
    void FormKeyUp(quint16& key, QChar& keyChar, TShiftState shift);
    // The smallest window of the design; none for the update strip.
    void minimumSizeUpdate();
    // Records where the pointer is before the usual handling.
    void MouseMove(TShiftState shift, float x, float y) override;
    // Replays the pointer where it stands once no GUI task runs.
    void updateCursorAndHovered();
    bool UpdateCursorAndHoveredTodo() const { return fUpdateCursorAndHoveredTodo; }
    // The top bar's style elements, null while its style is not applied.
    TText* TopBarTextApp1() const { return fTopBarTextApp1; }
    TText* TopBarTextAlt() const { return fTopBarTextAlt; }
    TText* TopBarTextMobileAlt() const { return fTopBarTextMobileAlt; }
    TLayout* TopBarLayout() const { return fLayoutTopBar; }
    TLayout* TopBarLayoutLogo() const { return fTopBarLayoutLogo; }
    // Ctrl+K I: the shop information written where the staff chooses.
    void shopInfoExport();
    // Before the hidden maintenance popup: the pending step change and the
    // waiting task of the screen in front are cancelled.
    void currentTaskWaitingCancel();
    // Ctrl+K R: between the mobile and the standard design, the step in front again.
    void useModeToggleShortcut();

    // --- Bluetooth reception (main_navi_bluetooth.cpp)
    TBluetoothMode BluetoothMode() override;
    QString BluetoothDeviceId() override;
    QString BluetoothDevicePwd() override;
    void OnRecvConnecStart(TBluetoothServiceBase* sender) override;
    void OnRecvFileStart(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileLength) override;
    void OnRecvFileProgress(TBluetoothServiceBase* sender, const QString& fileName, qint32 received,
                            qint32 fileLength) override;
    void OnRecvFileEnd(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileSize) override;
    void OnRecvConnecEnd(TBluetoothServiceBase* sender) override;
    bool OnRecvConnecError(TBluetoothServiceBase* sender, const std::exception& error) override;
    void OnServiceError(const std::exception&) override {}
    void OnServiceReady() override {}
    void startBluetoothService();
    void checkBluetoothService();
    void bluetoothReceptionEnable();
    void bluetoothReceptionDisable();
    void bluetoothServiceStop();
    void bluetoothServiceAppTerminated();
    // The screen in front that takes Bluetooth notifications: the active
    // step, else the lowest popup that does; null without one.
    IBluetoothObexNotif* bluetoothCtrlFind();
    void bluetoothLoadingStart();
    void bluetoothLoadingEnd();
    // At each order reset: reception off and the Bluetooth folder emptied;
    // the picture-cache folder and the archive's work folder emptied.
    // Failures are logged.
    void cleanBluetoothServiceTemp();
    void cleanImagesFilesCache();
    void cleanZipperFolder();
    TBluetoothServiceBase* BluetoothService() const { return fPictures->bluetoothService.get(); }
    bool BluetoothStartFailed() const { return fPictures->bluetoothError; }
    bool BluetoothLoading() const { return fPictures->bluetoothLoading; }
    // Test seam: how the reception service is made.
    void SetBluetoothServiceFactory(TBluetoothServiceFactory factory) { fPictures->bluetoothFactory = std::move(factory); }

private:
    TMainNavi(TConfig& cfg, TOptions options);

    void FormCreate();
    void actionsCreate();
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
    // The cart action's caption: the order's total.
    void cartCaptionUpdate();
    // The active step and the open popups laid out again after a resize or a zoom.
    void TabControlMainResize();
    void popupsResize();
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
    // A step change is a blocking GUI-queue task; a newer one cancels the one
    // still waiting, so the screen ends where the last request said.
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
    // After an automatic backup: a waiting automatic update between customers.
    void updateAtBackup();
    // Closing: a waiting stop update launched, else the update folder emptied.
    void updateAtClose();
    // A box of the window, or the log and the error output while it has none.
    void showBox(const QString& title, const QString& text, TProc closeProc);
    template <class T>
    T* component(const char* name);
    void servicesCreate();
    void topBarAppTextsOrLogoShow(bool shown);
    void OnPaintPhotographerLogo(TCanvas& canvas, const TRectF& rect);
    // At destruction, after the bitmap cache.
    void resImgFree();
    void designApply();
    void privacyPolicyUrlUpdate(const QString& logText);
    // main_navi_order.cpp
    void orderActionsBind();
    void orderSet(std::unique_ptr<TPrintOrder> order);
    std::unique_ptr<TPrintOrder> orderTake();
    void orderBackupSave();
    void orderSaveAndFree();
    void orderReloadAsked();
    void homeStepShowNow();
    void workflowDataClear();
    void orderImagesGiveBack(TPrintOrder* order);
    void userIdleCreate();
    void staffCreate();
    void staffPopupsClose();
    void staffSessionTouch();
    void userIdlePopupOpen();
    void languageChangeStart();
    void eventsClear();
    void waitingIndicatorShow();
    void waitingIndicatorHide();
    void waitingIndicatorHitTestUpdate();
    bool factorSet(float& field, float value, float low, float high);
    bool kioskWithShop() const;
    std::shared_ptr<TWorkflowDataSource> workflowDataSource();

    TConfig& fCfg;
    const TOptions fOptions;
    TKVConnectionMode fConnectionMode = kcm_none;
    bool fOnline = false;
    TKZTdesign fKZTdesign = kztd_noop;
    TConnecStatus fConnecStatus = cst_none;
    bool fLanguageToCheck = false;
    // The start-up language popup is open; its close opens the connection step.
    const IMainPopupController* fFirstLangPopup = nullptr;
    std::unique_ptr<TShopInfo> fShopInfo;
    std::map<TProductVisibilityType, TProductVisibilityMode> fProductVisibility;
    QString fLanguage;
    bool fAutoLogin = false;
    float fZoomFactor = 100;
    float fThumbFactor = 100;
    float fThumbBigFactor = 100;
    float fThumbOvwFactor = 100;
    QString fKioskOffLinePath;
    std::atomic<TCloseMode> fCloseMode{TCloseMode::CloseToAsk}; // workers ask TaskShouldStop
    bool fFormCreated = false;
    bool fOrderLoadAsking = false;
    bool fOrderLoadFailed = false;
    std::unique_ptr<TPrintOrder> fOrder;
    std::atomic<TPrintOrder*> fOrderShown{nullptr};
    TProc fWebCacheClear;
    bool fWaitingGuiTasks = false;
    std::atomic<bool> fWaitingGuiTasksGuiLock{false}; // set by workers queueing a locking call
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
    float fToolBarFontSize = 0; // the style's caption size, before any shrinking
    bool fToolBarFitting = false;

    std::optional<std::map<TMainObservedEvent, std::vector<std::shared_ptr<IMainObserver>>>> fEventsObs;
    std::shared_ptr<IKVfsMediaRoot> fMediaRootSet;
    quint32 fRootFolderTick = 0;
    bool fAppInForeground = false;
    bool fShopInfoLoaded = false;
    TTimer* fTimerDeviceWatch = nullptr;
    TTimer* fTimerUserIdle = nullptr;
    bool fInstalledKiosk = false;
    bool fStaffSession = false;
    std::unique_ptr<TTimer> fTimerStaffSession;
    TControl* fLayoutWaiting = nullptr;
    std::unique_ptr<IIdleTimer> fUserIdleTimer;
    std::unique_ptr<TUserIdleTurnOver> fUserIdle;
    TIdlePopupFactory fIdlePopupFactory;
    std::shared_ptr<IThreadTask> fLanguageCheckTask;
    std::shared_ptr<IThreadTask> fLanguageChangedTask;
    TPaymentPopupFactory fPaymentPopupFactory;
    TOrderSentPopupFactory fOrderSentPopupFactory;
    TCDburnerFactory fCDburnerFactory;
    TSendOrderSeam fSendOrderSeam;
    const std::unique_ptr<TMainNaviPictures> fPictures = std::make_unique<TMainNaviPictures>();
    // The top bar's style elements (main_navi_topbar.cpp), bound again at each use.
    TText* fTopBarTextApp1 = nullptr;
    TText* fTopBarTextApp2 = nullptr;
    TText* fTopBarTextAlt = nullptr;
    TText* fTopBarTextMobileAlt = nullptr;
    TLayout* fLayoutTopBar = nullptr;
    TLayout* fTopBarLayoutLogo = nullptr;
    // The logo comes through the bitmap cache; the notif repaints it once loaded.
    std::unique_ptr<TImageFileResource> fPhotographerLogoImg;
    std::unique_ptr<IOrderBitmapNotif> fPhotographerLogoNotif;
    QString fPhotographerLogoPath;
    QDateTime fPhotographerLogoStamp;
    TPointF fMouseMoveLastPos;
    bool fUpdateCursorAndHoveredTodo = false;
};

template <class T>
T* TMainNavi::component(const char* name)
{
    auto* found = dynamic_cast<T*>(FindComponent(QLatin1String(name)));
    if (!found)
        throw Exception(QStringLiteral("TMainNavi: the window has no %1").arg(QLatin1String(name)));
    return found;
}
