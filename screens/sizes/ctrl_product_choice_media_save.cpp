/*
 * Shows the media products as tiles and puts the chosen one into the order. buttonsCreate turns
 * each product record into a tile with its prices, and a click either opens the product details or
 * goes straight to executeChoiceButtonClick. That method adds a product, or asks first when one is
 * already current. The current product in the workflow data carries the choice on to the picture
 * selection.
 */
#include "screens/sizes/ctrl_product_choice_media_save.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/order/media_save_replace.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/media_save_workflow_data.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/text.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/tiles/replace_product_ask.h"
#include "shell/workflow/step_registry.h"

// ------------------------------------------------------------------ tile

const TClassInfo& TProductMediaSaveButton::StaticClassInfo()
{
    // Built once, on the first call. Asking the parent for its info here means the parent's is
    // ready first, whatever the order of static initialisation.
    static const TClassInfo info = TClassInfoBuilder<TProductMediaSaveButton>(
                                       "TProductMediaSaveButton", &TProductPrintSizeButton::StaticClassInfo())
                                       .Build();
    return info;
}

// The record may be null, as the default argument shows, so the step checks MediaSave() before
// reading titles and details.
TProductMediaSaveButton::TProductMediaSaveButton(ProductMediaSave2* med)
    : TProductPrintSizeButton(QStringLiteral("productsizemediasave")), fMediaSave(med)
{
}

void TProductMediaSaveButton::SetpriceBasicTxt(const QString& text)
{
    // The text is kept in the tile as well as shown, because it can arrive before the style parts
    // exist; StyleApplied then shows it.
    fPriceBasicTxt = text;
    pricesShow();
}

void TProductMediaSaveButton::SetpriceMediaTxt(const QString& text)
{
    fPriceMediaTxt = text;
    pricesShow();
}

void TProductMediaSaveButton::pricesShow()
{
    // The parts are null outside the span from StyleApplied to FreeStyle. An empty text hides its
    // part instead of leaving an empty line.
    if (fPriceBasic) {
        fPriceBasic->SetText(fPriceBasicTxt);
        fPriceBasic->SetVisible(!fPriceBasicTxt.isEmpty());
    }
    if (fPriceMedia) {
        fPriceMedia->SetText(fPriceMediaTxt);
        fPriceMedia->SetVisible(!fPriceMediaTxt.isEmpty());
    }
}

void TProductMediaSaveButton::StyleApplied()
{
    // The charges are filled in before the base runs, because the base ends by reporting the tile
    // to the step, which should then find them in place.
    fPriceBasic = FindStyleResource<TText>(QStringLiteral("basicpricetext"));
    fPriceMedia = FindStyleResource<TText>(QStringLiteral("mediapricetext"));
    pricesShow();
    TProductPrintSizeButton::StyleApplied();
}

void TProductMediaSaveButton::FreeStyle()
{
    // Cleared before the base lets go of the style, so a later price setter cannot write to a part
    // that is gone.
    fPriceBasic = nullptr;
    fPriceMedia = nullptr;
    TProductPrintSizeButton::FreeStyle();
}

// ------------------------------------------------------------------ step

TCtrlProductChoiceMediaSave::~TCtrlProductChoiceMediaSave()
{
    // Covers a step destroyed without OnClose. After OnClose the pointer is null and the delete
    // does nothing.
    delete fTextSubTitle;
}

QString TCtrlProductChoiceMediaSave::TopBarTitle()
{
    return fMain->KZTdesign() == kztd_mobile ? DefaultTexts().txChooseMedia.Text()
                                               : DefaultTexts().txChooseSaveMedia.Text();
}

TCtrlPagingTileChoiceScrollBox* TCtrlProductChoiceMediaSave::scrollBoxCreate()
{
    // Media are not drawn to scale: no phone, no snapping.
    if (fMain->KZTdesign() == kztd_mobile)
        return new TCtrlPagingTileChoiceScrollBox(this, true, false, 2);
    return new TCtrlPagingTileChoiceScrollBox(this, false, false, 3);
}

void TCtrlProductChoiceMediaSave::OnOpen(IMainFrame* main)
{
    // The base goes first, because the title it shares is read below to place the subtitle: a
    // title at y 0 with height 60 puts it at y 61.
    TCtrlProductSizeBase::OnOpen(main);
    fTextSubTitle = new TText(fStepTabItem->Owner());
    fTextSubTitle->SetAlign(TAlignLayout::Top);
    fTextSubTitle->SetFontSize(24);
    fTextSubTitle->SetHeight(50);
    fTextSubTitle->SetParent(fStepTabItem);
    // Below the title.
    fTextSubTitle->SetPosition(TPointF(0, fTextTitle->Position().y() + fTextTitle->Height() + 1));
    fTextSubTitle->SetText(DefaultTexts().txMultipleStorageMediaCharge.Text());
    fTextSubTitle->SetVisible(true);
}

void TCtrlProductChoiceMediaSave::OnClose()
{
    // This step deletes the subtitle itself and resets the pointer, so neither the destructor nor
    // a second close deletes it again.
    delete fTextSubTitle;
    fTextSubTitle = nullptr;
    TCtrlProductSizeBase::OnClose();
}

void TCtrlProductChoiceMediaSave::buttonsCreate(TPagingTileList& list)
{
    auto data = WorkflowData<TWorkflowDataProductMediaSave>();
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    const TDefaultTexts& tx = DefaultTexts();
    for (ProductMediaSave2* record : *data->getProductList()) {
        auto* tile = new TProductMediaSaveButton(record);
        tile->SetText(fMain->printFmtSizeLabel(record, nullptr, plm_full_2_lines));
        // One fixed shape for all media, 90 by 135 upright, turned to 135 by 90 on mobile.
        tile->Setx(mobile ? 135 : 90);
        tile->Sety(mobile ? 90 : 135);
        tile->SetdisplayOrder(record->PositionAffichage());
        tile->Setid(record->Id());
        // The kind of the lowest price decides the text: money gives a price or a range, packs
        // give a "from" price, and other kinds leave the price text unset.
        const TProductPrice lowest = data->getMinimumPriceUnit(record);
        if (lowest.priceType == Tarif_TypeTarif::EurosMagasin || lowest.priceType == Tarif_TypeTarif::EurosCB) {
            const TProductPrice highest = data->getMaximumPriceUnit(record);
            // Lowest 2 and highest 2 show one price; lowest 2 and highest 5 show a from-to text.
            tile->SetpriceTxt(lowest.price == highest.price
                                  ? fMain->priceToStr(lowest, true)
                                  : tx.txFromToPrice.Text({fMain->priceToStr(lowest, true),
                                                           fMain->priceToStr(highest, false)}));
        } else if (lowest.priceType == Tarif_TypeTarif::Packs) {
            tile->SetpriceTxt(tx.txFromPrice.Text({fMain->priceToStr(lowest, true)}));
        }
        tile->SetpriceBasicTxt(tx.txBasicChargePrice.Text({fMain->priceToStr(data->getMinimumPriceBasic(record), true)}));
        tile->SetpriceMediaTxt(tx.txMediaChargePrice.Text({fMain->priceToStr(data->getMinimumPriceMedia(record), true)}));
        tile->Setprefix(record->Prefixe());
        // The size is read before the tile is added, so numbering starts at 1. It follows the
        // order of the product list, not the sorted order, since Sort runs afterwards.
        tile->SetName(QStringLiteral("ButtonMediaSave%1").arg(list.size() + 1));
        list.push_back(tile);
    }
    Sort(list);
}

void TCtrlProductChoiceMediaSave::onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender)
{
    auto* tile = dynamic_cast<TProductMediaSaveButton*>(sender);
    if (!tile)
        return;
    try {
        // A product with a description opens the popup, with this step as its IProductInfoPopup,
        // and the order stays untouched for now. Without a description the choice is carried out
        // at once.
        if (!productDetails(tile).isEmpty()) {
            OpenProductInfoPopup(std::dynamic_pointer_cast<IProductInfoPopup>(shared_from_this()), InfoPanel(), tile,
                                 false);
            return;
        }
        executeChoiceButtonClick(tile, nullptr);
    } catch (const std::exception& e) {
        // A refusal such as the EUser from CheckDiscAllowed is shown as a message when it is
        // thrown during the click.
        fMain->ShowEx(e, nullptr);
    }
}

QString TCtrlProductChoiceMediaSave::productTitle(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductMediaSaveButton*>(tile);
    return t && t->MediaSave() ? fMain->printFmtSizeLabel(t->MediaSave(), nullptr, plm_full) : QString();
}

QString TCtrlProductChoiceMediaSave::productDetails(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductMediaSaveButton*>(tile);
    return t && t->MediaSave() ? t->MediaSave()->Description() : QString();
}

void TCtrlProductChoiceMediaSave::CheckDiscAllowed(TPrintOrder& order, const ProductMediaSave2* record,
                                                   const TMediaSaveProduct* replaced)
{
    // Products that are not burnt directly pass at once, whatever the order holds.
    if (!record || !record->DirectBurn())
        return;
    bool otherDisc = false;
    // The replaced product is left out of the count. With disc A alone in the order, swapping A
    // for disc B finds no other disc; with a further disc C the result is true.
    for (TMediaSaveProduct* p : order.MediaSaveProducts())
        otherDisc = otherDisc || (p != replaced && p->IsDirectBurn());
    // A disc the customer asked for at the cart, without a product of its own.
    const bool discWanted = order.HasDirectBurn() && !order.getMediaSaveToBurnOnKiosk();
    if (otherDisc || discWanted)
        throw EUser(DefaultTexts().txOnlyOneOrderBurnOnKiosk);
}

void TCtrlProductChoiceMediaSave::executeChoiceButtonClick(TTileButton* tile,
                                                           const std::shared_ptr<TOrderImageArcList>& pictures)
{
    auto* t = dynamic_cast<TProductMediaSaveButton*>(tile);
    if (!t)
        return;
    auto data = WorkflowData<TWorkflowDataProductMediaSave>();
    TPrintOrder* order = fMain->GetOrder();
    if (!order)
        return;
    // With a product already current, only the question is started here. The order changes later,
    // in the first callback for a replacement or in the second for an additional product.
    if (data->currentMediaSaveProduct()) {
        AskReplaceProduct(
            fMain, *this, DefaultTexts().txConfirmDeleteMediaSave.Text(),
            [this, t] {
                // Looked up again when the answer arrives, as the order or the current product may
                // have changed meanwhile; if either is missing, nothing happens.
                auto d = WorkflowData<TWorkflowDataProductMediaSave>();
                TPrintOrder* o = fMain->GetOrder();
                TMediaSaveProduct* replaced = d ? d->currentMediaSaveProduct() : nullptr;
                if (!o || !replaced)
                    return;
                // The new product is made first: a refusal or a failure leaves the
                // customer's product and pictures.
                CheckDiscAllowed(*o, t->MediaSave(), replaced);
                TMediaSaveProduct* added = MediaSaveProductReplace(*o, replaced, t->MediaSave(), 1);
                // The old pointer names the replaced product, so the new one takes its place
                // before the picture step opens.
                d->SetcurrentMediaSaveProduct(added);
                fMain->orderChanged();
                fMain->goWorkflowStep(wsSelectImageCommon, true, true);
            },
            [this, t] {
                // Clearing the current product sends the repeated call past the question and on to
                // the plain add; otherwise it would ask again. The earlier product stays in the
                // order.
                WorkflowData<TWorkflowDataProductMediaSave>()->SetcurrentMediaSaveProduct(nullptr);
                executeChoiceButtonClick(t, nullptr);
            });
        return;
    }
    TMediaSaveProduct* added = order->MediaSaveProductAdd(t->MediaSave(), 1);
    // A null list leaves the pictures of the new product as MediaSaveProductAdd made them.
    if (pictures)
        added->SetImgsAvailableList(pictures);
    data->SetcurrentMediaSaveProduct(added);
    fMain->orderChanged();
    fMain->goWorkflowStep(wsSelectImageCommon, true, true);
}

void RegisterMediaSaveChoiceStep()
{
    RegisterStepClass(wsProductChoiceMediaSave,
                      [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
                          return TCtrlCommonBase::Create<TCtrlProductChoiceMediaSave>(main,
                                                                                     static_cast<TControl*>(page));
                      });
}
