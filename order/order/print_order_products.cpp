// The order's product and used-picture operations.
#include "order/order/print_order.h"
#include "order/order/media_save_replace.h"

#include "foundation/lists/arc_list.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"

#include <QHash>
#include <mutex>

namespace {

// Gives null without a main window, and callers also test the result before using it. It suits
// code that only clears or compares what a workflow kept, where missing data simply means there is
// nothing to do.
template <class T>
std::shared_ptr<T> DataIfExists(IMainFrame* main)
{
    return main ? TCtrlScreenBase::WorkflowDataIfExists<T>(main) : nullptr;
}

// Callers dereference the result untested. They call it only after WorkflowTypeOf returned a type
// other than TWorkflowNone, which already proves that there is a main window; keep that order of
// the conditions.
template <class T>
std::shared_ptr<T> Data(IMainFrame* main)
{
    return main ? TCtrlScreenBase::WorkflowData<T>(main) : nullptr;
}

TWorkflowType WorkflowTypeOf(IMainFrame* main)
{
    return main ? main->getWorkflowType() : TWorkflowNone;
}

// `main` is not tested: the deletions come here only after matching a real workflow type, which
// WorkflowTypeOf never gives for a null main window.
void WorkflowLeave(IMainFrame* main)
{
    main->setWorkflowType(TWorkflowNone);
}

} // namespace

// ------------------------------------------------------------- products

TTirageProduct* TPrintOrder::TirageProductAdd(Tirage2* tir, qint32 qty)
{
    // As in the other add methods, the list takes the product last. If a setter raises, the
    // unique_ptr frees the half-made product and the order's list is as it was.
    TOrderLock::TWrite w(fLock);
    auto prod = std::make_unique<TTirageProduct>(this);
    prod->SetTirage(tir);
    prod->SetQuantity(qty);
    // Taken before the move, which leaves `prod` null. The returned pointer is not the caller's to
    // free; it is good until the product is deleted from the order.
    TTirageProduct* p = prod.get();
    fprodPrintsList->Add(std::move(prod));
    return p;
}

// The first match in list order wins. A null `tir` is not refused: it matches a print whose
// Tirage() is null. No lock is taken here.
TTirageProduct* TPrintOrder::TirageProductFind(const Tirage2* tir) const
{
    for (TTirageProduct* p : *fprodPrintsList)
        if (p->Tirage() == tir)
            return p;
    return nullptr;
}

TTirageProduct* TPrintOrder::GetFirstDirectPrintProduct() const
{
    for (TTirageProduct* p : *fprodPrintsList)
        if (p->IsDirectPrint())
            return p;
    return nullptr;
}

// The exact complement of GetFirstDirectPrintProduct: each print is seen by one of the two, so
// both return null only when the order has no print product.
TTirageProduct* TPrintOrder::GetFirstLabPrintProduct() const
{
    for (TTirageProduct* p : *fprodPrintsList)
        if (!p->IsDirectPrint())
            return p;
    return nullptr;
}

void TPrintOrder::CheckNoCdToBurnOnKiosk() const
{
    if (HasDirectBurn())
        throw EUser(DefaultTexts().txOnlyOneOrderBurnOnKiosk);
}

TMediaSaveProduct* TPrintOrder::getMediaSaveToBurnOnKiosk() const
{
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        if (p->IsDirectBurn())
            return p;
    return nullptr;
}

TMediaSaveProduct* TPrintOrder::MediaSaveProductAdd(ProductMediaSave2* tir, qint32 qty)
{
    TOrderLock::TWrite w(fLock);
    // Tested before anything is made, so a refused second disc raises EUser with the order
    // unchanged. A null record skips the test.
    if (tir && tir->DirectBurn())
        CheckNoCdToBurnOnKiosk();
    auto prod = std::make_unique<TMediaSaveProduct>(this);
    prod->SetTirage(tir);
    prod->SetQuantity(qty);
    TMediaSaveProduct* p = prod.get();
    fprodMediaSavesList->Add(std::move(prod));
    SetDirty();
    return p;
}

// Puts a new media save product in the place of `replaced` under one hold of the lock, so no
// reader sees the step between. The new product goes to the end of the list, not to the old
// position. `replaced` is freed on success; the caller must use the returned pointer from then on.
TMediaSaveProduct* MediaSaveProductReplace(TPrintOrder& order, TMediaSaveProduct* replaced, ProductMediaSave2* tir,
                                           qint32 qty)
{
    TOrderLock::TWrite w(order.lock());
    TOwnerList<TMediaSaveProduct>& products = order.MediaSavesProducts();
    if (!replaced || !products.Contains(replaced))
        throw Exception(QStringLiteral("MediaSaveProductReplace: product not in the order"));
    // CheckNoCdToBurnOnKiosk would also count the disc that is about to go. Example: with one
    // station disc D and one lab disc L, replacing D by a station disc passes, since D is skipped
    // in the loop and L does not burn here; replacing L by one raises EUser because D stays.
    if (tir && tir->DirectBurn()) {
        // The replaced disc makes room for the new one; nothing else does.
        bool otherDisc = !replaced->IsDirectBurn() && order.HasDirectBurn();
        for (TMediaSaveProduct* p : products)
            otherDisc = otherDisc || (p != replaced && p->IsDirectBurn());
        if (otherDisc)
            throw EUser(DefaultTexts().txOnlyOneOrderBurnOnKiosk);
    }
    auto prod = std::make_unique<TMediaSaveProduct>(&order);
    prod->SetTirage(tir);
    prod->SetQuantity(qty);
    // Must come before the deletion below, which frees `replaced`. Making and adding the new
    // product first also means that an exception up to there leaves the old one in the order.
    prod->SetImgsAvailableList(replaced->ImgsAvailableList());
    TMediaSaveProduct* made = prod.get();
    products.Add(std::move(prod));
    // False keeps the customer in the media save workflow. The deletion still clears the
    // workflow's current product if it was `replaced`, so a caller who wants the new one selected
    // has to set it. It also takes the order's write lock again, so that lock has to admit its own
    // holder.
    order.MediaSaveProductDel(replaced, false);
    order.SetDirty();
    return made;
}

TTemplateProduct* TPrintOrder::TemplateProductAdd(Tirage2* tir, qint32 qty)
{
    TOrderLock::TWrite w(fLock);
    auto prod = std::make_unique<TTemplateProduct>(this);
    prod->SetTirage(tir);
    prod->SetQuantity(qty);
    // A null record counts as a classic template.
    prod->SetTplType(tir && tir->TemplateCalendrierMois() ? TTemplateType::MonthCalendar
                                                         : TTemplateType::ClassicTemplate);
    TTemplateProduct* p = prod.get();
    fprodTemplatesList->Add(std::move(prod));
    SetDirty();
    return p;
}

TAlbumProduct* TPrintOrder::AlbumProductAdd(AlbumPhotographe2* alb, qint32 qty)
{
    TOrderLock::TWrite w(fLock);
    auto prod = std::make_unique<TAlbumProduct>(this);
    prod->SetAlbum(alb);
    prod->SetQuantity(qty);
    TAlbumProduct* p = prod.get();
    fprodAlbumsList->Add(std::move(prod));
    SetDirty();
    return p;
}

// Must run while `prod` is still alive: the dynamic_cast below reads the object, so calling this
// after the list has freed it would be undefined. The data of all five product kinds is looked at,
// not just that of the current workflow, because data of a workflow the customer left can still
// hold the pointer.
void TPrintOrder::workflowProductsForget(const TProductBase* prod)
{
    // Screens keep the product they work on; a freed one must not stay
    // there, whatever the workflow.
    if (auto d = DataIfExists<TWorkflowDataProductPrint>(fMainFrame)) {
        if (d->currentPrintProduct() == prod)
            d->SetcurrentPrintProduct(nullptr);
        // Only a print can be in the list; any other product is not looked for.
        auto* print = dynamic_cast<TTirageProduct*>(const_cast<TProductBase*>(prod));
        if (print && d->hasCurrentPrintProductList())
            d->currentPrintProductList()->Remove(print);
    }
    if (auto d = DataIfExists<TWorkflowDataProductMediaSave>(fMainFrame); d && d->currentMediaSaveProduct() == prod)
        d->SetcurrentMediaSaveProduct(nullptr);
    if (auto d = DataIfExists<TWorkflowDataProductCard>(fMainFrame); d && d->currentCardProduct() == prod)
        d->SetcurrentCardProduct(nullptr);
    if (auto d = DataIfExists<TWorkflowDataProductCalendar>(fMainFrame); d && d->currentCalendarProduct() == prod)
        d->SetcurrentCalendarProduct(nullptr);
    if (auto d = DataIfExists<TWorkflowDataProductAlbum>(fMainFrame); d && d->currentAlbumProduct() == prod)
        d->SetcurrentAlbumProduct(nullptr);
}

// Takes the print product out of each group and drops the groups left with no format. `tir` must
// still be alive, as it is handed to the groups.
void TPrintOrder::imageTirageGroupsOfProductDel(TTirageProduct* tir)
{
    auto& groups = *fImagesSelectionneesTirage;
    // The index moves on only when nothing was deleted. With three groups where the one at 1
    // becomes empty, Delete(1) brings the last one to 1, and `i` stays at 1 to look at it next.
    for (int i = 0; i < groups.Count();) {
        TImageTirageGroupData* group = groups[i];
        group->TirageProductDel(fMainFrame, tir, true);
        if (group->LstFormats().empty())
            groups.Delete(i);
        else
            ++i;
    }
}

void TPrintOrder::TirageProductDel(TTirageProduct* tir, bool resetWorkflow)
{
    TOrderLock::TWrite w(fLock);
    // A null product, or one that is not in this order, is ignored without marking the order
    // changed. The same holds for the other three deletions.
    if (!tir || !fprodPrintsList->Contains(tir))
        return;
    // Has to precede workflowProductsForget, which clears the very selection compared here;
    // afterwards the workflow would never be left.
    if (resetWorkflow && WorkflowTypeOf(fMainFrame) == TWorkflowPrint &&
        Data<TWorkflowDataProductPrint>(fMainFrame)->hasCurrentPrintProduct(tir))
        WorkflowLeave(fMainFrame);
    // The groups and the workflow data let go of the product first; Remove then frees it, after
    // which `tir` must not be used.
    imageTirageGroupsOfProductDel(tir);
    workflowProductsForget(tir);
    fprodPrintsList->Remove(tir);
    SetDirty();
}

void TPrintOrder::MediaSaveProductDel(TMediaSaveProduct* tir, bool resetWorkflow)
{
    TOrderLock::TWrite w(fLock);
    if (!tir || !fprodMediaSavesList->Contains(tir))
        return;
    if (resetWorkflow && WorkflowTypeOf(fMainFrame) == TWorkflowMediaSave &&
        Data<TWorkflowDataProductMediaSave>(fMainFrame)->currentMediaSaveProduct() == tir)
        WorkflowLeave(fMainFrame);
    workflowProductsForget(tir);
    fprodMediaSavesList->Remove(tir);
    SetDirty();
}

void TPrintOrder::TemplateProductDel(TTemplateProduct* tir, bool resetWorkflow)
{
    TOrderLock::TWrite w(fLock);
    if (!tir || !fprodTemplatesList->Contains(tir))
        return;
    // Templates serve two kinds of workflow data: cards and designer prints share one, monthly and
    // annual calendars the other. The type is tested first, so that only the data of the current
    // workflow is asked for.
    if (resetWorkflow) {
        const TWorkflowType type = WorkflowTypeOf(fMainFrame);
        const bool card = (type == TWorkflowCard || type == TWorkflowDesignerPrint) &&
                          Data<TWorkflowDataProductCard>(fMainFrame)->currentCardProduct() == tir;
        const bool calendar = (type == TWorkflowCalendarMonthly || type == TWorkflowCalendarAnnual) &&
                              Data<TWorkflowDataProductCalendar>(fMainFrame)->currentCalendarProduct() == tir;
        if (card || calendar)
            WorkflowLeave(fMainFrame);
    }
    workflowProductsForget(tir);
    fprodTemplatesList->Remove(tir);
    // The order does not own this page. It is cleared whichever template goes, so the sending step
    // cannot keep a page of the freed product.
    fSendActivePage = nullptr;
    SetDirty();
}

void TPrintOrder::AlbumProductDel(TAlbumProduct* alb, bool resetWorkflow)
{
    TOrderLock::TWrite w(fLock);
    if (!alb || !fprodAlbumsList->Contains(alb))
        return;
    if (resetWorkflow && WorkflowTypeOf(fMainFrame) == TWorkflowAlbum &&
        Data<TWorkflowDataProductAlbum>(fMainFrame)->currentAlbumProduct() == alb)
        WorkflowLeave(fMainFrame);
    workflowProductsForget(alb);
    fprodAlbumsList->Remove(alb);
    SetDirty();
}

// Finds the list from the real type of the object and always lets the customer leave its workflow.
// A null `prod` fails all four casts and raises like an unknown type.
void TPrintOrder::ProductDel(TProduct* prod)
{
    if (auto* p = dynamic_cast<TTirageProduct*>(prod))
        TirageProductDel(p, true);
    else if (auto* p = dynamic_cast<TMediaSaveProduct*>(prod))
        MediaSaveProductDel(p, true);
    else if (auto* p = dynamic_cast<TTemplateProduct*>(prod))
        TemplateProductDel(p, true);
    else if (auto* p = dynamic_cast<TAlbumProduct*>(prod))
        AlbumProductDel(p, true);
    else
        throw Exception(QStringLiteral("TPrintOrder.ProductDel: unsupported product type"));
}

void TPrintOrder::ProductsClean()
{
    try {
        // Held over the whole pass, so the products chosen are still there when they are deleted.
        // ProductDel takes the same lock again inside.
        TOrderLock::TWrite w(fLock);
        auto printData = DataIfExists<TWorkflowDataProductPrint>(fMainFrame);
        auto mediaData = DataIfExists<TWorkflowDataProductMediaSave>(fMainFrame);
        auto albumData = DataIfExists<TWorkflowDataProductAlbum>(fMainFrame);
        auto cardData = DataIfExists<TWorkflowDataProductCard>(fMainFrame);
        auto calendarData = DataIfExists<TWorkflowDataProductCalendar>(fMainFrame);

        // Products are gathered first because ProductDel removes from the lists being walked.
        std::vector<TProduct*> toDel;
        // Only the current print product is spared. An empty print that is merely in the current
        // print list is deleted, and taken out of that list below.
        for (TTirageProduct* p : *fprodPrintsList)
            if (p->IsEmpty() && !(printData && printData->currentPrintProduct() == p))
                toDel.push_back(p);
        for (TMediaSaveProduct* p : *fprodMediaSavesList)
            if (p->IsEmpty() && !(mediaData && mediaData->currentMediaSaveProduct() == p))
                toDel.push_back(p);
        for (TAlbumProduct* p : *fprodAlbumsList)
            if (p->IsEmpty() && !(albumData && albumData->currentAlbumProduct() == p))
                toDel.push_back(p);
        // A template can be the selection of either the card or the calendar data, so it is spared
        // if one of them holds it.
        for (TTemplateProduct* p : *fprodTemplatesList)
            if (p->IsEmpty() && !(cardData && cardData->currentCardProduct() == p) &&
                !(calendarData && calendarData->currentCalendarProduct() == p))
                toDel.push_back(p);
        // With nothing to delete the main window is not told of a change.
        if (toDel.empty())
            return;
        for (TProduct* p : toDel) {
            if (auto* print = dynamic_cast<TTirageProduct*>(p); print && printData &&
                                                               printData->hasCurrentPrintProductList())
                printData->currentPrintProductList()->Remove(print);
            // Logged before the deletion, since DebugLabel needs the product alive.
            LogDebugFmt(QStringLiteral("TPrintOrder.ProductsClean: del product=%s"), {p->DebugLabel()});
            ProductDel(p);
        }
        if (fMainFrame)
            fMainFrame->orderChanged();
    } catch (const std::exception& e) {
        // An exception ends the pass where it happened: products already deleted stay deleted, the
        // rest wait for another call, and orderChanged is not called.
        LogFatal(QStringLiteral("TPrintOrder.ProductsClean"), e);
    }
}

// Example: the customer leaves an empty album for the print workflow. The type is now
// TWorkflowPrint, so the album selection is cleared, and ProductsClean, which spares selected
// products, can then delete that album. The products that are not empty stay in the order and only
// lose their selection.
bool TPrintOrder::ProductsSelectionClear()
{
    const TWorkflowType type = WorkflowTypeOf(fMainFrame);
    bool cleared = false;
    if (auto d = DataIfExists<TWorkflowDataProductPrint>(fMainFrame); d && type != TWorkflowPrint) {
        if (d->currentPrintProduct() || d->hasCurrentPrintProductList()) {
            d->SetcurrentPrintProduct(nullptr);
            d->currentPrintProductList()->Clear();
            cleared = true;
        }
    }
    if (auto d = DataIfExists<TWorkflowDataProductMediaSave>(fMainFrame);
        d && type != TWorkflowMediaSave && d->currentMediaSaveProduct()) {
        d->SetcurrentMediaSaveProduct(nullptr);
        cleared = true;
    }
    if (auto d = DataIfExists<TWorkflowDataProductAlbum>(fMainFrame);
        d && type != TWorkflowAlbum && d->currentAlbumProduct()) {
        d->SetcurrentAlbumProduct(nullptr);
        cleared = true;
    }
    if (auto d = DataIfExists<TWorkflowDataProductCard>(fMainFrame);
        d && type != TWorkflowCard && type != TWorkflowDesignerPrint && d->currentCardProduct()) {
        d->SetcurrentCardProduct(nullptr);
        cleared = true;
    }
    if (auto d = DataIfExists<TWorkflowDataProductCalendar>(fMainFrame);
        d && type != TWorkflowCalendarMonthly && type != TWorkflowCalendarAnnual && d->currentCalendarProduct()) {
        d->SetcurrentCalendarProduct(nullptr);
        cleared = true;
    }
    // Must follow the clearing: run earlier, ProductsClean would still see those products as
    // selected and keep them.
    if (cleared)
        ProductsClean();
    return cleared;
}

// -------------------------------------------------------- used pictures

struct TPrintOrder::TLookups {
    // All bits set, a value that the lists' Version() is not expected to reach. Both look-ups
    // start with it, so the first search builds them.
    static constexpr std::uint64_t kStale = ~std::uint64_t(0);

    // Guards the two tables and their versions, as searches fill them while holding only a shared
    // order lock. It is a plain std::mutex: calling ImageUsedFind or ImagesSelectionneesTirageFind
    // while holding it would deadlock.
    std::mutex lock;
    // The first of an id, as a walk of the list would find it.
    QHash<QString, TOrderImageBase*> usedById;
    std::uint64_t usedVersion = kStale;
    QHash<const TOrderImageBase*, TImageTirageGroupData*> groupByImage;
    std::uint64_t groupsVersion = kStale;

    void usedRebuild(const TOwnerList<TOrderImageBase>& used)
    {
        usedById.clear();
        usedById.reserve(used.Count());
        // Walked backwards because QHash::insert overwrites. For pictures A, B, C where A and C
        // have the same id, C goes in first and A then replaces it, so the first in the list wins.
        for (int i = used.Count() - 1; i >= 0; --i)
            usedById.insert(used[i]->ImageID(), used[i]);
        // Set last, so a rebuild cut short by an exception still counts as stale.
        usedVersion = used.Version();
    }

    // Keyed by the picture's address, not its id. A group that gets another picture makes its key
    // wrong without the list itself changing, which is why PrintGroupImageChanged exists.
    void groupsRebuild(const TOwnerList<TImageTirageGroupData>& groups)
    {
        groupByImage.clear();
        groupByImage.reserve(groups.Count());
        for (int i = groups.Count() - 1; i >= 0; --i)
            groupByImage.insert(groups[i]->Image(), groups[i]);
        groupsVersion = groups.Version();
    }
};

TPrintOrder::TLookupsRef TPrintOrder::makeLookups()
{
    // The function pointer as deleter lets the header hold a TLookups it only declares; the delete
    // is compiled here, where the type is complete.
    return TLookupsRef(new TLookups, [](TLookups* l) { delete l; });
}

// The caller must hold fLookups->lock. Returns null for an unknown id.
TOrderImageBase* TPrintOrder::usedLookup(const QString& imageId) const
{
    TLookups& l = *fLookups;
    // One comparison per search while the list stands still; the full walk is paid once after a
    // change.
    if (l.usedVersion != fimgList->Version())
        l.usedRebuild(*fimgList);
    TOrderImageBase* img = l.usedById.value(imageId);
    if (img && img->ImageID() != imageId) { // its id changed since
        l.usedRebuild(*fimgList);
        img = l.usedById.value(imageId);
    }
    return img;
}

TOrderImageBase* TPrintOrder::ImageUsedFind(const QString& imageId) const
{
    std::lock_guard g(fLookups->lock);
    return usedLookup(imageId);
}

TImageTirageGroupData* TPrintOrder::ImagesSelectionneesTirageFind(const TOrderImageBase* img) const
{
    if (!img)
        return nullptr;
    TLookups& l = *fLookups;
    std::lock_guard g(l.lock);
    if (l.groupsVersion != fImagesSelectionneesTirage->Version())
        l.groupsRebuild(*fImagesSelectionneesTirage);
    // QHash::value gives null for a picture without a group.
    return l.groupByImage.value(img);
}

void TPrintOrder::PrintGroupAdd(std::unique_ptr<TImageTirageGroupData> group)
{
    TOrderLock::TWrite w(fLock);
    TLookups& l = *fLookups;
    std::lock_guard g(l.lock);
    // Read before Add, which changes the version. Only a table that was right until now may be
    // patched; marking an old one as current would hide the earlier changes.
    const bool current = l.groupsVersion == fImagesSelectionneesTirage->Version();
    TImageTirageGroupData* added = group.get();
    fImagesSelectionneesTirage->Add(std::move(group));
    // If the picture already has a group, the table keeps it and its version stays behind, so the
    // next search rebuilds and the first group still wins.
    if (current && !l.groupByImage.contains(added->Image())) {
        l.groupByImage.insert(added->Image(), added);
        l.groupsVersion = fImagesSelectionneesTirage->Version();
    }
}

void TPrintOrder::PrintGroupImageChanged()
{
    std::lock_guard g(fLookups->lock);
    fLookups->groupsVersion = TLookups::kStale;
}

TImageTirageGroupData* TPrintOrder::FindTirageGroupDataByImgId(const QString& imageId) const
{
    // The mutex is taken twice in turn, not nested. An unknown id gives a null picture, for which
    // the second search returns null.
    return ImagesSelectionneesTirageFind(ImageUsedFind(imageId));
}

TProductBase* TPrintOrder::ImageUsedByProduct(const TOrderImageBase* img) const
{
    for (TTirageProduct* p : *fprodPrintsList)
        if (p->IsImageUsed(img))
            return p;
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        if (p->IsImageUsed(img))
            return p;
    for (TTemplateProduct* p : *fprodTemplatesList)
        if (p->IsImageUsed(img))
            return p;
    for (TAlbumProduct* p : *fprodAlbumsList)
        if (p->IsImageUsed(img))
            return p;
    return nullptr;
}

// When the id is already in the order, the result is that object and `image` is left to the
// caller, who should compare the two pointers to know who owns it.
TOrderImageBase* TPrintOrder::GlobalImageUsedAdd(TOrderImageBase* image)
{
    if (!image)
        return nullptr;
    TOrderLock::TWrite w(fLock);
    const QString id = image->ImageID();
    TOrderImageBase* found = ImageUsedFind(id);
    if (!found) {
        if (!image->IsImageValid()) {
            LogDebugFmt(QStringLiteral("TPrintOrder.ImageUsedAdd(%s): image invalid"), {id});
            return nullptr;
        }
        // Done before the mutex is taken, so that neither call runs while the look-ups are locked.
        image->UsedPrepare(fMainFrame);
        SetDirty();
        std::lock_guard g(fLookups->lock);
        // The look-up stays current: adding one does not rebuild it.
        const bool current = fLookups->usedVersion == fimgList->Version();
        fimgList->Add(image);
        if (current) {
            // No test for an existing entry is needed, unlike in PrintGroupAdd: the search above
            // found none for this id.
            fLookups->usedById.insert(id, image);
            fLookups->usedVersion = fimgList->Version();
        }
        return image;
    }
    // A picture already there is prepared again if valid. An invalid one is returned as it is;
    // ImageUsedFindAndRepair is what swaps it.
    if (found->IsImageValid())
        found->UsedPrepare(fMainFrame);
    return found;
}

// Nothing is returned, so the caller must already have the pointer: after the release nobody else
// frees the picture. An unknown id changes nothing.
void TPrintOrder::GlobalImageUsedDel(const QString& imageId)
{
    TOrderLock::TWrite w(fLock);
    TOrderImageBase* img = ImageUsedFind(imageId);
    if (!img)
        return;
    SetDirty();
    // The group is freed with its formats, whereas the picture itself is only extracted at the
    // end.
    if (TImageTirageGroupData* group = ImagesSelectionneesTirageFind(img))
        fImagesSelectionneesTirage->Remove(group);
    for (TTemplateProduct* p : *fprodTemplatesList)
        p->ImageUsedDel(fMainFrame, img, true);
    for (TAlbumProduct* p : *fprodAlbumsList)
        p->ImageUsedDel(fMainFrame, img, true);
    // The picture goes back to the caller: no copy may still name it.
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        p->ImageUsedDel(fMainFrame, img, true);
    fimgList->Extract(img).release();
}

bool TPrintOrder::ImageUsedReplace(TOrderImageBase* oldimg, TOrderImageBase* newimg)
{
    TOrderLock::TWrite w(fLock);
    // Checked before any product is touched, so a picture foreign to the order raises with nothing
    // replaced.
    const int index = fimgList->IndexOf(oldimg);
    if (index < 0)
        throw Exception(QStringLiteral("TPrintOrder.ImageUsedReplace: image not found"));
    bool used = false;
    if (TImageTirageGroupData* group = ImagesSelectionneesTirageFind(oldimg)) {
        group->SetImage(newimg);
        used = true;
    }
    // The call stands left of `||` on purpose: with `used` first, the evaluation would stop at the
    // first user and later products would keep the old picture.
    for (TTemplateProduct* p : *fprodTemplatesList)
        used = p->ImageReplace(oldimg, newimg) || used;
    for (TAlbumProduct* p : *fprodAlbumsList)
        used = p->ImageReplace(oldimg, newimg) || used;
    // oldimg is freed below: the copies must not keep it either.
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        used = p->ImageReplace(oldimg, newimg) || used;
    // The index was taken before the products ran their own replacement; it is checked again so
    // that no other picture is freed in its place.
    if (index >= fimgList->Count() || (*fimgList)[index] != oldimg)
        throw Exception(QStringLiteral("TPrintOrder.ImageUsedReplace: image not found(2)"));
    // If something used the old picture, the order now owns `newimg`; otherwise `newimg` stays the
    // caller's.
    if (used)
        fimgList->SetItem(index, newimg); // frees oldimg
    else
        fimgList->Delete(index);
    SetDirty();
    return used;
}

TOrderImageBase* TPrintOrder::ImageUsedFindAndRepair(TOrderImageBase* img, bool& imgToFree)
{
    imgToFree = true;
    if (!img)
        return nullptr;
    TOrderLock::TWrite w(fLock);
    TOrderImageBase* found = ImageUsedFind(img->ImageID());
    // The swap needs a different object under the same id that is broken, and a valid `img`. In
    // the other cases the order's own object, or null, is returned unchanged.
    if (!found || found == img || found->IsImageValid() || !img->IsImageValid())
        return found;
    // Nothing used the broken picture, so it was deleted and `found` is dangling: null is returned
    // and `img` stays the caller's.
    if (!ImageUsedReplace(found, img))
        return nullptr;
    imgToFree = false;
    return img;
}

void TPrintOrder::ImageRemoveIfNoMoreUsed(TOrderImageBase* img,
                                          const std::shared_ptr<IArcList<TOrderImageBase*>>& browsedImagesList,
                                          TOwnerList<TOrderImageBase>* browsedOwnedImagesList)
{
    TOrderLock::TWrite w(fLock);
    if (!img || !fimgList->Contains(img) || ImageUsedByProduct(img))
        return;
    // The browsed list may still show the picture, so it must outlive the order's use. Both lists
    // are needed: one to know it is shown, the other to own it.
    if (browsedImagesList && browsedOwnedImagesList && browsedImagesList->Contains(img)) {
        std::unique_ptr<TOrderImageBase> mine = fimgList->Extract(img);
        if (!browsedOwnedImagesList->Contains(img))
            browsedOwnedImagesList->Add(std::move(mine));
        else
            mine.release(); // already the browsed list's
        return;
    }
    fimgList->Remove(img);
}

// Products and print groups are left untouched and still point at these pictures, so the caller
// must keep them alive as long as those are used.
std::vector<std::unique_ptr<TOrderImageBase>> TPrintOrder::usedImagesListDetach()
{
    TOrderLock::TWrite w(fLock);
    std::vector<std::unique_ptr<TOrderImageBase>> out;
    out.reserve(size_t(fimgList->Count()));
    // ToArray gives a separate array to walk, since each Extract shortens the list.
    for (TOrderImageBase* img : fimgList->ToArray())
        out.push_back(fimgList->Extract(img));
    return out;
}
