/*
 * Tests the shared folder behaviour on small trees held in memory. TMemFolder supplies the
 * pictures, the visibility and the refresh answers, while lookups, walks and refresh sums run
 * through the real base classes. Each test builds its tree below top, whose id is empty, or from
 * separate folders. The results are mostly compared as lists of ids, which show both content and
 * order.
 */
#include "sources/tree/kvfs_folder.h"

#include "foundation/texts/exceptions.h"
#include "order/testsupport/order_test_main_frame.h"

#include <gtest/gtest.h>

namespace {

// A folder held in memory: its sub-folders in a list, its pictures stubs.
class TMemFolder : public TKVfsFolderAdvWithFolderDicoBase
{
public:
    TMemFolder(IMainFrame* main, const IKVfsFolder* parent, const QString& subId, QStringList pictures = {})
        : TKVfsFolderAdvWithFolderDicoBase(main, parent, subId), fPictures(std::move(pictures))
    {
    }
    QString fmxStyle() const override { return QStringLiteral("test"); }
    bool IsVisible() override { return visible; }
    bool HasImagesInSubFolders() override { return hasImages; }
    TOrderImagePtr subImageBySubId(const QString& subId) override
    {
        // The match is exact, so case counts for pictures too.
        return fPictures.contains(subId) ? picture(subId) : nullptr;
    }
    TOrderImagePtr SubImageByIndice(int index) override
    {
        // Null past the last picture is what ends the own part of an image walk.
        return index < fPictures.size() ? picture(fPictures[index]) : nullptr;
    }
    // A folder without sub-folders answers with the value set by the test; one with sub-folders
    // uses the base class, so top shows the real combining.
    bool autoRefresh() override { return fFolders.empty() ? autoRefreshOwn : TKVfsFolderAdvWithFolderDicoBase::autoRefresh(); }
    bool refreshNow() override
    {
        // Counted on every call, which lets a test see that a ghost was asked even when it reports
        // no change.
        ++refreshed;
        return fFolders.empty() ? changed : TKVfsFolderAdvWithFolderDicoBase::refreshNow();
    }
    quint32 refreshTick() override { return fFolders.empty() ? tick : TKVfsFolderAdvWithFolderDicoBase::refreshTick(); }

    std::shared_ptr<TMemFolder> add(const QString& subId, QStringList pictures = {}, bool ghost = false)
    {
        // Must be made shared, since walks call self(). The new folder copies this folder's id
        // now, as its parent id.
        auto f = std::make_shared<TMemFolder>(fMainFrame, this, subId, std::move(pictures));
        f->SetGhostNode(ghost);
        subFolderAdd(f);
        return f;
    }

    bool visible = true;
    bool hasImages = true;
    bool autoRefreshOwn = false;
    bool changed = false;
    quint32 tick = 0;
    int refreshed = 0;

private:
    TOrderImagePtr picture(const QString& name) const
    {
        // The id is the full virtual path, so a test can tell which folder a picture came from.
        return std::make_unique<TStubPicture>(folderId() + kVpathDelimiter + name);
    }
    QStringList fPictures;
};

QStringList Ids(const IKVfsFolderEnumPtr& e)
{
    QStringList ids;
    // Runs the walk to its end, so the enumerator has to be reset before it can be used again.
    while (e->MoveNext())
        ids << e->Current()->folderId();
    return ids;
}

QStringList Ids(const IKVfsImageEnumPtr& e)
{
    QStringList ids;
    // Takes ownership of each picture, which is freed once its id has been read.
    while (e->MoveNext())
        ids << e->TakeCurrent()->ImageID();
    return ids;
}

class KVfsTree : public ::testing::Test
{
protected:
    // Declared before top, so it is destroyed after it; the folders hold a bare pointer to it.
    TOrderTestMainFrame main;
    std::shared_ptr<TMemFolder> top = std::make_shared<TMemFolder>(&main, nullptr, QString());
};

}  // namespace

TEST_F(KVfsTree, IdsJoinTheParentsIdWithBackslashesBelowAnEmptyTop)
{
    auto root = top->add(QStringLiteral("root:"));
    auto usb = root->add(QStringLiteral("usb"));
    auto dcim = usb->add(QStringLiteral("DCIM"));
    // The top adds neither text nor a leading separator to the ids below it.
    EXPECT_EQ(root->folderId(), QStringLiteral("root:"));
    EXPECT_EQ(dcim->folderId(), QStringLiteral("root:\\usb\\DCIM"));
    EXPECT_EQ(dcim->folderLabel(), QStringLiteral("DCIM"));
}

TEST_F(KVfsTree, FolderFindAcceptsALeadingSeparatorAndSubIdsThatHoldSeparators)
{
    auto root = top->add(QStringLiteral("root:"));
    auto joined = root->add(QStringLiteral("a\\b"));
    auto deep = joined->add(QStringLiteral("c"));
    root->add(QStringLiteral("a"));  // the shorter prefix exists but holds no "b"
    EXPECT_EQ(top->FolderFind(QStringLiteral("root:")), root);
    EXPECT_EQ(top->FolderFind(QStringLiteral("\\root:")), root);
    // root finds "a" first and passes "b\c" on to it; "a" holds nothing, and that null is the
    // result.
    EXPECT_EQ(top->FolderFind(QStringLiteral("root:\\a\\b\\c")), nullptr)
        << "the shorter prefix is a folder: its answer stands";
    root->subFolderRemoveBySubId(QStringLiteral("a"));
    // With "a" gone, the next prefix "a\b" matches and the rest, "c", is found below it.
    EXPECT_EQ(top->FolderFind(QStringLiteral("root:\\a\\b\\c")), deep);
    EXPECT_EQ(top->FolderFind(QString()), nullptr);
    EXPECT_EQ(root->subFolderBySubId(QString()), nullptr);
    EXPECT_EQ(top->FolderFind(QStringLiteral("ROOT:")), nullptr) << "case counts";
}

TEST_F(KVfsTree, ImageFindSplitsAtTheFirstSeparatorOnly)
{
    auto root = top->add(QStringLiteral("root:"));
    root->add(QStringLiteral("a"), {QStringLiteral("p.jpg")});
    auto joined = root->add(QStringLiteral("x\\y"), {QStringLiteral("q.jpg")});
    auto img = top->ImageFind(QStringLiteral("\\root:\\a\\p.jpg"), {}, {});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->ImageID(), QStringLiteral("root:\\a\\p.jpg"));
    // root looks for a sub-folder "x", and there is none, although "x\y" exists and holds q.jpg.
    EXPECT_EQ(top->ImageFind(QStringLiteral("root:\\x\\y\\q.jpg"), {}, {}), nullptr);
    EXPECT_EQ(top->ImageFind(QStringLiteral("root:\\a\\none.jpg"), {}, {}), nullptr);
}

TEST_F(KVfsTree, GetRaisesNotFoundNamingThePath)
{
    // root: exists, so the failure comes from the second level, yet the message must carry the
    // whole path asked for.
    top->add(QStringLiteral("root:"));
    try {
        top->FolderGet(QStringLiteral("root:\\gone"));
        FAIL() << "no exception";
    } catch (const ENotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File 'root:\\gone' not found"));
    }
    EXPECT_THROW(top->ImageGet(QStringLiteral("root:\\gone.jpg")), ENotFound);
}

TEST_F(KVfsTree, FoldersFlattenGhostsAndSkipHiddenOrEmptyOnesWithAllBelow)
{
    // The ghosts differ in one flag each: root: is shown with one empty sub-folder, wpd: is hidden
    // and bt: reports no pictures.
    auto drives = top->add(QStringLiteral("root:"), {}, true);
    drives->add(QStringLiteral("usb1"));
    drives->add(QStringLiteral("usb2"))->hasImages = false;
    auto hiddenGhost = top->add(QStringLiteral("wpd:"), {}, true);
    hiddenGhost->visible = false;
    hiddenGhost->add(QStringLiteral("phone"));
    auto emptyGhost = top->add(QStringLiteral("bt:"), {}, true);
    emptyGhost->hasImages = false;
    emptyGhost->add(QStringLiteral("inbox"));
    top->add(QStringLiteral("demo:"));

    // usb2 and bt: fail the picture check, and inbox goes with bt: because a rejected ghost is not
    // entered.
    EXPECT_EQ(Ids(top->Folders()), (QStringList{"root:\\usb1", "demo:"}));
    // Only visibility counts here, so usb2 and inbox come back, while phone stays out below its
    // hidden ghost.
    EXPECT_EQ(Ids(top->FoldersAll()), (QStringList{"root:\\usb1", "root:\\usb2", "bt:\\inbox", "demo:"}));
    auto e = top->Folders();
    Ids(e);
    e->Reset();
    EXPECT_TRUE(e->MoveNext()) << "a reset walk starts again";
}

TEST_F(KVfsTree, ImagesComeOwnFirstThenEachGhostInOrderAndNothingFromOtherFolders)
{
    // The negative icon index is raised to 0, which is checked below.
    auto merge = std::make_shared<TKVfsFolderMergeRoot>(&main, QStringLiteral("pictures:"), QStringLiteral("Pictures"), -3);
    auto own = std::make_shared<TMemFolder>(&main, merge.get(), QStringLiteral("one"), QStringList{"a.jpg"});
    auto two = std::make_shared<TMemFolder>(&main, merge.get(), QStringLiteral("two"), QStringList{"b.jpg", "c.jpg"});
    // Not a ghost, so its picture must not show up in the merged walk.
    two->add(QStringLiteral("sub"), {QStringLiteral("not-flattened.jpg")});
    // A ghost inside a ghost: two's own enumerator brings in g.jpg after b.jpg and c.jpg.
    two->add(QStringLiteral("ghost"), {QStringLiteral("g.jpg")}, true);
    merge->folderAdd(own);
    merge->folderAdd(two);
    EXPECT_TRUE(own->IsGhostNode());
    EXPECT_EQ(merge->fmxIconIndex(), 0);
    EXPECT_EQ(Ids(merge->Images()),
              (QStringList{"pictures:\\one\\a.jpg", "pictures:\\two\\b.jpg", "pictures:\\two\\c.jpg",
                           "pictures:\\two\\ghost\\g.jpg"}));
    auto e = merge->Images();
    ASSERT_TRUE(e->MoveNext());
    // Reset after one picture; all four must come again, not the remaining three.
    e->Reset();
    EXPECT_EQ(Ids(e).size(), 4);
}

TEST_F(KVfsTree, RefreshTakesOnlyGhostSubFolders)
{
    EXPECT_EQ(top->refreshTick(), 0u);
    auto ghost = top->add(QStringLiteral("root:"), {}, true);
    auto ghost2 = top->add(QStringLiteral("wpd:"), {}, true);
    auto plain = top->add(QStringLiteral("demo:"));
    // The largest 32-bit value, so that adding 3 wraps to 2; the 100 of the plain folder must not
    // be in the sum.
    ghost->tick = 0xFFFFFFFFu;
    ghost2->tick = 3;
    plain->tick = 100;
    ghost->changed = true;
    plain->changed = true;
    plain->autoRefreshOwn = true;
    EXPECT_EQ(top->refreshTick(), 2u) << "unsigned 32-bit sum";
    // Only the plain folder wants refreshing at this point, and it does not count.
    EXPECT_FALSE(top->autoRefresh());
    ghost2->autoRefreshOwn = true;
    EXPECT_TRUE(top->autoRefresh());
    // The first ghost already reports a change, so the check on ghost2 below shows that the loop
    // goes on.
    EXPECT_TRUE(top->refreshNow());
    EXPECT_EQ(ghost2->refreshed, 1) << "every ghost is asked, not only up to the first change";
    EXPECT_EQ(plain->refreshed, 0);
}

TEST_F(KVfsTree, BaseOperationsThatAreNotImplementedSaySo)
{
    auto merge = std::make_shared<TKVfsFolderMergeRoot>(&main, QStringLiteral("m:"), QStringLiteral("M"), 2);
    // The qualified name bypasses the virtual call, since TKVfsFolderMergeRoot inherits versions
    // that do not throw.
    EXPECT_THROW(merge->TKVfsFolderBase::refreshNow(), Exception);
    EXPECT_THROW(merge->TKVfsFolderBase::SetGhostNode(true), Exception);
}

TEST_F(KVfsTree, ComparerIgnoresCase)
{
    auto a = top->add(QStringLiteral("alpha"));
    auto b = top->add(QStringLiteral("BETA"));
    auto a2 = top->add(QStringLiteral("ALPHA"));
    // By character code "BETA" would come before "alpha", as capitals have lower codes.
    EXPECT_LT(top->Compare(a, b), 0);
    EXPECT_EQ(top->Compare(a, a2), 0);
}

namespace {
// Offers a fixed operating-system path.
class TPathFolder : public TMemFolder
{
public:
    // There is no parent, so the id passed in is the complete folder id, separators included.
    TPathFolder(IMainFrame* main, const QString& id, QString os) : TMemFolder(main, nullptr, id), fOs(std::move(os)) {}
    void OSpathToVpathSearch(TKVosPathToVpathConverter& c) override { c.Match(fOs, *this); }

private:
    QString fOs;
};
}  // namespace

TEST_F(KVfsTree, ConverterTakesTheDeepestFolderWhateverTheOrder)
{
    const QString file = QStringLiteral("/media/p/q/r/x.jpg");
    // The deeper folder is offered once last and once first; both orders must give the same
    // result.
    for (bool deepFirst : {false, true}) {
        auto p = std::make_shared<TPathFolder>(&main, QStringLiteral("root:\\p"), QStringLiteral("/media/p/"));
        auto pq = std::make_shared<TPathFolder>(&main, QStringLiteral("root:\\p\\q"), QStringLiteral("/media/p/q"));
        // This is a longer text prefix of the file than the others but ends inside the name, so it
        // must not match.
        auto cut = std::make_shared<TPathFolder>(&main, QStringLiteral("root:\\cut"), QStringLiteral("/media/p/q/r/x.jp"));
        TKVosPathToVpathConverter c(file);
        if (deepFirst) {
            pq->OSpathToVpathSearch(c);
            p->OSpathToVpathSearch(c);
        } else {
            p->OSpathToVpathSearch(c);
            pq->OSpathToVpathSearch(c);
        }
        cut->OSpathToVpathSearch(c);
        // "/media/p/q" wins over "/media/p", and the rest "/r/x.jpg" is appended to "root:\p\q" as
        // "\r\x.jpg".
        EXPECT_EQ(c.VpathFound(), QStringLiteral("root:\\p\\q\\r\\x.jpg")) << deepFirst;
    }
    TKVosPathToVpathConverter exact(QStringLiteral("/media/p"));
    // A temporary not held by a shared pointer will do here, because Match reads only the folder's
    // id and does not walk it.
    TPathFolder(&main, QStringLiteral("root:\\p"), QStringLiteral("/media/p")).OSpathToVpathSearch(exact);
    // An exact match gives the folder's own id with nothing appended.
    EXPECT_EQ(exact.VpathFound(), QStringLiteral("root:\\p"));
    TKVosPathToVpathConverter none(QStringLiteral("/elsewhere/x.jpg"));
    TPathFolder(&main, QStringLiteral("root:\\p"), QStringLiteral("/media/p")).OSpathToVpathSearch(none);
    EXPECT_TRUE(none.VpathFound().isEmpty());
}
