/*
 * Pins down the wording of print sizes and names by comparing whole strings. Tables of cases run
 * the size functions on bare numbers and on field sets built by Format; later tests add template
 * paper, paper group and border, then pass lab records to the overloads that take a Tirage2. A
 * changed space, unit or separator shows here as a failed comparison.
 */
#include "order/products/product_size_text.h"

#include "labservice/contract/records.h"

#include <gtest/gtest.h>

namespace {

// Sides are in centimetres. The other fields keep their defaults, so no paper, border or hidden
// size appears unless a test sets it.
TPrintSizeTextFields Format(qint32 largeur, qint32 longueur, const QString& prefix)
{
    TPrintSizeTextFields t;
    t.Largeur = largeur;
    t.Longueur = longueur;
    t.Prefixe = prefix;
    return t;
}

TEST(ProductSizeText, FormatSize)
{
    struct Case { double w, h; TProductLabelMode mode; const char* text; };
    // Input is in millimetres, text in centimetres: 105 becomes 10.5. Spaces and the unit appear
    // in plm_full alone; the two-line mode stays compact.
    const Case cases[] = {
        {100, 150, plm_short, "10x15"},
        {100, 150, plm_std, "10x15"},
        {100, 150, plm_full, "10 x 15 cm"},
        {100, 150, plm_full_2_lines, "10x15"},
        {105, 148, plm_full, "10.5 x 14.8 cm"},
        {105, 148, plm_std, "10.5x14.8"},
        {100, 148, plm_std, "10.0x14.8"},  // one side not whole: both with a decimal
    };
    for (const Case& c : cases)
        EXPECT_EQ(TProductSizeText::FormatSize(c.w, c.h, c.mode), QString(c.text)) << c.w << "x" << c.h << " " << c.mode;
}

TEST(ProductSizeText, FormatSizeVariableLength)
{
    struct Case { double w; TProductLabelMode mode; const char* text; };
    // Here the two-line mode goes with plm_full, unlike in FormatSize.
    const Case cases[] = {
        {300, plm_std, "30 cm width"},
        {300, plm_short, "30 cm width"},
        {300, plm_full, "30 cm width, variable length"},
        {300, plm_full_2_lines, "30 cm width, variable length"},
        {305, plm_std, "30.5 cm width"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TProductSizeText::FormatSizeVariableLength(c.w, c.mode), QString(c.text)) << c.w << " " << c.mode;
}

TEST(ProductSizeText, FormatTirageSize)
{
    // Hiding the size works while there is a prefix to show; with an empty one the size is printed
    // after all, so the text still names the format.
    TPrintSizeTextFields hidden = Format(10, 15, "Glossy");
    hidden.MasquerFormatTirage = true;
    TPrintSizeTextFields hiddenNoPrefix = Format(10, 15, "");
    hiddenNoPrefix.MasquerFormatTirage = true;
    // The length 10 is the smaller side, yet the text must name the width 30: sides are not sorted
    // for a variable length.
    TPrintSizeTextFields variable = Format(30, 10, "Panorama");
    variable.MasquerCadreRedim = true;
    TPrintSizeTextFields media = Format(10, 15, "CD");
    media.IsMediaSave = true;
    // A CR LF pair must count as one break: joined it gives a single space, and in two-line mode
    // no carriage return stays after the first line.
    const QString twoLines = QStringLiteral("Matt\r\nfinish");

    struct Case { const char* name; TPrintSizeTextFields tir; TProductLabelMode mode; QString text; };
    const Case cases[] = {
        {"glossy short", Format(10, 15, "Glossy"), plm_short, "10x15 Glossy"},
        {"glossy std", Format(10, 15, "Glossy"), plm_std, "10x15 Glossy"},
        {"glossy full", Format(10, 15, "Glossy"), plm_full, "10 x 15 cm Glossy"},
        {"glossy 2 lines", Format(10, 15, "Glossy"), plm_full_2_lines, "10x15\nGlossy"},
        {"stored turned", Format(15, 10, "Glossy"), plm_std, "10x15 Glossy"},
        {"hidden size", hidden, plm_full, "Glossy"},
        {"hidden, no prefix", hiddenNoPrefix, plm_std, "10x15 "},
        {"plain size", Format(13, 18, ""), plm_std, "13x18 "},
        {"variable length", variable, plm_full, "30 cm width, variable length Panorama"},
        {"media save", media, plm_full, "CD"},
        {"crlf std", Format(10, 15, twoLines), plm_std, "10x15 Matt finish"},
        {"crlf 2 lines", Format(10, 15, twoLines), plm_full_2_lines, "10x15\nMatt"},
        {"lf std", Format(10, 15, " Matt\nfinish "), plm_std, "10x15 Matt finish"},
        {"lf 2 lines", Format(10, 15, "Matt\nfinish"), plm_full_2_lines, "10x15\nMatt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TProductSizeText::FormatTirageSize(c.tir, c.mode), c.text) << c.name;
}

TEST(ProductSizeText, TemplatePaperDecidesTheTurn)
{
    // Template sides and paper are compared in their given order, so 150 by 100 and 100 by 150
    // count as different papers.
    TPrintSizeTextFields t = Format(15, 10, "Card");
    t.TemplateLargeur = 150;
    t.TemplateHauteur = 100;
    // Same paper as the template: the format's own order of sides.
    EXPECT_EQ(TProductSizeText::FormatTirageSize(t, plm_std, TTemplatePaperFields{150, 100}), "15x10 Card");
    // Another paper: turned.
    EXPECT_EQ(TProductSizeText::FormatTirageSize(t, plm_std, TTemplatePaperFields{100, 150}), "10x15 Card");
}

TEST(ProductSizeText, FormatTirageNameAddsPaperAndBorder)
{
    TPrintSizeTextFields t = Format(10, 15, "Glossy");
    t.AvecMarges = true;
    EXPECT_EQ(TProductSizeText::FormatTirageName(t, plm_std), "10x15 Glossy w/borders");
    t.NumeroGroupePapier = 3;
    const QString named = TProductSizeText::FormatTirageName(t, plm_std);
    EXPECT_TRUE(named.startsWith("10x15 Glossy ")) << named.toStdString();
    EXPECT_TRUE(named.endsWith(" w/borders")) << named.toStdString();
    // The paper's name is left open: the text must be at least two characters longer than without
    // paper, for a separating space and some name.
    EXPECT_GT(named.size(), QString("10x15 Glossy w/borders").size() + 1);
    t.MasquerSurfaceAndBorderTirage = true;
    EXPECT_EQ(TProductSizeText::FormatTirageName(t, plm_std), "10x15 Glossy");
    TPrintSizeTextFields media = Format(10, 15, "USB");
    media.IsMediaSave = true;
    media.AvecMarges = true;
    EXPECT_EQ(TProductSizeText::FormatTirageName(media, plm_std), "USB");
}

TEST(ProductSizeText, LabRecordsAreRead)
{
    Tirage2 print;
    print.SetLargeur(15);
    print.SetLongueur(10);
    print.SetPrefixe("Glossy");
    print.SetAvecMarges(true);
    EXPECT_EQ(TProductSizeText::FormatTirageName(print, plm_full), "10 x 15 cm Glossy w/borders");
    print.SetMasquerCadreRedim(true);
    EXPECT_EQ(TProductSizeText::FormatTirageSize(print, plm_std), "15 cm width Glossy");
    KZTtemplateVandrel2 tpl;
    tpl.SetLargeurPapier(150);
    tpl.SetHauteurPapier(100);
    print.SetTemplateLargeur(150);
    print.SetTemplateHauteur(100);
    EXPECT_EQ(TProductSizeText::FormatTirageSize(print, plm_std, &tpl), "15 cm width Glossy");
    // The paper is now 100 by 100 and no longer equals the template's 150 by 100, so both sides
    // are printed in spite of the variable length flag.
    tpl.SetLargeurPapier(100);
    EXPECT_EQ(TProductSizeText::FormatTirageSize(print, plm_std, &tpl), "10x15 Glossy");

    // No media flag is set by hand, so the prefix-only text must follow from the record's own
    // type.
    ProductMediaSave2 media;
    media.SetPrefixe("DVD");
    media.SetLargeur(12);
    media.SetLongueur(12);
    media.SetAvecMarges(true);
    EXPECT_EQ(TProductSizeText::FormatTirageName(media, plm_full), "DVD");
}

TEST(ProductSizeText, SizeKeyTellsTurnedFormatsApart)
{
    // The length takes the upper 16 bits: 10 by 15 gives 983050, 15 by 10 gives 655375.
    EXPECT_EQ(TProductSizeText::TirageFormatMakeID(10, 15), 15 * 65536 + 10);
    EXPECT_NE(TProductSizeText::TirageFormatMakeID(10, 15), TProductSizeText::TirageFormatMakeID(15, 10));
}

}  // namespace
