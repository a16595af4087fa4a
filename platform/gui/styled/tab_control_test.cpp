/*
 * Checks page switching, change events and slide positions on a 400 by 300 tab control with five
 * pages. The fixture logs the active index at each OnChange, so a test can compare the whole order
 * of events with a list. Slides move only when a test advances the fake clock, which makes
 * positions in the middle of a slide predictable.
 */
#include "platform/gui/styled/tab_control.h"

#include "platform/gui/form.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <gtest/gtest.h>

namespace {

class TabControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.SetClientSize(400, 300);
        tabs = new TTabControl(&form);
        tabs->SetBounds(0, 0, 400, 300);
        tabs->SetParent(&form);
        for (int i = 0; i < 5; ++i) {
            auto* t = new TTabItem(&form);
            t->SetName(QStringLiteral("Tab%1").arg(i));
            t->SetParent(tabs);
            page[i] = t;
        }
        // Attached after the pages are in place. The handler reads TabIndex during the event, so
        // the log also shows that the new page is already active by then.
        tabs->OnChange = [this](TComponent*) { changes << tabs->TabIndex(); };
    }

    // Comes before the form, so the fake time source outlives the controls that use it.
    TFakeAnimationClock clock;
    TForm form;
    TTabControl* tabs = nullptr;
    TTabItem* page[5] = {};
    QList<int> changes;
};

TEST_F(TabControlTest, OneChangeEventPerChangeAndNoneForTheSamePage)
{
    EXPECT_EQ(tabs->TabIndex(), 0); // the first page shows without an event
    tabs->SetTabIndex(2);
    tabs->SetTabIndex(2);
    tabs->SetActiveTab(page[2]);
    tabs->SetTabIndex(9); // no such page: nothing happens
    tabs->SetActiveTabWithTransition(page[4], TTabTransition::Slide);
    // Runs well past the 250 ms slide, which shows that its end raises no second event.
    clock.Advance(1000);
    EXPECT_EQ(changes, (QList<int>{2, 4}));
    EXPECT_TRUE(page[4]->IsSelected());
    EXPECT_FALSE(page[2]->IsSelected());
}

TEST_F(TabControlTest, NextAndPreviousSkipHiddenPagesAndStopAtTheEnds)
{
    page[1]->SetVisible(false);
    page[3]->SetVisible(false);
    EXPECT_EQ(tabs->VisibleTabs().size(), 3u);
    EXPECT_TRUE(tabs->Next());
    EXPECT_EQ(tabs->ActiveTab(), page[2]);
    EXPECT_TRUE(tabs->Next());
    EXPECT_EQ(tabs->ActiveTab(), page[4]);
    EXPECT_FALSE(tabs->Next());
    // The failed Next left page 4 active, so the search starts there and skips hidden page 3.
    EXPECT_EQ(tabs->PreviousVisibleTab(), page[2]);
    EXPECT_EQ(tabs->PreviousVisibleTab(page[2]), page[0]);
    EXPECT_EQ(tabs->PreviousVisibleTab(page[0]), nullptr);
    EXPECT_EQ(tabs->NextVisibleTab(page[0]), page[2]);
    EXPECT_EQ(changes, (QList<int>{2, 4}));
}

TEST_F(TabControlTest, OnlyTheActivePageIsInView)
{
    tabs->SetTabIndex(3);
    const TRectF view = tabs->LocalRect();
    // Inactive pages are parked at x 800, twice the control's width, and so miss the view from 0
    // to 400.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.intersects(page[i]->BoundsRect()), i == 3) << i;
    EXPECT_EQ(page[3]->BoundsRect(), view);
}

TEST_F(TabControlTest, ASlideMovesTheOldPageOutAndTheNewOneIn)
{
    tabs->SetTransitionDuration(0.2f);
    tabs->SetActiveTabWithTransition(page[1], TTabTransition::Slide);
    ASSERT_TRUE(tabs->TransitionRunning());
    EXPECT_EQ(changes, (QList<int>{1})); // the event comes at the start, once
    EXPECT_NEAR(page[1]->Position().x(), 400, 1);
    EXPECT_NEAR(page[0]->Position().x(), 0, 1);
    // Six frames of 16 ms, about half of the 200 ms slide.
    clock.Advance(96);
    const double inX = page[1]->Position().x();
    EXPECT_GT(inX, 0);
    EXPECT_LT(inX, 400);
    EXPECT_NEAR(page[0]->Position().x(), inX - 400, 1); // side by side
    // Brings the total to 296 ms, past the end of the slide.
    clock.Advance(200);
    EXPECT_FALSE(tabs->TransitionRunning());
    EXPECT_EQ(page[1]->Position().x(), 0);
    EXPECT_FALSE(tabs->LocalRect().intersects(page[0]->BoundsRect()));

    // backwards the new page comes in from the left
    tabs->SetActiveTabWithTransition(page[0], TTabTransition::Slide);
    clock.Advance(96);
    EXPECT_LT(page[0]->Position().x(), 0);
    EXPECT_GT(page[1]->Position().x(), 0);
    // a change during a slide ends it first
    tabs->SetTabIndex(2);
    // SetTabIndex switches without a transition, so the old slide ends and no new one starts.
    EXPECT_FALSE(tabs->TransitionRunning());
    EXPECT_EQ(page[2]->Position().x(), 0);
    // The interrupted switch to page 0 is logged as well, because its event came when the slide
    // began.
    EXPECT_EQ(changes, (QList<int>{1, 0, 2}));
}

TEST_F(TabControlTest, FreeingTheActivePageActivatesTheFirst)
{
    tabs->SetTabIndex(2);
    delete page[2];
    EXPECT_EQ(tabs->ActiveTab(), page[0]);
    EXPECT_EQ(changes, (QList<int>{2, 0}));
}

} // namespace
