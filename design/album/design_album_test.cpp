// The photo book's design step on the demonstration shop's books, in the real
// window over the laboratory simulator.
#include "design/album/ctrl_design_album.h"
#include "design/background/ctrl_popup_change_background.h"
#include "design/layout/ctrl_popup_change_frame_template.h"
#include "design/design_screens.h"
#include "design/testsupport/mobile_bar_check.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "listviews/overview/overview_list.h"
#include "order/base/screen_enums.h"
#include "order/order/print_order.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/frame_border.h"
#include "order/pages/page_model.h"
#include "order/products/album_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

#include <functional>
#include <map>

namespace {

// A picked picture, owned until the book takes it over, that counts the
// ends of its use.
class TPickedPicture : public IDragOrderImage
{
public:
    // fPicture is set from fOwned, which works because fOwned is declared first and members are
    // initialised in the order of declaration.
    explicit TPickedPicture(const QString& id) : fOwned(std::make_unique<TStubPicture>(id)), fPicture(fOwned.get()) {}
    // A pick without a picture: DraggedImage() returns null, which the step has to refuse.
    TPickedPicture() = default;
    TOrderImageBase* DraggedImage() override { return fPicture; }
    // Gives up ownership without deleting, since the book owns the picture from then on; otherwise
    // it would be deleted twice. Only the owned picture is released, but the call is counted for
    // whatever picture is passed.
    void DraggedImageDetach(TOrderImageBase* picture) override
    {
        if (picture == fOwned.get())
            fOwned.release();
        ++detached;
    }
    void DropUseEnd() override { ++ends; }

    int detached = 0;
    int ends = 0;

private:
    std::unique_ptr<TStubPicture> fOwned;
    // Stays set after the detach, so DraggedImage() still names the picture the book has taken
    // over.
    TOrderImageBase* fPicture = nullptr;
};

// A background list whose own "apply to all pages" box says `all`.
class TOtherBox : public IKZTguiAlbumBackgroundNotif
{
public:
    explicit TOtherBox(TCtrlDesignAlbum* step, bool all) : fStep(step), fAll(all) {}
    IMainFrame* getMain() override { return fStep->getMain(); }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return fStep->getBitmapTaskQueue(); }
    TBgAlbumData* backgroundByIndex(int index) override { return fStep->backgroundByIndex(index); }
    std::vector<TBgAlbumData*> backgroundList() override { return fStep->backgroundList(); }
    void onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* bg) override
    {
        fStep->onBgAlbumSelectedChanged(sender, bg);
    }
    // The one answer not forwarded to the step. It lets a case give this box and the step's own
    // box opposite states and see which one is obeyed.
    bool applyToAllPages(TKVguiListViewBase*) override { return fAll; }

private:
    // Not owned: the step has to outlive this object.
    TCtrlDesignAlbum* fStep;
    bool fAll;
};

// An aggregate filled by position, as in {true, 20, 6, {}}, so the order of the fields matters to
// the tests. An empty {} gives a two-sided book of 20 printed pages without pictures.
struct TBookSetup
{
    bool twoSided = true;
    int printedPages = 20;
    int pictures = 0;
    // Last changes to the album before its design step opens; left empty when a case needs none.
    std::function<void(AlbumPhotographe2&)> album;
};

// Opens the design step on a book shaped by TBookSetup and gives the tests helpers to answer
// message boxes and read pages. Handlers are mostly called directly on the step, so a test pumps
// the window only where a result comes later, such as a message box, a queued task or a change of
// step.
class DesignAlbumTest : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        ConnectOverviewsToWorkflows();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        RegisterDesignScreens();
    }

    // Dereferences without a check, so the workflow data must exist. Open calls it only after the
    // book is known to have started.
    static TWorkflowDataProductAlbum& Data(TMainNavi& w)
    {
        return *TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
    }

    // The variable book of the demonstration shop built with the setup and
    // its design step open.
    std::shared_ptr<TCtrlDesignAlbum> Open(TMainNavi& w, const TBookSetup& setup)
    {
        TProcessRandom::SetSeed(4242);
        std::vector<TOrderImageBase*> list;
        for (int i = 0; i < setup.pictures; ++i) {
            fPictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("b-%1").arg(i)));
            list.push_back(fPictures.back().get());
        }
        TAlbumProduct* book = DemoBookStart(w, kDemoBookVariable, list);
        if (!book)
            return nullptr;
        AlbumPhotographe2& album = *book->Album();
        // The album is changed before the step is entered, so that the step opens on a book of the
        // wanted shape. The callback comes after the two-sided flag and could therefore override
        // it.
        album.SetRectoVerso(setup.twoSided);
        if (setup.album)
            setup.album(album);
        Data(w).SetnbPagesForBuild(setup.printedPages);
        w.goWorkflowStep(wsDesignAlbum, false, true);
        std::shared_ptr<TCtrlDesignAlbum> step;
        PumpUntil(w, [&] {
            // Null while another step is active, so the callers' null check catches a design step
            // that never came up.
            step = std::dynamic_pointer_cast<TCtrlDesignAlbum>(w.ActiveStep());
            return step && w.IsGuiReady() && !w.TabControlMain().TransitionRunning();
        });
        return step;
    }

    // The message box answered: yes (or OK) or no (or Cancel).
    static bool Answer(TMainNavi& w, bool yes)
    {
        // Waits for the box to appear, and after the click for it to go, so that the caller sees
        // the state after the answer. False means that one of the two waits failed.
        if (!PumpUntil(w, [&] { return w.MsgBox() != nullptr; }))
            return false;
        TCtrlPopupMsgBox* box = w.MsgBox();
        if (yes)
            box->ButtonPopUpMsgBox1Click();
        else
            box->ButtonPopUpMsgBox2Click();
        return PumpUntil(w, [&] { return w.MsgBox() == nullptr; });
    }

    // The order given up before the next window: its book, changed for the
    // case, is not reloaded there.
    static void Leave(TMainNavi& w)
    {
        w.orderCancel();
        PumpUntil(w, [&] { return w.IsGuiReady(); });
    }

    // A copy of the page pointers in book order. Comparing two such lists shows both which pages
    // are there and their order; a list taken before a removal is only good for comparing, as its
    // removed pages may no longer exist.
    static std::vector<TCustomizedPageBase*> Pages(TCtrlDesignAlbum& step)
    {
        return step.Book()->CustomizedAlbumPageList()->ToArray();
    }

    static int CountOf(TCustomizedPageBase* page, TTypeFrame type)
    {
        int n = 0;
        for (TCustomizedFrame* f : page->Frames())
            n += f->TypeFrame() == type ? 1 : 0;
        return n;
    }

    // The book's own pictures the page's frames show.
    static int PicturesOn(TAlbumProduct* book, TCustomizedPageBase* page)
    {
        int n = 0;
        // Counts a frame only if autofill may use it, it holds an image and that image is among
        // the book's available pictures. A photo brought in from elsewhere is left out, and a
        // picture shown in two frames counts twice.
        for (TCustomizedFrame* f : page->Frames())
            if (f->isImageCustomizableForAutoFill() && f->Image() && book->ImgsAvailableList()->IndexOf(f->Image()) >= 0)
                ++n;
        return n;
    }

    // Holds the stub pictures of every book opened in a test, since one test may open several
    // windows in turn and the lists passed on hold bare pointers.
    std::vector<std::unique_ptr<TStubPicture>> fPictures;
};

TEST_F(DesignAlbumTest, OpeningShowsTheFrontCoverWithTheBooksCategoriesAndTheSpreadsInTheBar)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {});
    ASSERT_NE(step, nullptr) << int(w->WorkflowStep()) << qPrintable(fLog.Text());
    const int n = step->EntryCount();
    // Entries count the outsides and insides of both covers too: 20 + 4 = 24. Entry 0 is the front
    // cover and entry 23 the back cover.
    EXPECT_EQ(n, 24) << "20 printed pages and the four cover entries";
    EXPECT_EQ(step->PrintedPageCount(), 20);
    EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Edit Book Page"));
    EXPECT_EQ(step->ButtonCompleteProduct->Text(), QStringLiteral("Back to Overview"));
    EXPECT_EQ(step->ButtonBreadcrumbNext, nullptr) << "the step goes back, not on";
    EXPECT_FALSE(step->ButtonAutofill->Visible());
    EXPECT_TRUE(step->ButtonRemoveAll->Visible());
    EXPECT_TRUE(step->LayoutPagesCommand->Visible()) << "20 to 60 pages";
    ASSERT_NE(step->ButtonOptionsCategoryPageModel, nullptr);
    ASSERT_NE(step->ButtonOptionsCategoryBackground, nullptr);
    EXPECT_EQ(step->ButtonOptionsCategoryPageModel->Text(), QStringLiteral("Choose a frame template"));
    EXPECT_EQ(step->ButtonOptionsCategoryBackground->Text(), QStringLiteral("Choose a background"));
    EXPECT_EQ(step->CurrentPageIndex(), 0);
    EXPECT_EQ(step->TextPagging->Text(), QStringLiteral("Front Cover"));
    ASSERT_NE(step->OverviewList(), nullptr);
    // Items are fewer than entries because inner entries go in pairs: 24 / 2 + 1 = 13, two covers
    // and eleven spreads.
    EXPECT_EQ(step->OverviewList()->RootFolder()->Count(), n / 2 + 1) << "the covers alone and every spread";
    // The two canvases are linked and share the right canvas's magnet.
    TPanelDoublePageFrame* panel = step->DoublePanel();
    ASSERT_NE(panel, nullptr);
    // The link is checked from both sides, as each canvas holds its own pointer to the other.
    EXPECT_EQ(panel->CtrlCustomizedPage()->PageLinked(), panel->CtrlCustomizedPageLeft());
    EXPECT_EQ(panel->CtrlCustomizedPageLeft()->PageLinked(), panel->CtrlCustomizedPage());
    EXPECT_EQ(panel->CtrlCustomizedPageLeft()->MagnetTarget(), panel->CtrlCustomizedPage()->MagnetTarget());

    // Back to the overview, the book's pages left as they were.
    step->ButtonCompleteProductClick();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOverviewAlbum && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
    // The shared pointer keeps the step alive after it has closed, so its fields can still be
    // read. They must be null by then, as the controls they pointed to belonged to the closed
    // screen.
    EXPECT_EQ(step->LayoutContainer, nullptr);
    EXPECT_EQ(step->OverviewList(), nullptr);
    EXPECT_EQ(step->ButtonOptionsCategoryBackground, nullptr);
}

TEST_F(DesignAlbumTest, GoToPageIndexShowsTheSpreadOfAnyIndexAndRefusesOnesOutsideTheBook)
{
    for (const bool twoSided : {true, false}) {
        SCOPED_TRACE(twoSided ? "two-sided" : "single-sided");
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        auto step = Open(*w, {twoSided, 20, 0, {}});
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        const int n = step->EntryCount();
        // In a single-sided book a printed page takes two entries, its face and an empty back: 2 *
        // 20 + 4 = 44, against 20 + 4 = 24 for a two-sided one.
        ASSERT_EQ(n, twoSided ? 24 : 44) << "single-sided: each printed page followed by its back";
        EXPECT_EQ(step->PrintedPageCount(), 20);
        const std::vector<TCustomizedPageBase*> pages = Pages(*step);
        TPanelDoublePageFrame* panel = step->DoublePanel();
        // An index is rounded up to the even spread that shows it: 3 and 4 both give spread 4,
        // with entry 3 on the left and 4 on the right. Spread 0 has only a right page and spread n
        // only a left one. The index -1 is accepted as the empty place beside the front cover, as
        // n is beside the back cover. In the left and right columns -1 means no page.
        const struct
        {
            int index, spread, left, right;
            const char* style;
            bool back, next;
        } cases[] = {
            {-1, 0, -1, 0, "productoverviewalbumfront", false, true},
            {0, 0, -1, 0, "productoverviewalbumfront", false, true},
            {3, 4, 3, 4, "productoverviewalbumopen", true, true},
            {4, 4, 3, 4, "productoverviewalbumopen", true, true},
            {n - 3, n - 2, n - 3, n - 2, "productoverviewalbumopen", true, true},
            {n - 1, n, n - 1, -1, "productoverviewalbumback", true, false},
            {n, n, n - 1, -1, "productoverviewalbumback", true, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.index);
            step->goToPageIndex(c.index);
            EXPECT_EQ(step->CurrentPageIndex(), c.spread);
            // The sub-page index keeps the index as asked, while the page index holds its spread:
            // asking for 3 leaves 3 here and 4 there.
            EXPECT_EQ(step->CurrentSubPageIndex(), c.index);
            EXPECT_EQ(panel->CurrentPageLeft(), c.left < 0 ? nullptr : pages[size_t(c.left)]);
            EXPECT_EQ(panel->CurrentPage(), c.right < 0 ? nullptr : pages[size_t(c.right)]);
            EXPECT_EQ(panel->isDoublePageMode(), c.left >= 0 && c.right >= 0);
            EXPECT_EQ(panel->StyleLookup(), QLatin1String(c.style));
            EXPECT_EQ(step->ButtonBack->Enabled(), c.back);
            EXPECT_EQ(step->ButtonNext->Enabled(), c.next);
            EXPECT_EQ(step->TextPagging->Text(), step->Book()->DoublePageLabel(c.spread, plm_std));
        }
        // The nearest values outside the accepted range, so an end moved by one is noticed. For 24
        // entries these are -2 and 25, and the message names the range as [-1-24].
        for (const int bad : {-2, n + 1}) {
            try {
                step->goToPageIndex(bad);
                ADD_FAILURE() << "index " << bad << " was shown";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("TCtrlDesignAlbum.goToPageIndex: page index %1 not in range [-1-%2]")
                                           .arg(bad)
                                           .arg(n));
            }
        }
        // Next and Back move by one spread.
        step->goToPageIndex(0);
        step->ButtonNextClick();
        EXPECT_EQ(step->CurrentPageIndex(), 2);
        step->ButtonNextClick();
        EXPECT_EQ(step->CurrentPageIndex(), 4);
        step->ButtonBackClick();
        EXPECT_EQ(step->CurrentPageIndex(), 2);
        step->ButtonBackClick();
        EXPECT_EQ(step->CurrentPageIndex(), 0);
        // The loop opens a second window on another kind of book, so this order is given up first.
        Leave(*w);
    }
}

TEST_F(DesignAlbumTest, TheLimitsDecideWhereAPagePairMayBeAddedOrRemoved)
{
    // Rows differ in the limits, the book's kind or its page count, and the spreads listed are
    // those where an answer changes. Limits count printed pages. A two-sided removal takes two, so
    // 20 pages with a minimum of 16 may drop to 18, while a minimum of 20 forbids it. A
    // single-sided removal takes one, so a minimum of 19 still allows it from 20.
    const struct
    {
        const char* name;
        bool twoSided;
        int printed;
        int mini, maxi;
        // These two settings shift the first usable spread. With a fixed front cover nothing can
        // be added from spread 0, and without a photo on the first page spread 4 becomes
        // removable.
        bool frontCustomizable, photoOnFirst;
        bool commandsShown;
        // (spread, can add, can remove)
        std::vector<std::tuple<int, bool, bool>> spreads;
    } cases[] = {
        {"min equals max", true, 20, 20, 20, true, true, false, {{0, false, false}, {6, false, false}}},
        {"two-sided", true, 20, 16, 60, true, true, true,
         {{0, true, false}, {2, true, false}, {4, true, false}, {6, true, true}, {20, true, true}, {22, true, false},
          {24, false, false}}},
        {"no photo on the first page", true, 22, 20, 60, true, false, true, {{4, true, true}}},
        {"front cover fixed", true, 20, 20, 60, false, true, true, {{0, false, false}}},
        {"at the maximum", true, 60, 20, 60, true, true, true, {{0, false, false}, {6, false, true}}},
        {"at the minimum", true, 20, 20, 60, true, true, true, {{6, true, false}}},
        {"single-sided", false, 20, 19, 60, true, true, true,
         {{0, true, false}, {6, true, true}, {40, true, true}, {42, false, false}, {44, false, false}}},
        {"single-sided at its minimum", false, 20, 20, 60, true, true, true, {{6, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        auto step = Open(*w, {c.twoSided, c.printed, 0, [&](AlbumPhotographe2& a) {
                                  a.SetNombrePagesMini(c.mini);
                                  a.SetNombrePagesMaxi(c.maxi);
                                  a.SetCouvertureFrontCustomizable(c.frontCustomizable);
                                  a.SetPhotoEn1erePage(c.photoOnFirst);
                              }});
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        // Depends on the limits alone: the commands are hidden when minimum and maximum are equal,
        // whichever spread is shown.
        EXPECT_EQ(step->LayoutPagesCommand->Visible(), c.commandsShown);
        for (const auto& [spread, add, remove] : c.spreads) {
            SCOPED_TRACE(spread);
            step->goToPageIndex(spread);
            EXPECT_EQ(step->canAddAfter(), add);
            EXPECT_EQ(step->canRemoveCurrent(), remove);
            EXPECT_EQ(step->ButtonPageAdd->Enabled(), add);
            EXPECT_EQ(step->ButtonPageRemove->Enabled(), remove);
            // A request the rules refuse changes nothing, asks nothing.
            const int n = step->EntryCount();
            // Only the refused requests are made. An allowed addition would change the count, and
            // an allowed removal would open a question that would stay over the following spreads.
            if (!add)
                step->ButtonPageConfigurationAddAfterClick();
            if (!remove)
                step->ButtonPageConfigurationRemoveCurrentClick();
            EXPECT_EQ(step->EntryCount(), n);
            EXPECT_EQ(w->MsgBox(), nullptr) << qPrintable(w->MsgBox() ? w->MsgBox()->Message() : QString());
        }
        Leave(*w);
    }
}

TEST_F(DesignAlbumTest, APagePairGoesAfterTheSpreadShownAndItsSpreadIsShown)
{
    // The pair normally goes right after the right-hand page. From the front cover it goes after
    // the inside of that cover, entry 1, so it lands at 2 and 3. From the last spread, 22, it goes
    // before the inside of the back cover: the new entries are 22 and 23, and spread 24 shows the
    // second one beside that inside cover.
    const struct
    {
        const char* name;
        bool twoSided;
        int spread;
        // Where the first new page lands, and the spread shown then.
        int firstNew, shown;
    } cases[] = {
        {"front cover", true, 0, 2, 2},
        {"inner spread", true, 6, 7, 8},
        {"last spread: before the inside of the back cover", true, 22, 22, 24},
        {"single-sided front cover", false, 0, 2, 2},
        {"single-sided inner spread", false, 6, 7, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        auto step = Open(*w, {c.twoSided, 20, 0, {}});
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        const std::vector<TCustomizedPageBase*> before = Pages(*step);
        const int n = step->EntryCount();
        const int printed = step->PrintedPageCount();
        step->goToPageIndex(c.spread);
        step->ButtonPageAddClick();
        const std::vector<TCustomizedPageBase*> after = Pages(*step);
        ASSERT_EQ(int(after.size()), n + 2);
        // A single-sided book gains one printed page from the two entries, since the other entry
        // is the empty back.
        EXPECT_EQ(step->PrintedPageCount(), printed + (c.twoSided ? 2 : 1));
        EXPECT_EQ(step->CurrentPageIndex(), c.shown);
        // The old pages keep their order around the two new ones.
        std::vector<TCustomizedPageBase*> kept = after;
        // Taking the two new entries out again must give exactly the old list. The erased range
        // excludes its end, so firstNew 7 removes entries 7 and 8.
        kept.erase(kept.begin() + c.firstNew, kept.begin() + c.firstNew + 2);
        EXPECT_EQ(kept, before);
        // Page numbers start at 1 while entries start at 0, and the numbers after the insertion
        // have to move up by two.
        for (int i = 0; i < int(after.size()); ++i)
            EXPECT_EQ(after[size_t(i)]->PageNum(), i + 1) << "renumbered";
        EXPECT_EQ(after.back(), before.back()) << "the back cover stays last";
        EXPECT_EQ(after[after.size() - 2], before[before.size() - 2]) << "and the inside of the back cover before it";
        // The printed page of the pair has a background; a single-sided book's
        // other new page is an empty back.
        for (int k : {c.firstNew, c.firstNew + 1}) {
            auto* page = dynamic_cast<TCustomizedAlbumPage*>(after[size_t(k)]);
            ASSERT_NE(page, nullptr);
            // In a single-sided book the printed pages stand at even entries, on the right. A pair
            // placed at 2 is therefore face then back, but one placed at 7 is back then face,
            // which keeps the alternation with its neighbours.
            const bool printedPage = c.twoSided || k % 2 == 0;
            EXPECT_EQ(page->BgAlbum() != nullptr, printedPage) << k;
            if (!printedPage) {
                EXPECT_TRUE(page->Frames().empty());
            }
        }
        EXPECT_EQ(step->OverviewList()->RootFolder()->Count(), (n + 2) / 2 + 1) << "the overview refilled";
        Leave(*w);
    }
}

TEST_F(DesignAlbumTest, RemovingASpreadAsksFirstAndShowsTheSpreadThatTookItsPlace)
{
    for (const bool twoSided : {true, false}) {
        SCOPED_TRACE(twoSided ? "two-sided" : "single-sided");
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        // Starts at 22 pages so that a removal is allowed: a two-sided book goes down to 20, which
        // is the minimum of this shop's book.
        auto step = Open(*w, {twoSided, 22, 0, {}});
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        const std::vector<TCustomizedPageBase*> before = Pages(*step);
        const int printed = step->PrintedPageCount();
        step->goToPageIndex(8);
        ASSERT_TRUE(step->canRemoveCurrent());
        step->ButtonPageRemoveClick();
        ASSERT_TRUE(Answer(*w, false));
        EXPECT_EQ(Pages(*step), before) << "no: nothing removed";
        step->ButtonPageRemoveClick();
        ASSERT_TRUE(Answer(*w, true));
        std::vector<TCustomizedPageBase*> want = before;
        // Spread 8 shows entries 7 and 8, and the end of the erased range, 9, is not included.
        want.erase(want.begin() + 7, want.begin() + 9);
        EXPECT_EQ(Pages(*step), want);
        EXPECT_EQ(step->PrintedPageCount(), printed - (twoSided ? 2 : 1));
        // The index does not move. The former entries 9 and 10 have slid down to 7 and 8, so the
        // same spread number now shows the next pages.
        EXPECT_EQ(step->CurrentPageIndex(), 8);
        EXPECT_EQ(step->DoublePanel()->CurrentPage(), want[8]);
        EXPECT_EQ(step->DoublePanel()->CurrentPageLeft(), want[7]);
        Leave(*w);
    }
}

TEST_F(DesignAlbumTest, AddingPagesWithoutABackgroundOfThePageSizeIsRefusedAndChangesNothing)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // A range whose backgrounds are of no size of the shop.
    auto range = std::make_unique<GammeFond2>();
    // The range's only background id matches none of the shop's, so the search for one of the
    // book's page size comes back empty.
    range->SetFondAlbumIds({987654});
    step->Book()->SetBackgroundRangeOwned(std::move(range));
    step->goToPageIndex(6);
    // The page limits alone would allow the addition, so the refusal that follows can only come
    // from the missing background.
    ASSERT_TRUE(step->canAddAfter());
    const std::vector<TCustomizedPageBase*> before = Pages(*step);
    try {
        step->ButtonPageConfigurationAddAfterClick();
        ADD_FAILURE() << "pages without background were added";
    } catch (const EUser& e) {
        // Caught as EUser, the exception class for this refusal; another type would escape and
        // fail the test.
        EXPECT_EQ(e.Message(), QStringLiteral("This book's background range has no background of its page size: no "
                                              "page can be added."));
    }
    // The same pointers in the same order: the refusal comes before a page is made or inserted, so
    // there is no half-added spread.
    EXPECT_EQ(Pages(*step), before);
    EXPECT_EQ(step->CurrentPageIndex(), 6);
}

TEST_F(DesignAlbumTest, ABackgroundGoesOnThePageOrOnEveryPageAsTheBoxBesideTheReportingListSays)
{
    // In the last two rows the step's box and the other list's box say opposite things. Only a
    // step that asks the list reporting the choice gets both right; one that read its own box
    // would fail them.
    const struct
    {
        const char* name;
        bool stepBox;
        int otherBox; // -1: the step's own list reports
        bool all;
    } cases[] = {
        {"the step's box unticked", false, -1, false},
        {"the step's box ticked", true, -1, true},
        {"another list's box ticked", false, 1, true},
        {"another list's box unticked", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        auto step = Open(*w, {true, 20, 6, {}});
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        step->goToPageIndex(6);
        TCustomizedPageBase* selected = step->pageSelected();
        ASSERT_NE(selected, nullptr) << "a frame of the spread selected";
        // A photo background on two pages, to see it go.
        TPickedPicture picked(QStringLiteral("under-6"));
        // Called without a popup, as the step does not need one here. The photo goes under the
        // selected page only, first on spread 6 and then on spread 10.
        step->OnImageClick(nullptr, cpijo_changeBackgroundThisPage, &picked);
        step->goToPageIndex(10);
        TPickedPicture picked10(QStringLiteral("under-10"));
        step->OnImageClick(nullptr, cpijo_changeBackgroundThisPage, &picked10);
        step->goToPageIndex(6);
        // Read again because moving to another spread and back changes the selection, and the
        // choice below applies to the page selected at that time.
        selected = step->pageSelected();
        // The background of each album page before the choice, to compare with on the pages that
        // must stay as they were.
        std::map<TCustomizedPageBase*, FondAlbum2*> had;
        for (TCustomizedPageBase* page : Pages(*step))
            if (auto* albumPage = dynamic_cast<TCustomizedAlbumPage*>(page))
                had[page] = albumPage->BgAlbum();
        step->ButtonOptionsCategoryBackground->OnClick(step->ButtonOptionsCategoryBackground);
        ASSERT_NE(step->CtrlBackground(), nullptr);
        step->CheckBoxBackgroundAll->SetIsChecked(c.stepBox);
        const std::vector<TBgAlbumData*> backgrounds = step->backgroundList();
        ASSERT_GE(backgrounds.size(), 2u);
        TBgAlbumData* chosen = backgrounds[1];

        TOtherBox other(step.get(), c.otherBox == 1);
        TKZTguiAlbumBackground otherList(nullptr);
        // The deleter does nothing because `other` lives on the stack. It is declared before the
        // list, so it is destroyed after it and the list's notifier stays valid.
        otherList.SetNotif(std::shared_ptr<IKZTguiAlbumBackgroundNotif>(&other, [](auto*) {}));
        TKVguiListViewBase* sender = c.otherBox < 0 ? static_cast<TKVguiListViewBase*>(step->CtrlBackground()) : &otherList;
        // A first choice still waiting is replaced by the second.
        step->onBgAlbumSelectedChanged(sender, backgrounds[0]);
        // Two choices are made without pumping between them, so the first task cannot have run.
        // Holding its pointer also keeps its address from being reused, which makes the comparison
        // with the second task reliable.
        const std::shared_ptr<IThreadTask> first = step->OpAddTask();
        step->onBgAlbumSelectedChanged(sender, chosen);
        ASSERT_NE(step->OpAddTask(), first);
        ASSERT_TRUE(PumpUntil(*w, [&] { return !step->OpAddTask()->IsWaitingForExec() && w->IsGuiReady(); }));
        for (TCustomizedPageBase* page : Pages(*step)) {
            auto* albumPage = dynamic_cast<TCustomizedAlbumPage*>(page);
            if (!albumPage || !albumPage->IsCustomizable())
                continue;
            SCOPED_TRACE(page->PageNum());
            // Without the box only the selected page changes, not its neighbour on the same
            // spread.
            const bool changed = c.all || page == selected;
            if (!changed) {
                EXPECT_EQ(albumPage->BgAlbum(), had[page]);
            }
            if (changed) {
                EXPECT_EQ(albumPage->BgAlbum(), chosen->BackgroundAlbum());
                EXPECT_EQ(CountOf(page, TTypeFrame::FrameBgUser), 0) << "the photo background goes";
                TCustomizedFrame* bg = page->getFrameBackground();
                ASSERT_NE(bg, nullptr);
                // The background frame must show the new image as well; a page whose album
                // background changed but whose frame did not would still look the same.
                EXPECT_EQ(bg->Image(), chosen->Image());
            }
        }
        if (!c.all) {
            const std::vector<TCustomizedPageBase*> pages = Pages(*step);
            // Entry 10 is the right page of spread 10, where the second photo was placed. With all
            // pages chosen it would have been cleared by the loop's check above.
            EXPECT_EQ(CountOf(pages[10], TTypeFrame::FrameBgUser), 1) << "another page keeps its photo background";
        }
        EXPECT_EQ(step->frameSelected(), selected->getFrameBackground()) << "the selected page's background selected";
        Leave(*w);
    }
}

TEST_F(DesignAlbumTest, APhotoBackgroundForAllPagesIsOneUseUnderEveryPageWithABackground)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {true, 20, 4, {}});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = step->Book();
    step->goToPageIndex(6);
    TCustomizedPageBase* selected = step->pageSelected();
    ASSERT_NE(selected, nullptr);
    // Twice: the second replaces the first.
    TPickedPicture first(QStringLiteral("outside-1"));
    // The first photo is put under all pages only to be replaced, so a second frame left on a page
    // would show up in the count below.
    step->OnImageClick(nullptr, cpijo_changeBackgroundAllPages, &first);
    EXPECT_EQ(first.ends, 1) << "the pick's use ended";
    TPickedPicture picked(QStringLiteral("outside"));
    // Taken before the pick, because ownership passes to the book during it. The pointer is then
    // used to recognise the picture.
    TOrderImageBase* outside = picked.DraggedImage();
    step->OnImageClick(nullptr, cpijo_changeBackgroundAllPages, &picked);
    EXPECT_EQ(picked.ends, 1);
    EXPECT_EQ(picked.detached, 1) << "the book took the picture over";
    // Asking the book to add the same picture again must hand back the one it already uses, and
    // not a second use of it.
    TOrderImageBase* used = book->ImageUsedAdd(outside);
    EXPECT_EQ(used, outside);
    int under = 0;
    for (TCustomizedPageBase* page : Pages(*step)) {
        SCOPED_TRACE(page->PageNum());
        const auto frames = page->Frames();
        int bgIndex = -1;
        for (int k = 0; k < int(frames.size()); ++k)
            if (frames[size_t(k)]->isFrameBackground()) {
                bgIndex = k;
                break;
            }
        // A page gets the photo only if it can be customized and has a background frame to put it
        // on; other pages must have none.
        const bool wanted = page->IsCustomizable() && bgIndex >= 0;
        EXPECT_EQ(CountOf(page, TTypeFrame::FrameBgUser), wanted ? 1 : 0);
        if (!wanted)
            continue;
        // Frames are listed from the bottom up, so the entry after the background is drawn
        // directly over it and beneath the page's pictures.
        TCustomizedFrame* photo = frames[size_t(bgIndex + 1)];
        EXPECT_EQ(photo->TypeFrame(), TTypeFrame::FrameBgUser) << "just above the background";
        EXPECT_EQ(photo->Image(), used) << "one use for every page";
        // The photo takes the background's full width from the left edge, whatever its own
        // proportions.
        EXPECT_FLOAT_EQ(photo->Width(), frames[size_t(bgIndex)]->Width());
        EXPECT_FLOAT_EQ(photo->PositionX(), 0);
        ++under;
    }
    EXPECT_GT(under, 10);
    ASSERT_NE(step->frameSelected(), nullptr);
    EXPECT_EQ(step->frameSelected()->TypeFrame(), TTypeFrame::FrameBgUser);
    EXPECT_EQ(step->frameSelected()->Page(), selected);

    // A pick without picture is refused, and its use still ends.
    TPickedPicture none;
    try {
        step->OnImageClick(nullptr, cpijo_changeBackgroundThisPage, &none);
        ADD_FAILURE() << "a pick without picture was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TCtrlDesignAlbum.OnImageClick/ImageUsedAdd: unexpected result"));
    }
    // The use has to end on the failing path too, although the exception leaves OnImageClick
    // early.
    EXPECT_EQ(none.ends, 1);
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_changeBackgroundAllPages), QStringLiteral("Use a photo as background:"));
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_changeBackgroundThisPage), QStringLiteral("Use a photo as background:"));
}

TEST_F(DesignAlbumTest, RemoveAllPhotosEmptiesTheSpreadShownOnly)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // With 24 pictures for 20 printed pages, the spread emptied below has pictures to lose; the
    // check before the click makes sure of it.
    auto step = Open(*w, {true, 20, 24, {}});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = step->Book();
    const std::vector<TCustomizedPageBase*> pages = Pages(*step);
    step->goToPageIndex(8);
    ASSERT_GT(PicturesOn(book, pages[7]) + PicturesOn(book, pages[8]), 0);
    // Counts for the whole book before the click, so that a picture lost on another spread is
    // noticed too.
    std::vector<int> others;
    for (TCustomizedPageBase* p : pages)
        others.push_back(PicturesOn(book, p));
    step->ButtonRemoveAllClick();
    // The answer "no" comes first, on the same spread, so the later emptying can only be due to
    // the "yes".
    ASSERT_TRUE(Answer(*w, false));
    EXPECT_GT(PicturesOn(book, pages[7]) + PicturesOn(book, pages[8]), 0) << "no: nothing emptied";
    step->ButtonRemoveAllClick();
    ASSERT_TRUE(Answer(*w, true));
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(PicturesOn(book, pages[i]), i == 7 || i == 8 ? 0 : others[i]) << i;
}

TEST_F(DesignAlbumTest, TheBorderBoxesSpreadTheSelectedFramesBorderOverThePageOrTheBook)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {true, 20, 24, {}});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const std::vector<TCustomizedPageBase*> pages = Pages(*step);
    // Of each page: the frames with a 3 mm border, and those a border belongs on.
    const auto bordered = [](TCustomizedPageBase* page) {
        std::pair<int, int> n{0, 0};
        for (TCustomizedFrame* f : page->Frames()) {
            if (f->isBorderEditable()) {
                ++n.second;
                n.first += f->FrameBorder() && f->FrameBorder()->BorderThickness() == 3 ? 1 : 0;
            } else {
                EXPECT_EQ(f->FrameBorder(), nullptr) << "a background or clip-art keeps no border";
            }
        }
        return n;
    };
    // An inner left page with several picture frames.
    int p = -1;
    // Left pages stand at odd entries, and the bound leaves the back cover out: with 24 entries
    // the last one tried is 21. Two editable frames are needed, or bordering one frame and
    // bordering the page would look alike.
    for (int i = 1; i + 2 < int(pages.size()) && p < 0; i += 2)
        if (bordered(pages[i]).second >= 2)
            p = i;
    ASSERT_GE(p, 0) << "the demonstration book has a page of several frames";
    step->goToPageIndex(p);
    TCustomizedFrame* selected = nullptr;
    for (TCustomizedFrame* f : pages[p]->Frames())
        if (!selected && f->isBorderEditable())
            selected = f;
    // Selected by hand, since the selection made on opening the spread may lie on the other page.
    step->setFrameSelected(selected);
    // The boxes and the thickness control exist only once the border options are shown, so their
    // pointers are checked after this call.
    step->BorderOptionsShow();
    ASSERT_TRUE(step->CheckBoxBorderAllInPage && step->CheckBoxBorderAllInAlbum && step->SpinBoxBorderThickness);
    step->SpinBoxBorderThickness->SetValue(3);
    EXPECT_EQ(bordered(pages[p]).first, 1) << "no box ticked: the selected frame only";

    // Ticking the box spreads the selected frame's present border at once, with no new thickness
    // entered. The facing page of the same spread must stay without.
    step->CheckBoxBorderAllInPage->SetIsChecked(true);
    for (int i = 0; i < int(pages.size()); ++i) {
        const auto n = bordered(pages[i]);
        EXPECT_EQ(n.first, i == p ? n.second : 0) << "page " << i;
    }

    step->CheckBoxBorderAllInAlbum->SetIsChecked(true);
    // The book includes the page, so the narrower box is switched off while the wider one is
    // ticked.
    EXPECT_FALSE(step->CheckBoxBorderAllInPage->Enabled());
    for (int i = 0; i < int(pages.size()); ++i) {
        const auto n = bordered(pages[i]);
        EXPECT_EQ(n.first, n.second) << "page " << i;
    }
    // A thickness of 0 over the whole book takes every border off.
    step->SpinBoxBorderThickness->SetValue(0);
    for (TCustomizedPageBase* page : pages)
        for (TCustomizedFrame* f : page->Frames())
            EXPECT_EQ(f->FrameBorder(), nullptr);
    Leave(*w);
}

TEST_F(DesignAlbumTest, APageModelIsAppliedOnlyAfterOk)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {true, 20, 0, {}});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->goToPageIndex(8);
    TCustomizedPageBase* page = step->pageSelected();
    ASSERT_NE(page, nullptr);
    step->ButtonOptionsCategoryPageModel->OnClick(step->ButtonOptionsCategoryPageModel);
    ASSERT_NE(step->CtrlPageModel(), nullptr);
    EXPECT_EQ(step->CurrentOptionCategory(), step->ButtonOptionsCategoryPageModel);
    // Clicked again: back to the frame tools; once more: the list again.
    step->ButtonOptionsCategoryPageModel->OnClick(step->ButtonOptionsCategoryPageModel);
    // The category works as a toggle: closing the list must clear its pointer, and the frame tools
    // return in its place.
    EXPECT_EQ(step->CtrlPageModel(), nullptr);
    EXPECT_NE(step->ButtonViewFullScreen, nullptr);
    step->ButtonOptionsCategoryPageModel->OnClick(step->ButtonOptionsCategoryPageModel);
    ASSERT_NE(step->CtrlPageModel(), nullptr);
    const std::vector<PageModeleKZT*> models = step->pageModelList();
    ASSERT_GE(models.size(), 2u);
    // The model whose frame count differs from the page's.
    const auto userFrames = [](TCustomizedPageBase* p) {
        int n = 0;
        for (TCustomizedFrame* f : p->Frames())
            n += f->isImageCustomizableForAutoFill() ? 1 : 0;
        return n;
    };
    const int had = userFrames(page);
    PageModeleKZT* model = nullptr;
    // A different, non-zero frame count makes the change visible; a model with the same count
    // could pass without having been applied. If several fit, the last one is used.
    for (PageModeleKZT* m : models)
        if (m->Cadres().Count() != had && !m->Cadres().IsEmpty())
            model = m;
    ASSERT_NE(model, nullptr);
    const std::vector<TCustomizedFrame*> before = page->Frames();
    // The null popup stands for a choice from the step's own column. The call only asks; the page
    // is changed after the answer.
    step->onPageModelSelectedChanged(step->CtrlPageModel(), model, nullptr);
    ASSERT_TRUE(Answer(*w, false));
    EXPECT_EQ(page->Frames(), before) << "cancel: the page as it was";
    step->onPageModelSelectedChanged(step->CtrlPageModel(), model, nullptr);
    ASSERT_TRUE(Answer(*w, true));
    EXPECT_EQ(userFrames(page), int(model->Cadres().Count()));
    // The model replaces the frames, so the selected one is gone. With no selected page there is
    // nothing for the categories to act on, which is why they are off below.
    EXPECT_EQ(step->frameSelected(), nullptr);
    // No page selected any more: the categories are off and the frame tools back.
    EXPECT_FALSE(step->ButtonOptionsCategoryPageModel->Enabled());
    EXPECT_EQ(step->CtrlPageModel(), nullptr);
    EXPECT_NE(step->ButtonViewFullScreen, nullptr);
}

TEST_F(DesignAlbumTest, TheMobileDesignMovesOnePageAtATimeAndItsNextGoesBackToTheOverview)
{
    // Set before the window is opened, so that the step is built with the mobile layout.
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(step->OverviewList(), nullptr) << "no overview bar in the mobile design";
    ExpectMobileBarFits(*w, *step);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 4; ++i) {
        step->ButtonNextClick();
        seen.emplace_back(step->CurrentSubPageIndex(), step->CurrentPageIndex());
    }
    // Pairs of sub-page and spread. Four clicks from the front cover pass entries 1 to 4, and the
    // spread changes on every second one: entries 1 and 2 belong to spread 2, 3 and 4 to spread 4.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 4}, {4, 4}}));
    step->ButtonBackClick();
    // Back also moves one page, from entry 4 to 3, which stays on the same spread.
    EXPECT_EQ(step->CurrentSubPageIndex(), 3);
    EXPECT_TRUE(step->ButtonAddPageMobile->Enabled() == step->canAddAfter());
    EXPECT_TRUE(step->hasActionNext());
    // True means the step has dealt with the action itself; the change to the overview still has
    // to be pumped through.
    EXPECT_TRUE(step->OnActionNext());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOverviewAlbum && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
}

TEST_F(DesignAlbumTest, TheFrameTemplatePopupClosesOnlyOnOkAndTheBackgroundPopupsBoxDecides)
{
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w, {});
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->goToPageIndex(8);
    TCustomizedPageBase* page = step->pageSelected();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(step->ButtonChangeLayoutMobile->Enabled());

    // "Change Layout": the frame-template popup over the step.
    step->ButtonChangeLayoutClick();
    std::shared_ptr<TCtrlPopupChangeFrameTemplate> layout;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        layout = std::dynamic_pointer_cast<TCtrlPopupChangeFrameTemplate>(w->getCurrentController());
        // The popup may be on top before its list is made, so the wait asks for both.
        return layout && layout->CtrlPageModel();
    }));
    const std::vector<PageModeleKZT*> models = step->pageModelList();
    ASSERT_FALSE(models.empty());
    const auto userFrames = [](TCustomizedPageBase* p) {
        int n = 0;
        for (TCustomizedFrame* f : p->Frames())
            n += f->isImageCustomizableForAutoFill() ? 1 : 0;
        return n;
    };
    const int had = userFrames(page);
    PageModeleKZT* model = nullptr;
    for (PageModeleKZT* m : models)
        if (m->Cadres().Count() != had && !m->Cadres().IsEmpty())
            model = m;
    ASSERT_NE(model, nullptr);
    // Goes through the popup's handler rather than the step's, because closing on OK and staying
    // open on Cancel is what is tested here.
    layout->onPageModelSelectedChanged(layout->CtrlPageModel(), model, nullptr);
    ASSERT_TRUE(Answer(*w, false));
    EXPECT_EQ(userFrames(page), had);
    EXPECT_EQ(w->getCurrentController(), layout) << "Cancel leaves the popup open";
    layout->onPageModelSelectedChanged(layout->CtrlPageModel(), model, nullptr);
    ASSERT_TRUE(Answer(*w, true));
    EXPECT_EQ(userFrames(page), model->Cadres().Count()) << "the model laid out";
    // The shared pointer held here keeps the closed popup alive, so a new controller cannot have
    // its address and be taken for it.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->getCurrentController() != layout; })) << "OK closes the popup";

    // "Change Background": the popup's own box says all pages.
    step->goToPageIndex(8);
    // The spread was opened again just before, because laying out a model drops the selection and
    // this popup needs a selected page.
    step->ButtonChangeBackgroundClick();
    std::shared_ptr<TCtrlPopupChangeBackgroundAlbum> popup;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        popup = std::dynamic_pointer_cast<TCtrlPopupChangeBackgroundAlbum>(w->getCurrentController());
        return popup && popup->List();
    }));
    // With the column's box absent, the choice for all pages can only come from the box in the
    // popup.
    EXPECT_EQ(step->CheckBoxBackgroundAll, nullptr) << "the step's own column is not shown";
    popup->CheckBoxAll()->SetIsChecked(true);
    const std::vector<TBgAlbumData*> backgrounds = step->backgroundList();
    ASSERT_GE(backgrounds.size(), 2u);
    auto* list = dynamic_cast<TKZTguiAlbumBackground*>(popup->List());
    ASSERT_NE(list, nullptr);
    TKVguiThumbInfo second;
    // Positions count from 0, so 1 is the entry compared below as backgrounds[1].
    second.indice = 1;
    list->selectBgAlbum(second);
    // Waits for the popup to close and for the window to be ready, since the backgrounds are
    // applied by a task and not within the selection call.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->getCurrentController() != popup && w->IsGuiReady(); }));
    for (TCustomizedPageBase* p : Pages(*step))
        if (auto* albumPage = dynamic_cast<TCustomizedAlbumPage*>(p); albumPage && albumPage->IsCustomizable()) {
            EXPECT_EQ(albumPage->BgAlbum(), backgrounds[1]->BackgroundAlbum()) << p->PageNum();
        }
}

} // namespace
