#pragma once

#include "order/base/main_controller.h"

#include <functional>
#include <memory>
#include <vector>

class IMainFrame;
class TComponent;

// The main window's open popups, bottom first; the last is the one the user
// sees. A popup of level 0 or more closes every open popup of a level at least
// its own (or negative) and all above them before it opens; a popup of negative
// level lands on top. Main thread only.
class TPopupStack
{
public:
    using TPopup = std::shared_ptr<IMainPopupController>;

    // What the window does around the popups' notifications.
    struct THost
    {
        IMainFrame* main = nullptr;
        TComponent* sender = nullptr;           // given to OnPopupResize
        std::function<void(bool)> tabsLock;    // the workflow's pages off while a popup is open
        std::function<void()> focusClear;
        std::function<void()> changed;         // after each add and close
        std::function<void()> debugInfoToUpdate;
        // A popup has just had OnClose (the first start opens the workflow here).
        std::function<void(const TPopup&)> closing;
    };

    explicit TPopupStack(THost host) : fHost(std::move(host)) {}

    void Add(const TPopup& popup);
    // This popup and every popup above it, top first; null closes all.
    // Raises "TMainNavi.popupClose: popup not found in stack".
    void Close(const TPopup& popup);
    void CloseAll();
    // Closes all when one of them lies inside the application content.
    void InAppContentCloseAll();
    // depth places below the top; null past the bottom.
    TPopup ShownGet(int depth) const;
    int Count() const { return int(fPopups.size()); }
    bool Empty() const { return fPopups.empty(); }
    const std::vector<TPopup>& Popups() const { return fPopups; }

private:
    void onPopupAdd(const TPopup& below, const TPopup& popup);
    void onPopupClose(const TPopup& below, const TPopup& popup);
    void closeAllEntries();
    // A popup that failed to open leaves the stack (and the macro being recorded).
    void takeOut(const TPopup& popup);
    void afterChange();
    TPopup top() const { return fPopups.empty() ? nullptr : fPopups.back(); }

    THost fHost;
    std::vector<TPopup> fPopups;
};
