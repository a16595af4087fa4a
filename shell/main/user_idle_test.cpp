/*
 * Runs the turn-over against a fake station, plain fields read by the host's callbacks, and a fake
 * timer moved by hand, so minutes pass at once. A test sets fields, calls the update as an input
 * or screen change would, then advances the clock. Changing a field alone has no effect until the
 * next update or expiry.
 */
#include "shell/main/user_idle.h"

#include <gtest/gtest.h>

namespace {

// A delay on a clock the test moves by hand.
class TFakeIdleTimer : public IIdleTimer
{
public:
    void Arm(int ms, std::function<void()> onExpiry) override
    {
        fDeadline = fNow + ms;
        fOnExpiry = std::move(onExpiry);
        ++fArmings;
    }
    // An empty callback is what marks the timer as stopped; the old deadline stays and no longer
    // matters.
    void Stop() override { fOnExpiry = nullptr; }
    bool Armed() const override { return bool(fOnExpiry); }
    void Advance(int ms)
    {
        fNow += ms;
        if (fOnExpiry && fNow >= fDeadline) {
            // Taken out and cleared before the call, so the timer counts as stopped during expiry
            // and a callback that arms it again keeps its new delay.
            auto expiry = std::move(fOnExpiry);
            fOnExpiry = nullptr;
            expiry();
        }
    }
    int Armings() const { return fArmings; }

private:
    int fNow = 0;
    int fDeadline = 0;
    int fArmings = 0;
    std::function<void()> fOnExpiry;
};

struct TStation {
    int delay = 180;
    bool kiosk = true;
    bool shopLoaded = true;
    bool popupOpen = false;
    bool orderUsed = false;
    bool home = true;
    bool prefChanged = false;
    bool blocked = false;
    bool idlePopup = false;
    int popupsOpened = 0;
};

class UserIdle : public ::testing::Test
{
protected:
    TStation s;
    TFakeIdleTimer timer;
    // Declared after the timer, to which it keeps a reference. The callbacks read s when called,
    // so assigning a fresh TStation is seen at once. An open idle popup also counts as an open
    // popup, hence as a session in progress.
    TUserIdleTurnOver idle{TUserIdleTurnOver::THost{
                               [this] { return s.delay; },
                               [this] { return s.kiosk; },
                               [this] { return s.shopLoaded; },
                               [this] { return s.popupOpen || s.idlePopup; },
                               [this] { return s.orderUsed; },
                               [this] { return s.home; },
                               [this] { return s.prefChanged; },
                               [this] { return s.blocked; },
                               [this] { return s.idlePopup; },
                               [this] {
                                   ++s.popupsOpened;
                                   s.idlePopup = true;
                               },
                           },
                           timer};
};

TEST_F(UserIdle, StationsWhereNobodyIsAtWorkOrTheTurnOverIsOffNeverArm)
{
    struct Case {
        const char* what;
        std::function<void(TStation&)> set;
    };
    const Case cases[] = {
        {"idle home step", [](TStation&) {}},
        {"delay 0", [](TStation& t) { t.delay = 0, t.orderUsed = true; }},
        {"not a kiosk", [](TStation& t) { t.kiosk = false, t.orderUsed = true; }},
        {"no shop information", [](TStation& t) { t.shopLoaded = false, t.orderUsed = true; }},
        {"blocked by the sending step", [](TStation& t) { t.blocked = true, t.home = false; }},
    };
    for (const auto& c : cases) {
        s = TStation();
        c.set(s);
        idle.userIdleTimerUpdate();
        // 1000 seconds, far past the default delay of 180. Every case but the first also has work
        // under way, so only its own condition keeps the timer off.
        timer.Advance(1000 * 1000);
        EXPECT_FALSE(timer.Armed()) << c.what;
        EXPECT_EQ(s.popupsOpened, 0) << c.what;
    }
}

TEST_F(UserIdle, AnyWorkArmsTheFullDelayAndInputRestartsIt)
{
    // A changed thumbnail size alone counts as a customer at work.
    for (auto set : {+[](TStation& t) { t.prefChanged = true; }, +[](TStation& t) { t.orderUsed = true; },
                     +[](TStation& t) { t.home = false; }, +[](TStation& t) { t.popupOpen = true; }}) {
        s = TStation();
        set(s);
        idle.userIdleTimerUpdate();
        EXPECT_TRUE(timer.Armed());
    }
    // From 0 the deadline is 180 s; the touch at 179 s moves it to 359 s, so nothing opens at 358
    // s and the popup comes at 359 s.
    timer.Advance(179 * 1000);
    idle.userIdleTimerUpdate(); // a touch
    timer.Advance(179 * 1000);
    EXPECT_EQ(s.popupsOpened, 0);
    timer.Advance(1000);
    EXPECT_EQ(s.popupsOpened, 1);
}

TEST_F(UserIdle, InputWhileThePopupCountsDownDoesNotRestartIt)
{
    s.orderUsed = true;
    idle.userIdleTimerUpdate();
    timer.Advance(180 * 1000);
    ASSERT_TRUE(s.idlePopup);
    // The delay has run out and the timer is already stopped, so the count of armings is what
    // shows that the update left it alone.
    const int armings = timer.Armings();
    idle.userIdleTimerUpdate();
    EXPECT_EQ(timer.Armings(), armings);
    // The popup closed by a touch on its background: armed again.
    s.idlePopup = false;
    idle.userIdleTimerUpdate();
    EXPECT_TRUE(timer.Armed());
    EXPECT_EQ(timer.Armings(), armings + 1);
}

TEST_F(UserIdle, ABlockingScreenStopsTheDelayAndItsCloseRearmsIt)
{
    s.home = false;
    idle.userIdleTimerUpdate();
    s.blocked = true;
    idle.userIdleTimerUpdate();
    EXPECT_FALSE(timer.Armed());
    timer.Advance(1000 * 1000);
    EXPECT_EQ(s.popupsOpened, 0);
    s.blocked = false;
    idle.userIdleTimerUpdate();
    EXPECT_TRUE(timer.Armed());
}

TEST_F(UserIdle, ATimeoutAfterTheWorkEndedOnlyStops)
{
    s.orderUsed = true;
    idle.userIdleTimerUpdate();
    s.orderUsed = false; // reset without an update
    // The expiry finds no work left, so it goes through the update, which stops the timer, instead
    // of opening the popup.
    timer.Advance(180 * 1000);
    EXPECT_EQ(s.popupsOpened, 0);
    EXPECT_FALSE(timer.Armed());
}

} // namespace
