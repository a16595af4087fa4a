/*
 * Builds small trees of text controls under a layout or a form, runs the fit and overlap checks on
 * them and compares the problems they return with what the case expects. Several tests walk a
 * table whose rows give a text, its room and the outcome; a row that expects no problem leaves the
 * loop body early, so the code after it handles reported problems only. Sizes are either far from
 * the limit or derived from a measured text, so small differences in font metrics do not matter.
 * The script tests also need installed fonts that cover those scripts.
 */
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/text.h"
#include "platform/gui/text_fit.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The parent is passed both as owner and as visual parent, so callers keep a plain pointer and
// never delete it. No position or font is set here: texts of one parent lie on top of each other
// unless the caller moves them, which the fit check does not mind.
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
    // Widths of 2000 and 40 lie far on either side of the sentence's one-line width. The two
    // wrapped rows share the width 200 and differ in height alone, so only the number of lines
    // that fit decides between them.
    const struct {
        const char* name;
        bool wrap;
        float w, h;
        bool fits;
    } cases[] = {
        {"OneLineWithRoom", false, 2000, 40, true},
        {"OneLineTooNarrow", false, 40, 14, false},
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
        // ASSERT rather than EXPECT, because problems[0] is read next and an empty vector would
        // make that undefined.
        ASSERT_EQ(problems.size(), 1u);
        const TTextFitProblem& p = problems[0];
        EXPECT_EQ(p.Name, QStringLiteral("Root/") + QLatin1String(c.name));
        EXPECT_EQ(p.Text, sentence);
        EXPECT_FLOAT_EQ(float(p.Room.width()), c.w);
        EXPECT_FLOAT_EQ(float(p.Room.height()), c.h);
        // One dimension is enough: "OneLineTooNarrow" exceeds its width of 40, "WrappedTooLow" its
        // height of 20.
        EXPECT_TRUE(p.Needed.width() > c.w || p.Needed.height() > c.h);
        // Fault is empty for a plain lack of room, so the line ends after the sizes. They have one
        // decimal: the narrow case ends in "has 40.0 x 14.0".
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
    // The root gets no name here, and the expected paths start at the first named level:
    // "Shown/Deep", without a leading slash.
    TLayout root;
    root.SetSize(3000, 3000);
    auto* hidden = new TLayout(&root);
    hidden->SetParent(&root);
    hidden->SetName(QStringLiteral("Hidden"));
    // Only the parent is hidden; the text below it keeps its own visibility. The check therefore
    // has to look up the chain of parents, not just at the text.
    hidden->SetVisible(false);
    addText(hidden, QStringLiteral("UnderHidden"), QStringLiteral("Too long for ten units"), 10, 10, false);
    // A room of 1 x 1 is too small for any drawn text, so these two stay out of the result only
    // because they have nothing to show. Spaces alone count as nothing.
    addText(&root, QStringLiteral("Empty"), QString(), 1, 1, false);
    addText(&root, QStringLiteral("Blank"), QStringLiteral("   "), 1, 1, false);
    auto* shownBox = new TLayout(&root);
    shownBox->SetParent(&root);
    shownBox->SetName(QStringLiteral("Shown"));
    addText(shownBox, QStringLiteral("Deep"), QStringLiteral("Too long for ten units"), 10, 10, false);
    // Two explicit line breaks make at least three lines, too tall for a height of 10 even though
    // 400 is wide enough for the words.
    addText(shownBox, QStringLiteral("Wrapped"), QStringLiteral("Several words\nover\nlines"), 400, 10, true);
    // Beside a clipping parent, as a tab control's other pages lie: not shown.
    auto* clip = new TLayout(&root);
    clip->SetParent(&root);
    clip->SetName(QStringLiteral("Clip"));
    // The clipping parent shows x from 0 to 100, while its text starts at 500 and is wholly
    // outside.
    clip->SetSize(100, 100);
    clip->SetClipChildren(true);
    addText(clip, QStringLiteral("Beside"), QStringLiteral("Too long for ten units"), 10, 10, false)->SetPosition(TPointF(500, 0));
    const auto problems = TextsThatDoNotFit(&root);
    ASSERT_EQ(problems.size(), 2u) << qPrintable(DescribeTextFit(problems));
    EXPECT_EQ(problems[0].Name, "Shown/Deep");
    EXPECT_EQ(problems[1].Name, "Shown/Wrapped");
    // Line breaks in a text are written as a backslash and an n, which keeps the description at
    // one line per problem.
    EXPECT_TRUE(DescribeTextFit(problems).contains("\"Several words\\nover\\nlines\""));
    hidden->SetVisible(true);
    // The third problem is the text under the layout just made visible. The empty, blank and
    // clipped ones still do not count.
    EXPECT_EQ(TextsThatDoNotFit(&root).size(), 3u);
}

// How long a screen's texts come out: the one-line widths of the shown
// ones, hidden and empty ones left out.
TEST(TextFit, TheShownTextsWidthSumsTheShownTextsOnOneLine)
{
    TLayout root;
    root.SetSize(3000, 3000);
    // This one wraps in a room only 10 wide, yet must add its full one-line width to the sum, just
    // like the text that does not wrap.
    TText* shortText = addText(&root, QStringLiteral("Short"), QStringLiteral("Prints"), 10, 10, true);
    TText* longText = addText(&root, QStringLiteral("Long"), QStringLiteral("Impressions photo"), 10, 10, false);
    addText(&root, QStringLiteral("Blank"), QStringLiteral("  "), 10, 10, false);
    TText* hidden = addText(&root, QStringLiteral("Hidden"), QStringLiteral("Never shown"), 10, 10, false);
    hidden->SetVisible(false);
    const double both = shortText->MeasureSize().width() + longText->MeasureSize().width();
    EXPECT_NEAR(ShownTextsWidth(&root), both, 1e-3);
    EXPECT_GT(longText->MeasureSize().width(), shortText->MeasureSize().width());
    // Visibility is read at each call: the same tree now gives the earlier sum plus this text's
    // width.
    hidden->SetVisible(true);
    EXPECT_NEAR(ShownTextsWidth(&root), both + hidden->MeasureSize().width(), 1e-3);
    EXPECT_EQ(ShownTextsWidth(nullptr), 0);
}

// The style book's family, which has no glyph for these scripts: the
// installed fonts stand in for them.
const QString kStyleFamily = QStringLiteral("Liberation Sans");

// Fixes family and size, so that widths can be predicted: at size 20 a full-width character takes
// 20 units. The font is set after the text, so the control must lay out again when its font
// changes.
TText* styledText(TComponent* parent, const QString& name, const QString& text, float w, float h, bool wrap)
{
    TText* t = addText(parent, name, text, w, h, wrap);
    t->SetFontFamily(kStyleFamily);
    t->SetFontSize(20);
    return t;
}

// The text as the control paints it, black on white.
QImage painted(const TText& text)
{
    QImage image(int(text.Width()), int(text.Height()), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels. Without the fill, comparing two images could fail on
    // areas where nothing was drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    text.Layout().Draw(painter, 0xFF000000, 1);
    return image;
}

TEST(TextFit, ReportsCharactersThatNoInstalledFontDraws)
{
    // "MarksAndBreaks" expects no fault for U+0002, a line break and the wide space U+3000, while
    // "OtherControl" expects U+0001 to be reported. "Unassigned" holds U+0378 twice, with U+E000
    // between: each is named once, in order of first appearance.
    const struct {
        const char* name;
        const char16_t* text;
        const char* fault; // empty: drawn whole
    } cases[] = {
        {"Japanese", u"\u5199\u771f\u3092\u30d7\u30ea\u30f3\u30c8", ""},
        {"Chinese", u"\u6253\u5370\u7167\u7247", ""},
        {"TraditionalChinese", u"\u5217\u5370\u7167\u7247", ""},
        {"Korean", u"\uc0ac\uc9c4 \uc778\ud654", ""},
        {"Russian", u"\u0424\u043e\u0442\u043e\u043a\u043d\u0438\u0433\u0430", ""},
        {"Greek", u"\u03a6\u03c9\u03c4\u03bf\u03b3\u03c1\u03b1\u03c6\u03af\u03b5\u03c2", ""},
        {"MarksAndBreaks", u"Prints\u0002\n\u3000x", ""},
        {"PrivateUse", u"Prints \ue000", "no installed font draws U+E000"},
        {"Unassigned", u"\u0378 and \ue000\u0378", "no installed font draws U+0378 U+E000"},
        {"OtherControl", u"\u30d7\u30ea\u30f3\u30c8\u0001", "no installed font draws U+0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLayout root;
        root.SetName(QStringLiteral("Root"));
        root.SetSize(3000, 3000);
        const QString text = QString::fromUtf16(c.text);
        // A room of 2000 x 200 is ample for these short texts at size 20, so any problem found
        // must come from the glyphs.
        styledText(&root, QLatin1String(c.name), text, 2000, 200, false);
        const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(&root);
        if (!*c.fault) {
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].Fault, QLatin1String(c.fault));
        // The fault comes last in the line, after a colon and a space, and the path comes first.
        EXPECT_TRUE(DescribeTextFit(problems).endsWith(QStringLiteral(": ") + QLatin1String(c.fault)));
        EXPECT_TRUE(DescribeTextFit(problems).startsWith(QStringLiteral("Root/") + QLatin1String(c.name)));
    }
}

// The style book's family is kept; the characters it lacks are drawn and
// measured in the fonts it falls back on, not as boxes.
TEST(TextFit, DrawingAndMeasuringFallBackOnTheInstalledFonts)
{
    TLayout root;
    root.SetSize(3000, 3000);
    TText* cjk = styledText(&root, QStringLiteral("Cjk"), QStringLiteral("\u5199\u771f"), 200, 60, false);
    TText* boxes = styledText(&root, QStringLiteral("Boxes"), QStringLiteral("\ue000\ue000"), 200, 60, false);
    EXPECT_EQ(cjk->Font().Family, kStyleFamily);
    EXPECT_TRUE(MissingGlyphs(cjk->DisplayText(), cjk->Font()).isEmpty());
    // The text has the character twice, the result once.
    EXPECT_EQ(MissingGlyphs(boxes->DisplayText(), boxes->Font()), QStringLiteral("\ue000"));
    // Ideographs are a full em wide in every CJK font; a missing glyph's box is not.
    const float width = cjk->MeasureSize().width();
    // Two characters at size 20 give 40; the tolerance accepts 38.5 to 41.5.
    EXPECT_NEAR(width, 2 * 20, 1.5);
    EXPECT_NE(width, boxes->MeasureSize().width());
    // The fit check measures through MeasuredLayout and the control through MeasureSize. If they
    // differed, the check would judge another size than the control uses.
    EXPECT_EQ(MeasuredLayout(*cjk).TextSize(), cjk->MeasureSize());
    const QImage drawn = painted(*cjk);
    EXPECT_NE(drawn, painted(*boxes)) << "drawn as missing glyphs";
    // Ink across the two characters' width.
    int left = drawn.width(), right = -1;
    // Finds the leftmost and rightmost dark columns. Left starts at the image width of 200 and
    // right at -1, so an image without ink gives -201 and fails the check below. The limit of 128
    // skips the pale pixels of smoothed edges.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(drawn.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // With a width of 40 the ink must span more than 30, which one character of 20 cannot do
    // alone, and at most 41, so nothing is drawn beyond the measured width.
    EXPECT_GT(right - left, int(width * 0.75)) << left << ".." << right;
    EXPECT_LE(right - left, int(std::ceil(width)) + 1);
}

// The marks that keep equal translations apart are not drawn, in any font:
// the text is painted and measured as without them.
TEST(TextFit, TheMarksKeepingTranslationsApartAreNeitherDrawnNorMeasured)
{
    for (const char16_t* wording : {u"\u30d7\u30ea\u30f3\u30c8", u"Prints", u"\u041f\u0435\u0447\u0430\u0442\u044c"}) {
        const QString plain = QString::fromUtf16(wording);
        SCOPED_TRACE(qPrintable(plain));
        TLayout root;
        root.SetSize(3000, 3000);
        // Both texts get the same room, so their images have equal size and can be compared pixel
        // by pixel. A mark that took up width or left ink would make them differ.
        TText* marked = styledText(&root, QStringLiteral("Marked"), plain + QStringLiteral("\u0002\u0002"), 200, 60, false);
        TText* bare = styledText(&root, QStringLiteral("Bare"), plain, 200, 60, false);
        // Nor does a wrapped line end cut a word before them.
        styledText(&root, QStringLiteral("MarkedWrapped"), plain + QStringLiteral("\u0002"), 200, 60, true);
        EXPECT_EQ(painted(*marked), painted(*bare));
        EXPECT_EQ(marked->MeasureSize(), bare->MeasureSize());
        // Covers all three texts, the wrapped one included: the marks must count neither as
        // missing glyphs nor as a word cut at a line end.
        EXPECT_TRUE(TextsThatDoNotFit(&root).empty()) << qPrintable(DescribeTextFit(TextsThatDoNotFit(&root)));
    }
}

// Japanese, Chinese and Korean break between their characters where the
// control wraps, in the painted layout as in the measured one; a Latin
// word too long for the room is still reported.
TEST(TextFit, JapaneseChineseAndKoreanWrapBetweenCharacters)
{
    // At size 20 a room of 130 holds six full-width characters (6 x 20 = 120) and one of 90 holds
    // four, so the long texts need several lines. "LatinWordTooLong" is 25 letters without a place
    // to break, so at a width of 90 it can only be cut.
    const struct {
        const char* name;
        const char16_t* text;
        float w;
        bool wordCut;
    } cases[] = {
        {"Japanese", u"\u30e1\u30e2\u30ea\u30fc\u30ab\u30fc\u30c9\u3092\u30ab\u30fc\u30c9\u30ea\u30fc\u30c0\u30fc\u306b"
                     u"\u5dee\u3057\u8fbc\u3093\u3067\u304f\u3060\u3055\u3044\u3002", 130, false},
        {"Chinese", u"\u8bf7\u5c06\u60a8\u7684\u5b58\u50a8\u5361\u63d2\u5165\u8bfb\u5361\u5668\u3002", 90, false},
        {"TraditionalChinese", u"\u8acb\u5c07\u60a8\u7684\u8a18\u61b6\u5361\u63d2\u5165\u8b80\u5361\u6a5f\u3002", 90, false},
        {"Korean", u"\uba54\ubaa8\ub9ac\uce74\ub4dc\ub97c\ub9ac\ub354\uae30\uc5d0\ub123\uc5b4\uc8fc\uc2ed\uc2dc\uc624", 90, false},
        {"JapaneseAmongLatin", u"SD\u30ab\u30fc\u30c9\u3068USB\u30e1\u30e2\u30ea\u30fc\u3092\u304a\u4f7f\u3044\u3044\u305f\u3060\u3051\u307e\u3059", 110, false},
        {"LatinWords", u"Please insert your memory card", 130, false},
        {"LatinWordTooLong", u"Photobookmemorycardreader", 90, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLayout root;
        root.SetName(QStringLiteral("Root"));
        root.SetSize(3000, 3000);
        const QString text = QString::fromUtf16(c.text);
        // The height of 1000 leaves room for all the lines, so a text can be reported only for a
        // cut word.
        TText* t = styledText(&root, QLatin1String(c.name), text, c.w, 1000, true);
        const TTextLayout measured = MeasuredLayout(*t);
        const QStringList lines = t->Layout().Lines();
        EXPECT_EQ(measured.Lines(), lines) << "painted as measured";
        // Guards the checks below: a text that stayed on one line would pass them without proving
        // anything about wrapping.
        EXPECT_GT(lines.size(), 1);
        // Spaces are removed on both sides, so it does not matter whether a line keeps the space
        // at which it was broken.
        EXPECT_EQ(lines.join(QString()).remove(u' '), QString(text).remove(u' ')) << "every character shown once";
        EXPECT_LE(measured.TextSize().width(), c.w + 0.5);
        EXPECT_EQ(WrapCutsAWord(text, measured), c.wordCut) << qPrintable(lines.join(u'|'));
        const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(&root);
        if (!c.wordCut) {
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        // The cut pieces themselves fit in the room, as the width check above shows, so the
        // problem is known by its Fault and not by its sizes.
        EXPECT_EQ(problems[0].Fault, QStringLiteral("a word wider than the room"));
    }
}

} // namespace

// A caption one line wide too many for its control, as a translation makes
// it: wrapped where the room holds the lines, else painted smaller, never
// under 70 % (then still reported); trimmed and auto-sized texts as set.
TEST(TextFit, AOneLineTextWiderThanItsRoomIsWrappedOrMadeSmallerToFitIt)
{
    const QString two = QStringLiteral("Standard Printing (24h)");
    const QString word = QStringLiteral("Kontaktlinsenflussigkeitsbehalter");
    // Measures both texts on one line at size 20. The rooms below are fractions of these sizes, so
    // the cases hold whatever font is used.
    TText probe;
    probe.SetWordWrap(false);
    probe.SetFontSize(20);
    probe.SetText(two);
    const TSizeF natural = probe.MeasureSize();
    probe.SetText(word);
    const float wordWidth = float(probe.MeasureSize().width());
    // The expected outcome: text as set, wrapped at full size, one line at a reduced size, or one
    // line at the lower limit of 70 %, which is 14 for a set size of 20.
    enum class Shown { AsSet, Wrapped, Smaller, Smallest };
    // "TallRoom" has 0.8 of the width but 2.5 line heights, enough for two lines. "OneLineRoom"
    // has no second line, so the size must drop to about 0.85 x 20 = 17, above the limit.
    // "OneLongWord" would need 0.4 x 20 = 8, so it stops at 14 and stays too wide.
    const struct {
        const char* name;
        QString text;
        float w, h;
        TTextTrimming trimming;
        bool autoSize;
        Shown shown;
    } cases[] = {
        {"Fits", two, float(natural.width()) + 2, float(natural.height()), TTextTrimming::None, false, Shown::AsSet},
        {"TallRoom", two, float(natural.width()) * 0.8f, float(natural.height()) * 2.5f, TTextTrimming::None, false,
         Shown::Wrapped},
        {"OneLineRoom", two, float(natural.width()) * 0.85f, float(natural.height()), TTextTrimming::None, false,
         Shown::Smaller},
        // Wrapping would cut the word: smaller only, as far as it goes.
        {"OneLongWord", word, wordWidth * 0.4f, float(natural.height()) * 4, TTextTrimming::None, false,
         Shown::Smallest},
        {"Trimmed", two, float(natural.width()) * 0.85f, float(natural.height()), TTextTrimming::Character, false,
         Shown::AsSet},
        {"AutoSized", two, float(natural.width()) * 0.85f, float(natural.height()), TTextTrimming::None, true,
         Shown::AsSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLayout root;
        root.SetSize(3000, 3000);
        TText* t = addText(&root, QLatin1String(c.name), c.text, c.w, c.h, false);
        t->SetFontSize(20);
        t->SetTrimming(c.trimming);
        t->SetAutoSize(c.autoSize);
        // The room is set again once automatic sizing is on, so the case starts from its own
        // narrow width whatever the switch did to the size.
        if (c.autoSize)
            t->SetSize(c.w, c.h);
        const float size = t->ShownFontSize();
        const TSizeF painted = t->Layout().TextSize();
        switch (c.shown) {
        case Shown::AsSet:
            EXPECT_FLOAT_EQ(size, 20);
            EXPECT_FALSE(t->ShownWordWrap());
            break;
        case Shown::Wrapped:
            EXPECT_FLOAT_EQ(size, 20);
            EXPECT_TRUE(t->ShownWordWrap());
            EXPECT_EQ(t->Layout().Lines().size(), 2);
            break;
        case Shown::Smaller:
            // Smaller than set but not under the limit; the exact value depends on the font.
            EXPECT_LT(size, 20);
            EXPECT_GE(size, 14);
            EXPECT_FALSE(t->ShownWordWrap());
            break;
        case Shown::Smallest:
            EXPECT_FLOAT_EQ(size, 14);
            EXPECT_FALSE(t->ShownWordWrap());
            break;
        }
        const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(&root);
        if (c.shown == Shown::Wrapped || c.shown == Shown::Smaller) {
            EXPECT_LE(painted.width(), t->Width() + 0.5) << "painted within its room";
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
        } else if (c.shown == Shown::Smallest) {
            // The reduction must not hide the problem: at 14 the word is still wider than its
            // room, so the check goes on reporting it.
            EXPECT_EQ(problems.size(), 1u) << "still too wide at the smallest";
        }
        // The room widened: the text as set again.
        t->SetSize(5000, c.h);
        EXPECT_FLOAT_EQ(t->ShownFontSize(), 20);
    }
}

// Texts drawn over each other on a form: two crossing lines are one fault
// (named by both), side by side or where another control lies over one of
// them (a popup's panel) they are not.
TEST(TextFit, FindsTextsDrawnOverEachOtherWhereBothAreSeen)
{
    // The title's room is 0 to 200 across and 0 to 30 down, in the step's coordinates.
    // "SideBySide" starts at 210 and "Below" at 30, just past it. In "RoomsCrossTextsDoNot" the
    // second room runs from -150 to 50 and shares 50 units with the title's, but its short line
    // ends before 0. "UnderAPanel" repeats the rectangle of "Crossing", so only the panel changes
    // the outcome.
    const struct {
        const char* name;
        QRectF second;
        bool covered;
        bool overlap;
    } cases[] = {
        {"Crossing", QRectF(20, 5, 200, 30), false, true},
        {"SideBySide", QRectF(210, 0, 200, 30), false, false},
        {"Below", QRectF(0, 30, 200, 30), false, false},
        // Only the lines count: a wide room whose short text ends before the other.
        {"RoomsCrossTextsDoNot", QRectF(-150, 0, 200, 30), false, false},
        {"UnderAPanel", QRectF(20, 5, 200, 30), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form;
        form.SetClientSize(800, 600);
        auto* step = new TLayout(&form);
        step->SetParent(&form);
        step->SetName(QStringLiteral("Step"));
        // The offset of 100 keeps the centre of the room at -150 on the form: 100 - 150 + 100 =
        // 50. Off the form, that text could be left out as unseen, and the case would not test the
        // lines.
        step->SetBounds(100, 100, 600, 400);
        TText* title = addText(step, QStringLiteral("Title"), QStringLiteral("Please select 20 Photos"), 200, 30, false);
        title->SetHorzTextAlign(TTextAlign::Leading);
        TText* other = addText(step, QStringLiteral("Other"), QStringLiteral("Selected"), float(c.second.width()),
                               float(c.second.height()), false);
        other->SetPosition(c.second.topLeft());
        // Leading alignment starts the line at the room's left edge, well away from the title.
        other->SetHorzTextAlign(c.second.x() < 0 ? TTextAlign::Leading : TTextAlign::Center);
        if (c.covered) {
            auto* panel = new TRectangle(&form);
            panel->SetParent(&form);
            panel->SetName(QStringLiteral("Panel"));
            // The panel is added after the step, so it lies above it, and it must take the
            // pointer: that is what marks the texts beneath as not seen at their centres.
            panel->SetHitTest(true);
            panel->SetBounds(0, 0, 800, 600);
        }
        const std::vector<TTextFitProblem> problems = TextsThatOverlap(form);
        if (!c.overlap) {
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << qPrintable(DescribeTextFit(problems));
        // A crossing pair is reported once, under the text that comes first in the tree. The line
        // has no sizes, because the fault is not a lack of room.
        EXPECT_EQ(DescribeTextFit(problems),
                  QStringLiteral("Step/Title: \"Please select 20 Photos\": drawn over Step/Other \"Selected\""));
    }
}
