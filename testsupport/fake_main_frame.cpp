/*
 * Plays the main window for tests: an operation first goes through record, which notes its name
 * and thread and may refuse a worker, and then answers from state the test has set. The base class
 * answers default values through methods generated from main_frame_ops.def, and the derived class
 * overrides those that need behaviour. Each class has its own fLock: the base's guards the
 * recorded calls, the derived one's the settable state, and record runs before the derived lock is
 * taken. Added tasks wait in fGuiQueue until RunQueuedTasks, unless inline running is on.
 */
#include "testsupport/fake_main_frame.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/web_svc_client.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/main_thread_guard.h"
#include "order/order/print_order.h"
#include "order/prices/price_rounding.h"
#include "order/prices/product_price.h"

#include <QSet>
#include <type_traits>

namespace {

// Gives the generated methods a use for their parameters. The macro puts the parenthesised Args
// right behind this name, which makes it a call with however many arguments the operation has,
// none included.
template <class... T>
void ignoreArguments(T&&...)
{
}

// The main window's operations that check for the main thread first.
bool mainThreadOnly(const QString& name)
{
    // Built once, on the first call; C++ makes that initialisation safe when several threads
    // record at the same time. The names must match the text given to record exactly, since a name
    // not found here is simply not checked.
    static const QSet<QString> names{
        QStringLiteral("ShowEx"), QStringLiteral("MessageDlgCusto"), QStringLiteral("ShowError"),
        QStringLiteral("ShowInfo"), QStringLiteral("ShowWarning"), QStringLiteral("ConfirmYesNo"),
        QStringLiteral("ConfirmOkCancel"), QStringLiteral("Is2DrenderingReady"), QStringLiteral("setWorkflowType"),
        QStringLiteral("setWorkflowStepVisible"), QStringLiteral("setWorkflowStepMax"),
        QStringLiteral("setWorkflowStepNextMax"), QStringLiteral("setWorkflowBreadCrumbVisible"),
        QStringLiteral("getWorkflowBreadCrumbVisible"), QStringLiteral("setWorkflowData"),
        QStringLiteral("getWorkflowData"), QStringLiteral("setProductVisibility"),
        QStringLiteral("getProductVisibility")};
    return names.contains(name);
}

}

void TFakeMainFrameBase::record(const char* name)
{
    const QString n = QLatin1String(name);
    {
        std::lock_guard g(fLock);
        fCalls.push_back({n, std::this_thread::get_id()});
    }
    // Comes after the call is stored, so a refused call from a worker still shows up in Calls, and
    // after the lock is released, so raising leaves nothing held.
    if (mainThreadOnly(n))
        CheckMainThreadOnly();
}

std::vector<TFakeMainFrameBase::TCall> TFakeMainFrameBase::Calls() const
{
    // The copy is made under the lock, so a test can walk through it while workers go on
    // recording.
    std::lock_guard g(fLock);
    return fCalls;
}

std::vector<TFakeMainFrameBase::TCall> TFakeMainFrameBase::CallsOf(const QString& name) const
{
    std::vector<TCall> found;
    // Walks a copy, so the lock is not held here, and keeps the order of the calls. Overloads
    // share a name: both forms of priceRound are found under "priceRound".
    for (const auto& c : Calls())
        if (c.name == name)
            found.push_back(c);
    return found;
}

std::shared_ptr<IWVXLabService> TFakeMainFrameBase::GetWebSvcWVX()
{
    record("GetWebSvcWVX");
    return nullptr;
}

Demandeur2* TFakeMainFrameBase::GetWebSvcAsker()
{
    record("GetWebSvcAsker");
    return nullptr;
}

Photographe2* TFakeMainFrameBase::GetWebSvcPhotographer()
{
    record("GetWebSvcPhotographer");
    return nullptr;
}

// Generates one method for each line of the .def file. #Name turns the method's name into the text
// that is recorded. type_identity_t lets Ret() be written for pointer types too and gives null,
// false or zero; for void it is a valid empty return.
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) \
    Ret TFakeMainFrameBase::Name Params                 \
    {                                                   \
        ignoreArguments Args;                           \
        record(#Name);                                  \
        return std::type_identity_t<Ret>();             \
    }
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

// Members are created in the order of their declaration, so the queue exists before the cache and
// is destroyed after it. Both receive this while the frame is still under construction.
TFakeMainFrame::TFakeMainFrame()
    : fGuiQueue(std::make_unique<TThreadTaskQueueWithoutThread>(nullptr, this, QStringLiteral("GUI Queue"))),
      fBitmapCache(std::make_unique<TOrderBitmapCache>(this))
{
}

// The four BitmapCache operations record and then pass on to the cache object that
// BitmapCacheObject also gives out, so a test can drive it from either side.
std::shared_ptr<IOrderBitmap> TFakeMainFrame::BitmapCache(TImageSource* imageParent, qint32 bitmapWidthMax,
                                                          qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode)
{
    record("BitmapCache");
    return fBitmapCache->Access(imageParent, bitmapWidthMax, bitmapHeightMax, bitmapMode);
}

void TFakeMainFrame::BitmapCacheCtrlStartUse(TComponent* ctrl)
{
    record("BitmapCacheCtrlStartUse");
    fBitmapCache->controlStartUse(ctrl);
}

void TFakeMainFrame::BitmapCacheCtrlEndUse(TComponent* ctrl, bool bUseCleanEnabled)
{
    record("BitmapCacheCtrlEndUse");
    fBitmapCache->controlEndUse(ctrl, bUseCleanEnabled);
}

void TFakeMainFrame::BitmapCacheCtrlDestroyed(TComponent* ctrl)
{
    record("BitmapCacheCtrlDestroyed");
    fBitmapCache->controlDestroyed(ctrl);
}

TFakeMainFrame::~TFakeMainFrame() = default;

std::vector<TFakeMainFrame::TShown> TFakeMainFrame::Shown() const
{
    std::lock_guard g(fLock);
    return fShown;
}

int TFakeMainFrame::GuiWaitLockCount() const
{
    std::lock_guard g(fLock);
    return fGuiWaitLockCount;
}

Demandeur2* TFakeMainFrame::GetWebSvcAsker()
{
    record("GetWebSvcAsker");
    return fAsker;
}

Photographe2* TFakeMainFrame::GetWebSvcPhotographer()
{
    record("GetWebSvcPhotographer");
    // Raised after recording, so a caller that tries again leaves one entry for each try.
    if (fPhotographerNotReady)
        throw ETaskNotReady(QStringLiteral("Common shop info not ready"));
    return fPhotographer;
}

std::shared_ptr<IWVXLabService> TFakeMainFrame::GetWebSvcWVX()
{
    record("GetWebSvcWVX");
    throw Exception(QStringLiteral("TMainNavi.GetWebSvcWVX: not implemented"));
}

void TFakeMainFrame::TaskCheckStop()
{
    record("TaskCheckStop");
    TThreadTaskQueueWithoutThread::CheckCancel();
}

bool TFakeMainFrame::TaskShouldStop()
{
    record("TaskShouldStop");
    return TThreadTaskQueueWithoutThread::TaskToCancel();
}

// Decides and logs as the main window does; the box counts as closed at once.
void TFakeMainFrame::ShowEx(const std::exception& ex, TProc closeProc)
{
    record("ShowEx");
    // Fails before anything is added to fShown and before closeProc runs; only the recorded call
    // remains as a trace.
    if (fShowExFails)
        throw Exception(QStringLiteral("TFakeMainFrame.ShowEx: message box failed"));
    // Copied under the lock but used without it: a test function that calls back into the frame
    // would otherwise block on fLock, which is not recursive.
    TNetErrorTest isNetError;
    {
        std::lock_guard g(fLock);
        isNetError = fNetErrorTest;
    }
    const TShowExDecision shown = ShowExPrepare(ex, fDebugMode, isNetError);
    {
        std::lock_guard g(fLock);
        fShown.push_back({ExceptionClassName(ex), ExceptionMessage(ex), std::this_thread::get_id(), shown.box, shown.text});
    }
    // Runs with the lock free, so the callback may itself call Shown or another operation that
    // locks.
    if (closeProc)
        closeProc();
}

void TFakeMainFrame::WebSvcInit(TWebSvcClient& webSvc)
{
    record("WebSvcInit");
    // Raised before webSvc is touched, so a refused client keeps its former address and timeouts.
    if (fWebSvcInitFails)
        throw Econnection(QStringLiteral("TFakeMainFrame.WebSvcInit: refused"));
    // WebSvcRootUrl records itself, so one successful WebSvcInit leaves two entries in Calls.
    // Nothing is put between the two parts, so the root address has to end with a slash.
    const QString url = WebSvcRootUrl() + QStringLiteral("WVXLabService.svc");
    webSvc.SetUrl(url);
    // 300000 ms is five minutes, for connecting and for receiving alike.
    webSvc.SetConnectTimeoutMs(300000);
    webSvc.SetReceiveTimeoutMs(300000);
    LogInfo(QStringLiteral("Connecting to webService: ") + url);
}

QString TFakeMainFrame::WebSvcRootUrl()
{
    record("WebSvcRootUrl");
    std::lock_guard g(fLock);
    return fRootUrl;
}

void TFakeMainFrame::SetWebSvcRootUrl(const QString& url)
{
    record("SetWebSvcRootUrl");
    {
        std::lock_guard g(fLock);
        // The same address again changes nothing and skips the close below.
        if (url == fRootUrl)
            return;
        fRootUrl = url;
    }
    // The new address is already stored and the lock released when this runs.
    TThreadTaskQueue::WebSvcWVXclose();
}

void TFakeMainFrame::EventObservedRaise(TMainObservedEvent evtype, void* data)
{
    ignoreArguments(evtype, data);
    record("EventObservedRaise");
}

float TFakeMainFrame::GetZoomFactor()
{
    record("GetZoomFactor");
    std::lock_guard g(fLock);
    return fZoomFactor;
}

void TFakeMainFrame::SetZoomFactor(float fact)
{
    record("SetZoomFactor");
    std::lock_guard g(fLock);
    fZoomFactor = fact;
}

void TFakeMainFrame::GuiWaitLock()
{
    record("GuiWaitLock");
    // This name is not in the mainThreadOnly list, so a worker's call gets this far: it is
    // recorded and logged, but neither raises nor counts.
    if (!TMainThread::IsMainThread()) {
        LogWarn(QStringLiteral("TMainNavi.GuiWaitLock: called by another thread than main"));
        return;
    }
    std::lock_guard g(fLock);
    ++fGuiWaitLockCount;
}

void TFakeMainFrame::GuiWaitUnlock()
{
    record("GuiWaitUnlock");
    if (!TMainThread::IsMainThread()) {
        LogWarn(QStringLiteral("TMainNavi.GuiWaitUnlock: called by another thread than main"));
        return;
    }
    std::lock_guard g(fLock);
    // Keeps the count from going below zero: lock, unlock, unlock gives 1, 0, and then an error in
    // the log with the count still 0.
    if (fGuiWaitLockCount <= 0) {
        LogErrorFmt(QStringLiteral("TMainNavi.GuiWaitUnlock: unexpected call (lock count=%d)"), {fGuiWaitLockCount});
        return;
    }
    --fGuiWaitLockCount;
}

void TFakeMainFrame::setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode)
{
    record("setProductVisibility");
    std::lock_guard g(fLock);
    fVisibility[prod] = mode;
}

TProductVisibilityMode TFakeMainFrame::getProductVisibility(TProductVisibilityType prod)
{
    record("getProductVisibility");
    std::lock_guard g(fLock);
    // Looked up with find, because operator[] would add an entry for a product that was only asked
    // about.
    auto it = fVisibility.find(prod);
    return it == fVisibility.end() ? TProductVisibilityMode() : it->second;
}

void TFakeMainFrame::goWorkflowNext(bool bTransitionAnim)
{
    ignoreArguments(bTransitionAnim);
    record("goWorkflowNext");
    std::lock_guard g(fLock);
    // Only counts, with no upper limit: two calls from the start make WorkflowStep answer the step
    // with value 2.
    ++fWorkflowStep;
}

TWorkflowStep TFakeMainFrame::WorkflowStep()
{
    record("WorkflowStep");
    std::lock_guard g(fLock);
    return TWorkflowStep(fWorkflowStep);
}

// In inline mode the returned task may already have run, along with others that were waiting. A
// task added by a worker stays queued even then. A task that adds another while running on the
// main thread starts a nested run.
std::shared_ptr<IThreadTask> TFakeMainFrame::queued(std::shared_ptr<IThreadTask> task)
{
    if (fQueuesInline && TMainThread::IsMainThread())
        RunQueuedTasks();
    return task;
}

std::shared_ptr<IThreadTask> TFakeMainFrame::GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data)
{
    ignoreArguments(bGuiLock);
    record("GuiQueueAddCall");
    return queued(fGuiQueue->AddCall(std::move(proc), std::move(data), false));
}

std::shared_ptr<IThreadTask> TFakeMainFrame::WebSvcAddCall(TProc proc)
{
    record("WebSvcAddCall");
    // Uses the same queue as GuiQueueAddCall; only the recorded name tells the two apart.
    return queued(fGuiQueue->AddCall(std::move(proc), {}, false));
}

int TFakeMainFrame::RunQueuedTasks(int maxTasks)
{
    CheckMainThreadOnly();
    int ran = 0;
    // The limit is tested first, so once it is reached no further task is taken; with maxTasks 0
    // nothing runs.
    while (ran < maxTasks && fGuiQueue->onProcessTask())
        ++ran;
    return ran;
}

void TFakeMainFrame::setWorkflowData(TWorkflowDataType dataType, const std::shared_ptr<IWorkflowData>& data)
{
    record("setWorkflowData");
    // Declared before the guard, so it is destroyed after the guard has released fLock. Swapping
    // the two lines would free the old data under the lock.
    std::shared_ptr<IWorkflowData> dropped;
    std::lock_guard g(fLock);
    auto it = fWorkflowData.find(dataType);
    if (it != fWorkflowData.end()) {
        // Freed outside the lock: a destructor may call back.
        dropped = std::move(it->second);
        fWorkflowData.erase(it);
    }
    // Null data just removes the entry, so no null is ever stored. Setting A and then B under one
    // type leaves a count of 1; setting null after that leaves 0.
    if (data)
        fWorkflowData.emplace(dataType, data);
}

std::shared_ptr<IWorkflowData> TFakeMainFrame::getWorkflowData(TWorkflowDataType dataType)
{
    record("getWorkflowData");
    return WorkflowDataHeld(dataType);
}

std::shared_ptr<IWorkflowData> TFakeMainFrame::WorkflowDataHeld(TWorkflowDataType type) const
{
    std::lock_guard g(fLock);
    auto it = fWorkflowData.find(type);
    // The caller gets a shared owner, so the data stays alive even if setWorkflowData replaces it
    // right afterwards.
    return it == fWorkflowData.end() ? nullptr : it->second;
}

int TFakeMainFrame::WorkflowDataCount() const
{
    std::lock_guard g(fLock);
    return int(fWorkflowData.size());
}

void TFakeMainFrame::SetNetErrorTest(TNetErrorTest test)
{
    std::lock_guard g(fLock);
    fNetErrorTest = std::move(test);
}

void TFakeMainFrame::SetCatalogue(const TCatalogue& catalogue)
{
    std::lock_guard g(fLock);
    // Copies only the pointers: the lists still belong to the test and must outlive their use
    // through the frame.
    fCatalogue = catalogue;
}

void TFakeMainFrame::SetConfig(TConfigInfo* config)
{
    std::lock_guard g(fLock);
    fConfig = config;
}

TConfigInfo* TFakeMainFrame::Config()
{
    record("Config");
    std::lock_guard g(fLock);
    return fConfig;
}

bool TFakeMainFrame::IsGuiReady()
{
    record("IsGuiReady");
    return fGuiReady;
}

bool TFakeMainFrame::GetDebugMode()
{
    record("GetDebugMode");
    return fDebugMode;
}

TMoney TFakeMainFrame::priceRound(TMoney price)
{
    record("priceRound");
    return PriceRounding::PriceRound(price, fCurrencyDecimals);
}

void TFakeMainFrame::priceRound(TProductPrice& price)
{
    record("priceRound");
    PriceRounding::PriceRound(price, fCurrencyDecimals);
}

TMoney TFakeMainFrame::priceTaxRound(TMoney price)
{
    record("priceTaxRound");
    // Read once into a local, so the null check and the call see the same shop even if
    // SetPhotographer runs in between. Reading the field instead of calling GetWebSvcPhotographer
    // adds no recorded call and does not raise when the shop is set as not ready.
    const Photographe2* shop = fPhotographer;
    return PriceRounding::PriceTaxRound(price, fCurrencyDecimals, shop ? shop->PhotTaxMode() : QString());
}

// Shared body of the catalogue accessors. The member pointer picks the field of fCatalogue, and L
// follows from that field's type. The call is recorded even when the not-ready error is raised.
template <class L>
L* TFakeMainFrame::catalogueList(const char* name, L* TCatalogue::*list)
{
    record(name);
    if (fCatalogueNotReady)
        throw ETaskNotReady(QStringLiteral("%1: shop information not loaded").arg(QLatin1String(name)));
    std::lock_guard g(fLock);
    return fCatalogue.*list;
}

// Name serves as the method, the recorded text and the start of the error message. The compiler
// checks Type against Field, but cannot notice a swap of two fields of one type, such as
// printProducts and templateProducts.
#define LC_FAKE_CATALOGUE(Type, Name, Field) \
    Type* TFakeMainFrame::Name() { return catalogueList(#Name, &TCatalogue::Field); }
LC_FAKE_CATALOGUE(TAdresseList, GetWebSvcAddressesDelivery, addressesDelivery)
LC_FAKE_CATALOGUE(TAdresseList, GetWebSvcAltShopAddresses, altShopAddresses)
LC_FAKE_CATALOGUE(TChannelList, GetWebSvcChannels, channels)
LC_FAKE_CATALOGUE(TTirageList, GetWebSvcPrintProducts, printProducts)
LC_FAKE_CATALOGUE(TMediaSaveList, GetWebSvcMediaSaveProducts, mediaSaveProducts)
LC_FAKE_CATALOGUE(TPrintTarifList, GetWebSvcPrintPrices, printPrices)
LC_FAKE_CATALOGUE(TTirageVisualList, GetWebSvcPrintVisuals, printVisuals)
LC_FAKE_CATALOGUE(TProductGroupList, GetWebSvcPrintGroups, printGroups)
LC_FAKE_CATALOGUE(TProductGroupList, GetWebSvcPrintSurfaces, printSurfaces)
LC_FAKE_CATALOGUE(TPrintTarifList, GetWebSvcTemplatePrices, templatePrices)
LC_FAKE_CATALOGUE(TTirageVisualList, GetWebSvcTemplateVisuals, templateVisuals)
LC_FAKE_CATALOGUE(TTemplateVandrelList, GetWebSvcTemplatesVandrel, templatesVandrel)
LC_FAKE_CATALOGUE(TTirageList, GetWebSvcTemplateProducts, templateProducts)
LC_FAKE_CATALOGUE(TTemplateCalendarList, GetWebSvcTemplateCalendars, templateCalendars)
LC_FAKE_CATALOGUE(TPhotographerAlbumList, GetWebSvcAlbumProducts, albumProducts)
LC_FAKE_CATALOGUE(TAlbumSizeList, GetWebSvcAlbumSize, albumSize)
LC_FAKE_CATALOGUE(TBackgroundRangeList, GetWebSvcBackgroundRange, backgroundRange)
LC_FAKE_CATALOGUE(TAlbumPriceList, GetWebSvcAlbumPrice, albumPrice)
LC_FAKE_CATALOGUE(TAlbumCoverList, GetWebSvcAlbumCover, albumCover)
LC_FAKE_CATALOGUE(TMaterColorList, GetWebSvcMaterColor, materColor)
#undef LC_FAKE_CATALOGUE

void TFakeMainFrame::SetAccountAddresses(Adresse2* home, Adresse2* invoice)
{
    // Each pointer is atomic by itself, not the two as a pair, so set them before workers start
    // asking.
    fAddressHome = home;
    fAddressInvoice = invoice;
}

Adresse2* TFakeMainFrame::GetWebSvcAddressHome()
{
    record("GetWebSvcAddressHome");
    return fAddressHome;
}

Adresse2* TFakeMainFrame::GetWebSvcAddressInvoice()
{
    record("GetWebSvcAddressInvoice");
    return fAddressInvoice;
}

bool TFakeMainFrame::checkPhotographer()
{
    record("checkPhotographer");
    return fCheckPhotographerOk;
}

bool TFakeMainFrame::GetWebSvcFrontPrintActivated()
{
    record("GetWebSvcFrontPrintActivated");
    return fFrontPrintActivated;
}

void TFakeMainFrame::setWorkflowType(TWorkflowType workflowType)
{
    record("setWorkflowType");
    // Not reached from a worker, since record raises first and the old type stays.
    fWorkflowType = int(workflowType);
}

TWorkflowType TFakeMainFrame::getWorkflowType()
{
    record("getWorkflowType");
    // Workers may ask this, which is why the value is atomic. Until setWorkflowType is called it
    // is the enum's value 0.
    return TWorkflowType(fWorkflowType.load());
}
