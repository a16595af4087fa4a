/*
 * Drives the keyboard service against a live X server with onboard installed: focusing an edit
 * must bring the keyboard's window up, and removing the focus must make it go. A window finder
 * made by the test checks the service's reported state against the server. Without X or onboard
 * the test is skipped.
 */
#include "platform/gui/styled/keyboard_desktop.h"

#include "platform/gui/form.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/virtual_keyboard_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

const QString kOnboard = QStringLiteral("/usr/bin/onboard");

// Waiting must process events, because Qt's timers do not fire in a thread that merely sleeps. The
// condition is asked once more at the end, so a change in the last round still counts.
bool pumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Run as DesktopKeyboard.OnboardUnderXvfb: the desktop's keyboard program on
// a bare X server, through the service's real desktop and timers.
TEST(DesktopKeyboard, TheDesktopsKeyboardProgramIsStartedFoundAndClosedOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    if (!QFileInfo(kOnboard).isExecutable())
        GTEST_SKIP() << "onboard is not installed";

    SetVKAutoShowMode(TVKAutoShowMode::Always);
    auto probe = CreateDesktopKeyboardWindowFinder();
    ASSERT_EQ(probe->FindTopLevel(QString(), TVirtualKeyboardWin::DefaultWndClassName), 0u)
        << "a keyboard is already running";
    const auto service = RegisterVirtualKeyboardService();
    TForm form;
    form.SetClientSize(640, 480);
    auto* edit = new TEdit(&form);
    edit->SetBounds(20, 20, 200, 40);
    edit->SetParent(&form);
    form.Show();

    const auto shown = [&] { return service->VirtualKeyboardState().testFlag(TVirtualKeyboardState::Visible); };
    form.SetFocused(edit);
    EXPECT_TRUE(pumpUntil(shown, 20000));
    EXPECT_FALSE(service->VirtualKeyboardState().testFlag(TVirtualKeyboardState::Error));
    // Searched again through the test's own finder; the checks below need a real window, hence the
    // ASSERT.
    const auto window = probe->FindTopLevel(QString(), TVirtualKeyboardWin::DefaultWndClassName);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(probe->IsShown(window));
    EXPECT_FALSE(probe->ScreenRect(window).isEmpty());

    form.SetFocused(nullptr);
    // A destroyed window and an unmapped one both count as not shown, so either way of closing
    // passes.
    EXPECT_TRUE(pumpUntil([&] { return !probe->IsShown(window); }, 10000)) << "the close request is honoured";
    EXPECT_TRUE(pumpUntil([&] { return !shown(); }, 3000));
    UnregisterVirtualKeyboardService();
    SetVKAutoShowMode(TVKAutoShowMode::DefinedBySystem);
}

} // namespace
