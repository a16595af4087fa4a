#include "shell/workflow/step_placeholder.h"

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
    const TStepRegistryRow& row = StepRegistryRow(fStep);
    return QStringLiteral("Step %1 (%2): its screen comes in a later version")
        .arg(QLatin1String(row.className), QLatin1String(row.page));
}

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

TTabItem* TCtrlStepPlaceholder::CreatePage(TTabControl& tabs, const TStepRegistryRow& row)
{
    auto* page = new TTabItem(tabs.Owner() ? tabs.Owner() : &tabs);
    page->SetName(QLatin1String(row.page));
    page->SetText(QLatin1String(row.className));
    tabs.AddObject(page);
    auto* title = new TText(page->Owner());
    title->SetText(QLatin1String(row.className));
    title->SetFontSize(30);
    title->SetColor(0xFF263238);
    title->SetAlign(TAlignLayout::Top);
    title->SetHeight(80);
    title->SetMargins(TBounds{0, 40, 0, 0});
    page->AddObject(title);
    auto* note = new TText(page->Owner());
    note->SetText(QStringLiteral("%1 - this step's screen comes in a later version.").arg(QLatin1String(row.page)));
    note->SetFontSize(18);
    note->SetColor(0xFF52606D);
    note->SetAlign(TAlignLayout::Client);
    note->SetVertTextAlign(TTextAlign::Leading);
    page->AddObject(note);
    return page;
}
