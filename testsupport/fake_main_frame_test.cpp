// The shared main-frame double: what later subsystems' tests rely on.

#include "testsupport/fake_main_frame.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/testsupport/message_of.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/prices/product_price.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Each test runs on a new fixture object, so the double starts without the currency, catalogue,
// queued tasks or recorded calls of an earlier test.
class FakeMainFrame : public ::testing::Test
{
protected:
    // gtest calls SetUp on the thread that runs the test body, which makes that thread the main
    // one. The ShowEx test relies on this when it expects a worker to be refused.
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }
    TFakeMainFrame main;
};

} // namespace

TEST_F(FakeMainFrame, RoundsPricesAsTheMainWindow)
{
    using T = Tarif_TypeTarif;
    struct Case { T type; std::int64_t scaled; int decimals; std::int64_t want; };
    // One currency unit is 10000 scaled. With two decimals the step is 100 and a half goes away
    // from zero: 1250 gives 1300, -1250 gives -1300. Packs go to whole units whatever the
    // decimals, so 25000 gives 30000.
    const Case cases[] = {
        {T::EurosCB, 1250, 2, 1300},     {T::EurosMagasin, -1250, 2, -1300},
        // A negative Decimals field: a currency without decimals.
        {T::EurosCB, 1249, 2, 1200},     {T::EurosCB, 12345, -1, 10000},
        {T::Packs, 25000, 2, 30000},     {T::Packs, 24999, 2, 20000},
    };
    for (const auto& c : cases) {
        main.SetCurrencyDecimals(c.decimals);
        TProductPrice p(1, TMoney::FromScaled(c.scaled), c.type);
        main.priceRound(p);
        EXPECT_EQ(p.price.Scaled(), c.want) << c.scaled;
    }
    TProductPrice undef;
    EXPECT_EQ(MessageOf([&] { main.priceRound(undef); }), QStringLiteral("TMainNavi.priceRound: invalid price"));

    // Taxes round down unless the shop's tax mode says up or to the nearest.
    main.SetCurrencyDecimals(2);
    Photographe2 shop;
    // The double has to follow this pointer at each call, because the loop changes the tax mode on
    // the shop after handing it over.
    main.SetPhotographer(&shop);
    const TMoney tax = TMoney::FromScaled(1667);
    for (const auto& [mode, want] : {std::pair{"T", 1600}, std::pair{"TU", 1700}, std::pair{"TO", 1700}}) {
        shop.SetPhotTaxMode(QString::fromLatin1(mode));
        EXPECT_EQ(main.priceTaxRound(tax).Scaled(), want) << mode;
    }
}

TEST_F(FakeMainFrame, HandsOutTheCatalogueOrRaisesWhileItLoads)
{
    TChannelList channels;
    TFakeMainFrame::TCatalogue catalogue;
    catalogue.channels = &channels;
    main.SetCatalogue(catalogue);
    EXPECT_EQ(main.GetWebSvcChannels(), &channels);
    EXPECT_EQ(main.GetWebSvcPrintPrices(), nullptr);
    main.SetCatalogueNotReady(true);
    // The flag wins over the list that is still set, and the call that throws is recorded too,
    // hence two calls below.
    EXPECT_THROW(main.GetWebSvcChannels(), ETaskNotReady);
    EXPECT_EQ(main.CallsOf(QStringLiteral("GetWebSvcChannels")).size(), 2u);
}

TEST_F(FakeMainFrame, QueuedTasksWaitForTheTestOrRunAtOnce)
{
    std::vector<int> ran;
    main.GuiQueueAddCall([&] { ran.push_back(1); }, false, nullptr);
    main.WebSvcAddCall([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    // One run empties both the GUI and the web service queue, and returns how many tasks it ran.
    EXPECT_EQ(main.RunQueuedTasks(), 2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    int retries = 0;
    // ETaskRetry puts the task back, so without the limit of 5 this run would not end. Each
    // attempt counts as a run.
    main.GuiQueueAddCall([&] { ++retries; throw ETaskRetry(); }, false, nullptr);
    EXPECT_EQ(main.RunQueuedTasks(5), 5) << "a task that keeps retrying is run at most as asked";
    EXPECT_EQ(retries, 5);
    main.GuiQueue().ClearTasks();

    main.SetQueuesInline(true);
    main.WebSvcAddCall([&] { ran.push_back(3); });
    EXPECT_EQ(ran.back(), 3);
}

TEST_F(FakeMainFrame, ShowExRecordsTheBoxTheMainWindowWouldOpen)
{
    main.SetNetErrorTest([](const std::exception& e) { return dynamic_cast<const Econnection*>(&e) != nullptr; });
    int closed = 0;
    // A cancel opens no box, yet it is recorded and its closing callback still runs.
    main.ShowEx(ECancel(), [&] { ++closed; });
    main.ShowEx(EUser(QStringLiteral("Enter your name")), {});
    main.ShowEx(Econnection(QStringLiteral("no route")), {});
    const auto shown = main.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(int(shown[0].box), int(TShowExBox::None));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(int(shown[1].box), int(TShowExBox::Warning));
    EXPECT_EQ(shown[1].text, QStringLiteral("Enter your name"));
    EXPECT_EQ(int(shown[2].box), int(TShowExBox::Warning));
    EXPECT_EQ(shown[2].text, ShowExNetErrorText());
    QString fromWorker;
    // MessageOf catches inside the worker, since an exception leaving a thread's function
    // terminates the program. The join comes before the string is read.
    std::thread([&] { fromWorker = MessageOf([&] { main.ShowEx(ECancel(), {}); }); }).join();
    EXPECT_EQ(fromWorker, QStringLiteral("Call to this function is forbidden for current thread, allowed only for main thread"));
}
