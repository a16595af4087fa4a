/*
 * Exercises TWorkflowDataSource apart from print orders: media become repositories, their pictures
 * are fed to registered lists, and counters, ownership and Reset() keep all of it consistent.
 * poll() shows the source the mounted media and starts the browses, which run on worker queues;
 * settle() waits until that work is over, so results are read after it. Some tests hold a worker
 * on purpose, with a condition variable or an atomic flag. Such a worker has to be released before
 * settle() can succeed or Reset() can return.
 */
#include "sources/media/workflow_data_source.h"

#include "foundation/texts/exceptions.h"
#include "sources/media/testsupport/media_test_frame.h"
#include "sources/social/kvfs_facebook.h"
#include "sources/social/testsupport/fake_graph.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

class MediaSource : public ::testing::Test, public TMediaFixture
{
protected:
    // Null for no repository and for several, so an ASSERT_TRUE on the result also checks that
    // there is exactly one.
    IDataSourceImgRepositoryPtr only()
    {
        auto repos = source->Repositories();
        return repos.size() == 1 ? repos.front() : nullptr;
    }
};

TEST_F(MediaSource, IsTheOneObjectOfTheWorkflowDataAccessor)
{
    // Compares pointers: the accessor must give the very object the fixture works with, not a
    // second one.
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&frame), source);
    EXPECT_EQ(source->bitmapTaskQueue().Name(), QStringLiteral("TWorkflowDataSource BitmapTaskQueue"));
    EXPECT_EQ(source->imgCopyTaskQueue().Name(), QStringLiteral("TWorkflowDataSource ImgCopyTaskQueue"));
}

// The browse's thread gives way to the decoding of the thumbnails a customer
// waits for; the other queues keep the station's priority.
TEST_F(MediaSource, TheBrowseRunsBelowTheBitmapDecoding)
{
    // getpriority() may return -1 as a valid niceness, so errno is cleared first and decides about
    // failure. -100 lies outside the range -20 to 19 and cannot be mistaken for a value. The
    // lambda measures the thread it runs on, which is why it is called inside the queued tasks.
    const auto niceness = [] {
        errno = 0;
        const int n = ::getpriority(PRIO_PROCESS, ::gettid());
        return errno == 0 ? n : -100;
    };
    const int station = niceness();
    ASSERT_NE(station, -100);
    // -100 also stands for "not run yet", and the wait below ends when all three values have
    // changed.
    std::atomic<int> browse{-100};
    std::atomic<int> bitmaps{-100};
    std::atomic<int> feed{-100};
    source->repositoryTaskQueue().AddCall([&] { browse = niceness(); });
    source->bitmapTaskQueue().AddCall([&] { bitmaps = niceness(); });
    source->feedCtrlTaskQueue().AddCall([&] { feed = niceness(); });
    ASSERT_TRUE(WaitFor(frame, [&] { return browse != -100 && bitmaps != -100 && feed != -100; }));
    // Niceness stops at 19: a station at 0 gives 10, one at 12 gives 19 and not 22.
    EXPECT_EQ(browse, std::min(station + 10, 19));
    EXPECT_EQ(bitmaps, station);
    EXPECT_EQ(feed, station);
}

TEST_F(MediaSource, AStickIsBrowsedFolderBeforeSubFoldersWithoutSmallPictures)
{
    const QString mp = stick("stick", "1111");
    pictures(mp + "/DCIM", {"a.jpg", "b.jpg"});
    pictures(mp + "/DCIM/sub", {"c.jpg"});
    pictures(mp + "/Android", {"d.jpg"});  // only phones skip it
    // The limit lies at 128 pixels a side: 127 x 2000 is dropped for its short side despite its
    // length, while 128 x 128 is kept.
    pictures(mp + "/DCIM", {"narrow.jpg"}, QSize(127, 2000));
    pictures(mp + "/DCIM", {"square.jpg"}, QSize(128, 128));
    EXPECT_FALSE(source->OnDevicesChangesDetected(nullptr)) << "no root seen yet";

    EXPECT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto repo = only();
    ASSERT_TRUE(repo);
    // Six pictures were written and five are expected: a, b, square, c and d.
    QStringList got = labels(repo);
    // Pictures of a folder come before its sub-folders; folders in listing order.
    ASSERT_EQ(got.size(), 5) << got.join(',').toStdString();
    EXPECT_FALSE(got.contains("narrow.jpg"));
    EXPECT_TRUE(got.contains("square.jpg"));
    EXPECT_LT(got.indexOf("a.jpg"), got.indexOf("c.jpg"));
    EXPECT_LT(got.indexOf("square.jpg"), got.indexOf("c.jpg"));
    EXPECT_TRUE(got.contains("d.jpg"));
    EXPECT_FALSE(frame.CallsOf("orderMarkAsUsed").empty());
    EXPECT_TRUE(source->HasDevicesDetected());
    EXPECT_TRUE(source->HasDevicesDetectedWithImages());

    // Nothing moved: the same root at the same tick is not scanned again.
    EXPECT_FALSE(source->OnDevicesChangesDetected(root.get()));
    // The same repository object, so the browsed pictures and the pointers to them stay valid.
    EXPECT_EQ(only(), repo);
}

// A stick already in when the root was made, or put in or pulled while no
// screen polls the drives: the medium detected is the one mounted now.
TEST_F(MediaSource, TheDevicesDetectedAreTheOnesMountedNowWithoutAPoll)
{
    // No poll() until further down: the answer has to follow the mount table by itself.
    EXPECT_FALSE(source->HasDevicesDetected());
    const QString mp = stick("stick", "1111");
    pictures(mp, {"a.jpg"});
    EXPECT_TRUE(source->HasDevicesDetected()) << "in, never polled";
    table->remove(mp);
    EXPECT_FALSE(source->HasDevicesDetected()) << "pulled, never polled";
    stick("stick", "1111");
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(source->HasDevicesDetected()) << "in, polled";
    // From a worker the root is only read, as the device watch left it.
    table->remove(mp);
    bool fromWorker = false;
    // join() orders the worker's write before the read, so a plain bool is enough.
    std::thread([&] { fromWorker = source->HasDevicesDetected(); }).join();
    EXPECT_TRUE(fromWorker);
    // Asked from the test's own thread again, the root is refreshed and the pulled stick is gone.
    EXPECT_FALSE(source->HasDevicesDetected());
}

TEST_F(MediaSource, APictureAddedTwiceIsOfferedOnce)
{
    const QString mp = stick("stick", "1111");
    pictures(mp, {"a.jpg"});
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    // addImage() and Folder() are reached through the concrete class.
    auto repo = std::dynamic_pointer_cast<TDataSourceImgRepository>(only());
    ASSERT_TRUE(repo);
    ASSERT_EQ(repo->GetImageCount(), 1);
    // Finds the picture already listed in the same folder and adds it once more; the count has to
    // stay at 1.
    repo->addImage(repo->Folder()->ImageFind(QStringLiteral("a.jpg"), {}, {}));
    EXPECT_EQ(repo->GetImageCount(), 1);
}

TEST_F(MediaSource, AnUnreadableFileDoesNotEndTheBrowse)
{
    const QString mp = stick("stick", "1111");
    // Met before the sub-folder's picture: a folder's own pictures come first.
    PictureFixtures::Touch(mp + "/broken.jpg", "not a picture");
    // Browsed after the broken file, so its presence in the list shows that the browse went on.
    pictures(mp + "/sub", {"good.jpg"});
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto repo = only();
    ASSERT_TRUE(repo);
    QStringList got = labels(repo);
    // Only the set of names matters here, not the order in which they were met.
    got.sort();
    // Listed like the other corrupt files of the station: it shows the not-found picture.
    EXPECT_EQ(got, (QStringList{"broken.jpg", "good.jpg"}));
}

TEST(MediaRepository, PhoneFoldersSkippedWithoutRegardToCase)
{
    for (const char* name : {"Android", "ANDROID", "lost.dir", "System Volume Information"})
        EXPECT_TRUE(TDataSourceImgRepository::IsBlackListed(QString::fromLatin1(name))) << name;
    // "Androids" shows that the whole name is compared, not its beginning.
    for (const char* name : {"DCIM", "Pictures", "Androids"})
        EXPECT_FALSE(TDataSourceImgRepository::IsBlackListed(QString::fromLatin1(name))) << name;
}

TEST_F(MediaSource, AnotherStickAtTheSamePlaceGetsAFreshRepository)
{
    const QString mp = stick("stick", "1111", 1);
    pictures(mp, {"first.jpg"});
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto before = only();
    ASSERT_TRUE(before);
    ASSERT_EQ(labels(before), QStringList{"first.jpg"});

    // Swapped between two polls: same mount point, another device and serial.
    QFile::remove(mp + "/first.jpg");
    pictures(mp, {"second.jpg"});
    // The mount point is never seen empty by a poll. Only the device name, the serial and the
    // minor number tell the source that this is another medium.
    table->insert(mp, "OTHER", "2222", 2);
    EXPECT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto after = only();
    ASSERT_TRUE(after);
    // A new object, since lists and orders may still hold the old repository by shared pointer.
    EXPECT_NE(after, before);
    EXPECT_EQ(labels(after), QStringList{"second.jpg"});
    EXPECT_EQ(before->GetImageCount(), 0) << "the removed medium ended";
}

TEST_F(MediaSource, AStickPulledOutDuringItsBrowse)
{
    const QString mp = stick("stick", "1111");
    QStringList names;
    // Names run from p00.jpg to p39.jpg, padded to two digits.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    pictures(mp + "/DCIM", names);
    auto list = std::make_shared<TRecordingTarget>();
    source->registerControlToFeed(list);
    // The list's own first feed counts as loading too: over first, so that
    // the loading event below is the browse's.
    ASSERT_TRUE(settle());

    // The browse stops where it raises the loading event, until released.
    std::mutex m;
    std::condition_variable cv;
    bool inBrowse = false, release = false;
    // The hook runs on whichever thread adds to the GUI queue. It holds the repository queue's
    // thread alone; holding the test's own thread as well would block the test for good.
    frame.SetOnGuiQueueAdd([&] {
        if (!source->repositoryTaskQueue().IsInQueueThread())
            return;
        std::unique_lock l(m);
        inBrowse = true;
        cv.notify_all();
        cv.wait(l, [&] { return release; });
    });
    // May run twice, once in the test and once from the guard below, whose deleter is called
    // although it holds a null pointer. The guard is declared after the mutex and the condition
    // variable, so it goes before them.
    auto letGo = [&] {
        {
            std::lock_guard l(m);
            release = true;
        }
        cv.notify_all();
    };
    // Also when an assertion ends the test early.
    std::shared_ptr<void> letGoAtEnd(nullptr, [&](void*) { letGo(); });
    ASSERT_TRUE(poll());
    // Waits until the browse is really held; pulling the stick earlier would test a browse that
    // had not begun.
    ASSERT_TRUE(WaitFor(frame, [&] {
        std::lock_guard l(m);
        return inBrowse;
    }));
    auto repo = only();
    ASSERT_TRUE(repo);
    // Pulled while the browse stands still. The repository leaves the source at once, and the
    // local pointer keeps the object alive for the checks at the end.
    table->remove(mp);
    EXPECT_FALSE(poll());
    EXPECT_TRUE(source->Repositories().empty());
    // Before settle(), which cannot succeed while the repository queue is held.
    letGo();
    ASSERT_TRUE(settle());
    // The hook refers to locals of this test, so it is taken off before they go.
    frame.SetOnGuiQueueAdd(nullptr);
    EXPECT_TRUE(list->Pictures().isEmpty()) << "the browse stopped before its first picture";
    EXPECT_EQ(repo->GetImageCount(), 0) << "a removed medium offers nothing";
    // The list is still told that the pictures ended, although it received none.
    EXPECT_TRUE(list->Log().endsWith("end"));
    EXPECT_FALSE(source->ImagesLoading());
    // The removal has gone through by now, and ending it again is refused.
    EXPECT_THROW(repo->RemovedEnd(), Exception);
}

TEST_F(MediaSource, OwnershipPassesToTheOrderAndBack)
{
    const QString mp = stick("stick", "1111");
    pictures(mp, {"a.jpg", "b.jpg"});
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    auto repo = only();
    ASSERT_TRUE(repo);
    const QStringList offered = labels(repo);
    TOrderImageBase* a = repo->GetImage(0);
    // With false the repository gives the picture up and is returned, which tells the caller whose
    // picture it was.
    EXPECT_EQ(source->setImageOwnedByRepository(a, false), repo);
    // Wrapped only after the repository has let go; before that the picture would have two owners
    // and be freed twice.
    std::unique_ptr<TOrderImageBase> taken(a);  // the order's now
    EXPECT_EQ(labels(repo), offered) << "the offered list keeps it";

    // Lives on the stack, so no repository may claim it; the null result says that none did.
    TStubPicture stranger(QStringLiteral("elsewhere"));
    EXPECT_EQ(source->setImageOwnedByRepository(&stranger, true), nullptr);

    std::vector<std::unique_ptr<TOrderImageBase>> back;
    back.push_back(std::move(taken));
    // Pictures that no repository takes are freed here. This one is taken back, so the raw pointer
    // stays valid for the next check.
    source->imageOwnershipRecup(std::move(back));
    EXPECT_EQ(repo->GetImage(0), a);
    EXPECT_EQ(labels(repo), offered);
}

TEST_F(MediaSource, PicturesAcrossRepositoriesByIndex)
{
    // The folder lies there from the start but gives no repository until the demonstration source
    // is chosen.
    pictures(path("demo"), {"d1.jpg", "d2.jpg"});
    const QString mp = stick("stick", "1111");
    pictures(mp, {"s1.jpg"});
    ASSERT_TRUE(poll());
    // Choosing a source scans the media again, which adds the demonstration folder behind the
    // stick found earlier.
    source->SetphotoSourceChoice(psc_demo);
    ASSERT_TRUE(settle());
    ASSERT_EQ(source->Repositories().size(), 2u);
    QStringList all;
    IDataSourceImgRepositoryPtr repo;
    int index = 0;
    // imageLoaded() moves the index on by itself, so the loop has no increment: 0, 1 and 2 give
    // pictures, and 3 gives null and ends it.
    while (TOrderImageBase* p = source->imageLoaded(index, repo))
        all << p->ImageLabelWithExtension();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.first(), "s1.jpg") << "repositories in order of discovery";
    EXPECT_EQ(all.mid(1), labels(source->Repositories().back()));
    EXPECT_EQ(index, 3) << "past the end the index stays";
    // Starts just past the three pictures. Unlike imageLoaded(), the preview call changes the
    // index when it finds nothing.
    int preview = 3;
    EXPECT_EQ(source->imageToUseForPreview(preview, repo), nullptr);
    EXPECT_EQ(preview, 100000);

    // The demonstration folder goes when another source is chosen.
    source->SetphotoSourceChoice(psc_usb);
    ASSERT_TRUE(settle());
    ASSERT_EQ(source->Repositories().size(), 1u);
    EXPECT_EQ(labels(source->Repositories().front()), QStringList{"s1.jpg"});
}

TEST_F(MediaSource, AReceivedFileJoinsTheInboxThatNoScanRemoves)
{
    // Nothing is mounted, so each repository seen below comes from the received file.
    ASSERT_FALSE(poll());
    pictures(path("bt"), {"photo.jpg"});
    // This name brings no repository into being; the inbox appears with the first picture
    // received.
    source->OnBluetoothRecvFileEnd(QStringLiteral("notes.txt"));
    EXPECT_TRUE(source->Repositories().empty());
    source->OnBluetoothRecvFileEnd(QStringLiteral("photo.jpg"));
    ASSERT_EQ(source->Repositories().size(), 1u);
    // The same change of source takes the demonstration folder away, but the inbox has to outlast
    // the scan.
    source->SetphotoSourceChoice(psc_usb);
    ASSERT_TRUE(settle());
    ASSERT_EQ(source->Repositories().size(), 1u);
    EXPECT_EQ(labels(source->Repositories().front()), QStringList{"photo.jpg"});
}

TEST_F(MediaSource, CountersRaiseOnTheirEdgesAndRefuseToGoBelowZero)
{
    // Runs what is already queued, so that the events counted from here on belong to the calls
    // below.
    frame.RunQueuedTasks();
    // The refused call leaves the counter at zero. Had it gone to -1, the first increment below
    // would reach 0 and no longer count as leaving zero.
    EXPECT_THROW(source->onImagesLoadingDec(), Exception);
    EXPECT_FALSE(source->ImagesLoading());
    EXPECT_THROW(source->onImagesWorkingDec(), Exception);
    const auto before = frame.Events().size();
    // The counter goes 0, 1, 2, 1, 0. Only the first and the last step raise an event; those
    // between 1 and 2 are silent.
    source->onImagesLoadingInc();
    source->onImagesLoadingInc();
    source->onImagesLoadingDec();
    EXPECT_TRUE(source->ImagesLoading());
    source->onImagesLoadingDec();
    // Events are raised through the GUI queue, so they are recorded once it has run.
    frame.RunQueuedTasks();
    auto events = frame.Events();
    ASSERT_EQ(events.size(), before + 2) << "one on leaving zero, one on returning";
    // 7 is the ordinal of kMoeImagesLoading.
    EXPECT_EQ(events[before], 7);
    EXPECT_EQ(events[before + 1], 7);
}

TEST_F(MediaSource, ResetForgetsRepositoriesListsAndChoices)
{
    const QString mp = stick("stick", "1111");
    pictures(mp, {"a.jpg"});
    ASSERT_TRUE(poll());
    auto list = std::make_shared<TRecordingTarget>();
    source->registerControlToFeed(list);
    // Grouping and file names are moved off their defaults, so that the checks after Reset() can
    // tell a restored value from an untouched one.
    source->SetImageGroupBy(psgb_folder);
    source->SetShowFileNames(true);
    ASSERT_TRUE(settle());
    source->Reset();
    // Work queued around the Reset() has to end too, and must not bring a repository back.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(source->Repositories().empty());
    EXPECT_EQ(source->ImageGroupBy(), psgb_date);
    EXPECT_FALSE(source->ShowFileNames());
    EXPECT_EQ(source->photoSourceChoice(), psc_none);
    EXPECT_FALSE(source->OnDevicesChangesDetected(nullptr)) << "the root is forgotten too";
    // Reset() has already dropped the list; a screen that closes later may still unregister it.
    EXPECT_NO_THROW(source->unregisterControlToFeed(list));
}

// The repositories own the pictures a thumbnail load reads: they go only
// once the load under way has ended, and loads still waiting are dropped.
TEST_F(MediaSource, ResetWaitsForTheThumbnailLoadUnderWayAndDropsTheWaitingOnes)
{
    const QString mp = stick("stick", "2222");
    pictures(mp, {"a.jpg"});
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    ASSERT_FALSE(source->Repositories().empty());
    std::atomic<bool> started{false}, release{false}, finished{false};
    std::atomic<int> waitingRan{0};
    // Stands for a load under way: it holds the bitmap queue until released. The task added next
    // waits behind it and must be dropped without running.
    source->bitmapTaskQueue().AddCall([&] {
        started = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished = true;
    });
    source->bitmapTaskQueue().AddCall([&] { ++waitingRan; });
    // Waits with a deadline of its own, because settle() could not succeed while the queue is
    // held.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!started && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(started);
    // Reset() blocks this thread until the load ends, so the release has to come from another one.
    // The 50 ms give Reset() time to be waiting when it comes.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    source->Reset();
    // Checked before the join, right as Reset() returns, since the point is that Reset() itself
    // did the waiting.
    EXPECT_TRUE(finished) << "the pictures went while a load read one";
    releaser.join();
    EXPECT_TRUE(source->Repositories().empty());
    EXPECT_EQ(waitingRan, 0);
}

}  // namespace

TEST_F(MediaSource, ALoggedInAccountIsAMediumWhoseUsedPicturesAreCopiedOnTheCopyQueue)
{
    auto facebook = std::make_shared<TKVfsFacebookSessionsRoot>(&frame, path("fbcache"));
    // The account root hangs below the media root, so an ordinary poll covers it.
    root->AddBranch(facebook);
    poll();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(source->Repositories().empty()) << "no account yet";

    auto graph = std::make_shared<TFakeGraph>("u1", "Ann");
    // One album with one picture in two sizes, 720 x 540 and 320 x 240; the check at the end tells
    // which of them is fetched.
    graph->albums = {{"a1", {{"p1", "Beach", {{720, 540}, {320, 240}}}}}};
    facebook->AddGraphSession(graph);
    EXPECT_TRUE(poll()) << "the account gets a repository";
    ASSERT_TRUE(settle());
    auto repo = only();
    ASSERT_TRUE(repo);
    ASSERT_EQ(repo->GetImageCount(), 1);
    EXPECT_TRUE(repo->GetImage(0)->ImageLabelWithExtension().startsWith("Beach"));
    EXPECT_FALSE(frame.CallsOf("orderMarkAsUsed").empty());

    // The full copy of a used picture is fetched by the picture-copy queue.
    TKVfsFacebookImage::SetUsedPrepareQueuer(&ImgCopyQueueAdd);
    // The gate keeps the download from ending, so that the copy queue can be seen busy with it.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    graph->downloadGate = [&] {
        std::unique_lock l(m);
        cv.wait(l, [&] { return release; });
    };
    // Forgets what was downloaded for the browse, leaving the final list to the copy of the used
    // picture.
    graph->downloads.clear();
    repo->GetImage(0)->UsedPrepare(&frame);
    // The queue stays busy while the gate is shut, which shows that the download runs there and
    // not on the calling thread.
    EXPECT_TRUE(WaitFor(frame, [&] { return source->imgCopyTaskQueue().Busy(); }));
    {
        std::lock_guard l(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(settle());
    // The queuer is a static setting and would outlive this test, so it is taken back.
    TKVfsFacebookImage::SetUsedPrepareQueuer(nullptr);
    // The list is shared with the downloading thread, hence its lock. It must hold a single entry,
    // the 720 size.
    std::lock_guard l(graph->downloadsLock);
    EXPECT_EQ(graph->downloads, QStringList({"https://cdn/p1_720.jpg?oh=1"}));
}
