/*
 * Runs a main window with the files payload connected and asks it what it makes of files dragged
 * from the desktop. The fixture fills the slots, builds a station configuration in a temporary
 * folder and creates the window from it; the queries then go through the window's drag methods.
 * One test walks three drags: two pictures, a text file alone, and a text file with one picture.
 */
#include "listviews/shellseam/main_frame_drag_seam.h"

#include "catalog/config/config.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "order/images/order_image.h"
#include "platform/gui/application.h"
#include "platform/gui/gui_events.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/station_config.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The window with the list layer's payload: files from the desktop resolve
// in the window's own picture-source root.
class MainWindowDrag : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Application().Initialize(); }
    void SetUp() override
    {
        ConnectMainWindowDrag();
        fCfg = StationConfigIn(fDir);
        fWindow = TMainNavi::Create(*fCfg);
    }
    void TearDown() override
    {
        // The window goes first, while the slots are still filled, so its own shutdown never meets
        // an empty slot.
        fWindow.reset();
        DisconnectMainWindowDrag();
    }

    QString Picture(const char* name)
    {
        return PictureFixtures::Save(fDir.filePath(QStringLiteral("desk/") + QLatin1String(name)),
                                     PictureFixtures::Plain(20, 10, Qt::red), "PNG");
    }

    TLogCapture fLog;
    QTemporaryDir fDir;
    std::unique_ptr<TConfig> fCfg;
    std::unique_ptr<TMainNavi> fWindow;
};

TEST_F(MainWindowDrag, TwoPicturesAreASetAndNoSinglePictureATextFileAloneAnEmptySet)
{
    const QString a = Picture("a.png");
    const QString b = Picture("b.png");
    const QString text = PictureFixtures::Touch(fDir.filePath(QStringLiteral("desk/notes.txt")), "notes");
    TMainNavi& w = *fWindow;

    const TDragObject two{nullptr, {}, {a, b}};
    EXPECT_FALSE(w.dragObjectIsImage(two));
    EXPECT_TRUE(w.dragObjectIsImagesSet(two));
    std::shared_ptr<IDragOrderImagesSet> set;
    ASSERT_TRUE(w.dragObjectAsImagesSet(two, set));
    ASSERT_EQ(set->DraggedImageCount(), 2);
    // Outside every source, so pictures of the "extern:" root.
    EXPECT_TRUE(set->DraggedImage(0)->GetImageID().startsWith(QStringLiteral("extern:"))) << qPrintable(set->DraggedImage(0)->GetImageID());
    // One entry for each of the two pictures; a third would mean that a file was resolved again.
    EXPECT_EQ(fLog.Count("inaccessible with vtree -> extern"), 2);

    const TDragObject textAlone{nullptr, {}, {text}};
    EXPECT_FALSE(w.dragObjectIsImage(textAlone));
    EXPECT_FALSE(w.dragObjectIsImagesSet(textAlone));
    std::shared_ptr<IDragOrderImagesSet> empty;
    // Asking for the set succeeds even without a picture in it, so a caller has to look at the
    // count and not just at the result.
    ASSERT_TRUE(w.dragObjectAsImagesSet(textAlone, empty));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->DraggedImageCount(), 0);

    // The text file comes first, so getting a.png shows that a file which is no picture is passed
    // over.
    const TDragObject one{nullptr, {}, {text, a}};
    std::shared_ptr<IDragOrderImage> image;
    ASSERT_TRUE(w.dragObjectAsImage(one, image));
    ASSERT_NE(image->DraggedImage(), nullptr);
    EXPECT_TRUE(image->DraggedImage()->GetImageID().endsWith(QStringLiteral("a.png")));
    image->DropUseEnd();
}

} // namespace
