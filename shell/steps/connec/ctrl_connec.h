#pragma once

#include "catalog/config/config_enums.h"
#include "order/main_observer.h"
#include "shell/frame/ctrl_step_base.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TAniIndicator;
class TButton;
class TComboBox;
class TConfig;
class TEdit;
class TGroupBox;
class TLabel;
class TLayout;
class TProgressBar;
class TShopInfo;
class TTabControl;
class TVertScrollBox;

// What the connection step asks of the main window beyond IMainFrame.
class ICtrlConnecNotif
{
public:
    virtual ~ICtrlConnecNotif() = default;
    // Main thread, from the blocking GUI task that ends a connection.
    virtual void onCtrlConnected(TCtrlScreenBase* ctrl) = 0;
    virtual void onCtrlDisconnected(TCtrlScreenBase* ctrl) = 0;
    virtual bool GetAutoLogin(TCtrlScreenBase* ctrl) = 0;
    virtual void SetAutoLogin(TCtrlScreenBase* ctrl, bool value) = 0;
    // Raises EUser for an address that is neither http nor https.
    virtual void SetWebSvcRootUrlChecked(const QString& url, TKVUseMode useMode) = 0;
    // Main thread. Takes the shop information; when it is refused (a kiosk
    // that must be online is not) it raises, the one given is freed and
    // what was installed before stays.
    virtual void SetWebSvcShopInfo(std::unique_ptr<TShopInfo> shopInfo, bool online) = 0;
    virtual void kioskInit() = 0;
    virtual TConfig* ConfigObj() = 0;
    virtual void showPhotographerMessage(TCtrlScreenBase* ctrl, const QString& message, bool flag) = 0;
};

class TLanguages;

// What the initial-data load of the connection step asks of the layers that
// hold the template catalogue and the language popup.
struct TConnecInitDataLoaders
{
    // One load per template-information descriptor the shop needs, each run
    // on the web-service queue with the template part's time stamp.
    std::function<std::vector<std::function<void(double timeStamp)>>(IMainFrame* main)> templateFrames;
    // Brings one language's cached texts up to date (the web-service queue's
    // main frame, the language list, the ISO code); false when it has none.
    std::function<bool(IMainFrame* main, TLanguages& list, const QString& isoCode)> languageLoad;
};
void SetConnecInitDataLoaders(TConnecInitDataLoaders loaders);
TConnecInitDataLoaders ConnecInitDataLoaders();
// The template-frame loads of a main frame: one per frame-information file
// its template catalogue lists (read on the main thread), each fetched from
// the laboratory unless the cached file is as recent; a load that fails is
// logged and the others go on (the design fetches it again when needed).
std::vector<std::function<void(double timeStamp)>> ConnecTemplateFramesLoads(IMainFrame* main);
// Gives the connection step ConnecTemplateFramesLoads; the language loader
// is left as it is.
void RegisterConnecTemplateFramesLoader();

// The connection step: the login form and the connection task that logs in
// to the laboratory, refreshes the shop information (offline with the
// cached one when the laboratory cannot be reached) and hands it over.
class TCtrlConnec : public TCtrlStepBase, public IMainObserver
{
public:
    TCtrlConnec(IMainFrame* main, TControl* stepTabItem);
    ~TCtrlConnec() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStatus(const QString& lbl) override;
    void OnWaitStart() override;
    void OnWaitEnd() override;
    bool hasTaskWaiting() override;
    bool TaskWaitingCancel() override;
    void OnStepResize(TControl* tabControl) override;
    // The debug mode shows or hides the use-mode and server rows.
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    void StartConnect();
    // The connection task, on the web-service queue.
    void AsyncConnect();
    std::unique_ptr<TShopInfo> ShopInfoLoad();
    void ShopInfoLoadOnLine(std::unique_ptr<TShopInfo>& shopInfo);
    void ShopInfoSetOffLine(std::unique_ptr<TShopInfo>& shopInfo);
    // Launch mode InitData, on the web-service queue: every template frame
    // file the shop needs, and the texts of every language.
    void loadTemplatesFrames(double timeStamp);
    void loadAllLanguages();
    // From any thread; the running task's cancellation raises ECancel.
    void updateProgressBar(int val, int total, const QString& txt);
    void hideProgressBar();
    void fillServerList();
    void loginFieldsFill(IMainFrame* main);
    // 0 Go, 1 back, 2 show.
    void stepNextPrevious(int direction);
    void debugModeRowsUpdate();
    float stepLayoutHeight(float width);

    // The server list: label and address of each entry, in list order.
    struct TServerEntry
    {
        QString label;
        QString address;
        QString region;
    };
    static const std::vector<TServerEntry>& ServerList();

    TEdit* EditLogin = nullptr;
    TEdit* EditPassword = nullptr;
    TEdit* EditConnecServer = nullptr;
    TComboBox* cbConnecServer = nullptr;
    TComboBox* cbConnecMode = nullptr;
    TButton* btnConnectStepNext = nullptr;
    TButton* btnConnectStepPrevious = nullptr;
    TProgressBar* ProgressBarConnect = nullptr;
    TAniIndicator* ConnecAniIndicator = nullptr;
    TLabel* lblConnecStatus = nullptr;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    // Whoever claims first ends the wait: the task as it starts, or the
    // cancel of a task that never started.
    struct TTaskClaim
    {
        std::atomic<bool> claimed{false};
        bool Claim() { return !claimed.exchange(true); }
    };

    void cbConnecServerChange();
    void editConnecServerChangeTracking();
    void handlersSet(bool set);
    std::shared_ptr<IMainObserver> selfObserver();
    void ctrlRowPlace(TControl* label, TControl* control, float gap);
    TKVUseMode selectedUseMode() const;
    ICtrlConnecNotif* notif() const { return fNotif; }

    ICtrlConnecNotif* fNotif = nullptr;
    TConfig* fConfig = nullptr;
    std::shared_ptr<IThreadTask> fConnecTask;
    std::shared_ptr<TTaskClaim> fConnecClaim;
    float fRectLeft = 0, fRectTop = 0, fRectRight = 0, fRectBottom = 0;
    qint32 fCtrlTabOrder = 0;

    TControl* TopToolBar = nullptr;
    TLayout* LayoutLanguageChoose = nullptr;
    TVertScrollBox* VertScrollBoxStepConnec = nullptr;
    TLayout* LayoutStepConnec = nullptr;
    TGroupBox* gbConnecSteps = nullptr;
    TTabControl* TabControlStepLogin = nullptr;
    TLabel* lblLogin = nullptr;
    TLabel* lblPassword = nullptr;
    TLabel* lblConnecMode = nullptr;
    TLabel* lblConnecServer = nullptr;
};

// Registers the connection step's controller with the workflow.
void RegisterConnecStep();
