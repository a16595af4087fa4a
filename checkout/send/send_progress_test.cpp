/*
 * Checks the progress texts and the panel scale with tables of inputs and expected results, mostly
 * at the edges: no maximum, a single order, and widths around 450.
 */
#include "checkout/send/send_progress.h"

#include "foundation/texts/default_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(SendProgress, PercentageOfTheItemsDone)
{
    struct TCase {
        qint64 value;
        qint64 maximum;
        // Halves round up: 1 of 200 is 0.5 and shows 1%, and 199 of 200 is 99.5 and shows 100%
        // although one item is left.
        const char* shown;
    } cases[] = {
        {0, 0, "..."},      {5, 0, "..."},    {0, 100, "0%"},    {1, 3, "33%"},
        {2, 3, "67%"},      {3, 3, "100%"},   {1, 200, "1%"},    {199, 200, "100%"},
        {7, 7000, "0%"},    {50, 100, "50%"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "/" << c.maximum);
        EXPECT_EQ(SendProgressPercentText(c.value, c.maximum), QString::fromLatin1(c.shown));
    }
}

TEST(SendProgress, TitleNamesTheLabOrderOnlyWhenThereAreSeveral)
{
    const QString title = DefaultTexts().txUploadingPhotos.Text();
    struct TCase {
        int no;
        int count;
        // A count of 0 or 1 leaves the title bare.
        QString shown;
    } cases[] = {
        {0, 0, title},
        {0, 1, title},
        {0, 3, QStringLiteral("Order 1/3 : ") + title},
        {2, 3, QStringLiteral("Order 3/3 : ") + title},
        {9, 12, QStringLiteral("Order 10/12 : ") + title},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.no << "/" << c.count);
        EXPECT_EQ(SendProgressTitle(title, c.no, c.count), c.shown);
    }
}

TEST(SendProgress, PanelShrinksBelow450Wide)
{
    struct TCase {
        double width;
        // 225 / 450 gives 0.5; width 0 keeps the full scale instead of shrinking the panel to
        // nothing.
        double scale;
    } cases[] = {{1280, 1.0}, {450, 1.0}, {449, 449.0 / 450}, {225, 0.5}, {0, 1.0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(SendPanelScale(c.width), c.scale);
    }
}

} // namespace
