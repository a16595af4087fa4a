/*
 * Checks the calendar workflow against a test main frame whose formats, backgrounds, grids,
 * language and loading state are set by the tests. The fixture supplies an annual and a monthly
 * format with one matching background each, and a grid of exactly one year, so the start month
 * does not depend on the day the tests run. Some tests read lists, counts and previews directly;
 * others build a calendar with chooseBackground, change it, and compare the frames of its pages as
 * short texts.
 */
#include "order/workflow/calendar_workflow_data.h"

#include "foundation/texts/exceptions.h"
#include "labservice/testsupport/raised_message.h"
#include "order/base/ctrl_screen_base.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/workflow/testsupport/template_main_frame.h"

#include <gtest/gtest.h>

namespace {

qint32 month(qint32 year, qint32 m)
{
    return TTemplatesInfo::TplCalDateCalc(year, m);
}

QString vignetteOf(qint32 date)
{
    // Turns a month number into the year and month digits of a picture name: 24324 / 12 is 2027
    // and the remainder is 0, which gives 202701.
    return QStringLiteral("vignette:\\%1").arg(date / 12 * 100 + date % 12 + 1);
}

// The kinds of a page's frames, bottom first, with the grid's picture.
QStringList framesOf(const TCustomizedPageBase* page)
{
    QStringList out;
    for (const TCustomizedFrame* f : page->CustomizedFrameList()) {
        // The order of the tests decides the word: whatever is neither background nor grid counts
        // as a photo.
        if (f->isFrameBackground())
            out << QStringLiteral("background");
        else if (f->isCalendarGrid())
            out << QStringLiteral("grid ") + (f->Image() ? f->Image()->ImageID() : QStringLiteral("none"));
        else
            out << QStringLiteral("photo");
    }
    return out;
}

class CalendarWorkflow : public ::testing::Test
{
protected:
    CalendarWorkflow()
    {
        // The sizes tie formats to backgrounds: template 10 fits the annual format and template 11
        // the monthly one, with its sides swapped. The third format is annual as well but has no
        // background that fits.
        annual = main.AddFormat({1, 100, 150, false, false, 3});
        monthly = main.AddFormat({2, 210, 297, true, false, 9});
        main.AddFormat({3, 130, 180});
        main.AddTemplate({10, 1, 150, 100});
        main.AddTemplate({11, 1, 297, 210, true, 0, {}, {40}});
        // Twelve months from January 2027 leave January 2027 as the only possible start.
        main.AddGrid(40, MonthRun(2027, 1, 12));
    }
    TTemplatesInfo& catalogue() { return *TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&main); }
    // The index follows the order of the AddTemplate calls: 0 is template 10, 1 is template 11,
    // and a template added by a test comes next.
    TTemplateVandrelData* background(int index) { return catalogue().TplBackgroundGlobalList()->GetItem(index); }
    TTemplateProduct* monthlyCalendar()
    {
        TTemplateProduct* prod = data->chooseBackground(monthly, background(1));
        // A cover and twelve month pages. EXPECT is used because ASSERT cannot leave a function
        // that returns a value.
        EXPECT_EQ(prod->CustomizedPageList()->GetCount(), 13);
        return prod;
    }

    // main is declared before data because the initializer of data already uses it.
    TTemplateMainFrame main;
    std::shared_ptr<TWorkflowDataProductCalendar> data =
        TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&main);
    Tirage2* annual;
    Tirage2* monthly;
};

TEST_F(CalendarWorkflow, TheStartMonthKeepsTwelveMonthsInsideTheGrid)
{
    // Grid 40 of the fixture has index 0 in the catalogue, so these four have indexes 1 to 4, the
    // numbers used in the cases below.
    main.AddGrid(50, MonthRun(2025, 1, 24));
    main.AddGrid(51, MonthRun(2025, 1, 18));
    main.AddGrid(52, MonthRun(2026, 3, 12));
    main.AddGrid(53, MonthRun(2025, 10, 6)); // shorter than a year
    // December 2025 is 24311. The 24-month grid allows starts up to 24312 and keeps it; the
    // 18-month grid ends at 24317 and allows 24306, July 2025; the third begins only at 24314,
    // March 2026. The six-month grid runs from 24309 to 24314, and 24314 - 11 lies before its
    // first month, so that first month is returned.
    const struct {
        const char* name;
        int grid;
        qint32 expected;
    } cases[] = {
        {"inside", 1, month(2025, 12)},
        {"ending too early", 2, month(2025, 7)},
        {"starting later", 3, month(2026, 3)},
        {"a grid shorter than a year: its first month", 4, month(2025, 10)},
    };
    // Built as the workflow does it, the current month plus one, with a fixed month in place of
    // today's.
    const qint32 decemberAfterNovember2025 = month(2025, 11) + 1;
    for (const auto& c : cases) {
        const TTemplateCalendar* grid = catalogue().TplCalendarGlobalList()->GetItem(c.grid);
        EXPECT_EQ(TWorkflowDataProductCalendar::adaptBeginDateToCalendarGrid(grid, decemberAfterNovember2025),
                  c.expected)
            << c.name;
    }
}

TEST_F(CalendarWorkflow, FormatsOfEachType)
{
    std::vector<qint32> ids;
    for (Tirage2* t : *data->getAllCalendarProductList())
        ids.push_back(t->Id());
    EXPECT_EQ(ids, (std::vector<qint32>{1, 2})); // 3 has no annual background
    ids.clear();
    for (Tirage2* t : *data->getCalendarProductList())
        ids.push_back(t->Id());
    EXPECT_EQ(ids, (std::vector<qint32>{2}));
    data->SetcalType(ct_year);
    ids.clear();
    for (Tirage2* t : *data->getCalendarProductList())
        ids.push_back(t->Id());
    // Format 3 appears here though it is absent from the full list above, because this list asks
    // only whether a format is monthly.
    EXPECT_EQ(ids, (std::vector<qint32>{1, 3}));
    EXPECT_EQ(data->getCalendarProductFromTemplateVandrelData(background(0)), annual);
    data->SetcalType(ct_month);
    EXPECT_EQ(data->getCalendarProductFromTemplateVandrelData(background(1)), monthly);
    // The type is monthly again, so the annual format that fits this background is not among those
    // searched.
    EXPECT_EQ(RaisedMessage<Exception>([&] { data->getCalendarProductFromTemplateVandrelData(background(0)); }),
              QStringLiteral("TWorkflowDataProductCalendar.getCalendarProductFromTemplateVandrelData: product not found"));
    // The current type is monthly, yet the lowest price comes from the annual format: the search
    // covers both types.
    EXPECT_EQ(data->getMinPrice(), TProductPrice::FromTarif(data->getMinimumPrice(annual)));
}

TEST_F(CalendarWorkflow, CountingSwitchesTheTypeBackWithoutAskingForTemplateInformation)
{
    ASSERT_EQ(data->calType(), ct_month);
    auto monthlyList = data->getCalendarTemplateVandrelDataList();
    EXPECT_EQ(data->annualCalendarProductCount(), 1);
    EXPECT_EQ(data->monthlyCalendarProductCount(), 1);
    EXPECT_EQ(data->calType(), ct_month);
    // Counting the annual type switched there and back, and neither switch may ask for
    // information.
    EXPECT_TRUE(main.infoAsked.empty());
    // A second annual background in a catalogue made anew: the counts come
    // from their cache until the language changes.
    main.AddTemplate({12, 1, 150, 100});
    // Dropping the catalogue makes the next use build one that includes template 12. The counts
    // stay at 1 + 1, as they are kept in the workflow data and not in the catalogue.
    TCtrlScreenBase::WorkflowDataClear<TTemplatesInfo>(&main);
    EXPECT_EQ(data->allCalendarProductCount(), 2);

    // The same type again asks for the information and keeps the list.
    data->SetcalType(ct_month);
    EXPECT_EQ(main.infoAsked, (std::vector<std::vector<qint32>>{{-2, -1, -1}}));
    EXPECT_EQ(data->getCalendarTemplateVandrelDataList()->GetCount(), 1);
    data->SetcalType(ct_year);
    EXPECT_EQ(main.infoAsked.back(), (std::vector<qint32>{-3, -1, -1}));
    // A new language counts anew.
    main.lang = QStringLiteral("fr");
    // The change of language sets the counts back to -1, so templates 10 and 12 are now both
    // counted.
    EXPECT_EQ(data->annualCalendarProductCount(), 2);
}

TEST_F(CalendarWorkflow, AMonthlyPreviewShowsItsFirstMonth)
{
    std::unique_ptr<TTemplateProduct> preview = data->getPreview(monthly, background(1));
    // The preview must not show up among the order's products.
    EXPECT_EQ(main.GetOrder()->TemplateProducts().size(), 0u);
    EXPECT_EQ(preview->TplType(), TTemplateType::MonthCalendar);
    // A grid of one year leaves one start month, whatever today is.
    EXPECT_EQ(preview->DateStart(), month(2027, 1));
    EXPECT_EQ(preview->TplCalId(), 40);
    // The page is numbered 2, the place of the first month, though it is the only page of the
    // preview.
    EXPECT_EQ(preview->TemplatePage(0)->PageNum(), 2);
    EXPECT_EQ(framesOf(preview->TemplatePage(0)), (QStringList{"background", "grid vignette:\\202701"}));
    EXPECT_EQ(main.infoAsked.back(), (std::vector<qint32>{-2, -1, -1}));

    std::unique_ptr<TTemplateProduct> yearly = data->getPreview(annual, background(0));
    EXPECT_EQ(yearly->TplType(), TTemplateType::ClassicTemplate);
    EXPECT_EQ(yearly->TemplatePage(0)->PageNum(), 1);
    EXPECT_EQ(main.infoAsked.back(), (std::vector<qint32>{-3, -1, -1}));
    EXPECT_TRUE(data->completePreview(yearly.get(), annual, background(0)));
}

TEST_F(CalendarWorkflow, ExchangedPagesShowTheMonthOfTheirPlace)
{
    TTemplateProduct* cal = monthlyCalendar();
    EXPECT_EQ(data->currentCalendarProduct(), cal);
    EXPECT_EQ(data->currentCalendarGrid()->TemplateCalendar()->Id(), 40);
    const qint32 start = cal->DateStart();
    TCustomizedPageBase* third = cal->TemplatePage(2);
    TCustomizedPageBase* fifth = cal->TemplatePage(4);
    // Indexes 2 and 4 are pages 3 and 5, which show start + 1 and start + 3. The page objects
    // change places while the months stay where they were.
    data->ReplacePage(2, 4);
    EXPECT_EQ(cal->TemplatePage(2), fifth);
    EXPECT_EQ(cal->TemplatePage(4), third);
    EXPECT_EQ(framesOf(fifth), (QStringList{"background", "grid " + vignetteOf(start + 1)}));
    EXPECT_EQ(framesOf(third), (QStringList{"background", "grid " + vignetteOf(start + 3)}));
    EXPECT_EQ(fifth->PageNum(), 3);
}

TEST_F(CalendarWorkflow, AMonthPageMovedToTheFrontLosesItsGridAndTheOldCoverGetsOne)
{
    TTemplateProduct* cal = monthlyCalendar();
    const qint32 start = cal->DateStart();
    TCustomizedPageBase* cover = cal->TemplatePage(0);
    TCustomizedPageBase* fourth = cal->TemplatePage(3);
    ASSERT_EQ(framesOf(cover), (QStringList{"background"}));
    // The page from index 3 becomes the cover and the three before it move back by one. The old
    // cover is now page 2 and shows the start month; the page now at index 3 is page 4 and shows
    // start + 2.
    data->MovePage(3, 0);
    EXPECT_EQ(cal->TemplatePage(0), fourth);
    EXPECT_EQ(framesOf(fourth), (QStringList{"background"}));
    EXPECT_EQ(framesOf(cover), (QStringList{"background", "grid " + vignetteOf(start)}));
    EXPECT_EQ(framesOf(cal->TemplatePage(3)), (QStringList{"background", "grid " + vignetteOf(start + 2)}));
}

TEST_F(CalendarWorkflow, OnlyAnAnnualCalendarWithoutPhotoFrameGetsOne)
{
    main.AddTemplate({12, 1, 150, 100});
    // Gives template 12 a photo frame, so that it differs from template 10, which has the same
    // size.
    main.SetFrames(12, QStringLiteral("12|1;10;10;60;40;0;0"));
    const struct {
        const char* name;
        Tirage2* format;
        int background;
        int added;
    } cases[] = {
        {"annual without photo frame", annual, 0, 1},
        {"annual with a photo frame", annual, 2, 0},
        {"monthly", monthly, 1, 0},
    };
    for (const auto& c : cases) {
        TTemplateProduct* cal = data->chooseBackground(c.format, background(c.background));
        // Counted after the calendar is built, so that only frames added by addFrameUserIfNeeded
        // make a difference.
        const int before = cal->TemplatePage(0)->CustomizedFrameList().GetCount();
        data->addFrameUserIfNeeded();
        EXPECT_EQ(cal->TemplatePage(0)->CustomizedFrameList().GetCount(), before + c.added) << c.name;
    }
}

TEST_F(CalendarWorkflow, APickedBackgroundThatCannotBeBuiltKeepsTheCalendar)
{
    TTemplateProduct* cal = monthlyCalendar();
    cal->SetQuantity(3);
    EXPECT_EQ(catalogue().getTplBackgroundCalFilteredList(cal->TplCal(), false)->GetCount(), 1);
    EXPECT_EQ(data->currentCalendarBackgrounds()->GetItem(0), background(1));
    // With the information missing, the build raises inside the replacement. The old calendar has
    // to remain current, alone in the order and with its quantity.
    main.infoLoaded = false;
    EXPECT_THROW(data->chooseBackground(annual, background(0)), ETaskNotReady);
    EXPECT_EQ(data->currentCalendarProduct(), cal);
    EXPECT_EQ(main.GetOrder()->TemplateProducts(), std::vector<TTemplateProduct*>{cal});
    EXPECT_EQ(cal->Quantity(), 3);
    main.infoLoaded = true;
    TTemplateProduct* yearly = data->chooseBackground(annual, background(0));
    EXPECT_EQ(main.GetOrder()->TemplateProducts(), std::vector<TTemplateProduct*>{yearly});
    // The current calendar is annual now, so it has no monthly design to look up backgrounds for.
    EXPECT_THROW(data->currentCalendarBackgrounds(), EToDo);
}

} // namespace
