// The product information popup on the real window with an owner of the
// test's own, and the arithmetic of the information and zoom popups.
#include "popups/products/ctrl_popup_product_info.h"
#include "popups/products/ctrl_popup_product_zoom.h"
#include "popups/products/product_popups_math.h"

#include "foundation/texts/exceptions.h"
#include "listviews/controls/floating_button.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/text.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a product and the size it should be drawn at. The function returns margins only,
// so the test turns them back into a size.
TEST(ProductInfoPopupPreview, LandscapePortraitAndSizelessProductsAsATable)
{
    // A 420 × 380 preview area, tile text lines 60 high: room 380 × 280.
    const struct {
        const char* name;
        TSizeF product;
        // Expected drawn size of the product alone, without the text lines.
        float w;
        float h;
    } cases[] = {
        {"landscape fills the width", TSizeF(150, 100), 380, 380 / 150.0f * 100},
        {"portrait fills the height", TSizeF(100, 150), 280 / 150.0f * 100, 280},
        {"a wide landscape too high for the width is brought to the height", TSizeF(120, 100), 280 * 1.2f, 280},
        {"a square counts as portrait", TSizeF(100, 100), 280, 280},
    };
    for (const auto& c : cases) {
        const TBounds m = ProductInfoPreviewMargins(420, 380, 60, c.product);
        // What the margins leave of the area is the product, and in height also the 60 of text.
        // For 150 × 100 that is 380 wide and 253.33 high.
        EXPECT_NEAR(420 - m.Left - m.Right, c.w, 0.01) << c.name;
        EXPECT_NEAR(380 - m.Top - m.Bottom - 60, c.h, 0.01) << c.name;
        // Equal margins on opposite sides mean that product and text are centred together.
        EXPECT_FLOAT_EQ(m.Left, m.Right) << c.name;
        EXPECT_FLOAT_EQ(m.Top, m.Bottom) << c.name;
    }
    // Without a size there is nothing to fit, so area and text height play no part.
    EXPECT_EQ(ProductInfoPreviewMargins(420, 380, 60, TSizeF(-1, -1)), (TBounds{5, 5, 5, 5}));
}

// At 200 % the width becomes 5,000 and passes the limit of 4,076, while the height of 3,000 fits,
// so the width decides the cap. At 160 % both sides, 4,000 and 2,400, fit and the answer is 0.
TEST(ProductZoom, TheRendererLimitCapsTheZoom)
{
    // 4,096 less 20 over a 2,500 wide box: 163.04 %.
    EXPECT_NEAR(ProductZoomLimit(4096, TSizeF(2500, 1500), 200, 200), 163.04, 0.001);
    // What fits is left alone, and a cap is never raised again.
    EXPECT_EQ(ProductZoomLimit(4096, TSizeF(2500, 1500), 160, 200), 0);
    // The cap would again be 163.04, which is not below the 150 already in force.
    EXPECT_EQ(ProductZoomLimit(4096, TSizeF(2500, 1500), 200, 150), 0);
    // A box the renderer cannot draw even at 100 %: no cap below 100.
    EXPECT_EQ(ProductZoomLimit(4096, TSizeF(5000, 1500), 200, 200), 0);
}

TEST(ProductZoom, PaintFailuresLowerTheMaximumByTwentyFiveDownToAHundred)
{
    float max = 200;
    max = ProductZoomAfterPaintFailure(max, 200);
    EXPECT_FLOAT_EQ(max, 175);
    // The last zoom is still 200, as when a second failure comes before the retry has run. The
    // step is taken from the smaller 175, so the maximum keeps falling.
    max = ProductZoomAfterPaintFailure(max, 200);
    EXPECT_FLOAT_EQ(max, 150);
    // A failure at 100 % is not blamed on the zoom, so the maximum stays.
    EXPECT_FLOAT_EQ(ProductZoomAfterPaintFailure(150, 100), 150);
    EXPECT_FLOAT_EQ(ProductZoomAfterPaintFailure(100, 200), 100);
    // 110 less 25 would be 85; the floor brings it back to 100.
    EXPECT_FLOAT_EQ(ProductZoomAfterPaintFailure(110, 120), 100);
}

// Three cases: a product that fits the box, one without a size, and a preview zoomed beyond the
// box.
TEST(ProductZoom, TheProductIsFittedIntoItsRoom)
{
    // A 150 × 100 mm product in a 600 × 500 room (a 640 × 540 preview, no text lines).
    const TProductZoomFit fit = ProductZoomFit(640, 540, 0, TSizeF(150, 100), TSizeF(640, 540));
    // The width sets the scale: 600 / 150 × 100 = 400 high. The side margins are therefore 20,
    // those above and below 70.
    EXPECT_NEAR(fit.width - fit.margins.Left - fit.margins.Right, 600, 0.01);
    EXPECT_NEAR(fit.height - fit.margins.Top - fit.margins.Bottom, 400, 0.01);
    // Product plus 20 would be only 620 × 420, but the preview is not made smaller than the box.
    EXPECT_FLOAT_EQ(fit.width, 640);
    EXPECT_FLOAT_EQ(fit.height, 540);
    // Without a size: the preview less 5 all round.
    const TProductZoomFit sizeless = ProductZoomFit(640, 540, 30, TSizeF(-1, -1), TSizeF(640, 540));
    EXPECT_EQ(sizeless.margins, (TBounds{5, 5, 5, 5}));
    EXPECT_FLOAT_EQ(sizeless.width, 640);
    // Zoomed past the box, the preview shrinks to the product plus 20, not below the box.
    const TProductZoomFit zoomed = ProductZoomFit(1280, 1080, 0, TSizeF(100, 150), TSizeF(640, 540));
    // The room is 1,240 × 1,040 and the portrait product fills its height, 693.33 wide. Both sides
    // are trimmed to the product plus 20, as 713.33 and 1,060 are still larger than the box.
    EXPECT_NEAR(zoomed.height, 1040 + 20, 0.01);
    EXPECT_NEAR(zoomed.width, std::max(1040 / 150.0f * 100 + 20, 640.0f), 0.01);
}

// Checks both sides of the border: 800 is the last narrow width and 801 the first wide one.
TEST(ProductZoom, ANarrowWindowGetsTheNarrowArrangement)
{
    const TProductZoomArrangement narrow = ProductZoomArrangementFor(700);
    EXPECT_TRUE(narrow.narrow);
    EXPECT_FLOAT_EQ(narrow.trackBarWidth, 90);
    EXPECT_FALSE(narrow.trackShown);
    EXPECT_FLOAT_EQ(narrow.groupBoxMargin, 5);
    EXPECT_FLOAT_EQ(narrow.trackBarAreaLeftMargin, 0);
    const TProductZoomArrangement wide = ProductZoomArrangementFor(801);
    EXPECT_FALSE(wide.narrow);
    EXPECT_FLOAT_EQ(wide.trackBarWidth, 250);
    EXPECT_TRUE(wide.trackShown);
    EXPECT_FLOAT_EQ(wide.groupBoxMargin, 50);
    EXPECT_FLOAT_EQ(wide.trackBarAreaLeftMargin, 130);
    EXPECT_TRUE(ProductZoomArrangementFor(800).narrow);
}

// An opener of the test's own: a product 150 × 100 mm whose order can fail.
class TFakeInfoOwner : public IProductInfoPopup
{
public:
    explicit TFakeInfoOwner(IMainFrame* main) : fMain(main) {}
    QString productTitle(TTileButton*) override { return QStringLiteral("Greeting card"); }
    QString productDetails(TTileButton*) override { return QStringLiteral("Folded, printed on both sides."); }
    // Made without an owner, because the popup takes the copy over and frees it.
    TTileButton* createPreviewButton(TTileButton*) override
    {
        auto* copy = new TTileButton(nullptr, QStringLiteral("btnimage"));
        copy->SetName(QStringLiteral("TilePreviewCopy"));
        return copy;
    }
    TSizeF productSizeMm(TTileButton*) override { return size; }
    void executeChoiceButtonClick(TTileButton*, const std::shared_ptr<TOrderImageArcList>&) override
    {
        // Counted before the throw, so a failed attempt counts as an order too.
        ++orders;
        // Lands in the popup's handler for std::exception, which shows the message.
        if (failOrder)
            throw EUser(QStringLiteral("The card is sold out"));
    }
    void productCancel(void*) override { ++cancels; }
    IMainFrame* mainFrame() override { return fMain; }

    // Open to the tests, which set size and failOrder before they open the popup and read the
    // counters afterwards.
    TSizeF size{150, 100};
    bool failOrder = false;
    int orders = 0;
    int cancels = 0;

private:
    IMainFrame* fMain;
};

// Shared by the tests of both popups: registers the forms and offers the opener's tile and the
// lookup of the current popup.
class ProductInfoPopup : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // Done before a test opens its window, so the forms and the zoom factory are there when a
        // popup is asked for.
        RegisterProductPopups();
        TStationConnectionTest::SetUp();
    }

    // Null when the current controller is of another class or there is none, so the tests can wait
    // for the popup to come as well as to go.
    static TCtrlPopupProductInfo* Popup(TMainNavi& w)
    {
        return dynamic_cast<TCtrlPopupProductInfo*>(w.getCurrentController().get());
    }

    // A tile of the opener's step, shown on the home page, which frees it.
    static TTileButton* OpenerTile(TMainNavi& w, const QString& style = QStringLiteral("btnimage"))
    {
        // The style is a parameter because the zoom tests need a tile whose style has a zoom
        // button.
        auto* tile = new TTileButton(nullptr, style);
        tile->SetParent(w.TabControlMain().ActiveTab());
        tile->SetBounds(10, 10, 200, 200);
        return tile;
    }
};

// Follows one popup through a failed order and a cancel, to show that the failure neither closes
// it nor uses up the cancel report.
TEST_F(ProductInfoPopup, AFailedOrderShowsTheErrorAndKeepsThePopupThenCancelReportsOnce)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto owner = std::make_shared<TFakeInfoOwner>(w.get());
    owner->failOrder = true;
    OpenProductInfoPopup(owner, nullptr, OpenerTile(*w), true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) != nullptr; }));
    TCtrlPopupProductInfo* popup = Popup(*w);
    EXPECT_EQ(popup->TitleText()->Text(), QStringLiteral("Greeting card"));
    EXPECT_EQ(popup->DetailsText()->Text(), QStringLiteral("Folded, printed on both sides."));
    popup->OrderButton()->Click();
    // The order runs after the click returns.
    EXPECT_EQ(owner->orders, 0);
    // Pumping lets the queued order run; the message box is the sign that it has failed.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(owner->orders, 1);
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("The card is sold out"));
    // The throw leaves the task before its Close, so the popup stays and no cancel has been sent.
    EXPECT_TRUE(popup->Opened());
    EXPECT_EQ(owner->cancels, 0);
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // Waits until the box is gone and the same popup is current again, not a new one.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr && Popup(*w) == popup; }));
    popup->CancelButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) == nullptr; }));
    // One report, although an order was tried before: the failed order left fNotifCancel set, and
    // closing resets it.
    EXPECT_EQ(owner->cancels, 1);
    EXPECT_EQ(owner->orders, 1);
}

// The counterpart: the order clears fNotifCancel before it closes the popup, so the opener hears
// nothing of a cancel.
TEST_F(ProductInfoPopup, ASuccessfulOrderClosesWithoutCancel)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto owner = std::make_shared<TFakeInfoOwner>(w.get());
    OpenProductInfoPopup(owner, nullptr, OpenerTile(*w), true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) != nullptr; }));
    Popup(*w)->OrderButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) == nullptr; }));
    EXPECT_EQ(owner->orders, 1);
    EXPECT_EQ(owner->cancels, 0);
}

// Opens a fresh popup for each shape of product and compares the placed copy with the calculated
// margins.
TEST_F(ProductInfoPopup, ThePreviewCopyStandsInTheMiddleOfThePreviewArea)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const struct {
        const char* name;
        TSizeF size;
    } cases[] = {{"landscape", TSizeF(150, 100)}, {"portrait", TSizeF(100, 150)}, {"sizeless", TSizeF(-1, -1)}};
    for (const auto& c : cases) {
        // A new owner for each pass, so the cancel count starts at 0 and must be 1 at its end.
        auto owner = std::make_shared<TFakeInfoOwner>(w.get());
        owner->size = c.size;
        OpenProductInfoPopup(owner, nullptr, OpenerTile(*w), true);
        ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) != nullptr; })) << c.name;
        TCtrlPopupProductInfo* popup = Popup(*w);
        // The layout must have settled before the sizes are read, so the form is drawn and the
        // window pumped until it is ready.
        RenderForm(*w);
        PumpUntil(*w, [&] { return w->IsGuiReady(); });
        EXPECT_TRUE(popup->PreviewShown()) << c.name;
        EXPECT_EQ(popup->KeptWidth(), 900) << c.name;
        TTileButton* copy = popup->PreviewCopy();
        ASSERT_NE(copy, nullptr) << c.name;
        TLayout* area = popup->PreviewLayout();
        EXPECT_EQ(copy->ParentControl(), area) << c.name;
        // Calculated by the same function from the real area. This checks that the popup passes
        // the right sizes and applies the result; the arithmetic has its own table above.
        const TBounds expected = ProductInfoPreviewMargins(area->Width(), area->Height(),
                                                           float(copy->getExternalHeight()), c.size);
        EXPECT_NEAR(copy->Margins().Left, expected.Left, 0.01) << c.name;
        EXPECT_NEAR(copy->Margins().Top, expected.Top, 0.01) << c.name;
        EXPECT_NEAR(copy->Width(), area->Width() - expected.Left - expected.Right, 0.5) << c.name;
        // The landscape product is limited by the width in this form, which leaves 20 on each
        // side. Portrait and sizeless products do not enter here.
        if (c.size.width() > c.size.height()) {
            EXPECT_NEAR(copy->Width(), area->Width() - 40, 0.5) << c.name;
        }
        popup->CancelButton()->Click();
        // The next pass must not start before this popup is gone, or Popup would find the old one
        // at once.
        ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) == nullptr; })) << c.name;
        EXPECT_EQ(owner->cancels, 1) << c.name;
    }
}

TEST_F(ProductInfoPopup, TheMobileDesignNeverShowsAPreviewAndIsNarrow)
{
    // Set before the window is made, so that it comes up in the mobile design; the assertion below
    // confirms this before anything else is judged.
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KZTdesign()), int(kztd_mobile));
    auto owner = std::make_shared<TFakeInfoOwner>(w.get());
    // A tile and the preview flag are both given, so the design alone is what hides the preview
    // and picks the width of 450.
    OpenProductInfoPopup(owner, nullptr, OpenerTile(*w), true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Popup(*w) != nullptr; }));
    EXPECT_FALSE(Popup(*w)->PreviewShown());
    EXPECT_EQ(Popup(*w)->KeptWidth(), 450);
    EXPECT_EQ(Popup(*w)->KeptHeight(), 500);
}

// A zoom owner of the test's own: a 150 × 100 mm product.
class TFakeZoomOwner : public IPopupProductZoom
{
public:
    explicit TFakeZoomOwner(TMainNavi& w) : fWindow(w) {}
    // As with the preview tile, the copy has no owner here and is freed by the popup.
    TTileButton* createZoomButton(TTileButton*) override
    {
        auto* copy = new TTileButton(nullptr, QStringLiteral("btnimage"));
        copy->SetText(QStringLiteral("Greeting card"));
        return copy;
    }
    TPointF productSizeMm(TTileButton*) override { return size; }
    IMainFrame* mainFrame() override { return &fWindow; }
    // The panel becomes the popup's background; its width later decides between the narrow and the
    // wide arrangement.
    TControl* getPanelPopupZoom() override
    {
        return dynamic_cast<TControl*>(fWindow.FindComponent(QStringLiteral("PanelPopupProductZoom")));
    }
    TPointF size{150, 100};

private:
    TMainNavi& fWindow;
};

// Derived from the other fixture for its registration and its opener tile.
class ProductZoomPopup : public ProductInfoPopup
{
protected:
    // Null as long as another controller is current, which is what the waits below rely on.
    static TCtrlPopupProductZoom* Zoom(TMainNavi& w)
    {
        return dynamic_cast<TCtrlPopupProductZoom*>(w.getCurrentController().get());
    }
    // Opened by a tile's zoom button, as the size steps' tiles open it.
    static TCtrlPopupProductZoom* OpenByTheZoomButton(TMainNavi& w, IPopupProductZoom& owner)
    {
        // A size tile: its style has the zoom button.
        TTileButton* tile = OpenerTile(w, QStringLiteral("productsizeprint"));
        // The owner is set before the click, as the popup is built from it.
        tile->SetitfZoom(&owner);
        // The zoom button is a part of the style, so the style is applied now and not left to the
        // first paint.
        tile->ApplyStyleLookup();
        // A null result fails the assertion in the calling test instead of crashing on the click.
        if (!tile->ZoomButton())
            return nullptr;
        tile->ZoomButton()->Click();
        // Opening also queues the first zoom, so this waits for the popup and for that task; sizes
        // read earlier would not be final.
        PumpUntil(w, [&] { return Zoom(w) != nullptr && !Zoom(w)->ZoomPending(); });
        return Zoom(w);
    }
};

TEST_F(ProductZoomPopup, TheZoomButtonOpensItAndTheCopyIsFittedToTheProduct)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TFakeZoomOwner owner(*w);
    TCtrlPopupProductZoom* zoom = OpenByTheZoomButton(*w, owner);
    ASSERT_NE(zoom, nullptr);
    // The popup has two bases, and the cast gives the address of its feedback part, which is what
    // the registration holds.
    EXPECT_EQ(GetGuiPaintFeedBack().get(), static_cast<IGuiPaintFeedBack*>(zoom));
    ASSERT_NE(zoom->Copy(), nullptr);
    EXPECT_EQ(zoom->Copy()->ParentControl(), zoom->Preview());
    EXPECT_EQ(zoom->TrackBar()->Value(), 100);
    EXPECT_EQ(zoom->TrackBar()->Max(), 200);
    // The preview and the copy's margins are the fit of the product at the zoom.
    auto expectFitted = [&](float z) {
        // The box is read anew on each call, so the expectation follows the layout as it is at
        // that moment.
        const TSizeF box(zoom->Box()->Width(), zoom->Box()->Height());
        const TProductZoomFit fit = ProductZoomFit(float(box.width()) * z, float(box.height()) * z,
                                                   float(zoom->Copy()->getExternalHeight()), TSizeF(150, 100), box);
        EXPECT_NEAR(zoom->Preview()->Width(), fit.width, 0.5) << z;
        EXPECT_NEAR(zoom->Preview()->Height(), fit.height, 0.5) << z;
        EXPECT_NEAR(zoom->Copy()->Margins().Left, fit.margins.Left, 0.5) << z;
        EXPECT_NEAR(zoom->Copy()->Margins().Top, fit.margins.Top, 0.5) << z;
        // The width of the drawn product, for comparing two zooms.
        return zoom->Preview()->Width() - fit.margins.Left - fit.margins.Right;
    };
    const float before = expectFitted(1);
    // A value set in code goes through OnChange and queues a zoom like a drag of the thumb, so the
    // test waits for the task.
    zoom->TrackBar()->SetValue(150);
    ASSERT_TRUE(PumpUntil(*w, [&] { return !zoom->ZoomPending(); }));
    EXPECT_EQ(zoom->LastZoomRequested(), 150);
    const float after = expectFitted(1.5f);
    // The room around the product does not grow with the zoom.
    EXPECT_GT(after, before * 1.4f);
    zoom->Close();
    ASSERT_TRUE(PumpUntil(*w, [&] { return Zoom(*w) == nullptr; }));
    // Closing withdraws the registration, so later paint failures do not reach this popup.
    EXPECT_EQ(GetGuiPaintFeedBack(), nullptr);
}

// Reports failures by hand instead of provoking them, and checks that each one lowers the maximum,
// the bar and the zoom together.
TEST_F(ProductZoomPopup, PaintFailuresLowerTheMaximumAndTheTrackBarFollows)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TFakeZoomOwner owner(*w);
    TCtrlPopupProductZoom* zoom = OpenByTheZoomButton(*w, owner);
    ASSERT_NE(zoom, nullptr);
    const std::runtime_error failure("paint failed");
    // At 100 % a failure changes nothing.
    zoom->GuiPaintFailure(zoom->Copy(), failure);
    // The last zoom was 100, so the enlargement is not the cause and the maximum stays.
    EXPECT_EQ(zoom->MaxZoomOk(), 200);
    zoom->TrackBar()->SetValue(200);
    ASSERT_TRUE(PumpUntil(*w, [&] { return !zoom->ZoomPending(); }));
    // The next steps count down from the zoom last applied, so it has to be 200 first.
    ASSERT_EQ(zoom->LastZoomRequested(), 200);
    for (float expected : {175.0f, 150.0f}) {
        zoom->GuiPaintFailure(zoom->Copy(), failure);
        // The maximum falls at once, within the call; the bar and the zoom follow only when the
        // queued task has run.
        EXPECT_EQ(zoom->MaxZoomOk(), expected);
        ASSERT_TRUE(PumpUntil(*w, [&] { return !zoom->ZoomPending(); }));
        EXPECT_EQ(zoom->TrackBar()->Max(), expected);
        // The bar's value was above the new maximum, so the smaller one is applied: 175 and then
        // 150.
        EXPECT_EQ(zoom->LastZoomRequested(), expected);
    }
}

TEST_F(ProductZoomPopup, APinchZoomsByTheFingersDistance)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TFakeZoomOwner owner(*w);
    TCtrlPopupProductZoom* zoom = OpenByTheZoomButton(*w, owner);
    ASSERT_NE(zoom, nullptr);
    TGestureEventInfo info;
    info.GestureID = TGestureID::Zoom;
    // Begin only notes the distance of 100 and leaves the bar alone.
    info.Flags = TGestureFlag::Begin;
    info.Distance = 100;
    bool handled = false;
    zoom->pinch(info, handled);
    EXPECT_TRUE(handled);
    info.Flags = {};
    // 100 × 130 / 100 = 130. The bar takes the value at once, so no pumping is needed; only the
    // resize is queued.
    info.Distance = 130;
    zoom->pinch(info, handled);
    EXPECT_FLOAT_EQ(zoom->TrackBar()->Value(), 130);
    info.Distance = 400; // far apart: no more than 200
    zoom->pinch(info, handled);
    EXPECT_FLOAT_EQ(zoom->TrackBar()->Value(), 200);
    // End is ignored. If it counted, 200 × 10 / 400 = 5 would be raised to 100 and the zoom would
    // jump back as the fingers lift.
    info.Flags = TGestureFlag::End;
    info.Distance = 10;
    zoom->pinch(info, handled);
    EXPECT_FLOAT_EQ(zoom->TrackBar()->Value(), 200);
    // Not a zoom gesture: left to others.
    TGestureEventInfo pan;
    // Handled stays false here, while an ignored zoom event would have set it.
    pan.GestureID = TGestureID::Pan;
    bool panHandled = false;
    zoom->pinch(pan, panHandled);
    EXPECT_FALSE(panHandled);
}

// Resizes the window in both directions, because the arrangement is kept until the other one is
// needed.
TEST_F(ProductZoomPopup, ANarrowWindowGetsTheSmallTrackBarAndMargins)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TFakeZoomOwner owner(*w);
    TCtrlPopupProductZoom* zoom = OpenByTheZoomButton(*w, owner);
    ASSERT_NE(zoom, nullptr);
    // The window starts out wide, so the wide values must be in place before it shrinks.
    EXPECT_FLOAT_EQ(zoom->TrackBar()->Width(), 250);
    EXPECT_FLOAT_EQ(zoom->TrackBarArea()->Margins().Left, 130);
    // Without lifting the minimum size, the window might not go down to 700.
    w->SetMinClientSize(0, 0);
    w->SetClientSize(700, 800);
    // Waits for the new bar width as well as for the zoom: right after the resize there may be no
    // task pending yet.
    ASSERT_TRUE(PumpUntil(*w, [&] { return zoom->TrackBar()->Width() == 90 && !zoom->ZoomPending(); }))
        << zoom->TrackBar()->Width();
    EXPECT_FLOAT_EQ(zoom->TrackBarArea()->Margins().Left, 0);
    EXPECT_EQ(zoom->GroupBox()->Margins(), (TBounds{5, 5, 5, 5}));
    // Wide again: the wide arrangement comes back.
    w->SetClientSize(1280, 800);
    ASSERT_TRUE(PumpUntil(*w, [&] { return zoom->TrackBar()->Width() == 250 && !zoom->ZoomPending(); }));
    // The group box has its 50 back on all sides, so nothing of the narrow arrangement remains.
    EXPECT_EQ(zoom->GroupBox()->Margins(), (TBounds{50, 50, 50, 50}));
}

} // namespace
