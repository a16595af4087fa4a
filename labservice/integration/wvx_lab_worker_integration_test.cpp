// The laboratory proxy a worker queue keeps, built through the main frame
// with the real SOAP client, against two simulators: after the server
// address changes, the queue's next call goes to the new laboratory.
#include "foundation/tasks/testsupport/queue_recorders.h"
#include "foundation/tasks/worker_queue.h"
#include "labservice/soap/wvx_lab_client.h"
#include "testsupport/fake_main_frame.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WorkerLabProxy : public ::testing::Test
{
public:
    void SetUp() override
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        RegisterWVXLabServiceClient();
        asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kKioskLogin),
                            QString::fromLatin1(TLabSimFixture::kKioskPassword), QStringLiteral("4.2"));
        main.SetAsker(asker.get());
        queue = TThreadTaskQueue::Create(nullptr, &main, QStringLiteral("WebSvc Queue"));
    }
    void TearDown() override
    {
        queue.reset();
        TWebSvcClient::SetFactory(nullptr);
    }

    // The shop's channels as a task of the queue reads them, through the
    // queue's own proxy and requester.
    size_t channelsThroughTheQueue()
    {
        size_t count = 0;
        QString failure;
        auto t = queue->AddCall([&] {
            try {
                IWebSvcInfo* info = TThreadTaskQueueWithoutThread::Current()->webSvcInfo();
                count = info->GetWebSvcWVX()->GetChannels(info->GetWebSvcAsker(), TLabSimFixture::kShopId).size();
            } catch (const std::exception& ex) {
                failure = ExceptionMessage(ex);
            }
        });
        EXPECT_TRUE(PumpUntil([&] { return !t->IsWaitingForExec() && !queue->hasTaskInProgress(); }));
        EXPECT_EQ(failure, QString());
        return count;
    }

    static int channelRequests(const TLabSimFixture& sim)
    {
        const auto all = sim.Server().Requests();
        return int(std::count_if(all.begin(), all.end(),
                                 [](const TLabSimRequestRecord& r) { return r.operation == "GetChannels"; }));
    }

    TLabSimFixture first, second;
    TFakeMainFrame main;
    std::unique_ptr<Demandeur2> asker;
    TThreadTaskQueue::TOwner<TThreadTaskQueue> queue;
};

TEST_F(WorkerLabProxy, FollowsTheServerAddress)
{
    main.SetWebSvcRootUrl(first.ServerUrl());
    EXPECT_EQ(channelsThroughTheQueue(), 7u);
    EXPECT_EQ(channelsThroughTheQueue(), 7u);
    EXPECT_EQ(channelRequests(first), 2);
    EXPECT_EQ(main.CallsOf(QStringLiteral("WebSvcInit")).size(), 1u);

    main.SetWebSvcRootUrl(second.ServerUrl());
    EXPECT_EQ(channelsThroughTheQueue(), 7u);
    EXPECT_EQ(channelRequests(first), 2);
    EXPECT_EQ(channelRequests(second), 1);
    EXPECT_EQ(main.CallsOf(QStringLiteral("WebSvcInit")).size(), 2u);
}

} // namespace
