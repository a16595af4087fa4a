#pragma once

#include "foundation/tasks/task_queue.h"
#include "order/base/main_controller.h"
#include "order/base/workflow_data.h"
#include "order/main_frame.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

class TControl;

// Root of every screen controller (every workflow step and popup): bound to
// the main frame, answering what the main window asks of the active screen,
// and carrying the typed access to the workflow-data objects.
class TCtrlScreenBase : public virtual IMainController, public std::enable_shared_from_this<TCtrlScreenBase>
{
public:
    // `parent` hosts the screen; only the descendants use it.
    TCtrlScreenBase(IMainFrame* main, TControl* parent);
    ~TCtrlScreenBase() override;
    TCtrlScreenBase(const TCtrlScreenBase&) = delete;
    TCtrlScreenBase& operator=(const TCtrlScreenBase&) = delete;

    IMainFrame* MainFrame() const { return fMain; }

    bool hasTaskWaiting() override { return false; }
    bool TaskWaitingCancel() override { return false; }
    bool showImagesWorkingWait() override { return true; }
    bool isTurnOverBlocked() override { return false; }
    // Only when the main frame is set and its GUI is ready.
    bool isGuiReady() override;
    // Shows a status text of the screen.
    virtual void status(const QString& lbl) = 0;

    // Controllers alive in the process.
    static quint32 LiveCount();

    static bool isMainThread();
    // Raises the main-thread text off the main thread.
    static void mainThreadCheck();

    // The main frame's object of class T, created and registered when
    // missing. Lookup, creation and registration happen on the main thread
    // (a worker waits for it), so two threads never create two objects of
    // one class. A cancelled task gets ECancel first. The main frame keeps
    // the object until its entry is cleared; the caller's reference keeps it
    // alive meanwhile.
    template <class T>
    static std::shared_ptr<T> WorkflowData(IMainFrame* main)
    {
        static_assert(std::is_base_of_v<TWorkflowData, T>, "workflow data derive from TWorkflowData");
        return std::static_pointer_cast<T>(workflowDataAccess(
            main, typeid(T), [](const IWorkflowData& d) { return dynamic_cast<const T*>(&d) != nullptr; },
            [main] { return std::shared_ptr<IWorkflowData>(std::make_shared<T>(main)); }));
    }
    template <class T>
    std::shared_ptr<T> WorkflowData()
    {
        return WorkflowData<T>(fMain);
    }

    // The object of class T, or null; never creates one.
    template <class T>
    static std::shared_ptr<T> WorkflowDataIfExists(IMainFrame* main)
    {
        static_assert(std::is_base_of_v<TWorkflowData, T>, "workflow data derive from TWorkflowData");
        return std::static_pointer_cast<T>(workflowDataAccess(
            main, typeid(T), [](const IWorkflowData& d) { return dynamic_cast<const T*>(&d) != nullptr; }, {}));
    }

    // The main frame lets its object of class T go. Main thread.
    template <class T>
    static void WorkflowDataClear(IMainFrame* main)
    {
        main->setWorkflowData(typeid(T), nullptr);
    }
    template <class T>
    void WorkflowDataClear()
    {
        WorkflowDataClear<T>(fMain);
    }

protected:
    IMainFrame* fMain;

private:
    using TIsOfClass = std::function<bool(const IWorkflowData&)>;
    using TCreate = std::function<std::shared_ptr<IWorkflowData>()>;
    // Without `create`, answers what is there.
    static std::shared_ptr<IWorkflowData> workflowDataAccess(IMainFrame* main, TWorkflowDataType type,
                                                             const TIsOfClass& isOfClass, const TCreate& create);
};
