/*
 * Keeps the open popups in fPopups, the topmost last, and drives their callbacks as they open, get
 * covered and close. Add first closes what the new popup's level displaces, then pushes and opens
 * it; closing takes an entry off the stack before its callbacks run. Those callbacks may open or
 * close other popups, so the code holds copies of the pointers and looks at the stack again after
 * calling out. The host's hooks are optional and are skipped when unset.
 */
#include "shell/frame/popup_stack.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/gui_hooks.h"

#include <algorithm>

namespace {

template <class F>
void call(const F& f, auto&&... args)
{
    if (f)
        f(std::forward<decltype(args)>(args)...);
}

} // namespace

void TPopupStack::Add(const TPopup& popup)
{
    if (!popup)
        throw EArgumentException(QStringLiteral("TMainNavi.popupAdd: no popup"));
    const qint32 level = popup->PopupLevel();
    // A negative level displaces nothing and simply goes on top. Otherwise the lowest open popup
    // with an equal, higher or negative level is closed with all above it: adding level 2 to 1, 3,
    // 1 closes the 3 and the upper 1.
    if (level >= 0) {
        TPopup candidate;
        for (auto it = fPopups.rbegin(); it != fPopups.rend(); ++it) {
            const TPopup open = *it; // a close below may cut the stack
            // The open popup stands in for the new one, which is not added; only a candidate found
            // above it is closed.
            if (open->isReplacedBy(popup)) {
                if (candidate)
                    Close(candidate);
                return;
            }
            const qint32 openLevel = open->PopupLevel();
            if (openLevel >= level || openLevel < 0)
                candidate = open;
        }
        if (candidate)
            Close(candidate);
    }
    const TPopup below = top();
    fPopups.push_back(popup);
    bool added = true;
    try {
        onPopupAdd(below, popup);
    } catch (const ECancel& e) {
        // Removed by value, not popped, since OnOpen may have put another popup on top. A
        // cancelled opening ends here without an error for the caller.
        takeOut(popup);
        LogDebug(QStringLiteral("TMainNavi.popupAdd"), e);
        added = false;
    } catch (...) {
        takeOut(popup);
        throw;
    }
    afterChange();
    if (!added)
        return;
    try {
        popup->OnPopupModalWait();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("ctrlAdded.OnPopupModalWait"), e);
    }
}

void TPopupStack::takeOut(const TPopup& popup)
{
    fPopups.erase(std::remove(fPopups.begin(), fPopups.end(), popup), fPopups.end());
    if (HasMacroRecord())
        GetMacroRecord()->removeLastPopupDisplayed(popup);
}

void TPopupStack::onPopupAdd(const TPopup& below, const TPopup& popup)
{
    // Outside the try: if this throws, nothing is covered or locked yet, so there is nothing to
    // undo.
    popup->OnPopupShowing();
    if (below)
        below->OnPopupCovered(true);
    else
        call(fHost.tabsLock, true);
    try {
        if (HasMacroRecord())
            GetMacroRecord()->recordPopupDisplayed(popup);
        popup->OnOpen(fHost.main);
        popup->OnPopupResize(fHost.sender);
    } catch (...) {
        try {
            if (below)
                below->OnPopupCovered(false);
            else
                call(fHost.tabsLock, false);
            onPopupClose(below, popup);
        } catch (const std::exception& e) {
            // Errors while undoing are only logged, so the original exception reaches Add, which
            // treats ECancel differently.
            LogError(QStringLiteral("TMainNavi.onPopupAdd"), e);
        }
        throw;
    }
    call(fHost.debugInfoToUpdate);
}

void TPopupStack::onPopupClose(const TPopup& below, const TPopup& popup)
{
    const TPopup topBefore = top();
    try {
        call(fHost.focusClear);
        popup->OnClose();
        call(fHost.closing, popup);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.onPopupClose"), e);
    }
    // A separate try, so a failing OnClose does not leave the popup below covered or the tabs
    // locked.
    try {
        // A popup the closing one opened (its close procedure) keeps what
        // lies below covered and the tabs locked.
        if (top() != topBefore) {
        } else if (below)
            below->OnPopupCovered(false);
        else
            call(fHost.tabsLock, false);
        popup->OnPopupClosed();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.onPopupClose"), e);
    }
    call(fHost.debugInfoToUpdate);
}

void TPopupStack::Close(const TPopup& popup)
{
    if (!popup) {
        CloseAll();
        return;
    }
    const auto found = std::find(fPopups.rbegin(), fPopups.rend(), popup);
    if (found == fPopups.rend())
        throw Exception(QStringLiteral("TMainNavi.popupClose: popup not found in stack"));
    // With four popups and the second from the bottom found, the distance is 2 and the index 1, so
    // three are closed, top first.
    const size_t index = size_t(std::distance(found, fPopups.rend()) - 1);
    // Only what was open now: a popup a close procedure opens stays open.
    const std::vector<TPopup> closing(fPopups.begin() + std::ptrdiff_t(index), fPopups.end());
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        const auto at = std::find(fPopups.begin(), fPopups.end(), *it);
        if (at == fPopups.end())
            continue; // closed meanwhile
        fPopups.erase(at);
        onPopupClose(top(), *it);
    }
    afterChange();
}

void TPopupStack::closeAllEntries()
{
    // Unlike Close, this also closes popups that are opened while it runs, as it goes on until the
    // stack is empty.
    while (!fPopups.empty()) {
        const TPopup entry = fPopups.back();
        fPopups.pop_back();
        onPopupClose(top(), entry);
    }
}

void TPopupStack::CloseAll()
{
    closeAllEntries();
    afterChange();
}

void TPopupStack::InAppContentCloseAll()
{
    // One such popup is enough to close the whole stack, the others included.
    const bool any = std::any_of(fPopups.begin(), fPopups.end(),
                                 [](const TPopup& p) { return p->isPopupInAppContent(); });
    if (any)
        CloseAll();
}

TPopupStack::TPopup TPopupStack::ShownGet(int depth) const
{
    // Depth 0 is the topmost popup; with three open, depth 2 gives index 0 and depth 3 gives null.
    if (depth < 0 || depth >= int(fPopups.size()))
        return nullptr;
    return fPopups[fPopups.size() - 1 - size_t(depth)];
}

void TPopupStack::afterChange()
{
    call(fHost.debugInfoToUpdate);
    call(fHost.changed);
}
