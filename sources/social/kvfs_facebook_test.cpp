/*
 * Runs the social-network branch of the picture tree against a fake graph that records the
 * downloads asked of it, with a temporary folder as picture cache. Each test builds a root, adds
 * an account to it and then asks for folders or pictures by subpath or index. What is checked is
 * mostly the recorded download list, the files left in the cache and the root's refresh tick. Two
 * tests hold a request open through a gate, so that a second thread arrives while the first is
 * still at work.
 */
#include "sources/social/kvfs_facebook.h"

#include "order/testsupport/order_test_main_frame.h"
#include "platform/graphics/bitmap.h"
#include "sources/social/testsupport/fake_graph.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

namespace {

class FacebookTree : public ::testing::Test
{
protected:
    // Makes a new object on each call, so two calls with the same id stand for one account logged
    // in twice.
    std::shared_ptr<TFakeGraph> graph(const QString& id = "u1")
    {
        auto g = std::make_shared<TFakeGraph>(id, "Ann");
        // p1 has three variants, so the reduced and the full copy differ; p2 has one, which must
        // serve as both. The backslash in p2's name collides with the separator used in tree
        // paths.
        g->albums = {{"a1", {{"p1", "Beach", {{720, 540}, {320, 240}, {130, 98}}}, {"p2", "Hill\\Top", {{100, 75}}}}},
                     {"a2", {}}};
        return g;
    }
    // Roots made in one test share the cache folder, so a later root finds the files an earlier
    // one left.
    std::shared_ptr<TKVfsFacebookSessionsRoot> makeRoot()
    {
        return std::make_shared<TKVfsFacebookSessionsRoot>(&main, tmp.path());
    }
    // Paths relative to the cache folder: the + 1 also drops the slash after it. Sorted because
    // QDirIterator promises no order.
    QStringList cacheFiles() const
    {
        QStringList files;
        QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(tmp.path().size() + 1);
        files.sort();
        return files;
    }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
};

} // namespace

TEST_F(FacebookTree, AnAccountIsAddedOnceAndTheTickMovesOnlyThen)
{
    auto root = makeRoot();
    EXPECT_TRUE(root->IsGhostNode());
    EXPECT_FALSE(root->HasImagesInSubFolders());
    const quint32 t0 = root->refreshTick();
    auto s1 = root->AddGraphSession(graph());
    EXPECT_EQ(root->refreshTick(), t0 + 1);
    // Another graph object but the same id "u1": the account is matched by id, not by pointer, and
    // the tick stays at t0 + 1.
    auto s2 = root->AddGraphSession(graph());
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(root->refreshTick(), t0 + 1);
    root->AddGraphSession(graph("u2"));
    EXPECT_EQ(root->refreshTick(), t0 + 2);
    TKVfsWalkData data;
    EXPECT_EQ(root->FolderByIndice(0, data)->folderLabel(), "Ann");
    EXPECT_EQ(root->FolderByIndice(1, data)->folderSubId(), "u2");
    // With two accounts the valid indices are 0 and 1; an index past the end gives null.
    EXPECT_FALSE(root->FolderByIndice(2, data));
}

TEST_F(FacebookTree, AlbumsAndPicturesAsTheTreeShowsThem)
{
    auto root = makeRoot();
    auto g = graph();
    auto session = root->AddGraphSession(g);
    EXPECT_EQ(session->Graph(), g);
    IKVfsFolderPtr album = root->FolderFind("u1\\a1");
    ASSERT_TRUE(album);
    EXPECT_EQ(album->folderLabel(), "Album a1");
    EXPECT_EQ(album->folderId(), "facebook:\\u1\\a1");
    QStringList ids;
    IKVfsImageEnumPtr images = album->Images();
    std::vector<TOrderImagePtr> pictures;
    while (images->MoveNext())
        pictures.push_back(images->TakeCurrent());
    ASSERT_EQ(pictures.size(), 2u);
    const TOrderImageBase& p1 = *pictures[0];
    EXPECT_EQ(p1.ImageID(), "facebook:\\u1\\a1\\p1.jpg");
    EXPECT_EQ(p1.ImageLabel(), "Beach");
    EXPECT_EQ(p1.GetImageSize(), QSizeF(720, 540));
    EXPECT_EQ(p1.ImageOrientationFull(), 0);
    EXPECT_EQ(p1.DpiX(), 96);
    EXPECT_EQ(p1.ImageDate(), QDateTime(QDate(2019, 5, 1), QTime(22, 30), Qt::UTC));
    EXPECT_TRUE(p1.hasExifDate());
    // The name is one part of a backslash-separated sort path, so its own backslash becomes %_%:
    // Hill\Top gives Hill%_%Top.
    EXPECT_EQ(pictures[1]->ImagePathForSort(), "facebook:\\u1\\a1\\Hill%_%Top");
    EXPECT_FALSE(p1.IsImageReadyToUse()) << "nothing downloaded yet";
    // Size, label and date above were all answered from the graph's data, without fetching a file.
    EXPECT_TRUE(g->downloads.isEmpty());
    // Found again by id, through the root.
    TOrderImagePtr again = root->ImageGet("u1\\a1\\p2.jpg");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ImageLabel(), "Hill\\Top");
    EXPECT_FALSE(root->ImageFind("u1\\a1\\p9.jpg", {}, {}));
}

TEST_F(FacebookTree, SmallBitmapsComeFromTheReducedCopyAndBigOnesFromTheFullOne)
{
    auto root = makeRoot();
    auto g = graph();
    root->AddGraphSession(g);
    TOrderImagePtr p1 = root->ImageGet("u1\\a1\\p1.jpg");
    ASSERT_TRUE(p1);
    TBitmapSurface small;
    p1->LoadBitmap(small, 100, 100, obm_sizeMax);
    // The variants of p1 are 720, 320 and 130 wide, which lie 464, 64 and 126 away from 256, so
    // 320 is taken.
    EXPECT_EQ(g->downloads, QStringList({"https://cdn/p1_320.jpg?oh=1"})) << "the variant nearest to 256";
    EXPECT_LE(small.Width(), 100);
    // The reduced copy alone is enough to count as ready.
    EXPECT_TRUE(p1->IsImageReadyToUse());
    ASSERT_EQ(cacheFiles().size(), 1);
    EXPECT_TRUE(cacheFiles()[0].endsWith("/u1/a1/p1.jpg.jpg")) << cacheFiles()[0].toStdString();
    TBitmapSurface big;
    // 400 is more than the 320 copy can give, so the full one is fetched as the second download.
    // 720 x 540 scaled to a width of 400 gives a height of 540 * 400 / 720 = 300.
    p1->LoadBitmap(big, 400, 400, obm_sizeMax);
    EXPECT_EQ(g->downloads.size(), 2);
    EXPECT_EQ(big.Width(), 400);
    EXPECT_EQ(big.Height(), 300);
    // A picture whose only variant is small: one download, the full copy.
    TOrderImagePtr p2 = root->ImageGet("u1\\a1\\p2.jpg");
    TBitmapSurface thumb;
    p2->LoadBitmap(thumb, 50, 50, obm_sizeMax);
    EXPECT_EQ(g->downloads.size(), 3);
    EXPECT_EQ(g->downloads.last(), "https://cdn/p2_100.jpg?oh=1");
    QTemporaryDir out;
    p2->CopyToFile(out.filePath("copy.jpg"));
    EXPECT_EQ(g->downloads.size(), 3) << "the copy comes from the cache";
    EXPECT_TRUE(QFile::exists(out.filePath("copy.jpg")));
}

// A browse of the album meets a look-up of one of its pictures: the second
// waits for the first's load and finds its picture in it.
TEST_F(FacebookTree, OneLoadOfAnAlbumAtATimeSharedByTheSecondAsker)
{
    auto root = makeRoot();
    auto g = graph();
    root->AddGraphSession(g);
    IKVfsFolderPtr album = root->FolderFind("u1\\a1");
    ASSERT_TRUE(album);
    std::mutex m;
    std::condition_variable cv;
    bool inLoad = false, release = false;
    int requests = 0;
    // Holds the load inside its first graph request until release is set; later requests then pass
    // at once. The ten-second limit keeps a failing run from hanging.
    g->gate = [&](const QString&) {
        std::unique_lock lock(m);
        ++requests;
        inLoad = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
    };
    std::thread first([&] { EXPECT_TRUE(album->ImageGet("p1.jpg")); });
    {
        // The second thread may start only once the first is known to be inside the load.
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return inLoad; }));
    }
    int requestsOfTheLoad = 0;
    std::thread second([&] {
        // An exception leaving a thread's function would end the whole test program, so it is
        // turned into a test failure here.
        try {
            EXPECT_TRUE(album->ImageGet("p2.jpg"));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the second asker lost the album's pictures: " << e.what();
        }
    });
    // Time for the second to come while the first still loads.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    first.join();
    {
        // Taken after the first thread has ended, so the count covers its whole load, and the
        // check below need not know how many requests a load makes.
        std::lock_guard lock(m);
        requestsOfTheLoad = requests;
    }
    second.join();
    {
        std::lock_guard lock(m);
        EXPECT_EQ(requests, requestsOfTheLoad) << "the second asker loaded again";
    }
    // The lambda refers to locals that are destroyed before g, so it must not stay behind in it.
    g->gate = nullptr;
    EXPECT_TRUE(album->ImageGet("p2.jpg")) << "loaded once, usable after";
}

TEST_F(FacebookTree, TwoThreadsAskingForTheFullCopyShareOneDownload)
{
    auto root = makeRoot();
    auto g = graph();
    root->AddGraphSession(g);
    // Looking the picture up loads the album but no file, so the download gate set below meets the
    // full copy first.
    TOrderImagePtr p1 = root->ImageFind("u1\\a1\\p1.jpg", {}, {});
    ASSERT_TRUE(p1);
    auto& file = dynamic_cast<TOrderImagePhysicalFile&>(*p1);
    std::atomic<bool> inDownload{false}, release{false};
    // Keeps the download open until release, at most 1000 * 5 ms = 5 s.
    g->downloadGate = [&] {
        inDownload = true;
        for (int i = 0; i < 1000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    QString first, second;
    std::thread downloader([&] { first = file.GetPhysicalPath(); });
    // Makes sure the downloader is the one fetching before the waiter asks.
    while (!inDownload)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread waiter([&] { second = file.GetPhysicalPath(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    release = true;
    downloader.join();
    waiter.join();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(second, first);
    EXPECT_EQ(g->downloads, QStringList({"https://cdn/p1_720.jpg?oh=1"}));
    EXPECT_TRUE(QFile::exists(first));
}

TEST_F(FacebookTree, ANewCustomerFindsNoAccountAndNoDownloadedPicture)
{
    auto root = makeRoot();
    root->AddGraphSession(graph());
    TOrderImagePtr p1 = root->ImageGet("u1\\a1\\p1.jpg");
    ASSERT_FALSE(dynamic_cast<TOrderImagePhysicalFile&>(*p1).GetPhysicalPath().isEmpty());
    ASSERT_FALSE(cacheFiles().isEmpty());
    // Read after the account was added, so the one step checked below comes from SessionClear
    // alone.
    const quint32 tick = root->refreshTick();
    root->SessionClear();
    EXPECT_EQ(root->refreshTick(), tick + 1);
    EXPECT_FALSE(root->HasImagesInSubFolders());
    EXPECT_TRUE(cacheFiles().isEmpty());
    // The label is passed as in the cache look-up of the next test, but here the cached file is
    // gone too, so null comes back.
    EXPECT_FALSE(root->ImageFind("u1\\a1\\p1.jpg", "Beach", {}));
}

TEST_F(FacebookTree, APictureOfAGoneAccountComesBackFromTheCache)
{
    {
        // The block ends the first root's life before the second is built; only the files in the
        // cache folder carry over.
        auto root = makeRoot();
        root->AddGraphSession(graph());
        TOrderImagePtr p1 = root->ImageGet("u1\\a1\\p1.jpg");
        ASSERT_FALSE(dynamic_cast<TOrderImagePhysicalFile&>(*p1).GetPhysicalPath().isEmpty());
    }
    // The station started again: the account is gone, its copy is not.
    auto root = makeRoot();
    TOrderImagePtr img = root->ImageFind("u1\\a1\\p1.jpg", "Beach", {});
    ASSERT_TRUE(img);
    // The type shows which way the picture was found: this root has no account, so it can't be an
    // album's TKVfsFacebookImage. Its id is still the one it had under the account.
    EXPECT_NE(dynamic_cast<TOrderImageCacheFacebook*>(img.get()), nullptr);
    EXPECT_EQ(img->ImageID(), "facebook:\\u1\\a1\\p1.jpg");
    EXPECT_EQ(img->ImageLabel(), "Beach");
}
