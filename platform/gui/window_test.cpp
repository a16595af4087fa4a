/*
 * Drives a real form and checks that its own properties and the state of its Qt widget agree. The
 * tests cover full screen and back, a change of border style on a shown window, and the key-up a
 * form must report after a modal dialog has taken the focus.
 */
#include "platform/gui/form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

TEST(Window, FullScreenTakesTheScreenAndBackRestoresTheWindow)
{
    TForm form;
    QWidget* w = form.Widget();
    form.Show();
    w->setGeometry(30, 20, 400, 300);
    const QRect normal = w->geometry();
    form.SetFullScreen(true);
    EXPECT_TRUE(form.FullScreen());
    EXPECT_TRUE(w->windowState().testFlag(Qt::WindowFullScreen));
    // Fatal on failure, because the next lines dereference the screen.
    ASSERT_NE(w->screen(), nullptr);
    EXPECT_EQ(w->geometry(), w->screen()->geometry());
    EXPECT_EQ(form.ClientWidth(), w->screen()->geometry().width()) << "the form lays out in the new size";
    // If the repeated call stored the full-screen geometry as the one to restore, the comparison
    // with normal below would fail.
    form.SetFullScreen(true); // again: nothing changes
    form.SetFullScreen(false);
    EXPECT_FALSE(form.FullScreen());
    EXPECT_FALSE(w->windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(w->geometry(), normal);
    EXPECT_EQ(form.ClientWidth(), 400);
}

TEST(Window, ABorderlessStripKeepsItsClientSizeAndStaysShown)
{
    TForm form;
    form.Show();
    form.SetBorderStyle(TFmxFormBorderStyle::None);
    form.SetClientSize(600, 110);
    QWidget* w = form.Widget();
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w->isVisible()) << "changing the frame hides a Qt window: it is shown again";
    EXPECT_EQ(w->size(), QSize(600, 110));
    EXPECT_EQ(form.ClientHeight(), 110);
    form.SetBorderStyle(TFmxFormBorderStyle::Sizeable);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));

    TForm hidden;
    hidden.BringToFront(); // a hidden window is shown first
    EXPECT_TRUE(hidden.Visible());
}

} // namespace

namespace {

// A modal dialog takes the key-ups of the keys held when it opened: without
// them the window would take the key as held at the next shortcut.
TEST(Window, AKeyHeldWhenAModalDialogOpenedIsReleasedWhenItCloses)
{
    TForm form;
    QStringList ups;
    form.OnKeyUp = [&](TComponent*, quint16& key, QChar&, TShiftState) { ups << QString::number(key); };
    form.Show();
    QWidget* w = form.Widget();
    const auto send = [&](QEvent::Type type, int key) {
        QKeyEvent e(type, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::KeyPress, Qt::Key_A);
    send(QEvent::KeyRelease, Qt::Key_A);
    // K gets no release, so it is the one key held when the dialog opens; A was already released
    // and must not be reported again.
    send(QEvent::KeyPress, Qt::Key_K);
    // Drops the key-up of A, leaving only what the dialog causes.
    ups.clear();

    QDialog dialog(w);
    // The zero timer fires once exec() runs its event loop, so the dialog closes itself and the
    // test does not block.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    EXPECT_EQ(ups, QStringList{QString::number('K')}) << "the key released once, no other";

    ups.clear();
    // Nothing is held any more, so a second dialog must produce no key-up.
    QDialog again(w);
    QTimer::singleShot(0, &again, &QDialog::accept);
    again.exec();
    EXPECT_TRUE(ups.isEmpty()) << "a key is released only once";
}

}  // namespace
