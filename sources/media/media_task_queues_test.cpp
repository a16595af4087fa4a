/*
 * Runs the copy and bitmap queues against a temporary folder that plays the stick and a frame that
 * records warning boxes and events. Renaming the folder away makes copies fail, and renaming it
 * back lets the parked ones succeed. The test body is the main thread, so it waits through
 * WaitFor, which serves the calls the workers send there.
 */
#include "sources/media/media_task_queues.h"

#include "foundation/texts/exceptions.h"
#include "sources/media/testsupport/media_test_frame.h"

#include <QDirIterator>
#include <condition_variable>
#include <gtest/gtest.h>

namespace {

class MediaQueues : public ::testing::Test, public TMediaFixture
{
protected:
    // The pictures of a stick, taken into the order (which owns them).
    std::vector<std::unique_ptr<TOrderImageBase>> takeAll()
    {
        // Passing false hands the picture over to the caller, which is why the raw pointer may go
        // into a unique_ptr. The loop relies on a taken picture still being counted and offered by
        // its index.
        std::vector<std::unique_ptr<TOrderImageBase>> out;
        auto repo = source->Repositories().front();
        for (int i = 0; i < repo->GetImageCount(); ++i) {
            TOrderImageBase* p = repo->GetImage(i);
            EXPECT_TRUE(source->setImageOwnedByRepository(p, false));
            out.emplace_back(p);
        }
        return out;
    }
    QStringList cacheFiles()
    {
        QStringList out;
        // Hidden files are listed too, so that a leftover of a copy would show under any name. The
        // result is sorted because the iterator promises no order.
        for (QDirIterator it(path("cache"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            out << QFileInfo(it.next()).fileName();
        out.sort();
        return out;
    }
};

TEST_F(MediaQueues, CopiesOffAPulledStickWaitForItsReturn)
{
    const QString mp = path("stick");
    pictures(mp, {"a.jpg", "b.jpg"});
    table->insert(mp, "STICK", "1", 1);
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto used = takeAll();
    ASSERT_EQ(used.size(), 2u);
    TThreadTaskQueueImgCopy& copies = source->imgCopyTaskQueue();

    // Pulled out before the copies ran.
    const QString away = path("away");
    ASSERT_TRUE(QDir().rename(mp, away));
    table->remove(mp);
    poll();
    used[0]->UsedPrepare(&frame);
    ASSERT_TRUE(WaitFor(frame, [&] { return copies.ParkedCount() == 1 && copies.WarningShown(); }));
    used[0]->UsedPrepare(&frame);
    EXPECT_EQ(copies.ParkedCount(), 1) << "a parked copy counts as queued";
    // A new copy while the warning shows does not retry the parked one.
    used[1]->UsedPrepare(&frame);
    ASSERT_TRUE(WaitFor(frame, [&] { return copies.ParkedCount() == 2 && frame.Boxes().size() == 2; }));
    auto boxes = frame.Boxes();
    EXPECT_EQ(boxes[0].title, QStringLiteral("Warning - 1 images in error"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Warning - 2 images in error"));
    // "Cancel" only forgets the warning.
    frame.Press(2);
    // Press acts on the last box, the one the queue has on record, so the record is now empty. The
    // first box is still open but does not hold back the retry below.
    EXPECT_EQ(copies.ParkedCount(), 2);
    EXPECT_TRUE(cacheFiles().isEmpty());

    // Put back: the rescan finds a new medium and runs the parked copies.
    ASSERT_TRUE(QDir().rename(away, mp));
    table->insert(mp, "STICK", "1", 1);
    EXPECT_TRUE(poll());
    ASSERT_TRUE(WaitFor(frame, [&] { return copies.ParkedCount() == 0 && !copies.Busy(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(cacheFiles(), (QStringList{"a.jpg", "b.jpg"})) << "whole copies, no part left";
    for (auto& p : used)
        EXPECT_EQ(dynamic_cast<TKVfsWinDriveImage&>(*p).cacheStatus(), wdic_incache);
    EXPECT_FALSE(source->ImagesLoading());
}

TEST_F(MediaQueues, TheRetryButtonRunsTheParkedCopies)
{
    const QString mp = path("stick");
    pictures(mp, {"a.jpg"});
    table->insert(mp, "STICK", "1", 1);
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto used = takeAll();
    const QString away = path("away");
    ASSERT_TRUE(QDir().rename(mp, away));
    used[0]->UsedPrepare(&frame);
    TThreadTaskQueueImgCopy& copies = source->imgCopyTaskQueue();
    ASSERT_TRUE(WaitFor(frame, [&] { return copies.WarningShown(); }));
    // The mount table is left alone and no poll follows, so the button alone restarts the copy.
    // The files must be back before it is pressed.
    ASSERT_TRUE(QDir().rename(away, mp));
    frame.Press(1);
    ASSERT_TRUE(WaitFor(frame, [&] { return copies.ParkedCount() == 0 && !copies.Busy(); }));
    EXPECT_EQ(cacheFiles(), QStringList{"a.jpg"});
}

// A task with an error hook of its own that takes the ejection.
class THandlingTask : public TThreadTaskBase
{
public:
    THandlingTask() : TThreadTaskBase({}) {}
    // Atomic because the worker sets it while the main thread polls it.
    std::atomic<bool> handled{false};
    bool onProcessError(const std::exception* ex) override
    {
        // The base's answer is dropped: the return value is true for an ejection and false for any
        // other error or for null.
        TThreadTaskBase::onProcessError(ex);
        handled = ex && dynamic_cast<const EMediaEjected*>(ex);
        return handled;
    }

protected:
    void doExecute() override { throw EMediaEjected(QStringLiteral("STICK"), QStringLiteral("gone")); }
};

TEST_F(MediaQueues, ACopyThatHandlesTheEjectionItselfIsNotParked)
{
    auto task = std::make_shared<THandlingTask>();
    source->imgCopyTaskQueue().AddTask(task, false);
    // The hook sets `handled` before ProcessError has returned, so the wait also asks for an idle
    // queue before the parked count is read.
    ASSERT_TRUE(WaitFor(frame, [&] { return task->handled.load() && !source->imgCopyTaskQueue().Busy(); }));
    EXPECT_EQ(source->imgCopyTaskQueue().ParkedCount(), 0);
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(MediaQueues, TheBitmapQueueBusyIsThePicturesWorkingCounter)
{
    // Shared with the worker, so that a failed wait below releases it without
    // leaving it blocked for the tear-down or holding freed state.
    struct TGate
    {
        std::mutex m;
        std::condition_variable cv;
        bool go = false;
        void open()
        {
            {
                std::lock_guard l(m);
                go = true;
            }
            cv.notify_all();
        }
    };
    const auto gate = std::make_shared<TGate>();
    // Its deleter opens the gate instead of deleting it. Declared after `gate`, it is destroyed
    // first, so a failed ASSERT still frees the worker.
    const std::unique_ptr<TGate, void (*)(TGate*)> openAtExit(gate.get(), [](TGate* g) { g->open(); });
    frame.RunQueuedTasks();
    const auto before = frame.Events().size();
    source->bitmapTaskQueue().AddCall([gate] {
        std::unique_lock l(gate->m);
        // The predicate covers a gate opened before the wait begins as well as spurious wake-ups.
        gate->cv.wait(l, [&] { return gate->go; });
    });
    ASSERT_TRUE(WaitFor(frame, [&] { return source->ImagesWorking(); }));
    gate->open();
    ASSERT_TRUE(WaitFor(frame, [&] { return !source->ImagesWorking(); }));
    // One event for the counter's rise and one for its fall: with 3 events before, the wait is for
    // 5, and index 3 is the first new one.
    ASSERT_TRUE(WaitFor(frame, [&] { return frame.Events().size() == before + 2; }));
    EXPECT_EQ(frame.Events()[before], 8);
}

}  // namespace
