/*
 * Answers the keyboard service's questions about an external keyboard program's window over an xcb
 * connection of its own, and supplies the service's clock and timers. What concerns the station's
 * form comes from Qt and is shared by both desktops; the X11 one adds window search, state queries
 * and requests, the other stubs these out. Most X queries intern an atom, read a property as
 * 32-bit words and compare. Requests are sent without waiting for their outcome, so a caller
 * learns their effect by asking again. The factory picks the desktop from Qt's platform name and
 * from whether the connection succeeds.
 */
#include "platform/gui/styled/keyboard_desktop.h"

#include "foundation/log/log_file.h"
#include "platform/gui/timer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethod>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// xcb hands out replies as malloc'ed blocks, so they need free() and not delete; with this deleter
// each early return releases them too.
template <typename T>
struct TFreeReply
{
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFreeReply<T>>;

// The station window's side, the same on every desktop.
class TFormSide : public IKeyboardWindowFinder
{
public:
    bool ProgramExists(const QString& program) override
    {
        // QFileInfo does not search PATH, so the program must be given with its path. Folders
        // carry the execute bit as well, hence the isFile() test.
        const QFileInfo f(program);
        return f.isFile() && f.isExecutable();
    }
    QRect FormScreenRect(QWidget* form) override
    {
        QWidget* w = form->window();
        // The client area in global coordinates; the frame drawn by a window manager is not part
        // of it.
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    // winId() creates the native window if there is none yet, so this is more than a plain read.
    quint64 FormWindowId(QWidget* form) override { return quint64(form->window()->winId()); }
    void ActivateForm(QWidget* form) override { form->window()->activateWindow(); }
    void FocusForm(QWidget* form) override { form->setFocus(Qt::OtherFocusReason); }
    quint64 KeyboardLayout() override
    {
        // A hash of the locale's name, fit only for comparing with an earlier value; 0 when there
        // is no input method.
        const QInputMethod* im = QGuiApplication::inputMethod();
        return im ? quint64(qHash(im->locale().name())) : 0;
    }
};

// Without an X server no keyboard window is ever found and none is started.
class TNoDesktop : public TFormSide
{
public:
    TWindow FindTopLevel(const QString&, const QString&) override { return 0; }
    bool IsShown(TWindow) override { return false; }
    bool IsActive(TWindow) override { return false; }
    QRect ScreenRect(TWindow) override { return {}; }
    void PostClose(TWindow) override {}
    void Restore(TWindow) override {}
    void ActivateAndFocus(TWindow) override {}
    // ProgramExists() comes from the shared base and can still say true here, so this false is
    // what tells the caller that nothing runs.
    bool Launch(const QString& program, const QStringList&, const QString&) override
    {
        LogWarn(QStringLiteral("TVirtualKeyboardWin: no X server, %1 not started").arg(program));
        return false;
    }
};

// An X11 desktop through a connection of our own: errors come back as
// values, never as the fatal default handler of Xlib.
class TX11Desktop : public TFormSide
{
public:
    // Takes over the connection and closes it in the destructor. It must already have been checked
    // for errors, because the setup data is read without a test. The root is that of the first
    // screen.
    explicit TX11Desktop(xcb_connection_t* c) : fConn(c)
    {
        fRoot = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~TX11Desktop() override { xcb_disconnect(fConn); }

    // A program may own several top-level windows of its class (onboard has
    // a hidden group leader beside its keyboard): a mapped one first, else
    // the largest.
    TWindow FindTopLevel(const QString& title, const QString& className) override
    {
        drainErrors();
        xcb_window_t best = 0;
        // Below any real area, so that a window whose rectangle comes back empty (area 0) still
        // beats finding nothing. Of two unmapped windows of 1x1 and 800x250 the second is
        // returned, with 200000 against 1.
        qint64 bestArea = -1;
        for (const xcb_window_t w : topLevels()) {
            if (!(!title.isEmpty() ? windowTitle(w) == title : classMatches(w, className)))
                continue;
            if (viewable(w))
                return w;
            const QRect r = ScreenRect(w);
            if (qint64(r.width()) * r.height() > bestArea) {
                best = w;
                bestArea = qint64(r.width()) * r.height();
            }
        }
        return best;
    }

    // A window without the state property gives an empty list and counts as not hidden, so on a
    // server without a window manager being viewable is enough.
    bool IsShown(TWindow window) override
    {
        const auto w = xcb_window_t(window);
        if (!viewable(w))
            return false;
        const std::vector<quint32> state = cardinals(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        return std::find(state.begin(), state.end(), atom("_NET_WM_STATE_HIDDEN")) == state.end();
    }

    // The window manager's word counts first. Where the property is absent the X input focus
    // decides, and it must be on this very window: focus on a child of it answers false.
    bool IsActive(TWindow window) override
    {
        const std::vector<quint32> active = cardinals(fRoot, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (!active.empty())
            return active.front() == window;
        TReply<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(fConn, xcb_get_input_focus(fConn), nullptr));
        return f && f->focus == window;
    }

    QRect ScreenRect(TWindow window) override
    {
        const auto w = xcb_window_t(window);
        // Geometry gives a position relative to the parent, which may be a window manager's frame,
        // so only the size is taken from it. Translating the window's own corner (0, 0) to the
        // root gives the place on the screen: at (4, 24) inside a frame at (100, 200), without
        // borders, that is (104, 224). A window that is gone gives an empty rectangle.
        TReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(fConn, xcb_get_geometry(fConn, w), nullptr));
        TReply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(fConn, xcb_translate_coordinates(fConn, w, fRoot, 0, 0), nullptr));
        if (!g || !t)
            return {};
        return QRect(t->dst_x, t->dst_y, g->width, g->height);
    }

    void PostClose(TWindow window) override
    {
        const auto w = xcb_window_t(window);
        const std::vector<quint32> protocols = cardinals(w, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM);
        const xcb_atom_t del = atom("WM_DELETE_WINDOW");
        // A program that lists the protocol gets the message itself; otherwise the request goes to
        // the root, for the window manager. Its data are the time and then the source, the reverse
        // of the order in activate().
        if (std::find(protocols.begin(), protocols.end(), del) != protocols.end())
            clientMessage(w, w, atom("WM_PROTOCOLS"), {del, XCB_CURRENT_TIME}, XCB_EVENT_MASK_NO_EVENT);
        else
            clientMessage(fRoot, w, atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2},
                          XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        // xcb only buffers requests; without the flush this one could wait until some later call
        // needs a reply.
        xcb_flush(fConn);
    }

    void Restore(TWindow window) override
    {
        const auto w = xcb_window_t(window);
        // The checked form with a discarded reply drops an error about a vanished window, which
        // would otherwise land in the event queue.
        xcb_discard_reply(fConn, xcb_map_window_checked(fConn, w).sequence);
        activate(w);
        xcb_flush(fConn);
    }

    void ActivateAndFocus(TWindow window) override
    {
        const auto w = xcb_window_t(window);
        activate(w);
        // The server rejects focus for a window that is not viewable, and a keyboard that declines
        // the focus must not take it from the field it types into.
        if (IsShown(window) && acceptsFocus(w))
            xcb_discard_reply(fConn, xcb_set_input_focus_checked(fConn, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME).sequence);
        xcb_flush(fConn);
    }

    bool Launch(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        // Onboard keeps its settings and its window on the session bus; a
        // kiosk without a desktop session has none, so it gets one of its own.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
            if (!runSession.isEmpty()) {
                LogInfo(QStringLiteral("TVirtualKeyboardWin: no session bus, %1 started with one of its own").arg(program));
                // The "--" ends the wrapper's own options. True then means that dbus-run-session
                // was started, which says nothing yet about the program itself.
                return QProcess::startDetached(runSession, QStringList{QStringLiteral("--"), program} + arguments,
                                               workingFolder);
            }
            LogWarn(QStringLiteral("TVirtualKeyboardWin: no session bus and no dbus-run-session for ") + program);
        }
        return QProcess::startDetached(program, arguments, workingFolder);
    }

private:
    // Errors of replies read without an error slot (a window gone meanwhile)
    // land in the event queue, which nothing else reads on this connection.
    void drainErrors()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(fConn))
            std::free(e);
    }

    // Viewable means that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame fails. No reply, as for a destroyed window, counts as false.
    bool viewable(xcb_window_t w)
    {
        TReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(fConn, xcb_get_window_attributes(fConn, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // ICCCM's input hint: a keyboard that types into the focused window
    // (onboard) declares that it never takes the focus.
    bool acceptsFocus(xcb_window_t w)
    {
        const std::vector<quint32> hints = cardinals(w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        // Word 0 holds the flags, whose lowest bit says that word 1, the input hint, is set. {1,
        // 0} declines the focus; {2, 0} says nothing about input and so accepts, as does a missing
        // property.
        return hints.size() < 2 || !(hints[0] & 1u) || hints[1] != 0;
    }

    // An atom keeps its number while the server runs, so each name costs one round trip and then
    // comes from the cache. The 0 passed to xcb_intern_atom has unknown names created.
    xcb_atom_t atom(const char* name)
    {
        const auto it = fAtoms.constFind(QByteArray(name));
        if (it != fAtoms.constEnd())
            return *it;
        TReply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(fConn, xcb_intern_atom(fConn, 0, quint16(std::strlen(name)), name), nullptr));
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        fAtoms.insert(QByteArray(name), a);
        return a;
    }

    // The limit of 4096 counts 32-bit units, so at most 16384 bytes are read. If the property
    // exists with another type, the server sends no data and the result is empty, just as for a
    // missing property.
    QByteArray property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        TReply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(fConn, xcb_get_property(fConn, 0, w, prop, type, 0, 4096), nullptr));
        if (!r || r->type == XCB_ATOM_NONE)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }

    std::vector<quint32> cardinals(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        const QByteArray raw = property(w, prop, type);
        // Whole words only: 12 bytes give 3 entries, and a remainder below 4 bytes is dropped.
        std::vector<quint32> v(size_t(raw.size()) / 4);
        if (!v.empty())
            std::memcpy(v.data(), raw.constData(), v.size() * 4);
        return v;
    }

    // The window manager's client list, else the root's children and theirs
    // (frames of a manager without the list).
    std::vector<xcb_window_t> topLevels()
    {
        const std::vector<quint32> clients = cardinals(fRoot, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        if (!clients.empty())
            return {clients.begin(), clients.end()};
        std::vector<xcb_window_t> all = children(fRoot);
        // The count is fixed before the loop because the vector grows inside it; this keeps the
        // search to two levels below the root.
        const size_t direct = all.size();
        for (size_t i = 0; i < direct; ++i) {
            const std::vector<xcb_window_t> inner = children(all[i]);
            all.insert(all.end(), inner.begin(), inner.end());
        }
        return all;
    }

    std::vector<xcb_window_t> children(xcb_window_t w)
    {
        TReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(fConn, xcb_query_tree(fConn, w), nullptr));
        if (!r)
            return {};
        // The list lies inside the reply's memory and is copied out before the reply is freed.
        const xcb_window_t* c = xcb_query_tree_children(r.get());
        return {c, c + xcb_query_tree_children_length(r.get())};
    }

    QString windowTitle(xcb_window_t w)
    {
        const QByteArray net = property(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        if (!net.isEmpty())
            return QString::fromUtf8(net);
        return QString::fromLatin1(property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
    }

    // The comparison is exact and case-sensitive, and either part may match: "onboard\0Onboard\0"
    // answers to both spellings. The empty piece after the last NUL is skipped, so an empty class
    // name matches nothing.
    bool classMatches(xcb_window_t w, const QString& className)
    {
        // Instance name and class name, each ended by a NUL.
        const QList<QByteArray> parts = property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        for (const QByteArray& p : parts)
            if (!p.isEmpty() && QString::fromLatin1(p) == className)
                return true;
        return false;
    }

    // `to` receives the event and `about` is the window it concerns; they differ for requests sent
    // to the root. With an empty mask the event goes to the client that created `to`. Flushing is
    // left to the callers.
    void clientMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, std::array<quint32, 2> data,
                       quint32 mask)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = about;
        e.type = type;
        e.data.data32[0] = data[0];
        e.data.data32[1] = data[1];
        xcb_discard_reply(fConn, xcb_send_event_checked(fConn, 0, to, mask, reinterpret_cast<const char*>(&e)).sequence);
    }

    void activate(xcb_window_t w)
    {
        // Source 2: a pager's request, which window managers obey.
        clientMessage(fRoot, w, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME},
                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }

    xcb_connection_t* fConn;
    xcb_window_t fRoot = 0;
    QHash<QByteArray, xcb_atom_t> fAtoms;
};

class TMainThreadClock : public IKeyboardClock
{
public:
    TMainThreadClock() { fElapsed.start(); }
    // Counted from construction and at least 1, so 0 is never a time of this clock.
    qint64 NowMs() override { return fElapsed.elapsed() + 1; }
    void Sleep(int ms) override { QThread::msleep(ulong(ms)); }
    void StartTimer(TVkbTimer timer, int intervalMs, std::function<void()> tick) override
    {
        // The enum value is the index (Lang 0, Visible 1), so a further timer needs a larger
        // array. Each TTimer is made at its first start and kept; starting again replaces its
        // interval and callback instead of adding a second timer.
        auto& t = fTimers[size_t(timer)];
        if (!t) {
            t = std::make_unique<TTimer>();
            t->SetEnabled(false);
        }
        t->SetInterval(intervalMs);
        t->OnTimer = [tick = std::move(tick)](TComponent*) { tick(); };
        t->SetEnabled(true);
    }
    // Stopping a timer that was never started does nothing.
    void StopTimer(TVkbTimer timer) override
    {
        if (auto& t = fTimers[size_t(timer)])
            t->SetEnabled(false);
    }
    bool TimerRunning(TVkbTimer timer) const override
    {
        const auto& t = fTimers[size_t(timer)];
        return t && t->Enabled();
    }

private:
    QElapsedTimer fElapsed;
    std::array<std::unique_ptr<TTimer>, 2> fTimers;
};

} // namespace

std::unique_ptr<IKeyboardWindowFinder> CreateDesktopKeyboardWindowFinder()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error must be asked for, and
        // the failed connection still has to be released below.
        if (c && !xcb_connection_has_error(c))
            return std::make_unique<TX11Desktop>(c);
        if (c)
            xcb_disconnect(c);
        LogWarn(QStringLiteral("TVirtualKeyboardWin: the X server refused a connection"));
    }
    return std::make_unique<TNoDesktop>();
}

std::unique_ptr<IKeyboardClock> CreateMainThreadKeyboardClock()
{
    return std::make_unique<TMainThreadClock>();
}
