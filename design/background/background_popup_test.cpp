// The background popups on the real window over the laboratory simulator,
// opened by stand-in design steps that record what reaches them.
#include "design/background/ctrl_popup_change_background.h"
#include "design/design_screens.h"
#include "order/base/ctrl_screen_base.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/media/workflow_data_source.h"

#include <gtest/gtest.h>

namespace {

// What a design step sees of the popup: the questions of the list, the
// choices, and the picked photo's operation through the jump popup's title.
struct TOpenerLog
{
    int mainAsked = 0;
    int queueAsked = 0;
    // One entry is added for each backgroundByIndex call, so a single tap on element 2 has to
    // leave exactly {2}; a repeated lookup would show as a second entry.
    std::vector<int> indexesAsked;
    int listAsked = 0;
    // Stored as void* so that one log type serves both item types. The pointers are only counted,
    // since what they point at is not a real background.
    std::vector<void*> chosen;
    std::vector<TKVguiListViewBase*> senders;
    // Whether the sender said "all pages", asked as the step does.
    std::vector<bool> allPagesAtChoice;
    // Whether the popup was still open when the step's queued work ran.
    std::vector<bool> openWhenApplied;
    // One entry for each title request. It is how the tests learn which operation the popup passed
    // on to the jump popup.
    std::vector<TCtrlPopupImageJumpOp> jumpTitlesAsked;
};

// TNotif is the list's notification interface and TItem the background type it deals in.
// Everything the two steps share sits here; a derived class adds just the selection handler, whose
// name and item type differ between the interfaces.
template <class TNotif, class TItem>
class TFakeOpenerBase : public TNotif, public ICtrlPopupImageJumpNotif
{
public:
    explicit TFakeOpenerBase(TMainNavi& w) : fWindow(w) {}

    IMainFrame* getMain() override
    {
        ++log.mainAsked;
        return &fWindow;
    }
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        // The count goes up before the window's own workflow data source is asked for its queue,
        // so the list works with a real task queue and not a substitute.
        ++log.queueAsked;
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&fWindow)->bitmapTaskQueue();
    }
    TItem* backgroundByIndex(int index) override
    {
        // The index is logged before the bounds check, so an index outside 0 to 3 is still
        // recorded when at() throws. A negative index becomes a huge size_t and throws as well.
        // Index 2 yields the address of the third token, which must be passed around but not
        // dereferenced as a TItem.
        log.indexesAsked.push_back(index);
        return reinterpret_cast<TItem*>(&fTokens.at(size_t(index)));
    }
    // None to paint: the tokens stand for backgrounds and are never drawn.
    std::vector<TItem*> backgroundList() override
    {
        ++log.listAsked;
        return {};
    }
    // This is the step's own answer, which the tests set to disagree with the popup's box. With
    // the step's box ticked and the popup's clear, the list must still report false.
    bool applyToAllPages(TKVguiListViewBase*) override { return ownBoxTicked; }

    // Empty because no test here picks a picture in the jump popup; they stop at its title.
    void OnImageClick(TCtrlPopupBase*, TCtrlPopupImageJumpOp, IDragOrderImage*) override {}
    QString PopupTitle(TCtrlPopupBase*, TCtrlPopupImageJumpOp op) override
    {
        log.jumpTitlesAsked.push_back(op);
        return QStringLiteral("Use a photo as background:");
    }

    // As the photo-book step does: the application queued as a blocking task.
    template <class TSender>
    void choice(TKVguiListViewBase* sender, TItem* background, TSender* list)
    {
        log.senders.push_back(sender);
        log.chosen.push_back(background);
        // The list is asked at the moment of the choice, while the popup is still open. The step's
        // own applyToAllPages is not called directly here, so the logged value is what the list
        // makes of both boxes.
        log.allPagesAtChoice.push_back(list->applyToAllPages());
        // The lambda runs later from the window's queue and uses this object, so the opener must
        // outlive the queued call. An unset popupOpen is logged as false instead of being called,
        // which would throw.
        fWindow.GuiQueueAddCall([this] { log.openWhenApplied.push_back(popupOpen && popupOpen()); }, true, {});
    }

    TOpenerLog log;
    bool ownBoxTicked = false;
    // Filled in by TBoth::open for the popup opened last; empty until then.
    std::function<bool()> popupOpen;

protected:
    TMainNavi& fWindow;
    // Four addressable bytes, so the indexes a test may pick are 0 to 3.
    std::array<char, 4> fTokens{};
};

class TFakeAlbumOpener : public TFakeOpenerBase<IKZTguiAlbumBackgroundNotif, TBgAlbumData>
{
public:
    using TFakeOpenerBase::TFakeOpenerBase;
    void onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* background) override
    {
        // The sender arrives as the general list type, but choice needs the concrete list to call
        // its applyToAllPages, hence the cast. The calendar opener does the same with its own list
        // type.
        choice(sender, background, dynamic_cast<TKZTguiAlbumBackground*>(sender));
    }
};

class TFakeCalendarOpener : public TFakeOpenerBase<IKZTguiCalendarBackgroundNotif, TTemplateVandrelData>
{
public:
    using TFakeOpenerBase::TFakeOpenerBase;
    void onBgCalendarSelectedChanged(TKVguiListViewBase* sender, TTemplateVandrelData* background) override
    {
        choice(sender, background, dynamic_cast<TKZTguiCalendarBackground*>(sender));
    }
};

// Gives null when the component found under that name is not a TControl.
TControl* panelOf(TMainNavi& w, const char* name) { return dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name))); }

class BackgroundPopup : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then both groups of screens are registered. GoogleTest
        // runs this before each test, so the registrations are repeated for each one.
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterDesignScreens();
    }

    // Both popups, each over its own stand-in step, for the cases both share.
    struct TBoth
    {
        explicit TBoth(TMainNavi& w) : album(std::make_shared<TFakeAlbumOpener>(w)),
                                       calendar(std::make_shared<TFakeCalendarOpener>(w))
        {
        }
        // Returns the common base type, so a test can run the same steps for both popups. The
        // opener is passed twice because the one object implements both the list's interface and
        // the jump popup's.
        std::shared_ptr<TCtrlPopupChangeBackgroundBase> open(TMainNavi& w, bool forAlbum)
        {
            std::shared_ptr<TCtrlPopupChangeBackgroundBase> p;
            if (forAlbum)
                p = TCtrlCommonBase::Create<TCtrlPopupChangeBackgroundAlbum>(
                    &w, album, album, panelOf(w, "PanelPopUpChangeBackground"));
            else
                p = TCtrlCommonBase::Create<TCtrlPopupChangeBackground>(
                    &w, calendar, calendar, panelOf(w, "PanelPopUpChangeBackground"));
            // The probe below is stored in openers that outlast the popup. Holding a shared
            // pointer in it would keep a closed popup alive until the next open; with the weak
            // one, a destroyed popup simply counts as not open.
            std::weak_ptr<TCtrlPopupChangeBackgroundBase> weak = p;
            const auto opened = [weak] {
                auto q = weak.lock();
                return q && q->Opened();
            };
            // Both openers get the probe whichever popup was created, so neither keeps one for an
            // earlier popup. It is in place before popupAdd shows the popup.
            album->popupOpen = opened;
            calendar->popupOpen = opened;
            w.popupAdd(p);
            return p;
        }
        // Both accessors return references, so a test can clear the log with log = {} or set the
        // box on the opener itself.
        TOpenerLog& log(bool forAlbum) { return forAlbum ? album->log : calendar->log; }
        bool& ownBox(bool forAlbum) { return forAlbum ? album->ownBoxTicked : calendar->ownBoxTicked; }
        std::shared_ptr<TFakeAlbumOpener> album;
        std::shared_ptr<TFakeCalendarOpener> calendar;
    };

    // The jump popup shows the current product's pictures: a monthly calendar's here.
    bool CalendarMade(TMainNavi& w)
    {
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w);
        data->SetcalType(ct_month);
        w.setWorkflowType(TWorkflowCalendarMonthly);
        // The load call is itself the condition: it is repeated while the window's work is pumped,
        // until it returns true or the wait gives up.
        if (!PumpUntil(w, [&] { return w.LoadWebSvcTemplateVandrelInfo(-2, -1, -1); }))
            return false;
        auto backgrounds = data->getCalendarTemplateVandrelDataList();
        // A missing list and an empty one both end the setup here, so GetItem(0) below has an
        // element to return.
        if (!backgrounds || backgrounds->GetCount() == 0)
            return false;
        TTemplateVandrelData* tpl = backgrounds->GetItem(0);
        // The order matters: the template is turned into a product only once it is ready, and a
        // wait that fails skips the choice and returns false.
        return PumpUntil(w, [&] { return tpl->isReady(); }) &&
               data->chooseBackground(data->getCalendarProductFromTemplateVandrelData(tpl), tpl) != nullptr;
    }

    // A tap on the list's element at that index, as the list reports it.
    static void pick(TCtrlPopupChangeBackgroundBase& popup, int index)
    {
        // Only the index is filled in. The real list then looks up the item through
        // backgroundByIndex and reports it to the opener's selection handler, so the tap travels
        // the popup's own path.
        TKVguiThumbInfo info;
        info.indice = index;
        // The two lists name their selection method differently, so the concrete type decides. A
        // closed popup has no list and ends in FAIL, which leaves only this function; the caller's
        // check on log.chosen then stops the test.
        if (auto* a = dynamic_cast<TKZTguiAlbumBackground*>(popup.List()))
            a->selectBgAlbum(info);
        else if (auto* c = dynamic_cast<TKZTguiCalendarBackground*>(popup.List()))
            c->selectBgCalendar(info);
        else
            FAIL() << "the popup shows no background list";
    }
};

} // namespace

TEST_F(BackgroundPopup, OpeningBuildsTheBoxTheButtonAndTheListInThatOrderAtTheNominalSize)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TBoth both(*w);
    for (bool forAlbum : {true, false}) {
        SCOPED_TRACE(forAlbum ? "photo book" : "calendar");
        auto p = both.open(*w, forAlbum);
        ASSERT_TRUE(p->Opened());
        EXPECT_EQ(p->OriginalWidth(), 900);
        EXPECT_EQ(p->OriginalHeight(), 300);
        EXPECT_TRUE(p->showImagesWorkingWait());
        EXPECT_EQ(p->GroupBox()->Text(), QStringLiteral("Choose a Layout"));
        ASSERT_NE(p->CheckBoxRow(), nullptr);
        EXPECT_EQ(p->CheckBoxAll()->Text(), QStringLiteral("Apply to all pages"));
        EXPECT_FALSE(p->CheckBoxAll()->IsChecked());
        EXPECT_EQ(p->PhotoBackgroundButton()->Text(), QStringLiteral("Choose a photo as background"));
        EXPECT_EQ(p->PhotoBackgroundButton()->StyleLookup(), QStringLiteral("btnfloatinglow"));
        // Positions and sizes mean nothing until the layout has been given a width, so the window
        // is pumped first.
        ASSERT_TRUE(PumpUntil(*w, [&] { return p->Layout()->Width() > 0; }));
        // Stacked from the top: the row, the button, then the list filling the rest.
        const float rowBottom = p->CheckBoxRow()->Position().y() + p->CheckBoxRow()->Height();
        const float buttonTop = p->PhotoBackgroundButton()->Position().y();
        const float buttonBottom = buttonTop + p->PhotoBackgroundButton()->Height();
        EXPECT_EQ(p->CheckBoxRow()->Position().y(), 0);
        EXPECT_EQ(p->CheckBoxRow()->Height(), 35);
        // With the row at 0 and 35 high, the button starts at 45. The list starts 10 below the
        // button's bottom edge and must end exactly at the layout's height.
        EXPECT_EQ(buttonTop, rowBottom + 10);
        EXPECT_EQ(p->ListScrollBox()->Position().y(), buttonBottom + 10);
        EXPECT_EQ(p->ListScrollBox()->Position().y() + p->ListScrollBox()->Height(), p->Layout()->Height());
        ASSERT_NE(p->List(), nullptr);
        EXPECT_TRUE(p->List()->AutoCapture());
        EXPECT_EQ(p->List()->DragMode(), TDragMode::Manual);
        // The list's questions go to the step.
        ASSERT_TRUE(PumpUntil(*w, [&] { return both.log(forAlbum).listAsked > 0; }));
        // Closing drops the controls, after which the accessors return null, so everything about
        // the list and button is checked before this. The empty popup slot also lets the second
        // round start with nothing open.
        p->Close();
        EXPECT_EQ(p->List(), nullptr);
        EXPECT_EQ(p->PhotoBackgroundButton(), nullptr);
        EXPECT_EQ(w->popupShownGet(0), nullptr);
    }
}

// Whichever box the step itself shows, the popup's own box decides.
TEST_F(BackgroundPopup, AChoiceReachesTheStepWithThePopupsBoxThenClosesAfterTheStepsQueuedWork)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TBoth both(*w);
    // The first two cases, where the boxes disagree, show which one decides; the last two cover
    // agreement.
    const struct
    {
        bool popupBox;
        bool stepBox;
    } cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    for (bool forAlbum : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (forAlbum ? "photo book" : "calendar") << " popup box " << c.popupBox
                                            << " step box " << c.stepBox);
            TOpenerLog& log = both.log(forAlbum);
            // The opener is shared by all cases, so without this reset the second case would find
            // two choices where one is expected.
            log = {};
            both.ownBox(forAlbum) = c.stepBox;
            auto p = both.open(*w, forAlbum);
            ASSERT_TRUE(p->Opened());
            p->CheckBoxAll()->SetIsChecked(c.popupBox);
            pick(*p, 2);
            ASSERT_EQ(log.chosen.size(), 1u);
            EXPECT_EQ(log.indexesAsked, std::vector<int>{2});
            // Compared while the popup is open, because List() is null after closing.
            EXPECT_EQ(log.senders.at(0), p->List());
            EXPECT_EQ(log.allPagesAtChoice.at(0), c.popupBox);
            // Nothing closes before the queue runs.
            EXPECT_TRUE(p->Opened());
            // The close arrives through the window's queue. By then the step's queued work must
            // have run exactly once and seen the popup open, which the next two checks confirm.
            ASSERT_TRUE(PumpUntil(*w, [&] { return !p->Opened(); }));
            ASSERT_EQ(log.openWhenApplied.size(), 1u);
            EXPECT_TRUE(log.openWhenApplied.at(0)) << "the popup closed before the step's work";
            EXPECT_EQ(w->popupShownGet(0), nullptr);
        }
}

TEST_F(BackgroundPopup, ThePhotoButtonPutsTheJumpPopupInItsPlaceWithTheOperationOfTheBoxAtTheClick)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(CalendarMade(*w)) << qPrintable(fLog.Text());
    TBoth both(*w);
    // In the first two cases the box is flipped after the click, so an operation read too late
    // would come out as the opposite one. The third leaves the box clear throughout.
    const struct
    {
        bool atClick;
        bool afterClick;
        TCtrlPopupImageJumpOp op;
    } cases[] = {{true, false, cpijo_changeBackgroundAllPages},
                 {false, true, cpijo_changeBackgroundThisPage},
                 {false, false, cpijo_changeBackgroundThisPage}};
    for (bool forAlbum : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (forAlbum ? "photo book" : "calendar") << " ticked " << c.atClick);
            TOpenerLog& log = both.log(forAlbum);
            log = {};
            auto p = both.open(*w, forAlbum);
            p->CheckBoxAll()->SetIsChecked(c.atClick);
            p->PhotoBackgroundButton()->Click();
            // The box as it was at the click is the one the operation follows.
            if (p->CheckBoxAll())
                p->CheckBoxAll()->SetIsChecked(c.afterClick);
            std::shared_ptr<TCtrlPopupImageJump> jump;
            // Tried again on each pump: the cast gives null while the first slot is empty or holds
            // another popup, so the wait goes on until the jump popup is there and the old one has
            // closed. The test's own pointer keeps the old popup valid for that question.
            ASSERT_TRUE(PumpUntil(*w, [&] {
                jump = std::dynamic_pointer_cast<TCtrlPopupImageJump>(w->popupShownGet(0));
                return jump && !p->Opened();
            })) << qPrintable(fLog.Text());
            EXPECT_EQ(w->popupShownGet(1), nullptr) << "the background popup stayed under the jump popup";
            EXPECT_EQ(log.jumpTitlesAsked, std::vector<TCtrlPopupImageJumpOp>{c.op});
            EXPECT_EQ(jump->GroupBox()->Text(), QStringLiteral("Use a photo as background:"));
            // Closed so that the next case does not find this jump popup in the first slot.
            jump->Close();
        }
}

TEST_F(BackgroundPopup, TheCalendarPopupsPhotoButtonStays300WideTheBooksFollowsTheGroupBox)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TBoth both(*w);
    // Several window sizes are tried because one alone could not tell a fixed width from one that
    // follows the group box.
    for (const QSize& size : {QSize(1280, 800), QSize(1000, 700), QSize(1600, 900)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        w->SetClientSize(size.width(), size.height());
        for (bool forAlbum : {true, false}) {
            auto p = both.open(*w, forAlbum);
            ASSERT_TRUE(PumpUntil(*w, [&] { return p->Layout()->Width() > 0; }));
            // The resize handler is called directly and the layout realigned at once, so the
            // widths read below belong to the current window size.
            p->OnPopupResize(w.get());
            p->Layout()->Realign();
            const float button = p->PhotoBackgroundButton()->Width();
            // The layout's width less 10 on each side: a layout 800 wide leaves 780 for the photo
            // book's button. The calendar's button keeps the same left margin of 10 but not the
            // width.
            const float row = p->Layout()->Width() - 20;
            if (forAlbum)
                EXPECT_EQ(button, row) << "photo book";
            else {
                EXPECT_EQ(button, TCtrlPopupChangeBackground::kPhotoButtonWidth) << "calendar";
                EXPECT_EQ(p->PhotoBackgroundButton()->Position().x(), 10) << "calendar";
            }
            p->Close();
        }
    }
}
