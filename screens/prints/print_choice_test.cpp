// The print option steps in the real window over the laboratory simulator:
// the demonstration shop's three format groups, and a copy of it with no
// format group.
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "order/main_observed_event.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "order/images/order_image.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/timer.h"
#include "platform/gui/text.h"
#include "popups/info/info_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/ordering_screens.h"
#include "screens/prints/print_choice_steps.h"
#include "screens/select/ctrl_select_image_print.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/ctrl_workflow.h"
#include "shell/workflow/step_registry.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Test base for the print steps. A test prepares the shop, connects a window, then moves it with
// clicks or goWorkflowStep and waits with PumpUntil until the step, popup or log has changed,
// because a step change is not assumed to be finished when the call returns.
class PrintChoice : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }

    // The shop's prints with no format group: one group, the size step first.
    void OneGroupShop()
    {
        // Call this before Connected(), as the road test does, so that the window starts on the
        // changed catalogue. A failed ASSERT here leaves only this helper: the failure is
        // recorded, but the calling test goes on.
        const QString path = fLab.ShopPath(QStringLiteral("prints.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(f.readAll());
        f.close();
        // Matches only elements holding plain digits: a group of 12 becomes 0, while an empty
        // element stays as it is. Being static, the pattern is compiled once for all calls.
        static const QRegularExpression group(QStringLiteral("<NumeroGroupeFormat>[0-9]+</NumeroGroupeFormat>"));
        xml.replace(group, QStringLiteral("<NumeroGroupeFormat>0</NumeroGroupeFormat>"));
        // The new text can be shorter than the old one, since a number of several digits shrinks
        // to one. Truncating keeps the old tail from staying behind the new end and spoiling the
        // XML.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
        f.close();
        // Comes after close(), which flushes the written text, so that a reload finds the whole
        // file.
        fLab.Shop().ReloadPrints();
    }

    bool At(TMainNavi& w, TWorkflowStep step)
    {
        // Waits for both conditions, because the callers click or inspect tiles right afterwards:
        // the step number alone does not show that the window takes input. False means that the
        // wait ended without both being true.
        return PumpUntil(w, [&] { return w.WorkflowStep() == step && w.IsGuiReady(); });
    }
    template <class T>
    static std::shared_ptr<T> Active(TMainNavi& w)
    {
        // Null when the active step is of another class, so callers check it before use. The
        // shared pointer also keeps the step object alive after the window has left it, which the
        // front print test needs to question a closed step.
        return std::dynamic_pointer_cast<T>(w.ActiveStep());
    }
    static TButton* TileWithText(TCtrlTileChoiceBase& step, const QString& text)
    {
        for (TButton* b : *step.buttonsGet())
            if (b->Text() == text)
                return b;
        return nullptr;
    }
    static std::shared_ptr<TCtrlPopupProductInfo> InfoPopup(TMainNavi& w)
    {
        // Looks only at the popup at index 0. Null means either that there is no popup or that it
        // is of another class; the tests use it both to wait for the opening and for the closing.
        return std::dynamic_pointer_cast<TCtrlPopupProductInfo>(w.popupShownGet(0));
    }
    // The size tile of a size and what the size step does with it.
    static bool ChooseSize(TMainNavi& w, int x, int y)
    {
        auto sizes = Active<TCtrlProductSizePrint>(w);
        if (!sizes)
            return false;
        // The result can be dropped: if no tile ever appears, the loop below has nothing to visit
        // and the method returns false.
        PumpUntil(w, [&] { return !sizes->Tiles().empty(); });
        for (auto* tile : sizes->Tiles())
            if (auto* s = dynamic_cast<TProductPrintSizeButton*>(tile); s && s->filterWidth() == x && s->filterHeight() == y) {
                // Width and height must match in this order, so 10 and 15 do not pick a 15x10
                // tile. The method returns right after the click, since the handler may leave the
                // step and the tile list should not be walked further.
                sizes->onChoiceButtonClick(tile);
                return true;
            }
        return false;
    }
};

struct TRoad
{
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there: no spaces or dashes.
    const char* name;
    // Chooses both the catalogue and the expected steps: true expects the size step first, false
    // the group and surface steps before it.
    bool oneGroup;
};

class PrintChoiceRoads : public PrintChoice, public ::testing::WithParamInterface<TRoad>
{
};

// Both roads to the picture selection, each step as the shop's catalogue makes it.
TEST_P(PrintChoiceRoads, TheCataloguesRoadReachesThePictureSelection)
{
    const TRoad road = GetParam();
    {
        if (road.oneGroup)
            OneGroupShop();
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        w->GetOrder()->SetacceptedCgv(true);
        w->setWorkflowType(TWorkflowPrint);
        // The catalogue decides this: three format groups give true, none gives false.
        EXPECT_EQ(w->isAltPrintWorkflow(), !road.oneGroup);
        w->ActionNextClick();
        if (!road.oneGroup) {
            ASSERT_TRUE(At(*w, wsProductChoicePrintGroup)) << qPrintable(StepClassName(w->WorkflowStep()));
            auto groups = Active<TCtrlProductChoicePrintGroup>(*w);
            ASSERT_NE(groups, nullptr);
            EXPECT_EQ(groups->TopBarTitle(), QStringLiteral("Select Format"));
            ASSERT_EQ(groups->buttonsGet()->size(), 3u);
            EXPECT_EQ(groups->buttonsGet()->front()->StyleLookup(), QStringLiteral("productprintfinish"));
            // The 10x15 group has two papers.
            groups->buttonsGet()->front()->Click();
            ASSERT_TRUE(At(*w, wsProductChoicePrintSurface)) << qPrintable(StepClassName(w->WorkflowStep()));
            auto surfaces = Active<TCtrlProductChoicePrintSurface>(*w);
            ASSERT_EQ(surfaces->buttonsGet()->size(), 2u);
            surfaces->buttonsGet()->front()->Click();
            ASSERT_TRUE(At(*w, wsProductSizePrint));
            ASSERT_TRUE(ChooseSize(*w, 10, 15));
        } else {
            // The one group is taken by itself, and the size step follows.
            ASSERT_TRUE(At(*w, wsProductSizePrint)) << qPrintable(StepClassName(w->WorkflowStep()));
            // The step was passed over, not merely left: its single choice hid it.
            EXPECT_FALSE(w->getWorkflowStepVisible(wsProductChoicePrintGroup));
            // 20x30 comes in one paper: the finish step takes it by itself.
            ASSERT_TRUE(ChooseSize(*w, 20, 30));
        }
        // Every record is without border: one tile, taken by itself; the
        // product's description opens its information over the next step.
        ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) != nullptr && w->IsGuiReady(); }))
            << qPrintable(StepClassName(w->WorkflowStep()));
        // The border step cannot be waited for with At, because it takes its single tile and moves
        // on. The popup over the following step is the sign that it ran.
        EXPECT_FALSE(w->getWorkflowStepVisible(wsProductChoicePrintBorder));
        // Checked on this road only, where the paper is left to the finish step; on the other road
        // the paper was already picked among the two surface tiles.
        if (road.oneGroup) {
            EXPECT_FALSE(w->getWorkflowStepVisible(wsProductChoicePrintFinish));
        }
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
        TTirageProduct* product = data->currentPrintProduct();
        ASSERT_NE(product, nullptr);
        // The width shows that the size tile reached the product: 20 from the 20x30 tile, 10 from
        // the 10x15 one.
        EXPECT_EQ(product->Tirage()->Largeur(), road.oneGroup ? 20 : 10);
        // The flag stays set while the popup is open and is cleared by the order button here, or
        // by the cancel button in the test further down.
        EXPECT_TRUE(data->currentPrintProductMrkPaused());
        InfoPopup(*w)->OrderButton()->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) == nullptr && w->IsGuiReady(); }));
        EXPECT_FALSE(data->currentPrintProductMrkPaused());
        // Front print is on and the product is printed at the laboratory.
        ASSERT_TRUE(At(*w, wsProductChoicePrintFront)) << qPrintable(StepClassName(w->WorkflowStep()));
        auto front = Active<TCtrlProductChoicePrintFront>(*w);
        ASSERT_EQ(front->buttonsGet()->size(), 3u);
        // Index 1 is the tile with the date, as the format checked on the order below confirms.
        // The cast is unchecked and relies on this step's list holding front tiles.
        static_cast<TProductFrontButton*>(front->buttonsGet()->at(1))->Click();
        ASSERT_TRUE(At(*w, wsSelectImagePrint));
        EXPECT_EQ(int(w->GetOrder()->PrintDateFormat()), int(pdWithDate));
        EXPECT_NE(Active<TCtrlSelectImagePrint>(*w), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Shops, PrintChoiceRoads,
                         ::testing::Values(TRoad{"ThreeFormatGroups", false}, TRoad{"NoFormatGroup", true}),
                         [](const ::testing::TestParamInfo<TRoad>& info) { return std::string(info.param.name); });

TEST_F(PrintChoice, TheSameBorderTwiceReusesTheOrdersProductAndCancelDropsIt)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    // The 20x30 glossy prints, as the size step leaves the filters.
    Tirage2* record = nullptr;
    // There is no break, so the last record of width 20 is kept; the pointer stays null if there
    // is none.
    for (Tirage2* t : *data->getPrintProductListNoFilter())
        if (t->Largeur() == 20)
            record = t;
    ASSERT_NE(record, nullptr);
    // The filters are set by hand in place of the group and size steps. Group, prefix, hidden size
    // text and finish all come from the same record, so that they agree and the border step can
    // find it.
    data->Setgroup(record->NumeroGroupeFormat());
    data->SetfilterWidth(20);
    data->SetfilterHeight(30);
    data->Setprefix(record->Prefixe());
    data->SethideSizeTxt(record->MasquerFormatTirage());
    data->Setfinish(data->FinishGroupOf(record));
    // Counted before the first opening. Starting from 0, round 0 adds a product and gives 1, and
    // round 1 must still give 1 because the product is found again.
    const int before = w->GetOrder()->TirageProducts().Count();
    TTirageProduct* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        w->goWorkflowStep(wsProductChoicePrintBorder, false, true);
        ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) != nullptr && w->IsGuiReady(); }));
        if (round == 0)
            first = data->currentPrintProduct();
        // Trivially true in round 0, where the pointer was just stored. In round 1 it proves that
        // the very same object is used, not an equal copy.
        EXPECT_EQ(data->currentPrintProduct(), first);
        EXPECT_EQ(w->GetOrder()->TirageProducts().Count(), before + 1);
        InfoPopup(*w)->OrderButton()->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) == nullptr && w->IsGuiReady(); }));
    }
    // Cancel drops the line and goes back.
    w->goWorkflowStep(wsProductChoicePrintBorder, false, true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) != nullptr && w->IsGuiReady(); }));
    // The step lying under the popup. Waiting for another one proves that cancelling also goes
    // back, which the popup's closing alone would not show.
    const TWorkflowStep over = w->WorkflowStep();
    InfoPopup(*w)->CancelButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) == nullptr && w->WorkflowStep() != over && w->IsGuiReady(); }));
    EXPECT_EQ(data->currentPrintProduct(), nullptr);
    EXPECT_FALSE(data->currentPrintProductMrkPaused());
}

TEST_F(PrintChoice, AnEmptyListRaisesNoChoiceFoundAndTheStepChangeFails)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    // No format of this size.
    data->SetfilterWidth(99);
    data->SetfilterHeight(99);
    const TWorkflowStep before = w->WorkflowStep();
    w->goWorkflowStep(wsProductChoicePrintBorder, false, true);
    // The wait's result is not tested, since the next check reports a missing message together
    // with the whole log.
    PumpUntil(*w, [&] { return w->IsGuiReady() && fLog.Text().contains(QStringLiteral("No choice found")); });
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("No choice found"))) << qPrintable(fLog.Text());
    EXPECT_NE(w->WorkflowStep(), wsProductChoicePrintBorder);
    EXPECT_EQ(w->WorkflowStep(), before);
}

// ---------------------------------------------------------------- front print samples

class PrintFront : public PrintChoice
{
protected:
    // The three sample files taken away, as before their download; kept to put back.
    std::vector<std::pair<QString, QByteArray>> SamplesRemove(TCtrlProductChoicePrintFront& step)
    {
        std::vector<std::pair<QString, QByteArray>> kept;
        for (TPrintDateFormat f : {pdWithout, pdWithDate, pdWithDateTime}) {
            // A null sample also gives a null cast, so formats without a sample, or with one that
            // is not a file, are skipped. The caller detects this by expecting three kept entries.
            auto* file = dynamic_cast<TOrderImagePhysicalFile*>(step.samplePicture(f));
            if (!file)
                continue;
            QFile q(file->GetPhysicalPath());
            if (q.open(QIODevice::ReadOnly))
                kept.emplace_back(q.fileName(), q.readAll());
            q.close();
            q.remove();
        }
        return kept;
    }
    static void SamplesPutBack(const std::vector<std::pair<QString, QByteArray>>& kept)
    {
        // Opening for writing creates the deleted file again. Each QFile closes at the end of its
        // turn, so the bytes are written out before the caller raises the event.
        for (const auto& [path, bytes] : kept) {
            QFile q(path);
            if (q.open(QIODevice::WriteOnly))
                q.write(bytes);
        }
    }
    std::shared_ptr<TCtrlProductChoicePrintFront> OpenFront(TMainNavi& w)
    {
        w.setWorkflowType(TWorkflowPrint);
        w.goWorkflowStep(wsProductChoicePrintFront, false, true);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the step
        // was not reached, the cast below gives null and the caller stops there.
        EXPECT_TRUE(At(w, wsProductChoicePrintFront));
        return Active<TCtrlProductChoicePrintFront>(w);
    }
};

TEST_F(PrintFront, AMissingSampleHoldsTheWaitUntilItArrivesAndLeavingOrWaitingTooLongReleasesIt)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The three cases share one window, so each must put the samples back and return home before
    // the next one starts.
    const struct {
        const char* what;
        int release; // 0: the samples arrive, 1: the step closes, 2: the wait gives up
    } cases[] = {{"the samples arrive", 0}, {"the step closes", 1}, {"the wait gives up", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto front = OpenFront(*w);
        ASSERT_NE(front, nullptr);
        // Removed only once the step is open: a wait begun earlier would keep the window from
        // being ready, and OpenFront would not see the step arrive.
        const auto kept = SamplesRemove(*front);
        ASSERT_EQ(kept.size(), 3u) << "the demonstration shop's samples were not downloaded";
        auto* tile = static_cast<TProductFrontButton*>(front->buttonsGet()->front());
        // Painted once laid out and styled.
        ASSERT_TRUE(PumpUntil(*w, [&] {
            // The wait starts when a tile paints without its sample, so painting is forced on each
            // turn until the tile has its preview layout and the step reports waiting.
            RenderForm(*w);
            return tile->DrawPreviewLayout() != nullptr && front->IsWaitingForImages();
        }));
        EXPECT_TRUE(front->IsWaitingForImages());
        EXPECT_FALSE(w->IsGuiReady()) << "the waiting indicator covers the window";
        ASSERT_NE(front->WaitTimer(), nullptr);
        EXPECT_TRUE(front->WaitTimer()->Enabled());
        switch (c.release) {
        case 0:
            SamplesPutBack(kept);
            // The files must be back before the event is raised, so that the repaint finds them
            // and ends the wait.
            w->EventObservedRaise(moe_frontPrint, nullptr);
            RenderForm(*w);
            EXPECT_FALSE(front->IsWaitingForImages());
            break;
        case 1:
            w->goWorkflowStep(wsSelectImagePrint, false, true);
            // This also needs the window to be ready, so it passes only if closing the step took
            // the waiting indicator away.
            ASSERT_TRUE(At(*w, wsSelectImagePrint));
            EXPECT_FALSE(front->IsWaitingForImages());
            SamplesPutBack(kept);
            break;
        case 2:
            // Fires the timer by hand instead of spending the 10000 ms of kSampleWaitMs.
            front->WaitTimer()->Tick();
            EXPECT_FALSE(front->IsWaitingForImages());
            EXPECT_TRUE(front->WaitGaveUp());
            // Still missing: no new wait; a late arrival still paints.
            RenderForm(*w);
            EXPECT_FALSE(front->IsWaitingForImages());
            SamplesPutBack(kept);
            w->EventObservedRaise(moe_frontPrint, nullptr);
            RenderForm(*w);
            break;
        }
        // Common to the three cases: ending the wait must also uncover the window, not just clear
        // the step's flag.
        EXPECT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
        w->ActionHomeExecute();
        ASSERT_TRUE(At(*w, wsTileChoiceHomeProducts));
    }
}

} // namespace
