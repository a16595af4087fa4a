/*
 * Drives two picture lists inside a station window through simulated input. The first test replays
 * a macro with one mouse press on the last of 2000 pictures and checks that the player holds it
 * back until the list has finished its layout. The second drags a clipart from a list to a page
 * and checks that the window hands out that same clipart's picture. A list and a page made for the
 * tests note what reached them, and the checks read those notes afterwards.
 */
#include "listviews/assets/design_asset_lists.h"
#include "listviews/testsupport/station_lists_fixture.h"
#include "listviews/varlist/thumb_list_view.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/images/order_image.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/shapes.h"
#include "shell/macro/macro_ops.h"
#include "shell/macro/macro_play.h"
#include "shell/macro/macro_record.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A picture list that notes which leaf each press lands on, and whether
// the list had finished its work then.
class TPressedList : public TKVguiVarSizeThumbList
{
public:
    using TKVguiVarSizeThumbList::TKVguiVarSizeThumbList;
    // Filled together, one entry in each for a press, so index i of both describes the same press.
    QStringList pressed;
    QList<bool> readyWhenPressed;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override
    {
        // The hit and the readiness are noted before the base class handles the press, so its
        // handling cannot alter what is recorded.
        const TKVguiVarThumbInfo info = getThumbInfoByMousePos(TPointF(x, y));
        pressed << (info.item ? info.item->ID() : QStringLiteral("nothing"));
        readyWhenPressed << isGuiReady();
        TKVguiVarSizeThumbList::MouseDown(button, shift, x, y);
    }
};

class StationLists : public TStationListsTest
{
};

TEST_F(StationLists, AMacroReplayWaitsForAListOfTwoThousandPicturesToFinishItsPass)
{
    constexpr int kCount = 2000;
    auto* stage = new TLayout(&Window());
    stage->SetName(QStringLiteral("LayoutPictures"));
    stage->SetBounds(0, 0, 1000, 600);
    stage->SetParent(&Window());
    stage->BringToFront();
    auto* box = new TVertScrollBox(stage);
    box->SetBounds(0, 0, 1000, 600);
    box->SetParent(stage);
    auto* list = new TPressedList(stage, &Window(), BitmapQueue());
    list->SetName(QStringLiteral("ListPictures"));
    list->SetBounds(0, 0, 1000, 600);
    list->SetParent(box);
    for (int i = 0; i < kCount; ++i) {
        // The number is padded to four digits, 7 giving p0007, so the last of the 2000 pictures is
        // p1999.
        auto item = list->itemByPath(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), vf_createIfNot);
        item->InitializationEnd();
    }

    // Where the last picture lands: a list of the same size laid out first.
    TForm referenceForm;
    // Same box size, list width and names as the list under test, so p1999 should land at the same
    // point in both. The list under test is not used for this, because finishing its layout here
    // would leave the player nothing to wait for.
    auto* refBox = new TVertScrollBox(&referenceForm);
    refBox->SetBounds(0, 0, 1000, 600);
    refBox->SetParent(&referenceForm);
    auto* reference = new TKVguiVarSizeThumbList(&referenceForm, &Window(), BitmapQueue());
    reference->SetBounds(0, 0, 1000, 600);
    reference->SetParent(refBox);
    for (int i = 0; i < kCount; ++i)
        reference->itemByPath(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), vf_createIfNot)
            ->InitializationEnd();
    // A list that never gets ready ends this loop after 100 ticks instead of hanging the test.
    for (int t = 0; t < 100 && !reference->isGuiReady(); ++t)
        reference->onTimer();
    const TPointF last =
        reference->itemByPath(QStringLiteral("p1999"), vf_required)->FinalViewRect(vrt_Item).center();

    // A recorded press on that picture, replayed.
    const QString file = fDir.filePath(QStringLiteral("pictures.kzmc"));
    // Starting and stopping at once leaves a macro file for the player to open. Whatever
    // operations it holds are cleared below, so the press is the only one.
    TMacroRecord::StartRecordTo(&Window(), &Window(), file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    TMacroPlay player(&Window(), &Window(), file);
    player.Desc().Operations.clear();
    auto press = std::make_unique<TMacroOpMouseDown>();
    press->Sender = player.SenderPathFromObject(list);
    press->MouseX = last.x();
    press->MouseY = last.y();
    player.Desc().addOp(std::move(press));

    // The list's timer and the player's take turns, the player first.
    int playerTicks = 0;
    // CurrentOp goes from 0 to 1 once the press is played. With the player first, a press played
    // in turn 3 has two of this loop's list ticks before it, and playerTicks ends at 3. A list
    // done after one tick could be pressed in turn 2, which would fail the check for at least 3.
    for (; playerTicks < 100 && player.CurrentOp() == 0; ++playerTicks) {
        player.playTick();
        list->onTimer();
    }
    EXPECT_EQ(player.CurrentOp(), 1) << "the press was never replayed";
    EXPECT_GE(playerTicks, 3) << "a pass over 2000 pictures takes more than one slice";
    EXPECT_EQ(list->pressed, QStringList({QStringLiteral("p1999")}));
    EXPECT_EQ(list->readyWhenPressed, QList<bool>({true}));
    // The box and the list were created with the stage as owner, so they go with it; list must not
    // be used after this.
    delete stage;
}

// The owner of a clipart list, as the card design step will be.
class TClipartOwner final : public IKZTguiClipartNotif
{
public:
    TClipartOwner(IMainFrame* main, TThreadTaskQueueBase* queue) : fMain(main), fQueue(queue) {}
    IMainFrame* getMain() override { return fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return fQueue; }
    std::shared_ptr<IClipart> clipartByIndex(int index) override
    {
        // The sign is tested before the cast to size_t, which would turn -1 into a huge index. An
        // index outside the list gives null.
        return index >= 0 && index < int(cliparts.size()) ? cliparts[size_t(index)] : nullptr;
    }
    TClipartList clipartList() override { return cliparts; }
    void addImgIntoCustomizedPage(const std::shared_ptr<IClipart>&) override {}

    TClipartList cliparts;

private:
    IMainFrame* fMain;
    TThreadTaskQueueBase* fQueue;
};

// A page that takes pictures dropped on it the way the window hands them out.
class TDropPage : public TControl
{
public:
    explicit TDropPage(IMainFrame* main, TComponent* owner) : TControl(owner), fMain(main) { SetHitTest(true); }

    // What each drop answered while it was handled: the picture the window
    // handed out, the same seen as a clipart (null when it is none), and
    // the clipart the drag carried.
    std::vector<TOrderImageBase*> droppedPictures;
    std::vector<TOrderImageBase*> droppedAsClipart;
    std::vector<std::shared_ptr<IClipart>> droppedCliparts;

protected:
    void DragOver(const TDragObject& data, const TPointF&, TDragOperation& operation) override
    {
        operation = fMain->dragObjectIsImage(data) ? TDragOperation::Copy : TDragOperation::None;
    }
    void DragDrop(const TDragObject& data, const TPointF&) override
    {
        std::shared_ptr<IDragOrderImage> image;
        // A drop the window does not recognise adds no entry, which is what the later check for a
        // count of 1 catches.
        if (!fMain->dragObjectAsImage(data, image))
            return;
        droppedPictures.push_back(image->DraggedImage());
        // Asks whether the object behind the picture interface is a clipart as well. If not, null
        // is recorded, so the three vectors keep the same length and one index describes one drop.
        auto* clipart = dynamic_cast<IClipart*>(image.get());
        droppedAsClipart.push_back(clipart ? clipart->Image() : nullptr);
        droppedCliparts.push_back(TKZTguiClipart::draggedClipartOf(data));
    }

private:
    IMainFrame* fMain;
};

TEST_F(StationLists, AClipartDroppedOnAPageArrivesAsThatClipart)
{
    // The shop's clipart pictures are kept in the station's scrap folder.
    const QString scraps = Window().Config()->CalcCacheScrapPath();
    ASSERT_TRUE(QDir().mkpath(scraps));
    for (const char* name : {"star.png", "logo.png"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(LC_SOURCE_DIR "/tools/labsim/demo_shop/pictures/") + QLatin1String(name),
                                scraps + QLatin1Char('/') + QLatin1String(name)));
    auto owner = std::make_shared<TClipartOwner>(&Window(), BitmapQueue());
    for (const char* name : {"star.png", "logo.png"})
        owner->cliparts.push_back(std::make_shared<TClipartObj>(QLatin1String(name), &Window()));
    // The drag below takes this second clipart and the final checks compare with its picture, so a
    // missing one has to stop the test here.
    ASSERT_TRUE(owner->cliparts[1]->Image());

    auto* stage = new TLayout(&Window());
    stage->SetBounds(0, 0, 900, 500);
    stage->SetParent(&Window());
    stage->BringToFront();
    auto* box = new TVertScrollBox(stage);
    box->SetBounds(0, 0, 400, 400);
    box->SetParent(stage);
    auto* list = new TKZTguiClipart(stage);
    list->SetNotif(owner);
    list->SetBounds(0, 0, 400, 10);
    list->SetParent(box);
    auto* page = new TDropPage(&Window(), stage);
    page->SetBounds(500, 0, 400, 400);
    page->SetParent(stage);

    // The second cell: its bitmap must be there for a drag to start.
    const TPointF from = list->LocalToAbsolute(TPointF(195, 70));
    const TPointF over = page->LocalToAbsolute(TPointF(200, 200));
    RenderForm(Window());
    Window().MouseDown(TMouseButton::Left, {}, float(from.x()), float(from.y()));
    const TShiftState left(TShiftFlag::Left);
    // The same move is repeated while the window is pumped: a single one could come before the
    // cell's bitmap is loaded and would start no drag.
    ASSERT_TRUE(PumpUntil(Window(), [&] {
        Window().MouseMove(left, float(from.x() + 60), float(from.y()));
        return Window().IsDragging();
    })) << qPrintable(fLog.Text());
    EXPECT_TRUE(list->IsInDragOp()) << "the list lives through the drag";
    EXPECT_EQ(list->DraggedClipart(), owner->cliparts[1]);
    // The page stands at x 500, so its local point 200, 200 is 700, 200 on the stage, well outside
    // the box of width 400. The move comes before the release so that the page can accept the drag
    // first.
    Window().MouseMove(left, float(over.x()), float(over.y()));
    Window().MouseUp(TMouseButton::Left, {}, float(over.x()), float(over.y()));

    ASSERT_EQ(page->droppedPictures.size(), 1u) << "the window saw no picture in the drag";
    TOrderImageBase* logo = owner->cliparts[1]->Image();
    EXPECT_EQ(page->droppedPictures[0], logo);
    EXPECT_EQ(page->droppedAsClipart[0], logo) << "a picture, but not as a clipart";
    EXPECT_EQ(page->droppedCliparts[0], owner->cliparts[1]);
    // The drag is over: the list carries nothing any more.
    EXPECT_FALSE(Window().IsDragging());
    EXPECT_FALSE(list->IsInDragOp());
    EXPECT_EQ(list->DraggedClipart(), nullptr);
    EXPECT_EQ(list->DraggedImage(), nullptr);
    delete stage;
}

} // namespace
