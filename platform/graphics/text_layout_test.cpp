/*
 * Checks TTextLayout through its public results: the lines, the measured size, the aligned
 * rectangle and the trimmed flag. params builds the input, and advance measures a string in the
 * same font straight from Qt, so expected widths follow the font metrics of the machine instead of
 * fixed numbers. The tests go from one unwrapped line through wrapping, trimming and alignment to
 * the empty text.
 */
#include "platform/graphics/text_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace {

TTextLayout::Params params(const QString& text, TRectF rect)
{
    TTextLayout::Params p;
    p.Text = text;
    p.Font.Family = QStringLiteral("DejaVu Sans");
    p.Font.Size = 14;
    p.Rect = rect;
    return p;
}

// Family and size must match those set in params; with another font the widths compared below
// would not be those of the laid-out lines.
double advance(const QString& s)
{
    TFont f;
    f.Family = QStringLiteral("DejaVu Sans");
    f.Size = 14;
    return QFontMetricsF(f.ToQFont()).horizontalAdvance(s);
}

const QString kEllipsis = QString(QChar(0x2026));

TEST(TextLayout, WithoutWrapATextIsOneLineOfItsOwnWidth)
{
    // The rectangle is only 50 wide, but with neither wrapping nor trimming its width limits
    // nothing: the size is the full advance of the text.
    const TTextLayout l(params(QStringLiteral("Order posted !"), TRectF(0, 0, 50, 20)));
    EXPECT_EQ(l.Lines(), QStringList({"Order posted !"}));
    EXPECT_NEAR(l.TextSize().width(), advance(QStringLiteral("Order posted !")), 1e-6);
    EXPECT_FALSE(l.Trimmed());
}

TEST(TextLayout, WordWrapBreaksAtWordsWithinTheWidth)
{
    auto p = params(QStringLiteral("Drag and drop to add or change photos"), TRectF(0, 0, 120, 500));
    p.WordWrap = true;
    const TTextLayout l(p);
    // A single line would make the loop below prove nothing about breaking, so the test stops here
    // in that case.
    ASSERT_GT(l.Lines().size(), 1);
    for (const QString& line : l.Lines()) {
        EXPECT_LE(advance(line), 120.0) << line.toStdString();
        EXPECT_FALSE(line.endsWith(QLatin1Char(' ')));
    }
    // A break uses up the space it falls on, so joining the lines with single spaces must give
    // back the whole text.
    EXPECT_EQ(l.Lines().join(QLatin1Char(' ')), p.Text);
    // Explicit line breaks start new lines too.
    p.Text = QStringLiteral("one\ntwo");
    EXPECT_EQ(TTextLayout(p).Lines(), QStringList({"one", "two"}));
}

struct TrimCase
{
    const char* name;
    TTextTrimming trimming;
    bool wrap;
    double height;
};

class Trimming : public ::testing::TestWithParam<TrimCase>
{
};

TEST_P(Trimming, ATooLongTextEndsWithAnEllipsisAndFits)
{
    const TrimCase& c = GetParam();
    auto p = params(QStringLiteral("Select the picture that will be swapped with this one"), TRectF(0, 0, 150, c.height));
    p.WordWrap = c.wrap;
    p.Trimming = c.trimming;
    const TTextLayout l(p);
    EXPECT_TRUE(l.Trimmed());
    const QStringList lines = l.Lines();
    // last() needs a non-empty list, hence ASSERT, which leaves the test at once, where EXPECT
    // would go on.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(kEllipsis)) << lines.last().toStdString();
    EXPECT_LE(advance(lines.last()), 150.0);
    EXPECT_LE(l.TextSize().height(), c.height + 1e-6);
    if (c.trimming == TTextTrimming::Word) {
        // chopped(1) drops the ellipsis. The rest followed by a space must occur in the text:
        // "Select the" would pass, "Select th" would not, because an "e" follows it there.
        const QString kept = lines.last().chopped(1);
        EXPECT_TRUE(p.Text.contains(kept + QLatin1Char(' '))) << "cut at a word end: " << kept.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Trimming,
                         ::testing::Values(TrimCase{"characterOneLine", TTextTrimming::Character, false, 20},
                                           TrimCase{"wordOneLine", TTextTrimming::Word, false, 20},
                                           TrimCase{"wordTwoLines", TTextTrimming::Word, true, 40},
                                           TrimCase{"characterTwoLines", TTextTrimming::Character, true, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, AlignmentsPlaceTheTextInTheRect)
{
    // The rectangle runs from (10, 10) to (210, 110) with its centre at (110, 60); the expected
    // values below are these edges and this centre.
    auto p = params(QStringLiteral("Next"), TRectF(10, 10, 200, 100));
    const double w = advance(QStringLiteral("Next"));
    p.HorzAlign = TTextAlign::Center;
    p.VertAlign = TTextAlign::Center;
    TRectF r = TTextLayout(p).TextRect();
    EXPECT_NEAR(r.center().x(), 110, 1e-6);
    EXPECT_NEAR(r.center().y(), 60, 1e-6);
    p.HorzAlign = TTextAlign::Trailing;
    p.VertAlign = TTextAlign::Trailing;
    r = TTextLayout(p).TextRect();
    EXPECT_NEAR(r.right(), 210, 1e-6);
    EXPECT_NEAR(r.bottom(), 110, 1e-6);
    EXPECT_NEAR(r.width(), w, 1e-6);
    p.HorzAlign = TTextAlign::Leading;
    p.VertAlign = TTextAlign::Leading;
    r = TTextLayout(p).TextRect();
    EXPECT_EQ(r.topLeft(), TPointF(10, 10));
}

TEST(TextLayout, AnEmptyTextHasNoSize)
{
    const TTextLayout l(params(QString(), TRectF(5, 5, 100, 100)));
    EXPECT_TRUE(l.Lines().isEmpty());
    EXPECT_EQ(l.TextSize(), TSizeF(0, 0));
}

}
