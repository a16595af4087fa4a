#pragma once

#include "listviews/varlist/var_size_list_view.h"
#include "order/main_observer.h"
#include "order/testsupport/order_test_main_frame.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

// The main window as the lists' tests see it: the order tests' frame with
// the thumbnail factor and the kiosk answer the lists ask for.
class TListTestFrame : public TOrderTestMainFrame
{
public:
    float GetThumbnailsFactor() override { return thumbnailsFactor; }
    float GetThumbnailsOvwFactor() override { return thumbnailsFactor; }
    float GetThumbnailsBigFactor() override { return thumbnailsFactor; }
    bool IsKiosk() override { return kiosk; }
    // Painting asks these on every frame: not recorded.
    void BitmapCacheCtrlStartUse(TComponent* ctrl) override { Cache().controlStartUse(ctrl); }
    void BitmapCacheCtrlEndUse(TComponent* ctrl, bool clean) override { Cache().controlEndUse(ctrl, clean); }
    void BitmapCacheCtrlDestroyed(TComponent* ctrl) override
    {
        destroyedCalls += 1;
        Cache().controlDestroyed(ctrl);
    }

    // A registry of observers, for what registers with the main window.
    void EventObserverRegister(const std::shared_ptr<IMainObserver>& observer, TMainObservedEvent evtype) override
    {
        observers.push_back({evtype, observer});
    }
    void EventObserverUnregister(const std::shared_ptr<IMainObserver>& observer, TMainObservedEvent evtype) override
    {
        const auto it = std::find(observers.begin(), observers.end(), std::pair{evtype, observer});
        if (it != observers.end())
            observers.erase(it);
    }
    void EventObservedRaise(TMainObservedEvent evtype, void* data) override
    {
        TOrderTestMainFrame::EventObservedRaise(evtype, data);
        const auto told = observers;
        for (const auto& [e, o] : told)
            if (e == evtype)
                o->EventObserved(evtype, data);
    }

    std::vector<std::pair<TMainObservedEvent, std::shared_ptr<IMainObserver>>> observers;
    std::atomic<float> thumbnailsFactor{100};
    std::atomic<bool> kiosk{false};
    std::atomic<int> destroyedCalls{0};
};

// Stands in for the main window's observer registry: records the lists
// registered for the thumbnail-size event and raises it on them.
class TFakeListObserverSeam final : public IVarListObserverSeam
{
public:
    void Register(TKVguiVarSizeListViewBase* list) override
    {
        std::lock_guard g(fLock);
        fLists.push_back(list);
    }
    void Unregister(TKVguiVarSizeListViewBase* list) override
    {
        std::lock_guard g(fLock);
        const auto it = std::find(fLists.begin(), fLists.end(), list);
        if (it != fLists.end())
            fLists.erase(it);
    }
    int Count(TKVguiVarSizeListViewBase* list) const
    {
        std::lock_guard g(fLock);
        return int(std::count(fLists.begin(), fLists.end(), list));
    }
    void Raise()
    {
        std::vector<TKVguiVarSizeListViewBase*> lists;
        {
            std::lock_guard g(fLock);
            lists = fLists;
        }
        for (auto* l : lists)
            l->EventObserved(0, nullptr);
    }

private:
    mutable std::mutex fLock;
    std::vector<TKVguiVarSizeListViewBase*> fLists;
};
