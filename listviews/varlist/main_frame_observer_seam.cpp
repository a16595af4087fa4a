/*
 * Wraps each registered list in an observer object that passes the main window's event on to it.
 * The map keeps that object under its list, because unregistering must hand back the same observer
 * that was registered.
 */
#include "listviews/varlist/main_frame_observer_seam.h"

#include "order/main_frame.h"
#include "order/main_observer.h"

namespace {

class TListObserver : public IMainObserver
{
public:
    explicit TListObserver(TKVguiVarSizeListViewBase* list) : fList(list) {}
    void EventObserved(TMainObservedEvent evtype, void* data) override { fList->EventObserved(evtype, data); }

private:
    TKVguiVarSizeListViewBase* fList;
};

} // namespace

TMainFrameListObserverSeam::~TMainFrameListObserverSeam()
{
    // Unregister erases the entry it is given, so the loop takes the first one afresh each time.
    while (!fObservers.empty())
        Unregister(fObservers.begin()->first);
}

void TMainFrameListObserverSeam::Register(TKVguiVarSizeListViewBase* list)
{
    if (fObservers.count(list))
        return;
    auto observer = std::make_shared<TListObserver>(list);
    fMain->EventObserverRegister(observer, moe_thumbnailsSize);
    fObservers.emplace(list, std::move(observer));
}

void TMainFrameListObserverSeam::Unregister(TKVguiVarSizeListViewBase* list)
{
    const auto found = fObservers.find(list);
    if (found == fObservers.end())
        return;
    // The copy keeps the observer alive once its map entry is erased.
    const auto observer = found->second;
    fObservers.erase(found);
    fMain->EventObserverUnregister(observer, moe_thumbnailsSize);
}
