#pragma once

#include "foundation/tasks/task_queue.h"
#include "order/base/show_ex.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/main_frame.h"

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Every operation of IMainFrame, each recording that it was asked (name and
// calling thread) and answering the default value of its result. The
// main-window operations that refuse other threads refuse them here too.
class TFakeMainFrameBase : public IMainFrame
{
public:
    struct TCall {
        QString name;
        std::thread::id thread;
    };

    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) Ret Name Params override;
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

    std::vector<TCall> Calls() const;
    std::vector<TCall> CallsOf(const QString& name) const;

protected:
    ~TFakeMainFrameBase() = default;
    // Records the call; raises off the main thread for a main-thread-only one.
    void record(const char* name);

private:
    mutable std::mutex fLock;
    std::vector<TCall> fCalls;
};

// The main window as the queues and the model see it: message boxes, the
// GUI wait lock, product visibility, display factors, the server address, the
// laboratory client set-up, the workflow-data dictionary, the catalogue lists,
// the configuration and the shop's price rounding behave as the main window's
// do, and are recorded. Tasks for the GUI and web-service queues wait on one
// test dispatcher (the "GUI Queue") until the test runs them, or run at once.
// The order model's tests extend it (order/testsupport).
class TFakeMainFrame : public TFakeMainFrameBase
{
public:
    struct TShown {
        QString className;
        QString message;
        std::thread::id thread;
        // What the main window's box would be, and its text.
        TShowExBox box = TShowExBox::None;
        QString text;
    };

    // What the catalogue accessors answer; null until the test sets it.
    struct TCatalogue {
        TAdresseList* addressesDelivery = nullptr;
        TAdresseList* altShopAddresses = nullptr;
        TChannelList* channels = nullptr;
        TTirageList* printProducts = nullptr;
        TMediaSaveList* mediaSaveProducts = nullptr;
        TPrintTarifList* printPrices = nullptr;
        TTirageVisualList* printVisuals = nullptr;
        TProductGroupList* printGroups = nullptr;
        TProductGroupList* printSurfaces = nullptr;
        TPrintTarifList* templatePrices = nullptr;
        TTirageVisualList* templateVisuals = nullptr;
        TTemplateVandrelList* templatesVandrel = nullptr;
        TTirageList* templateProducts = nullptr;
        TTemplateCalendarList* templateCalendars = nullptr;
        TPhotographerAlbumList* albumProducts = nullptr;
        TAlbumSizeList* albumSize = nullptr;
        TBackgroundRangeList* backgroundRange = nullptr;
        TAlbumPriceList* albumPrice = nullptr;
        TAlbumCoverList* albumCover = nullptr;
        TMaterColorList* materColor = nullptr;
    };

    TFakeMainFrame();
    virtual ~TFakeMainFrame();

    // Answers of the laboratory side.
    void SetAsker(Demandeur2* asker) { fAsker = asker; }
    void SetPhotographer(Photographe2* shop) { fPhotographer = shop; }
    void SetPhotographerNotReady(bool notReady) { fPhotographerNotReady = notReady; }
    void SetWebSvcInitFails(bool fails) { fWebSvcInitFails = fails; }
    // ShowEx itself fails, as a broken message box would.
    void SetShowExFails(bool fails) { fShowExFails = fails; }
    // Which exceptions ShowEx takes for network failures (none by default).
    void SetNetErrorTest(TNetErrorTest test);

    // The catalogue lists; with not-ready set, every accessor raises
    // ETaskNotReady as the shop information does while its part loads.
    void SetCatalogue(const TCatalogue& catalogue);
    void SetCatalogueNotReady(bool notReady) { fCatalogueNotReady = notReady; }
    void SetConfig(TConfigInfo* config);
    void SetGuiReady(bool ready) { fGuiReady = ready; }
    void SetDebugMode(bool debug) { fDebugMode = debug; }
    // Read without recording.
    bool DebugMode() const { return fDebugMode; }
    // The Decimals field of the shop's currency for the price rounding (2 by
    // default); the tax rounding also follows the photographer's tax mode.
    void SetCurrencyDecimals(int decimals) { fCurrencyDecimals = decimals; }

    // GUI and web-service tasks run as soon as they are added on the main
    // thread, instead of waiting for RunQueuedTasks.
    void SetQueuesInline(bool runInline) { fQueuesInline = runInline; }
    // Main thread: runs the waiting GUI and web-service tasks, at most
    // maxTasks of them (a task that keeps retrying would never end), and
    // answers how many ran.
    int RunQueuedTasks(int maxTasks = 1000);

    // What the order asks of the account and the workflow: the account's
    // home and invoice addresses (not owned, null until set), the shop's
    // readiness check (true by default), front printing (off by default)
    // and the workflow type, which setWorkflowType stores.
    void SetAccountAddresses(Adresse2* home, Adresse2* invoice);
    void SetCheckPhotographerAnswer(bool ok) { fCheckPhotographerOk = ok; }
    void SetFrontPrintActivated(bool on) { fFrontPrintActivated = on; }

    // The workflow-data dictionary, read without the main-thread rule.
    std::shared_ptr<IWorkflowData> WorkflowDataHeld(TWorkflowDataType type) const;
    int WorkflowDataCount() const;

    std::vector<TShown> Shown() const;
    int GuiWaitLockCount() const;
    // The queue the main window pumps on the main thread ("GUI Queue").
    TThreadTaskQueueWithoutThread& GuiQueue() { return *fGuiQueue; }
    // The bitmap cache the main window owns; the BitmapCache operations reach it.
    TOrderBitmapCache& BitmapCacheObject() { return *fBitmapCache; }

    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;
    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    void TaskCheckStop() override;
    bool TaskShouldStop() override;
    std::shared_ptr<IThreadTask> GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data) override;
    void ShowEx(const std::exception& ex, TProc closeProc) override;
    void WebSvcInit(TWebSvcClient& webSvc) override;
    QString WebSvcRootUrl() override;
    void SetWebSvcRootUrl(const QString& url) override;
    void EventObservedRaise(TMainObservedEvent evtype, void* data) override;
    float GetZoomFactor() override;
    void SetZoomFactor(float fact) override;
    void GuiWaitLock() override;
    void GuiWaitUnlock() override;
    void setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode) override;
    TProductVisibilityMode getProductVisibility(TProductVisibilityType prod) override;
    void goWorkflowNext(bool bTransitionAnim) override;
    TWorkflowStep WorkflowStep() override;
    std::shared_ptr<IThreadTask> WebSvcAddCall(TProc proc) override;
    void setWorkflowData(TWorkflowDataType dataType, const std::shared_ptr<IWorkflowData>& data) override;
    std::shared_ptr<IWorkflowData> getWorkflowData(TWorkflowDataType dataType) override;
    TConfigInfo* Config() override;
    bool IsGuiReady() override;
    bool GetDebugMode() override;
    TMoney priceRound(TMoney price) override;
    void priceRound(TProductPrice& price) override;
    TMoney priceTaxRound(TMoney price) override;

    TAdresseList* GetWebSvcAddressesDelivery() override;
    TAdresseList* GetWebSvcAltShopAddresses() override;
    TChannelList* GetWebSvcChannels() override;
    TTirageList* GetWebSvcPrintProducts() override;
    TMediaSaveList* GetWebSvcMediaSaveProducts() override;
    TPrintTarifList* GetWebSvcPrintPrices() override;
    TTirageVisualList* GetWebSvcPrintVisuals() override;
    TProductGroupList* GetWebSvcPrintGroups() override;
    TProductGroupList* GetWebSvcPrintSurfaces() override;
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
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* imageParent, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                              TOrderBitmapMode bitmapMode) override;
    void BitmapCacheCtrlStartUse(TComponent* ctrl) override;
    void BitmapCacheCtrlEndUse(TComponent* ctrl, bool bUseCleanEnabled) override;
    void BitmapCacheCtrlDestroyed(TComponent* ctrl) override;
    Adresse2* GetWebSvcAddressHome() override;
    Adresse2* GetWebSvcAddressInvoice() override;
    bool checkPhotographer() override;
    bool GetWebSvcFrontPrintActivated() override;
    void setWorkflowType(TWorkflowType workflowType) override;
    TWorkflowType getWorkflowType() override;

private:
    mutable std::mutex fLock;
    std::vector<TShown> fShown;
    int fGuiWaitLockCount = 0;
    std::map<int, TProductVisibilityMode> fVisibility;
    float fZoomFactor = 1.0f;
    QString fRootUrl = QStringLiteral("http://127.0.0.1/");
    int fWorkflowStep = 0;
    // Set by the test's thread, read by workers.
    std::atomic<Demandeur2*> fAsker{nullptr};
    std::atomic<Photographe2*> fPhotographer{nullptr};
    std::atomic<bool> fPhotographerNotReady{false};
    std::atomic<bool> fWebSvcInitFails{false};
    std::atomic<bool> fShowExFails{false};
    // Under fLock: workers reach them through forwarded operations.
    TNetErrorTest fNetErrorTest;
    std::map<TWorkflowDataType, std::shared_ptr<IWorkflowData>> fWorkflowData;
    TCatalogue fCatalogue;
    TConfigInfo* fConfig = nullptr;
    std::atomic<bool> fCatalogueNotReady{false};
    std::atomic<bool> fGuiReady{true};
    std::atomic<bool> fDebugMode{false};
    std::atomic<int> fCurrencyDecimals{2};
    std::atomic<bool> fQueuesInline{false};
    std::unique_ptr<TThreadTaskQueueWithoutThread> fGuiQueue;

    template <class L>
    L* catalogueList(const char* name, L* TCatalogue::*list);
    std::shared_ptr<IThreadTask> queued(std::shared_ptr<IThreadTask> task);
    std::unique_ptr<TOrderBitmapCache> fBitmapCache;
    std::atomic<Adresse2*> fAddressHome{nullptr};
    std::atomic<Adresse2*> fAddressInvoice{nullptr};
    std::atomic<bool> fCheckPhotographerOk{true};
    std::atomic<bool> fFrontPrintActivated{false};
    std::atomic<int> fWorkflowType{0};
};
