/*
 * Holds the common behaviour of cart products: the link to their order, quantity, sent lab order
 * and format record, plus helpers for products made of pages. Operations a kind does not supply
 * end in an exception at run time. A format read from an order file is first an owned copy, which
 * XMLloadFinalize exchanges for the borrowed catalogue record. The DesignedContent functions keep
 * no state; they work on the lists passed in, and those that add, delete or replace pictures first
 * take the order's write lock.
 */
#include "order/products/product.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"

#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"

#include <algorithm>
#include <optional>

namespace {

// What the runtime says when an operation a kind does not supply is called.
[[noreturn]] void abstractCall()
{
    // Never returns, which is why the callers below need no return statement in spite of their
    // result types.
    throw Exception(QStringLiteral("Abstract Error"));
}

} // namespace

LC_RTTI_IMPLEMENT(TProductBase) {}

IMainFrame* TProductBase::mainFrame() const
{
    return fOrder ? fOrder->MainFrame() : nullptr;
}

std::shared_ptr<TOrderImageList> TProductBase::ImgsAvailableList() const
{
    abstractCall();
}

// Null means accepted; otherwise the answer is the class that was expected. A refused parent, null
// included, leaves the previous order in place.
const TRttiClass* TProductBase::SetParent(TRttiObject* parent)
{
    auto* order = dynamic_cast<TPrintOrder*>(parent);
    if (!order)
        return &TPrintOrder::StaticClass();
    fOrder = order;
    return nullptr;
}

LC_RTTI_IMPLEMENT(TProduct)
{
    b.Prop("Quantity", &TProduct::Quantity, &TProduct::SetQuantity);
}

// Defined here, where Commande2 is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
TProduct::~TProduct() = default;

bool TProduct::XMLloadFinalize(TPrintOrder*, IMainFrame*)
{
    abstractCall();
}

QString TProduct::ProductShortLabel() const
{
    abstractCall();
}

QString TProduct::ProductCartLabel() const
{
    abstractCall();
}

TProductPrice TProduct::GetPrice() const
{
    abstractCall();
}

TCustomizedPageBase* TProduct::GetPageByNum(qint32) const
{
    abstractCall();
}

std::shared_ptr<TCustomizedPageList> TProduct::GetPagesList() const
{
    abstractCall();
}

QString TProduct::PageLabel(qint32, TProductLabelMode) const
{
    abstractCall();
}

qint32 TProduct::ChannelId() const
{
    abstractCall();
}

QString TProduct::FormatSize(IMainFrame*, qint32 widthmm, qint32 heightmm, TProductLabelMode mode)
{
    return TProductSizeText::FormatSize(widthmm, heightmm, mode);
}

void TProduct::SetSentLabOrder(std::unique_ptr<Commande2> v)
{
    // Frees the lab order held before; passing null therefore clears it, and IsSentToLab turns
    // false.
    fLabOrderSent = std::move(v);
}

void TProduct::SetQuantity(qint32 v)
{
    if (fQuantity != v)
        fQuantity = v;
}

void TProduct::AddArcResource(const std::shared_ptr<void>& res)
{
    // Resources are compared by address, so two equal objects at different addresses are both
    // kept. Null is ignored.
    if (!res || std::find(fLstResource.begin(), fLstResource.end(), res) != fLstResource.end())
        return;
    fLstResource.push_back(res);
}

LC_RTTI_IMPLEMENT(TTirageProductBase)
{
    b.Prop(QStringLiteral("Tirage"), &TTirageProductBase::Tirage, &TTirageProductBase::SetTirageOwned);
}

TTirageProductBase::~TTirageProductBase() = default;

// With owned set, the product takes over the pointer, which the caller must not delete. Otherwise
// the record must outlive the product.
void TTirageProductBase::SetTirage(Tirage2* tir, bool owned)
{
    if (owned)
        fTirage.setOwned(std::unique_ptr<Tirage2>(tir));
    else
        fTirage.setBorrowed(tir);
}

void TTirageProductBase::SetTirageOwned(std::unique_ptr<Tirage2> tir)
{
    fTirage.setOwned(std::move(tir));
}

qint32 TTirageProductBase::GetTirageId() const
{
    if (!Tirage())
        throw Exception(QStringLiteral("TTirageProductBase.GetTirageId: no tirage"));
    return Tirage()->Id();
}

TTirageList* TTirageProductBase::AvailablePrintList(IMainFrame*) const
{
    abstractCall();
}

// Works for each kind through its AvailablePrintList; a kind that does not override that one
// raises the abstract-call error here. A copy with id 10 is replaced when the list has a record
// 10; without a match, or without a list, the answer is false.
bool TTirageProductBase::XMLloadFinalize(TPrintOrder*, IMainFrame* main)
{
    if (!Tirage())
        return false;
    TTirageList* list = AvailablePrintList(main);
    Tirage2* found = list ? list->findById(Tirage()->Id()) : nullptr;
    if (!found)
        return false;
    // The loaded copy served only for its id. Pointers obtained from Tirage() earlier must not be
    // used after this.
    SetTirage(found, false);
    return true;
}

qint32 TTirageProductBase::ChannelId() const
{
    return Tirage() ? Tirage()->Channel() : 0;
}

QString TTirageProductBase::TirageLabel(TProductLabelMode mode) const
{
    if (!Tirage() || !Order())
        return QStringLiteral("?");
    return TProductSizeText::FormatTirageName(*Tirage(), mode);
}

QString TTirageProductBase::DebugLabel() const
{
    // ProductLabel comes from the concrete kind, giving for example: Print 10x15 Glossy(ID : 10).
    return ProductLabel() + QStringLiteral("(ID : ") + (Tirage() ? QString::number(Tirage()->Id()) : QStringLiteral("?")) +
           QLatin1Char(')');
}

namespace DesignedContent {

namespace {

// Changes to a product are changes to its order: readers on other threads
// must not see them half done.
class TOrderWrite
{
public:
    // Without order there is nothing to lock. The lock lasts as long as this object, so callers
    // must give it a name; an unnamed temporary would release it at once.
    explicit TOrderWrite(TPrintOrder* order)
    {
        if (order)
            fWrite.emplace(order->lock());
    }

private:
    std::optional<TOrderLock::TWrite> fWrite;
};

} // namespace

TOrderImageBase* ImageUsedAdd(TPrintOrder* order, TOrderImageList& imgs, TOrderImageBase* img)
{
    const TOrderWrite w(order);
    // The order may answer with another object of its own, so the checks below use that one and
    // not img. Without order the result is null and the list stays as it was.
    TOrderImageBase* used = order ? order->GlobalImageUsedAdd(img) : nullptr;
    if (used && !used->IsImageScrap() && !imgs.Contains(used)) {
        imgs.Add(used);
        order->SetDirty();
    }
    return used;
}

void ImageUsedDel(TPrintOrder* order, TOrderImageList& imgs, const TCustomizedPageList& pages, IMainFrame* main,
                  TOrderImageBase* img, bool force)
{
    const TOrderWrite w(order);
    // Pages come first: if one refuses by throwing, the picture is still in the list and the order
    // is not marked dirty here.
    for (TCustomizedPageBase* page : pages)
        if (page)
            page->ImageUsedDel(main, img, force);
    imgs.Remove(img);
    if (order)
        order->SetDirty();
}

bool ImageReplace(TPrintOrder* order, TOrderImageList& imgs, const TCustomizedPageList& pages,
                  TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    const TOrderWrite w(order);
    bool changed = false;
    // One position is enough, since ImageUsedAdd never lists a picture twice.
    const int idx = imgs.IndexOf(oldImg);
    if (idx >= 0) {
        imgs.SetItem(idx, newImg);
        changed = true;
    }
    // Each page is asked even when something has already changed, because the call itself does the
    // replacing.
    for (TCustomizedPageBase* page : pages)
        if (page && page->ImageReplace(oldImg, newImg))
            changed = true;
    return changed;
}

bool IsEmpty(const TCustomizedPageList& pages)
{
    for (TCustomizedPageBase* page : pages) {
        if (!page)
            continue;
        for (TCustomizedFrame* frame : page->CustomizedFrameList()) {
            if (!frame)
                continue;
            // A text frame counts whatever it contains, even if its text is blank.
            if (frame->isText())
                return false;
            if (frame->isImageCustomizable() && frame->Image() && frame->Image()->IsImageValidOrBroken())
                return false;
        }
    }
    return true;
}

TCustomizedPageBase* PageByNum(const TCustomizedPageList& pages, qint32 pageNum)
{
    for (TCustomizedPageBase* page : pages)
        if (page && page->PageNum() == pageNum)
            return page;
    return nullptr;
}

void PagesReplace(TCustomizedPageList& pages, std::vector<std::unique_ptr<TCustomizedPageBase>> arr)
{
    // The old pages are freed here, so no pointer to them may be used afterwards. Null slots in
    // the new array are dropped.
    pages.ClearAndFree();
    for (auto& page : arr)
        if (page)
            pages.Add(page.release());
}

bool PagesLoadFinalize(const TCustomizedPageList& pages, TPrintOrder* order, IMainFrame* main)
{
    bool ok = true;
    for (TCustomizedPageBase* page : pages)
        if (page && !page->XMLloadFinalize(order, main))
            ok = false;
    return ok;
}

void ScrapImagesRemove(TOrderImageList& imgs)
{
    // Runs backwards because Delete moves later entries down: with scraps at 1 and 2, going
    // forward would delete 1 and then step over the other. Null entries go as well.
    for (int i = imgs.GetCount() - 1; i >= 0; --i) {
        TOrderImageBase* img = imgs.GetItem(i);
        if (!img || img->IsImageScrap())
            imgs.Delete(i);
    }
}

} // namespace DesignedContent
