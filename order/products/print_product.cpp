/*
 * Keeps the pictures of two kinds of order product and answers what each holds, costs and is
 * called. A print product stores no pictures itself: it looks through the order's print groups for
 * those with entries for it, so adding or deleting a picture changes the order's groups. A media
 * save product keeps its own picture list plus a cache of entries built from that list, which has
 * to be dropped whenever the list changes. Both pass a new picture through the order first and go
 * on with the object the order returns. After an order file is read, XMLloadFinalize settles which
 * entries or pictures each product keeps.
 */
#include "order/products/print_product.h"

#include "foundation/lists/arc_list.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/image_use.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/order_prices.h"

namespace {

// The order a product belongs to; a product without one cannot hold pictures.
TPrintOrder& OrderOf(const TProductBase& prod, const char* where)
{
    if (!prod.Order())
        throw Exception(QString::fromLatin1(where) + QStringLiteral(": no order"));
    return *prod.Order();
}

} // namespace

// ---------------------------------------------------------------- prints

LC_RTTI_IMPLEMENT(TTirageProduct) {}

bool TTirageProduct::ImageReplace(TOrderImageBase*, TOrderImageBase*)
{
    throw Exception(QStringLiteral("Error Message"));
}

// Shared body of ImageUsedAdd and ImageUsedSet. A picture that already has a print group gets this
// product added to that group; otherwise a new group is made with this product as its first. The
// write lock is held from the first lookup to the end, so the limit check and the new group belong
// to one step.
TOrderImageBase* TTirageProduct::imageUse(TOrderImageBase* img, qint32 qty, bool set)
{
    TPrintOrder& order = OrderOf(*this, "TTirageProduct.ImageUsedAdd");
    TOrderLock::TWrite w(order.lock());
    // Must be read before GlobalImageUsedAdd, because afterwards the order may know the picture
    // either way. The limit branch below needs the earlier state to decide whether to take the
    // picture back out.
    const bool wasUsed = img && order.ImageUsedFind(img->ImageID()) != nullptr;
    TOrderImageBase* used = order.GlobalImageUsedAdd(img);
    if (!used)
        return nullptr;
    if (TImageTirageGroupData* group = order.ImagesSelectionneesTirageFind(used)) {
        if (set)
            group->TirageProductSet(this, qty);
        else
            group->TirageProductAdd(this, false);
    } else {
        auto& groups = order.ImagesSelectionneesTirage();
        // Only a new group counts against the limit, so a picture that already has one is still
        // accepted in a full order. With 9998 groups one more is made; with 9999 the call raises.
        if (groups.Count() >= kMaxPrintGroups) {
            // Gives the picture back when this call brought it in.
            if (!wasUsed)
                order.GlobalImageUsedDel(used->ImageID());
            throw EUser(DefaultTexts().txTooManyPhotosToPrint.Text({groups.Count()}));
        }
        // A plain add passes -1, which is not a usable quantity and so leaves the choice to the
        // product's own.
        order.PrintGroupAdd(std::make_unique<TImageTirageGroupData>(&order, used, this, set ? qty : -1));
    }
    order.SetDirty();
    return used;
}

TOrderImageBase* TTirageProduct::ImageUsedAdd(TOrderImageBase* img)
{
    return imageUse(img, -1, false);
}

TOrderImageBase* TTirageProduct::ImageUsedSet(TOrderImageBase* img, qint32 qty)
{
    return imageUse(img, qty, true);
}

// A picture without a group is accepted quietly, though the order is still marked dirty. The group
// is removed last, and only once no product has an entry left in it, since the emptiness test
// still reads the group.
void TTirageProduct::ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force)
{
    TPrintOrder& order = OrderOf(*this, "TTirageProduct.ImageUsedDel");
    TOrderLock::TWrite w(order.lock());
    TImageTirageGroupData* group = order.ImagesSelectionneesTirageFind(img);
    if (group)
        group->TirageProductDel(main, this, force);
    order.SetDirty();
    if (group && group->LstFormats().empty())
        order.ImagesSelectionneesTirage().Remove(group);
}

// Stricter than ImageUsedDel: a null entry, or one whose picture has no group, raises before
// anything is changed.
void TTirageProduct::TirageDel(IMainFrame* main, TImageTirageData* img, bool force)
{
    TPrintOrder& order = OrderOf(*this, "TTirageProduct.TirageDel");
    TOrderLock::TWrite w(order.lock());
    TImageTirageGroupData* group = img ? order.ImagesSelectionneesTirageFind(img->Image()) : nullptr;
    if (!group)
        throw Exception(QStringLiteral("TTirageProduct.TirageDel: unexpected call"));
    group->TirageDel(main, img, force);
    order.SetDirty();
    if (group->LstFormats().empty())
        order.ImagesSelectionneesTirage().Remove(group);
}

bool TTirageProduct::IsImageUsed(const TOrderImageBase* img) const
{
    if (!Order())
        return false;
    TImageTirageGroupData* group = Order()->ImagesSelectionneesTirageFind(img);
    return group && group->HasImgsAvailableForProd(const_cast<TTirageProduct*>(this));
}

// Counts groups without testing the pictures, so the result can be larger than the list from
// ImgsAvailableList, which also leaves out null, invalid and repeated pictures.
int TTirageProduct::ImgsAvailableCount() const
{
    if (!Order())
        return 0;
    int n = 0;
    for (TImageTirageGroupData* group : Order()->ImagesSelectionneesTirage())
        if (group->HasImgsAvailableForProd(const_cast<TTirageProduct*>(this)))
            ++n;
    return n;
}

bool TTirageProduct::HasImgsAvailable() const
{
    if (!Order())
        return false;
    for (TImageTirageGroupData* group : Order()->ImagesSelectionneesTirage())
        if (group->HasImgsAvailableForProd(const_cast<TTirageProduct*>(this)))
            return true;
    return false;
}

std::shared_ptr<IArcList<TOrderImageBase*>> TTirageProduct::ImgsAvailableList() const
{
    auto lst = TArcList<TOrderImageBase*>::Create();
    if (!Order())
        return lst;
    for (TImageTirageGroupData* group : Order()->ImagesSelectionneesTirage()) {
        TOrderImageBase* img = group->Image();
        if (img && img->IsImageValid() && group->HasImgsAvailableForProd(const_cast<TTirageProduct*>(this)) &&
            !lst->Contains(img))
            lst->Add(img);
    }
    return lst;
}

std::shared_ptr<IArcList<TImageTirageData*>> TTirageProduct::ImgsDataList() const
{
    auto lst = TArcList<TImageTirageData*>::Create();
    if (!Order())
        return lst;
    for (TImageTirageGroupData* group : Order()->ImagesSelectionneesTirage())
        group->ImgsDataListFeed(const_cast<TTirageProduct*>(this), *lst);
    return lst;
}

bool TTirageProduct::IsDirectPrint() const
{
    return Tirage() && !Tirage()->ImprimanteBorneNomWindows().isEmpty();
}

bool TTirageProduct::IsVariableLength() const
{
    return Tirage() && Tirage()->MasquerCadreRedim();
}

// The date wording is added only when the format has a real label (not "?") and the main frame has
// web front printing activated. A date format outside the three cases adds nothing.
QString TTirageProduct::ProductLabel() const
{
    QString s = TirageLabel(plm_std);
    if (s != QLatin1String("?") && Order() && Order()->MainFrame() &&
        Order()->MainFrame()->GetWebSvcFrontPrintActivated()) {
        switch (Order()->PrintDateFormat()) {
        case pdWithout: s += QLatin1Char(' ') + DefaultTexts().txWithoutDate.Text(); break;
        case pdWithDate: s += QLatin1Char(' ') + DefaultTexts().txWithDate.Text(); break;
        case pdWithDateTime: s += QLatin1Char(' ') + DefaultTexts().txWithDatetime.Text(); break;
        }
    }
    return DefaultTexts().txPrintProduct.Text({s});
}

QString TTirageProduct::ProductCartLabel() const
{
    return DefaultTexts().txPrintProductName.Text({TirageLabel(plm_full)});
}

QString TTirageProduct::PageLabel(qint32, TProductLabelMode) const
{
    throw Exception(QStringLiteral("TTirageProduct.PageLabel: unexpected call"));
}

TTirageList* TTirageProduct::AvailablePrintList(IMainFrame* main) const
{
    return main ? main->GetWebSvcPrintProducts() : nullptr;
}

// Entries in the file name their product by its place among products of the same format, not by a
// pointer. Say the order lists A (format 7), B (format 8) and C (format 7): for C, a is 1 and c is
// 2. An entry of format 7 with place 1 goes to C, while one with place 5 or -1 goes to A.
bool TTirageProduct::XMLloadFinalize(TPrintOrder* order, IMainFrame* main)
{
    if (!order || !TTirageProductBase::XMLloadFinalize(order, main))
        return false;
    const qint32 tirageId = GetTirageId();
    // This product's place among the order's products of its format.
    int a = -1;
    // The count has to run over all products before any entry is judged, because c is the upper
    // bound for a valid place. If this product is not in the order's list, a stays -1 and it
    // claims nothing.
    int c = 0;
    for (TTirageProduct* p : order->TirageProducts()) {
        if (!p->Tirage() || p->GetTirageId() != tirageId)
            continue;
        if (p == this)
            a = c;
        ++c;
    }
    for (TImageTirageGroupData* group : order->ImagesSelectionneesTirage()) {
        for (const auto& entry : group->LstFormats()) {
            if (entry->TirageId() != tirageId)
                continue;
            const qint32 p = entry->ProductOrder();
            // The first product of the format takes the entries whose place
            // no longer exists.
            const bool mine = (p >= 0 && p < c) ? p == a : a == 0;
            if (mine)
                entry->SetProduct(this);
        }
    }
    return true;
}

// ----------------------------------------------------------- media saves

LC_RTTI_IMPLEMENT(TMediaSaveProduct)
{
    // The order file hands in the order's own pictures (lent, not given).
    b.Prop("Images", &TMediaSaveProduct::Images, &TMediaSaveProduct::SetImages);
}

// The picture list is never null: both constructors create one and SetImgsAvailableList swaps a
// null for an empty list. The other methods use it unchecked.
TMediaSaveProduct::TMediaSaveProduct() : fImgsAvailableLst(TArcList<TOrderImageBase*>::Create()) {}

TMediaSaveProduct::TMediaSaveProduct(TPrintOrder* order)
    : TTirageProductBase(order), fImgsAvailableLst(TArcList<TOrderImageBase*>::Create())
{
}

// Frees the cached entries, which belong to this product; the pictures they refer to are left to
// the order.
TMediaSaveProduct::~TMediaSaveProduct()
{
    ImgsDataListReset();
}

std::vector<TOrderImageBase*> TMediaSaveProduct::Images() const
{
    return fImgsAvailableLst->ToArray();
}

// Null pictures are dropped, but repeats are kept, unlike in ImageUsedAdd.
void TMediaSaveProduct::SetImages(const std::vector<TOrderImageBase*>& images)
{
    auto lst = TArcList<TOrderImageBase*>::Create();
    for (TOrderImageBase* img : images)
        if (img)
            lst->Add(img);
    SetImgsAvailableList(std::move(lst));
}

// Takes over the given list itself, not a copy. Changes made to it later from outside would not
// drop the cached entries.
void TMediaSaveProduct::SetImgsAvailableList(std::shared_ptr<IArcList<TOrderImageBase*>> imgList)
{
    fImgsAvailableLst = imgList ? std::move(imgList) : TArcList<TOrderImageBase*>::Create();
    ImgsDataListReset();
}

int TMediaSaveProduct::ImgsAvailableCount() const
{
    return fImgsAvailableLst->GetCount();
}

bool TMediaSaveProduct::IsImageUsed(const TOrderImageBase* img) const
{
    return fImgsAvailableLst->Contains(const_cast<TOrderImageBase*>(img));
}

// Drops the entries built from the old pictures and marks the order dirty; also works for a
// product without an order.
void TMediaSaveProduct::changed()
{
    ImgsDataListReset();
    if (Order())
        Order()->SetDirty();
}

// The picture joins the order before the scrap and repeat tests, so the caller gets the order's
// object back even when this list stays as it was. In those cases the cache is kept and this
// product does not mark the order dirty.
TOrderImageBase* TMediaSaveProduct::ImageUsedAdd(TOrderImageBase* img)
{
    TPrintOrder& order = OrderOf(*this, "TMediaSaveProduct.ImageUsedAdd");
    TOrderLock::TWrite w(order.lock());
    TOrderImageBase* used = order.GlobalImageUsedAdd(img);
    if (!used || used->IsImageScrap() || fImgsAvailableLst->Contains(used))
        return used;
    fImgsAvailableLst->Add(used);
    changed();
    return used;
}

void TMediaSaveProduct::ImageUsedDel(IMainFrame*, TOrderImageBase* img, bool)
{
    // The optional lets the lock outlive the if block and last to the end of the method, while a
    // product without an order goes on unlocked.
    std::optional<TOrderLock::TWrite> w;
    if (Order())
        w.emplace(Order()->lock());
    if (fImgsAvailableLst->Remove(img) < 0)
        return;
    changed();
}

// The new picture takes the old one's index, so the copying order stays the same. False means the
// old picture was not in this list and nothing changed.
bool TMediaSaveProduct::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    std::optional<TOrderLock::TWrite> w;
    if (Order())
        w.emplace(Order()->lock());
    const int i = fImgsAvailableLst->IndexOf(oldImg);
    if (i < 0)
        return false;
    fImgsAvailableLst->SetItem(i, newImg);
    ImgsDataListReset();
    return true;
}

// The entries are owned through the cache and freed by ImgsDataListReset. Holding on to the
// returned pointer keeps the list alive but not its entries, so fetch it again after any change to
// the pictures.
std::shared_ptr<IArcList<TImageMediaSaveData*>> TMediaSaveProduct::ImgsDataList()
{
    if (!fImgsDataLst) {
        auto lst = TArcList<TImageMediaSaveData*>::Create();
        for (TOrderImageBase* img : fImgsAvailableLst->ToArray())
            lst->Add(new TImageMediaSaveData(img, this));
        fImgsDataLst = std::move(lst);
    }
    return fImgsDataLst;
}

void TMediaSaveProduct::ImgsDataListReset()
{
    // The member is emptied before the entries are freed, so it never points to a list being
    // cleared, and a second call does nothing.
    if (auto lst = std::exchange(fImgsDataLst, nullptr))
        lst->ClearAndFree();
}

// Having no format gives null, which the queries below turn into an empty text or false. A format
// of another record type raises, and so do those queries.
ProductMediaSave2* TMediaSaveProduct::MediaSave() const
{
    if (!Tirage())
        return nullptr;
    auto* m = dynamic_cast<ProductMediaSave2*>(Tirage());
    if (!m)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return m;
}

QString TMediaSaveProduct::MediaType() const
{
    ProductMediaSave2* m = MediaSave();
    return m ? m->MediaChoice() : QString();
}

bool TMediaSaveProduct::IsDirectBurn() const
{
    ProductMediaSave2* m = MediaSave();
    return m && m->DirectBurn();
}

bool TMediaSaveProduct::HasLabelIndex() const
{
    ProductMediaSave2* m = MediaSave();
    return m && m->LabelIndex();
}

// False only without a format, or when the station burns directly and no label index is set.
// Direct burn with a label index gives true.
bool TMediaSaveProduct::HasLabBurnOrLabelIndex() const
{
    ProductMediaSave2* m = MediaSave();
    return m && (!m->DirectBurn() || m->LabelIndex());
}

// An empty list passes. A null entry counts as invalid and is reported with an empty picture name.
void TMediaSaveProduct::Check() const
{
    for (TOrderImageBase* img : fImgsAvailableLst->ToArray())
        if (!img || !img->IsImageValid())
            throw EUser(
                DefaultTexts().txProductInvalidImage.Text({ProductLabel(), img ? img->ImageLabel() : QString()}));
}

QString TMediaSaveProduct::ProductLabel() const
{
    return DefaultTexts().txMediaSaveProduct.Text({TirageLabel(plm_std)});
}

QString TMediaSaveProduct::ProductCartLabel() const
{
    return DefaultTexts().txMediaSaveProductDot.Text({TirageLabel(plm_full)});
}

QString TMediaSaveProduct::PageLabel(qint32, TProductLabelMode) const
{
    throw Exception(QStringLiteral("TMediaSaveProduct.PageLabel: unexpected call"));
}

TTirageList* TMediaSaveProduct::AvailablePrintList(IMainFrame* main) const
{
    return main ? main->GetWebSvcMediaSaveProducts() : nullptr;
}

// The scrap pictures are dropped and the cache reset even when the base step fails; its result is
// only passed on. The loop walks the array from ToArray, so removing from the list does not
// disturb it.
bool TMediaSaveProduct::XMLloadFinalize(TPrintOrder* order, IMainFrame* main)
{
    const bool ok = TTirageProductBase::XMLloadFinalize(order, main);
    for (TOrderImageBase* img : fImgsAvailableLst->ToArray())
        if (img && img->IsImageScrap())
            fImgsAvailableLst->Remove(img);
    ImgsDataListReset();
    return ok;
}

TProductPrice TTirageProduct::GetPrice() const
{
    return TTirageProductPrices::GetPrice(*this);
}

TProductPrice TMediaSaveProduct::GetPrice() const
{
    return TMediaSaveProductPrices::GetPrice(*this);
}
