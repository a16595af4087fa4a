/*
 * Tests the list rules on made-up faces, then the properties of the real list, which must hold
 * whatever fonts the machine has.
 */
#include "foundation/tools/system_fonts.h"

#include <QFileInfo>
#include <fontconfig/fontconfig.h>
#include <QSet>
#include <gtest/gtest.h>

TEST(SystemFonts, ListRulesTrueTypeOnceNoVerticalOrdinalOrder)
{
    QStringList list = {"Zapf", "Arial"};
    const std::vector<TFontFace> reported = {
        {"Arial", true},      {"Arial", true}, // one family, two character sets
        {"@MS Mincho", true}, {"MS Mincho", true},
        {"Courier", false},   {"arial", true}, {"Zapf", true},
    };
    TPlatformExtensions::AddFontFamilies(list, reported);
    // Arial and Zapf were listed already; arial differs in case, so it counts as new and sorts
    // after Zapf, since capitals have lower code values.
    EXPECT_EQ(list, QStringList({"Arial", "MS Mincho", "Zapf", "arial"}));
}

TEST(SystemFonts, InstalledFamiliesFromFontconfig)
{
    QStringList list = {"Already There"};
    TPlatformExtensions::GetSystemFonts(list);
    FcFini(); // fontconfig keeps its configuration for the process otherwise
    EXPECT_TRUE(list.contains(QStringLiteral("Already There")));
    // A set drops repeats, so equal sizes mean no family is listed twice.
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
    QStringList sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(list, sorted);
    for (const QString& f : list)
        EXPECT_FALSE(f.startsWith(QLatin1Char('@')));
    // Only the last check needs a particular font, so the skip comes after the general ones.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    EXPECT_TRUE(list.contains(QStringLiteral("DejaVu Sans")));
}
