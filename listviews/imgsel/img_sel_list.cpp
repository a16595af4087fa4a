/*
 * Shows pictures as a tree of leaves and folders in a list whose items vary in size, and ties each
 * leaf to the picture object the order uses. Pictures arrive through a feed in the order start,
 * reset, pictures, end; the reset empties the tree and sets the grouping, which decides the folder
 * and id of each leaf. A leaf borrows its picture unless fdataToFree says it owns it, and that
 * mark moves as the order or a drop target takes the object. Layout and painting both trigger a
 * leaf's one-time check against the order. Background work reaches the list through a feed target
 * and a task, both of which the destructor ends first.
 */
#include "listviews/imgsel/img_sel_list.h"

#include "foundation/log/log_file.h"
#include "labservice/contract/records.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/product.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/gui/gui_hooks.h"
#include "sources/media/workflow_data_source.h"
#include "sources/root/kvfs_folder_root.h"

#include <QDir>
#include <atomic>
#include <cmath>

namespace {

// Guards gProductData, which is copied under the lock and called outside it.
std::mutex gProductDataLock;
TProductWorkflowDataGetter gProductData;

// The least side of a picture a repository offers.
constexpr double kDropMinImageSide = 128;

// Both sides must reach the limit: 128 x 128 passes, 4000 x 127 does not. An exception while
// reading the size goes to the caller, which skips that picture.
bool dropImageSupported(TOrderImageBase& picture)
{
    const QSizeF s = picture.ImageSize();
    return s.width() >= kDropMinImageSide && s.height() >= kDropMinImageSide;
}

// Null when there is no main frame or no data source, so callers have to go on without one.
TWorkflowDataSource* dataSourceIfExists(IMainFrame* main)
{
    return main ? TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataSource>(main).get() : nullptr;
}

} // namespace

// Replaces the getter for all lists at once. An empty getter brings back the lookup in the main
// frame's workflow.
void SetImgSelProductWorkflowData(TProductWorkflowDataGetter getter)
{
    std::lock_guard g(gProductDataLock);
    gProductData = std::move(getter);
}

TWorkflowDataProductBase* ImgSelProductWorkflowData(IMainFrame* main)
{
    TProductWorkflowDataGetter getter;
    {
        // The copy lets the getter run with the lock free. The mutex is not recursive, so a getter
        // that sets another one would otherwise block itself.
        std::lock_guard g(gProductDataLock);
        getter = gProductData;
    }
    // An installed getter decides alone: if it gives null, the workflow is not asked.
    if (getter)
        return getter(main);
    try {
        return dynamic_cast<TWorkflowDataProductBase*>(WorkflowDataProductOf(main).get());
    } catch (const Exception&) {
        return nullptr; // a workflow without product data
    }
}

// ---------------------------------------------------------------- picture leaf

TKVguiVarSizeImgBase::TKVguiVarSizeImgBase(const TVarFolderRef& parent, const QString& id)
    : TKVguiVarSizeExtItem(parent, id)
{
}

// fdataToFree is the one mark of ownership; a borrowed picture is left to its owner.
TKVguiVarSizeImgBase::~TKVguiVarSizeImgBase()
{
    if (fdataToFree)
        delete Image();
}

TKVguiVarSizeListViewImgSelBase* TKVguiVarSizeImgBase::imgSelList() const
{
    return dynamic_cast<TKVguiVarSizeListViewImgSelBase*>(ListView());
}

// Shows another picture, which counts as borrowed until SetDataOwned says otherwise. The pointer
// must have been a TOrderImageBase* before it became void*, because the static_cast below cannot
// adjust the address of a derived type.
void TKVguiVarSizeImgBase::SetData(void* obj)
{
    TOrderImageBase* old = Image();
    // Setting the same picture again must stop here: for an owned one the code below would delete
    // the object it has just stored.
    if (obj == old)
        return;
    const bool freeOld = fdataToFree;
    fdataToFree = false;
    TKVguiVarSizeExtItem::SetData(obj);
    // Deleted after the base class has been given the new pointer, so the old one is no longer the
    // leaf's data when it dies.
    if (freeOld)
        delete old;
    if (auto* img = static_cast<TOrderImageBase*>(obj))
        SetTitle(img->ImageLabel());
    // The check made for the old picture says nothing about the new one.
    fImgOrderChecked = false;
}

// The mark is set after SetData, which clears it for a new picture. If the leaf already shows this
// picture, SetData returns early and the leaf simply becomes its owner.
void TKVguiVarSizeImgBase::SetDataOwned(TOrderImageBase* img)
{
    SetData(img);
    fdataToFree = img != nullptr;
}

// Runs the check at most once per picture. The flag goes up before the check, so a nested call
// returns at once and a check that throws is not repeated at every paint.
void TKVguiVarSizeImgBase::imgOrderCheckOnce(TKVguiVarSizeListViewImgSelBase* list)
{
    if (fImgOrderChecked)
        return;
    fImgOrderChecked = true;
    ImgOrderCheck(list);
}

// Makes the next layout or paint compare the picture with the order again, and asks for a new size
// because the check may swap the picture.
void TKVguiVarSizeImgBase::imgOrderCheckInvalidate()
{
    fImgOrderChecked = false;
    RecalcSize();
}

// Brings the leaf in line with the order. If the order knows the picture as another object, the
// leaf switches to that one and frees its own if it owned it. If the order has taken this very
// object, the leaf gives up ownership. If nothing is found, the leaf stays as it is.
void TKVguiVarSizeImgBase::ImgOrderCheck(TKVguiVarSizeListViewImgSelBase* list)
{
    TOrderImageBase* img = Image();
    IMainFrame* main = list ? list->mainFrame() : mainFrame();
    TPrintOrder* order = main ? main->GetOrder() : nullptr;
    if (!img || !order)
        return;
    // Starts as true, so ownership stays where it is unless the order's call clears it.
    bool imgToFree = true;
    TOrderImageBase* found = order->ImageUsedFindAndRepair(img, imgToFree);
    if (found && found != img) {
        SetData(found);
        // SetData has just reset this flag; without setting it again, the next paint would repeat
        // the check for the order's own object.
        fImgOrderChecked = true;
        found->onBitmapLoadErrorClear(main);
    } else if (found == img && !imgToFree) {
        // The order took the element's own object.
        fdataToFree = false;
        if (TWorkflowDataSource* src = dataSourceIfExists(main))
            src->setImageOwnedByRepository(img, false);
    }
}

bool TKVguiVarSizeImgBase::hasTitleBar(TKVguiVarSizeListViewImgSelBase* list)
{
    // The answer does not depend on the check, but calcItemSize asks for the title bar before the
    // picture size, so the size is then measured on the object the order uses.
    imgOrderCheckOnce(list);
    return list && list->ShowFileNames();
}

// Size of the picture fitted into szMax, or 0 x 0 without a picture or when it cannot be measured.
// A valid picture that fails is marked as failed and measured a second time; an invalid one gets
// no second try.
TSizeF TKVguiVarSizeImgBase::GetImageSize(const TSizeF& szMax)
{
    TOrderImageBase* img = Image();
    if (!img)
        return TSizeF(0, 0);
    const qint32 w = qint32(std::lround(szMax.width()));
    const qint32 h = qint32(std::lround(szMax.height()));
    const TOrderBitmapMode mode = GetBitmapMode();
    QSizeF sz;
    // The cache reference is fetched inside the lambda, so the second measurement does not reuse
    // the one that failed.
    auto measure = [&] { sz = img->GetImageCacheRef()->ImageSizeForMax(w, h, mode); };
    try {
        measure();
    } catch (const std::exception& e) {
        if (!img->IsImageValid()) {
            LogFatal(QStringLiteral("TKVguiVarSizeImgBase.GetImageSize"), e);
            return TSizeF(0, 0);
        }
        // Now it stands for its placeholder picture.
        img->onBitmapLoadError(mainFrame(), e);
        try {
            measure();
        } catch (const std::exception& e2) {
            LogFatal(QStringLiteral("TKVguiVarSizeImgBase.GetImageSize"), e2);
            return TSizeF(0, 0);
        }
    }
    TSizeF out(sz.width(), sz.height());
    // In crop mode the measured size may exceed the box, and the surplus is cut: 200 x 150
    // measured for a box of 200 x 100 gives 200 x 100.
    if (mode == obm_sizeMinForCrop)
        out = TSizeF(std::min(out.width(), szMax.width()), std::min(out.height(), szMax.height()));
    return out;
}

void TKVguiVarSizeImgBase::onItemPaint(TKVguiVarSizeListViewExtBase* listView)
{
    // Done before the base class paints, so that a swap of the picture takes effect in this same
    // paint.
    imgOrderCheckOnce(dynamic_cast<TKVguiVarSizeListViewImgSelBase*>(listView));
    TKVguiVarSizeExtItem::onItemPaint(listView);
}

TOrderImageBase* TKVguiVarSizeImgBase::DraggedImage()
{
    return Image();
}

TOrderImageBase* TKVguiVarSizeImgBase::DraggedImage(int index)
{
    // A leaf offers exactly one picture, at index 0.
    return index == 0 ? Image() : nullptr;
}

// Called when a taker has kept the dragged object. The leaf goes on showing it but no longer frees
// it. A picture the leaf has since replaced is ignored, so the mark of the present one is not
// touched.
void TKVguiVarSizeImgBase::DraggedImageDetach(TOrderImageBase* img)
{
    if (!img || img != Image())
        return;
    fdataToFree = false;
    if (TWorkflowDataSource* src = dataSourceIfExists(mainFrame()))
        src->setImageOwnedByRepository(img, false);
}

// ---------------------------------------------------------------- design and choice leaves

void TKVguiVarSizeImgDesignSel::onUsedUpdated()
{
    // A leaf without a control has nothing to refresh: the cast of a null fCtrl gives null.
    if (auto* c = dynamic_cast<TKVguiVarSizeListViewImgDesignSelCtrl*>(fCtrl))
        c->onUsedUpdated();
}

namespace {

TKVguiVarSizeListViewImgChoose* chooseListOf(const TKVguiVarSizeItemBase& e)
{
    return dynamic_cast<TKVguiVarSizeListViewImgChoose*>(e.ListView());
}

} // namespace

// Selecting and unselecting make the same ImageChoose call, so the HasImageChosen test before it
// sets the direction. Without that test, selecting a chosen picture would repeat the call that
// unselectImg uses to drop it.
void TKVguiVarSizeImgChoose::selectImg()
{
    TKVguiVarSizeListViewImgChoose* list = chooseListOf(*this);
    TOrderImageBase* img = Image();
    if (!list || !img || !img->IsImageValid() || list->HasImageChosen(img))
        return;
    list->ImageChoose(this);
    if (auto* c = dynamic_cast<TKVguiVarSizeListViewImgChooseCtrl*>(fCtrl))
        c->marksUpdate();
}

// Unlike selectImg this does not ask whether the picture is valid, so a chosen picture that has
// failed to load since can still be dropped.
void TKVguiVarSizeImgChoose::unselectImg()
{
    TKVguiVarSizeListViewImgChoose* list = chooseListOf(*this);
    TOrderImageBase* img = Image();
    if (!list || !img || !list->HasImageChosen(img))
        return;
    list->ImageChoose(this);
    if (auto* c = dynamic_cast<TKVguiVarSizeListViewImgChooseCtrl*>(fCtrl))
        c->marksUpdate();
}

// ---------------------------------------------------------------- folders

TKVguiVarSizeImgFolderBase::TKVguiVarSizeImgFolderBase(const TVarFolderRef& parent, const QString& id)
    : TKVguiVarSizeExtFolder(parent, id)
{
    // A folder directly under the root starts open.
    if (dynamic_cast<TKVguiVarSizeRoot*>(parent.get()))
        fExpanded = true;
}

TKVguiVarSizeImgFolderBase::~TKVguiVarSizeImgFolderBase() = default;

// Turns this into a date folder. The folder owns the date object and the base class gets the bare
// pointer. fImage is cleared because a folder stands for a date or a picture, not both.
void TKVguiVarSizeImgFolderBase::SetDateData(std::unique_ptr<TKVguiVarSizeImgFolderDate> date)
{
    fDate = std::move(date);
    fImage = nullptr;
    SetData(fDate.get());
    if (fDate)
        SetTitle(fDate->DateToStrLabel());
}

// Turns this into a picture folder. The picture is borrowed, and a date held before is freed.
void TKVguiVarSizeImgFolderBase::SetImageData(TOrderImageBase* img)
{
    fDate.reset();
    fImage = img;
    SetData(img);
}

// With '/' as separator, "/A/B" becomes "A\B". One leading separator is dropped; where the
// separator already is a backslash, the replacement changes nothing.
QString TKVguiVarSizeImgFolderBase::sourcePath() const
{
    // The tree's levels as the picture sources write them.
    QString path = Path();
    if (path.startsWith(QDir::separator()))
        path.remove(0, 1);
    return path.replace(QDir::separator(), QLatin1Char('\\'));
}

// Looks the folder up among the sources once and keeps the answer. A folder that is not found, or
// whose lookup fails, is shown inline without a header, as is a ghost node. A real one gets its
// label and its own header.
void TKVguiVarSizeImgFolderBase::folderInfoInit()
{
    if (fFolderInfoInit)
        return;
    // Set before the lookup, so a failed lookup is not repeated each time the title is asked for.
    fFolderInfoInit = true;
    fToExpandInline = true;
    IKVfsFolderPtr found;
    try {
        auto* container = dynamic_cast<IKVfsRootContainer*>(mainFrame());
        if (IKVfsRoot* root = container ? container->RootFolder() : nullptr)
            found = root->FolderFind(sourcePath());
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVguiVarSizeImgFolderBase.folderInfoInit"), e);
    }
    if (!found)
        return;
    fToExpandInline = found->IsGhostNode();
    if (fToExpandInline)
        return;
    fFolderLabel = found->folderLabel();
    // Overrides the open state the constructor gave to folders under the root: an ordinary folder
    // is closed even there, and a root folder or a drive is opened.
    SetExpanded(dynamic_cast<IKVfsRootFolder*>(found.get()) || dynamic_cast<IKVfsRootDrive*>(found.get()));
}

// The first request for a title may trigger the lookup, which changes members and so needs the
// const_cast. Date and picture folders skip it. A label found among the sources goes before the
// base class's title.
QString TKVguiVarSizeImgFolderBase::GetTitle() const
{
    if (!fDate && !fImage && !fFolderInfoInit)
        const_cast<TKVguiVarSizeImgFolderBase*>(this)->folderInfoInit();
    if (!fFolderLabel.isEmpty())
        return fFolderLabel;
    return TKVguiVarSizeExtFolder::GetTitle();
}

// A picture folder is always inline and a date folder never; any other folder goes by the lookup.
bool TKVguiVarSizeImgFolderBase::ToExpandInline()
{
    if (fImage)
        return true;
    if (fDate)
        return false;
    folderInfoInit();
    return fToExpandInline;
}

// The layout calls this on each pass, so the control is told only of a real change.
void TKVguiVarSizeImgFolderBase::SetIsOnFirstLine(bool value)
{
    if (value == fIsOnFirstLine)
        return;
    fIsOnFirstLine = value;
    if (auto* c = dynamic_cast<TKVguiVarSizeListViewImgFolderCtrlBase*>(fCtrl))
        c->firstLineChanged();
}

// Walks subfolders as well. The loop runs over a snapshot, so it does not depend on the folder's
// items staying unchanged while pictures are being chosen.
void TKVguiVarSizeImgFolderChoose::selectAllImg()
{
    for (const TVarItemRef& e : enumSnapshot()) {
        if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgChoose>(e))
            leaf->selectImg();
        else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(e))
            sub->selectAllImg();
    }
}

// Mirror of selectAllImg, with the same snapshot and the same descent into subfolders.
void TKVguiVarSizeImgFolderChoose::selectNoneImg()
{
    for (const TVarItemRef& e : enumSnapshot()) {
        if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgChoose>(e))
            leaf->unselectImg();
        else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(e))
            sub->selectNoneImg();
    }
}

// ---------------------------------------------------------------- the feed target

// Forwards the feed to the list while it lives; the list waits for a call
// under way before it goes.
class TKVguiVarSizeListViewImgSelBase::TFeedTarget final : public IDataSourceImgTarget
{
public:
    explicit TFeedTarget(TKVguiVarSizeListViewImgSelBase* list) : fList(list) {}

    // Must run before the list is destroyed. The pointer is cleared first, so that no new call can
    // start, and then the calls already counted are waited for. The wait holds no lock, so a late
    // caller can still enter, find null and leave.
    void Close()
    {
        {
            std::lock_guard g(fLock);
            fList = nullptr;
        }
        TMainThread::WaitUntil([this] { return fCalls.load() == 0; });
    }

    void ImageFeedStart() override
    {
        call([](TKVguiVarSizeListViewImgSelBase* l) { l->ImageFeedStart(); });
    }
    void ImageFeedReset(TPhotoSourceGroupBy groupBy) override
    {
        call([groupBy](TKVguiVarSizeListViewImgSelBase* l) { l->ImageFeedReset(groupBy); });
    }
    void ImageFeed(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture) override
    {
        call([&](TKVguiVarSizeListViewImgSelBase* l) { l->ImageFeed(repository, picture); });
    }
    void ImageFeedEnd() override
    {
        call([](TKVguiVarSizeListViewImgSelBase* l) { l->ImageFeedEnd(); });
    }

private:
    template <class F>
    void call(F f)
    {
        TKVguiVarSizeListViewImgSelBase* list;
        {
            std::lock_guard g(fLock);
            list = fList;
            // Counted under the same lock that reads the pointer. Otherwise Close could clear the
            // pointer and see a count of zero between the two steps, and the list would go while f
            // still has to run.
            if (list)
                fCalls += 1;
        }
        if (!list)
            return;
        // Lowers the count even when f throws. The waiters are notified after the decrease, so the
        // condition they test again already sees the new value.
        struct TDone
        {
            std::atomic<int>& calls;
            ~TDone()
            {
                calls -= 1;
                TMainThread::NotifyWaiters();
            }
        } done{fCalls};
        f(list);
    }

    std::mutex fLock;
    // Null once Close has run; after construction it is read and written under fLock.
    TKVguiVarSizeListViewImgSelBase* fList;
    std::atomic<int> fCalls{0};
};

// ---------------------------------------------------------------- list

TKVguiVarSizeListViewImgSelBase::TKVguiVarSizeListViewImgSelBase(TComponent* owner, IMainFrame* main,
                                                                 ICtrlImageEditor* ctrlEditor)
    : TKVguiVarSizeListViewExtBase(owner, main), fCtrlEditor(ctrlEditor)
{
    if (TWorkflowDataSource* src = dataSourceIfExists(main))
        fShowFileNames = src->ShowFileNames();
    // Shared, so a source may hold the target longer than the list lives; its calls then do
    // nothing.
    fFeedTarget = std::make_shared<TFeedTarget>(this);
}

// Both the feed and the drop task call into this list, so they are ended while its members still
// exist. Exceptions from the cancel are caught here because one leaving a destructor would end the
// program.
TKVguiVarSizeListViewImgSelBase::~TKVguiVarSizeListViewImgSelBase()
{
    ListClose();
    fFeedTarget->Close();
    if (fTask) {
        try {
            // Waits for the task to finish: its function holds a bare pointer to this list.
            fTask->CancelAsk(ttwm_wait);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVguiVarSizeListViewImgSelBase.Destroy"), e);
        }
        fTask.reset();
    }
    fCtrlEditor = nullptr;
    extListClose();
}

IDataSourceImgTargetPtr TKVguiVarSizeListViewImgSelBase::FeedTarget()
{
    return fFeedTarget;
}

// Looked up at first use and then kept for the list's lifetime.
TWorkflowDataSource* TKVguiVarSizeListViewImgSelBase::DataSource()
{
    if (!fDataSource)
        fDataSource = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(mainFrame());
    return fDataSource.get();
}

TThreadTaskQueueBase* TKVguiVarSizeListViewImgSelBase::bitmapTaskQueue()
{
    if (!fBitmapQueue)
        fBitmapQueue = &DataSource()->bitmapTaskQueue();
    return fBitmapQueue;
}

// A queue given to the list takes all decoding, whatever the turn. Otherwise the source chooses by
// turn, so the result is not cached.
TThreadTaskQueueBase* TKVguiVarSizeListViewImgSelBase::decodingTaskQueue(int turn)
{
    if (fBitmapQueueGiven)
        return fBitmapQueue;
    return &DataSource()->decodingTaskQueue(turn);
}

// The list's own thumbnail queue goes first, then a given bitmap queue, then the source's.
TThreadTaskQueueBase* TKVguiVarSizeListViewImgSelBase::thumbnailTaskQueue()
{
    if (fThumbnailQueue)
        return fThumbnailQueue;
    if (fBitmapQueueGiven)
        return fBitmapQueue;
    return &DataSource()->thumbnailTaskQueue();
}

TThreadTaskQueueBase* TKVguiVarSizeListViewImgSelBase::feedTaskQueue()
{
    if (!fFeedQueue)
        fFeedQueue = &DataSource()->feedCtrlTaskQueue();
    return fFeedQueue;
}

void TKVguiVarSizeListViewImgSelBase::ImageFeedStart()
{
    feedStart();
}

// Has to come before the first picture of a feed: the grouping set here decides every leaf's
// place, and the add-order numbers start at 1 again.
void TKVguiVarSizeListViewImgSelBase::ImageFeedReset(TPhotoSourceGroupBy groupBy)
{
    RootDetach();
    fGroupBy = groupBy;
    fAddOrder = 0;
}

void TKVguiVarSizeListViewImgSelBase::ImageFeed(const IDataSourceImgRepositoryPtr& repository,
                                                TOrderImageBase* picture)
{
    ImageFeedItem(repository, picture);
}

void TKVguiVarSizeListViewImgSelBase::ImageFeedEnd()
{
    feedEnd();
}

// Returns the folder the picture belongs in and puts its id within that folder into leafId. Date
// grouping makes a folder per day; the other groupings return the root.
TVarFolderRef TKVguiVarSizeListViewImgSelBase::parentFolderFor(TOrderImageBase* picture, QString& leafId)
{
    const std::shared_ptr<TKVguiVarSizeRoot> root = RootFolder();
    const TImgSelSortKeys keys = ImgSelSortKeys(*picture);
    int order = 0;
    // Numbers pictures 1, 2, 3 in the sequence they arrive; other groupings pass 0.
    if (fGroupBy == psgb_addOrder)
        order = ++fAddOrder;
    const TImgSelPlace place = ImgSelGroupingPlace(fGroupBy, keys, order);
    // Only the grouping's own levels divide the tree's paths.
    const QString sep = QDir::separator();
    if (fGroupBy == psgb_folder) {
        // The levels are kept in the id here: "A\B\p" becomes "A/B/p" where '/' is the separator,
        // and the item is then created under the root by that path.
        leafId = QString(place.LeafPath).replace(QLatin1Char('\\'), sep);
        return root;
    }
    if (fGroupBy != psgb_date) {
        // A separator inside the id would be read as a further level, so "a/b" becomes "a%_%b" and
        // stays one leaf.
        leafId = QString(place.LeafPath).replace(sep, QStringLiteral("%_%"));
        return root;
    }
    root->SetSortMode(vdm_sortDesc);
    // Cuts the day and the one character after it off the path: a DayId of 8 characters drops the
    // first 9.
    leafId = place.LeafPath.mid(place.DayId.size() + 1).replace(sep, QStringLiteral("%_%"));
    TVarFolderRef day = root->folderByPath(place.DayId, vf_createIfNot);
    // Only the first picture of a day sets the folder up, so later ones do not open it again after
    // it was closed. A picture without a valid date goes into a folder with a null QDate.
    if (!day->IsInitialized()) {
        if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(day))
            f->SetDateData(
                std::make_unique<TKVguiVarSizeImgFolderDate>(keys.Date.isValid() ? keys.Date.date() : QDate()));
        day->SetExpanded(true);
        day->initializationEndIfNot();
    }
    return day;
}

TVarFolderRef TKVguiVarSizeListViewImgSelBase::feedPrepare(const IDataSourceImgRepositoryPtr& repository,
                                                           TOrderImageBase* picture, QString& leafId)
{
    if (!picture)
        return nullptr;
    // Done before parentFolderFor, which reads the sort keys from the picture.
    picture->SortAndDesignInfoPreLoad();
    const std::shared_ptr<TKVguiVarSizeRoot> root = RootFolder();
    if (!root)
        return nullptr;
    // The leaves hold bare pointers to the repository's pictures, so the repository is handed to
    // the tree that holds them.
    if (repository)
        root->AddArcResource(repository);
    return parentFolderFor(picture, leafId);
}

// Adds a borrowed picture and returns its leaf. If the id is already taken, the leaf keeps its
// first picture, the new one is left out and the existing leaf is returned. Null means there was
// no picture, no root or no leaf of the right type.
std::shared_ptr<TKVguiVarSizeImgBase> TKVguiVarSizeListViewImgSelBase::ImageFeedItem(
    const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture)
{
    QString id;
    const TVarFolderRef parent = feedPrepare(repository, picture, id);
    if (!parent)
        return nullptr;
    const auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(parent->itemByPath(id, vf_createIfNot));
    if (!leaf)
        return nullptr;
    if (leaf->IsInitialized()) {
        LogDebug(QStringLiteral("Duplicated image in browse op: ") + id);
        return leaf;
    }
    leaf->SetData(picture);
    // Comes after SetData, because an initialized leaf is what marks the id as taken for the next
    // picture.
    leaf->InitializationEnd();
    return leaf;
}

// Feeds the product's available pictures, or the order's used ones when no product is given; with
// neither, the list is just emptied. ImageFeedEnd stands outside the try block, so it runs once on
// either path, after the loop or in the handler.
void TKVguiVarSizeListViewImgSelBase::feedOrderImages(TProduct* prod, TPhotoSourceGroupBy groupBy)
{
    ImageFeedStart();
    try {
        ImageFeedReset(groupBy);
        std::vector<TOrderImageBase*> pictures;
        if (prod)
            pictures = prod->ImgsAvailableList()->ToArray();
        else if (TPrintOrder* order = mainFrame()->GetOrder())
            pictures = order->usedImagesList().ToArray();
        for (TOrderImageBase* p : pictures) {
            // Leaves by exception when the task is cancelled; the handler below then closes the
            // feed.
            TThreadTaskQueueWithoutThread::CheckCancel();
            if (p->IsImageScrap())
                continue;
            // These pictures come from the product or the order, so there is no repository to
            // attach.
            ImageFeed(nullptr, p);
        }
        TThreadTaskQueueWithoutThread::CheckCancel();
    } catch (...) {
        ImageFeedEnd();
        throw;
    }
    ImageFeedEnd();
}

void TKVguiVarSizeListViewImgSelBase::feedProductImages(TPhotoSourceGroupBy groupBy)
{
    TWorkflowDataProductBase* wd = ImgSelProductWorkflowData(mainFrame());
    if (!wd)
        throw EToDo();
    // Sorted before the list is copied, since grouping by add order numbers the pictures in that
    // sequence.
    wd->imgAvailableSort();
    feedOrderImages(wd->CurrentProduct(), groupBy);
}

// Refreshes the leaf that already shows the picture or adds one. The result can be null, so
// callers test it before they focus.
TVarItemRef TKVguiVarSizeListViewImgSelBase::elementShowing(TOrderImageBase* img)
{
    if (TVarItemRef e = elementByData(img)) {
        e->ContentUpdate(false);
        return e;
    }
    return ImageFeedItem(nullptr, img);
}

// Adds the dropped pictures to the current product in a task. Sizes are read on the task's thread,
// while changes to the order and the tree run on the main thread, one picture per trip, so a
// cancel can take effect between pictures.
void TKVguiVarSizeListViewImgSelBase::dealWithDragOrderImagesSet(const std::shared_ptr<IDragOrderImagesSet>& set,
                                                                 bool autoFill)
{
    IMainFrame* main = mainFrame();
    fTask = feedTaskQueue()->AddCall([this, main, set, autoFill] {
        // Tells the set that its use has ended on every way out, including a cancel and a missing
        // product.
        struct TEnd
        {
            IDragOrderImagesSet& s;
            ~TEnd()
            {
                try {
                    s.DropUseEnd();
                } catch (const std::exception& e) {
                    LogError(QStringLiteral("TKVguiVarSizeListViewImgSelBase.dealWithDragOrderImagesSet"), e);
                }
            }
        } end{*set};
        TWorkflowDataProductBase* wd = nullptr;
        TProduct* prod = nullptr;
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
            wd = ImgSelProductWorkflowData(main);
            prod = wd ? wd->CurrentProduct() : nullptr;
        });
        if (!prod)
            throw EToDo();
        TVarItemRef last;
        const int count = set->DraggedImageCount();
        for (int i = 0; i < count; ++i) {
            TThreadTaskQueueWithoutThread::CheckCancel();
            TOrderImageBase* pic = set->DraggedImage(i);
            if (!pic)
                continue;
            // A picture that cannot be read is logged and skipped, and the rest of the drop goes
            // on.
            try {
                if (!dropImageSupported(*pic))
                    continue;
            } catch (const std::exception& e) {
                LogError(QStringLiteral("TKVguiVarSizeListViewImgSelBase.dealWithDragOrderImagesSet / unexpected exception"),
                         e);
                continue;
            }
            TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
                TOrderImageBase* used = prod->ImageUsedAdd(pic);
                if (!used)
                    throw Exception(QStringLiteral("TCtrlSelectImageBase.ctrlListDragDrop/ImageUsedAdd: unexpected result"));
                // The product may answer with another object it already holds. The set has to let
                // go of its picture only when that very object was taken; otherwise the set keeps
                // it.
                if (used == pic)
                    set->DraggedImageDetach(pic);
                if (const auto rec = GetMacroRecord())
                    rec->recordSelectImage(this, used);
                last = elementShowing(used);
            });
        }
        // Waits until all pictures are in, so the filling can draw on the whole drop.
        if (autoFill)
            TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { wd->autofillUserFramesToDo(); });
        // Focus and the change notice come once, at the end, rather than for each picture.
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
            if (last)
                last->Focus();
            main->orderChanged();
        });
    }, {}, false);
}

// Takes ownership of img at once, so each throw below frees it.
void TKVguiVarSizeListViewImgSelBase::macroImageSelect(TOrderImageBase* img)
{
    std::unique_ptr<TOrderImageBase> own(img);
    TWorkflowDataProductBase* wd = ImgSelProductWorkflowData(mainFrame());
    TProduct* prod = wd ? wd->CurrentProduct() : nullptr;
    if (!prod)
        throw EToDo();
    TOrderImageBase* used = prod->ImageUsedAdd(img);
    if (!used)
        throw Exception(QStringLiteral("TKVguiVarSizeListViewImgSelBase.macroImageSelect/ImageUsedAdd: unexpected result"));
    // The product has kept this object. If it answered with another one, img is freed on return
    // and the leaf shows the product's.
    if (used == img)
        own.release();
    if (TVarItemRef e = elementShowing(used))
        e->Focus();
    mainFrame()->orderChanged();
}

// Owns img and uses it mainly for its ImageID: the order's own object with that id is what gets
// removed. A picture the order or the current product does not use changes nothing and gives no
// notice.
void TKVguiVarSizeListViewImgSelBase::macroImageUnselect(TOrderImageBase* img)
{
    std::unique_ptr<TOrderImageBase> own(img);
    TPrintOrder* order = mainFrame()->GetOrder();
    TOrderImageBase* used = order ? order->ImageUsedFind(img->ImageID()) : nullptr;
    if (!used)
        return;
    if (used == img)
        own.release();
    TWorkflowDataProductBase* wd = ImgSelProductWorkflowData(mainFrame());
    TProduct* prod = wd ? wd->CurrentProduct() : nullptr;
    if (!prod)
        throw EToDo();
    if (!prod->IsImageUsed(used))
        return;
    prod->ImageUsedDel(mainFrame(), used, false);
    // The leaf stays in the tree and is only refreshed to show that its picture is no longer used.
    if (TVarItemRef e = elementByData(used)) {
        e->ContentUpdate(false);
        e->Focus();
    }
    mainFrame()->orderChanged();
}

// Throws when no leaf shows the picture; it does not add one.
void TKVguiVarSizeListViewImgSelBase::SeekToImage(TOrderImageBase* img)
{
    const TVarItemRef e = elementByData(img);
    if (!e)
        throw Exception(QStringLiteral("TKVguiVarSizeListViewImgSelBase.SeekToImage: image not found"));
    e->Focus();
}

void TKVguiVarSizeListViewImgSelBase::SeekToDate(const TKVguiVarSizeImgFolderDate& date)
{
    // vf_optional looks the day up without creating it, so a missing date ends in the exception
    // and leaves no empty folder behind.
    const TVarFolderRef f = RootFolder()->folderByPath(date.DateToStrID(), vf_optional);
    if (!f)
        throw Exception(QStringLiteral("TKVguiVarSizeListViewImgSelBase.SeekToDate: date not found"));
    f->SetExpanded(true);
    f->Focus();
}

void TKVguiVarSizeListViewImgSelBase::SeekToEnd()
{
    if (const TVarItemRef e = RootFolder()->lastElement())
        e->Focus();
}

// Stores the setting in the data source too, where lists created later read it. Controls without
// an element are passed over here and get the setting in itemControlGet.
void TKVguiVarSizeListViewImgSelBase::SetShowFileNames(bool value)
{
    if (value == fShowFileNames)
        return;
    fShowFileNames = value;
    DataSource()->SetShowFileNames(value);
    ForEachInTree([value](TComponent* c) {
        if (auto* ctrl = dynamic_cast<TKVguiVarSizeListViewImgCtrlBase*>(c))
            if (ctrl->Element())
                ctrl->showFileNamesSet(value);
    });
    // The title bar selects another item style with other margins, so item sizes change.
    askRecalcAll();
}

TKVguiVarSizeListViewExtCtrlItem* TKVguiVarSizeListViewImgSelBase::itemControlGet(
    const std::shared_ptr<TKVguiVarSizeExtItem>& element)
{
    TKVguiVarSizeListViewExtCtrlItem* c = TKVguiVarSizeListViewExtBase::itemControlGet(element);
    // The control may have had no element when the setting last changed, so it is set each time
    // one is handed out.
    if (auto* img = dynamic_cast<TKVguiVarSizeListViewImgCtrlBase*>(c))
        img->showFileNamesSet(fShowFileNames);
    return c;
}

// ---------------------------------------------------------------- layout

bool TKVguiVarSizeListViewImgSelBase::folderWithoutHeader(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder)
{
    // With horizontal scrolling no folder has a header; otherwise only inline folders go without.
    if (pass->HorzScroll())
        return true;
    auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(folder);
    return f && f->ToExpandInline();
}

// The width follows the picture while the height stays that of the full room, so items in a row
// are equally high. With a maximum of 200 x 200 and margins of 5, the room is 190 x 190, and a
// picture measured as 100 x 190 gives an item of 110 x 200.
TSizeF TKVguiVarSizeListViewImgSelBase::calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item)
{
    auto e = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(item);
    if (!e || e->ImageDeleted())
        return TSizeF(0, 0);
    const bool tv = e->hasTitleBar(this);
    const TRectF m = getStyleInfo(itemStyleID(pass->Kztd(), tv));
    const TSizeF max = pass->ItemSizeMax();
    // Keeps at least 30 for the picture even if that breaks the maximum: a height of 30 with
    // margins of 5 leaves 20, is raised to 30 and gives an item 40 high.
    const TSizeF room(std::max(30.0, max.width() - m.left() - m.right()),
                      std::max(30.0, max.height() - m.top() - m.bottom()));
    const TSizeF pic = e->GetImageSize(room);
    return TSizeF(m.left() + pic.width() + m.right(), m.top() + room.height() + m.bottom());
}

TSizeF TKVguiVarSizeListViewImgSelBase::calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder,
                                                            bool expanded)
{
    if (folder.get() == RootFolder().get())
        return TSizeF(-1, 0);
    if (folderWithoutHeader(pass, folder))
        return TSizeF(0, 0);
    bool firstLine = pass->IsFirstLine();
    if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(folder)) {
        // Stored in the folder because calcFolderEndSize and applyFolderStart read it later to
        // pick the same style as here.
        f->SetIsOnFirstLine(firstLine);
        firstLine = f->IsOnFirstLine();
    }
    const TRectF m = getStyleInfo(folderStyleID(pass->Kztd(), expanded, firstLine));
    pass->SetIndentLeft(float(m.left()));
    return TSizeF(-1, std::max<double>(fMinFolderHeight, m.top()));
}

// Relies on calcFolderStartSize having run for this folder, since the first-line state comes from
// there.
TSizeF TKVguiVarSizeListViewImgSelBase::calcFolderEndSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder)
{
    if (folder.get() == RootFolder().get())
        return TSizeF(-1, 0);
    if (folderWithoutHeader(pass, folder))
        return TSizeF(0, 0);
    auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(folder);
    const TRectF m = getStyleInfo(folderStyleID(pass->Kztd(), true, f && f->IsOnFirstLine()));
    return TSizeF(-1, std::max(0.0, m.bottom()));
}

// Sets the same left indent as calcFolderStartSize does for an open folder, without measuring the
// header again.
void TKVguiVarSizeListViewImgSelBase::applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder)
{
    if (folder.get() == RootFolder().get() || folderWithoutHeader(pass, folder))
        return;
    auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(folder);
    pass->SetIndentLeft(float(getStyleInfo(folderStyleID(pass->Kztd(), true, f && f->IsOnFirstLine())).left()));
}

bool TKVguiVarSizeListViewImgSelBase::folderDrawnExpanded(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder)
{
    // These have no header to open them by, so their items are shown whatever Expanded() says.
    if (folder.get() == RootFolder().get() || folderWithoutHeader(pass, folder))
        return true;
    return folder->Expanded();
}

// Width taken by folder indents: one left margin for dates, three for folders, none otherwise. A
// margin of 12 gives 12 or 36.
float TKVguiVarSizeListViewImgSelBase::reservedWidth()
{
    int times = 0;
    if (fGroupBy == psgb_date)
        times = 1;
    else if (fGroupBy == psgb_folder)
        times = 3;
    if (!times)
        return 0;
    const TRectF m = getStyleInfo(folderStyleID(mainFrame()->KZTdesign(), true, true));
    return float(times * m.left());
}

// ---------------------------------------------------------------- design and choice lists

TKVguiVarSizeListViewImgDesignSel::TKVguiVarSizeListViewImgDesignSel(TComponent* owner, IMainFrame* main)
    : TImgDesignSelClasses(owner, main, nullptr)
{
    // Overrides what the base constructor read from the data source. The field is set directly, as
    // SetShowFileNames would store the change in the source.
    fShowFileNames = false;
    SetVarDragMode(vdm_dragOnVertOnly);
}

// Goes through the controls, not the leaves, and skips those that show no element at the moment.
void TKVguiVarSizeListViewImgDesignSel::refreshImagesUsed()
{
    ForEachInTree([](TComponent* c) {
        if (auto* ctrl = dynamic_cast<TKVguiVarSizeListViewImgDesignSelCtrl*>(c))
            if (ctrl->Element())
                ctrl->onUsedUpdated();
    });
}

TKVguiVarSizeListViewImgChoose::TKVguiVarSizeListViewImgChoose(TComponent* owner, IMainFrame* main)
    : TImgChooseClasses(owner, main, nullptr)
{
    SetSpacesDefault(TSizeF(2, 2));
}
