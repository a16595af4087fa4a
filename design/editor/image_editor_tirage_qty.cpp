/*
 * Keeps one size row in step with the order: its field and buttons on one side, the print product
 * and the picture's entry on the other. Buttons and typed text end in SetQty, which has
 * tirageEnsure make what is missing, stores the clamped number, redraws the row and then tells the
 * main frame and the editor. Focus alone goes through rowSelect, so an entry can exist at 0 until
 * tirageCleanUp removes it. The style's controls are raw pointers, valid only between StyleApplied
 * and FreeStyle, and are checked for null before use.
 */
#include "design/editor/image_editor_tirage_qty.h"

#include "design/editor/ctrl_image_editor.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "listviews/imgsel/ctrl_image_editor.h"
#include "listviews/printsel/print_sel_list.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/products/product_size_text.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"

#include <algorithm>

namespace {

const QString kStyleRow = QStringLiteral("panelimageeditorintsetting");
const QString kEditStyle = QStringLiteral("editFieldStyle");
const QString kEditRequiredStyle = QStringLiteral("editFieldRequiredStyle");

std::shared_ptr<TWorkflowDataProductPrint> printData(IMainFrame* main)
{
    return TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(main);
}

} // namespace

const TClassInfo& TCtrlImageEditorTirageQty::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TCtrlImageEditorTirageQty>(
                                       "TCtrlImageEditorTirageQty", &TCtrlImageEditorActionBase::StaticClassInfo())
                                       .Build();
    return info;
}

TCtrlImageEditorTirageQty::TCtrlImageEditorTirageQty(TCtrlImageEditor* ctrl, TImageTirageData* tirDta,
                                                     TTirageProduct* prod, Tirage2* tir)
    : TCtrlImageEditorActionBase(nullptr), fCtrl(ctrl), fTirageData(tirDta), fProduct(prod), fTirage(tir)
{
    SetAlign(TAlignLayout::Top);
    SetHeight(kRowHeight);
    TBounds m = Margins();
    m.Top = 20;
    SetMargins(m);
    SetCanFocus(true);
    SetTabStop(false);
    SetStyleLookup(kStyleRow);
}

TCtrlImageEditorTirageQty::~TCtrlImageEditorTirageQty()
{
    // The button and edit handlers capture this, so they have to be gone before the row is.
    unhookParts();
}

qint32 TCtrlImageEditorTirageQty::Qty() const
{
    return fTirageData ? fTirageData->Quantity() : 0;
}

void TCtrlImageEditorTirageQty::SetQty(qint32 v)
{
    // The comparison comes before the clamp. On a row without entry, -1 differs from 0, is clamped
    // to 0 and returns below without making anything.
    if (v == Qty())
        return;
    v = std::clamp(v, 0, kPrintQtyMax);
    // Only a positive number justifies creating a product and an entry; storing 0 needs an entry
    // that already exists.
    if (v > 0)
        tirageEnsure();
    else if (!fTirageData)
        return;
    fTirageData->SetQuantity(v);
    editRefresh();
    IMainFrame* main = fCtrl->MainFrame();
    main->orderChanged();
    fCtrl->EditorInfo()->currentImageQtyChanged();
}

void TCtrlImageEditorTirageQty::tirageEnsure()
{
    IMainFrame* main = fCtrl->MainFrame();
    ICtrlImageEditor* owner = fCtrl->EditorInfo();
    TPrintOrder* order = main->GetOrder();
    if (!order)
        throw Exception(QStringLiteral("TCtrlImageEditorTirageQty.SetQty: no order"));
    // A product the order already has for this size is reused; a new one is added only when the
    // search finds none.
    if (!fProduct) {
        fProduct = order->TirageProductFind(fTirage);
        if (!fProduct)
            fProduct = order->TirageProductAdd(fTirage, 1);
    }
    const auto& lines = printData(main)->currentPrintProductList();
    // This runs even when the row already has its entry, so the product is listed in the workflow
    // data in either case.
    if (!lines->Contains(fProduct)) {
        lines->Add(fProduct);
        owner->currentImageDataChanged();
    }
    if (fTirageData)
        return;
    TOrderImageBase* picture = owner->getCurrentImage();
    // Walks from the picture to its group, then to the group's entries for this product, and gives
    // null as soon as one link is missing. It is needed twice below, since ImageUsedAdd returns
    // the picture and not the entry.
    auto firstEntry = [&]() -> TImageTirageData* {
        TImageTirageGroupData* group = picture ? order->ImagesSelectionneesTirageFind(picture) : nullptr;
        const auto found = group ? group->TiragesFindByProd(fProduct) : nullptr;
        return found && found->GetCount() > 0 ? found->First() : nullptr;
    };
    // A picture already used by the product has its entry adopted with the quantity it holds;
    // nothing is reset.
    if (picture && fProduct->IsImageUsed(picture)) {
        fTirageData = firstEntry();
        return;
    }
    // The returned image must be the one passed in, or the row would count prints of another
    // picture. A null picture cannot get past both checks.
    TOrderImageBase* used = fProduct->ImageUsedAdd(picture);
    if (!used)
        throw Exception(QStringLiteral("TCtrlImageEditorTirageQty.SetQty: ImageUsedAdd returns nil"));
    if (used != picture)
        throw Exception(QStringLiteral("TCtrlImageEditorTirageQty.SetQty: ImageUsedAdd returns unexpected image"));
    fTirageData = firstEntry();
    // A fresh entry starts at 0, so the caller's own number is the first real quantity.
    if (fTirageData)
        fTirageData->SetQuantity(0);
    owner->currentImageDataChanged();
}

void TCtrlImageEditorTirageQty::rowSelect()
{
    // Selecting has a side effect: on a size not ordered yet it creates the product and a 0 entry.
    tirageEnsure();
    fCtrl->currentImageDataSet(fTirageData);
}

void TCtrlImageEditorTirageQty::tirageCleanUp()
{
    if (!fTirageData || fTirageData->Quantity() > 0)
        return;
    IMainFrame* main = fCtrl->MainFrame();
    TPrintOrder* order = main->GetOrder();
    // Read before the deletion, while the entry can still name its product; the row's own product
    // is the fallback.
    TTirageProduct* product = fTirageData->Product() ? fTirageData->Product() : fProduct;
    if (product)
        product->TirageDel(main, fTirageData, true);
    fTirageData = nullptr;
    const auto data = printData(main);
    // The product goes only if it has no images left and is not the current one. It leaves the
    // workflow list before the order deletes it, so the list does not keep a pointer to a deleted
    // product.
    if (product && !product->HasImgsAvailable() && data->currentPrintProduct() != product) {
        data->currentPrintProductList()->Remove(product);
        if (order)
            order->TirageProductDel(product, false);
        // With this cleared, the next tirageEnsure searches the order again or adds a new product.
        fProduct = nullptr;
    }
    fCtrl->EditorInfo()->currentImageDataDestroyed();
    main->orderChanged();
}

void TCtrlImageEditorTirageQty::textUpdate()
{
    if (!fCtrlTxt)
        return;
    fCtrlTxt->SetText(fTirage ? TProductSizeText::FormatTirageName(*fTirage, plm_short)
                              : DefaultTexts().txUnknownPrintSize.Text());
}

void TCtrlImageEditorTirageQty::StyleApplied()
{
    TCtrlImageEditorActionBase::StyleApplied();
    fBtnLess = FindStyleResource<TButton>(QStringLiteral("btnLess"));
    fBtnMore = FindStyleResource<TButton>(QStringLiteral("btnMore"));
    for (TButton* b : {fBtnLess, fBtnMore}) {
        if (!b)
            continue;
        b->SetRepeatClick(false);
        b->SetTabStop(false);
    }
    if (fBtnLess)
        fBtnLess->OnClick = [this](TComponent*) {
            // Selecting comes before Qty() is read, as it may adopt an existing entry. If that
            // entry holds 3, the click gives 4, whereas reading first would give 1.
            rowSelect();
            SetQty(Qty() - 1);
        };
    if (fBtnMore)
        fBtnMore->OnClick = [this](TComponent*) {
            rowSelect();
            SetQty(Qty() + 1);
        };
    fEdit = FindStyleResource<TEdit>(QStringLiteral("edit"));
    if (fEdit)
        fEdit->OnEnter = [this](TComponent*) { rowSelect(); };
    editRefresh();
}

void TCtrlImageEditorTirageQty::unhookParts()
{
    // Both the destructor and FreeStyle come here; the pointers are cleared at the end, so a
    // second call does nothing.
    for (TButton* b : {fBtnLess, fBtnMore})
        if (b)
            b->OnClick = nullptr;
    if (fEdit) {
        fEdit->OnChange = nullptr;
        fEdit->OnChangeTracking = nullptr;
        fEdit->OnEnter = nullptr;
    }
    fBtnLess = fBtnMore = nullptr;
    fEdit = nullptr;
}

void TCtrlImageEditorTirageQty::FreeStyle()
{
    unhookParts();
    TCtrlImageEditorActionBase::FreeStyle();
}

void TCtrlImageEditorTirageQty::DoEnter()
{
    TCtrlImageEditorActionBase::DoEnter();
    rowSelect();
}

void TCtrlImageEditorTirageQty::buttonsUpdate()
{
    if (fBtnLess)
        fBtnLess->SetEnabled(Qty() > 0);
    if (fBtnMore)
        fBtnMore->SetEnabled(Qty() < kPrintQtyMax);
}

void TCtrlImageEditorTirageQty::editRefresh()
{
    buttonsUpdate();
    if (!fEdit)
        return;
    // The handlers are off while the text is set, so that this write is not taken for typing and
    // sent back through editValidate.
    fEdit->OnChange = nullptr;
    fEdit->OnChangeTracking = nullptr;
    fEdit->SetText(QString::number(Qty()));
    fEdit->SetStyleLookup(kEditStyle);
    fEditHint.clear();
    fEdit->OnChangeTracking = [this](TComponent*) { editValidate(); };
    // OnChange drops whatever the field contains, a refused text and its hint included, and shows
    // the stored quantity again.
    fEdit->OnChange = [this](TComponent*) { editRefresh(); };
}

void TCtrlImageEditorTirageQty::editValidate()
{
    if (!fEdit)
        return;
    qint32 v = 0;
    // Only the parsing is guarded: an exception from SetQty below goes on to the caller, not into
    // the hint.
    try {
        // A whole number only: "2.5" is refused as the number field refuses it.
        const float f = ImageEditorFieldValue(fEdit->Text(), QString(), 0, float(kPrintQtyMax));
        v = qint32(f);
        if (float(v) != f)
            throw EUser(FormatText(DefaultTexts().txInvalidFloatValue.Text(), {fEdit->Text()}));
    } catch (const std::exception& ex) {
        // The field keeps the error until the next valid input or refresh.
        const auto* app = dynamic_cast<const EappBase*>(&ex);
        fEditHint = app ? app->Message() : QString::fromUtf8(ex.what());
        fEdit->SetStyleLookup(kEditRequiredStyle);
        return;
    }
    SetQty(v);
    // SetQty returns early on an unchanged number and then refreshes nothing. With 5 stored,
    // typing "5x" and then "5" needs this call to remove the error style.
    editRefresh();
}
