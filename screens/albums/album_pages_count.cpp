/*
 * Lets the user set a book's page count with a track bar and shows what it costs. Opening takes
 * the limits and the count from the album workflow data; a move writes the new count there, reads
 * back what was stored and refreshes the prices and the photo warning. For a book already built, a
 * changed count is asked about first. One flag marks bar changes made by the code itself, and
 * another field holds the count an open question is about.
 */
#include "screens/albums/album_pages_count.h"

#include "order/base/screen_enums.h"
#include "platform/gui/styled/tab_control.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/prices/product_price.h"
#include "order/products/album_product.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"

#include <algorithm>
#include <cmath>

// The form measures 415 by 350 at scale 1 and grows to 1.5 at most; 622.5 and 525 are those
// measures times 1.5. The tighter direction decides: 500 by 420 gives min(1.205, 1.2) = 1.2.
float PagesCountFormScale(const QSizeF& room)
{
    float scale = 1.5f;
    if (room.width() < 622.5)
        scale = std::min(scale, float(room.width()) / 415);
    if (room.height() < 525)
        scale = std::min(scale, float(room.height()) / 350);
    return scale;
}

// OnOpen uses its texts and the bar without null checks, so they have to be bound here first.
void TCtrlAlbumPagesCount::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, LabelAlbumPagesSelImgValue);
    LC_BIND(b, LabelAlbumPagesPagesValue);
    LC_BIND(b, LayoutAlbumPagesRowWarn);
    LC_BIND(b, LabelAlbumPagesMaxPages);
    LC_BIND(b, LabelAlbumPagesMinPages);
    LC_BIND(b, TrackBarAlbumPages);
    LC_BIND(b, LabelAlbumPagesPriceValue);
    LC_BIND(b, LabelAlbumPriceValue);
    LC_BIND(b, LabelAlbumPriceBaseValue);
    LC_BIND(b, LayoutAlbumPagesFormContainer);
    LC_BIND(b, LayoutAlbumPagesRowTitle);
    LC_BIND(b, ButtonAlbumPagesNext);
    LC_BIND(b, TextAlbumPagesTitle);
    LC_BIND(b, LabelAlbumPagesSelImgTitle);
    LC_BIND(b, LabelAlbumPagesPagesTitle);
    LC_BIND(b, TextAlbumPagesWarn);
    LC_BIND(b, LabelAlbumPriceBaseTitle);
    LC_BIND(b, LabelAlbumPagesPriceTitle);
    LC_BIND(b, LabelAlbumPriceTitle);
}

void TCtrlAlbumPagesCount::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    auto w = WorkflowData<TWorkflowDataProductAlbum>();
    TAlbumProduct* book = w->currentAlbumProduct();
    const TDefaultTexts& tx = DefaultTexts();
    const std::pair<TText*, const TLangText*> titles[] = {
        {TextAlbumPagesTitle, &tx.txHowManyPagesForBook},  {LabelAlbumPagesSelImgTitle, &tx.txSelectedImagesColon},
        {LabelAlbumPagesPagesTitle, &tx.txPagesColon},     {TextAlbumPagesWarn, &tx.txPagesCannotPlaceAllPhotos},
        {LabelAlbumPriceBaseTitle, &tx.txBasicPriceColon}, {LabelAlbumPagesPriceTitle, &tx.txPriceOfAdditionalPages},
        {LabelAlbumPriceTitle, &tx.txSubTotalColon},
    };
    for (const auto& [text, lang] : titles)
        text->SetText(lang->Text());
    // Comes first because the limits and the count are read from the workflow data below.
    w->calcNbPagesAutoForBuild();
    LabelAlbumPagesSelImgValue->SetText(QString::number(book ? book->ImgsAvailableList()->GetCount() : 0));
    LabelAlbumPagesMaxPages->SetText(tx.txMaximumPages.Text({w->nbPagesMax()}));
    LabelAlbumPagesMinPages->SetText(tx.txMinimumPages.Text({w->nbPagesMin()}));
    // Keeps the handler from taking these settings for a move by the user. The range goes in
    // before the value, so the value is not held to an old range.
    fBarSetting = true;
    TrackBarAlbumPages->SetMin(float(w->nbPagesMin()));
    TrackBarAlbumPages->SetMax(float(w->nbPagesMax()));
    TrackBarAlbumPages->SetValue(float(w->GetnbPagesForBuild()));
    fBarSetting = false;
    TrackBarAlbumPages->SetSmallChange(book && book->Album() && book->Album()->RectoVerso() ? 2 : 1);
    TrackBarAlbumPages->SetBtnIncDecValue(1);
    // Every move reports a change while the bar tracks.
    TrackBarAlbumPages->SetTracking(true);
    TrackBarAlbumPages->OnChange = [this](TComponent*) { TrackBarAlbumPagesThumbSizeTracking(); };
    pagesInfoUpdate();
    fMain->setWorkflowStepNextMax(wsAlbumPagesCount);
    LayoutAlbumPagesRowTitle->SetVisible(fMain->KZTdesign() != kztd_mobile);
    // Stays set while the step is open; OnClose clears it.
    w->SetInNbPagesSetting(true);
}

// The bar's handler captures this step, so it is taken off before the base closes the step.
void TCtrlAlbumPagesCount::OnClose()
{
    if (auto w = WorkflowData<TWorkflowDataProductAlbum>())
        w->SetInNbPagesSetting(false);
    if (TrackBarAlbumPages)
        TrackBarAlbumPages->OnChange = nullptr;
    TCtrlStepBase::OnClose();
}

QString TCtrlAlbumPagesCount::TopBarTitle()
{
    return DefaultTexts().txHowManyPagesForBook.Text();
}

void TCtrlAlbumPagesCount::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    if (!tabControl)
        return;
    // A tab 600 high with a visible title row of 50 leaves 600 - 10 - 50 = 540 for the form.
    float h = tabControl->Height() - 10;
    if (LayoutAlbumPagesRowTitle && LayoutAlbumPagesRowTitle->Visible())
        h -= LayoutAlbumPagesRowTitle->Height();
    const QSizeF room(tabControl->Width(), h);
    // An unchanged room ends here, so the Realign below cannot set off an endless round of
    // resizes.
    if (room == fszFrm)
        return;
    fszFrm = room;
    formScale();
    tabControl->Realign();
}

void TCtrlAlbumPagesCount::barSet(float value)
{
    fBarSetting = true;
    TrackBarAlbumPages->SetValue(value);
    fBarSetting = false;
}

void TCtrlAlbumPagesCount::TrackBarAlbumPagesThumbSizeTracking()
{
    if (fBarSetting)
        return;
    auto w = WorkflowData<TWorkflowDataProductAlbum>();
    // The position is cut to a whole count: 24.9 becomes 24.
    const qint32 v = qint32(TrackBarAlbumPages->Value());
    // A negative value means that no question is open.
    if (fAskedCount >= 0) {
        // The question already open stands for this move too.
        barSet(float(fAskedCount));
        return;
    }
    if (w->isAlbumBuilt() && v != w->GetnbPagesForBuild()) {
        fAskedCount = v;
        std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
        fMain->ConfirmYesNo(
            DefaultTexts().txConfirmChangePagesCount.Text(),
            [this, weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                // Cleared before the call below, which would otherwise stop at the open-question
                // check. Moves made meanwhile were put back, so the bar still stands at the count
                // asked about and that is what gets stored.
                fAskedCount = -1;
                WorkflowData<TWorkflowDataProductAlbum>()->AlbumBuildReset();
                TrackBarAlbumPagesThumbSizeTracking();
            },
            [this, weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                fAskedCount = -1;
                // On a no the bar returns to the stored count; the build is untouched.
                barSet(float(WorkflowData<TWorkflowDataProductAlbum>()->GetnbPagesForBuild()));
            },
            TMainPopupSize(0));
        return;
    }
    w->SetnbPagesForBuild(v);
    // The stored count may differ from the one asked for, so it is read back and the bar follows
    // it.
    const qint32 corrected = w->GetnbPagesForBuild();
    if (corrected != v)
        barSet(float(corrected));
    pagesInfoUpdate();
    fMain->orderChanged();
}

void TCtrlAlbumPagesCount::pagesInfoUpdate()
{
    auto w = WorkflowData<TWorkflowDataProductAlbum>();
    TAlbumProduct* b = w->currentAlbumProduct();
    if (!b)
        return;
    const qint32 q = b->Quantity();
    const qint32 p = w->GetnbPagesForBuild();
    // With a minimum of 24, a count of 30 has 6 extra pages; at 0.50 each they add 3.00, and a
    // base price of 20.00 gives a subtotal of 23.00. The quantity is passed to the price lookup
    // but does not multiply the amounts here.
    const qint32 extra = std::max(0, p - w->nbPagesMin());
    TProductPrice extraPrice = b->GetUnitPrice(q, true);
    extraPrice.price = extraPrice.price * extra;
    const TProductPrice base = b->GetUnitPrice(q, false);
    TProductPrice subTotal = base;
    subTotal.price = base.price + extraPrice.price;
    LabelAlbumPriceBaseValue->SetText(fMain->priceToStr(base, true));
    LabelAlbumPagesPriceValue->SetText(fMain->priceToStr(extraPrice, true));
    LabelAlbumPriceValue->SetText(fMain->priceToStr(subTotal, true));
    LabelAlbumPagesPagesValue->SetText(QString::number(p));
    // A book with exactly as many pictures as fit shows no warning.
    LayoutAlbumPagesRowWarn->SetVisible(b->ImgsAvailableList()->GetCount() > w->maxPhotosForBuild());
}

// Works from fszFrm, so OnStepResize has to store the new room before calling it. An unchanged
// scale skips the realign.
void TCtrlAlbumPagesCount::formScale()
{
    const float scale = PagesCountFormScale(fszFrm);
    if (!LayoutAlbumPagesFormContainer || LayoutAlbumPagesFormContainer->Scale().x() == scale)
        return;
    LayoutAlbumPagesFormContainer->SetScale(TPointF(scale, scale));
    LayoutAlbumPagesFormContainer->Realign();
}
