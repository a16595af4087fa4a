#pragma once

#include "listviews/varlist/var_size_list_view.h"

#include <map>

class IMainFrame;
class IMainObserver;

// Lists told of thumbnail-size changes through the main window's observer
// registry: each shown list is one observer of the event. Main thread only.
class TMainFrameListObserverSeam : public IVarListObserverSeam
{
public:
    explicit TMainFrameListObserverSeam(IMainFrame* main) : fMain(main) {}
    // Dropped before the main window: the lists still shown leave its registry.
    ~TMainFrameListObserverSeam() override;
    void Register(TKVguiVarSizeListViewBase* list) override;
    void Unregister(TKVguiVarSizeListViewBase* list) override;

private:
    IMainFrame* fMain;
    std::map<TKVguiVarSizeListViewBase*, std::shared_ptr<IMainObserver>> fObservers;
};
