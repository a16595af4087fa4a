/*
 * Runs the disk folder nodes against a real temporary directory tree and compares the virtual ids
 * they produce. The fixture builds the tree anew for each test, and the Ids helpers drain an
 * enumerator into a sorted list. The merge test collects its ids unsorted, because there the order
 * itself is checked.
 */
#include "sources/disk/kvfs_folder_disk.h"

#include "order/testsupport/order_test_main_frame.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {

QStringList Ids(const IKVfsFolderEnumPtr& e)
{
    QStringList ids;
    while (e->MoveNext())
        ids << e->Current()->folderId();
    // The file system's order is not fixed, so ids are sorted before comparing. Capitals sort
    // first: "DCIM" before "deep", "UPPER.JPG" before "top.jpg".
    ids.sort();
    return ids;
}

QStringList Ids(const IKVfsImageEnumPtr& e)
{
    QStringList ids;
    while (e->MoveNext())
        ids << e->TakeCurrent()->ImageID();
    ids.sort();
    return ids;
}

// A stick: pictures at the top and in folders, folders the listing leaves
// out, and a secret beside it that no id may reach.
class DiskFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString r = stick();
        Touch(r + "/top.jpg");
        Touch(r + "/UPPER.JPG");
        Touch(r + "/notes.txt");
        Touch(r + "/DCIM/100/p1.jpg");
        Touch(r + "/$RECYCLE/r.jpg");
        Touch(r + "/.thumbs/t.jpg");
        // Made with mkpath so that no file exists anywhere in this branch.
        QDir().mkpath(r + "/onlyEmpty/empty");
        Touch(r + "/deep/er/d.png");
        // Lies one level above the stick and really exists, so a null result for it shows a
        // refusal and not just a missing file.
        Touch(tmp.path() + "/secret.jpg");
        // The null label makes the id the label, and the icon -1 must come out as 0.
        root = std::make_shared<TKVfsFolderDiskRoot>(&main, QStringLiteral("root:"), r, nullptr, -1);
    }
    QString stick() const { return tmp.path() + "/stick"; }

    // Members are destroyed in reverse order: root goes before the main frame it points to, and
    // the directory is removed last.
    QTemporaryDir tmp;
    TOrderTestMainFrame main;
    std::shared_ptr<TKVfsFolderDiskRoot> root;
};

}  // namespace

TEST_F(DiskFolders, ListsPictureFoldersAndLeavesOutDollarDotAndEmptyOnes)
{
    EXPECT_EQ(Ids(root->Folders()), (QStringList{"root:\\DCIM", "root:\\deep"}));
    // "onlyEmpty" is the one difference between the two listings; both leave out "$RECYCLE" and
    // ".thumbs".
    EXPECT_EQ(Ids(root->FoldersAll()), (QStringList{"root:\\DCIM", "root:\\deep", "root:\\onlyEmpty"}));
    // Expects "notes.txt" to be left out and the capital extension to match.
    EXPECT_EQ(Ids(root->Images()), (QStringList{"root:\\UPPER.JPG", "root:\\top.jpg"}));
    EXPECT_EQ(root->fmxIconIndex(), 0);
    EXPECT_EQ(root->folderLabel(), QStringLiteral("root:"));
}

TEST_F(DiskFolders, FolderByIndiceWalksTheListingOnceAndFreesItAtTheEnd)
{
    TKVfsWalkData data;
    QStringList ids;
    // Has no upper bound and relies on null past the end: indices 0 and 1 give the two folders, 2
    // ends the loop and clears data.
    for (int i = 0;; ++i) {
        IKVfsFolderPtr f = root->FolderByIndice(i, data);
        if (!f)
            break;
        ids << f->folderId();
    }
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"root:\\DCIM", "root:\\deep"}));
    EXPECT_FALSE(data) << "cleared when the end was reached";
}

TEST_F(DiskFolders, FindsNestedFoldersInOneStepWithTheLastNameAsLabel)
{
    // The new node hangs directly below root although its id spans two levels, so the label has to
    // be cut from the id.
    IKVfsFolderPtr f = root->FolderFind(QStringLiteral("DCIM\\100"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->folderId(), QStringLiteral("root:\\DCIM\\100"));
    EXPECT_EQ(f->folderLabel(), QStringLiteral("100"));
    EXPECT_EQ(Ids(f->Images()), QStringList{"root:\\DCIM\\100\\p1.jpg"});
    auto img = root->ImageFind(QStringLiteral("DCIM\\100\\p1.jpg"), {}, {});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->ImageID(), QStringLiteral("root:\\DCIM\\100\\p1.jpg"));
    EXPECT_EQ(root->FolderFind(QStringLiteral("nowhere")), nullptr);
    EXPECT_EQ(root->ImageFind(QStringLiteral("DCIM"), {}, {}), nullptr) << "a folder is not a picture";
}

TEST_F(DiskFolders, EmptinessLooksBelowAndIgnoresFoldersThatAreGone)
{
    // "deep" has no picture of its own, only one in "er", so this passes only if the search
    // descends.
    EXPECT_TRUE(TKVfsFolderDisk::HasImagesBelow(&main, stick() + "/deep"));
    EXPECT_FALSE(TKVfsFolderDisk::HasImagesBelow(&main, stick() + "/onlyEmpty"));
    // With a null parent the path is taken as given, which allows a node for a folder that does
    // not exist.
    auto gone = std::make_shared<TKVfsFolderDisk>(&main, nullptr, QStringLiteral("x"), stick() + "/gone");
    EXPECT_FALSE(gone->IsVisible());
    EXPECT_FALSE(gone->HasImagesInSubFolders());
}

TEST_F(DiskFolders, NamesThatLeaveTheFolderAreRefused)
{
    // The first two would reach the secret if joined plainly. The third names a picture inside the
    // stick and is refused all the same, and the last hides its climb in slashes within a single
    // virtual level.
    for (const char* hostile : {"..\\secret.jpg", "DCIM\\..\\..\\secret.jpg", ".\\top.jpg", "a/../../secret.jpg"}) {
        const QString name = QString::fromLatin1(hostile);
        EXPECT_EQ(root->ImageFind(name, {}, {}), nullptr) << hostile;
        EXPECT_EQ(root->FolderFind(name), nullptr) << hostile;
    }
    EXPECT_EQ(root->FolderFind(QStringLiteral("..")), nullptr);
}

TEST_F(DiskFolders, MergedFoldersShowTheirPicturesInTheOrderAdded)
{
    auto merge = std::make_shared<TKVfsFolderMergeRoot>(&main, QStringLiteral("pictures:"), QStringLiteral("P"), 1);
    // "b" is added before "a" so that sorting by name would be noticed. The merging root is not a
    // disk folder, so each path is given in full.
    merge->folderAdd(std::make_shared<TKVfsFolderDisk>(&main, merge.get(), QStringLiteral("b"), stick() + "/DCIM/100"));
    merge->folderAdd(std::make_shared<TKVfsFolderDisk>(&main, merge.get(), QStringLiteral("a"), stick() + "/deep/er"));
    auto e = merge->Images();
    QStringList ids;
    while (e->MoveNext())
        ids << e->TakeCurrent()->ImageID();
    EXPECT_EQ(ids, (QStringList{"pictures:\\b\\p1.jpg", "pictures:\\a\\d.png"}));

    // The way back: from a full disk path to the id it has below the merged folder that contains
    // it.
    TKVosPathToVpathConverter c(stick() + "/deep/er/d.png");
    merge->OSpathToVpathSearch(c);
    EXPECT_EQ(c.VpathFound(), QStringLiteral("pictures:\\a\\d.png"));
}
