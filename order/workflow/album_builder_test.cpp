/*
 * Lays out small books from a test catalogue with TAlbumsInfo and compares the resulting pages,
 * backgrounds, frames and pictures with worked-out values. Tests that need a whole book call
 * BuildAlbum first, which creates the pages, and then InitAlbumFrames, which puts model frames and
 * pictures on them. Others call setImgInPageFrames or ApplyPageModel directly on hand-made frames.
 * The fixture holds the main frame, the catalogue and the builder, so a change to the catalogue's
 * album affects the later books of the same test.
 */
#include "order/workflow/album_builder.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/process_random.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/workflow/testsupport/album_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Common ground for the tests: a fake main frame, a catalogue on top of it and the builder under
// test, all made anew for each test.
class AlbumBuilder : public ::testing::Test
{
protected:
    // The placeholder picture is marked invalid, so that IsImageValid tells a frame holding a real
    // picture from one still waiting for its picture.
    AlbumBuilder() { main.DropExample()->valid = false; }

    // Background id of each inner page with one, in book order.
    static std::vector<qint32> backgroundsOf(const TAlbumProduct& book)
    {
        // Covers fail the cast and blank backs have no background, so both are left out and the
        // result holds one id for each content page.
        std::vector<qint32> ids;
        for (TCustomizedPageBase* page : book.Pages())
            if (auto* p = dynamic_cast<TCustomizedAlbumPage*>(page); p && p->BgAlbum())
                ids.push_back(p->BgAlbum()->Id());
        return ids;
    }
    // The frames the models gave a page.
    static std::vector<TCustomizedFrame*> modelFrames(TCustomizedPageBase* page)
    {
        // Background frames and the fixed first-page photo frame have other types, so the count
        // covers just what a page model brought.
        std::vector<TCustomizedFrame*> out;
        for (TCustomizedFrame* f : page->Frames())
            if (f->TypeFrame() == TTypeFrame::FrameFromModel)
                out.push_back(f);
        return out;
    }
    // Everything a layout decides: backgrounds, frames and their pictures.
    static QStringList layoutOf(const TAlbumProduct& book)
    {
        // One text line per page makes two layouts comparable with a single check. A frame without
        // a picture still prints its geometry, followed by an empty id.
        QStringList out;
        for (TCustomizedPageBase* page : book.Pages()) {
            QString line = QString::number(page->PageNum());
            if (auto* p = dynamic_cast<TCustomizedAlbumPageBase*>(page); p && p->BgAlbum())
                line += QStringLiteral(" bg%1").arg(p->BgAlbum()->Id());
            for (TCustomizedFrame* f : page->Frames())
                line += QStringLiteral(" [%1,%2 %3x%4 %5]")
                            .arg(f->PositionX())
                            .arg(f->PositionY())
                            .arg(f->Width())
                            .arg(f->Height())
                            .arg(f->Image() ? f->Image()->ImageID() : QString());
            out << line;
        }
        return out;
    }
    static QString idOf(const TCustomizedFrame* f) { return f->Image() ? f->Image()->ImageID() : QString(); }

    // The catalogue and the builder are constructed from the main frame, so it has to be declared
    // before them; members are destroyed in reverse order.
    TPageMainFrame main;
    TAlbumCatalogue cat{main};
    TAlbumsInfo builder{&main};
};

TEST_F(AlbumBuilder, PageCountsFollowTheSidesOfTheBook)
{
    // A book has four cover sides besides its content. Two-sided, 10 asked pages give 10 + 4 = 14;
    // one-sided, each brings a blank back, so 10 * 2 + 4 = 24 and 1 * 2 + 4 = 6. Asking for 0
    // takes the model's minimum, here 20, giving 24. The last case also shows that BuildAlbum does
    // not raise a small count to that minimum.
    struct TCase {
        bool rectoVerso;
        qint32 asked;
        int pages;
    } cases[] = {{true, 10, 14}, {false, 10, 24}, {true, 0, 24}, {false, 1, 6}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rectoVerso << " " << c.asked);
        cat.album->SetRectoVerso(c.rectoVerso);
        TAlbumProduct* book = cat.AddBook();
        builder.BuildAlbum(&main, book, c.asked);
        const auto pages = book->Pages();
        ASSERT_EQ(int(pages.size()), c.pages);
        for (int i = 0; i < c.pages; ++i)
            EXPECT_EQ(pages[size_t(i)]->PageNum(), i + 1);
        // The outer and inner sides of the front cover come first, those of the back cover last;
        // what lies between must be content pages.
        for (int i : {0, 1, c.pages - 2, c.pages - 1})
            EXPECT_NE(dynamic_cast<TCustomizedAlbumCover*>(pages[size_t(i)]), nullptr) << i;
        for (int i = 2; i < c.pages - 2; ++i) {
            auto* page = dynamic_cast<TCustomizedAlbumPage*>(pages[size_t(i)]);
            ASSERT_NE(page, nullptr);
            // A one-sided book's even pages are the blank backs.
            const bool blank = !c.rectoVerso && page->PageNum() % 2 == 0;
            // A content page has at least its background's frame even before any model is laid
            // out, whereas a blank back has neither background nor frame.
            EXPECT_EQ(page->BgAlbum() == nullptr, blank) << i;
            EXPECT_EQ(page->Frames().empty(), blank) << i;
        }
        auto* front = static_cast<TCustomizedAlbumCover*>(pages.front());
        auto* back = static_cast<TCustomizedAlbumCover*>(pages.back());
        EXPECT_EQ(front->Cover()->Id(), TAlbumCatalogue::kFrontMaterial);
        EXPECT_EQ(back->Cover()->Id(), TAlbumCatalogue::kBackMaterial);
    }
}

TEST_F(AlbumBuilder, BackgroundsAreUsedEvenly)
{
    // Several seeds are tried because the evenness must hold whatever the random order is.
    for (qint32 seed : {1, 2, 77, 12345}) {
        SCOPED_TRACE(seed);
        TProcessRandom::SetSeed(seed);
        TAlbumProduct* book = cat.AddBook();
        builder.BuildAlbum(&main, book, 5);
        const auto ids = backgroundsOf(*book);
        ASSERT_EQ(ids.size(), 5u);
        // With three backgrounds, one used once is not drawn again until the other two have caught
        // up, so the first three pages show all of them. Pages four and five belong to the second
        // round and therefore differ from each other, though either may repeat an earlier page.
        EXPECT_EQ(std::set<qint32>(ids.begin(), ids.begin() + 3), (std::set<qint32>{4, 7, 9}));
        EXPECT_NE(ids[3], ids[4]);
    }
}

TEST_F(AlbumBuilder, OnlyTheRangesBackgroundsOfTheSizeAreDrawn)
{
    cat.SetBackgrounds({4, 9, 11});
    TAlbumProduct* book = cat.AddBook();
    builder.BuildAlbum(&main, book, 6);
    std::map<qint32, int> uses;
    for (qint32 id : backgroundsOf(*book))
        ++uses[id];
    // Background 11 must not appear at all. Six pages over the two remaining ones give three uses
    // each, since a draw takes one of the least used.
    EXPECT_EQ(uses, (std::map<qint32, int>{{4, 3}, {9, 3}}));
}

TEST_F(AlbumBuilder, NoBackgroundLeavesTheBookWithoutPages)
{
    cat.SetBackgrounds({5, 6});
    TAlbumProduct* book = cat.AddBook();
    try {
        builder.BuildAlbum(&main, book, 4);
        // FAIL leaves the test function by returning, so reaching it is not mistaken for the
        // expected exception below.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TAlbumsInfo.BuildAlbum: No background found"));
    }
    // The covers made before the failure went again: the book is not built.
    EXPECT_EQ(book->CustomizedAlbumPageList()->GetCount(), 0);
}

TEST_F(AlbumBuilder, InsideCoversTakeTheInsideColourUnlessTheCoverHasAWindow)
{
    // The colour is given as six hex digits without alpha; the pages must report it fully opaque,
    // hence the 0xFF in front in the check below.
    cat.album->SetCouleurInterieur(QStringLiteral("336699"));
    main.materColors.Delete(1); // no back material: the front's is used
    for (bool window : {false, true}) {
        SCOPED_TRACE(window);
        cat.album->SetPhotoEn1erePage(window);
        TAlbumProduct* book = cat.AddBook();
        builder.BuildAlbum(&main, book, 2);
        const auto pages = book->Pages();
        ASSERT_EQ(pages.size(), 6u);
        // With two content pages the book has six sides, so indexes 1 and 4 are the inner sides of
        // the front and back covers.
        for (size_t i : {size_t(1), size_t(4)}) {
            auto* inside = static_cast<TCustomizedAlbumCover*>(pages[i]);
            if (window) {
                ASSERT_NE(inside->Cover(), nullptr);
                EXPECT_EQ(inside->Cover()->Id(), TAlbumCatalogue::kFrontMaterial);
            } else {
                EXPECT_EQ(inside->Cover(), nullptr);
                EXPECT_EQ(inside->ColorInside(), 0xFF336699u);
                EXPECT_TRUE(inside->Frames().empty());
            }
        }
        EXPECT_EQ(static_cast<TCustomizedAlbumCover*>(pages.back())->Cover()->Id(), TAlbumCatalogue::kFrontMaterial);
        // Page 3 carries the window's photo frame.
        EXPECT_EQ(pages[2]->Frames().size(), window ? 2u : 1u);
    }
}

TEST_F(AlbumBuilder, ContentPagesAimAtThePicturesPerPageWithoutDrifting)
{
    // Ten pages share the pictures. 20 give 2 a page. 35 give 3.5, and the alternation 4, 3 keeps
    // the running total (4, 7, 11, 14) within half a picture of the ideal (3.5, 7, 10.5, 14). With
    // 3 pictures the share is 0.3, which is raised to one frame a page, so most frames stay
    // without a picture of the book.
    struct TCase {
        int pictures;
        std::vector<int> frames;
    } cases[] = {{20, std::vector<int>(10, 2)},
                 {35, {4, 3, 4, 3, 4, 3, 4, 3, 4, 3}},
                 {80, std::vector<int>(10, 4)}, // more than the models hold
                 {3, std::vector<int>(10, 1)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.pictures);
        TAlbumProduct* book = cat.AddBook();
        cat.Pictures(book, c.pictures);
        builder.BuildAlbum(&main, book, 10);
        builder.InitAlbumFrames(10, book, false, afpp_multi);
        std::vector<int> frames;
        for (TCustomizedPageBase* page : book->Pages())
            if (dynamic_cast<TCustomizedAlbumPage*>(page))
                frames.push_back(int(modelFrames(page).size()));
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(AlbumBuilder, PicturesFillThePagesInSortedOrderMatchingOrientations)
{
    TAlbumProduct* book = cat.AddBook();
    cat.Pictures(book, 8); // p-0003 and p-0006 portrait
    builder.BuildAlbum(&main, book, 4);
    builder.InitAlbumFrames(4, book, false, afpp_multi);
    const auto pages = book->Pages();
    std::vector<QStringList> got;
    // Indexes 2 to 5 are the four content pages. Eight pictures give two a page, so the second and
    // third content pages each need a model with one portrait and one landscape frame.
    for (size_t i = 2; i < 6; ++i) {
        QStringList ids;
        for (TCustomizedFrame* f : modelFrames(pages[i])) {
            ids << idOf(f);
            // Each picture's orientation is its frame's.
            const bool landscape = f->Width() > f->Height();
            EXPECT_EQ(landscape, f->Image()->ImageSize().width() > f->Image()->ImageSize().height()) << idOf(f).toStdString();
        }
        // Inside a page, frames are matched by orientation, so their order need not be that of the
        // pictures. Only the set of pictures on a page is fixed.
        ids.sort();
        got.push_back(ids);
    }
    EXPECT_EQ(got, (std::vector<QStringList>{{QStringLiteral("p-0001"), QStringLiteral("p-0002")},
                                             {QStringLiteral("p-0003"), QStringLiteral("p-0004")},
                                             {QStringLiteral("p-0005"), QStringLiteral("p-0006")},
                                             {QStringLiteral("p-0007"), QStringLiteral("p-0008")}}));
}

TEST_F(AlbumBuilder, CoversAndTheFirstPagePhotoComeFirstThenTheInnerPagesStartAfterThePhoto)
{
    cat.album->SetPhotoEn1erePage(true);
    cat.album->SetCouvertureImprimee(true);
    cat.album->SetCouvertureFrontCustomizable(true);
    TAlbumProduct* book = cat.AddBook();
    cat.Pictures(book, 12);
    builder.BuildAlbum(&main, book, 4);
    builder.InitAlbumFrames(4, book, false, afpp_multi);
    const auto pages = book->Pages();
    // The cover takes one frame of the fewest (its picture is landscape).
    ASSERT_EQ(modelFrames(pages[0]).size(), 1u);
    EXPECT_EQ(idOf(modelFrames(pages[0])[0]), QStringLiteral("p-0001"));
    EXPECT_TRUE(modelFrames(pages.back()).empty()); // the back cover is not customisable
    // The photo frame is the last of the page and has a fixed type, which is why modelFrames finds
    // nothing on this page further down.
    TCustomizedFrame* photo = pages[2]->Frames().back();
    EXPECT_EQ(photo->TypeFrame(), TTypeFrame::FrameFixed);
    EXPECT_EQ(idOf(photo), QStringLiteral("p-0002"));
    EXPECT_TRUE(modelFrames(pages[2]).empty());
    // Ten pictures left for three pages: 10 / 3 a page.
    QStringList inner;
    std::vector<size_t> counts;
    // Index 2 is the photo page and the last two indexes are the back cover's sides, which leaves
    // 3 to 5 for the remaining pictures.
    for (size_t i = 3; i < 6; ++i) {
        counts.push_back(modelFrames(pages[i]).size());
        for (TCustomizedFrame* f : modelFrames(pages[i]))
            inner << idOf(f);
    }
    // The ideal running totals are 3.33, 6.67 and 10; rounded to the nearest whole they are 3, 7
    // and 10, so the pages get 3, 4 and 3.
    EXPECT_EQ(counts, (std::vector<size_t>{3, 4, 3}));
    inner.sort();
    ASSERT_EQ(inner.size(), 10);
    EXPECT_EQ(inner.front(), QStringLiteral("p-0003"));
    EXPECT_EQ(inner.back(), QStringLiteral("p-0012"));
}

TEST_F(AlbumBuilder, APageTakesPicturesByOrientationThenWhatIsLeft)
{
    TAlbumProduct* book = cat.AddBook();
    // The list order matters: l1 goes to the landscape frame and p1 to the first portrait one. For
    // l2 no landscape frame is left, so it takes the second portrait frame instead of being
    // skipped.
    TStubPicture* l1 = cat.Picture(QStringLiteral("l1"), 300, 200, book);
    TStubPicture* p1 = cat.Picture(QStringLiteral("p1"), 200, 300, book);
    TStubPicture* l2 = cat.Picture(QStringLiteral("l2"), 300, 200, book);
    TTestPage page(300, 200);
    TCustomizedFrame* portraitA = AddFrame(page, TTypeFrame::FrameFromModel, TRectF(0, 0, 40, 60));
    TCustomizedFrame* landscape = AddFrame(page, TTypeFrame::FrameFromModel, TRectF(50, 0, 60, 40));
    TCustomizedFrame* portraitB = AddFrame(page, TTypeFrame::FrameFromModel, TRectF(120, 0, 40, 60));
    for (TCustomizedFrame* f : {portraitA, landscape, portraitB})
        f->SetImage(main.DropExample());
    qint32 idx = 0;
    // The result is true although the pictures are now used up: they lasted for this page's
    // frames. The index moves from 0 to 3, ready for the next page.
    EXPECT_TRUE(builder.setImgInPageFrames(book, &page, idx, 3));
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(landscape->Image(), l1);
    EXPECT_EQ(portraitA->Image(), p1);
    EXPECT_EQ(portraitB->Image(), l2);

    // More frames than pictures: the page says so; nothing was there to take.
    TTestPage next(300, 200);
    TCustomizedFrame* f = AddFrame(next, TTypeFrame::FrameFromModel, TRectF(0, 0, 60, 40));
    f->SetImage(main.DropExample());
    EXPECT_FALSE(builder.setImgInPageFrames(book, &next, idx, 3));
    EXPECT_EQ(f->Image(), main.DropExample());
    // An available count of zero, below the current index, must end the filling in the same way.
    EXPECT_FALSE(builder.setImgInPageFrames(book, &next, idx, 0));
}

TEST_F(AlbumBuilder, FillingStopsAtThePageWherePicturesRunOut)
{
    TAlbumProduct* book = cat.AddBook();
    cat.Pictures(book, 3);
    builder.BuildAlbum(&main, book, 4);
    // Pictures per page are raised to the fewest frames (1); each page gets
    // one frame and the fourth finds none.
    builder.InitAlbumFrames(4, book, false, afpp_one);
    const auto pages = book->Pages();
    // The three pictures go one by one to the first three content pages.
    for (size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(modelFrames(pages[i])[0]->Image()->IsImageValid()) << i;
    // The fourth page keeps its model frame, which shows the placeholder. Running out of pictures
    // does not undo the layout.
    ASSERT_EQ(modelFrames(pages[5]).size(), 1u);
    EXPECT_EQ(modelFrames(pages[5])[0]->Image(), main.DropExample());
}

TEST_F(AlbumBuilder, APageModelTakesThePicturesAlreadyPlaced)
{
    TAlbumProduct* book = cat.AddBook();
    builder.BuildAlbum(&main, book, 2);
    // Only BuildAlbum has run, so this content page starts with nothing but its background frame.
    TCustomizedPageBase* page = book->Pages()[2];
    TStubPicture* land = cat.Picture(QStringLiteral("land"), 300, 200);
    TStubPicture* port = cat.Picture(QStringLiteral("port"), 200, 300);
    AddFrame(*page, TTypeFrame::FrameFromModel, TRectF(1, 1, 10, 10))->SetImage(land);
    AddFrame(*page, TTypeFrame::FrameFromModel, TRectF(2, 2, 10, 10))->SetImage(main.DropExample());
    // A frame of another type than the model's takes part in the exchange as well: its portrait
    // picture competes for a place and is dropped when the model has none.
    TCustomizedFrame* turned = AddFrame(*page, TTypeFrame::FrameUser, TRectF(3, 3, 10, 10), 30);
    turned->SetImage(port);

    // One landscape frame: the landscape picture's frame moves onto it; the
    // portrait one had no place and goes, the placeholder too.
    PageModeleKZT one;
    // The first argument is the number of portrait frames, the second the number of landscape
    // ones.
    one.Setinfo(AlbumModelText(0, 1));
    builder.ApplyPageModel(book, page, &one);
    auto frames = page->Frames();
    // The background frame is not part of the exchange and stays first, so each count below is the
    // model's frames plus one.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0]->isFrameBackground());
    EXPECT_EQ(frames[1]->Image(), land);
    EXPECT_EQ(frames[1]->Width(), 60);
    EXPECT_EQ(frames[1]->PositionY(), 120);

    // Two portrait frames and a landscape one over one landscape picture:
    // the landscape frame keeps it, the portraits get placeholders.
    PageModeleKZT three;
    three.Setinfo(AlbumModelText(2, 1));
    builder.ApplyPageModel(book, page, &three);
    frames = page->Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1]->Image(), land);
    EXPECT_EQ(frames[1]->Height(), 40);
    EXPECT_EQ(frames[2]->Image(), main.DropExample());
    EXPECT_EQ(frames[3]->Image(), main.DropExample());

    // A portrait model frame takes a landscape picture when no portrait one is left.
    PageModeleKZT portrait;
    portrait.Setinfo(AlbumModelText(1, 0));
    builder.ApplyPageModel(book, page, &portrait);
    frames = page->Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1]->Image(), land);
    EXPECT_EQ(frames[1]->Width(), 40);
    EXPECT_EQ(frames[1]->RotationAngle(), 0);

    try {
        builder.ApplyPageModel(book, page, nullptr);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TAlbumsInfo.ApplyPageModel: no page model given !"));
    }
    // Pages that take no model: a cover that is not customisable, the
    // first-page photo page.
    TCustomizedPageBase* cover = book->Pages()[0];
    // Remembered to show that the refused model neither adds nor removes a frame.
    const size_t coverFrames = cover->Frames().size();
    builder.ApplyPageModel(book, cover, &three);
    EXPECT_EQ(cover->Frames().size(), coverFrames);
    cat.album->SetPhotoEn1erePage(true);
    // The same null model that raised an error above is now ignored, because the page has become
    // the first-page photo page. The check of the page must therefore come before the check of the
    // model.
    builder.ApplyPageModel(book, page, nullptr);
    EXPECT_EQ(page->Frames().size(), 2u);
}

TEST_F(AlbumBuilder, OneSeedGivesOneLayout)
{
    auto build = [&](qint32 seed) {
        TAlbumProduct* book = cat.AddBook();
        cat.Pictures(book, 60);
        // The seed is set before BuildAlbum because backgrounds are drawn there; InitAlbumFrames
        // then goes on with the same random sequence. Seeding between the two calls would leave
        // the backgrounds to chance.
        TProcessRandom::SetSeed(seed);
        builder.BuildAlbum(&main, book, 20);
        builder.InitAlbumFrames(20, book, false, afpp_multi);
        return layoutOf(*book);
    };
    const QStringList first = build(4242);
    EXPECT_EQ(build(4242), first);
    EXPECT_NE(build(4243), first);
}

TEST_F(AlbumBuilder, CoverDataFollowsTheCatalogueMaterials)
{
    // This picture lives on the stack and is only lent to the cover data, which must not delete
    // it.
    TStubPicture coverPicture(QStringLiteral("cover"));
    main.coverImage = &coverPicture;
    ASSERT_NE(builder.GetCoverDataById(TAlbumCatalogue::kBackMaterial), nullptr);
    EXPECT_EQ(builder.GetCoverDataById(TAlbumCatalogue::kBackMaterial)->Image(), &coverPicture);
    EXPECT_EQ(builder.GetCoverDataById(99), nullptr);
    EXPECT_EQ(builder.CoverAlbumDataList().GetCount(), 2);

    // A registered maker gives each material a picture of its own.
    TCoverAlbumData::SetPictureMaker([](IMainFrame*, CouleurMatiere2* m) {
        return std::make_unique<TStubPicture>(QStringLiteral("material-%1").arg(m->Id()));
    });
    // A second builder is needed because the first has already built its cover list and would not
    // ask the new maker.
    TAlbumsInfo other(&main);
    TCoverAlbumData* front = other.GetCoverDataById(TAlbumCatalogue::kFrontMaterial);
    // The maker is static and would otherwise reach later tests. The entry already made owns its
    // picture, so the check after the reset still holds.
    TCoverAlbumData::SetPictureMaker({});
    EXPECT_EQ(front->Image()->ImageID(), QStringLiteral("material-1"));
}

} // namespace
