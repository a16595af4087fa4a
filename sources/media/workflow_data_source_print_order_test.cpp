/*
 * Runs camera print orders, the AUTPRINT.MRK files of a card, through TWorkflowDataSource into the
 * customer's print order. A browse that ends with an order hands it to the source, which queues a
 * check on the GUI queue; the check needs a current print product that is not paused, then sets
 * the quantities and marks the order used. Because the check is a queued task, the tests call
 * frame.RunQueuedTasks() before they look at a result. Results are read in three places: GetUsed()
 * of the order, the quantities in the print order, and the log text, which tells why an order is
 * still waiting.
 */
#include "sources/media/workflow_data_source.h"

#include "catalog/dpof/auto_print_mrk.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/contract/records.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "sources/media/data_source_repository.h"
#include "sources/media/testsupport/media_test_frame.h"

#include <gtest/gtest.h>

namespace {

// Prefix of the lines logged by the check. An order that waits looks the same from outside
// whatever the reason, so the tests tell the reasons apart by the text that follows it.
const QString kCheck = QStringLiteral("TWorkflowDataSource.onAutoPrintMrkToLoadCheckCb: ");

// Cards with camera print orders, and the print products they go into.
class MediaPrintOrder : public ::testing::Test, public TMediaFixture
{
protected:
    // Two distinct formats, 10 x 15 under id 10 and 13 x 18 under id 11, so that one order can
    // hold two products at once.
    MediaPrintOrder()
    {
        format.SetId(10);
        format.SetLargeur(10);
        format.SetLongueur(15);
        format2.SetId(11);
        format2.SetLargeur(13);
        format2.SetLongueur(18);
    }
    TPrintOrder& order() { return *frame.GetOrder(); }
    // A card with three pictures and an order for two of them and one that
    // is not there.
    QString card(const QString& name, const QString& serial, unsigned minor)
    {
        // The card is in the table before its pictures are written, so callers finish card() and
        // printOrder() before they poll.
        const QString mp = stick(name, serial, minor);
        pictures(mp + "/DCIM/100ABCDE", {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"});
        return mp;
    }
    // Browses what the table shows and runs the checks queued meanwhile.
    void insert()
    {
        // The order counts: poll() starts the browse, settle() waits for it, and only then is the
        // check queued at its end there to run. A failed ASSERT leaves this helper only, and the
        // calling test goes on.
        poll();
        ASSERT_TRUE(settle());
        frame.RunQueuedTasks();
    }
    TOrderImageBase* picture(const IDataSourceImgRepositoryPtr& repo, const QString& label)
    {
        // Compares the label with its extension, exact in case, within this one repository. The
        // pointer is the repository's own, not a copy.
        for (int i = 0; i < repo->GetImageCount(); ++i)
            if (repo->GetImage(i)->ImageLabelWithExtension() == label)
                return repo->GetImage(i);
        return nullptr;
    }
    // The quantity of `product` for the picture, 0 when it does not print it.
    qint32 quantity(TTirageProduct* product, TOrderImageBase* img)
    {
        // A null picture gives 0 too, so the result of picture() can be passed straight in. An
        // expected 0 therefore does not prove that the picture exists.
        TImageTirageGroupData* group = img ? order().ImagesSelectionneesTirageFind(img) : nullptr;
        if (!group)
            return 0;
        for (const auto& entry : group->LstFormats())
            if (entry->Product() == product)
                return entry->Quantity();
        return 0;
    }

    // Not cleared by the tests, so finding a text means it was logged at some time during the
    // test, not necessarily by the last step.
    TLogCapture log;
    Tirage2 format, format2;
};

// Takes one order through its states: no product, product but paused, applied, and then left alone
// when the product changes.
TEST_F(MediaPrintOrder, WaitsForAPrintProductThenGoesInOnce)
{
    const QString mp = card("card", "1111", 1);
    printOrder(mp, {{"../DCIM/100ABCDE/IMG_0002.JPG", 2}, {"../DCIM/100ABCDE/IMG_0003.JPG", 1},
                    {"../DCIM/100ABCDE/IMG_0009.JPG", 3}});
    // Registered before the card goes in, so that the list is already being fed when the order is
    // applied and its reset can be seen.
    auto list = std::make_shared<TRecordingTarget>();
    source->registerControlToFeed(list);
    auto print = printWorkflow(nullptr);

    insert();
    auto repos = source->Repositories();
    ASSERT_EQ(repos.size(), 1u);
    const IDataSourceImgRepositoryPtr repo = repos.front();
    EXPECT_EQ(repo->GetImageCount(), 3) << "the order file is not a picture";
    const IAutoPrintMrkPtr mrk = source->AutoPrintMrk();
    ASSERT_TRUE(mrk) << log.Text().toStdString();
    EXPECT_TRUE(mrk->FileName().endsWith(QStringLiteral("\\MISC\\AUTPRINT.MRK"))) << mrk->FileName().toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("TWorkflowDataSource.onAutoPrintMrkLoaded(") + mrk->FileName()));
    EXPECT_TRUE(log.Text().contains(kCheck + QStringLiteral("ignored: not yet print product")));
    EXPECT_FALSE(mrk->GetUsed());
    EXPECT_EQ(order().ImageUsedCount(), 0);

    // Chosen, but the customer is busy with it: still waiting.
    TTirageProduct* product = order().TirageProductAdd(&format, 1);
    // Both values are set before the source is told, so the check that runs next finds a product
    // and the pause together.
    print->SetcurrentPrintProduct(product);
    print->SetcurrentPrintProductMrkPaused(true);
    source->updateCurrentPrintProduct();
    frame.RunQueuedTasks();
    EXPECT_TRUE(log.Text().contains(kCheck + QStringLiteral("ignored: print product but mrk scan paused")));
    EXPECT_FALSE(mrk->GetUsed());

    // Drops the entries of the first feed; a "reset" found further down then comes from applying
    // the order.
    list->ClearLog();
    print->SetcurrentPrintProductMrkPaused(false);
    source->updateCurrentPrintProduct();
    frame.RunQueuedTasks();
    EXPECT_TRUE(mrk->GetUsed()) << log.Text().toStdString();
    TOrderImageBase* two = picture(repo, "IMG_0002.JPG");
    TOrderImageBase* three = picture(repo, "IMG_0003.JPG");
    EXPECT_EQ(quantity(product, two), 2);
    EXPECT_EQ(quantity(product, three), 1);
    EXPECT_EQ(quantity(product, picture(repo, "IMG_0001.JPG")), 0);
    // Counts pictures, not prints: two copies of IMG_0002 and one of IMG_0003 make 2, and the
    // missing IMG_0009 adds nothing.
    EXPECT_EQ(order().ImageUsedCount(), 2);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("IMG_0009.JPG (qty=3): not found -> ignored")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("IMG_0002.JPG (qty=2): Ok")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral(": END")));
    // One notification for the whole order, not one per picture.
    EXPECT_EQ(frame.CallsOf("orderChanged").size(), 1u);
    // The lists are fed on a worker queue, so the reset is looked for after the queues have come
    // to rest.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(list->Log().contains(QStringLiteral("reset"))) << list->Log().join(',').toStdString();

    // Applied once: another product later gets nothing, even when checked.
    TTirageProduct* other = order().TirageProductAdd(&format2, 1);
    print->SetcurrentPrintProduct(other);
    source->updateCurrentPrintProduct();
    frame.RunQueuedTasks();
    EXPECT_EQ(quantity(other, two), 0);
    EXPECT_EQ(quantity(product, two), 2);
    EXPECT_EQ(frame.CallsOf("orderChanged").size(), 1u);
    source->unregisterControlToFeed(list);
}

TEST_F(MediaPrintOrder, OnlyTheFirstCardOfferingAnOrderIsTaken)
{
    // The product is current before the card goes in, so the order is applied by the check that
    // insert() runs.
    const QString first = card("first", "1111", 1);
    printOrder(first, {{"../DCIM/100ABCDE/IMG_0001.JPG", 1}});
    TTirageProduct* product = order().TirageProductAdd(&format, 1);
    printWorkflow(product);
    insert();
    const IAutoPrintMrkPtr taken = source->AutoPrintMrk();
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->GetUsed());

    const QString second = card("second", "2222", 2);
    // If this order were taken as well, two more pictures would be used and the count below would
    // be 3 instead of 1.
    printOrder(second, {{"../DCIM/100ABCDE/IMG_0002.JPG", 4}, {"../DCIM/100ABCDE/IMG_0003.JPG", 4}});
    insert();
    EXPECT_EQ(source->Repositories().size(), 2u);
    EXPECT_EQ(source->AutoPrintMrk(), taken);
    EXPECT_EQ(order().ImageUsedCount(), 1);

    // An applied order is not checked again; the next customer drops it.
    const auto queued = frame.CallsOf("GuiQueueAddCall").size();
    // The number of calls put on the GUI queue must stay the same: a used order does not even
    // queue a check.
    source->updateCurrentPrintProduct();
    EXPECT_EQ(frame.CallsOf("GuiQueueAddCall").size(), queued);
    source->Reset();
    EXPECT_FALSE(source->AutoPrintMrk());
}

TEST_F(MediaPrintOrder, TheNextCustomerCancelsAPendingCheck)
{
    const QString mp = card("card", "1111", 1);
    printOrder(mp, {{"../DCIM/100ABCDE/IMG_0001.JPG", 1}});
    auto print = printWorkflow(nullptr);
    insert();
    const IAutoPrintMrkPtr mrk = source->AutoPrintMrk();
    ASSERT_TRUE(mrk);
    // The product is set and not paused, so the check queued next would apply the order if it ran.
    print->SetcurrentPrintProduct(order().TirageProductAdd(&format, 1));
    source->updateCurrentPrintProduct();
    // Must stand between queueing the check and running the queue, as that gap is what the test is
    // about.
    source->Reset();
    // The queue is still run, so that a check left behind by Reset() would show in the order.
    frame.RunQueuedTasks();
    EXPECT_FALSE(mrk->GetUsed());
    EXPECT_EQ(order().ImageUsedCount(), 0);
    EXPECT_FALSE(log.Text().contains(QStringLiteral(" loaded into ")));
}

TEST_F(MediaPrintOrder, AJobNeverReachesAPictureOfAnotherMedium)
{
    const QString mine = card("mine", "1111", 1);
    const QString other = card("other", "2222", 2);
    // Removed before the browse, so the name IMG_0002.JPG is found on the other card alone; this
    // also tells the two repositories apart below.
    QFile::remove(mine + "/DCIM/100ABCDE/IMG_0002.JPG");
    insert();
    IDataSourceImgRepositoryPtr mineRepo, otherRepo;
    for (const auto& r : source->Repositories())
        (picture(r, "IMG_0002.JPG") ? otherRepo : mineRepo) = r;
    ASSERT_TRUE(mineRepo && otherRepo);
    // Folder() is reached through the concrete class, hence the cast.
    auto* otherMedium = dynamic_cast<TDataSourceImgRepository*>(otherRepo.get());
    ASSERT_TRUE(otherMedium);
    const QString otherTop = otherMedium->Folder()->folderId();

    // An order naming the other card's picture, offered by this card.
    const IAutoPrintMrkPtr mrk = TAutoPrintMrk::TryLoadCreate(
        QByteArray("[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 2\r\n<IMG SRC = \"../DCIM/100ABCDE/IMG_0002.JPG\">\r\n"),
        otherTop + QStringLiteral("\\MISC\\AUTPRINT.MRK"));
    ASSERT_TRUE(mrk);
    TTirageProduct* product = order().TirageProductAdd(&format, 1);
    printWorkflow(product);
    // The order's file name lies under the other card, so its relative path leads to a picture
    // that exists there. The repository passed along is the one searched, and it has no such
    // picture.
    source->onAutoPrintMrkLoaded(mrk, mineRepo);
    frame.RunQueuedTasks();

    // An order counts as used once it has been gone through, even when none of its pictures was
    // found.
    EXPECT_TRUE(mrk->GetUsed());
    EXPECT_EQ(order().ImageUsedCount(), 0);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("IMG_0002.JPG (qty=2): not found -> ignored")));
    // The other card still owns its picture.
    TOrderImageBase* theirs = picture(otherRepo, "IMG_0002.JPG");
    EXPECT_TRUE(otherRepo->setImageOwnedByRepository(theirs, true));
    EXPECT_EQ(quantity(product, theirs), 0);
}

TEST_F(MediaPrintOrder, PathsLeavingTheCardAreRefusedWhenTheFileIsRead)
{
    const QString mp = card("card", "1111", 1);
    // The second card is put in so that the first path below names a medium that is present, not
    // just a missing folder.
    const QString other = card("spare", "2222", 2);
    Q_UNUSED(other);
    // Paths are relative to MISC, so one ".." reaches the top of the card and a second one leaves
    // it. A leading slash is refused as well, and backslashes are treated like slashes.
    printOrder(mp, {{"../../SPARE/DCIM/100ABCDE/IMG_0001.JPG", 5},
                    {"/DCIM/100ABCDE/IMG_0002.JPG", 5},
                    {"..\\..\\..\\DCIM\\100ABCDE\\IMG_0002.JPG", 5},
                    {"../DCIM/100ABCDE/IMG_0003.JPG", 1}});
    TTirageProduct* product = order().TirageProductAdd(&format, 1);
    printWorkflow(product);
    insert();
    const IAutoPrintMrkPtr mrk = source->AutoPrintMrk();
    ASSERT_TRUE(mrk);
    // The jobs are already gone from the parsed order, so the refusal does not depend on the
    // search for pictures.
    ASSERT_EQ(mrk->Jobs().Count(), 1) << "only the job inside the card stays";
    EXPECT_TRUE(mrk->GetUsed());
    EXPECT_EQ(order().ImageUsedCount(), 1);

    // Nothing but hostile paths: no order at all.
    source->Reset();
    // Both cards leave the table, so the single repository counted at the end is that of the new
    // card.
    table->remove(mp);
    table->remove(path("spare"));
    poll();
    ASSERT_TRUE(settle());
    const QString bad = card("bad", "3333", 3);
    // One path climbs too far and one names a drive. With no job left there is no order, yet the
    // card itself still becomes a repository.
    printOrder(bad, {{"../../x/IMG_0001.JPG", 1}, {"C:/DCIM/100ABCDE/IMG_0001.JPG", 1}});
    insert();
    EXPECT_EQ(source->Repositories().size(), 1u);
    EXPECT_FALSE(source->AutoPrintMrk());
}

}
