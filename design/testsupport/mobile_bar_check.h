/*
 * Checks the bar's geometry in two parts: one function measures a single row, the other takes a
 * design step through its two states, renders the window in each and hands the rows to the first.
 * The step must already have its mobile bar visible.
 */
#pragma once

// The mobile command bar of a design step as the customer sees it: each
// shown row's buttons side by side, 10 apart, centred in the bar, none
// narrower than 70, and every caption whole in its button; the "More" row
// checked opened as well.

#include "design/base/ctrl_design_base.h"
#include "listviews/controls/floating_button.h"
#include "platform/gui/shapes.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/text_fit.h"

#include <gtest/gtest.h>
#include <vector>

// Example: three buttons 80 wide in a bar of 320 take 240 plus 20 of gaps, so the first must stand
// at 30 and the next at 120 and 210.
inline void ExpectMobileRowPlaced(const std::vector<TControl*>& row, float barWidth)
{
    std::vector<TControl*> shown;
    for (TControl* b : row)
        if (b && b->Visible())
            shown.push_back(b);
    // Stops this row's check when nothing is shown: front() and size() - 1 below need at least one
    // button.
    ASSERT_FALSE(shown.empty());
    float total = 0;
    for (TControl* b : shown)
        total += b->Width();
    const float gaps = 10 * float(shown.size() - 1);
    EXPECT_NEAR(shown.front()->Position().x(), (barWidth - total - gaps) / 2, 0.5) << "centred";
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(qPrintable(shown[i]->Name()));
        EXPECT_GE(shown[i]->Width(), 70.f);
        if (i > 0) {
            // Measured from the previous button, not from the bar, so one misplaced button does
            // not fail all those after it.
            EXPECT_FLOAT_EQ(shown[i]->Position().x(), shown[i - 1]->Position().x() + shown[i - 1]->Width() + 10);
        }
    }
}

inline void ExpectMobileBarFits(TForm& window, TCtrlDesignBase& step)
{
    TLayout* bar = step.LayoutProductOptionsMobile;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Visible());
    const std::vector<TControl*> first = {step.ButtonBack, step.ButtonChangeLayoutMobile, step.ButtonAddTextMobile,
                                          step.ButtonMoreMobile, step.ButtonNext};
    const std::vector<TControl*> second = {step.ButtonChangeBackgroundMobile, step.ButtonAddFrameMobile,
                                           step.ButtonAddClipartMobile, step.ButtonAddPageMobile,
                                           step.ButtonRemovePageMobile};
    // The closed state comes first, and the button is clicked just when the row is not yet in the
    // wanted state, so the step may arrive with the row open or closed.
    for (bool more : {false, true}) {
        SCOPED_TRACE(more ? "more shown" : "first row");
        if (step.LayoutProductOptionsMobileMore->Visible() != more)
            step.ButtonMoreMobileClick();
        RenderForm(window);
        const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(bar);
        EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
        // Checked in both states, since opening the second row must not disturb the first.
        ExpectMobileRowPlaced(first, bar->Width());
        if (more)
            ExpectMobileRowPlaced(second, bar->Width());
    }
    // The loop ends with the second row shown; this click toggles it back.
    step.ButtonMoreMobileClick();
}
