/*
 * Checks the photo book against a fake main frame whose catalogue lists each test fills as needed.
 * The fixture sets up one album, shared by pointer between the catalogue and the book, so a test
 * can change the record and see the book's answers change at once. Page counts, labels, prices and
 * photo counts are checked with tables of worked numbers. Picture handling is tested on real pages
 * with stub pictures, and the last part saves and reloads a book, first through the serializer
 * alone and then through an order file.
 */
#include "order/products/album_product.h"

#include "foundation/tools/testsupport/message_of.h"
#include "order/order/print_order.h"
#include "order/orderfile/order_file.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/frame_border.h"
#include "order/products/testsupport/designed_test_frame.h"
#include "order/testsupport/stub_picture.h"
#include "order/testsupport/xml_round_trip.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A book of the shop: 200 x 300 mm pages, 10 to 30 pages, on channel 4.
std::unique_ptr<AlbumPhotographe2> makeAlbum(qint32 id, bool rectoVerso = false)
{
    auto alb = std::make_unique<AlbumPhotographe2>();
    alb->SetAlbumPhotographeId(id);
    // Labels show this size as 20x30, in centimetres. A TAlbumSize added to the catalogue must be
    // 200 x 300 too, or byWidthHeight does not find it.
    alb->SetLargeurPage(200);
    alb->SetHauteurPage(300);
    alb->SetNombrePagesMini(10);
    alb->SetNombrePagesMaxi(30);
    alb->SetRectoVerso(rectoVerso);
    alb->SetChannel(4);
    return alb;
}

std::unique_ptr<PrixAlbum2> priceRow(qint32 albumId, qint32 qmin, qint32 qmax, double cost, bool extraPage = false)
{
    // Static, so that rows made by different tests also get distinct ids.
    static qint32 nextId = 1;
    auto row = std::make_unique<PrixAlbum2>();
    row->SetPrixId(nextId++);
    row->SetAlbumId(albumId);
    row->SetQuantiteMinimale(qmin);
    row->SetQuantiteMaximale(qmax);
    row->SetCout(cost);
    row->SetEstTarifPageSupplementaire(extraPage);
    return row;
}

// Declaration order matters: the order needs the frame and the book needs the order. Destruction
// runs the other way, so the book goes while both still exist.
class AlbumProductTest : public ::testing::Test
{
protected:
    TDesignedTestFrame frame;
    TPrintOrder order{&frame};
    AlbumPhotographe2* album = nullptr;
    TAlbumProduct book{&order};

    AlbumProductTest()
    {
        album = makeAlbum(7).release();
        // The catalogue gets the record; the book and the `album` member only point to it.
        frame.albumProducts.Add(album);
        book.SetAlbum(album);
    }

    // Empty pages 1..n, covers at both ends.
    void setPageCount(int n)
    {
        // SetPages frees the pages set before, and their frames with them. Call this before
        // addFrame, and do not keep a frame pointer over a second call.
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        for (int i = 1; i <= n; ++i) {
            if (i == 1 || i == n)
                pages.push_back(std::make_unique<TCustomizedAlbumCover>(&book, &frame, TAlphaColor(0), i));
            else
                pages.push_back(std::make_unique<TCustomizedAlbumPage>(&book, &frame, i));
        }
        book.SetPages(std::move(pages));
    }

    // A picture frame on page `pageNum` holding `img`.
    TCustomizedFrame* addFrame(int pageNum, TOrderImageBase* img, TTypeFrame type = TTypeFrame::FrameUser)
    {
        TCustomizedPageBase* page = book.GetPageByNum(pageNum);
        // The plain pointer is kept for the caller, as the page becomes the owner in FrameAdd.
        // `pageNum` must exist, because the page is used unchecked.
        auto* f = new TCustomizedFrame(page);
        f->SetTypeFrame(type);
        f->SetImage(img);
        page->FrameAdd(std::unique_ptr<TCustomizedFrame>(f));
        return f;
    }
};

TEST_F(AlbumProductTest, OrderMakesItWithTheCataloguesAlbum)
{
    // This is a second book, made by the order itself; the fixture's `book` has the order as
    // parent but is not among its album products.
    TAlbumProduct* made = order.AlbumProductAdd(album, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Album(), album) << "the catalogue's, not a copy";
    EXPECT_EQ(made->Quantity(), 3);
    EXPECT_EQ(made->Order(), &order);
    EXPECT_EQ(made->nbFramesPerPage(), afpp_noop);
    EXPECT_EQ(made->AlbumPlacing(), TAlbumPlacingEnum::Auto);
    EXPECT_EQ(made->randomSeedMem(), -1);
    EXPECT_TRUE(made->IsEmpty());
    EXPECT_FALSE(made->HasImgsAvailable());
}

TEST_F(AlbumProductTest, ExtraPagesCountSheetsOfSingleSidedBooks)
{
    // `mini` is the album's minimum page count and `extra` the expected result. Double-sided books
    // skip the halving: 20 - 4 = 16 pages against a minimum of 12 gives 4. With 2 pages the count
    // is below zero and the answer is still 0.
    struct Case { bool rectoVerso; int pages; int mini; int extra; };
    const Case cases[] = {
        {false, 24, 10, 0},  // (24 - 4) / 2 = 10, not above the minimum
        {false, 27, 10, 2},  // 11.5 rounds to 12
        {false, 25, 10, 0},  // 10.5 rounds to 10
        {false, 29, 10, 2},  // 12.5 rounds to 12
        {true, 20, 12, 4},
        {true, 16, 12, 0},
        {false, 2, 10, 0},   // fewer pages than the covers
    };
    for (const auto& c : cases) {
        // The record is changed in place; PageSuppCount reads it on each call, so the book need
        // not be told.
        album->SetRectoVerso(c.rectoVerso);
        album->SetNombrePagesMini(c.mini);
        setPageCount(c.pages);
        EXPECT_EQ(book.PageSuppCount(), c.extra) << c.pages << " pages, recto-verso " << c.rectoVerso;
    }
    book.SetAlbum(nullptr);
    EXPECT_EQ(MessageOf([&] { book.PageSuppCount(); }), "TAlbumProduct.PageSuppCount: album = nil");
}

TEST_F(AlbumProductTest, PageLabelsNameCoversAndInnerPages)
{
    setPageCount(24);
    struct Case { int page; TProductLabelMode mode; const char* label; };
    // Page 24 is the back cover only because the book has 24 pages. Inner labels are two less than
    // the page number.
    const Case cases[] = {
        {1, plm_short, "Front Cover"},   {1, plm_std, "the front cover"},
        {24, plm_short, "Back Cover"},   {24, plm_full, "the back cover"},
        {3, plm_short, "Page 1"},        {3, plm_std, "the page 1"},
        {12, plm_short, "Page 10"},      {12, plm_full_2_lines, "the page 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.PageLabel(c.page, c.mode), c.label) << c.page << " mode " << int(c.mode);

    struct Spread { int index; const char* label; };
    // Index 22 is the last inner spread of 24 pages: only page 20 on it has a number, so the label
    // names one page and not a pair.
    const Spread spreads[] = {
        {0, "Front Cover"}, {24, "Back Cover"}, {2, "Page 1"}, {22, "Page 20"}, {10, "Pages 8 and 9"},
    };
    for (const auto& s : spreads)
        EXPECT_EQ(book.DoublePageLabel(s.index, plm_std), s.label) << s.index;
}

TEST_F(AlbumProductTest, ProductLabelsNameTheSizeAndTheExtraPages)
{
    setPageCount(28); // (28 - 4) / 2 = 12: two extra pages
    // The standard label writes the size tightly, the cart label with spaces and a unit; the extra
    // pages are added the same way to both.
    EXPECT_EQ(book.ProductLabel(), "20x30 Photo Book - 2 additional pages");
    EXPECT_EQ(book.ProductCartLabel(), "20 x 30 cm Photo Book - 2 additional pages");
    EXPECT_EQ(book.DebugLabel(), "20x30 Photo Book - 2 additional pages(ID : 7)");
    album->SetNomAlbumPhotographe(QStringLiteral("Linen"));
    // (24 - 4) / 2 = 10 equals the minimum, so the suffix disappears and only size and name
    // remain.
    setPageCount(24);
    EXPECT_EQ(book.ProductShortLabel(), "20x30 Linen");

    // Has an album but no order, the opposite of `noAlbum` below; either gap is enough for the
    // question mark.
    TAlbumProduct orphan;
    orphan.SetAlbum(album);
    EXPECT_EQ(orphan.ProductLabel(), "?") << "without an order";
    TAlbumProduct noAlbum(&order);
    EXPECT_EQ(noAlbum.ProductLabel(), "?");
}

TEST_F(AlbumProductTest, PriceRowIsTheOneHoldingTheQuantityElseTheNearest)
{
    // The order of adding matters: the row for 1-4 must come before the one for 10-20 to win the
    // tie at quantity 7. The two rows between them would hold 7 exactly, and must be passed over
    // for their album or their flag.
    frame.albumPrices.Add(priceRow(7, 1, 4, 10.0));
    frame.albumPrices.Add(priceRow(99, 5, 9, 1.0));       // another album
    frame.albumPrices.Add(priceRow(7, 5, 9, 1.0, true));  // an extra-page row
    frame.albumPrices.Add(priceRow(7, 10, 20, 8.0));
    struct Case { int qty; double cost; };
    // Outside the ranges the closer end decides: 8 is 4 away from 4 but 2 away from 10, so it
    // costs 8.0. 50 falls back to the last range, and 0 to the first.
    const Case cases[] = {{2, 10.0}, {4, 10.0}, {7, 10.0} /* 3 and 3 away: the first */, {8, 8.0}, {15, 8.0}, {50, 8.0}, {0, 10.0}};
    for (const auto& c : cases) {
        PrixAlbum2* row = TAlbumProduct::GetAlbumPrice(&frame, 7, c.qty, false, true);
        ASSERT_NE(row, nullptr) << c.qty;
        EXPECT_EQ(row->Cout(), c.cost) << c.qty;
    }
    // With the flag set only the extra-page row qualifies; 2 lies outside its 5-9 range, so it is
    // found as the nearest.
    EXPECT_EQ(TAlbumProduct::GetAlbumPrice(&frame, 7, 2, true, true)->Cout(), 1.0);
    EXPECT_EQ(TAlbumProduct::GetAlbumPrice(&frame, 8, 2, false, false), nullptr);
    EXPECT_EQ(MessageOf([&] { TAlbumProduct::GetAlbumPrice(&frame, 8, 2, false, true); }),
              "TAlbumProduct.GetAlbumPrice: PrixAlbum2 not found");
    // Same missing row, but the message names GetBasePrice, which looks the row up without
    // requiring it and then raises by itself.
    EXPECT_EQ(MessageOf([&] { TAlbumProduct::GetBasePrice(&frame, 8, 2, false, true); }),
              "TAlbumProduct.GetBasePrice: price not found");
    // Not required: no exception, and a price of zero that a caller can still read.
    const TProductPrice none = TAlbumProduct::GetBasePrice(&frame, 8, 2, false, false);
    EXPECT_EQ(none.price, TMoney());
    EXPECT_EQ(none.priceType, Tarif_TypeTarif::EurosMagasin);
}

TEST_F(AlbumProductTest, PriceAddsTheExtraPagesPerCopy)
{
    // 24.999 has more decimals than money holds, which shows the rounding of the unit price to
    // 25.00.
    frame.albumPrices.Add(priceRow(7, 1, 99, 24.999));
    frame.albumPrices.Add(priceRow(7, 1, 99, 0.75, true));
    setPageCount(24);
    book.SetQuantity(3);
    TProductPrice p = book.GetPrice();
    EXPECT_EQ(p.price, TMoney::FromDouble(75.00)) << "25.00 (rounded to cents) x 3";
    EXPECT_EQ(p.qty, 3);
    // Single-sided: (28 - 4) / 2 = 12 against a minimum of 10. The total becomes 75.00 + 4.50 =
    // 79.50.
    setPageCount(28); // two extra pages
    p = book.GetPrice();
    EXPECT_EQ(p.price, TMoney::FromDouble(75.00 + 0.75 * 3 * 2));
    book.SetQuantity(0);
    EXPECT_EQ(book.GetPrice().price, TMoney::FromDouble(25.00)) << "no copies: the unit price";
}

TEST_F(AlbumProductTest, FramesPerPageComeFromTheSizesModels)
{
    // The maximum is lowered to 20 from the fixture's 30, which is where the 80 and 77 in the
    // table come from.
    album->SetNombrePagesMini(10);
    album->SetNombrePagesMaxi(20);
    // No size for 200 x 300 yet: one frame, nothing cached.
    EXPECT_EQ(book.getMaxFramesPerPageOnModels(), 1);
    // Added after the first question on purpose: had the fallback of 1 been cached, the maximum of
    // 4 expected below would not appear.
    auto size = std::make_unique<TAlbumSize>(200, 300);
    size->PageModelListStr({QStringLiteral("1;0|10;10;30;60"), QStringLiteral("2;2|1;1;1;2#1;1;1;2#1;1;2;1#1;1;2;1")});
    frame.albumSizes.Add(std::move(size));
    EXPECT_EQ(book.getMinFramesPerPageOnModels(), 1);
    EXPECT_EQ(book.getMaxFramesPerPageOnModels(), 4);

    struct Case { bool firstPagePhoto; TAlbumFramesPerPage choice; int minPhotos, maxPhotos, realMax, forChoice; };
    // With limits of 1 and 4 frames, 10 pages hold 10 to 40 photos and 20 pages up to 80. A photo
    // on the first page replaces that page's frames, so 40 becomes 1 + 9 * 4 = 37 and 80 becomes 1
    // + 19 * 4 = 77. With afpp_none only that one photo is left.
    const Case cases[] = {
        {false, afpp_one, 10, 40, 80, 10},
        {true, afpp_one, 1 + 9, 1 + 9 * 4, 1 + 19 * 4, 1 + 9},
        {true, afpp_none, 10, 37, 77, 1},
        {false, afpp_multi, 10, 40, 80, 40},
    };
    for (const auto& c : cases) {
        // The cached limits stay valid here, since the first-page flag is read anew for each count
        // and does not touch them.
        album->SetPhotoEn1erePage(c.firstPagePhoto);
        EXPECT_EQ(book.getMinPhotos(), c.minPhotos);
        EXPECT_EQ(book.getMaxPhotos(), c.maxPhotos);
        EXPECT_EQ(book.getRealMaxPhotos(), c.realMax);
        EXPECT_EQ(book.getMinPhotosForFramesPerPage(c.choice), c.forChoice);
        EXPECT_EQ(book.getMaxPhotosForFramesPerPage(c.choice), c.forChoice);
    }
    EXPECT_EQ(MessageOf([&] { book.toRealNbFrames(afpp_noop); }), "TAlbumProduct.toRealNbFrames: invalid mode");
}

TEST_F(AlbumProductTest, AlbumIdAndChannels)
{
    EXPECT_EQ(book.AlbumId(), 7);
    EXPECT_EQ(book.ChannelId(), 4);
    // No cover channel is set yet, so the album's own channel answers; a positive value takes over
    // below.
    EXPECT_EQ(book.ChannelIdForPrintedCover(), 4);
    album->SetChannelCouvertureImprimee(9);
    EXPECT_EQ(book.ChannelIdForPrintedCover(), 9);
    EXPECT_FALSE(book.hasVariablePagesCount() && album->NombrePagesMini() == album->NombrePagesMaxi());
    TAlbumProduct empty(&order);
    EXPECT_EQ(MessageOf([&] { empty.GetAlbumId(); }), "TAlbumProduct.GetAlbumId: no album");
}

TEST_F(AlbumProductTest, CheckWantsAValidPictureInEveryFrameSentToTheLab)
{
    TStubPicture good(QStringLiteral("pictures:\\good.jpg"));
    TStubPicture broken(QStringLiteral("pictures:\\gone.jpg"));
    broken.valid = false;
    setPageCount(24);

    // Only backgrounds, which do not go to the laboratory.
    addFrame(5, &good, TTypeFrame::FrameBackground);
    EXPECT_EQ(MessageOf([&] { book.Check(); }),
              "The product '20x30 Photo Book' has no image, and it requires at least one");

    // The frame is on page 5 and the message says page 3, the number printed for it. The default
    // frame type is sent to the laboratory, so its broken picture is refused.
    TCustomizedFrame* f = addFrame(5, &broken);
    EXPECT_EQ(MessageOf([&] { book.Check(); }),
              "The product '20x30 Photo Book' has at least one invalid or missing image on the page 3");
    // The background with its picture is still there; this single change makes the book
    // acceptable.
    f->SetImage(&good);
    EXPECT_NO_THROW(book.Check());
}

TEST_F(AlbumProductTest, ATextFrameAloneIsContent)
{
    setPageCount(24);
    // No picture at all: without the text block set next, Check would refuse this frame as missing
    // its image.
    TCustomizedFrame* text = addFrame(4, nullptr);
    text->SetTextBloc(std::make_unique<TTextBloc>());
    EXPECT_NO_THROW(book.Check());
    EXPECT_FALSE(book.IsEmpty());
}

// IsEmpty asks less than Check: a broken picture already makes the book not empty, although Check
// would refuse to send it. Only a picture that is neither valid nor broken counts as none.
TEST_F(AlbumProductTest, EmptyUnlessAFrameHoldsTheCustomersPicture)
{
    EXPECT_TRUE(book.IsEmpty()) << "no pages";
    TStubPicture good(QStringLiteral("pictures:\\good.jpg"));
    TStubPicture broken(QStringLiteral("pictures:\\gone.jpg"));
    broken.valid = false;
    TStubPicture invalid(QStringLiteral("pictures:\\none.jpg"));
    // Both flags must be off; with `valid` alone it would behave like `broken` above.
    invalid.valid = false;
    invalid.validOrBroken = false;
    setPageCount(24);
    addFrame(3, &good, TTypeFrame::FrameBackground);
    TCustomizedFrame* f = addFrame(3, &invalid);
    EXPECT_TRUE(book.IsEmpty()) << "a background and a frame without a usable picture";
    // Same frame, other picture: only the state of the picture changes the answer.
    f->SetImage(&broken);
    EXPECT_FALSE(book.IsEmpty()) << "a broken picture is still the customer's";
    f->SetImage(&good);
    EXPECT_FALSE(book.IsEmpty());
}

TEST_F(AlbumProductTest, PicturesAreTheOrdersAndWalkThePages)
{
    // The order takes the pictures it starts using.
    auto* a = new TStubPicture(QStringLiteral("pictures:\\a.jpg"));
    auto* b = new TStubPicture(QStringLiteral("pictures:\\b.jpg"));
    auto* scrap = new TStubPicture(QStringLiteral("scrap:\\star.png"));
    scrap->scrap = true;
    TStubPicture drop(QStringLiteral("res:\\drop.png"));
    // The placeholder that frames get when their picture is removed by force; it must be set
    // before ImageUsedDel is called.
    frame.dropExample = &drop;
    setPageCount(24);

    EXPECT_EQ(book.ImageUsedAdd(a), a);
    EXPECT_EQ(book.ImageUsedAdd(a), a) << "once";
    EXPECT_EQ(book.ImgsAvailableList()->GetCount(), 1);
    EXPECT_TRUE(book.HasImgsAvailable());
    EXPECT_TRUE(book.IsImageUsed(a));
    // Adding `a` has already marked the order as changed, so the mark is cleared to show that
    // adding `b` sets it again.
    order.UnsetDirty();
    EXPECT_EQ(book.ImageUsedAdd(b), b);
    EXPECT_TRUE(order.Dirty());
    EXPECT_EQ(book.ImageUsedAdd(scrap), scrap) << "the order's instance is answered";
    EXPECT_FALSE(book.IsImageUsed(scrap)) << "scrap pictures are not the customer's";
    // A different object with the id of `a`. The answer is the order's own object, so callers must
    // go on with the returned pointer and not the one they passed.
    TStubPicture sameIdAsA(QStringLiteral("pictures:\\a.jpg"));
    EXPECT_EQ(book.ImageUsedAdd(&sameIdAsA), a) << "the order's own picture of that id";
    TStubPicture invalid(QStringLiteral("pictures:\\none.jpg"));
    invalid.valid = false;
    invalid.validOrBroken = false;
    EXPECT_EQ(book.ImageUsedAdd(&invalid), nullptr);
    // Only `a` and `b`: the repeat, the scrap picture, the double and the invalid one have added
    // nothing.
    EXPECT_EQ(book.ImgsAvailableList()->GetCount(), 2);

    // Two frames on different pages, so that replacing and deleting are seen to walk through all
    // the pages and not stop at the first hit.
    TCustomizedFrame* onPage3 = addFrame(3, a);
    TCustomizedFrame* onPage7 = addFrame(7, a);

    // Replacing reaches the list and every frame.
    TStubPicture a2Object(QStringLiteral("pictures:\\a.jpg"));
    // Same id as `a` but another object, so the checks below compare pointers and not ids.
    TStubPicture* a2 = &a2Object;
    EXPECT_TRUE(book.ImageReplace(a, a2));
    EXPECT_EQ(book.ImgsAvailableList()->IndexOf(a2), 0) << "at the old one's place";
    EXPECT_EQ(onPage3->Image(), a2);
    EXPECT_EQ(onPage7->Image(), a2);
    TStubPicture stranger(QStringLiteral("pictures:\\x.jpg"));
    // The book does not use this picture, so there is nothing to replace and the answer is false.
    EXPECT_FALSE(book.ImageReplace(&stranger, a));

    // A used picture cannot go without force; with force the frames get the placeholder.
    EXPECT_THROW(book.ImageUsedDel(&frame, a2, false), EUser);
    // The refused deletion must leave the frames as they were.
    EXPECT_EQ(onPage3->Image(), a2);
    book.ImageUsedDel(&frame, a2, true);
    EXPECT_EQ(onPage3->Image(), &drop);
    EXPECT_EQ(onPage7->Image(), &drop);
    EXPECT_FALSE(book.IsImageUsed(a2));
    // Only the deleted picture leaves the list; the unrelated one stays.
    EXPECT_TRUE(book.IsImageUsed(b));
}

TEST_F(AlbumProductTest, GoesThroughTheSerializerWithItsPages)
{
    auto range = std::make_unique<GammeFond2>();
    range->SetId(61);
    book.SetBackgroundRangeOwned(std::move(range));
    book.SetQuantity(2);
    book.SetnbFramesPerPage(afpp_multi);
    // Neither this nor the seed equals its default, so finding Auto and -1 after the load proves
    // that they were not written.
    book.SetAlbumPlacing(TAlbumPlacingEnum::OnePhoto);
    book.SetrandomSeedMem(1234);
    setPageCount(6);

    // Shared by the writing and the reading side, so that both know the same classes. Both page
    // classes are needed, as the covers must come back as covers.
    const auto setup = [](TXMLSerializer& s) {
        s.ClassRegister<TAlbumProduct>();
        s.ClassRegister<TCustomizedAlbumPage>();
        s.ClassRegister<TCustomizedAlbumCover>();
        s.ClassRegister<AlbumPhotographe2>();
        s.ClassRegister<GammeFond2>();
    };
    TXMLSerializer s;
    setup(s);
    s.LoadFromStream(StreamOf(SaveToBytes(book, setup)));
    // XMLloadFinalize is not called here, so album and range remain the copies from the stream,
    // owned by the loaded book.
    const auto back = s.LoadObjectAs<TAlbumProduct>();
    EXPECT_EQ(back->Quantity(), 2);
    EXPECT_EQ(back->nbFramesPerPage(), afpp_multi);
    ASSERT_NE(back->Album(), nullptr);
    EXPECT_NE(back->Album(), album) << "a copy until the catalogue's is found again";
    EXPECT_EQ(back->AlbumId(), 7);
    ASSERT_NE(back->BackgroundRange(), nullptr);
    EXPECT_EQ(back->BackgroundRange()->Id(), 61);
    EXPECT_EQ(back->AlbumPlacing(), TAlbumPlacingEnum::Auto) << "not saved";
    EXPECT_EQ(back->randomSeedMem(), -1) << "not saved";
    ASSERT_EQ(back->CustomizedAlbumPageList()->GetCount(), 6);
    for (int i = 1; i <= 6; ++i) {
        TCustomizedPageBase* page = back->GetPageByNum(i);
        ASSERT_NE(page, nullptr) << i;
        // The pages must point to the new book and not to the one that was saved; SetPages sees to
        // that while loading.
        EXPECT_EQ(page->Product(), back.get()) << i;
        const bool cover = i == 1 || i == 6;
        EXPECT_EQ(dynamic_cast<TCustomizedAlbumCover*>(page) != nullptr, cover) << i;
    }
}

TEST_F(AlbumProductTest, ComesBackFromTheOrderFile)
{
    // The size must be in the catalogue, otherwise XMLloadFinalize would not look for the
    // background range and would report the book as failed. Its background list lets the inner
    // page find its background again.
    auto size = std::make_unique<TAlbumSize>(200, 300);
    auto bgs = std::make_unique<TAlbumBackgroundList>(true);
    auto bg = std::make_unique<FondAlbum2>();
    bg->SetId(41);
    FondAlbum2* background = bg.get();
    bgs->Add(std::move(bg));
    size->SetBackgroundList(std::move(bgs));
    frame.albumSizes.Add(std::move(size));
    auto range = std::make_unique<GammeFond2>();
    range->SetId(61);
    // Kept as a plain pointer before the list takes the record, to compare identity after the
    // load.
    GammeFond2* catalogueRange = range.get();
    frame.backgroundRanges.Add(std::move(range));

    TAlbumProduct* made = order.AlbumProductAdd(album, 2);
    made->SetBackgroundRange(catalogueRange);
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    pages.push_back(std::make_unique<TCustomizedAlbumCover>(made, &frame, TAlphaColor(0), 1));
    auto inner = std::make_unique<TCustomizedAlbumPage>(made, &frame, 3);
    inner->SetBgAlbum(background);
    pages.push_back(std::move(inner));
    pages.push_back(std::make_unique<TCustomizedAlbumCover>(made, &frame, TAlphaColor(0), 3));
    // These pages belong to `made`, the order's own book. The fixture's `book` is not saved, hence
    // the single album expected after the load.
    made->SetPages(std::move(pages));

    QTemporaryDir dir;
    // The folder and the file in it are removed when `dir` goes out of scope, so both loads must
    // happen inside this test.
    const QString path = dir.filePath(QStringLiteral("order.kvo"));
    OrderFileForceSave(order, path);
    TOrderReloadReport report;
    const std::unique_ptr<TPrintOrder> back = OrderFileTryLoadCreate(&frame, path, &report);
    ASSERT_NE(back, nullptr);
    // An empty message means that no product was lost, so the checks on the book are meaningful.
    EXPECT_TRUE(report.ProductReloadMessage.isEmpty()) << report.ProductReloadMessage.toStdString();
    ASSERT_EQ(back->AlbumsProducts().Count(), 1);
    TAlbumProduct* book2 = back->AlbumsProducts()[0];
    // Pointer equality shows the swap made by XMLloadFinalize; the serializer test above ends with
    // a copy instead.
    EXPECT_EQ(book2->Album(), album) << "the catalogue's again";
    EXPECT_EQ(book2->BackgroundRange(), catalogueRange);
    EXPECT_EQ(book2->Quantity(), 2);
    ASSERT_EQ(book2->CustomizedAlbumPageList()->GetCount(), 3);
    // GetItem counts from 0, so this is the second page. The cast also shows that it came back as
    // an inner page and not as a cover.
    auto* page2 = dynamic_cast<TCustomizedAlbumPage*>(book2->CustomizedAlbumPageList()->GetItem(1));
    ASSERT_NE(page2, nullptr);
    EXPECT_EQ(page2->BgAlbum(), background);
    EXPECT_NE(dynamic_cast<TCustomizedAlbumCover*>(book2->CustomizedAlbumPageList()->GetItem(2)), nullptr);

    // A book whose model left the catalogue is dropped, and the customer told.
    frame.albumProducts.Clear();
    // A fresh report, so that its message can only come from this second load of the same file.
    TOrderReloadReport gone;
    const std::unique_ptr<TPrintOrder> without = OrderFileTryLoadCreate(&frame, path, &gone);
    // The order itself still loads; only the book that cannot be linked is left out.
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->AlbumsProducts().Count(), 0);
    EXPECT_FALSE(gone.ProductReloadMessage.isEmpty());
}

// Page numbers start at 1 and list positions at 0. A number past the end gives null and does not
// raise, so callers must test the result.
TEST_F(AlbumProductTest, PageByNumber)
{
    setPageCount(6);
    EXPECT_EQ(book.GetPageByNum(1), book.CustomizedAlbumPageList()->GetItem(0));
    EXPECT_EQ(book.GetPageByNum(6), book.CustomizedAlbumPageList()->GetItem(5));
    EXPECT_EQ(book.GetPageByNum(7), nullptr);
    // Compares the shared pointers: both getters give the same list object, not equal copies.
    EXPECT_EQ(book.GetPagesList(), book.CustomizedAlbumPageList());
}

} // namespace
