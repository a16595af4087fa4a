#pragma once

#include "foundation/tasks/worker_queue.h"

#include <functional>
#include <memory>
#include <vector>

class IMainFrame;
class IMainPopupController;
class TWorkflowDataSource;

// A queue whose busy state steps one of its owner's counters.
class TThreadTaskQueueBusyCounted : public TThreadTaskQueue
{
public:
    TThreadTaskQueueBusyCounted(TCreateKey key, QCoreApplication* app, IMainFrame* main, const QString& name);

    bool onProcessTask() override;
    void onThreadStop() override;

protected:
    virtual void busyChanged(bool) {}

private:
    void busyUpdate();

    bool fBusyFlag = false; // worker thread only
};

// The bitmap queue of the media-source data: its busy state is the
// pictures-working counter of its owner.
class TThreadTaskQueueWkSource : public TThreadTaskQueueBusyCounted
{
public:
    TThreadTaskQueueWkSource(TCreateKey key, TWorkflowDataSource* owner, QCoreApplication* app, IMainFrame* main,
                             const QString& name);

protected:
    QString ClassName() const override { return QStringLiteral("TThreadTaskQueueWkSource"); }
    void busyChanged(bool busy) override;

private:
    TWorkflowDataSource* fWkSource;
};

// The queue that copies used pictures off their medium. Its busy state is
// the pictures-loading counter of its owner. A copy that fails because its
// medium was pulled out is parked, the customer warned, and the parked
// copies run again when a medium comes back or a new copy is queued.
class TThreadTaskQueueImgCopy : public TThreadTaskQueueBusyCounted
{
public:
    TThreadTaskQueueImgCopy(TCreateKey key, TWorkflowDataSource* owner, QCoreApplication* app, IMainFrame* main,
                            const QString& name);
    ~TThreadTaskQueueImgCopy() override;

    void ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex) override;
    void AddTask(const std::shared_ptr<IThreadTaskForQueue>& tsk, bool highPriorityIfAny) override;

    // Runs the parked copies again, unless the warning is on screen.
    void RetryIfAnyMediaEjectedError();
    // Closes the warning first. Main thread.
    void ForceRetryIfAnyMediaEjectedError();

    int ParkedCount();
    bool WarningShown();

protected:
    QString ClassName() const override { return QStringLiteral("TThreadTaskQueueImgCopy"); }
    void busyChanged(bool busy) override;

private:
    void ShowMediaEjectedError(const QString& message);
    void retryParked();
    void forgetWarning(const std::shared_ptr<IMainPopupController>& shown);
    IMainFrame* main() const;

    TWorkflowDataSource* fWkSource;
    // Both under the queue's task-list lock.
    std::vector<std::shared_ptr<IThreadTaskForQueue>> fWaitingTaskToRetry;
    std::shared_ptr<IMainPopupController> fPopupCtrl;
};

// Queues `copy` on the picture-copy queue of main's media-source data: the
// copy of a used picture from a source without a queue of its own (the
// social network's photos).
std::shared_ptr<IThreadTask> ImgCopyQueueAdd(IMainFrame* main, std::function<void()> copy);
