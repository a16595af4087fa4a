/*
 * Exercises the pages of a photo book against an in-memory frame that stands in for the
 * application's catalogue and bitmap cache. One fixture sets up a 200 x 300 mm book, and build()
 * fills it with covers, inside covers and inner pages. The tests then change the album's flags or
 * the cover window and read back page rules, frame rectangles or drawn pixels. A second fixture
 * adds a catalogue with one background and one cover material, so that reloaded pages can find, or
 * fail to find, the record they were saved with. Pages read the album's flags when asked, so most
 * flags may change after build(), but the window must be set before it if page 3 is to get its
 * photo frame.
 */
#include "order/pages/album_page.h"

#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/products/album_product.h"
#include "order/products/testsupport/designed_test_frame.h"
#include "order/testsupport/stub_picture.h"
#include "platform/graphics/canvas.h"

#include <QImage>
#include <gtest/gtest.h>
#include <ostream>

// Rectangles in failure messages.
void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// Counts the invalidations of the sources attached to it.
class TCountingCache : public TImageCache
{
public:
    // Looking up a source that was never invalidated adds it with a count of 0, so the tests can
    // compare any page without checking for its presence.
    std::map<TImageSource*, int> invalidated;
    void onImageSourceDestroyed(TImageSource*) override {}
    void onImageSourceInvalidate(TImageSource* src, const std::shared_ptr<IOrderBitmap>&) override
    {
        ++invalidated[src];
    }
};

// Owns a frame, an order and a book without pages. The album belongs to the frame's catalogue
// list, and the book and the tests share it through a plain pointer, so a setter called on it acts
// on pages that are already built.
class AlbumPageTest : public ::testing::Test
{
protected:
    TDesignedTestFrame frame;
    TPrintOrder order{&frame};
    AlbumPhotographe2* album = nullptr;
    TAlbumProduct book{&order};
    TStubPicture drop{QStringLiteral("res:\\drop.png")};
    TStubPicture bgPicture{QStringLiteral("res:\\bg.jpg")};

    AlbumPageTest()
    {
        auto alb = std::make_unique<AlbumPhotographe2>();
        alb->SetAlbumPhotographeId(7);
        alb->SetLargeurPage(200);
        alb->SetHauteurPage(300);
        alb->SetChannel(4);
        // The pointer is taken before the move, as the list owns the album from the next line on.
        album = alb.get();
        frame.albumProducts.Add(std::move(alb));
        book.SetAlbum(album);
        // The picture that page 3's photo frame and frames awaiting a customer's photo are
        // expected to show.
        frame.dropExample = &drop;
    }

    // A book of n pages as the builder makes it: covers at both ends, inside
    // covers next to them, inner pages between.
    void build(int n)
    {
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        for (int i = 1; i <= n; ++i) {
            // Page numbers start at 1. With n = 24 the covers are 1 and 24, the inside covers 2
            // and 23, and the inner pages 3 to 22. No page is given a background or material
            // record, just the picture, so the reload tests add their own.
            if (i == 1 || i == n)
                pages.push_back(std::make_unique<TCustomizedAlbumCover>(&book, &frame, nullptr, &bgPicture, i));
            else if (i == 2 || i == n - 1)
                pages.push_back(std::make_unique<TCustomizedAlbumCover>(&book, &frame, TAlphaColor(0xFF123456), i));
            else
                pages.push_back(std::make_unique<TCustomizedAlbumPage>(&book, &frame, nullptr, &bgPicture, i));
        }
        book.SetPages(std::move(pages));
    }

    // Null when the number has no page or the page is not an album page. The book keeps ownership,
    // so the pointer dies when the pages are replaced.
    TCustomizedAlbumPageBase* page(int n) { return dynamic_cast<TCustomizedAlbumPageBase*>(book.GetPageByNum(n)); }

    // Position and size are in mm from the page's top left corner. Pages built earlier do not gain
    // the photo frame by this.
    void setWindow(int x, int y, int w, int h)
    {
        album->SetPhotoEn1erePage(true);
        album->SetXPhoto1erePage(x);
        album->SetYPhoto1erePage(y);
        album->SetLargeurPhoto1erePage(w);
        album->SetHauteurPhoto1erePage(h);
    }
};

// The laboratory numbers the content pages from 1, leaving out the covers. Single-sided, odd page
// p gets (p - 1) / 2, so page 21 gives 10. Two-sided, page p gets p - 2, so page 22 gives 20. A
// blank back has no number and gives -1.
TEST_F(AlbumPageTest, InnerPagesOfSingleAndTwoSidedBooks)
{
    build(24);
    struct Case { bool rectoVerso; int page; bool customizable; int lab; };
    const Case cases[] = {
        {false, 3, true, 1}, {false, 4, false, -1}, {false, 5, true, 2}, {false, 21, true, 10},
        {true, 3, true, 1},  {true, 4, true, 2},    {true, 22, true, 20},
    };
    for (const auto& c : cases) {
        // The same built pages serve both kinds of book: the flag is read on each question, not
        // stored when the page is made.
        album->SetRectoVerso(c.rectoVerso);
        EXPECT_EQ(page(c.page)->IsCustomizable(), c.customizable) << c.page << " rv " << c.rectoVerso;
        EXPECT_EQ(page(c.page)->PageNumForLab(), c.lab) << c.page << " rv " << c.rectoVerso;
        // Without a cover window, moving and templating follow customisability. The window breaks
        // this rule for page 3, as checked at the end.
        EXPECT_EQ(page(c.page)->IsMoveable(), c.customizable);
        EXPECT_EQ(page(c.page)->IsFrameTemplatable(), c.customizable);
        EXPECT_FALSE(page(c.page)->IsBgAlbumOptional());
        EXPECT_EQ(page(c.page)->PageWidth(), 200);
        EXPECT_EQ(page(c.page)->PageHeight(), 300);
    }
    // The page behind the cover window is placed by the window.
    album->SetRectoVerso(false);
    // The flag alone is enough to fix the layout of page 3; no window size is set here.
    album->SetPhotoEn1erePage(true);
    EXPECT_TRUE(page(3)->IsCustomizable());
    EXPECT_FALSE(page(3)->IsMoveable());
    EXPECT_FALSE(page(3)->IsFrameTemplatable());
}

// A printed cover is numbered 0 at the front and 9999 at the back even when the customer may not
// fill it; an unprinted or inside cover gives -1. Templates follow the front or back flag once the
// cover is printed, are allowed on an unprinted outer cover, and are refused on inside covers.
TEST_F(AlbumPageTest, CoversFollowThePrintedCoverFlags)
{
    build(24);
    // Differs from the album's own channel 4, so the check below proves that covers report the
    // cover channel. It holds for inside and unprinted covers as well.
    album->SetChannelCouvertureImprimee(9);
    struct Case { bool printed, front, back; int page; bool customizable; int lab; bool templatable; };
    const Case cases[] = {
        {false, true, true, 1, false, -1, true},  // not printed: never filled, whatever the flags
        {true, true, false, 1, true, 0, true},
        {true, false, true, 1, false, 0, false},
        {true, false, true, 24, true, 9999, true},
        {true, true, false, 24, false, 9999, false},
        {false, false, true, 24, false, -1, true},
        {true, true, true, 2, false, -1, false},   // inside covers
        {true, true, true, 23, false, -1, false},
    };
    for (const auto& c : cases) {
        album->SetCouvertureImprimee(c.printed);
        album->SetCouvertureFrontCustomizable(c.front);
        album->SetCouvertureBackCustomizable(c.back);
        auto* cover = page(c.page);
        EXPECT_EQ(cover->IsCustomizable(), c.customizable) << "page " << c.page;
        EXPECT_EQ(cover->PageNumForLab(), c.lab) << "page " << c.page;
        EXPECT_EQ(cover->IsFrameTemplatable(), c.templatable) << "page " << c.page;
        EXPECT_FALSE(cover->IsMoveable());
        EXPECT_TRUE(cover->IsBgAlbumOptional());
        EXPECT_EQ(cover->OutputChannelId(), 9);
    }
}

TEST_F(AlbumPageTest, PagesAreBuiltWithTheirFrames)
{
    // Must come before build(): the page 3 constructor reads the window to decide whether to add
    // the photo frame.
    setWindow(20, 30, 100, 120);
    build(24);
    // The order of the list matters: the background comes first and the fixed photo after it.
    auto frames3 = page(3)->CustomizedFrameList().ToArray();
    ASSERT_EQ(frames3.size(), 2u);
    EXPECT_EQ(frames3[0]->TypeFrame(), TTypeFrame::FrameBackground);
    EXPECT_EQ(frames3[0]->Image(), &bgPicture);
    EXPECT_EQ(frames3[0]->Width(), 200);
    EXPECT_EQ(frames3[0]->Height(), 300);
    EXPECT_EQ(frames3[1]->TypeFrame(), TTypeFrame::FrameFixed);
    EXPECT_EQ(frames3[1]->Image(), &drop);
    // The window at (20, 30), sized 100 x 120, has at least 7 mm of page around it, so it grows by
    // 7 on each side: 20 - 7 = 13, 30 - 7 = 23, 100 + 14 = 114 and 120 + 14 = 134.
    EXPECT_EQ(frames3[1]->RectInMm(), TRectF(13, 23, 114, 134));
    EXPECT_EQ(page(5)->CustomizedFrameList().GetCount(), 1) << "only page 3 shows through the window";

    auto* inside = dynamic_cast<TCustomizedAlbumCover*>(page(2));
    EXPECT_EQ(inside->CustomizedFrameList().GetCount(), 0);
    EXPECT_EQ(inside->ColorInside(), 0xFF123456u);
    EXPECT_EQ(page(1)->CustomizedFrameList().GetCount(), 1);

    // This page belongs to the test and is not added to the book's list; it knows the book through
    // its constructor argument, which is enough to ask for the album.
    TCustomizedAlbumPage blank(&book, &frame, 4);
    EXPECT_EQ(blank.PageNum(), 4);
    EXPECT_EQ(blank.CustomizedFrameList().GetCount(), 0);
    EXPECT_EQ(blank.BgAlbum(), nullptr);
}

// The photo behind the cover window bleeds by up to 7 mm on each side, but
// never past the page: the bleed on a side is what lies between the window
// and that edge. The rectangle moves with the window.
TEST_F(AlbumPageTest, CoverWindowPhotoBleedsInsideThePage)
{
    struct Case { int x, y, w, h; TRectF photo; };
    const Case cases[] = {
        {20, 30, 100, 120, TRectF(13, 23, 114, 134)},   // 7 mm all round
        {60, 90, 100, 120, TRectF(53, 83, 114, 134)},   // moved by (40, 60): moved by (40, 60)
        {5, 30, 100, 120, TRectF(0, 23, 112, 134)},     // 5 mm to the left edge
        {0, 0, 100, 120, TRectF(0, 0, 107, 127)},
        {150, 30, 45, 120, TRectF(143, 23, 57, 134)},   // 5 mm to the right edge: ends on it
        {20, 280, 100, 18, TRectF(13, 273, 114, 27)},   // 2 mm to the bottom edge
        {0, 0, 200, 300, TRectF(0, 0, 200, 300)},       // the whole page
    };
    for (const auto& c : cases) {
        // The rectangle is computed from the album alone, so no pages are built here.
        setWindow(c.x, c.y, c.w, c.h);
        const TRectF r = TCustomizedAlbumPage::FirstPagePhotoRect(*album);
        // Each side is limited on its own. A window at x 5 bleeds 5 mm to the left and 7 to the
        // right, giving x 0 and width 5 + 100 + 7 = 112. One at y 280, 18 high, ends at 298, so it
        // bleeds 7 up and 2 down: height 27.
        EXPECT_EQ(r, c.photo) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_GE(r.left(), 0);
        EXPECT_GE(r.top(), 0);
        EXPECT_LE(r.right(), 200);
        EXPECT_LE(r.bottom(), 300);
        // The bleed may shrink to 0 but never cuts into the window, otherwise a gap would show at
        // its edge.
        EXPECT_TRUE(r.contains(TRectF(c.x, c.y, c.w, c.h))) << "the window is covered";
    }
}

// The inside cover is the same sheet seen from behind, so left and right swap while the height on
// the page stays.
TEST_F(AlbumPageTest, CoverWindowIsMirroredOnTheInsideCover)
{
    setWindow(20, 30, 100, 120);
    const TRectF rect(10, 5, 100, 150); // 2 mm per pixel
    // The page rectangle halves the millimetres and has its origin at (10, 5): x = 10 + 20 / 2 =
    // 20, y = 5 + 30 / 2 = 20, size 50 x 60.
    EXPECT_EQ(TCustomizedAlbumCover::CoverWindowRect(*album, rect, false), TRectF(20, 20, 50, 60));
    // Mirrored, the window starts 200 - 20 - 100 = 80 mm from the left, so x = 10 + 80 / 2 = 50.
    EXPECT_EQ(TCustomizedAlbumCover::CoverWindowRect(*album, rect, true), TRectF(50, 20, 50, 60));
}

TEST_F(AlbumPageTest, BlankBackDrawsWhiteAndInsideCoverShowsAWhiteWindow)
{
    setWindow(20, 30, 100, 120);
    album->SetCouleurInterieur(QStringLiteral("336699"));
    build(24);
    QImage img(100, 150, QImage::Format_ARGB32_Premultiplied);
    const TRectF rect(0, 0, 100, 150);

    TCustomizedAlbumPage blankBack(&book, &frame, 4);
    // Starting from transparent tells a page that draws white from one that draws nothing.
    img.fill(Qt::transparent);
    {
        // The canvas has its own scope, so painting is finished and the canvas gone before the
        // image is filled again or its pixels are read.
        TCanvas canvas(&img);
        ASSERT_TRUE(canvas.BeginScene());
        blankBack.drawFrames(&frame, canvas, rect, nullptr, nullptr, nullptr);
        canvas.EndScene();
    }
    EXPECT_EQ(img.pixel(50, 75), 0xFFFFFFFFu) << "a blank back";

    img.fill(Qt::transparent);
    {
        TCanvas canvas(&img);
        ASSERT_TRUE(canvas.BeginScene());
        page(2)->drawFrames(&frame, canvas, rect, nullptr, nullptr, nullptr);
        canvas.EndScene();
    }
    // At 2 mm per pixel the window is x 10..60 on the front, so 40..90 inside.
    EXPECT_EQ(img.pixel(5, 5), 0xFF336699u) << "the inside colour";
    // The mirrored window covers x 40 to 90 and y 15 to 75. This point lies near its top left and
    // the next near its bottom right.
    EXPECT_EQ(img.pixel(45, 30), 0xFFFFFFFFu) << "the mirrored window";
    EXPECT_EQ(img.pixel(85, 70), 0xFFFFFFFFu);
    // x 15 is inside the unmirrored window (10 to 60) but outside the mirrored one, so this fails
    // if the mirroring is lost.
    EXPECT_EQ(img.pixel(15, 30), 0xFF336699u) << "where the window is on the front";
}

TEST_F(AlbumPageTest, FrontCoverShowsPageThreeThroughItsWindow)
{
    setWindow(20, 30, 100, 120);
    album->SetCouleurInterieur(QStringLiteral("336699"));
    build(24);
    // Page 3 as the cache holds it at the cover's size: red left of x 50, green right of it.
    QImage third(100, 150, QImage::Format_ARGB32_Premultiplied);
    third.fill(0xFFFF0000u);
    for (int y = 0; y < 150; ++y)
        for (int x = 50; x < 100; ++x)
            third.setPixel(x, y, 0xFF00FF00u);
    // The frame hands out this bitmap when the cover asks for page 3, so page 3 itself is not
    // drawn.
    frame.bitmaps[page(3)] = std::make_shared<TReadyBitmap>(third);

    // The cover drawn at (10, 10), 2 mm per pixel: the window is x 20..70, y 25..85.
    const TRectF rect(10, 10, 100, 150);
    // The image is larger than the cover and the cover is offset by (10, 10), so a drawing that
    // forgets the rectangle's origin shows up in the pixel checks.
    const auto drawCover = [&] {
        QImage img(120, 170, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        TCanvas canvas(&img);
        EXPECT_TRUE(canvas.BeginScene());
        page(1)->drawFrames(&frame, canvas, rect, nullptr, nullptr, nullptr);
        canvas.EndScene();
        return img;
    };
    QImage img = drawCover();
    bool askedForPageThree = false;
    for (const auto& ask : frame.bitmapAsks)
        if (ask.source == page(3)) {
            askedForPageThree = true;
            // The cover asks for the whole page at its own drawn size, not for the window's 50 x
            // 60. Page pixels and cover pixels then match one to one, and the window just cuts out
            // its part.
            EXPECT_EQ(ask.width, 100);
            EXPECT_EQ(ask.height, 150);
            EXPECT_EQ(ask.mode, obm_sizeMax);
        }
    EXPECT_TRUE(askedForPageThree);
    // Page 3's own pixels at the same place of the page.
    EXPECT_EQ(img.pixel(22, 30), 0xFFFF0000u);
    // Image x 58 less the offset of 10 is page x 48, left of the colour change at 50; x 62 on the
    // next line is page x 52, right of it. A page squeezed into the window would put the change
    // elsewhere.
    EXPECT_EQ(img.pixel(58, 80), 0xFFFF0000u) << "page x 48";
    EXPECT_EQ(img.pixel(62, 80), 0xFF00FF00u) << "page x 52";
    EXPECT_EQ(img.pixel(15, 15), 0xFF336699u) << "the cover around it";
    EXPECT_EQ(img.pixel(90, 100), 0xFF336699u);

    // With no bitmap ready, the cover must still draw at once and leave the window white.
    frame.bitmaps.clear();
    img = drawCover();
    EXPECT_EQ(img.pixel(40, 40), 0xFFFFFFFFu) << "white until page 3 is built";
}

// A spread: the left page meets the spine on its right, the right page on
// its left.
TEST_F(AlbumPageTest, SpreadPagesMeetAtTheSpine)
{
    // Made outside the book's list like any blank back; what counts here is where draw() places
    // the page, not its content.
    TCustomizedAlbumPage blankBack(&book, &frame, 4); // draws white: easy to find
    struct Case { TPagePlacement placement; int whiteFrom, whiteTo; };
    const Case cases[] = {
        {TPagePlacement::PageLeft, 300, 500},
        {TPagePlacement::PageRight, 0, 200},
        {TPagePlacement::PageCenter, 150, 350},
    };
    // The 500 x 300 area is wider than the page. The height sets a scale of 1 pixel per mm, so the
    // page is 200 wide and 300 pixels are left over: all on the left for a left page, all on the
    // right for a right page, 150 on each side when centred.
    for (const auto& c : cases) {
        QImage img(500, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            TCanvas canvas(&img);
            ASSERT_TRUE(canvas.BeginScene());
            blankBack.draw(&frame, canvas, TRectF(0, 0, 500, 300), nullptr, nullptr, c.placement, nullptr);
            canvas.EndScene();
        }
        // The samples stay a pixel or so inside the edges. For the left page they are x 301, 400
        // and 498.
        for (int x : {c.whiteFrom + 1, (c.whiteFrom + c.whiteTo) / 2, c.whiteTo - 2})
            EXPECT_EQ(img.pixel(x, 150), 0xFFFFFFFFu) << int(c.placement) << " x " << x;
        // A right page starts at x 0, where there is nothing to its left to sample; the check on
        // the other side is skipped in the same way for a left page, which ends at 500.
        if (c.whiteFrom > 0) {
            EXPECT_EQ(qAlpha(img.pixel(c.whiteFrom - 2, 150)), 0) << int(c.placement);
        }
        if (c.whiteTo < 500) {
            EXPECT_EQ(qAlpha(img.pixel(c.whiteTo + 1, 150)), 0) << int(c.placement);
        }
    }
}

TEST_F(AlbumPageTest, ChangingThePageBehindTheWindowRedrawsTheCover)
{
    // Without a window, nothing would link page 3 to the cover.
    setWindow(20, 30, 100, 120);
    build(24);
    TCountingCache cache;
    page(1)->onImageCacheAttached(&cache);
    page(3)->onImageCacheAttached(&cache);
    page(5)->onImageCacheAttached(&cache);
    page(3)->CacheInvalidate(nullptr);
    // Exactly one notice per page: the cover is told once, and page 3 is not told again in return.
    EXPECT_EQ(cache.invalidated[page(3)], 1);
    EXPECT_EQ(cache.invalidated[page(1)], 1);
    // The count for page 1 is kept from the step before, so it must stay at 1 rather than return
    // to 0.
    page(5)->CacheInvalidate(nullptr);
    EXPECT_EQ(cache.invalidated[page(1)], 1) << "other pages are not behind the window";
    book.SetPages({}); // the pages tell the cache when they go, while it still exists
}

// Adds what finalising a loaded page looks up: an album size of 200 x 300 offering background 41,
// and cover material 51. The plain pointers name the catalogue's records, so a test can tell them
// from the copies a page held before.
class AlbumPageReloadTest : public AlbumPageTest
{
protected:
    FondAlbum2* catalogueBg = nullptr;
    CouleurMatiere2* catalogueCover = nullptr;
    TStubPicture coverPicture{QStringLiteral("res:\\cover.jpg")};

    AlbumPageReloadTest()
    {
        // Must equal the album's page size, since the size is found by exact width and height.
        auto size = std::make_unique<TAlbumSize>(200, 300);
        auto bgs = std::make_unique<TAlbumBackgroundList>(true);
        auto bg = std::make_unique<FondAlbum2>();
        bg->SetId(41);
        catalogueBg = bg.get();
        bgs->Add(std::move(bg));
        size->SetBackgroundList(std::move(bgs));
        frame.albumSizes.Add(std::move(size));
        auto cover = std::make_unique<CouleurMatiere2>();
        cover->SetId(51);
        catalogueCover = cover.get();
        frame.materColors.Add(std::move(cover));
        frame.coverImage = &coverPicture;
    }

    // The copy carries nothing but its id, which shows that the id is what the match with the
    // catalogue relies on.
    static std::unique_ptr<FondAlbum2> bgCopy(qint32 id)
    {
        auto bg = std::make_unique<FondAlbum2>();
        bg->SetId(id);
        return bg;
    }
    static std::unique_ptr<CouleurMatiere2> coverCopy(qint32 id)
    {
        auto c = std::make_unique<CouleurMatiere2>();
        c->SetId(id);
        return c;
    }
};

TEST_F(AlbumPageReloadTest, InnerPageTakesTheCataloguesBackground)
{
    // The range gives each background its picture: a reloaded page shows the
    // range's, not the one it was saved with.
    TAlbumSize::SetBgPictureMaker([](IMainFrame*, FondAlbum2* bg) -> std::unique_ptr<TOrderImageBase> {
        return std::make_unique<TStubPicture>(QStringLiteral("res:\\range%1.jpg").arg(bg->Id()));
    });
    // The maker is shared by the whole process. Resetting it in a destructor also covers an ASSERT
    // that leaves the test early, so later tests do not inherit it.
    struct TMakerReset
    {
        ~TMakerReset() { TAlbumSize::SetBgPictureMaker({}); }
    } makerReset;
    build(24);
    // This first call builds the size's picture list, which is then kept. The page later gets the
    // very same picture object, so pointers can be compared.
    TOrderImageBase* rangePicture = frame.GetWebSvcAlbumSize()->byWidthHeight(200, 300)->bgAlbumDataById(&frame, 41)->Image();
    ASSERT_NE(rangePicture, nullptr);
    // Makes sure the later match is a real change: page 3 still shows the picture it was built
    // with.
    ASSERT_NE(page(3)->CustomizedFrameList().ToArray()[0]->Image(), rangePicture);
    struct Case { int page; qint32 bgId; bool kept; bool bgAfter; };
    const Case cases[] = {
        {3, 41, true, true},
        {5, 42, false, false},   // no longer offered
        {4, 42, true, false},    // a blank back needs none
    };
    for (const auto& c : cases) {
        // Puts the page in the state it has after reading an order file: it owns a copy that is
        // not yet matched.
        page(c.page)->SetBgAlbumOwned(bgCopy(c.bgId));
        EXPECT_EQ(page(c.page)->XMLloadFinalize(&order, &frame), c.kept) << c.page;
        EXPECT_EQ(page(c.page)->BgAlbum() != nullptr, c.bgAfter) << c.page;
    }
    // The owned copy has been exchanged for the catalogue's record.
    EXPECT_EQ(page(3)->BgAlbum(), catalogueBg);
    const auto frames = page(3)->CustomizedFrameList().ToArray();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0]->isFrameBackground());
    EXPECT_EQ(frames[0]->Image(), rangePicture);
    // The first pass left page 5 without a background, and finalising it again does not turn that
    // into success.
    EXPECT_FALSE(page(5)->XMLloadFinalize(&order, &frame)) << "an inner page needs a background";

    // The catalogue still has just the 200 x 300 size, so even the known background 41 cannot be
    // found.
    album->SetLargeurPage(210);  // no size of that page any more
    page(3)->SetBgAlbumOwned(bgCopy(41));
    EXPECT_FALSE(page(3)->XMLloadFinalize(&order, &frame));
    EXPECT_EQ(page(3)->BgAlbum(), nullptr);
}

TEST_F(AlbumPageReloadTest, CoverTakesTheCataloguesMaterial)
{
    album->SetCouvertureImprimee(true);
    album->SetCouvertureFrontCustomizable(true);
    build(24);
    auto* front = dynamic_cast<TCustomizedAlbumCover*>(page(1));
    front->SetCoverOwned(coverCopy(51));
    auto frames = front->CustomizedFrameList().ToArray();
    // Emptied so that the picture found afterwards must come from finalising.
    frames[0]->SetImage(nullptr);
    EXPECT_TRUE(front->XMLloadFinalize(&order, &frame)) << "no background is fine on a cover";
    EXPECT_EQ(front->Cover(), catalogueCover);
    EXPECT_EQ(frames[0]->Image(), &coverPicture) << "the material's picture";

    // An unknown material makes the load fail, and the copy is dropped rather than left on the
    // cover.
    front->SetCoverOwned(coverCopy(52));
    EXPECT_FALSE(front->XMLloadFinalize(&order, &frame));
    EXPECT_EQ(front->Cover(), nullptr);

    auto* back = dynamic_cast<TCustomizedAlbumCover*>(page(24));
    back->SetCoverOwned(coverCopy(52));
    EXPECT_FALSE(back->XMLloadFinalize(&order, &frame)) << "material gone";
    EXPECT_EQ(back->Cover(), nullptr);
    // A missing match counts as failure when a material was held; the first call cleared it, so
    // the second succeeds.
    EXPECT_TRUE(back->XMLloadFinalize(&order, &frame)) << "none held, none found";

    album->SetCouleurInterieur(QStringLiteral("336699"));
    auto* inside = dynamic_cast<TCustomizedAlbumCover*>(page(2));
    inside->SetCoverOwned(coverCopy(51));
    EXPECT_TRUE(inside->XMLloadFinalize(&order, &frame));
    // Finalising reads the album's colour text again, replacing the 0xFF123456 given at build
    // time. Six digits carry no alpha, so the stored value has alpha 0.
    EXPECT_EQ(inside->ColorInside(), 0x00336699u) << "the laboratory colour as read";
}

TEST_F(AlbumPageReloadTest, CoverDataPrepareFillsEmptyFrames)
{
    build(24);
    auto* front = dynamic_cast<TCustomizedAlbumCover*>(page(1));
    auto frames = front->CustomizedFrameList().ToArray();
    // The frame made with the cover is emptied, and a second empty frame is added below, so both
    // ways of filling are seen in one call. The array was taken earlier and holds just the first
    // frame.
    frames[0]->SetImage(nullptr);
    // The plain pointer stays usable after the cover takes ownership, as long as the frame stays
    // on the page.
    auto* user = new TCustomizedFrame(front);
    front->FrameAdd(std::unique_ptr<TCustomizedFrame>(user));
    front->DataPrepare(&frame, &coverPicture, TAlphaColor(0));
    EXPECT_EQ(frames[0]->Image(), &coverPicture);
    EXPECT_EQ(user->Image(), &drop) << "a frame the customer fills gets the drop example";
    EXPECT_EQ(front->ColorInside(), 0u);
    // From here on the cover holds a background record, so the picture passed in no longer goes to
    // its empty frame.
    front->SetBgAlbumOwned(bgCopy(41));
    frames[0]->SetImage(nullptr);
    front->DataPrepare(&frame, &coverPicture, TAlphaColor(0xFF010203));
    EXPECT_EQ(frames[0]->Image(), &frame.NotFound()) << "a page with its own background keeps its frame's picture";
    // The colour is stored whether or not the page has its own background.
    EXPECT_EQ(front->ColorInside(), 0xFF010203u);
}

TEST_F(AlbumPageReloadTest, ReloadedBookWithoutItsAlbumStillFinalisesItsPages)
{
    build(24);
    auto alb = std::make_unique<AlbumPhotographe2>();
    // The catalogue's album has id 7, so this one cannot be matched, yet its page size is one the
    // catalogue offers.
    alb->SetAlbumPhotographeId(8); // not in the catalogue
    alb->SetLargeurPage(200);
    alb->SetHauteurPage(300);
    book.SetAlbumOwned(std::move(alb));
    auto range = std::make_unique<GammeFond2>();
    range->SetId(61);
    book.SetBackgroundRangeOwned(std::move(range));
    page(3)->SetBgAlbumOwned(bgCopy(41));
    // The book reports failure for the lost album but does not stop there: the page step still
    // runs, with the page size taken from the copy.
    EXPECT_FALSE(book.XMLloadFinalize(&order, &frame));
    EXPECT_EQ(page(3)->BgAlbum(), catalogueBg) << "pages are finalised all the same";
    EXPECT_EQ(book.AlbumId(), 8) << "the copy stays the book's";
}

} // namespace
