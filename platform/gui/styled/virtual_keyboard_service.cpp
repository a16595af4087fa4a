/*
 * Turns requests to show or hide the on-screen keyboard into steps taken on timer ticks. A request
 * stores the field's data and the wanted state in fNewvkbState and starts the visibility timer;
 * visibleTick then compares that with the state observed on the desktop and opens, restores or
 * closes. The observed state, its time and the window handle are cached by currentVkbState and
 * shared with the language timer. An opening sets fStepActivate, which LangTimerTick works through
 * before it tracks the input language. A failed opening sets fError, which blocks requests and
 * ticks until closeKeyboard clears it.
 */
#include "platform/gui/styled/virtual_keyboard_service.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"

#include <QFileInfo>

// Besides being the starting values, the path and program name mark the last resort: vkbExecute
// compares the settings with them to see whether there is still a keyboard to fall back to.
const QString TVirtualKeyboardWin::DefaultPath = QStringLiteral("/usr/bin");
const QString TVirtualKeyboardWin::DefaultExeName = QStringLiteral("onboard");
const QString TVirtualKeyboardWin::DefaultWndClassName = QStringLiteral("Onboard");

namespace {

// A launch result above this means this service started the running keyboard.
constexpr unsigned kLaunchedByUs = 33;
// Together with the poll interval this gives a started program 100 x 40 = 4000 ms to bring up its
// window. The wait happens inside the tick, so the tick does not return during it.
constexpr int kLaunchPolls = 100;
constexpr int kLaunchPollMs = 40;
constexpr int kCloseWaitMs = 40;
// The comparison in stateForRead is strict: a state read at 5000 ms is still used at 6000 ms and
// is read again from 6001 ms on.
constexpr qint64 kStateFreshMs = 1000;

// Edges count as half open, so rectangles that only touch do not overlap: a field at top 684 with
// height 40 ends at 724 and leaves a keyboard at top 724 alone. QRect::right() and bottom() are
// one pixel less than left + width and top + height, hence the sums.
bool overlaps(const QRect& a, const QRect& b)
{
    return a.left() < b.left() + b.width() && b.left() < a.left() + a.width() && a.top() < b.top() + b.height()
        && b.top() < a.top() + a.height();
}

} // namespace

TVirtualKeyboardWin::TVirtualKeyboardWin(std::unique_ptr<IKeyboardWindowFinder> finder,
                                         std::unique_ptr<IKeyboardClock> clock)
    : fFinder(std::move(finder)), fClock(std::move(clock)), fPath(DefaultPath), fExeName(DefaultExeName),
      fWndClassName(DefaultWndClassName)
{
    // A station on Linux is taken to have a keyboard, as the desktop's own
    // keyboard detection of recent systems does: DefinedBySystem then never
    // shows the keyboard by itself.
    fKBPresent = true;
    // The wanted state starts as whatever is on the desktop now, so a keyboard that is already
    // open is neither closed nor restored before the first request.
    fNewvkbState = currentVkbState();
    startLangTimer();
}

// closeKeyboard also stops both timers, whose callbacks hold a plain pointer to this object. An
// exception leaving a destructor would end the program, so it is logged here.
TVirtualKeyboardWin::~TVirtualKeyboardWin()
{
    try {
        closeKeyboard();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TVirtualKeyboardWin.Destroy"), e);
    }
}

// ------------------------------------------------------------------ requests

TVirtualKeyboardWin::TCaptured TVirtualKeyboardWin::captureControl(TControl* control)
{
    // Reads what the later ticks need while the control certainly exists; afterwards it is only an
    // address to compare. Without a control the rectangle stays empty, which makes the placement
    // methods skip their overlap test.
    TCaptured c;
    if (!control)
        return c;
    // Tested before the field interface, so that a browser host gets letters even when the control
    // itself declares another keyboard type. Its input mode then stays imDontCare.
    if (IsVirtualKeyboardBrowserHost(control)) {
        c.type = TVirtualKeyboardType::Alphabet; // a web page's fields take letters
    } else if (const auto* field = dynamic_cast<const IVirtualKeyboardField*>(control)) {
        c.type = field->KeyboardType();
        c.ime = field->ImeMode();
    }
    c.rect = FieldScreenRect(control);
    return c;
}

// True means the request was accepted, not that a keyboard is visible: the work is done by later
// ticks. With fError set the request is refused.
bool TVirtualKeyboardWin::ShowVirtualKeyboard(TControl* control)
{
    fLastCtrlHandle = control;
    if (fError)
        return false;
    const TCaptured c = captureControl(control);
    fLastCtrlRect = c.rect;
    fLastCtrlKbType = c.type;
    fLastCtrlImeMode = c.ime;
    // Asks the provider whether the new field needs another keyboard than the current instance,
    // which may be null when an external program is in use. Without a provider nothing has to be
    // reopened.
    const auto toReopen = [&] {
        const auto provider = GetVirtualKeyboardProvider();
        return provider && provider->VkbToReopen(control, fVkbInstance, c.rect, c.type, int(c.ime));
    };
    const void* p = control;
    // A pending reopening must not be lowered to Shown. The tick would find the old keyboard
    // visible, take the request as fulfilled and leave it standing for the new field. The captured
    // values above are already those of the new field.
    if (fNewvkbState == TvkbState::ToReopen) {
        LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.ShowVirtualKeyboard called (%p) -> vkb reopening..."), {p});
        startVisibleTimer();
    } else {
        fNewvkbState = TvkbState::Shown;
        if (currentVkbState() != TvkbState::Shown) {
            LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.ShowVirtualKeyboard called (%p) -> vkb to show"), {p});
            if (toReopen()) {
                fNewvkbState = TvkbState::ToReopen;
                LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.ShowVirtualKeyboard called (%p) -> vkb to reopen"), {p});
            }
            startVisibleTimer();
        } else {
            LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.ShowVirtualKeyboard called (%p) -> vkb already shown"), {p});
            // The visible keyboard now counts as opened for this field. If the user closes it by
            // hand, another request from the same field is then ignored until ResetVirtualKeyboard
            // forgets the field.
            fLastCtrlFocusedHandle = fLastCtrlHandle;
            if (toReopen()) {
                fNewvkbState = TvkbState::ToReopen;
                LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.ShowVirtualKeyboard called (%p) -> vkb to reopen"), {p});
                startVisibleTimer();
            }
        }
    }
    // The next tick only refreshes the handle or asks the instance whether to wait longer. With a
    // freshly started timer the first action therefore comes on the second tick at the earliest,
    // 200 ms after the request.
    fWait = true;
    TForm* form = control ? control->Root() : nullptr;
    // A guarded pointer, because the window may be destroyed before a tick uses it; it then reads
    // as null and the activation of the window is left out.
    fFormHandle = form ? form->Widget() : nullptr;
    return true;
}

bool TVirtualKeyboardWin::HideVirtualKeyboard()
{
    if (!fAutoHide && !fVkbInstance)
        return false; // the external keyboard stays
    if (fError)
        return false;
    // Both targets close a visible keyboard, Hidden through hide() and None through quit(true),
    // which also waits shortly for the window to go.
    fNewvkbState = autoShowActive() ? TvkbState::Hidden : TvkbState::None;
    if (fNewvkbState != currentVkbState())
        startVisibleTimer();
    return true;
}

void TVirtualKeyboardWin::ResetVirtualKeyboard(TControl* control)
{
    if (!control) {
        // Closes a shown keyboard, so that the next show uses the new anchor.
        if (fError)
            return;
        fNewvkbState = autoShowActive() ? TvkbState::Hidden : TvkbState::None;
        if (fNewvkbState != currentVkbState())
            startVisibleTimer();
        return;
    }
    // The user closed the keyboard of this field: a second press brings it back.
    if (control != fLastCtrlFocusedHandle || currentVkbState() == TvkbState::Shown)
        return;
    LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.ResetVirtualKeyboard called (%p)"), {static_cast<const void*>(control)});
    // Forgetting the field lifts the block on a keyboard closed by hand. No wanted state is set
    // here: the tick works towards the one left by the last request, normally Shown.
    fLastCtrlFocusedHandle = nullptr;
    if (!fError && autoShowActive())
        startVisibleTimer();
}

TVirtualKeyboardStates TVirtualKeyboardWin::VirtualKeyboardState()
{
    TVirtualKeyboardStates s;
    if (fError)
        s |= TVirtualKeyboardState::Error;
    if (autoShowActive())
        s |= TVirtualKeyboardState::AutoShow;
    // May be up to a second old, see stateForRead. With an error the desktop is not asked at all.
    if (!fError && stateForRead() == TvkbState::Shown)
        s |= TVirtualKeyboardState::Visible;
    return s;
}

void TVirtualKeyboardWin::setVirtualKeyboardToDefault()
{
    // Must come before the settings change, since closeKeyboard finds the window by the current
    // title or class. With the defaults already in place it would look for the wrong window. The
    // language and the auto-hide setting are kept.
    closeKeyboard();
    fPath = DefaultPath;
    fExeName = DefaultExeName;
    fWndClassName = DefaultWndClassName;
    fWndWinTitle.clear();
    fStationKeyboard = false;
    fLogPath.clear();
    // closeKeyboard stopped it; without it the activation steps after the
    // next opening and the input-language tracking would never run again.
    startLangTimer();
}

// ------------------------------------------------------------------ state

bool TVirtualKeyboardWin::autoShowActive() const
{
    const TVKAutoShowMode mode = VKAutoShowMode();
    return mode == TVKAutoShowMode::Always || (mode == TVKAutoShowMode::DefinedBySystem && !fKBPresent);
}

// A window title, when set, replaces the class name in the search. Valid only for an external
// keyboard: callers check fVkbInstance first, as an in-program keyboard has no window to find
// here.
IKeyboardWindowFinder::TWindow TVirtualKeyboardWin::vkbHandle()
{
    if (fVkbInstance)
        throw Exception(QStringLiteral("TVirtualKeyboardWin.vkbHandle: unexpected call"));
    return fWndWinTitle.isEmpty() ? fFinder->FindTopLevel(QString(), fWndClassName)
                                  : fFinder->FindTopLevel(fWndWinTitle, QString());
}

// Reads the real state and refreshes the cache on the way. For an external keyboard it also
// updates fLastHandle, on which quit, hide, restore and keyboardBounds rely. It does not return
// ToReopen, so that value never equals an observed state.
TvkbState TVirtualKeyboardWin::currentVkbState()
{
    TvkbState s;
    if (fVkbInstance) {
        s = fVkbInstance->IsVkbVisible(nullptr) ? TvkbState::Shown : TvkbState::Hidden;
    } else if (const auto w = vkbHandle()) {
        s = fFinder->IsShown(w) ? TvkbState::Shown : TvkbState::Hidden;
        fLastHandle = w;
    } else {
        s = TvkbState::None;
        fLastHandle = 0;
    }
    fLastvkbState = s;
    fLastTime = fClock->NowMs();
    return s;
}

TvkbState TVirtualKeyboardWin::stateForRead()
{
    // A time of 0 means nothing valid is cached; closeKeyboard sets it to force a fresh read.
    if (fLastTime == 0 || fClock->NowMs() - fLastTime > kStateFreshMs)
        return currentVkbState();
    return fLastvkbState;
}

QRect TVirtualKeyboardWin::keyboardBounds()
{
    if (fVkbInstance)
        return fVkbInstance->VkbGetBounds(nullptr);
    if (fLastHandle)
        return fFinder->ScreenRect(fLastHandle);
    return {};
}

void TVirtualKeyboardWin::sendState(bool visible)
{
    if (OnStateChange)
        OnStateChange(visible, visible ? keyboardBounds() : QRect());
}

// ------------------------------------------------------------------ visibility timer

void TVirtualKeyboardWin::logTimer(const char* text) const
{
    LogDebugFmt(QStringLiteral("TVirtualKeyboardWin.TimerVisibleProc: ") + QLatin1String(text),
                {static_cast<const void*>(fLastCtrlHandle), static_cast<const void*>(fLastCtrlFocusedHandle)});
}

void TVirtualKeyboardWin::TimerVisibleProc()
{
    if (!visibleTick())
        return;
    stopVisibleTimer();
}

// One tick; false when the timer goes on running.
bool TVirtualKeyboardWin::visibleTick()
{
    // A keyboard that cannot be used is never reached: ticking on would only
    // log the same line for the rest of the run.
    if (fError)
        return true;
    // Waiting and acting alternate: this tick prepares, the next one acts. An in-program keyboard
    // can prolong the wait as long as VkbWait returns true.
    if (fWait) {
        if (fVkbInstance) {
            fWait = fVkbInstance->VkbWait(nullptr);
        } else {
            fLastHandle = vkbHandle();
            fWait = false;
        }
        return false;
    }
    // Armed again before acting, so that a timer that runs on waits one tick before it looks at
    // the result. The opening below clears it, and its result is checked on the very next tick.
    fWait = true;
    TvkbState current = currentVkbState();
    if (current != fNewvkbState) {
        switch (current) {
        case TvkbState::None:
            if (fNewvkbState == TvkbState::Shown || fNewvkbState == TvkbState::ToReopen) {
                // Equal handles mean the keyboard was already opened for this field and has gone
                // since. The timer runs on, so a press on the field or a request from another
                // field is picked up. A reopening passes, because there the service closed the
                // keyboard itself.
                if (fLastCtrlHandle == fLastCtrlFocusedHandle && fNewvkbState != TvkbState::ToReopen) {
                    logTimer("shown ignored (%p=%p)"); // a keyboard the user closed stays closed on its field
                    return false;
                }
                logTimer("shown processed (%p<>%p)");
                // Set before the opening, so the field counts as served even when vkbExecute fails
                // or throws.
                fLastCtrlFocusedHandle = fLastCtrlHandle;
                vkbExecute();
                fWait = false;
                fStepActivate = 1;
                sendState(true);
                if (fNewvkbState == TvkbState::ToReopen) {
                    // Once opened, the target has to become Shown. Left at ToReopen, the next tick
                    // would close the new keyboard again.
                    fNewvkbState = TvkbState::Shown;
                    logTimer("ToReopen processed (%p, %p)");
                }
                return false;
            }
            break;
        case TvkbState::Hidden:
            if (fNewvkbState == TvkbState::None) {
                quit(true);
            } else if (fNewvkbState == TvkbState::Shown) {
                restore();
            } else if (fNewvkbState == TvkbState::ToReopen) {
                // First half of a reopening: the wanted state stays ToReopen and the timer runs
                // on, so a later tick finds None and opens the keyboard for the new field.
                quit(false);
                logTimer("ToReopen / hidden / close (%p, %p)");
                return false;
            }
            break;
        case TvkbState::Shown:
            if (fNewvkbState == TvkbState::None) {
                quit(true);
            } else if (fNewvkbState == TvkbState::Hidden) {
                hide();
            } else if (fNewvkbState == TvkbState::ToReopen) {
                quit(false);
                logTimer("ToReopen / shown / close (%p, %p)");
                return false;
            }
            break;
        case TvkbState::ToReopen: break;
        }
        // What is observed now becomes the wanted state and the timer ends, so an action that had
        // no effect is not repeated on every tick.
        current = currentVkbState();
        fNewvkbState = current;
    }
    // Step 1 still pending means the language timer has not ticked since the opening. The state is
    // sent again, with the bounds the keyboard has by now.
    if (current == TvkbState::Shown && fStepActivate == 1)
        sendState(true);
    return true;
}

// A final close forgets the requesting field too. A reopening passes false, so that the following
// opening can record the field as served.
void TVirtualKeyboardWin::quit(bool clearLastCtrl)
{
    fLastCtrlFocusedHandle = nullptr;
    if (clearLastCtrl)
        fLastCtrlHandle = nullptr;
    if (fVkbInstance) {
        fVkbInstance->VkbClose(nullptr);
    } else if (fLastHandle) {
        fFinder->PostClose(fLastHandle);
        // Gives the program time to handle the posted close before a tick looks for its window
        // again.
        fClock->Sleep(kCloseWaitMs);
    }
    // Also needed for the next external opening, since vkbHandle throws while an instance is held.
    fVkbInstance.reset();
    fLastHandle = 0;
    sendState(false);
}

void TVirtualKeyboardWin::restore()
{
    if (fVkbInstance) {
        fVkbInstance->VkbRestore(nullptr);
        // The in-program keyboard is restored unconditionally; an external one only if it is
        // neither the station's own program nor already active. In those two cases no state
        // message is sent either.
        sendState(true);
    } else if (fLastHandle && !fStationKeyboard && !fFinder->IsActive(fLastHandle)) {
        fFinder->Restore(fLastHandle);
        sendState(true);
    }
}

void TVirtualKeyboardWin::hide()
{
    // With both fields forgotten, returning to the same field opens the keyboard again instead of
    // being taken for one the user closed.
    fLastCtrlHandle = nullptr;
    fLastCtrlFocusedHandle = nullptr;
    if (fVkbInstance) {
        fVkbInstance->VkbClose(nullptr);
    } else if (fLastHandle) {
        fFinder->PostClose(fLastHandle);
        fWait = true;
    }
    fVkbInstance.reset();
    fLastHandle = 0;
    sendState(false);
}

// ------------------------------------------------------------------ opening

QString TVirtualKeyboardWin::programPath() const
{
    // Exactly one slash is put between the parts, whether or not the configured folder ends with
    // one: "/usr/bin" and "/usr/bin/" both give "/usr/bin/onboard".
    QString folder = fPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fExeName;
}

// Tries in order an in-program keyboard, a window that already exists and a newly started program.
// Failures of the last step are reported through fError and the log, not by an exception.
void TVirtualKeyboardWin::vkbExecute()
{
    if (fError)
        return;
    if (fVkbInstance)
        throw Exception(QStringLiteral("TVirtualKeyboardWin.vkbExecute: unexpected call"));
    if (const auto provider = GetVirtualKeyboardProvider()) {
        try {
            fVkbInstance = provider->VkbCreate(nullptr, fLastCtrlRect, fLastCtrlKbType, int(fLastCtrlImeMode));
        } catch (...) {
            // Ends the ticking: without it each further tick would call the provider again and
            // throw again.
            fError = true;
            throw;
        }
        if (fVkbInstance)
            return;
    }
    // A window found here is used as it is. fInst is not set for it, and it is fInst that lets
    // closeKeyboard close an external window.
    if (vkbHandle())
        return;
    QString program = programPath();
    // Only settings that differ from the defaults have a fallback. If the desktop keyboard itself
    // is missing, the next check ends in an error.
    if (!fFinder->ProgramExists(program) && (fExeName != DefaultExeName || fPath != DefaultPath)) {
        fallBackToDesktopKeyboard(program);
        program = programPath();
    }
    if (!fFinder->ProgramExists(program)) {
        LogError(QStringLiteral("TVirtualKeyboardWin: keyboard program not found: ") + program);
        fError = true;
        fInst = 0;
        return;
    }
    QStringList arguments;
    QWidget* form = fFormHandle.data();
    // The station's program gets its arguments even without a form. The desktop keyboard is placed
    // only when the form is known, and other programs are started without arguments.
    if (fStationKeyboard)
        arguments = BuildKeyboardArguments(form ? fFinder->FormScreenRect(form) : QRect(),
                                           form ? fFinder->FormWindowId(form) : 0);
    else if (form && fExeName == DefaultExeName)
        arguments = DesktopKeyboardArguments(fFinder->FormScreenRect(form));
    fInst = fFinder->Launch(program, arguments, QFileInfo(program).absolutePath()) ? kLaunchedByUs : 0;
    if (fInst < kLaunchedByUs) {
        LogError(QStringLiteral("TVirtualKeyboardWin: keyboard program could not be started: ") + program);
        fError = true;
        return;
    }
    // Any state but None will do, so a window that starts hidden also ends the wait. The call
    // stores the new window's handle, which the state message sent next needs for its bounds.
    for (int i = 0; i < kLaunchPolls; ++i) {
        if (currentVkbState() != TvkbState::None)
            return;
        fClock->Sleep(kLaunchPollMs);
    }
    LogError(QStringLiteral("TVirtualKeyboardWin: no window of the keyboard program: ") + program);
    fInst = 0;
    fError = true;
}

// The account asked for a keyboard program this system does not have (the
// station's own keyboard is a Windows program): the desktop's keyboard
// types instead, and the log says why.
void TVirtualKeyboardWin::fallBackToDesktopKeyboard(const QString& missing)
{
    LogWarn(QStringLiteral("TVirtualKeyboardWin: keyboard program not found: %1; the desktop keyboard %2 is used instead")
                .arg(missing, DefaultPath + QLatin1Char('/') + DefaultExeName));
    // The settings change as one set: a title left over would make vkbHandle miss the desktop
    // keyboard, and the station flag would produce arguments for the other program. They stay
    // changed for later openings.
    fPath = DefaultPath;
    fExeName = DefaultExeName;
    fWndClassName = DefaultWndClassName;
    fWndWinTitle.clear();
    fStationKeyboard = false;
    fLogPath.clear();
}

QRect TVirtualKeyboardWin::DesktopKeyboardRect(const QRect& formRect) const
{
    if (formRect.isEmpty())
        return {};
    const int width = std::min(formRect.width(), OwnKeyboardWidth);
    // At most half the space below the top bar, so the places at the top and at the bottom do not
    // overlap. For a window 600 high with a bar of 60 this is (600 - 60) / 2 = 270. The lower
    // limit of 1 keeps the rectangle valid when the bar fills the window.
    const int height = std::min(DesktopKeyboardHeight, std::max(1, (formRect.height() - fTopReserved) / 2));
    const int left = formRect.left() + (formRect.width() - width) / 2;
    QRect keyboard(left, formRect.top() + formRect.height() - height, width, height);
    if (fLastCtrlRect.isEmpty() || !overlaps(fLastCtrlRect, keyboard))
        return keyboard;
    // The field is low: the keyboard goes up, under the top bar, or just
    // below the field when the field is high enough to leave room there.
    const int underTopBar = formRect.top() + fTopReserved;
    keyboard.moveTop(underTopBar);
    if (overlaps(fLastCtrlRect, keyboard))
        keyboard.moveTop(std::max(underTopBar, fLastCtrlRect.top() - height));
    return keyboard;
}

QStringList TVirtualKeyboardWin::DesktopKeyboardArguments(const QRect& formRect) const
{
    const QRect r = DesktopKeyboardRect(formRect);
    if (r.isEmpty())
        return {};
    return {QStringLiteral("-s"), QStringLiteral("%1x%2").arg(r.width()).arg(r.height()), QStringLiteral("-x"),
            QString::number(r.left()), QStringLiteral("-y"), QString::number(r.top())};
}

// An argument list, never one command line: a blank or a quote in the log
// folder stays inside its argument.
QStringList TVirtualKeyboardWin::BuildKeyboardArguments(const QRect& formRect, quint64 formWindowId) const
{
    if (!fStationKeyboard)
        return {};
    const int left = formRect.left() + (formRect.width() - OwnKeyboardWidth) / 2;
    int top = formRect.top() + formRect.height() - OwnKeyboardHeight;
    const QRect keyboard(left, top, OwnKeyboardWidth, OwnKeyboardHeight);
    // With a window of 1280 x 1024 at the origin the program sits at (128, 724). A field at top
    // 900 overlaps it, so the program moves to the window's top edge.
    if (!fLastCtrlRect.isEmpty() && overlaps(fLastCtrlRect, keyboard))
        top = formRect.top(); // the field stays visible
    QStringList a{QStringLiteral("width=%1").arg(OwnKeyboardWidth), QStringLiteral("height=%1").arg(OwnKeyboardHeight),
                  QStringLiteral("left=%1").arg(left), QStringLiteral("top=%1").arg(top),
                  QStringLiteral("titlebar=yes"), QStringLiteral("GetIMEStatusEveryTime=yes"),
                  QStringLiteral("targetWHandle=%1").arg(formWindowId)};
    // Every language but Japanese, an unset one included, gets the English layout. For Japanese,
    // katakana input decides before the keyboard type; plain and decimal fields get no layout
    // argument.
    if (fKBlang.toUpper() != QLatin1String("JA"))
        a << QStringLiteral("Lang=EN");
    else if (fLastCtrlImeMode == TImeMode::imKata)
        a << QStringLiteral("Init=KANA");
    else if (fLastCtrlKbType != TVirtualKeyboardType::Default && fLastCtrlKbType != TVirtualKeyboardType::DecimalNumberPad)
        a << QStringLiteral("Init=EN");
    if (!fLogPath.isEmpty())
        a << QStringLiteral("logpath=") + fLogPath;
    return a;
}

// ------------------------------------------------------------------ language timer

void TVirtualKeyboardWin::LangTimerTick()
{
    QWidget* form = fFormHandle.data();
    if (fStepActivate > 0) {
        if (fVkbInstance) {
            // An in-program keyboard sets the number of steps itself: the counter goes on while
            // VkbActivate returns true.
            fStepActivate = fVkbInstance->VkbActivate(nullptr, fStepActivate) ? fStepActivate + 1 : 0;
            return;
        }
        fLastHandle = vkbHandle();
        switch (fStepActivate) {
        case 1:
            if (fLastHandle)
                fFinder->ActivateAndFocus(fLastHandle);
            break;
        case 4:
            if (form)
                fFinder->ActivateForm(form);
            break;
        case 5:
            if (form)
                fFinder->FocusForm(form);
            // Taken once the window has the focus back, as the reference for the tracking below.
            // Without it the first comparison could take an old value for a switch by the user.
            fCodeKeyboard = fFinder->KeyboardLayout();
            break;
        default: break; // steps 2 and 3 wait for the keyboard to settle
        }
        fStepActivate = fStepActivate >= 5 ? 0 : fStepActivate + 1;
        return;
    }
    // The cached state spares a window search on most of these 250 ms ticks.
    if (stateForRead() != TvkbState::Shown)
        return;
    // The user switched the input language on the keyboard: the station's
    // window takes the focus back for it.
    const quint64 layout = fFinder->KeyboardLayout();
    if (layout == fCodeKeyboard)
        return;
    if (form) {
        fFinder->ActivateForm(form);
        fFinder->FocusForm(form);
    }
    // Stored even without a form, so that one switch is handled once.
    fCodeKeyboard = layout;
}

void TVirtualKeyboardWin::closeKeyboard()
{
    if (fVkbInstance) {
        fVkbInstance->VkbClose(nullptr);
    } else if (fInst >= kLaunchedByUs) {
        // Searched anew, because the window may have changed since fLastHandle was stored.
        if (const auto w = vkbHandle())
            fFinder->PostClose(w); // only a keyboard this service started
    }
    stopVisibleTimer();
    fClock->StopTimer(TVkbTimer::Lang);
    fInst = 0;
    fError = false;
    fLastTime = 0;
    fLastHandle = 0;
    fVkbInstance.reset();
}

// ------------------------------------------------------------------ timers

void TVirtualKeyboardWin::startVisibleTimer()
{
    // Further requests do not restart a running timer, so they cannot keep pushing its next tick
    // back.
    if (!fClock->TimerRunning(TVkbTimer::Visible))
        fClock->StartTimer(TVkbTimer::Visible, VisibleTimerMs, [this] { TimerVisibleProc(); });
}

void TVirtualKeyboardWin::stopVisibleTimer()
{
    fClock->StopTimer(TVkbTimer::Visible);
}

void TVirtualKeyboardWin::startLangTimer()
{
    if (!fClock->TimerRunning(TVkbTimer::Lang))
        fClock->StartTimer(TVkbTimer::Lang, LangTimerMs, [this] { LangTimerTick(); });
}

// ------------------------------------------------------------------ registration

std::shared_ptr<TVirtualKeyboardWin> RegisterVirtualKeyboardService(std::unique_ptr<IKeyboardWindowFinder> finder,
                                                                    std::unique_ptr<IKeyboardClock> clock)
{
    auto service = std::make_shared<TVirtualKeyboardWin>(std::move(finder), std::move(clock));
    SetVirtualKeyboardService(service);
    // The hook holds the service weakly; a strong pointer would keep it, and its keyboard, alive
    // after its owners let go.
    std::weak_ptr<TVirtualKeyboardWin> weak = service;
    SetVirtualKeyboardReset([weak](TComponent* c) {
        // A component that is not a control becomes null in the cast and is handled like a missing
        // anchor: a shown keyboard is closed.
        if (const auto s = weak.lock())
            s->ResetVirtualKeyboard(dynamic_cast<TControl*>(c));
    });
    return service;
}

std::shared_ptr<TVirtualKeyboardWin> RegisterVirtualKeyboardService()
{
    return RegisterVirtualKeyboardService(CreateDesktopKeyboardWindowFinder(), CreateMainThreadKeyboardClock());
}

void UnregisterVirtualKeyboardService()
{
    // Only the hooks are released. The keyboard is closed by the destructor, once the last holder
    // of the service lets go.
    SetVirtualKeyboardReset(nullptr);
    SetVirtualKeyboardService(nullptr);
}
