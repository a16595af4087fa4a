/*
 * Checks the text form of template frames and page models from both sides: texts are read into
 * fields and written back, and faulty ones must raise. Some objects are loaded more than once
 * within a test, so later checks depend on what earlier calls left in them. The last test covers
 * which parent a page model accepts.
 */
#include "order/pages/page_model.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/message_of.h"
#include "order/pages/album_size.h"

#include <gtest/gtest.h>

TEST(TemplateFrameInfo, ReadsAndWritesTheCompactText)
{
    const QString text = QStringLiteral("42|1;10;20;80;60;0;0#2;5.5;5.5;100;150;1;-3");
    KZTtemplateVandrelFrameInfo info;
    info.Setinfo(text);
    EXPECT_EQ(info.Id(), 42);
    ASSERT_EQ(info.Cadres().Count(), 2);
    const TemplateVandrelFrame& f1 = *info.Cadres()[0];
    EXPECT_EQ(f1.PageNum, 1);
    EXPECT_EQ(f1.X, 10);
    EXPECT_EQ(f1.Y, 20);
    EXPECT_EQ(f1.Largeur, 80);
    EXPECT_EQ(f1.Hauteur, 60);
    EXPECT_FALSE(f1.Background);
    const TemplateVandrelFrame& f2 = *info.Cadres()[1];
    EXPECT_EQ(f2.PageNum, 2);
    EXPECT_EQ(f2.X, 5.5);
    EXPECT_TRUE(f2.Background);
    EXPECT_EQ(f2.AngleRot, -3);
    // The text comes back unchanged because whole reals are written without a decimal part: 80.0
    // gives 80.
    EXPECT_EQ(info.info(), text);
}

TEST(TemplateFrameInfo, RealsComeBackAsTheirTextOfFifteenDigits)
{
    KZTtemplateVandrelFrameInfo info;
    info.SetId(9);
    auto f = std::make_unique<TemplateVandrelFrame>();
    f->PageNum = 3;
    f->X = 12.5;
    // As a double this sum is slightly more than 0.3; fifteen digits round it to 0.3, so the
    // object read back holds a different double than this one.
    f->Y = 0.1 + 0.2;
    f->Largeur = 100;
    f->Hauteur = -7.25;
    f->AngleRot = 1.0 / 3.0;
    f->Background = true;
    info.Cadres().Add(std::move(f));
    EXPECT_EQ(info.info(), QStringLiteral("9|3;12.5;0.3;100;-7.25;1;0.333333333333333"));

    KZTtemplateVandrelFrameInfo back;
    back.Setinfo(info.info());
    ASSERT_EQ(back.Cadres().Count(), 1);
    const TemplateVandrelFrame& b = *back.Cadres()[0];
    EXPECT_EQ(back.Id(), 9);
    EXPECT_EQ(b.PageNum, 3);
    EXPECT_EQ(b.X, 12.5);
    // Exact comparison works here: reading "0.3" gives the same double as the literal.
    EXPECT_EQ(b.Y, 0.3);
    EXPECT_EQ(b.Hauteur, -7.25);
    EXPECT_EQ(b.AngleRot, 0.333333333333333);
    EXPECT_TRUE(b.Background);
}

TEST(TemplateFrameInfo, TextsWithoutFramesAndTheBackgroundFlag)
{
    struct Case { QString text; qint32 id; int frames; };
    const Case cases[] = {
        {QStringLiteral("7|"), 7, 0},
        {QStringLiteral("7"), 7, 0},
        {QStringLiteral("-1|1;0;0;1;1;1;0"), -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        KZTtemplateVandrelFrameInfo info;
        // Loaded first so that a count of 0 proves the old frame was dropped, not that none was
        // ever there.
        info.Setinfo(QStringLiteral("3|1;1;1;1;1;0;0"));
        info.Setinfo(c.text);
        EXPECT_EQ(info.Id(), c.id);
        EXPECT_EQ(info.Cadres().Count(), c.frames) << "the previous frames are replaced";
    }
    struct Flag { const char* field; bool background; };
    for (const Flag& f : {Flag{"1", true}, Flag{"true", false}, Flag{"0", false}, Flag{"01", false}}) {
        KZTtemplateVandrelFrameInfo info;
        info.Setinfo(QStringLiteral("1|1;0;0;1;1;%1;0").arg(QLatin1String(f.field)));
        EXPECT_EQ(info.Cadres()[0]->Background, f.background) << f.field;
    }
}

TEST(TemplateFrameInfo, BadPiecesRaiseAndKeepWhatWasRead)
{
    KZTtemplateVandrelFrameInfo info;
    // The id and the first part are already stored when x fails as the page number of the second,
    // hence id 5 and one frame below.
    EXPECT_EQ(MessageOf([&] { info.Setinfo(QStringLiteral("5|1;1;1;1;1;0;0#x;1;1;1;1;0;0")); }),
              QStringLiteral("'x' is not a valid integer value for Integer type"));
    EXPECT_EQ(info.Id(), 5);
    EXPECT_EQ(info.Cadres().Count(), 1);
    EXPECT_THROW(info.Setinfo(QStringLiteral("5|1;1,5;1;1;1;0;0")), EConvertError) << "only '.' separates decimals";
    EXPECT_THROW(info.Setinfo(QStringLiteral("5|1;1;1;1;1;0")), EConvertError) << "a part with six fields";
    // Splitting an empty text still gives one piece, an empty one, which is no number.
    EXPECT_THROW(info.Setinfo(QString()), EConvertError) << "an empty text holds no id";
    EXPECT_THROW(info.Setinfo(QStringLiteral("abc|")), EConvertError);
}

TEST(PageModel, ReadsAndWritesTheCompactText)
{
    const QString text = QStringLiteral("1;1|10;10;90;130#110;30;130;90");
    PageModeleKZT model;
    model.Setinfo(text);
    EXPECT_EQ(model.NombreCadreOrientationVerticale(), 1);
    EXPECT_EQ(model.NombreCadreOrientationHorizontale(), 1);
    ASSERT_EQ(model.Cadres().Count(), 2);
    const PageModelFrameKZT& portrait = *model.Cadres()[0];
    EXPECT_EQ(portrait.X, 10);
    EXPECT_EQ(portrait.Y, 10);
    EXPECT_EQ(portrait.Largeur, 90);
    EXPECT_EQ(portrait.Hauteur, 130);
    // 90 wide and 130 high is portrait; the second frame, 130 by 90, is landscape.
    EXPECT_FALSE(portrait.IsLandscape());
    EXPECT_TRUE(model.Cadres()[1]->IsLandscape());
    EXPECT_EQ(model.info(), text);

    // Same object again: the two frames read above must go, and the bar is written even with no
    // frames.
    model.Setinfo(QStringLiteral("2;0|"));
    EXPECT_EQ(model.NombreCadreOrientationVerticale(), 2);
    EXPECT_EQ(model.NombreCadreOrientationHorizontale(), 0);
    EXPECT_EQ(model.Cadres().Count(), 0);
    EXPECT_EQ(model.info(), QStringLiteral("2;0|"));
}

TEST(PageModel, BadTextsRaise)
{
    PageModeleKZT model;
    EXPECT_THROW(model.Setinfo(QString()), EConvertError);
    // Raises before a count is stored, so the 3 never reaches the model.
    EXPECT_THROW(model.Setinfo(QStringLiteral("3|")), EConvertError) << "one count only";
    EXPECT_THROW(model.Setinfo(QStringLiteral("1;0|1;1;1")), EConvertError);
    EXPECT_EQ(MessageOf([&] { model.Setinfo(QStringLiteral("1;0|1;1;1;1.5")); }),
              QStringLiteral("'1.5' is not a valid integer value for Integer type"));
    // Left by the two texts above, whose counts were read before their frame failed.
    EXPECT_EQ(model.NombreCadreOrientationVerticale(), 1);
}

TEST(PageModel, OnlyAnAlbumSizeIsAcceptedAsParent)
{
    PageModeleKZT model;
    TAlbumSize size(210, 297);
    KZTtemplateVandrelFrameInfo other;
    // A refusal returns the class wanted and leaves the parent null; acceptance returns null.
    EXPECT_EQ(model.SetParent(&other), &TAlbumSize::StaticClass());
    EXPECT_EQ(model.parent(), nullptr);
    EXPECT_EQ(model.SetParent(&size), nullptr);
    EXPECT_EQ(model.parent(), &size);
}
