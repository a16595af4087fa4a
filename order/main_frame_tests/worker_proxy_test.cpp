// Each worker queue keeps its own laboratory proxy, built through the main
// frame and built anew after the server address changed.

#include "foundation/tasks/testsupport/queue_recorders.h"
#include "foundation/tasks/web_svc_client.h"
#include "order/web_svc_queue.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

namespace {

// The laboratory contract is not linked into these tests: the proxy handed
// out is the client itself under the contract's name, never used as one.
class TFakeWebSvcClient : public TWebSvcClient, public std::enable_shared_from_this<TFakeWebSvcClient>
{
public:
    std::shared_ptr<IWVXLabService> Service() override
    {
        // The aliasing constructor shares ownership with the client but stores its address under
        // the contract's type. A test that holds the proxy therefore keeps the client alive, and
        // comparing two held proxies compares the clients behind them. It needs a client owned by
        // a shared_ptr, as the factory below makes it.
        return std::shared_ptr<IWVXLabService>(shared_from_this(), reinterpret_cast<IWVXLabService*>(this));
    }
    // Undoes the cast made in Service, so it may only be given a proxy that came from there.
    static TFakeWebSvcClient* Of(const std::shared_ptr<IWVXLabService>& proxy)
    {
        return reinterpret_cast<TFakeWebSvcClient*>(proxy.get());
    }
};

class WorkerProxy : public ::testing::Test
{
public:
    void SetUp() override
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        TWebSvcClient::SetFactory([this] {
            ++made;
            return std::make_shared<TFakeWebSvcClient>();
        });
        queue = TThreadTaskWebSvcQueue::Create(nullptr, &main, QStringLiteral("WebSvc Queue"));
    }
    void TearDown() override
    {
        queue.reset();
        // The factory holds the fixture's address and is registered statically: left in place, it
        // could be called after this fixture is gone.
        TWebSvcClient::SetFactory(nullptr);
    }

    // Asks for the proxy from inside a task, because only the queue's own thread may have it.
    // Returns null when the set-up raised, with the message in lastFailure; a success leaves
    // lastFailure empty. It is a template so that other queue types can be asked too.
    template <class Q>
    std::shared_ptr<IWVXLabService> proxyOf(Q& q)
    {
        std::shared_ptr<IWVXLabService> proxy;
        QString failure;
        auto t = q.AddCall([&] {
            try {
                proxy = TThreadTaskQueueWithoutThread::Current()->webSvcInfo()->GetWebSvcWVX();
            } catch (const Exception& ex) {
                failure = ex.Message();
            }
        });
        // The task writes to this call's locals by reference, so the wait must last until it has
        // ended; no longer waiting could also mean still running.
        EXPECT_TRUE(PumpUntil([&] { return !t->IsWaitingForExec() && !q.hasTaskInProgress(); }));
        lastFailure = failure;
        return proxy;
    }

    TFakeMainFrame main;
    TThreadTaskQueue::TOwner<TThreadTaskWebSvcQueue> queue;
    std::atomic<int> made{0};
    QString lastFailure;
};

TEST_F(WorkerProxy, IsBuiltOnceThroughTheMainFrameAndKept)
{
    main.SetWebSvcRootUrl(QStringLiteral("https://lab.example/"));
    auto first = proxyOf(*queue);
    auto second = proxyOf(*queue);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(main.CallsOf(QStringLiteral("WebSvcInit")).size(), 1u);
    auto* client = TFakeWebSvcClient::Of(first);
    EXPECT_EQ(client->Url(), QStringLiteral("https://lab.example/WVXLabService.svc"));
    EXPECT_EQ(client->ConnectTimeoutMs(), 300000);
    EXPECT_EQ(client->ReceiveTimeoutMs(), 300000);
}

TEST_F(WorkerProxy, IsBuiltAnewAfterTheServerAddressChanged)
{
    auto first = proxyOf(*queue);
    // Assigning the address already in force must not count as a change, or the kept proxy would
    // be thrown away for nothing.
    main.SetWebSvcRootUrl(main.WebSvcRootUrl());
    EXPECT_EQ(proxyOf(*queue), first) << "the same address changes nothing";
    main.SetWebSvcRootUrl(QStringLiteral("https://other.example/"));
    auto renewed = proxyOf(*queue);
    ASSERT_NE(renewed, nullptr);
    // The first proxy is still held here, so the new client cannot have been given its address by
    // chance: different pointers mean different clients.
    EXPECT_NE(renewed, first);
    EXPECT_EQ(TFakeWebSvcClient::Of(renewed)->Url(), QStringLiteral("https://other.example/WVXLabService.svc"));
    EXPECT_EQ(made, 2);
}

TEST_F(WorkerProxy, EachWorkerHasItsOwn)
{
    auto other = TRecordingWorkerQueue::Create<TRecordingWorkerQueue>(nullptr, &main, QStringLiteral("Other Queue"));
    auto mine = proxyOf(*queue);
    auto theirs = proxyOf(*other);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
}

TEST_F(WorkerProxy, AFailedSetUpReachesTheTaskAndIsTriedAgain)
{
    main.SetWebSvcInitFails(true);
    EXPECT_EQ(proxyOf(*queue), nullptr);
    EXPECT_EQ(lastFailure, QStringLiteral("TFakeMainFrame.WebSvcInit: refused"));
    main.SetWebSvcInitFails(false);
    EXPECT_NE(proxyOf(*queue), nullptr);
    // One call for the refusal and one for the retry: a failed set-up is not remembered as the
    // worker's answer.
    EXPECT_EQ(main.CallsOf(QStringLiteral("WebSvcInit")).size(), 2u);
}

TEST_F(WorkerProxy, IsTheWorkersOnly)
{
    try {
        queue->GetWebSvcWVX();
        ADD_FAILURE() << "handed out on the main thread";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("TThreadTaskWebSvcQueue(WebSvc Queue).GetWebSvcWVX: called outside the queue thread"));
    }
    // The refusal comes before the factory is reached, so no client was made.
    EXPECT_EQ(made, 0);
}

TEST_F(WorkerProxy, WithoutALaboratoryClientTheTaskIsTold)
{
    TWebSvcClient::SetFactory(nullptr);
    EXPECT_EQ(proxyOf(*queue), nullptr);
    EXPECT_EQ(lastFailure, QStringLiteral("TWebSvcClient.Create: no laboratory client available"));
}

TEST_F(WorkerProxy, TheShopRecordNotYetLoadedRetriesTheTask)
{
    main.SetPhotographerNotReady(true);
    std::atomic<int> tries{0};
    std::atomic<bool> answered{false};
    auto t = queue->AddCall([&] {
        ++tries;
        TThreadTaskWebSvcQueue::Current()->GetWebSvcPhotographer();
        answered = true;
    });
    // While the record is not ready the call leaves the lambda before answered is set, and the
    // same task runs again: tries grows, yet the task still counts as waiting.
    ASSERT_TRUE(PumpUntil([&] { return tries >= 3; }));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(t->IsWaitingForExec());
    main.SetPhotographerNotReady(false);
    ASSERT_TRUE(PumpUntil([&] { return !t->IsWaitingForExec(); }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(t->IsDone());
}

}
