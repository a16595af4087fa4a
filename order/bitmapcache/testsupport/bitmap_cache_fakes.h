#pragma once

// Doubles of the bitmap-cache tests: pictures that build plain surfaces, a
// queue that runs its tasks when the test says, and controls that record
// what they are told.

#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue_base.h"
#include "foundation/texts/exceptions.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "platform/graphics/bitmap.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A picture whose bitmap is a surface (or a drawing bitmap) of the asked size.
class TFakeImageSource : public TImageSource
{
public:
    enum class TFail { none, unhandled, handled };

    QSizeF GetImageSize() const override { return QSizeF(4000, 3000); }
    QSizeF ImageSizeForMax(qint32 w, qint32 h, TOrderBitmapMode) const override { return QSizeF(w, h); }
    void onAsyncBitmapBuild(IMainFrame*, qint32 w, qint32 h, TOrderBitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                            std::unique_ptr<TKZTbitmap>& bitmap) override
    {
        builds += 1;
        if (duringBuild)
            duringBuild();
        if (fail != TFail::none)
            throw EImgTooBig(QStringLiteral("too big"));
        if (asBitmap)
            bitmap = std::make_unique<TKZTbitmap>(w, h);
        else
            surface = std::make_unique<TBitmapSurface>(w, h);
    }
    // A handled failure switches to a replacement picture, as a picture's
    // too-big stand-in does.
    bool onBitmapLoadError(IMainFrame*, const std::exception&) override
    {
        loadErrors += 1;
        if (fail != TFail::handled)
            return false;
        replacement = std::make_unique<TFakeImageSource>();
        return true;
    }
    TImageSource* GetImageCacheRef() override { return replacement ? replacement.get() : this; }
    QString DebugLabel() const override { return QStringLiteral("fake"); }
    const TRttiClass* SetParent(TRttiObject*) override { return nullptr; }

    std::atomic<int> builds{0};
    std::atomic<int> loadErrors{0};
    TFail fail = TFail::none;
    bool asBitmap = false;
    std::function<void()> duringBuild;
    std::unique_ptr<TFakeImageSource> replacement;
};

// A task of TTestQueue: runs when the queue is told to, can be cancelled
// while it waits.
class TTestTask final : public IThreadTask
{
public:
    TTestTask(TProc proc, TTaskData data) : fProc(std::move(proc)), fData(std::move(data)) {}
    bool GetToCancel() override { return fCancel; }
    bool CancelAsk(ThreadTaskWaitMode) override
    {
        std::lock_guard g(fLock);
        fCancel = true;
        if (fRunning)
            return false;
        fData.reset();
        return true;
    }
    bool IsDone() override { return fDone; }
    bool IsWaitingForExec() override
    {
        std::lock_guard g(fLock);
        return !fRunning && !fDone && !fCancel;
    }
    TTaskData GetAttachedData() override
    {
        std::lock_guard g(fLock);
        return fData;
    }
    void SetAttachedData(TTaskData data) override
    {
        std::lock_guard g(fLock);
        fData = std::move(data);
    }
    // False when it was cancelled before it ran.
    bool Run()
    {
        {
            std::lock_guard g(fLock);
            if (fCancel)
                return false;
            fRunning = true;
        }
        try {
            fProc();
        } catch (const std::exception& e) {
            failure = ExceptionClassName(e);
        }
        std::lock_guard g(fLock);
        fRunning = false;
        fDone = true;
        fData.reset();
        return true;
    }
    bool Cancelled() const { return fCancel; }

    QString failure;

private:
    std::mutex fLock;
    TProc fProc;
    TTaskData fData;
    std::atomic<bool> fCancel{false};
    std::atomic<bool> fDone{false};
    bool fRunning = false;
};

// A queue whose tasks run on the test's thread when RunAll is called.
class TTestQueue final : public TThreadTaskQueueBase
{
public:
    std::shared_ptr<IThreadTask> AddCall(TProc proc, TTaskData data, bool) override
    {
        auto t = std::make_shared<TTestTask>(std::move(proc), std::move(data));
        added.push_back(t);
        fWaiting.push_back(t);
        return t;
    }
    bool hasHighPriorityTasks() override { return highWaiting; }
    bool highPriorityTaskAdd(const std::shared_ptr<IThreadTask>&) override
    {
        promoted += 1;
        return true;
    }
    QString DebugLabel() override { return QStringLiteral("TTestQueue"); }

    // Answers how many tasks ran (cancelled ones do not).
    int RunAll()
    {
        int ran = 0;
        while (!fWaiting.empty()) {
            auto t = fWaiting.front();
            fWaiting.pop_front();
            ran += t->Run() ? 1 : 0;
        }
        return ran;
    }

    std::vector<std::shared_ptr<TTestTask>> added;
    int promoted = 0;
    bool highWaiting = false;

private:
    std::deque<std::shared_ptr<TTestTask>> fWaiting;
};

// A notif that records the calls and their threads. As a control it answers
// itself as its component (the cache never looks inside a component).
class TRecordingNotif : public IOrderBitmapNotif
{
public:
    explicit TRecordingNotif(bool isControl = true) : fIsControl(isControl) {}
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override
    {
        std::lock_guard g(fLock);
        fCalls.push_back({bmp, std::this_thread::get_id()});
    }
    TComponent* NotifComponent() override { return fIsControl ? AsComponent() : nullptr; }
    TComponent* AsComponent() { return reinterpret_cast<TComponent*>(this); }

    struct TCall {
        std::shared_ptr<IOrderBitmap> bmp;
        std::thread::id thread;
    };
    std::vector<TCall> Calls() const
    {
        std::lock_guard g(fLock);
        return fCalls;
    }

private:
    bool fIsControl;
    mutable std::mutex fLock;
    std::vector<TCall> fCalls;
};
