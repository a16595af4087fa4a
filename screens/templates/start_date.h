#pragma once

#include "shell/frame/ctrl_step_base.h"

#include <QSizeF>
#include <vector>

class TButton;
class TComboBox;
class TLayout;
class TText;
class TVertScrollBox;

// --- the start month's choices, apart from any control (months counted
// as year * 12 + month - 1; a twelve-month calendar starts from dateMin to
// dateMax - 11)

// The years a start can fall in, ascending; none when twelve months do not fit.
std::vector<qint32> StartDateYears(qint32 dateMin, qint32 dateMax);
struct TStartDateMonths
{
    std::vector<int> months; // 0 = January
    int selected = -1;       // index into months, -1 for none
};
// The months of one year; previous (0 to 11, -1 for none) stays selected
// when offered, and in the last year a later one gives way to its last month.
TStartDateMonths StartDateMonths(qint32 year, qint32 dateMin, qint32 dateMax, int previous);

struct TStartDateRows
{
    float scale = 1;
    float containerHeight = 0;
    float x = 0;
    float titleY = 0, yearY = 0, monthY = 0, continueY = 0;
};
// The four rows centred in the tab, scaled to its width (at most twice).
TStartDateRows StartDateLayoutCompute(const QSizeF& tab, const QSizeF& title, float yearH, float monthH,
                                      float continueH);

// The start month of a page-per-month calendar: a year and a month box
// limited to its grid's possible starts, and Continue.
class TCtrlStartDate : public TCtrlStepBase
{
public:
    using TCtrlStepBase::TCtrlStepBase;

    QString ClassName() const override { return QStringLiteral("TCtrlStartDate"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStepResize(TControl* tabControl) override;
    void ButtonStartDateContinueClick();
    void monthListRefresh();
    void startDateLayout();

    TComboBox* YearBox() const { return ComboBoxStartDateYear; }
    TComboBox* MonthBox() const { return ComboBoxStartDateMonth; }
    TButton* ContinueButton() const { return ButtonStartDateContinue; }
    TLayout* TitleRow() const { return LayoutStartDateTitle; }
    TLayout* YearRow() const { return LayoutStartDateYear; }
    TLayout* MonthRow() const { return LayoutStartDateMonth; }
    TLayout* ContinueRow() const { return LayoutStartDateContinue; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    QSizeF fszFrm{0, 0};
    TVertScrollBox* VertScrollBoxStartDate = nullptr;
    TLayout* LayoutStartDateContainer = nullptr;
    TLayout* LayoutStartDateTitle = nullptr;
    TLayout* LayoutStartDateMonth = nullptr;
    TLayout* LayoutStartDateYear = nullptr;
    TLayout* LayoutStartDateContinue = nullptr;
    TComboBox* ComboBoxStartDateMonth = nullptr;
    TComboBox* ComboBoxStartDateYear = nullptr;
    TButton* ButtonStartDateContinue = nullptr;
    TText* TextStartDateTitle = nullptr;
    TText* Text31 = nullptr;
    TText* Text32 = nullptr;
};

void RegisterStartDateStep();
