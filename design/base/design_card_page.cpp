/*
 * Drives the design step of a card or designer print, one page on show at a time. The card is
 * looked up in the shared workflow data on each use, so nothing here keeps a copy that could go
 * stale. Opening lets the base build the screen, then hides what a card does not use, fills the
 * overview and goes to the first page. goToPageIndex is where this class changes the current page,
 * and it brings the panel, the buttons and the labels into line. Photo backgrounds run from the
 * category button through the chooser to userBackgroundSet.
 */
#include "design/base/design_card_page.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/product_size_text.h"
#include "order/products/template_product.h"
#include "order/workflow/card_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "shell/workflow/step_registry.h"

namespace {

// Callers use the result without a null check, so this belongs where a card is being designed;
// designerPrint and Card ask with WorkflowDataIfExists and cope with null.
std::shared_ptr<TWorkflowDataProductCard> cardData(IMainFrame* main)
{
    return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(main);
}

// Without card data the answer is false, and the texts fall back to the card's wording.
bool designerPrint(IMainFrame* main)
{
    const auto data = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataProductCard>(main);
    return data && data->mode == TTemplateType::DesignerPrint;
}

} // namespace

// Null both without workflow data and without a current product, so callers check it.
TTemplateProduct* TCtrlDesignCard::Card() const
{
    const auto data = WorkflowDataIfExists<TWorkflowDataProductCard>(fMain);
    return data ? data->currentCardProduct() : nullptr;
}

// Zero without a card or page list, which puts every index out of range for pageByIndex and
// goToPageIndex.
int TCtrlDesignCard::PageCount() const
{
    TTemplateProduct* card = Card();
    return card && card->CustomizedPageList() ? card->CustomizedPageList()->GetCount() : 0;
}

void TCtrlDesignCard::OnOpen(IMainFrame* main)
{
    LogDebugFmt(QStringLiteral("TCtrlDesignCard.OnOpen: START %s"), {main->AppMemoryUsageStr()});
    // The base opens first, so the hiding and the captions below have the last word.
    TCtrlDesignBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    // A card has one layout and a fixed count of pages.
    for (TControl* b : {static_cast<TControl*>(ButtonChangeLayoutMobile), static_cast<TControl*>(ButtonChangeBackgroundMobile),
                        static_cast<TControl*>(ButtonAddPageMobile), static_cast<TControl*>(ButtonRemovePageMobile)})
        if (b)
            b->SetVisible(false);
    // Comes after the hiding above, because the row is laid out around the buttons still shown.
    if (LayoutProductOptionsMobile && LayoutProductOptionsMobile->Visible())
        LayoutProductOptionsMobileResize();
    const auto data = cardData(fMain);
    data->autofillUserFramesToCheck();
    if (LayoutOverviewNav && LayoutOverviewNav->Visible()) {
        fOverviewList = new TKZTguiOverviewCardList(nullptr, fMain);
        fOverviewList->SetName(QStringLiteral("OverviewList"));
        fOverviewList->SetshowDesc(false);
        // Makes this step the list's listener: a tapped item ends in onOverviewItemClick and so in
        // goToAskedPage.
        fOverviewList->SetitemNotif(this);
        fOverviewList->SetdragEnabled(false);
        fOverviewList->SetAlign(TAlignLayout::Left);
        fOverviewList->SetParent(HorzScrollBoxOverview);
        fOverviewCtrl = fOverviewList;
        data->UpdateControlList(fOverviewList);
    }
    TTemplateProduct* card = Card();
    // With fixed background frames no button is made and the pointer stays null, which OnClose
    // allows for.
    if (card && !card->HasFixedBackgroundFrames()) {
        ButtonOptionsCategoryBackground = addOptionCategoryButton(tx.txChoosePhotoBackground.Text());
        ButtonOptionsCategoryBackground->SetName(QStringLiteral("ButtonOptionsCategoryBackground"));
        ButtonOptionsCategoryBackground->OnClick = [this](TComponent*) { backgroundCategoryClick(); };
    }
    if (LayoutPagesCommand)
        LayoutPagesCommand->SetVisible(false);
    ButtonCompleteProduct->SetText(designerPrint(fMain) ? tx.txCompleteDesignerPrint.Text() : tx.txCompleteCard.Text());
    OnFrameSelected(nullptr);
    // Page numbers start at 1 and indexes at 0, so this shows index 0; goToPageIndex then selects
    // a frame in place of the selection cleared above.
    goToPageNum(1);
    fMain->setWorkflowStepNextMax(wsDesignCard);
    LogDebugFmt(QStringLiteral("TCtrlDesignCard.OnOpen: END %s"), {fMain->AppMemoryUsageStr()});
}

void TCtrlDesignCard::OnClose()
{
    // The handler holds a bare this, so it is taken off before the base closes; the two pointers
    // are then dropped, not deleted.
    if (ButtonOptionsCategoryBackground)
        ButtonOptionsCategoryBackground->OnClick = nullptr;
    TCtrlDesignBase::OnClose();
    ButtonOptionsCategoryBackground = nullptr;
    fOverviewList = nullptr;
}

QString TCtrlDesignCard::TopBarTitle()
{
    const TDefaultTexts& tx = DefaultTexts();
    return designerPrint(fMain) ? tx.txEditDesignerPrint.Text() : tx.txEditCard.Text();
}

void TCtrlDesignCard::backgroundCategoryClick()
{
    // The step hands itself over as the popup's listener; the picture chosen there comes back to
    // OnImageClick.
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageJump>(
        cpijo_changeBackgroundThisPage, std::dynamic_pointer_cast<ICtrlPopupImageJumpNotif>(shared_from_this()),
        PanelPopUpImageJump));
}

QString TCtrlDesignCard::PagingLabel(int pageIndex)
{
    TTemplateProduct* card = Card();
    return card ? card->PageLabel(pageIndex + 1, plm_std) : QString();
}

QString TCtrlDesignCard::PagePanelStyleLookup(TPanelPageFrame*)
{
    return QStringLiteral("productsizecalendarannual");
}

TCustomizedPageBase* TCtrlDesignCard::pageByIndex(int index)
{
    TTemplateProduct* card = Card();
    if (!card || index < 0 || index >= PageCount())
        return nullptr;
    return card->CustomizedPageList()->GetItem(index);
}

void TCtrlDesignCard::goToPageIndex(int index)
{
    const int count = PageCount();
    // Checked before anything changes, so a refused index leaves the shown page as it was. With
    // two pages, index 0 enables Next alone and index 1 enables Back alone.
    if (index < 0 || index >= count)
        throw Exception(FormatText(QStringLiteral("TCtrlDesignCard.goToPageIndex: page index %d not in range [%d-%d]"),
                                   {index, 0, count - 1}));
    fCurrentPageIndex = index;
    if (fPanelPageFrame)
        fPanelPageFrame->SetCurrentPage(pageByIndex(index));
    if (ButtonNext)
        ButtonNext->SetEnabled(index < count - 1);
    if (ButtonBack)
        ButtonBack->SetEnabled(index > 0);
    if (fPanelPageFrame)
        fPanelPageFrame->refreshStyle();
    refreshPage();
    refreshPagingText();
    OptionCategoriesEnable();
    // Last, once the panel holds the new page: the selection has to come from that page's frames.
    if (fPanelPageFrame)
        fPanelPageFrame->SelectFirstFrame();
}

void TCtrlDesignCard::goToAskedPage() { goToPageNum(cardData(fMain)->askedPageNum()); }

// Leaves for the choice of card group; no layout is exchanged on this screen.
void TCtrlDesignCard::ButtonChangeLayoutClick() { fMain->goWorkflowStep(wsProductChoiceCardGroups, true, true); }

void TCtrlDesignCard::ButtonRemoveAllClick()
{
    // The step may be gone when the customer answers.
    const std::weak_ptr<TCtrlScreenBase> self = shared_from_this();
    fMain->ConfirmYesNo(
        DefaultTexts().txConfirmRemoveAllFromFrames.Text(),
        [self, this] {
            // The weak pointer does not keep the step alive, so the captured this may be used only
            // past this test.
            if (self.expired())
                return;
            cardData(fMain)->removeAllPhotos();
            refreshPageAndOverview();
        },
        [] {}, mps_std);
}

void TCtrlDesignCard::ButtonAutofillClick()
{
    cardData(fMain)->autofillUserFrames(true);
    refreshPageAndOverview();
}

void TCtrlDesignCard::pageSizeInMm(float& width, float& height)
{
    // A null page fails the cast too, so having no page selected also raises, with width and
    // height untouched.
    auto* page = dynamic_cast<TCustomizedPage*>(pageSelected());
    if (!page)
        throw Exception(QStringLiteral("TCtrlDesignCard.selectedPageSizeMm: the selected page is no card page"));
    width = float(page->PageWidth());
    height = float(page->PageHeight());
}

QString TCtrlDesignCard::PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op)
{
    if (op == cpijo_changeBackgroundThisPage || op == cpijo_changeBackgroundAllPages)
        return DefaultTexts().txUsePhotoBackground.Text();
    return TCtrlDesignBase::PopupTitle(popup, op);
}

void TCtrlDesignCard::OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture)
{
    if (isPhotoBackgroundOp(op))
        photoBackgroundUse(op, picture);
    else
        TCtrlDesignBase::OnImageClick(popup, op, picture);
}

void TCtrlDesignCard::photoBackgroundSet(TCtrlPopupImageJumpOp, const TPhotoBackgroundUse& use)
{
    TCustomizedPageBase* page = pageSelected();
    TTemplateProduct* card = Card();
    // Tested before use is called, so without a page or card the chosen picture is not taken over.
    if (!page || !card)
        return;
    userBackgroundSet(page, use(*card));
}

void TCtrlDesignCard::userBackgroundSet(TCustomizedPageBase* page, TOrderImageBase* picture)
{
    if (!page || !page->IsCustomizable())
        return;
    TCustomizedPageBase::TFrameList& frames = page->CustomizedFrameList();
    for (int i = 0; i < frames.GetCount(); ++i)
        if (TCustomizedFrame* old = frames.GetItem(i); old && old->TypeFrame() == TTypeFrame::FrameBgUser) {
            frameDelete(page, old);
            // Stops here because the deletion changes the list being walked; each call removes the
            // earlier photo before adding one, so one removal is enough.
            break;
        }
    // A null frame means that nothing was inserted, and no new frame is selected.
    if (TCustomizedFrame* frame = userBackgroundFrameInsert(page, picture))
        setFrameSelected(frame);
}

// Outside any namespace, as the resource macro needs.
static void designStepFormsInit() { Q_INIT_RESOURCE(design_steps); }

void RegisterDesignCardStep()
{
    // The window reads the step's form (its icons) when it is made.
    designStepFormsInit();
    RegisterStepClass(wsDesignCard, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        // Made through a shared pointer, which shared_from_this in the popup and confirmation code
        // depends on.
        return TCtrlCommonBase::Create<TCtrlDesignCard>(main, page);
    });
}
