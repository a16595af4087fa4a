// The station as a shop runs it: the demonstration shop's kiosk, its idle
// turn-over, the technician's connection form, the message boxes, the
// hidden clicks on the title as real taps deliver them.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "labservice/contract/records.h"
#include "foundation/texts/default_texts.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/steps/connec/ctrl_connec.h"
#include "shell/testsupport/station_window_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsView>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Null when the named component is no TControl, so a test that wants a clear failure asserts on
// the result before using it.
TControl* Control(TMainNavi& w, const char* name)
{
    return dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
}

// The demonstration shop's kiosk, its use mode saved as a kiosk's.
class ShopKiosk : public TStationConnectionTest
{
protected:
    // The settings are in place before a test body calls Create(), so the window is made with the
    // kiosk's login and use mode.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
    }
};

// Full screen is asked twice, right after Create() and again on the home step: a window that
// became full screen only with the login would pass the second check alone.
TEST_F(ShopKiosk, TheKioskIsFullScreenFromTheStartAndLogsInToItsHomeStep)
{
    auto w = Create();
    EXPECT_TRUE(w->FullScreen()) << "no window on the desktop, not even for the login";
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(w->ShopInfo()->Consumer()->Id(), TLabSimFixture::kShopKioskId);
    EXPECT_EQ(w->KVConnectionMode(), kcm_kioskOnline);
    EXPECT_TRUE(w->IsKiosk());
    EXPECT_EQ(w->KZTdesign(), kztd_kiosk);
    EXPECT_TRUE(w->FullScreen());
    EXPECT_FALSE(Action(*w, "ActionExitApp").Enabled()) << "a customer cannot end the kiosk";
    EXPECT_FALSE(Action(*w, "ActionFullScreen").Enabled());
    EXPECT_EQ(VKAutoShowMode(), TVKAutoShowMode::Always);
}

TEST_F(ShopKiosk, ACustomerWhoWalksAwayLeavesTheKioskOnItsHomeStep)
{
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    EXPECT_FALSE(w->TimerUserIdle().Enabled()) << "nobody at work on the home step";
    // A customer goes on to the cart and leaves the kiosk there.
    Control(*w, "ButtonStepPlaceholderNext")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == "TabItem_8000shoppingCart" && w->IsGuiReady(); }));
    ASSERT_TRUE(w->TimerUserIdle().Enabled());
    // The setting is in seconds and the timer in milliseconds: 180 would give 180000.
    EXPECT_EQ(w->TimerUserIdle().Interval(), fCfg->KioskTurnOverTimer() * 1000);
    // Fired by hand, so the test does not wait out the delay.
    w->TimerUserIdle().Tick();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(ActiveTabName(*w));
    // Exactly one such line shows that the return to the home step came from the timeout, and that
    // it ran once.
    EXPECT_EQ(fLog.Count("TMainNavi.userIdleTimeout: no idle popup in this station, order reset at once"), 1)
        << qPrintable(fLog.Text());
    EXPECT_FALSE(w->TimerUserIdle().Enabled()) << "the next customer finds an idle station";
    EXPECT_EQ(w->MsgBox(), nullptr);
}

// The connection form in the debug mode: every row the technician needs is
// shown whole inside the form's box, at the sizes a shop's screens have.
class TechnicianForm : public TStationWindowTest, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        TStationWindowTest::SetUp();
        RegisterConnecStep();
    }
    void TearDown() override { UnregisterStepClass(wsConnec); }
};

// Looks for cut rows in two ways: a row may reach past the form's box, or lie inside the box and
// still be cut by a smaller parent that clips its children. The automatic login is off so that the
// window stays on the connection step to be measured.
TEST_P(TechnicianForm, ShowsTheServerAndUseModeRowsUncut)
{
    fCfg->SetDebugMode(true);
    fCfg->SetAutoLogin(false);
    auto w = Create();
    w->SetClientSize(float(GetParam().width()), float(GetParam().height()));
    // Positions count only once the tab's transition has ended; until then the rectangles could
    // still be moving.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return w->WorkflowStep() == wsConnec && w->IsGuiReady() && !w->TabControlMain().TransitionRunning();
    }));
    auto* box = Control(*w, "gbConnecSteps");
    ASSERT_NE(box, nullptr);
    const TRectF boxRect = box->AbsoluteRect();
    const TRectF page = Control(*w, "TabControlMain")->AbsoluteRect();
    // With the box inside the page, a row inside the box is inside the page as well, so the rows
    // below are compared with the box only.
    EXPECT_TRUE(page.contains(boxRect)) << "box " << boxRect.left() << "," << boxRect.top() << " " << boxRect.width()
                                        << "x" << boxRect.height() << " in page " << page.left() << "," << page.top()
                                        << " " << page.width() << "x" << page.height();
    for (const char* name : {"lblConnecMode", "cbConnecMode", "lblConnecServer", "cbConnecServer", "EditConnecServer",
                             "EditLogin", "EditPassword"}) {
        TControl* row = Control(*w, name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_TRUE(row->Visible()) << name;
        const TRectF r = row->AbsoluteRect();
        // Both ends matter: in a box from 100 to 500, a row at 480..510 fails although it starts
        // inside.
        EXPECT_TRUE(boxRect.contains(r)) << name << " at " << r.top() << ".." << r.bottom() << " in the box's "
                                         << boxRect.top() << ".." << boxRect.bottom();
        // Nothing between the row and the box clips it away.
        for (TControl* up = row->ParentControl(); up && up != box; up = up->ParentControl()) {
            // A parent that does not clip may be smaller than the row without cutting it, so only
            // clipping ones are compared; the walk ends at the box, which was checked above.
            if (up->ClipChildren()) {
                EXPECT_TRUE(up->AbsoluteRect().contains(r))
                    << name << " " << r.top() << ".." << r.bottom() << " clipped by " << qPrintable(up->Name()) << " "
                    << up->AbsoluteRect().top() << ".." << up->AbsoluteRect().bottom();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TechnicianForm, ::testing::Values(QSize(1024, 640), QSize(1280, 800), QSize(800, 600)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             // Becomes the end of the test's name, such as 1024x640; GoogleTest
                             // takes only letters, digits and underscores there and wants each
                             // name once.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// A window without a server: the message boxes and the title.
class StationWindow : public TStationFolderTest
{
protected:
    // A helper that returns a value cannot use ASSERT, which leaves with a plain return; a failed
    // wait is reported by EXPECT and the test goes on with the window.
    std::unique_ptr<TMainNavi> Started()
    {
        fCfg->SetAutoLogin(false);
        auto w = Create();
        w->SetClientSize(1280, 800);
        EXPECT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
        return w;
    }
};

// One box of each icon at both sizes, its title drawn inside the box (the
// pictures are the screen harness's message-box scenes).
struct TBoxCase
{
    const char* icon;
    const char* title;
    TMainPopupSize size;
};

class MessageBoxGolden : public StationWindow, public ::testing::WithParamInterface<TBoxCase>
{
};

TEST_P(MessageBoxGolden, DrawsItsTitleInsideTheBox)
{
    const TBoxCase& c = GetParam();
    auto w = Started();
    w->MessageDlgCusto(QLatin1String(c.icon), QLatin1String(c.title),
                       QStringLiteral("The shop's printer is out of paper.\nPlease call the staff."),
                       QStringLiteral("OK"), nullptr, QStringLiteral("Cancel"), nullptr, false, nullptr, c.size);
    TCtrlPopupMsgBox* box = w->MsgBox();
    ASSERT_NE(box, nullptr);
    auto* group = dynamic_cast<TGroupBox*>(Control(*w, "GroupBoxPopUpMsgBox"));
    ASSERT_NE(group, nullptr);
    // The sizes are compared as whole numbers, the casts dropping any fraction: a width of 535.6
    // would pass as 535.
    const QSize expected = c.size == mps_big ? QSize(800, 600) : QSize(535, 303);
    EXPECT_EQ(QSize(int(group->Width()), int(group->Height())), expected);

    auto* title = group->FindStyleResource<TControl>(QStringLiteral("text"));
    auto* frame = group->FindStyleResource<TControl>(QStringLiteral("frame"));
    ASSERT_TRUE(title && frame);
    EXPECT_EQ(group->TextObject()->Text(), QLatin1String(c.title));
    EXPECT_TRUE(frame->AbsoluteRect().contains(title->AbsoluteRect()))
        << "the title lies outside the box's frame, on the dimmed window";
    EXPECT_TRUE(frame->AbsoluteRect().contains(Control(*w, "TextPopUpMsgBox")->AbsoluteRect()));

    box->Close();
}

INSTANTIATE_TEST_SUITE_P(Icons, MessageBoxGolden,
                         ::testing::Values(TBoxCase{"msgbox_error", "Error !", mps_std},
                                           TBoxCase{"msgbox_info", "Information", mps_std},
                                           TBoxCase{"msgbox_warn", "Warning", mps_std},
                                           TBoxCase{"msgbox_question", "Question ?", mps_std},
                                           TBoxCase{"msgbox_error", "Error !", mps_big},
                                           TBoxCase{"msgbox_info", "Information", mps_big},
                                           TBoxCase{"msgbox_warn", "Warning", mps_big},
                                           TBoxCase{"msgbox_question", "Question ?", mps_big}),
                         [](const ::testing::TestParamInfo<TBoxCase>& info) {
                             // Each icon comes in both sizes, so the size has to be in the name to
                             // keep it unique: msgbox_error_std and msgbox_error_big.
                             return std::string(info.param.icon) + (info.param.size == mps_big ? "_big" : "_std");
                         });

// Sends mouse events through the view instead of calling the title's handler, so hit testing and
// Qt's double clicks are part of the test. sendEvent delivers each one before it returns, so the
// counter can be read without pumping events.
TEST_F(StationWindow, TenQuickTapsOnTheTitleReachItsHandlerOneByOne)
{
    auto w = Started();
    w->Show();
    auto* view = dynamic_cast<QGraphicsView*>(w->Widget());
    ASSERT_NE(view, nullptr);
    auto* title = Control(*w, "LayoutBarTitle");
    const QPointF centre = title->LocalToAbsolute(TPointF(title->Width() / 2, title->Height() / 2));
    EXPECT_EQ(w->ObjectAtPoint(centre), title) << "the title's text takes the taps";
    // The title's centre is in scene coordinates, and mouse events need viewport pixels.
    const QPoint at = view->mapFromScene(centre);
    // Taps 0.15 s apart come as Qt makes them: every second press is a
    // double click.
    const auto tap = [&](int i) {
        QWidget* target = view->viewport();
        const QPointF global = target->mapToGlobal(QPointF(at));
        // Taps count from 0, so the odd ones are the double clicks. The buttons argument is the
        // state after the event: left held at the press, none at the release.
        QMouseEvent press(i % 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(at), global,
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    };
    // Taps 0 to 8, of which 1, 3, 5 and 7 are double clicks: a title that ignored those would have
    // counted 5, not 9.
    for (int i = 0; i < 9; ++i)
        tap(i);
    EXPECT_EQ(w->HiddenPanelClickCount(), 9);
    EXPECT_EQ(w->MsgBox(), nullptr);
    tap(9);
    // The tenth tap, itself a double click, sets the counter back, so the next series starts from
    // 0.
    EXPECT_EQ(w->HiddenPanelClickCount(), 0);
    ASSERT_NE(w->MsgBox(), nullptr) << "the tenth tap opens the maintenance popup";
    EXPECT_TRUE(w->MsgBox()->Message().contains("TCtrlPopupHiddenBck"));
}

} // namespace
