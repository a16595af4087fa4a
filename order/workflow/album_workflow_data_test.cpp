/*
 * Drives the photo-book workflow through page counts, choices, previews, builds, fills and page
 * edits, and checks what it leaves in the books. A fixture ties the workflow to a fake main frame,
 * a small catalogue and a fake picture source, so the tests choose the pictures and the limits.
 * Layouts come from the process-wide random generator, so tests that compare layouts set its seed
 * right before the step they compare. Two fakes stand for the overview list and its spreads and
 * record what the workflow puts in them.
 */
#include "order/workflow/album_workflow_data.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/process_random.h"
#include "order/base/ctrl_screen_base.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/testsupport/album_catalogue.h"
#include "order/workflow/workflow_picture_source.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The media as the previews see them: a fixed run of pictures, each handed
// out with a repository whose life the test can watch.
class TFakePictureSource final : public IWorkflowPictureSource
{
public:
    TPhotoSourceGroupBy ImageGroupBy(IMainFrame*) override { return psgb_filename; }
    // The index belongs to the caller and moves on by one with each picture, so passing it back
    // gives the next one. At the end of the run the answer is null, and both index and repository
    // stay as they were.
    TOrderImageBase* imageToUseForPreview(IMainFrame*, int& index, std::shared_ptr<void>& repository) override
    {
        if (index >= int(pictures.size()))
            return nullptr;
        // The parameter hides the member of the same name, hence this->. The caller gets a share
        // of the one repository, which raises its use count.
        repository = this->repository;
        return pictures[size_t(index++)];
    }
    void updateCurrentPrintProduct(IMainFrame*) override {}

    // Not owned; a test that adds pictures here keeps them alive itself.
    std::vector<TOrderImageBase*> pictures;
    // The value has no meaning; what the tests read is the use count, which is 1 when nobody but
    // this source holds the repository.
    std::shared_ptr<void> repository = std::make_shared<int>(0);
};

// Page layouts as the preview and the book share them: frames and pictures
// of each page, without the backgrounds.
QStringList framesOf(const TAlbumProduct& book)
{
    // Gives one string per page, so books with different page counts also compare as different. A
    // frame at 0,0 of 100 by 50 holding p-0001 reads "[0,0 100x50 p-0001]"; without a picture the
    // ID part is empty.
    QStringList out;
    for (TCustomizedPageBase* page : book.Pages()) {
        QString line;
        for (TCustomizedFrame* f : page->Frames())
            if (!f->isFrameBackground())
                line += QStringLiteral("[%1,%2 %3x%4 %5]")
                            .arg(f->PositionX())
                            .arg(f->PositionY())
                            .arg(f->Width())
                            .arg(f->Height())
                            .arg(f->Image() ? f->Image()->ImageID() : QString());
        // Added even when the page has no frame to show, so that a string's index stays the page's
        // index.
        out << line;
    }
    return out;
}

// Both sides start as null, so a side the workflow does not set can be told from one it fills.
class TFakeOverviewSpread final : public IAlbumOverviewSpread
{
public:
    bool IsInitialized() const override { return initialized; }
    void InitializationEnd() override { initialized = true; }
    void SetcustomizedPage(TCustomizedPageBase* page) override { right = page; }
    void SetcustomizedPageLeft(TCustomizedPageBase* page) override { left = page; }

    bool initialized = false;
    TCustomizedPageBase* right = nullptr;
    TCustomizedPageBase* left = nullptr;
};

class TFakeOverviewList final : public IAlbumOverviewList
{
public:
    // The spreads are destroyed at once and nothing is handed back to keep them alive, so pointers
    // from itemByPath end here.
    std::shared_ptr<void> RootDetach() override
    {
        ++detached;
        spreads.clear();
        return nullptr;
    }
    // The map makes the missing spread, and its elements do not move when others are added, so
    // earlier answers stay valid until the next detach.
    IAlbumOverviewSpread* itemByPath(const QString& key) override { return &spreads[key]; }

    int detached = 0;
    std::map<QString, TFakeOverviewSpread> spreads;
};

class AlbumWorkflow : public ::testing::Test
{
protected:
    AlbumWorkflow()
    {
        main.DropExample()->valid = false;
        // Registered as a plain pointer to a member of this fixture, so it has to be taken out
        // again before that member goes. The destructor's body does so, as it runs before the
        // members are destroyed.
        SetWorkflowPictureSource(&source);
    }
    ~AlbumWorkflow() override { SetWorkflowPictureSource(nullptr); }

    // Makes a new book with that many pictures and makes it current. The change of book drops the
    // frames-per-page choice and the page counts, so a test sets those after this call.
    TAlbumProduct* currentBook(int pictures = 0)
    {
        TAlbumProduct* book = cat.AddBook();
        cat.Pictures(book, pictures);
        data.SetcurrentAlbumProduct(book);
        return book;
    }
    // Collects background ids in page order. Covers fail the cast and blank pages have no
    // background, so both are left out and the size counts the pages with a background.
    static std::vector<qint32> backgroundsOf(const TAlbumProduct& book)
    {
        std::vector<qint32> ids;
        for (TCustomizedPageBase* page : book.Pages())
            if (auto* p = dynamic_cast<TCustomizedAlbumPage*>(page); p && p->BgAlbum())
                ids.push_back(p->BgAlbum()->Id());
        return ids;
    }
    static QString idOf(const TCustomizedFrame* f) { return f->Image() ? f->Image()->ImageID() : QString(); }

    // Declared before the catalogue and the workflow because both are built from it; members are
    // made in this order and destroyed in reverse.
    TPageMainFrame main;
    TAlbumCatalogue cat{main};
    TFakePictureSource source;
    TWorkflowDataProductAlbum data{&main};
};

// With several frames a page counts for four pictures: 200 / 4 = 50. A first-page photo takes one
// picture off before that division. With afpp_none, 99 pictures still give the minimum of 20.
TEST_F(AlbumWorkflow, PageCountsForTheBuild)
{
    struct TCase {
        TAlbumFramesPerPage perPage;
        bool rectoVerso;
        bool firstPagePhoto;
        int pictures;
        qint32 expected;
    } cases[] = {
        {afpp_multi, false, true, 37, 20}, // 1 + 36 / 4 = 10, raised to the minimum
        {afpp_one, false, true, 37, 37},
        {afpp_one, true, true, 37, 38},    // two-sided: even
        {afpp_one, false, false, 45, 45},
        {afpp_multi, false, false, 200, 50},
        {afpp_one, false, false, 99, 60},  // lowered to the maximum
        {afpp_none, false, true, 99, 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.perPage) << " " << c.rectoVerso << " " << c.pictures);
        cat.album->SetRectoVerso(c.rectoVerso);
        cat.album->SetPhotoEn1erePage(c.firstPagePhoto);
        // The new book clears the counts of the case before, so the count asked for below is
        // worked out from this case's pictures. The frames per page must follow this call, or the
        // change of book would drop them.
        currentBook(c.pictures);
        data.SetnbFramesPerPage(c.perPage);
        EXPECT_EQ(data.GetnbPagesForBuild(), c.expected);
    }
}

TEST_F(AlbumWorkflow, AChosenCountIsCorrectedAndMatchingTheAutomaticOneIsDropped)
{
    // One-sided, so odd counts such as 45 and 37 may stand; a two-sided book would turn 37 into
    // 38.
    cat.album->SetRectoVerso(false);
    currentBook(37);
    data.SetnbFramesPerPage(afpp_one);
    data.SetnbPagesForBuild(45);
    EXPECT_EQ(data.GetnbPagesForBuild(), 45);
    // The customer's count equals the automatic one: more pictures move both.
    data.SetnbPagesForBuild(37);
    // At this point 37 pages are chosen and 37 pictures at one per page give 37 as well. After
    // three more pictures the second run gives 40, and the answer follows it instead of staying at
    // 37.
    data.calcNbPagesAutoForBuild();
    cat.Pictures(data.currentAlbumProduct(), 3);
    data.calcNbPagesAutoForBuild();
    EXPECT_EQ(data.GetnbPagesForBuild(), 40);
}

TEST_F(AlbumWorkflow, TwoSidedLimitsWithoutAnEvenCountRaise)
{
    cat.album->SetRectoVerso(true);
    cat.album->SetNombrePagesMini(21);
    cat.album->SetNombrePagesMaxi(21);
    currentBook();
    // With both limits at 21 the count comes back as it is, odd though it is. Raising the lower
    // limit to 22 puts it above the upper one, and the same call then raises.
    EXPECT_EQ(data.nbPagesCorrec(21), 21);
    cat.album->SetNombrePagesMini(22);
    // Caught by hand because the message is checked as well as the type; FAIL ends the test when
    // the call returns normally.
    try {
        data.nbPagesCorrec(21);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWorkflowDataProductAlbum.nbPagesCorrec: invalid page number"));
    }
}

TEST_F(AlbumWorkflow, FramesPerPageAndPhotoLimits)
{
    // No book is current yet, so this is the answer without any choice.
    EXPECT_EQ(data.nbFramesPerPage(), afpp_multi);
    cat.album->SetPhotoEn1erePage(true);
    TAlbumProduct* book = currentBook(10);
    // Written on the book itself, after it became current, so the workflow has no choice of its
    // own and reads the book's.
    book->SetnbFramesPerPage(afpp_one);
    EXPECT_EQ(data.nbFramesPerPage(), afpp_one); // the book's own choice
    struct TCase {
        TAlbumFramesPerPage perPage;
        qint32 pages;
        qint32 maxPhotos;
    } cases[] = {{afpp_one, 30, 30}, {afpp_multi, 30, 1 + 29 * 4}, {afpp_none, 20, 1 + 19 * 4}};
    // The first page holds one photo and the others up to four, so 30 pages take 1 + 29 * 4 = 117.
    // With one frame per page 30 pages take 30, and afpp_none counts like afpp_multi here. Setting
    // the choice on the workflow also writes it to the book.
    for (const TCase& c : cases) {
        data.SetnbFramesPerPage(c.perPage);
        data.SetnbPagesForBuild(c.pages);
        EXPECT_EQ(data.maxPhotosForBuild(), c.maxPhotos) << int(c.perPage);
        EXPECT_EQ(book->nbFramesPerPage(), c.perPage);
    }
    data.SetnbFramesPerPage(afpp_one);
    EXPECT_TRUE(data.hasMinMaxPhotos());
    // At 20 pages with one frame each the least is 20 pictures; with several frames the most is 1
    // + 19 * 4 = 77. With afpp_none there is no limit to report.
    EXPECT_EQ(data.getMinPhotos(), 20);
    data.SetnbFramesPerPage(afpp_multi);
    EXPECT_EQ(data.getMaxPhotos(), 1 + 19 * 4);
    data.SetnbFramesPerPage(afpp_none);
    EXPECT_FALSE(data.hasMinMaxPhotos());
}

TEST_F(AlbumWorkflow, ChoicesSkipBooksWithoutCoverOrPriceAndOfferTheFamilysRanges)
{
    GammeFond2* other = cat.AddRange(41, TAlbumCatalogue::kFamily, {4});
    cat.AddRange(42, 99, {4}); // another family
    auto noCover = std::make_unique<AlbumPhotographe2>();
    noCover->SetAlbumPhotographeId(10);
    // No cover has this id, so the book is left out of the choices. Book 11 below has an existing
    // cover but no price row, and is left out for that.
    noCover->SetCouvertureId(77);
    main.albumProducts.Add(std::move(noCover));
    auto noPrice = std::make_unique<AlbumPhotographe2>();
    noPrice->SetAlbumPhotographeId(11);
    noPrice->SetCouvertureId(1);
    main.albumProducts.Add(std::move(noPrice));

    auto choices = data.getChoiceAlbumProductList();
    ASSERT_EQ(choices->GetCount(), 1);
    TChoiceAlbumProduct* choice = choices->GetItem(0);
    EXPECT_EQ(choice->album, cat.album);
    ASSERT_NE(choice->price, nullptr);
    EXPECT_FALSE(choice->price->EstTarifPageSupplementaire());
    ASSERT_EQ(choice->choiceBackgroundRangeList->GetCount(), 2);
    EXPECT_EQ(choice->choiceBackgroundRangeList->GetItem(0)->backgroundRange, cat.range);
    EXPECT_TRUE(choice->choiceBackgroundRangeList->GetItem(0)->isDefault);
    EXPECT_EQ(choice->choiceBackgroundRangeList->GetItem(1)->backgroundRange, other);
    EXPECT_FALSE(choice->choiceBackgroundRangeList->GetItem(1)->isDefault);
    // Compares the shared pointers, so the second call must give the very same list and not a new
    // one with equal content.
    EXPECT_EQ(data.getChoiceAlbumProductList(), choices);
    EXPECT_EQ(data.getMinPrice(), TProductPrice::FromPrixAlbum(choice->price));

    // The choices need no current book, but the ranges, page models and backgrounds asked for
    // below belong to one.
    currentBook();
    auto ranges = data.getCurrentAlbumProductBackgroundRangeList();
    ASSERT_EQ(ranges->GetCount(), 2);
    EXPECT_EQ(ranges->GetItem(1), other);
    EXPECT_EQ(data.getPageModelList()->GetCount(), cat.size->PageModelList().Count());
    EXPECT_EQ(data.getBackgroundList()->GetCount(), 3);
}

TEST_F(AlbumWorkflow, MinimumPriceKeepsTheFirstOfTheLowestAndNoneGivesZero)
{
    auto second = std::make_unique<AlbumPhotographe2>();
    second->SetAlbumPhotographeId(12);
    second->SetCouvertureId(1);
    main.albumProducts.Add(std::move(second));
    cat.AddPrice(3, 19.0, false, 12);
    EXPECT_EQ(data.getMinPrice().price, TMoney::FromDouble(19.0));

    // Choices whose price rows all turned out to be extra-page prices.
    TWorkflowDataProductAlbum extraOnly(&main);
    // A second workflow is used because the first already keeps its list. The list must be made
    // while the rows are still base prices: flagged earlier, the books would not be choices at
    // all, and the case of choices without a usable price would not be reached.
    ASSERT_EQ(extraOnly.getChoiceAlbumProductList()->GetCount(), 2);
    for (PrixAlbum2* p : main.albumPrices)
        p->SetEstTarifPageSupplementaire(true);
    const TProductPrice none = extraOnly.getMinPrice();
    EXPECT_EQ(none.qty, 0);
    EXPECT_EQ(none.price, TMoney());
}

TEST_F(AlbumWorkflow, TheAskedPageIsGivenOnce)
{
    EXPECT_EQ(data.askedPageNum(), 1);
    data.SetaskedPageNum(7);
    // Reading uses the number up, so a caller that needs it twice has to keep the answer.
    EXPECT_EQ(data.askedPageNum(), 7);
    EXPECT_EQ(data.askedPageNum(), 1);
}

TEST_F(AlbumWorkflow, TheBuildRepeatsTheChosenPreviewsLayoutOnce)
{
    TAlbumProduct* book = currentBook(30);
    data.SetnbPagesForBuild(20);
    // The layout a preview drew with seed 991 on the same pictures.
    TAlbumProduct* twin = cat.AddBook();
    cat.Pictures(twin, 30);
    TAlbumsInfo& builder = *TCtrlScreenBase::WorkflowData<TAlbumsInfo>(&main);
    builder.BuildAlbum(&main, twin, 20);
    // Set after BuildAlbum, which draws the backgrounds from the same generator; the seed must be
    // in place exactly when the frames start to be laid out.
    TProcessRandom::SetSeed(991);
    builder.InitAlbumFrames(20, twin, false, afpp_multi);

    // A different seed for the process, so the layouts can match only if the build puts 991 back
    // itself.
    TProcessRandom::SetSeed(5);
    data.SetrandomSeedMem(991);
    data.BuildAlbumIfEmpty();
    EXPECT_EQ(framesOf(*book), framesOf(*twin));
    // -1 means that no seed is kept; the build has used it up.
    EXPECT_EQ(data.randomSeedMem(), -1);
    EXPECT_TRUE(data.isAlbumBuilt());
    EXPECT_FALSE(main.CallsOf("orderChanged").empty());

    // Built again without a preview: the seed is not used a second time.
    data.AlbumBuildReset();
    EXPECT_FALSE(data.isAlbumBuilt());
    // With no seed kept, the layout now follows this one and differs from the twin's. The reset
    // before it is needed because a book that counts as built would not be laid out again.
    TProcessRandom::SetSeed(6);
    data.BuildAlbumIfEmpty();
    EXPECT_NE(framesOf(*book), framesOf(*twin));
}

TEST_F(AlbumWorkflow, PreviewsAreBuiltFromTheMediaAndKeepTheirSeed)
{
    std::vector<std::unique_ptr<TStubPicture>> media;
    for (int i = 0; i < 2; ++i) {
        media.push_back(std::make_unique<TStubPicture>(QStringLiteral("m-%1").arg(i)));
        source.pictures.push_back(media.back().get());
    }
    auto choice = data.getChoiceAlbumProductList()->GetItem(0);
    TProcessRandom::SetSeed(1234);
    std::unique_ptr<TAlbumProduct> preview = data.getPreview(choice);
    // Two inner pages were asked for and the other four come with the book; the background preview
    // below has 4 + 4 = 8 in the same way.
    EXPECT_EQ(preview->Pages().size(), 6u);
    EXPECT_EQ(preview->ImgsAvailableList()->GetCount(), 1);
    EXPECT_EQ(main.GetOrder()->AlbumsProducts().Count(), 0); // not in the order
    EXPECT_GT(source.repository.use_count(), 1);            // the medium stays while the preview lives
    // Its seed lays the same picture out the same way again.
    TAlbumProduct twin(main.GetOrder());
    twin.SetAlbum(cat.album);
    twin.SetBackgroundRange(cat.range);
    // The preview took the first picture of the media, so the twin needs that same one for the
    // picture IDs to match.
    twin.ImgsAvailableList()->Add(media[0].get());
    TAlbumsInfo& builder = *TCtrlScreenBase::WorkflowData<TAlbumsInfo>(&main);
    builder.BuildAlbum(&main, &twin, 2);
    TProcessRandom::SetSeed(preview->randomSeedMem());
    builder.InitAlbumFrames(20, &twin, false, afpp_multi);
    EXPECT_EQ(framesOf(twin), framesOf(*preview));

    // A seed of -1 when the layout starts (after the two background draws)
    // is stored as 0, and 0 becomes the seed.
    const auto previous = [](quint32 seed) { return (seed - 1u) * 0xD94FA8CDu; }; // the generator run backwards
    // Starts the generator two steps before 0xFFFFFFFF, the bits of -1, one step for each
    // background draw, so that it stands at -1 when the layout begins. The sums are unsigned and
    // wrap at 32 bits. If a preview draws more or fewer numbers before its layout, the steps here
    // must change with it.
    TProcessRandom::SetSeed(qint32(previous(previous(0xFFFFFFFFu))));
    EXPECT_EQ(data.getPreview(choice)->randomSeedMem(), 0);

    EXPECT_EQ(data.getBackgroundPreview(cat.range, afpp_multi), nullptr); // no current book
    currentBook();
    std::unique_ptr<TAlbumProduct> bg = data.getBackgroundPreview(cat.range, afpp_one);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->Pages().size(), 8u);
    // The source has just two pictures and both are taken, though up to 16 are allowed.
    EXPECT_EQ(bg->ImgsAvailableList()->GetCount(), 2);
    EXPECT_EQ(bg->BackgroundRange(), cat.range);
    // Both previews must be gone before the count is read; what remains is the share of the source
    // itself.
    preview.reset();
    bg.reset();
    EXPECT_EQ(source.repository.use_count(), 1);
}

// A rebuild makes the new pages first: when it fails, the customer's pages
// and what they hold stay.
TEST_F(AlbumWorkflow, AFailedRebuildKeepsTheBooksPagesAndEdits)
{
    TAlbumProduct* book = currentBook(30);
    data.BuildAlbumIfEmpty();
    // A copy of the page pointers, so the comparison after the failed build shows that the same
    // page objects are still there, not equal new ones.
    const auto before = book->Pages();
    const QStringList layout = framesOf(*book);
    // Points into the current pages and may be used only while they live, which means not after
    // the build that succeeds.
    TCustomizedFrame* edited = before[4]->Frames().back();
    TStubPicture* chosen = cat.Picture(QStringLiteral("chosen"), 300, 200);
    edited->SetImage(chosen);

    data.AlbumBuildReset();
    book->SetBackgroundRange(cat.AddRange(43, TAlbumCatalogue::kFamily, {1, 2})); // none of the size's
    EXPECT_THROW(data.BuildAlbumIfEmpty(), Exception);
    EXPECT_EQ(book->Pages(), before);
    EXPECT_EQ(edited->Image(), chosen);
    // The old pages still count for picture use while their replacement waits, so a picture placed
    // on them is reported as used.
    EXPECT_TRUE(data.isUsingImage(chosen));

    // Once it can be built, the new pages replace the old ones.
    book->SetBackgroundRange(cat.range);
    data.BuildAlbumIfEmpty();
    EXPECT_TRUE(data.isAlbumBuilt());
    EXPECT_FALSE(data.isUsingImage(chosen));
    EXPECT_EQ(book->Pages().size(), before.size());
}

TEST_F(AlbumWorkflow, AFailedFirstBuildLeavesTheBookUnbuilt)
{
    TAlbumProduct* book = currentBook(10);
    cat.size->PageModelListStr({}); // nothing to lay out
    EXPECT_THROW(data.BuildAlbumIfEmpty(), Exception);
    // The build raised, and the pages it may have begun must not be found in the book; otherwise
    // it would count as built.
    EXPECT_EQ(book->CustomizedAlbumPageList()->GetCount(), 0);
    EXPECT_FALSE(data.isAlbumBuilt());
}

TEST_F(AlbumWorkflow, FillTakesTheFirstPicturesForTheFrontThenStartsAgainInside)
{
    cat.album->SetPhotoEn1erePage(true);
    cat.album->SetCouvertureImprimee(true);
    cat.album->SetCouvertureFrontCustomizable(true);
    cat.album->SetCouvertureBackCustomizable(true);
    cat.size->PageModelListStr({AlbumModelText(0, 1)});
    TAlbumProduct* book = currentBook(5);
    data.SetnbPagesForBuild(20);
    data.BuildAlbumIfEmpty();
    // Emptied first, so that the pictures checked below were placed by the fill that follows and
    // not by the build.
    data.removeAllPhotos();
    data.autofillUserFrames(true);
    const auto pages = book->Pages();
    // The front cover, the first page at index 2 and the back cover take pictures 1 to 3. The
    // inner pages start again at index 3 with picture 1, so indexes 3 to 7 use up all five and
    // index 8 is left with the example picture.
    EXPECT_EQ(idOf(pages.front()->Frames().back()), QStringLiteral("p-0001"));
    EXPECT_EQ(idOf(pages[2]->Frames().back()), QStringLiteral("p-0002"));
    EXPECT_EQ(idOf(pages.back()->Frames().back()), QStringLiteral("p-0003"));
    EXPECT_EQ(idOf(pages[3]->Frames().back()), QStringLiteral("p-0001"));
    EXPECT_EQ(idOf(pages[4]->Frames().back()), QStringLiteral("p-0002"));
    EXPECT_EQ(idOf(pages[8]->Frames().back()), main.DropExample()->ImageID());
    EXPECT_TRUE(data.isUsingImage(book->ImgsAvailableList()->GetItem(4)));
}

TEST_F(AlbumWorkflow, OneSidedBooksKeepTheirBlankBacksAtEvenPositions)
{
    cat.album->SetRectoVerso(false);
    FondAlbum2* bg = cat.size->BackgroundList().findById(4);
    struct TCase {
        const char* before; // C cover, P page with background, B blank
        const char* after;
    } cases[] = {{"CPPPP", "CBPBPBPBP"}, {"CBBPC", "CBPC"}, {"CBPBPCC", "CBPBPCC"}};
    // In "CPPPP" a blank goes in before each page, so the blanks stand at positions 2, 4, 6 and 8.
    // "CBBPC" loses its surplus blank, and the last case is already in order and stays the same.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.before);
        TAlbumProduct* book = currentBook();
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        for (const char* k = c.before; *k; ++k) {
            const qint32 num = qint32(pages.size()) + 1;
            if (*k == 'C')
                pages.push_back(std::make_unique<TCustomizedAlbumCover>(book, &main, TAlphaColor(0xFF000000), num));
            else if (*k == 'P')
                pages.push_back(std::make_unique<TCustomizedAlbumPage>(book, &main, bg, nullptr, num));
            else
                pages.push_back(std::make_unique<TCustomizedAlbumPage>(book, &main, num));
        }
        book->SetPages(std::move(pages));
        data.UpdatePages();
        QString got;
        qint32 num = 0;
        for (TCustomizedPageBase* page : book->Pages()) {
            // Inserting or dropping blanks shifts the pages behind them, so the numbers must run
            // from 1 without gaps afterwards.
            EXPECT_EQ(page->PageNum(), ++num);
            auto* p = dynamic_cast<TCustomizedAlbumPage*>(page);
            got += !p ? QLatin1Char('C') : p->BgAlbum() ? QLatin1Char('P') : QLatin1Char('B');
        }
        EXPECT_EQ(got, QLatin1String(c.after));
    }
}

TEST_F(AlbumWorkflow, ANewRangeSpreadsItsBackgroundsEvenly)
{
    EXPECT_FALSE(data.ChangeBackgroundsIfNotEmpty()); // no book
    cat.SetBackgrounds({4, 9});
    GammeFond2* narrow = cat.AddRange(41, TAlbumCatalogue::kFamily, {4});
    TAlbumProduct* book = cat.AddBook(narrow);
    data.SetcurrentAlbumProduct(book);
    EXPECT_FALSE(data.ChangeBackgroundsIfNotEmpty()); // not built
    // Goes straight to the builder, so the book can have five inner pages although the workflow
    // would raise the count to its minimum.
    TCtrlScreenBase::WorkflowData<TAlbumsInfo>(&main)->BuildAlbum(&main, book, 5);
    // The round brackets make five elements of value 4; braces would make a list of two, 5 and 4.
    EXPECT_EQ(backgroundsOf(*book), (std::vector<qint32>(5, 4)));

    for (qint32 seed : {3, 4, 5}) {
        TProcessRandom::SetSeed(seed);
        book->SetBackgroundRange(cat.range); // 4, 7 and 9; 7 is not of the size
        ASSERT_TRUE(data.ChangeBackgroundsIfNotEmpty());
        const auto ids = backgroundsOf(*book);
        ASSERT_EQ(ids.size(), 5u);
        // Two backgrounds fit the size, so four pages hold each of them twice whatever the seed.
        // The fifth page may get either and is not counted.
        EXPECT_EQ(std::count(ids.begin(), ids.begin() + 4, 4), 2) << seed;
        EXPECT_EQ(std::count(ids.begin(), ids.begin() + 4, 9), 2) << seed;
    }

    GammeFond2* absent = cat.AddRange(43, TAlbumCatalogue::kFamily, {7, 8});
    book->SetBackgroundRange(absent);
    // Kept to show that the error comes before any page is changed.
    const auto kept = backgroundsOf(*book);
    try {
        data.ChangeBackgroundsIfNotEmpty();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TWorkflowDataProductAlbum.ChangeBackgroundsIfNotEmpty: No background found"));
    }
    EXPECT_EQ(backgroundsOf(*book), kept);
}

TEST_F(AlbumWorkflow, TheOverviewPairsPagesIntoSpreads)
{
    TAlbumProduct* book = currentBook();
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    // Pages pair up as in an open book: an odd page is keyed by its own number and an even one by
    // the next. Page 1 stands alone on the right of "0001", 2 and 3 share "0003", and page 6 is
    // alone on the left of "0007".
    for (qint32 num = 1; num <= 6; ++num)
        pages.push_back(std::make_unique<TCustomizedAlbumPage>(book, &main, num));
    book->SetPages(std::move(pages));
    data.SetnbPagesForBuild(30);
    TFakeOverviewList list;
    data.UpdateControlList(list);
    EXPECT_EQ(list.detached, 1);
    ASSERT_EQ(list.spreads.size(), 4u);
    const auto all = book->Pages();
    const std::map<QString, std::pair<int, int>> expected{
        {QStringLiteral("0001"), {-1, 0}}, {QStringLiteral("0003"), {1, 2}},
        {QStringLiteral("0005"), {3, 4}},  {QStringLiteral("0007"), {5, -1}}};
    for (const auto& [key, sides] : expected) {
        SCOPED_TRACE(key.toStdString());
        // Uses at(), which raises for a missing key, where the index operator would add an empty
        // spread.
        const TFakeOverviewSpread& s = list.spreads.at(key);
        EXPECT_EQ(s.left, sides.first < 0 ? nullptr : all[size_t(sides.first)]);
        EXPECT_EQ(s.right, sides.second < 0 ? nullptr : all[size_t(sides.second)]);
        EXPECT_TRUE(s.initialized);
    }
    // The overview forgets the chosen count.
    EXPECT_EQ(data.GetnbPagesForBuild(), 20);

    EXPECT_NO_THROW(data.UpdateControlList(static_cast<TControl*>(nullptr)));
}

} // namespace
