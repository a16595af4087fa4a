#include "platform/gui/shapes.h"
#include "platform/gui/text.h"
#include "platform/gui/text_fit.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TText* addText(TComponent* parent, const QString& name, const QString& text, float w, float h, bool wrap)
{
    auto* t = new TText(parent);
    t->SetParent(parent);
    t->SetName(name);
    t->SetWordWrap(wrap);
    t->SetSize(w, h);
    t->SetText(text);
    return t;
}

TEST(TextFit, ReportsEachTextItsControlCannotShowWhole)
{
    const QString sentence = QStringLiteral("Please insert your memory card into the reader");
    const struct {
        const char* name;
        bool wrap;
        float w, h;
        bool fits;
    } cases[] = {
        {"OneLineWithRoom", false, 2000, 40, true},
        {"OneLineTooNarrow", false, 60, 40, false},
        // A single line is held to its width only.
        {"OneLineLow", false, 2000, 4, true},
        {"WrappedWithRoom", true, 200, 400, true},
        {"WrappedTooLow", true, 200, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLayout root;
        root.SetName(QStringLiteral("Root"));
        root.SetSize(3000, 3000);
        addText(&root, QLatin1String(c.name), sentence, c.w, c.h, c.wrap);
        const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(&root);
        if (c.fits) {
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        const TTextFitProblem& p = problems[0];
        EXPECT_EQ(p.Name, QStringLiteral("Root/") + QLatin1String(c.name));
        EXPECT_EQ(p.Text, sentence);
        EXPECT_FLOAT_EQ(float(p.Room.width()), c.w);
        EXPECT_FLOAT_EQ(float(p.Room.height()), c.h);
        EXPECT_TRUE(p.Needed.width() > c.w || p.Needed.height() > c.h);
        EXPECT_EQ(DescribeTextFit(problems),
                  QStringLiteral("Root/%1: \"%2\" needs %3 x %4, has %5 x %6")
                      .arg(QLatin1String(c.name), sentence)
                      .arg(p.Needed.width(), 0, 'f', 1)
                      .arg(p.Needed.height(), 0, 'f', 1)
                      .arg(double(c.w), 0, 'f', 1)
                      .arg(double(c.h), 0, 'f', 1));
    }
}

TEST(TextFit, LeavesOutHiddenAndEmptyTextsAndFindsThemDeepInTheTree)
{
    TLayout root;
    root.SetSize(3000, 3000);
    auto* hidden = new TLayout(&root);
    hidden->SetParent(&root);
    hidden->SetName(QStringLiteral("Hidden"));
    hidden->SetVisible(false);
    addText(hidden, QStringLiteral("UnderHidden"), QStringLiteral("Too long for ten units"), 10, 10, false);
    addText(&root, QStringLiteral("Empty"), QString(), 1, 1, false);
    addText(&root, QStringLiteral("Blank"), QStringLiteral("   "), 1, 1, false);
    auto* shownBox = new TLayout(&root);
    shownBox->SetParent(&root);
    shownBox->SetName(QStringLiteral("Shown"));
    addText(shownBox, QStringLiteral("Deep"), QStringLiteral("Too long for ten units"), 10, 10, false);
    addText(shownBox, QStringLiteral("Wrapped"), QStringLiteral("Several words\nover\nlines"), 400, 10, true);
    // Beside a clipping parent, as a tab control's other pages lie: not shown.
    auto* clip = new TLayout(&root);
    clip->SetParent(&root);
    clip->SetName(QStringLiteral("Clip"));
    clip->SetSize(100, 100);
    clip->SetClipChildren(true);
    addText(clip, QStringLiteral("Beside"), QStringLiteral("Too long for ten units"), 10, 10, false)->SetPosition(TPointF(500, 0));
    const auto problems = TextsThatDoNotFit(&root);
    ASSERT_EQ(problems.size(), 2u) << qPrintable(DescribeTextFit(problems));
    EXPECT_EQ(problems[0].Name, "Shown/Deep");
    EXPECT_EQ(problems[1].Name, "Shown/Wrapped");
    EXPECT_TRUE(DescribeTextFit(problems).contains("\"Several words\\nover\\nlines\""));
    hidden->SetVisible(true);
    EXPECT_EQ(TextsThatDoNotFit(&root).size(), 3u);
}

} // namespace
