// The staff-code popup in the real window over the laboratory simulator.
#include "catalog/config/config.h"
#include "labservice/contract/records.h"
#include "foundation/tools/station_clock.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "popups/code/ctrl_popup_wait_for_code.h"
#include "shell/testsupport/station_window_test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Each test opens the popup in a connected window, works it through its own controls, and reads
// the outcome from fSent, fCancelled and the marker file.
class StaffCode : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterWaitForCodePopup();
        fWindow = Connected();
        ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
        // The shop's code, with capitals.
        fWindow->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QStringLiteral("AbC7"));
    }
    void TearDown() override
    {
        // The source set by the waiting test captures a local of the test body by reference, and
        // that local is gone by now. It is dropped first, so that nothing run from here on reads
        // through it.
        TStationClock::SetSource(nullptr);
        fWindow.reset();
        TStationConnectionTest::TearDown();
    }
    std::shared_ptr<TCtrlPopupWaitForCode> Open()
    {
        auto* panel = dynamic_cast<TControl*>(fWindow->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
        auto popup = TCtrlCommonBase::Create<TCtrlPopupWaitForCode>(
            fWindow.get(), panel, nullptr, [this] { ++fSent; }, [this] { ++fCancelled; });
        fWindow->popupAdd(popup);
        return popup;
    }
    // Pumps the window until the continuation has counted, so it need not have run yet when Click
    // returns. False means it never came.
    bool Sent() { return PumpUntil(*fWindow, [this] { return fSent.load() > 0; }); }
    QString Marker() const { return fCfg->CalcFileKioskLockedPath(); }

    std::unique_ptr<TMainNavi> fWindow;
    std::atomic<int> fSent{0};
    int fCancelled = 0;
};

TEST_F(StaffCode, OkIsAlwaysShownAndTheCodeCheckedWithoutLetterCaseOnPress)
{
    auto popup = Open();
    ASSERT_TRUE(popup->Opened()) << qPrintable(fLog.Text());
    EXPECT_TRUE(popup->OkButton()->Visible());
    EXPECT_EQ(popup->Caption()->Text(), "Enter here the password given by your photographer");
    EXPECT_TRUE(popup->isTurnOverBlocked());
    const QString marker = Marker();
    ASSERT_TRUE(QFileInfo::exists(marker));
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // trimmed() lets a line end after the date pass. The day comes from the station clock, as a
    // test may replace that one.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(),
              QLocale::system().toString(TStationClock::Today(), QLocale::ShortFormat));
    // Closed before the code is accepted: on Windows a file held open may refuse to be deleted,
    // and the marker must be gone below.
    f.close();

    // Typing the code alone does nothing, nor does a click beside the popup.
    popup->Edit()->SetText(QStringLiteral("abc7"));
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_TRUE(popup->Opened());
    EXPECT_EQ(fSent.load(), 0);

    popup->OkButton()->Click();
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(Sent());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(fCancelled, 0);
    // Neither the code as set nor as typed may reach the log. The counts cannot be negative, so a
    // sum of 0 clears both.
    EXPECT_EQ(fLog.Count("AbC7") + fLog.Count("abc7"), 0);
}

TEST_F(StaffCode, ThreeWrongCodesMakeTheNextCheckWaitThirtySeconds)
{
    QDateTime now = QDateTime::currentDateTime();
    // The source reads the local by reference, so moving now in the loop moves the station's time
    // and the waits take no real time.
    TStationClock::SetSource([&now] { return now; });
    auto popup = Open();
    ASSERT_TRUE(popup->Opened());
    // The presses form one timeline. The empty code counts as wrong too, so the third press starts
    // the 30 seconds. Ten seconds later 20 are left, after 19 more 1 is left, and one more brings
    // it to 0, where the right code is compared and accepted. The two presses during the wait do
    // not lengthen it.
    const struct {
        const char* typed;
        int advance; // seconds before the press
        const char* caption;
        bool accepted;
    } presses[] = {
        {"abc", 0, "This code is not the right one.", false},
        {"", 0, "This code is not the right one.", false},
        {"abc77", 0, "Too many wrong codes.\nPlease try again in 30 seconds.", false},
        // The right code is not even compared while waiting.
        {"abc7", 10, "Too many wrong codes.\nPlease try again in 20 seconds.", false},
        {"abc7", 19, "Too many wrong codes.\nPlease try again in 1 seconds.", false},
        {"ABC7", 1, nullptr, true},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.typed);
        now = now.addSecs(p.advance);
        popup->Edit()->SetText(QLatin1String(p.typed));
        popup->OkButton()->Click();
        EXPECT_EQ(popup->Opened(), !p.accepted);
        if (p.caption) {
            EXPECT_EQ(popup->Caption()->Text(), QLatin1String(p.caption));
            // A code that was compared and found wrong is cleared from the field. The rows that
            // move the clock are exempt from this check.
            EXPECT_TRUE(popup->Edit()->Text().isEmpty() || p.advance > 0);
        }
    }
    EXPECT_TRUE(Sent());
}

TEST_F(StaffCode, TheMarkerDeletedFromOutsideAcceptsWithinAPoll)
{
    auto popup = Open();
    ASSERT_TRUE(popup->Opened());
    EXPECT_TRUE(popup->Polling());
    // A poll that still finds the marker changes nothing.
    popup->Poll();
    EXPECT_TRUE(popup->Opened());
    ASSERT_TRUE(QFile::remove(Marker()));
    // No button is pressed here: the popup's own polling, running while the window is pumped, has
    // to notice the missing file.
    EXPECT_TRUE(Sent()) << "not accepted within the polls";
    EXPECT_FALSE(popup->Opened());
}

TEST_F(StaffCode, CancelLeavesNoMarkerAndAnUnwritableMarkerRefusesToOpen)
{
    auto popup = Open();
    ASSERT_TRUE(popup->Opened());
    popup->CancelButton()->Click();
    EXPECT_FALSE(popup->Opened());
    // Read without pumping, so the cancel continuation must have run by the time Click returns.
    EXPECT_EQ(fCancelled, 1);
    EXPECT_FALSE(QFileInfo::exists(Marker()));

    // A folder in the marker's place.
    ASSERT_TRUE(QDir().mkpath(Marker()));
    auto* panel = dynamic_cast<TControl*>(fWindow->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
    auto refused = TCtrlCommonBase::Create<TCtrlPopupWaitForCode>(fWindow.get(), panel, nullptr, [] {});
    try {
        fWindow->popupAdd(refused);
        // Records the failure without leaving the test, so the folder is still removed at the end.
        ADD_FAILURE() << "opened without its marker";
    } catch (const std::exception& e) {
        EXPECT_TRUE(ExceptionMessage(e).startsWith("Failed to create fic ImpBorne ")) << qPrintable(ExceptionMessage(e));
    }
    EXPECT_FALSE(refused->Opened());
    QDir(Marker()).removeRecursively();
}

TEST(StaffCodeGuard, TheWaitDoublesUpToAnHourAndAClockPutBackNeverLengthensIt)
{
    // The first two wrong codes are free, the third costs 30 seconds and each further one doubles
    // it: 9 gives 30 * 64 = 1920. 10 would give 3840 and is held at 3600. 40 would double 37
    // times, past what 32 bits hold, and must still give the cap.
    const struct {
        int wrong;
        qint64 wait;
    } waits[] = {{0, 0}, {2, 0}, {3, 30}, {4, 60}, {5, 120}, {9, 1920}, {10, 3600}, {40, 3600}};
    for (const auto& w : waits)
        EXPECT_EQ(TStaffCodeGuard::WaitAfter(w.wrong), w.wait) << w.wrong;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("StaffCode.kv"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        // The inner block ends this guard before the next one is made, so the count can pass
        // between them only through the file.
        TStaffCodeGuard guard(path);
        for (int i = 0; i < 3; ++i)
            guard.Wrong(now);
    }
    // Read back by another guard, as after a restart; the clock then put
    // back by a day.
    TStaffCodeGuard again(path);
    EXPECT_EQ(again.WrongCodes(), 3);
    EXPECT_EQ(again.SecondsLeft(now.addSecs(10)), 20);
    // Measured from the stored end, a clock a day back would leave 86430 seconds. The answer is
    // held to the 30 that three wrong codes earn.
    EXPECT_EQ(again.SecondsLeft(now.addDays(-1)), 30);
    EXPECT_EQ(again.SecondsLeft(now.addSecs(30)), 0);
    // A damaged file counts as none, and a right code forgets them.
    again.Right();
    EXPECT_FALSE(QFileInfo::exists(path));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("wrong=x\nuntil=\n");
    damaged.close();
    EXPECT_EQ(TStaffCodeGuard(path).WrongCodes(), 0);
}

} // namespace
