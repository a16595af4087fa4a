/*
 * Checks the drag payloads against a fake picture root that records what it is asked and can be
 * told to fail. Pictures enter a global set of ids when made and leave it when destroyed, which
 * lets the tests see who freed what. The fixture registers the fake root before a test and removes
 * it afterwards. Most cases pass file names in, ask for the count to start the resolution, and
 * then compare pictures, root calls, log entries and surviving ids.
 */
#include "listviews/drag/dragged_images.h"

#include "foundation/tasks/testsupport/log_entries.h"
#include "listviews/testsupport/list_test_frame.h"
#include "order/testsupport/stub_picture.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/gui_events.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace {

// Counts the pictures still alive, by id.
std::set<QString> gAlive;

// The set holds an id once, however many pictures carry it, so pictures alive at the same time
// need different ids for the counts to be right.
class TCountedPicture : public TStubPicture
{
public:
    explicit TCountedPicture(const QString& id) : TStubPicture(id), fCounted(id) { gAlive.insert(id); }
    ~TCountedPicture() override { gAlive.erase(fCounted); }

private:
    QString fCounted;
};

class TFilesFrame : public TListTestFrame
{
public:
    QStringList imageSupportedOnlyExtList() override { return {QStringLiteral("*.png"), QStringLiteral("*.jpg")}; }
};

// A medium mounted at "/media/card" shows as "card:" in the tree.
class TFakeRoot : public IDraggedFilesRoot
{
public:
    void refreshNow() override
    {
        // Counted before the throw, so a failed poll is seen as well.
        ++refreshes;
        if (refreshFails)
            throw Exception(QStringLiteral("poll failed"));
    }
    QString OSpathToVpath(const QString& osPath) override
    {
        asked << osPath;
        if (!osPath.startsWith(QStringLiteral("/media/card/")))
            return QString();
        // The 12 characters cut off are "/media/card/", so "/media/card/DCIM/1.jpg" becomes
        // "card:\DCIM\1.jpg".
        return QStringLiteral("card:\\") + osPath.mid(12).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    std::unique_ptr<TOrderImageBase> ImageFind(const QString& vpath) override
    {
        // A path with this word stands for an unreadable file; it throws before it is recorded in
        // found.
        if (vpath.contains(QStringLiteral("boom")))
            throw Exception(QStringLiteral("unreadable"));
        found << vpath;
        return std::make_unique<TCountedPicture>(vpath);
    }
    std::unique_ptr<TOrderImageBase> ExternFile(const QString& osPath) override
    {
        return std::make_unique<TCountedPicture>(QStringLiteral("extern:") + osPath);
    }

    int refreshes = 0;
    bool refreshFails = false;
    QStringList asked;
    QStringList found;
};

class DraggedImagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The set is global, so ids left behind by an earlier test would spoil the counts.
        gAlive.clear();
        root = std::make_shared<TFakeRoot>();
        SetDraggedFilesRootProvider([this](IMainFrame* main) {
            EXPECT_EQ(main, &frame);
            return root;
        });
    }
    // The provider is global and its lambda holds the fixture's address, so it must not stay
    // registered once the fixture is gone.
    void TearDown() override { SetDraggedFilesRootProvider(nullptr); }
    static TDragObject drag(const QStringList& files)
    {
        TDragObject d;
        d.Files = files;
        return d;
    }

    TFilesFrame frame;
    std::shared_ptr<TFakeRoot> root;
};

TEST_F(DraggedImagesTest, ASinglePictureIsASetOfOneAndFreedOnlyWhenNotDetached)
{
    {
        TDraggedImage kept(&frame, new TCountedPicture(QStringLiteral("a")), true);
        EXPECT_EQ(kept.DraggedImageCount(), 1);
        EXPECT_EQ(kept.DraggedImage(0), kept.Image());
        EXPECT_EQ(kept.DraggedImage(1), nullptr);
        EXPECT_EQ(kept.DraggedImage(-1), nullptr);
    }
    EXPECT_EQ(gAlive.count(QStringLiteral("a")), 0u);

    auto* b = new TCountedPicture(QStringLiteral("b"));
    {
        TDraggedImage taken(&frame, b, true);
        // Lives on the stack, so a payload that wrongly took it over would show up here.
        TCountedPicture other(QStringLiteral("other"));
        taken.DraggedImageDetach(&other); // not its picture: no effect
        EXPECT_TRUE(taken.ToFree());
        taken.DraggedImageDetach(b);
        taken.DropUseEnd();
    }
    EXPECT_EQ(gAlive.count(QStringLiteral("b")), 1u);
    // The detach handed the picture to the test, which has to free it itself.
    delete b;
}

TEST_F(DraggedImagesTest, TheSameFilesDraggedAgainAreResolvedOnce)
{
    const QStringList three = {QStringLiteral("/media/card/DCIM/1.jpg"), QStringLiteral("/media/card/DCIM/2.jpg"),
                               QStringLiteral("/media/card/DCIM/3.jpg")};
    TDraggedFileSystemFiles files(&frame);
    // Repeated drag-over events bring the same names; the second and third round must use the
    // first result.
    for (int i = 0; i < 3; ++i) {
        files.SetData(drag(three));
        EXPECT_EQ(files.DraggedImageCount(), 3);
    }
    EXPECT_EQ(root->refreshes, 1);
    // One folder: the root converts the first path only.
    EXPECT_EQ(root->asked, QStringList{three[0]});
    EXPECT_EQ(root->found, (QStringList{QStringLiteral("card:\\DCIM\\1.jpg"), QStringLiteral("card:\\DCIM\\2.jpg"),
                                         QStringLiteral("card:\\DCIM\\3.jpg")}));

    // A shorter list in another order counts as new: the three old pictures are freed, the root is
    // polled a second time and two new pictures are made.
    files.SetData(drag({three[2], three[0]}));
    EXPECT_EQ(files.DraggedImageCount(), 2);
    EXPECT_EQ(root->refreshes, 2);
    EXPECT_EQ(gAlive.size(), 2u); // the first resolution was freed
}

TEST_F(DraggedImagesTest, OnlyPictureFilesJoinAndOutsideFilesBecomeExternPictures)
{
    QTemporaryDir desk;
    const QString outside = desk.filePath(QStringLiteral("holiday.PNG"));
    // The file has to exist on disk, since that decides between an extern picture and an error.
    QFile(outside).open(QIODevice::WriteOnly);
    TLogCapture log;
    TDraggedFileSystemFiles files(&frame);
    // Five names give three pictures. The text file matches no pattern, gone.jpg is neither in the
    // tree nor on disk, and holiday.PNG matches "*.png" in spite of its capitals. b.png still
    // finds its folder remembered from a.jpg, although two other lookups came between.
    files.SetData(drag({QStringLiteral("/media/card/notes.txt"), QStringLiteral("/media/card/a.jpg"), outside,
                        QStringLiteral("/nowhere/gone.jpg"), QStringLiteral("/media/card/b.png")}));
    ASSERT_EQ(files.DraggedImageCount(), 3);
    EXPECT_EQ(files.DraggedImage(0)->GetImageID(), QStringLiteral("card:\\a.jpg"));
    EXPECT_EQ(files.DraggedImage(1)->GetImageID(), QStringLiteral("extern:") + outside);
    EXPECT_EQ(files.DraggedImage(2)->GetImageID(), QStringLiteral("card:\\b.png"));
    EXPECT_EQ(files.DraggedImage(3), nullptr);
    const QStringList entries = LogEntries(log);
    EXPECT_EQ(entries.filter(QStringLiteral("DEBUG TDraggedFileSystemFiles.ImageRootFSfind: file [") + outside +
                             QStringLiteral("] inaccessible with vtree -> extern"))
                  .size(),
              1);
    EXPECT_EQ(entries.filter(QStringLiteral("ERROR TDraggedFileSystemFiles.ImageRootFSfind: file [/nowhere/gone.jpg] inaccessible")).size(), 1);
}

TEST_F(DraggedImagesTest, AFailingFileStopsTheResolutionAndKeepsWhatWasFound)
{
    // The failing poll gives the first error entry and must not keep a.jpg from being resolved.
    root->refreshFails = true;
    TLogCapture log;
    TDraggedFileSystemFiles files(&frame);
    files.SetData(drag({QStringLiteral("/media/card/a.jpg"), QStringLiteral("/media/card/boom.jpg"),
                        QStringLiteral("/media/card/c.jpg")}));
    // boom.jpg throws in ImageFind, so c.jpg is not reached and a.jpg alone remains.
    EXPECT_EQ(files.DraggedImageCount(), 1);
    // The resolution counts as done in spite of the error, so another question does not start it
    // again.
    EXPECT_FALSE(files.DataToExtract());
    const QStringList errors = LogEntries(log).filter(QStringLiteral("ERROR"));
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[0], QStringLiteral("ERROR TDraggedFileSystemFiles.ExtractData(1)"));
    EXPECT_EQ(errors[1], QStringLiteral("ERROR TDraggedFileSystemFiles.ExtractData: error on file path [/media/card/boom.jpg]"));
    EXPECT_EQ(errors[2], QStringLiteral("ERROR TDraggedFileSystemFiles.ExtractData(2)"));
}

TEST_F(DraggedImagesTest, ADetachedPictureOutlivesTheDropAndThePayload)
{
    TOrderImageBase* kept = nullptr;
    {
        TDraggedFileSystemFiles files(&frame);
        files.SetData(drag({QStringLiteral("/media/card/a.jpg"), QStringLiteral("/media/card/b.jpg")}));
        ASSERT_EQ(files.DraggedImageCount(), 2);
        kept = files.DraggedImage(1);
        files.DraggedImageDetach(kept);
        EXPECT_EQ(files.DraggedImage(1), kept); // still listed
        // Frees a.jpg, which the payload still owns; the detached b.jpg is the one id left.
        files.DropUseEnd();
        EXPECT_TRUE(files.Files().isEmpty());
        EXPECT_EQ(gAlive.size(), 1u);
        // After the drop the same names resolve again.
        files.SetData(drag({QStringLiteral("/media/card/a.jpg")}));
        EXPECT_EQ(files.DraggedImageCount(), 1);
    }
    // Leaving the block destroyed the payload and its new a.jpg, but not the detached picture.
    ASSERT_EQ(gAlive.size(), 1u);
    EXPECT_EQ(*gAlive.begin(), kept->GetImageID());
    delete kept;
}

class TFakeDialogs : public IFileDialogService
{
public:
    // Keeps the request for the checks and returns the prepared answer; an empty one acts as a
    // cancelled dialog.
    QStringList Execute(const TFileDialogRequest& request) override
    {
        last = request;
        return answer;
    }
    TFileDialogRequest last;
    QStringList answer;
};

TEST_F(DraggedImagesTest, TheFileDialogGivesASetOfTheChosenPicturesOrAnEmptyOne)
{
    auto dialogs = std::make_shared<TFakeDialogs>();
    SetFileDialogService(dialogs);
    auto none = TDraggedFileSystemFiles::getImagesSetFromSelectionWindow(&frame);
    EXPECT_EQ(none->DraggedImageCount(), 0);
    EXPECT_EQ(dialogs->last.Filter, QStringLiteral("Pictures|*.png;*.jpg||"));
    EXPECT_TRUE(dialogs->last.Options.testFlag(TFileDialogOption::AllowMultiSelect));
    EXPECT_TRUE(dialogs->last.Options.testFlag(TFileDialogOption::FileMustExist));

    // The chosen paths lie on the fake medium, so the count below resolves them through the same
    // root as a drag.
    dialogs->answer = {QStringLiteral("/media/card/x.jpg"), QStringLiteral("/media/card/y.jpg")};
    auto two = TDraggedFileSystemFiles::getImagesSetFromSelectionWindow(&frame);
    EXPECT_EQ(two->DraggedImageCount(), 2);
    // The service is global too, so it is taken out before the next test.
    SetFileDialogService(nullptr);
}

} // namespace
