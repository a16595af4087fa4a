// What the queues write to the process log.

#include "foundation/tasks/testsupport/log_entries.h"
#include "foundation/tasks/testsupport/queue_recorders.h"

#include <gtest/gtest.h>

namespace {

// The DEBUG entries of one queue, given without their level and label.
QStringList debugEntries(const QString& label, const QStringList& operations)
{
    QStringList entries;
    for (const QString& op : operations)
        entries << QStringLiteral("DEBUG ") + label + op;
    return entries;
}

class QueueLog : public ::testing::Test
{
public:
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }
    TLogCapture log;
};

TEST_F(QueueLog, PauseChangesAndTheWorkersAnswerAreLoggedOnce)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Bitmap Queue"));
    for (bool paused : {true, true, false, false, true, false}) {
        q->SetQueuePaused(paused);
        ASSERT_TRUE(PumpUntil([&] { return q->ThreadSuspended() == paused; }));
    }
    q.reset();
    const QString label = QStringLiteral("TThreadTaskQueue(Bitmap Queue)");
    QStringList pauses;
    for (const QString& e : LogEntriesOf(log, label))
        if (e.contains(QStringLiteral("Paused=")) || e.contains(QStringLiteral("thread ")))
            pauses << e;
    EXPECT_EQ(pauses, debugEntries(label, {QStringLiteral(".QueuePaused=true"), QStringLiteral(".Execute: thread suspended"),
                                          QStringLiteral(".QueuePaused=false"), QStringLiteral(".Execute: thread resumed"),
                                          QStringLiteral(".QueuePaused=true"), QStringLiteral(".Execute: thread suspended"),
                                          QStringLiteral(".QueuePaused=false"), QStringLiteral(".Execute: thread resumed")}));
}

TEST_F(QueueLog, DestroyingAnIdleWorkerQueueLogsItsSteps)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Idle Queue"));
    q.reset();
    const QString label = QStringLiteral("TThreadTaskQueue(Idle Queue)");
    QStringList steps;
    for (const QString& e : LogEntriesOf(log, label))
        if (!e.endsWith(QStringLiteral(".onThreadStart")))
            steps << e;
    EXPECT_EQ(steps, debugEntries(label, {QStringLiteral(".Destroy(2) called"), QStringLiteral(".TQueueThreadBase.Destroy called"),
                                         QStringLiteral(".TQueueThreadBase.TerminatedSet called"),
                                         QStringLiteral(".onThreadStop"), QStringLiteral(".Destroy(1) called")}));
}

// Which level each ending of a task gets, and the misuse the queues report.
TEST_F(QueueLog, FailuresAndMisuseAreLoggedAtTheirLevel)
{
    TRecordingGuiQueue gui;
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Worker"));
    gui.AddCall([] { throw ECancel(QString()); });
    gui.AddCall([] { throw EOrder(QStringLiteral("broken")); });
    int merged = 0;
    gui.AddCall([&] {
        if (++merged > 1)
            return;
        gui.highPriorityStart();
        gui.AddCall([] {}, nullptr, true);
        gui.highPriorityStop();
        throw ESystem(QStringLiteral("merged"));
    });
    // Last: it cancels what still waits. The queue is busy while it runs.
    gui.AddCall([&] { gui.CancelAll(); });
    gui.PumpAll();
    auto self = q->AddCall([] {
        TThreadTaskQueueWithoutThread::TaskCurrent()->CancelAsk(ttwm_nowait);
    });
    ASSERT_TRUE(PumpUntil([&] { return !self->IsWaitingForExec(); }));

    const QString guiLabel = QStringLiteral("TThreadTaskQueueWithoutThread(GUI Queue)");
    struct Expected {
        QString entry;
        int count;
    };
    const Expected expected[] = {
        {QStringLiteral("DEBUG ") + guiLabel + QStringLiteral(".ProcessError"), 1},
        {QStringLiteral("ERROR ") + guiLabel + QStringLiteral(".ProcessError"), 1},
        {QStringLiteral("ERROR ") + guiLabel + QStringLiteral(".waitEnd: called from thread queue"), 1},
        {QStringLiteral("DEBUG ") + guiLabel + QStringLiteral(".highPriorityTasksInsert"), 1},
        {QStringLiteral("ERROR TThreadTaskQueue(Worker).onTaskCancelAsked: called from thread queue !!"), 1},
    };
    const QStringList entries = LogEntries(log);
    for (const auto& e : expected)
        EXPECT_EQ(entries.count(e.entry), e.count) << e.entry.toStdString();
}

}
