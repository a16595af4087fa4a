/*
 * Keeps the registered on-screen keyboard service and the auto-show mode for the whole process,
 * and turns focus changes of text fields into show and hide calls. Both focus functions ask
 * VirtualKeyboardAutoShows first and do nothing when no service is registered.
 */
#include "platform/gui/styled/virtual_keyboard.h"

#include "platform/gui/control.h"
#include "platform/gui/form.h"

#include <QWidget>
#include <cmath>
#include <mutex>
#include <set>

namespace {

std::mutex gMutex;
std::shared_ptr<IVirtualKeyboardService> gService;
TVKAutoShowMode gMode = TVKAutoShowMode::DefinedBySystem;

} // namespace

void SetVirtualKeyboardService(std::shared_ptr<IVirtualKeyboardService> service)
{
    std::lock_guard lock(gMutex);
    gService = std::move(service);
}

// Returns its own shared reference, so the service stays alive for the caller even if another is
// registered meanwhile.
std::shared_ptr<IVirtualKeyboardService> GetVirtualKeyboardService()
{
    std::lock_guard lock(gMutex);
    return gService;
}

std::shared_ptr<IVirtualKeyboardServiceExt> GetVirtualKeyboardServiceExt()
{
    // Null when there is no service or when it does not implement the extended interface.
    return std::dynamic_pointer_cast<IVirtualKeyboardServiceExt>(GetVirtualKeyboardService());
}

TVKAutoShowMode VKAutoShowMode()
{
    return gMode;
}

void SetVKAutoShowMode(TVKAutoShowMode mode)
{
    gMode = mode;
}

bool VirtualKeyboardAutoShows()
{
    if (gMode == TVKAutoShowMode::Always)
        return true;
    if (gMode == TVKAutoShowMode::Never)
        return false;
    auto s = GetVirtualKeyboardService();
    return s && s->VirtualKeyboardState().testFlag(TVirtualKeyboardState::AutoShow);
}

QRect FieldScreenRect(const TControl* control)
{
    if (!control)
        return {};
    TRectF r = control->AbsoluteRect();
    // Without a form or its widget the rectangle is not moved to screen coordinates.
    if (TForm* form = control->Root(); form && form->Widget()) {
        const QPoint origin = form->Widget()->mapToGlobal(QPoint(0, 0));
        r.translate(origin);
    }
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    // QRect takes its bottom right corner as inclusive, hence the -1. Edges at 10.4 and 110.6
    // round to 10 and 111, giving pixels 10 to 110 and a width of 101.
    return QRect(QPoint(left, top), QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
}

namespace {
// The pointers serve only as keys and are not dereferenced.
std::set<const TControl*>& browserHosts()
{
    static std::set<const TControl*> hosts;
    return hosts;
}
} // namespace

void SetVirtualKeyboardBrowserHost(const TControl* control, bool hosts)
{
    if (!control)
        return;
    if (hosts)
        browserHosts().insert(control);
    else
        browserHosts().erase(control);
}

bool IsVirtualKeyboardBrowserHost(const TControl* control)
{
    return control && browserHosts().count(control) != 0;
}

void VirtualKeyboardFieldEntered(TControl* control)
{
    if (!VirtualKeyboardAutoShows())
        return;
    if (auto s = GetVirtualKeyboardService())
        s->ShowVirtualKeyboard(control);
}

void VirtualKeyboardFieldLeft(TControl*)
{
    if (!VirtualKeyboardAutoShows())
        return;
    if (auto s = GetVirtualKeyboardService())
        s->HideVirtualKeyboard();
}
