// The calendar design step on the real window over the laboratory
// simulator, on the demonstration shop's monthly and annual calendars.
#include "design/background/ctrl_popup_change_background.h"
#include "design/calendar/ctrl_design_calendar.h"
#include "design/design_screens.h"
#include "design/testsupport/mobile_bar_check.h"
#include "listviews/controls/floating_button.h"
#include "listviews/drag/dragged_images.h"
#include "listviews/overview/overview_list.h"
#include "order/base/ctrl_screen_base.h"
#include "platform/gui/shapes.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/page_model.h"
#include "order/products/template_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

// The result is a vector of its own, so a caller may delete frames from the page while looping
// over it. The first element is the bottom frame.
std::vector<TCustomizedFrame*> framesOf(TCustomizedPageBase* page)
{
    return page->CustomizedFrameList().ToArray();
}

// Picks the frames of the given types in page order, bottom to top. Tests rely on that order when
// they compare frames by index.
std::vector<TCustomizedFrame*> framesOfType(TCustomizedPageBase* page, std::initializer_list<TTypeFrame> types)
{
    std::vector<TCustomizedFrame*> out;
    for (TCustomizedFrame* f : framesOf(page))
        if (std::find(types.begin(), types.end(), f->TypeFrame()) != types.end())
            out.push_back(f);
    return out;
}

// Opens the design step directly, without the choice screens, and lends tests a background whose
// frames they set themselves. Each test makes its own window with Connected and passes it to Open.
class DesignCalendar : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterDesignScreens();
        // As the program does at start: the overview strips find their pages.
        ConnectOverviewsToWorkflows();
    }

    // The shop's first calendar of that kind made, its frames known, and its design step open.
    std::shared_ptr<TCtrlDesignCalendar> Open(TMainNavi& w, bool monthly)
    {
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w);
        // The calendar type and the workflow type are both set from the same flag before anything
        // is loaded, as the template list and the product are then asked from this data.
        data->SetcalType(monthly ? ct_month : ct_year);
        w.setWorkflowType(monthly ? TWorkflowCalendarMonthly : TWorkflowCalendarAnnual);
        const qint32 theme = monthly ? -2 : -3;
        // The load call is itself the condition: it is repeated until it returns true, and a load
        // that never does ends in a null step.
        if (!PumpUntil(w, [&] { return w.LoadWebSvcTemplateVandrelInfo(theme, -1, -1); }))
            return nullptr;
        auto backgrounds = data->getCalendarTemplateVandrelDataList();
        if (!backgrounds || backgrounds->GetCount() == 0)
            return nullptr;
        // The first template is also the calendar's own background, which is why
        // backgroundWithFrames prefers the second.
        TTemplateVandrelData* tpl = backgrounds->GetItem(0);
        // The template must know its frames before the product is built from it.
        if (!PumpUntil(w, [&] { return tpl->isReady(); }))
            return nullptr;
        // Makes the product from the template and chooses its background. A refusal gives null, so
        // the design step is not entered without a calendar.
        if (!data->chooseBackground(data->getCalendarProductFromTemplateVandrelData(tpl), tpl))
            return nullptr;
        w.goWorkflowStep(wsDesignCalendar, false, true);
        std::shared_ptr<TCtrlDesignCalendar> step;
        PumpUntil(w, [&] {
            // Any active calendar step satisfies this cast, even one opened earlier. A test that
            // opens two calendars therefore leaves the first step before calling Open again.
            step = std::dynamic_pointer_cast<TCtrlDesignCalendar>(w.ActiveStep());
            return step && !w.TabControlMain().TransitionRunning() && w.IsGuiReady();
        });
        return step;
    }

    // A background of the calendar's list whose frames are the ones given
    // ("page;x;y;w;h;under;angle" each): its first other than the calendar's own.
    static TTemplateVandrelData* backgroundWithFrames(TCtrlDesignCalendar& step, const QString& frames,
                                                      QString& previous)
    {
        const auto all = step.backgroundList();
        if (all.empty())
            return nullptr;
        // Index 1 avoids the background the calendar was made with, so applying it is a real
        // change. A shop with a single background falls back to that one.
        TTemplateVandrelData* bg = all.size() > 1 ? all[1] : all[0];
        KZTtemplateVandrelFrameInfo* info = bg->TplVandrelInfo();
        previous = info->info();
        // The text is the template's id, a bar, then the frames separated by #.
        // "1;10;20;80;60;1;0#1;15;25;40;30;0;5" gives two frames: 80 by 60 at 10,20 under the
        // background, and 40 by 30 at 15,25 above it, turned by 5. The change is made in the
        // listed template itself, so the caller puts previous back when done.
        info->Setinfo(QStringLiteral("%1|%2").arg(info->Id()).arg(frames));
        return bg;
    }
};

} // namespace

// The two kinds of calendar in one table.
TEST_F(DesignCalendar, MonthlyAndAnnualCalendarsOfferTheirOwnToolsAndWays)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // One row per kind: the page panel's style, the text of the completing button, and the short
    // label of the first page.
    const struct
    {
        bool monthly;
        const char* style;
        const char* complete;
        const char* firstLabel;
    } cases[] = {
        {true, "productsizecalendarmonthly", "Back to Overview", "Cover"},
        {false, "productsizecalendarannual", "Complete Calendar", "Recto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monthly ? "monthly" : "annual");
        auto step = Open(*w, c.monthly);
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Edit Calendar Page"));
        EXPECT_EQ(step->PanelPageFrame()->StyleLookup(), QLatin1String(c.style));
        EXPECT_EQ(step->ButtonCompleteProduct->Text(), QLatin1String(c.complete));
        // Follows from the button's text: an annual calendar leads on to a next step, a monthly
        // one returns to its overview.
        EXPECT_EQ(step->hasStepNext(), !c.monthly);
        // For an annual calendar these two buttons are missing altogether, not hidden, so code
        // using them has to check for null.
        EXPECT_EQ(step->ButtonOptionsCategoryCalendarGrid != nullptr, c.monthly);
        EXPECT_EQ(step->ButtonOptionsCategoryBackground != nullptr, c.monthly);
        EXPECT_EQ(step->ButtonChangeLayoutMobile->Visible(), c.monthly);
        if (c.monthly) {
            EXPECT_TRUE(step->ButtonRemoveAll->Visible());
            // The options leave a right margin as wide as the Remove All button, so the two don't
            // overlap.
            EXPECT_EQ(step->LayoutProductOptions->Margins().Right, step->ButtonRemoveAll->Width());
        }
        // Controls of the common design screen that neither kind of calendar shows; among them are
        // the ones for adding and removing pages.
        for (TControl* hidden : std::initializer_list<TControl*>{step->ButtonChangeBackgroundMobile,
                                                                  step->ButtonAddPageMobile,
                                                                  step->ButtonRemovePageMobile,
                                                                  step->LayoutPagesCommand, step->ButtonAutofill})
            EXPECT_FALSE(hidden->Visible()) << qPrintable(hidden->Name());
        EXPECT_EQ(step->CurrentPageIndex(), 0);
        EXPECT_EQ(step->TextPagging->Text(), QLatin1String(c.firstLabel));
        EXPECT_FALSE(step->ButtonBack->Enabled());
        // Every page in the overview strip above.
        ASSERT_NE(step->HorzScrollBoxOverview, nullptr);
        if (c.monthly) {
            // A cover and twelve months.
            EXPECT_EQ(step->PageCount(), 13);
            step->ButtonCompleteProduct->Click();
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOverviewCalendar; }))
                << int(w->WorkflowStep());
        } else {
            step->ButtonCompleteProduct->Click();
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsDesignCalendar && w->IsGuiReady(); }));
            // Which step follows an annual calendar is left open here; it just must not be the
            // overview.
            EXPECT_NE(w->WorkflowStep(), wsOverviewCalendar);
        }
        // Leaves the calendar workflow before the next row, so that Open can't take the step of
        // this row for the new one.
        w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    }
}

TEST_F(DesignCalendar, PagesOutsideTheCalendarAreRefusedAndTheEndsDisableTheirButtons)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const int n = step->PageCount();
    // The two values just outside the range. With 13 pages, 13 must be refused with "page index 13
    // not in range [0-12]"; the upper bound in the message is the last valid index.
    for (int bad : {-1, n}) {
        try {
            step->goToPageIndex(bad);
            ADD_FAILURE() << "page index " << bad << " accepted";
        } catch (const std::exception& e) {
            // The whole text is compared, so a change of wording in the step has to be made here
            // as well.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("TCtrlDesignCalendar.goToPageIndex: page index %1 not in range [0-%2]")
                          .arg(bad)
                          .arg(n - 1));
        }
    }
    TTemplateProduct* cal = step->Calendar();
    const struct
    {
        // The step opens on page 0, so the order last, first, second makes each jump a real move
        // and has both buttons go off and come on again.
        int index;
        bool back;
        bool next;
    } cases[] = {{n - 1, true, false}, {0, false, true}, {1, true, true}};
    for (const auto& c : cases) {
        step->goToPageIndex(c.index);
        EXPECT_EQ(step->CurrentPageIndex(), c.index);
        // The selected page has to follow the index, since the tools that change one page work on
        // pageSelected().
        EXPECT_EQ(step->pageSelected(), cal->CustomizedPageList()->GetItem(c.index));
        EXPECT_EQ(step->ButtonBack->Enabled(), c.back) << c.index;
        EXPECT_EQ(step->ButtonNext->Enabled(), c.next) << c.index;
        // The step counts pages from 0, PageLabel from 1: index 0 asks for the label of page 1.
        EXPECT_EQ(step->TextPagging->Text(), cal->PageLabel(c.index + 1, plm_short));
    }
}

TEST_F(DesignCalendar, AGridChoiceRepaintsEveryMonthWithItsOwnMonthPicture)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->ButtonOptionsCategoryCalendarGrid->Click();
    ASSERT_NE(step->CtrlCalendarGrid(), nullptr);
    const auto grids = step->calendarGridList();
    ASSERT_FALSE(grids.empty());
    TTemplateCalendar* grid = grids.back();
    TTemplateProduct* cal = step->Calendar();
    // Wrong pictures first, so only the choice can put the right ones back.
    int gridFrames = 0;
    for (TCustomizedPageBase* page : cal->Pages())
        for (TCustomizedFrame* f : framesOf(page))
            if (f->isCalendarGrid()) {
                f->SetImage(nullptr);
                ++gridFrames;
            }
    // Guards the checks below, which would pass unnoticed if no grid frame were found: one on each
    // month page, none on the cover.
    ASSERT_EQ(gridFrames, 12);
    // Calls the step's handler directly, with the list as the sender, instead of going through a
    // click.
    step->onCalendarGridSelectedChanged(step->CtrlCalendarGrid(), grid);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get());
    // The choice is kept in three places that have to agree: the workflow data, the product and
    // the list.
    EXPECT_EQ(data->currentCalendarGrid(), grid);
    EXPECT_EQ(cal->TplCal(), grid->TemplateCalendar());
    EXPECT_EQ(step->CtrlCalendarGrid()->selected(), grid);
    for (TCustomizedPageBase* page : cal->Pages())
        for (TCustomizedFrame* f : framesOf(page))
            if (f->isCalendarGrid()) {
                // Page 2 shows the month of DateStart(), page 13 the one eleven later, hence the
                // page number less 2.
                EXPECT_EQ(f->Image(), grid->getImgForDate(cal->DateStart() + page->PageNum() - 2)) << page->PageNum();
                // Needed beside the comparison above, which would also hold if the grid had no
                // picture for the month and both sides were null.
                EXPECT_NE(f->Image(), nullptr) << page->PageNum();
            }
    // The same rule once more without the arithmetic: index 1 is page 2, whose picture is that of
    // the start date itself.
    TCustomizedFrame* second = framesOfType(cal->CustomizedPageList()->GetItem(1), {TTypeFrame::FrameCalendarGrid}).at(0);
    EXPECT_EQ(second->Image(), grid->getImgForDate(cal->DateStart()));
    // Shown again, the list is new and shows the grid chosen.
    step->ButtonOptionsCategoryCalendarGrid->Click();
    step->ButtonOptionsCategoryCalendarGrid->Click();
    // The list is asked for again instead of being kept in a variable, because showing the
    // category replaces it.
    ASSERT_NE(step->CtrlCalendarGrid(), nullptr);
    EXPECT_EQ(step->CtrlCalendarGrid()->selected(), grid);
}

// Fixed frames are reused in order at the template's places; extra ones go,
// missing ones come with the drop example picture.
TEST_F(DesignCalendar, ABackgroundReusesTheFixedFramesInOrderAtTheTemplatesPlaces)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TTemplateProduct* cal = step->Calendar();
    // The rows cover the three outcomes: 3 frames against 2 places deletes one, 1 against 3 adds
    // two, and 2 against none deletes both.
    const struct
    {
        const char* name;
        int fixedBefore;
        QString frames;
        int expected;
    } cases[] = {
        {"fewer in the template", 3, QStringLiteral("1;10;20;80;60;1;0#1;15;25;40;30;0;5"), 2},
        {"more in the template", 1, QStringLiteral("1;10;20;80;60;1;0#1;15;25;40;30;0;5#1;30;40;50;50;1;-2"), 3},
        {"none in the template", 2, QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString previous;
        TTemplateVandrelData* bg = backgroundWithFrames(*step, c.frames, previous);
        ASSERT_NE(bg, nullptr);
        // The count is asserted first, so a frame text read wrongly fails here and not in the
        // comparisons below. These frames belong to the template's info and are used only until
        // its text is put back.
        const std::vector<TemplateVandrelFrame*> tpl = bg->TplVandrelInfo()->Cadres().ToArray();
        ASSERT_EQ(int(tpl.size()), c.expected);
        // Each page gets exactly fixedBefore fixed frames, marked by their size.
        for (TCustomizedPageBase* page : cal->Pages()) {
            // Removes the fixed frames the calendar came with, so the number on each page is
            // exactly the one in the row.
            for (TCustomizedFrame* f : framesOfType(page, {TTypeFrame::FrameFixed, TTypeFrame::FrameFixedUnderBg}))
                step->frameDelete(page, f);
            for (int i = 0; i < c.fixedBefore; ++i) {
                auto* f = new TCustomizedFrame(page);
                f->SetTypeFrame(TTypeFrame::FrameFixedUnderBg);
                // Widths 1, 2 and 3 differ from the widths in the rows' frame texts, so a reused
                // frame that was not resized is noticed.
                f->SetWidth(float(i + 1));
                f->SetPage(page);
                // Inserting at i puts the frames at the bottom of the page in the order they are
                // made, below the background.
                page->CustomizedFrameList().Insert(i, f);
            }
        }
        // A page other than the first is shown, so the selection checked at the end belongs to a
        // page the test chose.
        step->goToPageIndex(2);
        step->CalendarBackgroundOptionsShow();
        ASSERT_NE(step->CheckBoxBackgroundAll, nullptr);
        // Has to be ticked before the choice. The step's own box counts here because the sender
        // below is the step's own list.
        step->CheckBoxBackgroundAll->SetIsChecked(true);
        // Remembers the fixed frames page by page, in page order, to tell a reused frame from a
        // new one by its address. It has to be taken before the choice, which deletes and adds
        // frames.
        const std::vector<std::vector<TCustomizedFrame*>> before = [&] {
            std::vector<std::vector<TCustomizedFrame*>> out;
            for (TCustomizedPageBase* page : cal->Pages())
                out.push_back(framesOfType(page, {TTypeFrame::FrameFixed, TTypeFrame::FrameFixedUnderBg}));
            return out;
        }();
        step->onBgCalendarSelectedChanged(step->CtrlBackground(), bg);
        int p = 0;
        for (TCustomizedPageBase* page : cal->Pages()) {
            SCOPED_TRACE(testing::Message() << "page " << page->PageNum());
            auto* cp = dynamic_cast<TCustomizedPage*>(page);
            ASSERT_NE(cp, nullptr);
            EXPECT_EQ(cp->TplVandrel(), bg->TplVandrel());
            // The background frame keeps its place and gets the front picture of the new template.
            EXPECT_EQ(page->getFrameBackground()->Image(), bg->ImgRecto());
            const auto fixed = framesOfType(page, {TTypeFrame::FrameFixed, TTypeFrame::FrameFixedUnderBg});
            ASSERT_EQ(int(fixed.size()), c.expected);
            for (size_t j = 0; j < fixed.size(); ++j) {
                const TemplateVandrelFrame* t = tpl[j];
                // Frames up to the old count must be the same objects, those after it are new.
                // With 1 before and 3 places, frame 0 is reused and frames 1 and 2 carry the
                // example picture for their size.
                if (j < before[size_t(p)].size())
                    EXPECT_EQ(fixed[j], before[size_t(p)][j]) << "frame " << j << " not reused in order";
                else
                    EXPECT_EQ(fixed[j]->Image(), w->GetDropImgExample(float(t->Largeur), float(t->Hauteur)));
                // A reused frame also changes its type: all start as under the background, and a
                // place without that flag turns them into FrameFixed.
                EXPECT_EQ(fixed[j]->TypeFrame(), t->Background ? TTypeFrame::FrameFixedUnderBg : TTypeFrame::FrameFixed);
                EXPECT_EQ(fixed[j]->PositionX(), float(t->X));
                EXPECT_EQ(fixed[j]->PositionY(), float(t->Y));
                EXPECT_EQ(fixed[j]->Width(), float(t->Largeur));
                EXPECT_EQ(fixed[j]->Height(), float(t->Hauteur));
                // The page turns the other way from the template: an angle of 5 becomes -5, and -2
                // becomes 2.
                EXPECT_EQ(fixed[j]->RotationAngle(), -float(t->AngleRot));
            }
            // The background and the grid stay on top of the new frames.
            const auto all = framesOf(page);
            const int grids = int(framesOfType(page, {TTypeFrame::FrameCalendarGrid}).size());
            // Counted from the top: with one grid the background is next to last, so 5 frames put
            // it at index 3; on the cover, which has no grid, it is the last.
            EXPECT_TRUE(all.at(all.size() - 1 - size_t(grids))->isFrameBackground());
            ++p;
        }
        // Although all pages were changed, the selection ends on the background of the page being
        // shown.
        EXPECT_EQ(step->frameSelected(), step->pageSelected()->getFrameBackground());
        // The next row takes its previous text from the same template, so this one has to be
        // undone first.
        bg->TplVandrelInfo()->Setinfo(previous);
    }
}

// The box beside the list that reported the choice decides: the step's own here.
TEST_F(DesignCalendar, WithoutApplyToAllPagesOnlyTheSelectedPageChanges)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TTemplateProduct* cal = step->Calendar();
    step->ButtonOptionsCategoryBackground->Click();
    ASSERT_NE(step->CtrlBackground(), nullptr);
    // The box starts unticked; the test rests on this and does not set it.
    ASSERT_FALSE(step->CheckBoxBackgroundAll->IsChecked());
    QString previous;
    TTemplateVandrelData* bg = backgroundWithFrames(*step, QStringLiteral("1;11;22;33;44;1;0"), previous);
    ASSERT_NE(bg, nullptr);
    // Index 4 is the page numbered 5, the one expected to change below.
    step->goToPageIndex(4);
    step->onBgCalendarSelectedChanged(step->CtrlBackground(), bg);
    for (TCustomizedPageBase* page : cal->Pages()) {
        const auto fixed = framesOfType(page, {TTypeFrame::FrameFixed, TTypeFrame::FrameFixedUnderBg});
        // 11 and 33 are the x and the width from the frame text above. The empty check comes first
        // because a page may have no fixed frame at all.
        const bool moved = !fixed.empty() && fixed[0]->PositionX() == 11 && fixed[0]->Width() == 33;
        EXPECT_EQ(moved, page->PageNum() == 5) << page->PageNum();
        if (page->PageNum() == 5) {
            // The page ends with just as many fixed frames as the template has, whatever it held
            // before.
            EXPECT_EQ(fixed.size(), 1u);
        }
    }
    bg->TplVandrelInfo()->Setinfo(previous);
}

// A page with no frame besides its grid takes the template's frames at the bottom.
TEST_F(DesignCalendar, APageOfGridFramesAloneTakesTheNewFixedFramesAtTheBottom)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TTemplateProduct* cal = step->Calendar();
    // The page changed is index 3 while index 0 is shown, so the method is also tried on a page
    // that is not the selected one.
    TCustomizedPageBase* page = cal->CustomizedPageList()->GetItem(3);
    step->goToPageIndex(0);
    // Takes away the background frame too, the one new fixed frames are otherwise placed against.
    for (TCustomizedFrame* f : framesOf(page))
        if (!f->isCalendarGrid())
            step->frameDelete(page, f);
    ASSERT_EQ(framesOf(page).size(), 1u);
    TCustomizedFrame* grid = framesOf(page).at(0);
    QString previous;
    TTemplateVandrelData* bg =
        backgroundWithFrames(*step, QStringLiteral("1;10;20;80;60;1;0#1;15;25;40;30;0;0"), previous);
    ASSERT_NE(bg, nullptr);
    // Called for one page directly, so no "all pages" box plays a part. The selected page is
    // passed separately from the one to change.
    step->calendarBackgroundApplyToPage(page, bg, step->pageSelected());
    const auto frames = framesOf(page);
    ASSERT_EQ(frames.size(), 3u);
    // The order is the reverse of the text: its second frame, the one not under the background,
    // lies lowest. Each new frame goes in at the bottom, beneath the one before it.
    EXPECT_EQ(frames.at(0)->TypeFrame(), TTypeFrame::FrameFixed);
    EXPECT_EQ(frames.at(1)->TypeFrame(), TTypeFrame::FrameFixedUnderBg);
    EXPECT_EQ(frames.at(2), grid);
    // A frame put into the list must also know its page, the new ones as well as the grid.
    for (TCustomizedFrame* f : frames)
        EXPECT_EQ(f->Page(), page);
    bg->TplVandrelInfo()->Setinfo(previous);
}

TEST_F(DesignCalendar, APhotoBackgroundForAllPagesReplacesTheFixedFramesOverEveryBackground)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TTemplateProduct* cal = step->Calendar();
    // Fixed frames above the background on every page, and one earlier photo background.
    for (TCustomizedPageBase* page : cal->Pages()) {
        auto* f = new TCustomizedFrame(page);
        f->SetTypeFrame(TTypeFrame::FrameFixed);
        // The page becomes the owner of the frame here; f must not be deleted by the test.
        page->FrameAdd(std::unique_ptr<TCustomizedFrame>(f));
    }
    const struct
    {
        // The order matters: the first round leaves a photo background on the selected page, and
        // the second must replace it, not add another.
        TCtrlPopupImageJumpOp op;
        bool allPages;
    } cases[] = {{cpijo_changeBackgroundThisPage, false}, {cpijo_changeBackgroundAllPages, true}};
    step->goToPageIndex(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allPages ? "all pages" : "this page");
        // Made with new because the calendar is to take it over. The drag object starts out
        // responsible for freeing it, as its last argument says.
        auto* picture = new TStubPicture(QStringLiteral("stub:background%1").arg(int(c.allPages)));
        TDraggedImage dragged(w.get(), picture, true);
        // No popup is passed: the operation alone tells whether one page or all of them get the
        // photo.
        step->OnImageClick(nullptr, c.op, &dragged);
        // Fatal on purpose, since the checks after it go on using the picture as one the calendar
        // holds.
        ASSERT_FALSE(dragged.ToFree()) << "the calendar did not take the picture";
        EXPECT_TRUE(cal->IsImageUsed(picture));
        for (TCustomizedPageBase* page : cal->Pages()) {
            SCOPED_TRACE(testing::Message() << "page " << page->PageNum());
            const bool changed = c.allPages || page == step->pageSelected();
            const auto users = framesOfType(page, {TTypeFrame::FrameBgUser});
            // In the first round the selected page has one photo background and the others none;
            // in the second each page has exactly one, the selected page included.
            ASSERT_EQ(users.size(), changed || page == step->pageSelected() ? 1u : 0u);
            if (!changed)
                continue;
            EXPECT_TRUE(framesOfType(page, {TTypeFrame::FrameFixed}).empty());
            EXPECT_EQ(users[0]->Image(), picture);
            TCustomizedFrame* bg = framesOfType(page, {TTypeFrame::FrameBackground}).at(0);
            const auto all = framesOf(page);
            const auto at = std::find(all.begin(), all.end(), bg) - all.begin();
            // The photo lies directly above the background it covers, so the grid, which is higher
            // up, stays visible.
            EXPECT_EQ(all.at(size_t(at) + 1), users[0]);
            // Same size as the background and placed at 0,0, so it covers the background
            // completely.
            EXPECT_EQ(users[0]->Width(), bg->Width());
            EXPECT_EQ(users[0]->Height(), bg->Height());
            EXPECT_EQ(users[0]->PositionX(), 0);
            EXPECT_EQ(users[0]->PositionY(), 0);
        }
        // The new photo frame is left selected on the page shown.
        EXPECT_EQ(step->frameSelected()->TypeFrame(), TTypeFrame::FrameBgUser);
        EXPECT_EQ(step->frameSelected()->Image(), picture);
    }
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_changeBackgroundAllPages), QStringLiteral("Use a photo as background:"));
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_changeBackgroundThisPage), QStringLiteral("Use a photo as background:"));
}

TEST_F(DesignCalendar, RemoveAllPhotosEmptiesTheSelectedPageOnlyOnceConfirmed)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TTemplateProduct* cal = step->Calendar();
    TStubPicture picture(QStringLiteral("stub:photo"));
    // Counts by the picture's address, so frames holding the template's own pictures don't enter
    // the count.
    const auto filled = [&](int index) {
        int n = 0;
        for (TCustomizedFrame* f : framesOf(cal->CustomizedPageList()->GetItem(index)))
            n += f->Image() == &picture ? 1 : 0;
        return n;
    };
    // Page 1 is to be emptied; page 2 is filled the same way as a control.
    for (int index : {1, 2})
        for (TCustomizedFrame* f : framesOf(cal->CustomizedPageList()->GetItem(index)))
            if (f->isImageCustomizableForAutoFill())
                f->SetImage(&picture);
    // Without a filled frame, the later check for an empty page would prove nothing.
    ASSERT_GT(filled(1), 0) << "a month page has no picture frame";
    const int other = filled(2);
    step->goToPageIndex(1);
    // The refusal comes first: it must leave the photos in place, and the second round then has
    // something to remove.
    for (bool yes : {false, true}) {
        step->ButtonRemoveAll->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
        EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("All images will be removed from frames.\r\nAre you sure ?"));
        // The first button of the box confirms, the second declines.
        if (yes)
            w->MsgBox()->ButtonPopUpMsgBox1Click();
        else
            w->MsgBox()->ButtonPopUpMsgBox2Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
        // Both ways in one check: the page is empty after the confirmation and still filled after
        // the refusal.
        EXPECT_EQ(filled(1) == 0, yes);
        EXPECT_EQ(filled(2), other);
    }
}

// The mobile "Change Layout": the background panel in the column and the popup over it.
TEST_F(DesignCalendar, ChangeLayoutShowsTheBackgroundPanelAndOpensTheBackgroundPopup)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, true);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->ButtonChangeLayoutMobile->Click();
    // The same click also switches the option column, so the panel's list exists behind the popup.
    EXPECT_EQ(step->CurrentOptionCategory(), step->ButtonOptionsCategoryBackground);
    EXPECT_NE(step->CtrlBackground(), nullptr);
    std::shared_ptr<TCtrlPopupChangeBackground> popup;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        popup = std::dynamic_pointer_cast<TCtrlPopupChangeBackground>(w->popupShownGet(0));
        return popup && popup->Opened();
    }));
    // The popup's list asks the step.
    EXPECT_EQ(popup->backgroundList(), step->backgroundList());
    // Its box, not the step's, decides for a choice made in it.
    popup->CheckBoxAll()->SetIsChecked(true);
    const auto all = step->backgroundList();
    ASSERT_FALSE(all.empty());
    auto* list = dynamic_cast<TKZTguiCalendarBackground*>(popup->List());
    ASSERT_NE(list, nullptr);
    TKVguiThumbInfo info;
    // The last background, compared below through all.back().
    info.indice = int(all.size()) - 1;
    list->selectBgCalendar(info);
    // Checked before pumping again: the pages change during the choice itself, and just the
    // closing of the popup takes time.
    for (TCustomizedPageBase* page : step->Calendar()->Pages())
        EXPECT_EQ(dynamic_cast<TCustomizedPage*>(page)->TplVandrel(), all.back()->TplVandrel()) << page->PageNum();
    ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->Opened(); }));
}

// In the mobile design the top bar's Next of a monthly calendar goes back to
// its overview; an annual calendar keeps the base's Next.
TEST_F(DesignCalendar, TheMobileNextOfAMonthlyCalendarGoesBackToTheOverview)
{
    // Set before Connected makes the window, which takes its design from it; the assertion below
    // confirms that it did.
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(w->KZTdesign(), kztd_mobile);
    for (bool monthly : {false, true}) {
        SCOPED_TRACE(monthly ? "monthly" : "annual");
        auto step = Open(*w, monthly);
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        // Both kinds offer Next in the top bar; what they do with it differs below.
        EXPECT_TRUE(step->hasActionNext());
        EXPECT_FALSE(step->LayoutOverviewNav->Visible());
        EXPECT_EQ(step->ButtonChangeLayoutMobile->Visible(), monthly);
        ExpectMobileBarFits(*w, *step);
        if (!monthly) {
            // False means the step did not handle Next itself, and it stays where it is.
            EXPECT_FALSE(step->OnActionNext());
            EXPECT_EQ(w->WorkflowStep(), wsDesignCalendar);
            // The next calendar's step opens afresh from elsewhere.
            w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
            continue;
        }
        // True means Next was handled here. The move to the overview is completed only by pumping
        // the window.
        EXPECT_TRUE(step->OnActionNext());
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOverviewCalendar && w->IsGuiReady(); }))
            << int(w->WorkflowStep());
    }
}
