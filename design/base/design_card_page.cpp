#include "design/base/design_card_page.h"

#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/pages/customized_page.h"
#include "order/products/product_size_text.h"
#include "order/products/template_product.h"
#include "order/workflow/card_workflow_data.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "shell/workflow/step_registry.h"

TTemplateProduct* TCtrlDesignCard::Card() const
{
    const auto data = WorkflowDataIfExists<TWorkflowDataProductCard>(fMain);
    return data ? data->currentCardProduct() : nullptr;
}

int TCtrlDesignCard::PageCount() const
{
    TTemplateProduct* card = Card();
    return card && card->CustomizedPageList() ? card->CustomizedPageList()->GetCount() : 0;
}

void TCtrlDesignCard::OnOpen(IMainFrame* main)
{
    TCtrlDesignBase::OnOpen(main);
    ButtonCompleteProduct->SetText(DefaultTexts().txNextStep.Text());
    goToAskedPage();
}

QString TCtrlDesignCard::PagingLabel(int pageIndex)
{
    TTemplateProduct* card = Card();
    if (pageIndex <= 0 || !card)
        return DefaultTexts().txFront.Text();
    return card->PageLabel(pageIndex + 1, plm_std);
}

QString TCtrlDesignCard::PagePanelStyleLookup(TPanelPageFrame*)
{
    return QStringLiteral("panelstyle");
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
    TCustomizedPageBase* page = pageByIndex(index);
    if (!page)
        return;
    fCurrentPageIndex = index;
    if (fPanelPageFrame)
        fPanelPageFrame->SetCurrentPage(page);
    if (ButtonBack)
        ButtonBack->SetEnabled(index > 0);
    if (ButtonNext)
        ButtonNext->SetEnabled(index + 1 < PageCount());
    refreshPagingText();
    LayoutPageAreaRecalcSize();
    FrameToolsShow();
}

void TCtrlDesignCard::goToAskedPage()
{
    const auto data = WorkflowDataIfExists<TWorkflowDataProductCard>(fMain);
    goToPageNum(data ? data->askedPageNum() : 1);
}

void TCtrlDesignCard::pageSizeInMm(float& width, float& height)
{
    TCustomizedPageBase* page = pageSelected();
    width = page ? float(page->PageWidth()) : 0;
    height = page ? float(page->PageHeight()) : 0;
}

// Outside any namespace, as the resource macro needs.
static void designStepFormsInit() { Q_INIT_RESOURCE(design_steps); }

void RegisterDesignCardStep()
{
    // The window reads the step's form (its icons) when it is made.
    designStepFormsInit();
    RegisterStepClass(wsDesignCard, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlDesignCard>(main, page);
    });
}
