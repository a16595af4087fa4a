/*
 * Checks an album size as the owner of two lists, page models and backgrounds, and what it derives
 * from them: frame limits, scores, the random draw among the best models, and background data.
 * Results are often compared by pointer with the size's own lists, so identity and order count as
 * well as values. Two tests ask, replace a list and ask again, to show that derived data is
 * renewed. The random seed and the picture maker are static state, so a test that depends on one
 * sets it first.
 */
#include "order/pages/album_size.h"

#include "foundation/tools/process_random.h"
#include "foundation/tools/testsupport/message_of.h"
#include "order/images/order_image.h"
#include "order/pages/album_page.h"
#include "order/testsupport/xml_round_trip.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace {

// A model with p portrait and l landscape frames, each frame inside a 100 x 100 page.
QString modelText(int p, int l)
{
    // The text is the two counts, a bar, then the frames joined by #, portrait ones first.
    // modelText(1, 1) gives "1;1|10;10;30;60#10;10;60;30", and modelText(0, 0) gives "0;0|", a
    // model without frames.
    QStringList frames;
    for (int i = 0; i < p; ++i)
        frames << QStringLiteral("10;10;30;60");
    for (int i = 0; i < l; ++i)
        frames << QStringLiteral("10;10;60;30");
    return QStringLiteral("%1;%2|").arg(p).arg(l) + frames.join(QLatin1Char('#'));
}

const QString kNoModel = QStringLiteral("TAlbumSize.getRandomInBestPageModelAvailable: no page model found !");

} // namespace

TEST(AlbumSize, FrameLimitsSkipModelsWithoutFrames)
{
    TAlbumSize size(100, 100);
    size.PageModelListStr({modelText(1, 0), modelText(2, 1), QStringLiteral("0;0|")});
    auto l = size.getPageModelFramesLimit();
    // The models hold 1, 2 + 1 = 3 and 0 frames. Counting the last one would pull the minimum down
    // to 0.
    EXPECT_EQ(l.min, 1);
    EXPECT_EQ(l.max, 3);

    // Without models, the starting values 9999 and -1 of the limits must not reach the caller.
    TAlbumSize empty(100, 100);
    l = empty.getPageModelFramesLimit();
    EXPECT_EQ(l.min, 0);
    EXPECT_EQ(l.max, 0);

    size.PageModelListStr({modelText(4, 4)});
    l = size.getPageModelFramesLimit();
    EXPECT_EQ(l.min, 8) << "new models, new limits";
    EXPECT_EQ(l.max, 8);
}

TEST(AlbumSize, ScoreWeighsTheFrameCountTwentyTimesEachOrientation)
{
    struct Case { int P, L, p, l; double score; };
    // P and L are the pictures to place, p and l the frames offered. The values fit smaller count
    // divided by larger, weighted 1000 for the total and 50 for each orientation, with two zeros
    // counting as a full match. For 4;0 on 1;1 that is 1000 * 2/4 + 50 * 1/4 + 50 * 0/1 = 512.5.
    const Case cases[] = {
        {2, 1, 2, 1, 1100},
        {2, 1, 1, 2, 1050},
        {2, 1, 3, 0, 1000 + 50.0 * 2 / 3},
        {0, 0, 0, 0, 1100},
        {0, 0, 2, 0, 50},
        {0, 0, 1, 1, 0},
        {4, 0, 1, 1, 500 + 12.5 + 0},
        {1, 3, 2, 2, 1000 + 25 + 50.0 * 2 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P << "," << c.L << " on " << c.p << "," << c.l);
        PageModeleKZT m;
        m.Setinfo(modelText(c.p, c.l));
        EXPECT_NEAR(TAlbumSize::pageModelScore(m, c.P, c.L), c.score, 1e-3);
    }
}

TEST(AlbumSize, TheBestScoredModelIsChosen)
{
    TAlbumSize size(100, 100);
    size.PageModelListStr({modelText(1, 2), modelText(3, 0), modelText(2, 1)});
    const auto byScore = size.getPageModelAvailableList(2, 1, false);
    // The scores are 1050, 1033.33 and 1100 in model order. The map sorts upwards, so begin() is
    // the worst group and rbegin() the best.
    ASSERT_EQ(byScore.size(), 3u);
    EXPECT_NEAR(byScore.begin()->first, 1033.33, 0.01);
    // The best group holds a single model, so the seed must make no difference.
    for (int seed : {0, 1, 77, -5}) {
        TProcessRandom::SetSeed(seed);
        PageModeleKZT* chosen = size.getRandomInBestPageModelAvailable(2, 1, false);
        EXPECT_EQ(chosen, size.PageModelList()[2]);
        EXPECT_EQ(chosen->parent(), &size);
    }
}

TEST(AlbumSize, EqualBestScoresShareTheDrawAndTheSeedRepeatsIt)
{
    TAlbumSize size(100, 100);
    // For two portrait pictures, the three 2;0 models score 1100, 0;2 scores 1000 and 1;0 scores
    // 575. The best group is therefore the models at 0, 2 and 4.
    size.PageModelListStr({modelText(2, 0), modelText(1, 0), modelText(2, 0), modelText(0, 2), modelText(2, 0)});
    const auto byScore = size.getPageModelAvailableList(2, 0, false);
    const auto& best = byScore.rbegin()->second;
    ASSERT_EQ(best->GetCount(), 3);
    EXPECT_EQ(best->GetItem(0), size.PageModelList()[0]) << "models of one score stay in model order";
    EXPECT_EQ(best->GetItem(2), size.PageModelList()[4]);

    std::set<PageModeleKZT*> picked;
    for (int seed = 0; seed < 60; ++seed) {
        TProcessRandom::SetSeed(seed);
        PageModeleKZT* m = size.getRandomInBestPageModelAvailable(2, 0, false);
        EXPECT_TRUE(best->Contains(m));
        picked.insert(m);
        // The first draw has moved the random sequence on, so the seed is set again before the
        // draw is repeated.
        TProcessRandom::SetSeed(seed);
        EXPECT_EQ(size.getRandomInBestPageModelAvailable(2, 0, false), m);
    }
    // Sixty seeds must reach each of the three equal models; a draw stuck on the first would leave
    // one.
    EXPECT_EQ(picked.size(), 3u);
}

TEST(AlbumSize, FullSizeFramesCanBeLeftOut)
{
    TAlbumSize size(200, 100);
    struct Case { const char* frame; bool full; };
    // A full-size frame covers the whole 200 x 100 page and may stick out of it. A start at 1 or a
    // width of 199 leaves a strip free and does not count.
    const Case frames[] = {
        {"0;0;200;100", true}, {"-5;-5;210;110", true}, {"1;0;200;100", false},
        {"0;1;200;100", false}, {"0;0;199;100", false}, {"0;0;200;99", false},
    };
    for (const auto& c : frames) {
        PageModeleKZT m;
        m.Setinfo(QStringLiteral("0;1|") + QLatin1String(c.frame));
        EXPECT_EQ(size.fullSizeFrame(*m.Cadres()[0]), c.full) << c.frame;
        EXPECT_EQ(size.pageModelWithFullSizeFrame(m), c.full) << c.frame;
    }

    // One full-size frame is enough to exclude a model, even beside a smaller one as in the second
    // text. With both excluded the result is an empty map, and the random choice raises.
    size.PageModelListStr({QStringLiteral("0;1|0;0;200;100"), QStringLiteral("0;2|0;0;200;100#10;10;50;20")});
    EXPECT_EQ(size.getPageModelAvailableList(0, 1, true).size(), 0u);
    EXPECT_EQ(MessageOf([&] { size.getRandomInBestPageModelAvailable(0, 1, true); }), kNoModel);
    EXPECT_EQ(size.getRandomInBestPageModelAvailable(0, 1, false), size.PageModelList()[0]);

    TAlbumSize none(200, 100);
    EXPECT_EQ(MessageOf([&] { none.getRandomInBestPageModelAvailable(1, 1, false); }), kNoModel);
}

TEST(AlbumSize, SizesAreFoundByExactWidthAndHeight)
{
    TAlbumSizeList sizes;
    sizes.Add(std::make_unique<TAlbumSize>(297, 210));
    // The list takes over the object; the pointer is kept to prove that the first of two equal
    // sizes is found.
    auto* a4 = new TAlbumSize(210, 297);
    sizes.Add(a4);
    sizes.Add(std::make_unique<TAlbumSize>(210, 297));
    EXPECT_EQ(sizes.byWidthHeight(210, 297), a4);
    EXPECT_EQ(sizes.byWidthHeight(297, 210), sizes[0]);
    EXPECT_EQ(sizes.byWidthHeight(210, 210), nullptr);
}

TEST(AlbumSize, PublishedArraysReplaceTheOwnedLists)
{
    TAlbumSize size(100, 100);
    std::vector<std::unique_ptr<FondAlbum2>> backgrounds;
    for (int id : {5, 6}) {
        backgrounds.push_back(std::make_unique<FondAlbum2>());
        backgrounds.back()->SetId(id);
    }
    size.SetBackgrounds(std::move(backgrounds));
    ASSERT_EQ(size.Backgrounds().size(), 2u);
    EXPECT_EQ(size.BackgroundList().byId(6)->Id(), 6);

    std::vector<std::unique_ptr<PageModeleKZT>> models;
    models.push_back(std::make_unique<PageModeleKZT>());
    models.back()->Setinfo(modelText(1, 1));
    size.SetPageTemplates(std::move(models));
    ASSERT_EQ(size.PageTemplates().size(), 1u);
    // Models handed over as an array must get the size as their parent, just like those made from
    // texts.
    EXPECT_EQ(size.PageTemplates()[0]->parent(), &size);
    EXPECT_EQ(size.getPageModelFramesLimit().max, 2);

    // An empty array must leave an empty list and not a null one, because BackgroundList()
    // dereferences its pointer.
    size.SetBackgrounds({});
    EXPECT_EQ(size.BackgroundList().Count(), 0);
}

TEST(AlbumSize, BackgroundDataAreBuiltOnceInBackgroundOrder)
{
    TAlbumSize size(100, 100);
    auto withIds = [](std::initializer_list<int> ids) {
        std::vector<std::unique_ptr<FondAlbum2>> out;
        for (int id : ids) {
            out.push_back(std::make_unique<FondAlbum2>());
            out.back()->SetId(id);
        }
        return out;
    };
    // The ids are out of numerical order on purpose, so that a list sorted by id would fail.
    size.SetBackgrounds(withIds({7, 3}));
    std::vector<qint32> made;
    TAlbumSize::SetBgPictureMaker([&](IMainFrame*, FondAlbum2* bg) {
        made.push_back(bg->Id());
        // A null picture is enough here: the data for the background must still be built.
        return std::unique_ptr<TOrderImageBase>();
    });
    TOwnerList<TBgAlbumData>& list = size.getBgAlbumDataList(nullptr);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->BackgroundAlbum()->Id(), 7);
    EXPECT_EQ(&size.getBgAlbumDataList(nullptr), &list);
    EXPECT_EQ(size.bgAlbumDataById(nullptr, 3), list[1]);
    EXPECT_EQ(made, (std::vector<qint32>{7, 3})); // one picture per background, once
    EXPECT_EQ(MessageOf([&] { size.bgAlbumDataById(nullptr, 5); }),
              QStringLiteral("AlbumSize.bgAlbumDataById: background not found"));

    // New backgrounds, new data.
    size.SetBackgrounds(withIds({5}));
    // The data must point to the background in the new list, as the old ones went with their list.
    EXPECT_EQ(size.bgAlbumDataById(nullptr, 5)->BackgroundAlbum(), size.BackgroundList().byId(5));
    EXPECT_EQ(made, (std::vector<qint32>{7, 3, 5}));
    // The maker is static and its lambda refers to the local vector made, so it must not stay set
    // after this test.
    TAlbumSize::SetBgPictureMaker({});
}

// The photo-book part of the catalogue cache keeps the sizes through the
// serializer: page models travel as their text, and come back owned by
// their size.
TEST(AlbumSize, SavedAndLoadedByTheSerializer)
{
    TAlbumSize size(210, 297);
    size.PageModelListStr({QStringLiteral("1;1|10;10;90;130#110;30;130;90"), QStringLiteral("0;0|")});
    std::vector<std::unique_ptr<FondAlbum2>> backgrounds;
    backgrounds.push_back(std::make_unique<FondAlbum2>());
    backgrounds.back()->SetId(31);
    backgrounds.back()->SetDescription(QStringLiteral("Sand"));
    size.SetBackgrounds(std::move(backgrounds));

    const QByteArray bytes = SaveToBytes(size);
    const std::unique_ptr<TAlbumSize> back = LoadFromBytes<TAlbumSize, PageModeleKZT, FondAlbum2>(bytes);

    EXPECT_EQ(back->cx(), 210);
    EXPECT_EQ(back->cy(), 297);
    ASSERT_EQ(back->PageModelList().Count(), 2) << bytes.toStdString();
    EXPECT_EQ(back->PageModelList()[0]->info(), QStringLiteral("1;1|10;10;90;130#110;30;130;90"));
    // The parent is not part of the model's text, so loading has to set it to the new size.
    EXPECT_EQ(back->PageModelList()[0]->parent(), back.get());
    EXPECT_EQ(back->PageModelList()[1]->Cadres().Count(), 0);
    ASSERT_EQ(back->BackgroundList().Count(), 1);
    EXPECT_EQ(back->BackgroundList().byId(31)->Description(), QStringLiteral("Sand"));
    EXPECT_EQ(back->getPageModelFramesLimit().max, 2);
}
