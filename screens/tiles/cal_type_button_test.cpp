/*
 * Tests the tile inside a form, against a frame that knows a single picture and notes what it is
 * asked for. One test follows the switch between picture and placeholder as the id changes; the
 * other counts the bitmap cache calls the frame recorded while painting and on destruction.
 */
#include "screens/tiles/cal_type_button.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "order/testsupport/stub_picture.h"
#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "shell/testsupport/shell_test_frame.h"
#include "sources/media/workflow_data_source.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The window's built-in pictures: one known name, every other missing.
class TResFrame : public TShellTestFrame
{
public:
    using TShellTestFrame::TShellTestFrame;
    // The media data's queues call the frame back: stop them while it is whole.
    ~TResFrame() override { setWorkflowData(typeid(TWorkflowDataSource), nullptr); }
    TOrderImageBase* GetResImg(const QString& name, const QString& ext) override
    {
        asked << name + QLatin1Char('.') + ext;
        if (name == QLatin1String("known"))
            return &picture;
        // The throw takes SetResId into its catch branch, which logs the error and leaves the tile
        // without a picture.
        throw Exception(QStringLiteral("no picture ") + name);
    }
    QStringList asked;
    // The frame owns the picture and hands out its address, so a tile's bare pointer stays valid
    // while the frame lives.
    TStubPicture picture{QStringLiteral("res:\\known.jpg"), [] {
                             QImage img(40, 30, QImage::Format_RGB32);
                             img.fill(Qt::red);
                             return img;
                         }()};
};

class CalTypeButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { form.SetClientSize(800, 600); }
    TCalTypeButton* place()
    {
        auto* b = new TCalTypeButton(nullptr);
        // Set before any id, because SetResId needs the frame for its lookup.
        b->Setmain(&frame);
        b->SetSize(TSizeF(400, 325));
        b->SetParent(&form);
        // Applies the style at once, so that a test can look at the draw layout and the SVG part
        // without painting first.
        b->ApplyStyleLookup();
        return b;
    }

    // The frame outlives the form: the tiles tell it when they go.
    TResFrame frame{&form};
    // Members are destroyed in reverse order of declaration, so standing after the frame makes the
    // form, with its tiles, go first.
    TForm form;
};

TEST_F(CalTypeButtonTest, APictureShowsInTheDrawLayoutAndAMissingOneLeavesThePlaceholder)
{
    TLogCapture log;
    TCalTypeButton* b = place();
    ASSERT_NE(b->DrawLayout(), nullptr);
    ASSERT_NE(b->SVGPart(), nullptr);

    // The last step returns to the first id: the tile remembers just its current id, so the frame
    // is asked a third time and the picture has to come back after the failure.
    const struct {
        const char* id;
        bool picture;
    } cases[] = {{"known", true}, {"missing", false}, {"known", true}};
    for (const auto& c : cases) {
        b->SetResId(QLatin1String(c.id));
        EXPECT_EQ(b->ResImg() != nullptr, c.picture) << c.id;
        EXPECT_EQ(b->DrawLayout()->Visible(), c.picture) << c.id;
        EXPECT_EQ(b->SVGPart()->Visible(), !c.picture) << c.id;
    }
    EXPECT_EQ(frame.asked, (QStringList{"known.jpg", "missing.jpg", "known.jpg"}));
    EXPECT_TRUE(log.Text().contains(QLatin1String("TCalTypeButton.setResId"))) << qPrintable(log.Text());

    // The same id again asks the window nothing.
    b->SetResId(QStringLiteral("known"));
    EXPECT_EQ(frame.asked.size(), 3);
}

TEST_F(CalTypeButtonTest, PaintingUsesTheBitmapCacheInPairsAndDestructionTellsIt)
{
    TCalTypeButton* b = place();
    b->SetResId(QStringLiteral("known"));
    RenderForm(form);
    // How often a rendering paints the tile is not fixed here, so the number of starts is taken as
    // found and the ends are compared with it.
    const size_t starts = frame.CallsOf(QStringLiteral("BitmapCacheCtrlStartUse")).size();
    EXPECT_GE(starts, 1u);
    EXPECT_EQ(frame.CallsOf(QStringLiteral("BitmapCacheCtrlEndUse")).size(), starts);
    EXPECT_GE(frame.CallsOf(QStringLiteral("BitmapCache")).size(), 1u);

    // Without a picture nothing is asked of the cache.
    b->SetResId(QStringLiteral("missing"));
    RenderForm(form);
    // PaintResPictureInLayout returns on a null picture before it starts a use, so the count stays
    // where it was.
    EXPECT_EQ(frame.CallsOf(QStringLiteral("BitmapCacheCtrlStartUse")).size(), starts);

    // Deleted by hand while the form and the frame still live, so that the destructor's call can
    // be counted.
    delete b;
    EXPECT_EQ(frame.CallsOf(QStringLiteral("BitmapCacheCtrlDestroyed")).size(), 1u);
}

} // namespace
