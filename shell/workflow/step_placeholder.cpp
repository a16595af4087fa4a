/*
 * Stands in for a step's screen with a translated notice. CreatePage builds the step's tab page
 * from a registry row, while Make builds the controller for that page. Opening the controller
 * fills and shows the window's placeholder bar, and closing hides it again.
 */
#include "shell/workflow/step_placeholder.h"

#include "foundation/texts/default_texts.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"

TCtrlStepPlaceholder::TCtrlStepPlaceholder(IMainFrame* main, TControl* page, TWorkflowStep step)
    : TCtrlStepBase(main, page), fStep(step)
{
}

std::shared_ptr<TCtrlScreenBase> TCtrlStepPlaceholder::Make(TWorkflowStep step, IMainFrame* main, TTabItem* page)
{
    return Create<TCtrlStepPlaceholder>(main, static_cast<TControl*>(page), step);
}

void TCtrlStepPlaceholder::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, LayoutStepPlaceholder);
    LC_BIND(b, TextStepPlaceholder);
}

QString TCtrlStepPlaceholder::PlaceholderText() const
{
    // A customer sees no class or page names, only the translated notice.
    return DefaultTexts().txFunctionNotYetSupported.Text();
}

// Uses both bound fields without a null check, so BindFields must have run before. The text is set
// before the bar is shown.
void TCtrlStepPlaceholder::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    TextStepPlaceholder->SetText(PlaceholderText());
    LayoutStepPlaceholder->SetVisible(true);
}

void TCtrlStepPlaceholder::OnClose()
{
    LayoutStepPlaceholder->SetVisible(false);
    TCtrlStepBase::OnClose();
}

// The page goes to the end of the tab control, so the order of calls decides the page order that
// step registration checks.
TTabItem* TCtrlStepPlaceholder::CreatePage(TTabControl& tabs, const TStepRegistryRow& row)
{
    auto* page = new TTabItem(tabs.Owner() ? tabs.Owner() : &tabs);
    page->SetName(QLatin1String(row.page));
    page->SetText(DefaultTexts().txFunctionNotYetSupported.Text());
    tabs.AddObject(page);
    auto* note = new TText(page->Owner());
    note->SetText(DefaultTexts().txFunctionNotYetSupported.Text());
    note->SetFontSize(24);
    note->SetColor(0xFF52606D);
    note->SetAlign(TAlignLayout::Client);
    note->SetMargins(TBounds{0, 40, 0, 0});
    note->SetVertTextAlign(TTextAlign::Leading);
    page->AddObject(note);
    return page;
}
