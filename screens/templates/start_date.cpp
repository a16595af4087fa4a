/*
 * Lets the user choose the year and month in which a calendar starts and writes the choice to the
 * calendar product as one integer date. Free functions work out the years, the months and the row
 * positions without touching a control; TCtrlStartDate feeds the results into two combo boxes and
 * four rows. The item tags hold the values: the year as it is and the month counted from 0,
 * whereas the product's dates count months from 1. Years are filled first, because the months on
 * offer depend on the selected year.
 */
#include "screens/templates/start_date.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/products/template_product.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "shell/workflow/step_registry.h"

#include <algorithm>

// ------------------------------------------------------------------ choices

std::vector<qint32> StartDateYears(qint32 dateMin, qint32 dateMax)
{
    std::vector<qint32> years;
    // The last start is 11 before dateMax, so that twelve months fit. With one unit per month, a
    // range ending in December 2026 allows January 2026 as its last start. A range too short for
    // that gives an empty list.
    const qint32 last = TTemplateProduct::getYearFromDate(dateMax - 11);
    for (qint32 y = TTemplateProduct::getYearFromDate(dateMin); y <= last; ++y)
        years.push_back(y);
    return years;
}

TStartDateMonths StartDateMonths(qint32 year, qint32 dateMin, qint32 dateMax, int previous)
{
    TStartDateMonths out;
    const qint32 minYear = TTemplateProduct::getYearFromDate(dateMin);
    const qint32 minMonth = TTemplateProduct::getMonthFromDate(dateMin);
    const qint32 maxYear = TTemplateProduct::getYearFromDate(dateMax - 11);
    const qint32 maxMonth = TTemplateProduct::getMonthFromDate(dateMax - 11);
    // Counts months from 0 while minMonth and maxMonth count from 1, hence the - 1. In the first
    // year with minMonth 3, January and February (0 and 1) are skipped; in the last year with
    // maxMonth 5, the loop stops at June (5).
    for (int i = 0; i < 12; ++i) {
        if (year == minYear && i < minMonth - 1)
            continue;
        if (year == maxYear && i > maxMonth - 1) {
            // With nothing selected by the time the last year runs out, the last month listed is
            // taken. This covers an earlier choice that is now too late, and also a previous of
            // -1.
            if (out.selected < 0)
                out.selected = int(out.months.size()) - 1;
            break;
        }
        // Selected is a position in the list, not a month. If the list starts in March (2), a
        // previous choice of May (4) gives position 2. A month before the first one listed matches
        // nothing.
        if (previous >= 0 && previous == i)
            out.selected = int(out.months.size());
        out.months.push_back(i);
    }
    return out;
}

TStartDateRows StartDateLayoutCompute(const QSizeF& tab, const QSizeF& title, float yearH, float monthH,
                                      float continueH)
{
    TStartDateRows r;
    const float w = float(tab.width());
    const float h = float(tab.height());
    // Fills the width with a margin of 20 on either side of the title, but at most doubles the
    // size. A tab 800 wide with a title of 360 gives 800 / 400 = 2.
    r.scale = std::min(2.0f, w / (float(title.width()) + 40));
    const float a = r.scale;
    // The 65 is the sum of the gaps below, 20, 5 and 25, plus 15 under the last row. With scale 2
    // and heights of 40, 30, 30 and 50 the total is 215 * 2 = 430; in a tab 600 high the title
    // starts at (600 - 430) / 2 = 85 and the year row at 85 + 60 * 2 = 205.
    const float total = (float(title.height()) + monthH + yearH + continueH + 65) * a;
    // When the rows need more than the tab offers, the container grows beyond it and the title
    // starts at 0.
    r.containerHeight = h > total ? h : total;
    r.x = (w - float(title.width()) * a) / 2;
    r.titleY = total < h ? (h - total) / 2 : 0;
    r.yearY = r.titleY + (float(title.height()) + 20) * a;
    r.monthY = r.yearY + (yearH + 5) * a;
    r.continueY = r.monthY + (monthH + 25) * a;
    return r;
}

// ------------------------------------------------------------------ step

void TCtrlStartDate::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, VertScrollBoxStartDate);
    LC_BIND(b, LayoutStartDateContainer);
    LC_BIND(b, LayoutStartDateTitle);
    LC_BIND(b, LayoutStartDateMonth);
    LC_BIND(b, LayoutStartDateYear);
    LC_BIND(b, LayoutStartDateContinue);
    LC_BIND(b, ComboBoxStartDateMonth);
    LC_BIND(b, ComboBoxStartDateYear);
    LC_BIND(b, ButtonStartDateContinue);
    LC_BIND(b, TextStartDateTitle);
    LC_BIND(b, Text31);
    LC_BIND(b, Text32);
}

namespace {

const TLangText& monthName(int i)
{
    const TDefaultTexts& tx = DefaultTexts();
    const TLangText* names[] = {&tx.txJanuary, &tx.txFebruary, &tx.txMarch,     &tx.txApril,
                                &tx.txMay,     &tx.txJune,     &tx.txJuly,      &tx.txAugust,
                                &tx.txSeptember, &tx.txOctober, &tx.txNovember, &tx.txDecember};
    // Takes months from 0; the clamp keeps other values inside the table, so 12 gives December.
    return *names[std::clamp(i, 0, 11)];
}

// Leaves the selection as it is when no item has the tag. OnOpen relies on this to notice a start
// year that is not listed.
void selectTag(TComboBox* box, qint64 tag)
{
    for (int i = 0; i < box->Count(); ++i)
        if (box->ListBox()->ItemByIndex(i)->Tag() == tag) {
            box->SetItemIndex(i);
            return;
        }
}

} // namespace

void TCtrlStartDate::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    TextStartDateTitle->SetText(tx.txChooseStartDate.Text());
    Text32->SetText(tx.txYearColon.Text());
    Text31->SetText(tx.txMonthColon.Text());
    ButtonStartDateContinue->SetText(tx.txContinue.Text());
    ComboBoxStartDateYear->OnChange = nullptr;
    ComboBoxStartDateYear->Clear();
    ComboBoxStartDateMonth->Clear();
    ButtonStartDateContinue->OnClick = [this](TComponent*) { ButtonStartDateContinueClick(); };
    try {
        auto data = WorkflowData<TWorkflowDataProductCalendar>();
        TTemplateProduct* prod = data->currentCalendarProduct();
        // Without a product or a grid both boxes stay empty, and the continue button then asks for
        // year and month.
        TTemplateCalendar* grid = prod ? data->currentCalendarGrid() : nullptr;
        if (grid) {
            for (qint32 y : StartDateYears(grid->DateMin(), grid->DateMax()))
                ComboBoxStartDateYear->AddItem(QString::number(y))->SetTag(y);
            const qint32 start = prod->DateStart();
            selectTag(ComboBoxStartDateYear, TTemplateProduct::getYearFromDate(start));
            // A start outside the grid's range: its first year, whose months follow.
            if (ComboBoxStartDateYear->ItemIndex() < 0 && ComboBoxStartDateYear->Count() > 0)
                ComboBoxStartDateYear->SetItemIndex(0);
            // Called directly, since OnChange is not set yet, and only after a year is selected,
            // because it returns early without one.
            monthListRefresh();
            // Tags count months from 0, the date from 1. If the start month is not listed, the
            // choice made by monthListRefresh stays.
            selectTag(ComboBoxStartDateMonth, TTemplateProduct::getMonthFromDate(start) - 1);
        }
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlStartDate.OnOpen"), e);
    }
    // Set last: the filling above does not run it.
    ComboBoxStartDateYear->OnChange = [this](TComponent*) { monthListRefresh(); };
}

// Both handlers capture this, so they go before the base class closes the step.
void TCtrlStartDate::OnClose()
{
    if (ButtonStartDateContinue)
        ButtonStartDateContinue->OnClick = nullptr;
    if (ComboBoxStartDateYear)
        ComboBoxStartDateYear->OnChange = nullptr;
    TCtrlStepBase::OnClose();
}

void TCtrlStartDate::monthListRefresh()
{
    if (ComboBoxStartDateYear->Count() == 0 || !ComboBoxStartDateYear->Selected())
        return;
    auto data = WorkflowData<TWorkflowDataProductCalendar>();
    TTemplateCalendar* grid = data->currentCalendarProduct() ? data->currentCalendarGrid() : nullptr;
    if (!grid)
        return;
    const qint32 year = qint32(ComboBoxStartDateYear->Selected()->Tag());
    // Read before Clear empties the box, so that the month survives a change of year where the new
    // year offers it.
    const int previous = ComboBoxStartDateMonth->Selected() ? int(ComboBoxStartDateMonth->Selected()->Tag()) : -1;
    const TStartDateMonths months = StartDateMonths(year, grid->DateMin(), grid->DateMax(), previous);
    ComboBoxStartDateMonth->Clear();
    for (int m : months.months)
        ComboBoxStartDateMonth->AddItem(monthName(m).Text())->SetTag(m);
    ComboBoxStartDateMonth->SetItemIndex(months.selected);
}

void TCtrlStartDate::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    if (!tabControl)
        return;
    const QSizeF s(tabControl->Width(), tabControl->Height());
    if (s == fszFrm)
        return;
    // Kept before laying out, so a call that comes back with the same size, for instance out of
    // Realign, stops at the check above.
    fszFrm = s;
    startDateLayout();
    tabControl->Realign();
}

void TCtrlStartDate::startDateLayout()
{
    // The computation applies the scale itself, so it needs the row sizes before scaling.
    const TStartDateRows r = StartDateLayoutCompute(
        fszFrm, QSizeF(LayoutStartDateTitle->Width(), LayoutStartDateTitle->Height()), LayoutStartDateYear->Height(),
        LayoutStartDateMonth->Height(), LayoutStartDateContinue->Height());
    for (TLayout* row : {LayoutStartDateTitle, LayoutStartDateYear, LayoutStartDateMonth, LayoutStartDateContinue})
        row->SetScale(TPointF(r.scale, r.scale));
    LayoutStartDateContainer->SetHeight(r.containerHeight);
    LayoutStartDateContainer->Realign();
    LayoutStartDateTitle->SetPosition(TPointF(r.x, r.titleY));
    LayoutStartDateYear->SetPosition(TPointF(r.x, r.yearY));
    LayoutStartDateMonth->SetPosition(TPointF(r.x, r.monthY));
    LayoutStartDateContinue->SetPosition(TPointF(r.x, r.continueY));
}

void TCtrlStartDate::ButtonStartDateContinueClick()
{
    try {
        // Also catches empty boxes, where nothing can be selected.
        if (!ComboBoxStartDateYear->Selected() || !ComboBoxStartDateMonth->Selected()) {
            fMain->ShowError(DefaultTexts().txFillYearMonth.Text(), nullptr);
            return;
        }
        auto data = WorkflowData<TWorkflowDataProductCalendar>();
        TTemplateProduct* prod = data->currentCalendarProduct();
        if (!prod)
            return;
        // The month tag counts from 0 and the date from 1: 2025 with tag 8 is stored as September
        // 2025.
        prod->SetDateStart(TTemplateProduct::getDateAsInt(qint32(ComboBoxStartDateYear->Selected()->Tag()),
                                                          qint32(ComboBoxStartDateMonth->Selected()->Tag()) + 1));
        // The pages depend on the start date, so they are updated after it is set and before the
        // next step opens.
        data->UpdatePages();
        fMain->goWorkflowNext(true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

void RegisterStartDateStep()
{
    RegisterStepClass(wsStartDate, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlStartDate>(main, static_cast<TControl*>(page));
    });
}
