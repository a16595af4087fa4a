/*
 * Keeps the list's tree of pictures and prints in step with the order. Each picture is a folder:
 * its child "00" stands for the picture with the current product, and children from "01" on stand
 * for its further prints of listed products. The link to the order is made lazily by ImgOrderCheck
 * on the main child, which fills its siblings too; change notices mostly just invalidate it, so
 * code that reads the children runs the check first. Selecting and unselecting go through the
 * product, then update the element and its control and announce the change. The button, quantity
 * and crop rules are free functions without state, and a variant of the list serves the crop
 * check.
 */
#include "listviews/printsel/print_sel_list.h"

#include "foundation/log/log_file.h"
#include "labservice/contract/records.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/order_change_batch.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/styled/scroll_box.h"
#include "sources/media/workflow_data_source.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- rules

TPrintButtonsState PrintButtonsState(bool valid, bool current, bool hasPrint, int qty, bool onlyMoves)
{
    // A valid picture can be in four states. Current with a print: all buttons. Current without a
    // print: only "more", to create one. Printed but not current: only "more", styled as select.
    // Neither: no buttons at all.
    TPrintButtonsState s;
    s.lessVisible = valid && current && hasPrint;
    s.fullScreenVisible = valid && current && hasPrint;
    s.contentTakesPointer = valid && current && hasPrint && onlyMoves;
    if (valid && (current || hasPrint)) {
        s.moreVisible = true;
        // Within this branch a picture without a print is necessarily current, so the else part is
        // reached only by a print that is not current.
        if (current || !hasPrint) {
            s.moreStyle = QStringLiteral("btnfloatingwhitemore");
            // The first print can always be added; after that the button is disabled once
            // kPrintQtyMax is reached.
            s.moreEnabled = !hasPrint || qty < kPrintQtyMax;
        } else {
            s.moreStyle = QStringLiteral("btnfloatingwhiteselect");
            s.moreEnabled = true;
        }
    }
    return s;
}

// Quantities 0 and 1 both use the singular text.
QString PrintQtyText(int qty)
{
    return (qty <= 1 ? DefaultTexts().txPrintsCountSingular : DefaultTexts().txPrintsCountPlural).Text({qty});
}

// Gives 2 for 3 and 0 for 1 or less. onBtnLess takes 0 as the order to remove the print.
int PrintQtyAfterLess(int qty)
{
    return qty < 2 ? 0 : qty - 1;
}

// Returns the quantity unchanged at the maximum, which lets the caller see that nothing happened.
int PrintQtyAfterMore(int qty)
{
    return qty < kPrintQtyMax ? qty + 1 : qty;
}

// The offset is a percentage of the frame, so it does not depend on how large the tile is drawn,
// and it runs against the pointer. With start 5,0, a frame of 200 by 100 and a move of 20 right
// and 10 down, the result is 5 - 10 = -5 and 0 - 10 = -10. An empty frame leaves the start offset
// as it is.
TPointF PrintCropOffset(const TPointF& startOffset, const TPointF& pressPos, const TPointF& pos, const TSizeF& frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return startOffset;
    const double dx = -(pos.x() - pressPos.x());
    const double dy = -(pos.y() - pressPos.y());
    return TPointF(startOffset.x() + dx * 100 / frame.width(), startOffset.y() + dy * 100 / frame.height());
}

// Pads to two digits: 1 gives "01", 12 gives "12", and 100 stays "100". Index 0 would give the ID
// of the main element, so numbering of the others starts at 1.
QString PrintElementId(int index)
{
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- print element

std::shared_ptr<TKVguiVarSizePrintFolder> TKVguiVarSizePrintImg::printFolder() const
{
    return std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(Parent());
}

TKVguiVarSizeListViewPrintImgSel* TKVguiVarSizePrintImg::printList() const
{
    return dynamic_cast<TKVguiVarSizeListViewPrintImgSel*>(ListView());
}

// Also true when there is no print or no effects. It decides between the two views of a tile: the
// whole picture with a movable frame, or the finished print.
bool TKVguiVarSizePrintImg::PrintOnlyMoves() const
{
    TImageEffects* fx = fTirageData ? fTirageData->GetEffects() : nullptr;
    return !fx || fx->HasOnlyMoves();
}

// Called once the product has taken over this very picture object. The element gives up freeing
// it, and the data source, if one exists, is told that its repository no longer owns it.
void TKVguiVarSizePrintImg::ownedByOrder()
{
    fdataToFree = false;
    if (auto* list = printList())
        if (TWorkflowDataSource* src = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataSource>(list->mainFrame()).get())
            src->setImageOwnedByRepository(Image(), false);
}

// Elements without a control on screen skip this; they have nothing to refresh.
void TKVguiVarSizePrintImg::controlRefresh()
{
    if (auto* c = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(fCtrl)) {
        c->buttonsUpdate();
        c->titleUpdate();
        c->qtyUpdate();
        c->contentRepaint();
    }
}

// Matches the elements of one picture with its prints in the order. The first print of the current
// product goes to the main element, and other prints whose product is in the current list go to
// numbered siblings. It may be called on the main element only.
void TKVguiVarSizePrintImg::ImgOrderCheck(TKVguiVarSizeListViewImgSelBase* list)
{
    if (!IsMain())
        throw Exception(QStringLiteral("TKVguiVarSizePrintImg.ImgOrderCheck: unexpected call"));
    TKVguiVarSizeImgBase::ImgOrderCheck(list);
    // Set before the early return below, so the check counts as done even when the list, folder or
    // order is absent.
    fImgOrderChecked = true;
    auto* plist = dynamic_cast<TKVguiVarSizeListViewPrintImgSel*>(list);
    const auto folder = printFolder();
    TPrintOrder* order = plist ? plist->mainFrame()->GetOrder() : nullptr;
    if (!plist || !folder || !order)
        return;
    TTirageProduct* current = plist->currentPrintProduct();
    TImageTirageData* mainPrint = nullptr;
    std::vector<TVarItemRef> kept;
    if (TImageTirageGroupData* group = order->ImagesSelectionneesTirageFind(Image())) {
        // Numbers are given by position, not tied to a product. With prints of the current
        // product, B and C, B sits in "01" and C in "02"; once B is deleted, C moves to "01" and
        // "02" is emptied.
        int next = 1;
        for (const auto& entry : group->LstFormats()) {
            TTirageProduct* prod = entry->Product();
            // Only the first print of the current product is taken here. A second one falls
            // through and gets a numbered element if its product is listed.
            if (prod && prod == current && !mainPrint) {
                mainPrint = entry.get();
                continue;
            }
            if (!prod || !plist->inCurrentPrintProductList(prod))
                continue;
            auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(folder->itemByPath(PrintElementId(next++), vf_createIfNot));
            if (!e)
                continue;
            // A new element needs its picture before the print is assigned, and its initialization
            // ends only afterwards, so it already has its print at that point. An existing element
            // just gets the new assignment.
            const bool fresh = !e->IsInitialized();
            if (fresh)
                e->SetData(Image());
            e->fImgOrderChecked = true;
            e->assignImageData(prod, entry.get());
            if (fresh)
                e->InitializationEnd();
            kept.push_back(e);
        }
    }
    // Siblings that matched no print are emptied but stay in the folder, so the same ID can be
    // used again later.
    for (const TVarItemRef& child : folder->enumSnapshot()) {
        auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(child);
        if (e && !e->IsMain() && std::find(kept.begin(), kept.end(), child) == kept.end())
            e->clearImageData();
    }
    // The product is assigned even when there is no print. printSelect compares against it, so
    // without it the picture could not be selected.
    assignImageData(current, mainPrint);
}

void TKVguiVarSizePrintImg::assignImageData(TTirageProduct* prod, TImageTirageData* imgDta)
{
    const bool removed = !imgDta && removedWhenBare();
    // Checks run often and usually find nothing new; returning here avoids a needless refresh and
    // a new size calculation.
    if (prod == fProduct && imgDta == fTirageData && removed == fbImgDeleted)
        return;
    fProduct = prod;
    fTirageData = imgDta;
    fImgOrderChecked = true;
    fbImgDeleted = removed;
    controlRefresh();
    RecalcSize();
    if (fCtrl)
        fCtrl->currentTriggerStart();
}

// Drops the pointer to the print but does not delete the print. A sibling disappears with its
// print, while the main element stays unless removedWhenBare says otherwise.
void TKVguiVarSizePrintImg::clearImageData()
{
    if (!fTirageData)
        return;
    fTirageData = nullptr;
    if (!IsMain() || removedWhenBare())
        fbImgDeleted = true;
    // The main element keeps its product so that the picture can be selected again.
    if (!IsMain())
        fProduct = nullptr;
    RecalcSize();
    controlRefresh();
    if (fCtrl)
        fCtrl->currentTriggerStart();
}

// Creates a print of this picture for prod. It does nothing if a print exists, if prod is not the
// element's product, or if the product does not take the picture, so a bulk select can call it on
// every child.
void TKVguiVarSizePrintImg::printSelect(TTirageProduct* prod)
{
    auto* list = printList();
    // The order may already hold a print that this element has not picked up yet, so the check
    // must run before fTirageData is tested.
    if (IsMain())
        imgOrderCheckOnce(list);
    if (fTirageData)
        return;
    if (!prod)
        throw Exception(QStringLiteral("TKVguiVarSizePrintImg.printSelect: unexpected call"));
    if (prod != fProduct || !list)
        return;
    TOrderImageBase* img = Image();
    TOrderImageBase* used = prod->ImageUsedAdd(img);
    if (!used)
        return;
    // The product may use the given picture itself or return another object for it. In the first
    // case ownership passes on; in the second the element switches to the returned picture.
    if (used == img) {
        ownedByOrder();
    } else {
        SetData(used);
        fImgOrderChecked = true;
    }
    TPrintOrder* order = list->mainFrame()->GetOrder();
    if (TImageTirageGroupData* group = order ? order->ImagesSelectionneesTirageFind(used) : nullptr) {
        const auto prints = group->TiragesFindByProd(prod);
        // Takes the first print of this product. The pointer stays null if none is found, and
        // onBtnMore tests for that.
        fTirageData = prints && prints->GetCount() > 0 ? prints->ToArray().front() : nullptr;
    }
    fbImgDeleted = false;
    controlRefresh();
    RecalcSize();
    TOrderChangeBatch::Announce(list->mainFrame());
}

// A null prod matches whatever product the element has; any other value must equal the element's
// product or nothing happens.
void TKVguiVarSizePrintImg::printUnselect(TTirageProduct* prod)
{
    auto* list = printList();
    if (IsMain())
        imgOrderCheckOnce(list);
    if (!fTirageData || (prod && prod != fProduct) || !fProduct || !list)
        return;
    // The product deletes the print first, and only then is the pointer dropped.
    fProduct->TirageDel(list->mainFrame(), fTirageData, true);
    clearImageData();
    // Repeated here because clearImageData returns without a refresh if the pointer was already
    // cleared during the deletion.
    controlRefresh();
    TOrderChangeBatch::Announce(list->mainFrame());
}

// A click on a picture that is already current does not add a print, so clicking it again after
// removing its print leaves it removed.
void TKVguiVarSizePrintImg::clickSelect()
{
    if (Current())
        return;
    if (!fTirageData || fTirageData->Quantity() <= 0)
        printSelect(fProduct);
}

void TKVguiVarSizePrintImg::Click()
{
    // Runs before the base handling, because it has to see whether the element was current before
    // this click.
    clickSelect();
    TKVguiVarSizeImgBase::Click();
}

// Layout asks this early, so the order check is made here; otherwise a picture with a print could
// be measured without its title bar.
bool TKVguiVarSizePrintImg::hasTitleBar(TKVguiVarSizeListViewImgSelBase* list)
{
    if (const auto folder = printFolder())
        if (const auto main = folder->mainElement())
            main->imgOrderCheckOnce(list);
    return fTirageData || (list && list->ShowFileNames());
}

bool TKVguiVarSizePrintImg::hasQtyBar()
{
    return fTirageData != nullptr;
}

TSizeF TKVguiVarSizePrintImg::GetImageSize(const TSizeF& szMax)
{
    TSizeF size;
    TOrderImageBase* img = Image();
    if (fTirageData && !PrintOnlyMoves() && img && img->IsImageValid()) {
        const QSizeF s = fTirageData->ImageSizeForMax(qint32(std::lround(szMax.width())), qint32(std::lround(szMax.height())),
                                                      obm_sizeMaxNoRotate);
        size = TSizeF(s.width(), s.height());
    } else {
        size = TKVguiVarSizeImgBase::GetImageSize(szMax);
    }
    // Keeps narrow pictures from making a narrow tile: with a limit of 200 by 200 a picture of 100
    // by 200 gets 160 by 200.
    size.setWidth(std::max(size.width(), 0.8 * szMax.width()));
    return size;
}

// This call and the two notices after it concern all prints of the picture, so the element passes
// them on to its folder.
void TKVguiVarSizePrintImg::setCurrentImageData(TImageTirageData* imgDta)
{
    if (const auto folder = printFolder())
        folder->setCurrentImageData(imgDta);
}

void TKVguiVarSizePrintImg::currentImageDataChanged()
{
    if (const auto folder = printFolder())
        folder->currentImageDataChanged();
}

void TKVguiVarSizePrintImg::currentImageDataDestroyed()
{
    if (const auto folder = printFolder())
        folder->currentImageDataDestroyed();
}

void TKVguiVarSizePrintImg::currentImageSizeChanged()
{
    // The print's resolution depends on its size, so the quality warning may appear or vanish
    // here.
    if (auto* c = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(fCtrl))
        c->imageWarnUpdate();
    RecalcSize();
}

void TKVguiVarSizePrintImg::currentImageQtyChanged()
{
    if (fCtrl) {
        fCtrl->titleUpdate();
        fCtrl->qtyUpdate();
    }
}

// Moves to the next picture that has a print, not to another print of the same one, and does
// nothing at the end of the list.
void TKVguiVarSizePrintImg::goNextImageData()
{
    if (const auto folder = printFolder())
        if (const TVarItemRef e = folder->nextItemWithImageData())
            e->Focus();
}

void TKVguiVarSizePrintImg::goPreviousImageData()
{
    if (const auto folder = printFolder())
        if (const TVarItemRef e = folder->previousItemWithImageData())
            e->Focus();
}

bool TKVguiVarSizePrintImg::hasNextImageData()
{
    const auto folder = printFolder();
    return folder && folder->nextItemWithImageData();
}

bool TKVguiVarSizePrintImg::hasPreviousImageData()
{
    const auto folder = printFolder();
    return folder && folder->previousItemWithImageData();
}

// ---------------------------------------------------------------- picture folder

std::shared_ptr<TKVguiVarSizePrintImg> TKVguiVarSizePrintFolder::mainElement() const
{
    // The index is only an output of the lookup and is not used. vf_optional makes a missing main
    // element give null.
    int index;
    return std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(elementByID(QStringLiteral("00"), index, vf_optional));
}

namespace {

// ListView can break off with ECancel. That is treated as having no list, which ImgOrderCheck
// accepts.
TKVguiVarSizeListViewPrintImgSel* printListOf(const TKVguiVarSizeItemBase& e)
{
    try {
        return dynamic_cast<TKVguiVarSizeListViewPrintImgSel*>(e.ListView());
    } catch (const ECancel&) {
        return nullptr;
    }
}

// Brings the children in line with the order before they are read. Folders that hold no print
// element are left alone.
void checkFolder(const TVarFolderRef& f)
{
    if (auto pf = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(f))
        if (const auto main = pf->mainElement())
            main->imgOrderCheckOnce(printListOf(*main));
}

} // namespace

void TKVguiVarSizePrintFolder::printSelectAll(TTirageProduct* prod)
{
    // Has to outlive the loop, because each printSelect inside announces its change through
    // TOrderChangeBatch.
    const TOrderChangeBatch batch(mainFrame());
    // Selecting may run the order check, which can add siblings to this folder, so the loop goes
    // over a copy of the children.
    for (const TVarItemRef& e : enumSnapshot()) {
        if (auto p = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(e))
            p->printSelect(prod);
        else if (auto f = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(e))
            f->printSelectAll(prod);
    }
}

void TKVguiVarSizePrintFolder::printSelectNone(TTirageProduct* prod)
{
    const TOrderChangeBatch batch(mainFrame());
    for (const TVarItemRef& e : enumSnapshot()) {
        if (auto p = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(e))
            p->printUnselect(prod);
        else if (auto f = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(e))
            f->printSelectNone(prod);
    }
}

// Focuses the first child that shows imgDta and throws if there is none. A null imgDta matches the
// first child without a print.
void TKVguiVarSizePrintFolder::setCurrentImageData(TImageTirageData* imgDta)
{
    checkFolder(std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this()));
    for (const TVarItemRef& e : enumSnapshot())
        if (auto p = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(e))
            if (p->ImageData() == imgDta) {
                p->Focus();
                return;
            }
    throw Exception(QStringLiteral("TKVguiVarSizePrintFolder.setCurrentImageData: not found"));
}

// Only marks the main element as outdated; the order is read again at the next check.
void TKVguiVarSizePrintFolder::currentImageDataChanged()
{
    if (const auto main = mainElement())
        main->imgOrderCheckInvalidate();
}

// Unlike a plain change this cannot wait: an element may still point to the destroyed print, so
// the check is repeated at once and replaces or clears the pointer.
void TKVguiVarSizePrintFolder::currentImageDataDestroyed()
{
    if (const auto main = mainElement()) {
        main->imgOrderCheckInvalidate();
        main->imgOrderCheckOnce(printListOf(*main));
    }
}

void TKVguiVarSizePrintFolder::onContentUpdate()
{
    // Invalidated before the base update, so that any check made during it reads the order anew.
    currentImageDataChanged();
    TKVguiVarSizeImgFolderBase::onContentUpdate();
}

TVarItemRef TKVguiVarSizePrintFolder::firstWithPrint()
{
    for (const TVarItemRef& e : enumSnapshot())
        if (auto p = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(e))
            if (p->ImageData() && !p->ImageDeleted())
                return e;
    return nullptr;
}

// A folder without a picture of its own gives false at once, even if folders below it contain
// prints.
bool TKVguiVarSizePrintFolder::HasTirageData()
{
    if (!ImageData())
        return false;
    checkFolder(std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this()));
    return firstWithPrint() != nullptr;
}

namespace {

// The search of one folder after (or before) a child; nil for a fresh
// search from its first (last) child.
TVarItemRef searchFolder(const TVarFolderRef& f, const TVarItemRef& from, bool forward)
{
    // Must come before the children are listed, since the check can add elements or empty them.
    checkFolder(f);
    auto pf = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(f);
    // A picture folder answers a fresh search with its first print in both directions, so stepping
    // back also lands on the first print of the previous picture.
    if (!from && pf && pf->HasTirageData()) {
        for (const TVarItemRef& e : f->enumSnapshot())
            if (auto p = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(e))
                if (p->ImageData() && !p->ImageDeleted())
                    return e;
    }
    const TVarItemList children = f->enumSnapshot();
    int i;
    if (from) {
        const auto it = std::find(children.begin(), children.end(), from);
        if (it == children.end())
            throw Exception(QStringLiteral("TKVguiVarSizePrintFolder.nextItemWithImageData: not found"));
        // The search starts next to the given child: from index 2 it goes on at 3 forwards or at 1
        // backwards.
        i = int(it - children.begin()) + (forward ? 1 : -1);
    } else {
        i = forward ? 0 : int(children.size()) - 1;
    }
    // Only subfolders are entered, each with a fresh search, so the tree is walked in depth before
    // moving to the next neighbour.
    for (; i >= 0 && i < int(children.size()); i += forward ? 1 : -1)
        if (children[size_t(i)]->IsFolder())
            if (TVarItemRef found = searchFolder(std::static_pointer_cast<TKVguiVarSizeFolderBase>(children[size_t(i)]),
                                                 nullptr, forward))
                return found;
    const TVarFolderRef parent = f->Parent();
    // Only a search that began beside a child climbs up. A fresh search returns to its caller,
    // which carries on with the next folder; climbing from there would visit the same folders
    // again. With folder A holding p1 and p2 and folder B holding p3, a search after p2 leaves A,
    // goes on after A in the parent and enters B.
    if (!from || !parent || dynamic_cast<TKVguiVarSizeRoot*>(f.get()))
        return nullptr;
    return searchFolder(parent, f, forward);
}

} // namespace

TVarItemRef TKVguiVarSizePrintFolder::nextItemWithImageData(const TVarFolderRef& fldParent, const TVarItemRef& fldAfter)
{
    return searchFolder(fldParent, fldAfter, true);
}

TVarItemRef TKVguiVarSizePrintFolder::previousItemWithImageData(const TVarFolderRef& fldParent,
                                                                const TVarItemRef& fldBefore)
{
    return searchFolder(fldParent, fldBefore, false);
}

TVarItemRef TKVguiVarSizePrintFolder::nextItemWithImageData()
{
    checkFolder(std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this()));
    const TVarFolderRef parent = Parent();
    // Starting in the parent, beside this folder, skips the other prints of the same picture.
    return parent ? nextItemWithImageData(parent, shared_from_this()) : nullptr;
}

TVarItemRef TKVguiVarSizePrintFolder::previousItemWithImageData()
{
    checkFolder(std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this()));
    const TVarFolderRef parent = Parent();
    return parent ? previousItemWithImageData(parent, shared_from_this()) : nullptr;
}

// ---------------------------------------------------------------- lists

TKVguiVarSizeListViewPrintImgSel::TKVguiVarSizeListViewPrintImgSel(TComponent* owner, IMainFrame* main,
                                                                   ICtrlImageEditor* ctrlEditor)
    : TPrintImgSelClasses(owner, main, ctrlEditor)
{
}

TWorkflowDataProductPrint* TKVguiVarSizeListViewPrintImgSel::PrintData()
{
    return TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(mainFrame()).get();
}

TTirageProduct* TKVguiVarSizeListViewPrintImgSel::currentPrintProduct()
{
    return PrintData()->currentPrintProduct();
}

bool TKVguiVarSizeListViewPrintImgSel::inCurrentPrintProductList(TTirageProduct* prod)
{
    return PrintData()->currentPrintProductList()->Contains(prod);
}

void TKVguiVarSizeListViewPrintImgSel::touchScrollLock(bool locked)
{
    // A list that is not inside a scroll box has nothing to lock.
    if (TCustomScrollBox* box = parentScrollBox())
        box->SetTouchScrollLocked(locked);
}

std::shared_ptr<TKVguiVarSizeImgBase> TKVguiVarSizeListViewPrintImgSel::ImageFeedItem(
    const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture)
{
    QString key;
    // Supplies both the parent folder and the key of the picture's folder; null means the picture
    // gets no element.
    const TVarFolderRef parent = feedPrepare(repository, picture, key);
    if (!parent)
        return nullptr;
    auto folder = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(parent->folderByPath(key, vf_createIfNot));
    if (!folder)
        return nullptr;
    // The picture was fed before, so its existing main element is returned and no duplicate is
    // made.
    if (folder->IsInitialized())
        return folder->mainElement();
    folder->SetImageData(picture);
    folder->initializationEndIfNot();
    auto main = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(folder->itemByPath(QStringLiteral("00"), vf_createIfNot));
    if (!main)
        return nullptr;
    // The picture has to be set before initialization ends, as with the siblings in ImgOrderCheck.
    main->SetData(picture);
    main->InitializationEnd();
    return main;
}

QString TKVguiVarSizeListViewPrintImgSel::noItemText(TCanvas& canvas, const TRectF& rect)
{
    // Tested first, so that the invitation to drop pictures does not appear while pictures are
    // still being loaded.
    if (feedInProgress())
        return DefaultTexts().txLoadingImages.Text();
    if (mainFrame()->KZTdesign() == kztd_home) {
        // The size is set on the caller's canvas and stays in effect after the text is returned.
        canvas.Font().Size = 40;
        return DefaultTexts().txDragDropPicturesHere.Text();
    }
    return TKVguiVarSizeListViewImgSelBase::noItemText(canvas, rect);
}

// --- crop check

bool TKVguiVarSizePrintImgForCrop::hasTitleBar(TKVguiVarSizeListViewImgSelBase* list)
{
    // Called only for the order check it performs; its answer is dropped, as the bar here depends
    // on the file name setting alone.
    TKVguiVarSizePrintImg::hasTitleBar(list);
    return list && list->ShowFileNames();
}

bool TKVguiVarSizePrintImgForCrop::hasQtyBar()
{
    auto* list = printList();
    return list && list->ShowFileNames();
}

TKVguiVarSizeListViewPrintImgCrop::TKVguiVarSizeListViewPrintImgCrop(TComponent* owner, IMainFrame* main,
                                                                     ICtrlImageEditor* ctrlEditor)
    : TKVguiVarSizeListViewPrintImgSel(owner, main, ctrlEditor)
{
    SetViewItemSizeMax(TSizeF(400, 400));
}

QString TKVguiVarSizeListViewPrintImgCrop::noItemText(TCanvas& canvas, const TRectF& rect)
{
    // Bypasses the direct parent, so the loading and drop texts do not appear in this list.
    return TKVguiVarSizeListViewImgSelBase::noItemText(canvas, rect);
}

TVarItemRef TKVguiVarSizeListViewPrintImgCrop::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    // Belongs together with itemControlNew: this element reserves no room for the bars that its
    // control does not show.
    return std::make_shared<TKVguiVarSizePrintImgForCrop>(parent, id);
}

TKVguiVarSizeListViewExtCtrlItem* TKVguiVarSizeListViewPrintImgCrop::itemControlNew()
{
    return new TKVguiVarSizeListViewPrintCtrlImgForCrop();
}

float TKVguiVarSizeListViewPrintImgCrop::GetThumbnailsFactor()
{
    return mainFrame()->GetThumbnailsBigFactor();
}

TSizeF TKVguiVarSizeListViewPrintImgCrop::calcFolderStartSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder, bool)
{
    // Folders other than the root take no space before their pictures, and calcFolderEndSize does
    // the same after them, so the pictures follow one another without headers.
    return TSizeF(folder.get() == RootFolder().get() ? -1 : 0, 0);
}

TSizeF TKVguiVarSizeListViewPrintImgCrop::calcFolderEndSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder)
{
    return TSizeF(folder.get() == RootFolder().get() ? -1 : 0, 0);
}

void TKVguiVarSizeListViewPrintImgCrop::applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef&)
{
    // Without headers there is no nesting to show, so pictures in subfolders are not indented.
    pass->SetIndentLeft(0);
}

bool TKVguiVarSizeListViewPrintImgCrop::folderDrawnExpanded(TKVguiVarResizeCalcCtx*, const TVarFolderRef&)
{
    // With no header there is nothing to open a folder with, so each one is drawn open.
    return true;
}
