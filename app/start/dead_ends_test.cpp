// No dead ends on the customer's road, at the kiosk's screen sizes: on the
// station's window over labsim, pressed only through the screen driver
// (which refuses what is hidden, covered or outside the window).
#include "app/testsupport/customer_road.h"

#include "foundation/texts/default_texts.h"
#include "labservice/lang/lang_apply.h"
#include "order/effects/image_effects.h"
#include "platform/gui/text.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "checkout/cart/shopping_cart_lines.h"
#include "screens/home/ctrl_home_products.h"
#include "platform/gui/text_fit.h"
#include "screens/select/picture_selection.h"
#include "shell/workflow/ctrl_workflow.h"

#include <gtest/gtest.h>

namespace {

struct TKioskSize
{
    float width;
    float height;
};
constexpr TKioskSize kKioskSizes[] = {{1280, 800}, {1920, 1080}};

class DeadEnds : public TCustomerRoadTest
{
protected:
    void SetUp() override
    {
        TCustomerRoadTest::SetUp();
        RegisterLangPopup();
    }
    void TearDown() override
    {
        TCustomerRoadTest::TearDown();
        UnregisterLangPopup();
        TLangApply::Reset();
    }

    static std::string SizeName(const TKioskSize& s) { return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)); }

    // Whole inside the window and the one the pointer reaches at its centre.
    static ::testing::AssertionResult OnScreen(TMainNavi& w, TControl& c)
    {
        RenderForm(w);
        if (!c.ParentedVisible())
            return ::testing::AssertionFailure() << qPrintable(c.Name()) << " is hidden";
        const TRectF r = c.AbsoluteRect();
        const TRectF window(0, 0, w.ClientWidth(), w.ClientHeight());
        if (!window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
            return ::testing::AssertionFailure() << qPrintable(c.Name()) << " at " << r.left() << "," << r.top() << " "
                                                 << r.width() << "x" << r.height() << " leaves the window";
        for (TControl* hit = w.ObjectAtPoint(r.center()); hit; hit = hit->ParentControl())
            if (hit == &c)
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << qPrintable(c.Name()) << " is covered";
    }
    static ::testing::AssertionResult OnScreen(TMainNavi& w, const char* name)
    {
        auto* c = dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
        if (!c)
            return ::testing::AssertionFailure() << name << " is not in the window";
        return OnScreen(w, *c);
    }

    // Every tile of the shop's families on the home step, whole on the screen.
    void HomeTilesShown(TMainNavi& w)
    {
        ASSERT_NE(Settled<TCtrlTileChoiceHomeProducts>(w), nullptr) << Where(w);
        for (TProductVisibilityType family : {pvt_print, pvt_calendar, pvt_card, pvt_photoprod, pvt_book}) {
            // A language change opens the step again: its tiles are new ones.
            THomeButton* tile = nullptr;
            ASSERT_TRUE(Pump(w, [&] {
                RenderForm(w);
                auto home = Active<TCtrlTileChoiceHomeProducts>(w);
                tile = home ? home->Tile(family) : nullptr;
                return tile && tile->ParentedVisible() && w.IsGuiReady() && !w.TabControlMain().TransitionRunning();
            })) << "family " << int(family) << " has no tile in " << qPrintable(w.Lang());
            EXPECT_TRUE(OnScreen(w, *tile)) << int(family);
        }
    }

    // The language popup of the top bar, one language pressed.
    void ChooseLanguage(TMainNavi& w, TScreenDriver& driver, const QString& language)
    {
        ASSERT_NO_THROW(driver.Press(QStringLiteral("ButtonToolBarLang"))) << Where(w);
        std::shared_ptr<TCtrlPopupLangText> popup;
        ASSERT_TRUE(Pump(w, [&] { return (popup = Shown<TCtrlPopupLangText>(w)) && w.IsGuiReady(); })) << Where(w);
        TButton* button = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            for (TComponent* c : popup->ButtonLayout()->Children())
                if (auto* b = dynamic_cast<TButton*>(c); b && b->Text() == language)
                    button = b;
            return button != nullptr;
        })) << qPrintable(language);
        ASSERT_NO_THROW(driver.Press(*button)) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !Shown<TCtrlPopupLangText>(w) && w.IsGuiReady(); })) << Where(w);
    }

    // On the print selection: the first print's editor, a corner of its frame
    // dragged, the crop left by the bar's Cancel and then applied by its Apply
    // Crop, the side panels hidden or shown; back on the selection.
    void CropFirstPrint(TMainNavi& w, TScreenDriver& driver, bool panelsHidden)
    {
        auto select = Active<TCtrlSelectImagePrint>(w);
        ASSERT_NE(select, nullptr) << Where(w);
        auto mains = Mains(*select);
        ASSERT_FALSE(mains.empty());
        TKVguiVarSizeListViewPrintCtrlImg* thumb = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            thumb = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(mains.front()->Ctrl());
            return thumb && thumb->ParentedVisible() && w.IsGuiReady();
        }));
        // Chosen first: the editor opens on a print.
        if (!mains.front()->ImageData()) {
            ASSERT_TRUE(Tap(w, *thumb)) << Where(w);
            ASSERT_TRUE(Pump(w, [&] { return mains.front()->ImageData() != nullptr && w.IsGuiReady(); }));
        }
        std::shared_ptr<TCtrlImageEditor> editor = OpenEditor(w, *thumb);
        ASSERT_NE(editor, nullptr) << Where(w);
        TImageEffects* fx = mains.front()->ImageData()->GetEffects();
        ASSERT_NE(fx, nullptr);
        // The frame as painted: its handles follow the picture area.
        auto settledFrame = [&] {
            TRectF f;
            Pump(w, [&] {
                RenderForm(w);
                const TRectF now = editor->LastImgFrame();
                const bool same = now == f && !now.isEmpty();
                f = now;
                return same && !editor->ImgLoading() && w.IsGuiReady();
            });
            return f;
        };
        if (panelsHidden) {
            ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorPanelHideLeft")));
        }
        // Either way both show buttons stay where a finger reaches them.
        EXPECT_TRUE(OnScreen(w, "imageEditorPanelHideLeft"));
        EXPECT_TRUE(OnScreen(w, "imageEditorPanelHideRight"));
        const TRectF frame = settledFrame();
        const TRectF area = editor->PictureArea();
        EXPECT_TRUE(area.contains(frame)) << "the frame lies under a side panel";
        EXPECT_GT(frame.width() * frame.height(), area.width() * area.height() * 0.3) << "the picture is not shown large";

        const float zoomBefore = fx->Zoom();
        const QString corners[] = {QStringLiteral("imageEditorImageCornerRightBottom"),
                                   QStringLiteral("imageEditorImageCornerLeftTop"),
                                   QStringLiteral("imageEditorImageCornerRightTop"),
                                   QStringLiteral("imageEditorImageCornerLeftBottom")};
        // Every handle can be grabbed; the first three drags are left with
        // Cancel, which keeps the print as it was.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(qPrintable(corners[i]));
            const float sx = i == 0 || i == 2 ? -1.f : 1.f;
            const float sy = i == 0 || i == 3 ? -1.f : 1.f;
            ASSERT_NO_THROW(driver.Drag(corners[i], sx * float(frame.width()) / 3, sy * float(frame.height()) / 3));
            ASSERT_TRUE(editor->InCropMode()) << "a handle drag starts crop mode";
            EXPECT_LT(editor->LastImgFrame().width(), frame.width() * 0.8);
            EXPECT_TRUE(OnScreen(w, "imageEditorBtnCropCancel"));
            EXPECT_TRUE(OnScreen(w, "imageEditorBtnCropApply"));
            if (i < 3) {
                ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorBtnCropCancel")));
                EXPECT_FALSE(editor->InCropMode());
                EXPECT_FLOAT_EQ(fx->Zoom(), zoomBefore);
                EXPECT_FALSE(fx->FramingFreeMode());
                EXPECT_EQ(settledFrame(), frame);
            }
        }
        // The side panels turned over in crop mode: the crop frame keeps its
        // place on the picture, inside what the panels leave free.
        const TRectF crop = editor->LastImgFrame();
        const QPointF cropAt((crop.left() - frame.left()) / frame.width(), (crop.top() - frame.top()) / frame.height());
        ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorPanelHideLeft")));
        const TRectF moved = settledFrame();
        const TRectF picture = editor->PictureArea();
        EXPECT_TRUE(picture.contains(moved));
        EXPECT_TRUE(editor->InCropMode());
        EXPECT_NEAR(moved.width() / moved.height(), crop.width() / crop.height(), 0.01);
        ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorPanelHideLeft")));
        const TRectF back = settledFrame();
        EXPECT_NEAR(back.left(), crop.left(), 1) << cropAt.x();
        EXPECT_NEAR(back.width(), crop.width(), 1);

        ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorBtnCropApply")));
        EXPECT_FALSE(editor->InCropMode());
        EXPECT_TRUE(fx->FramingFreeMode());
        EXPECT_GT(fx->Zoom(), zoomBefore * 1.2f);
        // Undone, so the next round starts from the whole picture again.
        if (panelsHidden) {
            ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorPanelHideLeft")));
        }
        ASSERT_NE(editor->ActionUndo(), nullptr);
        ASSERT_NO_THROW(driver.Press(*editor->ActionUndo()));
        EXPECT_FLOAT_EQ(fx->Zoom(), zoomBefore);
        ASSERT_NO_THROW(driver.Press(QStringLiteral("imageEditorBtnExit")));
        ASSERT_TRUE(Pump(w, [&] { return !editor->Opened() && w.IsGuiReady(); })) << Where(w);
    }
};

} // namespace

TEST_F(DeadEnds, AtBothKioskSizesTheCustomerFindsEveryControlAndFinishesTheOrder)
{
    WriteStick();
    // As on the run command's station: demonstration pictures, a shop gallery
    for (const QString& folder : {fCfg->CalcDemoImagePath(), fCfg->CalcTessarinePath()}) {
        QDir().mkpath(folder);
        for (int i = 0; i < 3; ++i)
            PictureFixtures::Save(folder + QStringLiteral("/pic_%1.jpg").arg(i),
                                  PictureFixtures::Plain(640, 480, QColor::fromHsv(60 * i, 160, 200)), "JPG", 90);
    }
    // and a Bluetooth receiver, so that every source is offered.
    fCfg->SetBluetoothMode(BluetoothExtern);
    fCfg->SetBluetoothDeviceId(QStringLiteral("Lumacraft Demo"));
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TScreenDriver driver(*w);

    // Home: every family's tile, also after a language change and back.
    for (const TKioskSize& size : kKioskSizes) {
        SCOPED_TRACE(SizeName(size));
        w->SetClientSize(size.width, size.height);
        ASSERT_NO_FATAL_FAILURE(HomeTilesShown(*w));
    }
    ASSERT_NO_FATAL_FAILURE(ChooseLanguage(*w, driver, QStringLiteral("Svenska")));
    EXPECT_EQ(w->Lang(), "sv");
    ASSERT_NO_FATAL_FAILURE(HomeTilesShown(*w));
    ASSERT_NO_FATAL_FAILURE(ChooseLanguage(*w, driver, QStringLiteral("English")));
    EXPECT_EQ(w->Lang(), "en");
    ASSERT_NO_FATAL_FAILURE(HomeTilesShown(*w));

    // The pictures' sources: every tile whole in the window.
    ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(*w));
    for (const TKioskSize& size : kKioskSizes) {
        SCOPED_TRACE(SizeName(size));
        w->SetClientSize(size.width, size.height);
        auto sources = Settled<TCtrlTileChoiceSourceMedia>(*w);
        ASSERT_NE(sources, nullptr) << Where(*w);
        int shown = 0;
        for (int t = 0; t < TCtrlTileChoiceSourceMedia::tCount; ++t) {
            TTileButton* tile = sources->Tile(TCtrlTileChoiceSourceMedia::TTile(t));
            if (!tile || !tile->Visible())
                continue;
            ++shown;
            EXPECT_TRUE(OnScreen(*w, *tile)) << t;
        }
        EXPECT_GE(shown, 7) << "the Bluetooth, the demonstration pictures and the gallery among the sources";
    }
    w->SetClientSize(kKioskSizes[0].width, kKioskSizes[0].height);
    // The Bluetooth guidance names the receiver the configuration sets; back to the sources.
    ASSERT_NO_THROW(driver.Press(*Active<TCtrlTileChoiceSourceMedia>(*w)->Tile(TCtrlTileChoiceSourceMedia::tBluetooth)))
        << Where(*w);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2600bluetooth")) << Where(*w);
    auto* btName = dynamic_cast<TText*>(w->FindComponent(QStringLiteral("TextBluetoothNamePU")));
    ASSERT_NE(btName, nullptr);
    EXPECT_TRUE(Pump(*w, [&] { return btName->Text() == QLatin1String("Lumacraft Demo") && w->IsGuiReady(); }))
        << qPrintable(btName->Text());
    ASSERT_TRUE(GoBack(*w)) << Where(*w);
    ASSERT_NE(Settled<TCtrlTileChoiceSourceMedia>(*w), nullptr) << Where(*w);
    ASSERT_NO_FATAL_FAILURE(DriveUsbToPrintSelection(*w));
    auto select = Active<TCtrlSelectImagePrint>(*w);
    ASSERT_TRUE(Pump(*w, [&] {
        return !select->List()->feedInProgress() && Mains(*select).size() == size_t(kStickPictures) && w->IsGuiReady();
    }));
    if (Pump(*w, [&] { return w->popupShownGet(0) != nullptr && w->IsGuiReady(); })) {
        ASSERT_NO_THROW(driver.Press(QStringLiteral("ButtonPopupHelpInfoOk"))) << Where(*w);
    }
    ASSERT_TRUE(Pump(*w, [&] { return w->popupShownGet(0) == nullptr && w->IsGuiReady(); }));

    // The editor at both sizes, the side panels hidden and shown.
    for (const TKioskSize& size : kKioskSizes) {
        SCOPED_TRACE(SizeName(size));
        w->SetClientSize(size.width, size.height);
        for (bool hidden : {true, false}) {
            SCOPED_TRACE(hidden ? "panels hidden" : "panels shown");
            ASSERT_NO_FATAL_FAILURE(CropFirstPrint(*w, driver, hidden));
        }
    }

    // On: the crop check, then the cart, where the landscape print's
    // preview stands as the picture does.
    w->SetClientSize(kKioskSizes[0].width, kKioskSizes[0].height);
    ASSERT_TRUE(Pump(*w, [&] { return select->NextButton()->Enabled() && w->IsGuiReady(); }));
    ASSERT_NO_THROW(driver.Press(*select->NextButton())) << Where(*w);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_6100printCropCheck")) << Where(*w);
    auto crop = Active<TCtrlPrintCropCheck>(*w);
    ASSERT_TRUE(Pump(*w, [&] { return crop->FillTask()->IsDone() && !crop->List()->feedInProgress() && w->IsGuiReady(); }));
    ASSERT_NO_THROW(driver.Press(*crop->NextButton())) << Where(*w);
    auto cart = Settled<TCtrlShoppingCart>(*w);
    ASSERT_NE(cart, nullptr) << Where(*w);
    TShoppingCartLineBase* line = nullptr;
    ASSERT_TRUE(Pump(*w, [&] {
        RenderForm(*w);
        for (const auto& l : cart->Lines())
            if (dynamic_cast<TShoppingCartLinePrint*>(l.get()) && l->LayoutPreview())
                line = l.get();
        return line && w->IsGuiReady();
    })) << Where(*w);

    // The photo book from the cart: its overview painted at the first visit
    // (the stage checks it); on with the book to the order's sending.
    ASSERT_NO_FATAL_FAILURE(DrivePhotoBookToOverview(*w));
    ASSERT_NO_FATAL_FAILURE(DesignBookBackgroundToCart(*w));
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
    ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
    EXPECT_EQ(RequestsFor("PasserCommande"), 1) << "the order sent once";
    EXPECT_EQ(Archives().size(), 1) << Archives().join(' ').toStdString();
}

namespace {

// The breadcrumb's entry of that label, where the window shows it.
TKZTguiBreadcrumbButtonStep* BreadcrumbEntry(TComponent& root, const QString& label)
{
    for (TComponent* c : root.Children()) {
        if (auto* b = dynamic_cast<TKZTguiBreadcrumbButtonStep*>(c);
            b && b->ParentedVisible() && b->BreadCrumbStep() && b->BreadCrumbStep()->BreadCrumbLabel() == label)
            return b;
        if (auto* found = BreadcrumbEntry(*c, label))
            return found;
    }
    return nullptr;
}

// Whole in the window, the text whole in its control.
::testing::AssertionResult ShownWhole(TMainNavi& w, TText* text)
{
    if (!text || !text->ParentedVisible())
        return ::testing::AssertionFailure() << "the text is not shown";
    RenderForm(w);
    const TRectF r = text->AbsoluteRect();
    if (!TRectF(0, 0, w.ClientWidth(), w.ClientHeight()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
        return ::testing::AssertionFailure() << qPrintable(text->Text()) << " leaves the window";
    TTextFitProblem problem;
    if (!TextFits(*text, &problem))
        return ::testing::AssertionFailure() << qPrintable(text->Text()) << " is cut: " << problem.Needed.width() << " of "
                                             << problem.Room.width();
    return ::testing::AssertionSuccess();
}

} // namespace

// A photo book chosen with fewer pictures than it needs, from the
// demonstration pictures: the selection tells how many it needs and has, the
// drop example marks the empty frames, the cart says what to do, and the
// pictures of a stick complete the book, which is then ordered.
TEST_F(DeadEnds, ABookWithTooFewPicturesIsToldThenCompletedFromASecondSourceAndOrdered)
{
    WriteStick();
    constexpr int kDemoPictures = 8; // as on the run command's station
    const QString demo = fCfg->CalcDemoImagePath();
    QDir().mkpath(demo);
    for (int i = 0; i < kDemoPictures; ++i)
        PictureFixtures::Save(demo + QStringLiteral("/demo_%1.jpg").arg(i),
                              PictureFixtures::Plain(640, 480, QColor::fromHsv(40 * i, 160, 200)), "JPG", 90);
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TScreenDriver driver(*w);
    w->SetClientSize(kKioskSizes[0].width, kKioskSizes[0].height);
    ASSERT_NO_FATAL_FAILURE(HomeTilesShown(*w));
    ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(*w, pvt_book));
    ASSERT_NO_THROW(driver.Press(*Active<TCtrlTileChoiceSourceMedia>(*w)->Tile(TCtrlTileChoiceSourceMedia::tDemoImages)))
        << Where(*w);
    ASSERT_NO_FATAL_FAILURE(DriveBookSizeToSelection(*w));
    auto select = Settled<TCtrlSelectImageCommon>(*w);
    ASSERT_NE(select, nullptr) << Where(*w);
    const auto chooseAll = [&] {
        ASSERT_TRUE(Pump(*w, [&] {
            return select->List() && !select->List()->feedInProgress() && select->List()->RootFolder()->Count() > 0 &&
                   w->IsGuiReady();
        })) << Where(*w);
        ASSERT_NO_THROW(driver.Press(*select->SelectAllButton())) << Where(*w);
        ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << Where(*w);
        ASSERT_NO_THROW(driver.Press(QStringLiteral("ButtonPopUpMsgBox1")));
        ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); })) << Where(*w);
    };
    ASSERT_NO_FATAL_FAILURE(chooseAll());
    TWorkflowDataProductAlbum& data = BookData(*w);
    TAlbumProduct* book = data.currentAlbumProduct();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->ImgsAvailableList()->GetCount(), kDemoPictures);
    const int needed = data.getMinPhotos();
    ASSERT_GT(needed, kDemoPictures) << "the book needs more than the demonstration pictures";

    // Told at both sizes how many the book needs and how many are chosen,
    // the count beside the need, not over it.
    for (const TKioskSize& size : kKioskSizes) {
        SCOPED_TRACE(SizeName(size));
        w->SetClientSize(size.width, size.height);
        TPictureSelectionStrip* strip = select->Strip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->TitleText()->Text(), PictureSelectionTitle(&data));
        EXPECT_TRUE(strip->TitleText()->Text().contains(QString::number(needed))) << qPrintable(strip->TitleText()->Text());
        EXPECT_EQ(strip->CountText()->Text(), QStringLiteral("%1 Selected").arg(kDemoPictures));
        EXPECT_TRUE(ShownWhole(*w, strip->TitleText()));
        EXPECT_TRUE(ShownWhole(*w, strip->CountText()));
        const float titleEnds = float(strip->TitleText()->AbsoluteRect().left() +
                                      MeasuredLayout(*strip->TitleText()).TextRect().right());
        const TRectF count = strip->CountText()->AbsoluteRect();
        EXPECT_LT(titleEnds, count.left() + count.width() - MeasuredLayout(*strip->CountText()).TextSize().width())
            << "the count is written over the need";
    }
    // Next asks first, saying the same; at both sizes its answers are at hand.
    w->SetClientSize(kKioskSizes[0].width, kKioskSizes[0].height);
    ASSERT_NO_THROW(driver.Press(*select->NextButton())) << Where(*w);
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << Where(*w);
    EXPECT_EQ(w->MsgBox()->Message(), DefaultTexts().txBookNeedsMorePhotos.Text({needed, kDemoPictures}));
    for (const TKioskSize& size : kKioskSizes) {
        SCOPED_TRACE(SizeName(size));
        w->SetClientSize(size.width, size.height);
        EXPECT_TRUE(OnScreen(*w, "ButtonPopUpMsgBox1"));
        EXPECT_TRUE(OnScreen(*w, "ButtonPopUpMsgBox2"));
    }
    w->SetClientSize(kKioskSizes[0].width, kKioskSizes[0].height);
    ASSERT_NO_THROW(driver.Press(QStringLiteral("ButtonPopUpMsgBox1"))) << "go on with these photos";

    // The overview built the book, painted at once; its empty frames hold
    // the drop example.
    auto overview = Settled<TCtrlOverviewAlbum>(*w);
    ASSERT_NE(overview, nullptr) << Where(*w);
    EXPECT_TRUE(OverviewPainted(*w, *overview)) << "the first visit of the overview shows no page";
    const auto emptyFrames = [&] {
        int empty = 0;
        for (TCustomizedPageBase* page : book->CustomizedAlbumPageList()->ToArray())
            for (TCustomizedFrame* frame : page->CustomizedFrameList())
                if (frame->isToSendToWVXlab() && !frame->isText() && !(frame->Image() && frame->Image()->IsImageValid())) {
                    EXPECT_EQ(frame->Image(), w->GetDropImgExample(frame->Width(), frame->Height()));
                    ++empty;
                }
        return empty;
    };
    EXPECT_GT(emptyFrames(), 0);
    ASSERT_NO_THROW(driver.Press(*overview->CompleteButton())) << Where(*w);
    auto cart = Settled<TCtrlShoppingCart>(*w);
    ASSERT_NE(cart, nullptr) << Where(*w);

    // The cart refuses the book and says what to do, at both sizes.
    ASSERT_NO_THROW(driver.Press(QStringLiteral("ButtonShoppingCartOrder"))) << Where(*w);
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << Where(*w);
    const QString refusal = w->MsgBox()->Message();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The product '%1' has at least one invalid or missing image on ")
                                       .arg(book->ProductLabel())))
        << qPrintable(refusal);
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("\n\n") + DefaultTexts().txFillEmptyFrames.Text())) << qPrintable(refusal);
    for (const TKioskSize& size : kKioskSizes) {
        SCOPED_TRACE(SizeName(size));
        w->SetClientSize(size.width, size.height);
        EXPECT_TRUE(OnScreen(*w, "ButtonPopUpMsgBox1"));
    }
    ASSERT_NO_THROW(driver.Press(QStringLiteral("ButtonPopUpMsgBox1")));
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); })) << Where(*w);
    EXPECT_EQ(w->WorkflowStep(), wsShoppingCart);

    // As it says, at the larger size: the book touched, Find Photos, the
    // stick, Choose Photos, its pictures all chosen, the book laid out again.
    TShoppingCartLineBase* line = nullptr;
    ASSERT_TRUE(Pump(*w, [&] {
        RenderForm(*w);
        for (const auto& l : cart->Lines())
            if (dynamic_cast<TShoppingCartLineAlbum*>(l.get()) && l->LayoutPreview() && l->LayoutPreview()->ParentedVisible())
                line = l.get();
        return line && w->IsGuiReady();
    })) << Where(*w);
    ASSERT_NO_THROW(driver.Press(*line->LayoutPreview())) << Where(*w);
    ASSERT_NE(Settled<TCtrlOverviewAlbum>(*w), nullptr) << Where(*w);
    const auto pressEntry = [&](const char* label) {
        TKZTguiBreadcrumbButtonStep* entry = nullptr;
        ASSERT_TRUE(Pump(*w, [&] {
            RenderForm(*w);
            return (entry = BreadcrumbEntry(*w, QLatin1String(label))) != nullptr && w->IsGuiReady();
        })) << label << Where(*w);
        ASSERT_NO_THROW(driver.Press(*entry)) << label << Where(*w);
    };
    ASSERT_NO_FATAL_FAILURE(pressEntry("Find Photos"));
    auto sources = Settled<TCtrlTileChoiceSourceMedia>(*w);
    ASSERT_NE(sources, nullptr) << Where(*w);
    ASSERT_NO_THROW(driver.Press(*sources->Tile(TCtrlTileChoiceSourceMedia::tUsb))) << Where(*w);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2200usb")) << Where(*w);
    PutStickIn();
    ASSERT_TRUE(Pump(*w, [&] {
        return ActiveTabName(*w) != "TabItem_2200usb" && w->IsGuiReady() && !w->TabControlMain().TransitionRunning();
    })) << Where(*w);
    ASSERT_NO_FATAL_FAILURE(pressEntry("Choose Photos"));
    select = Settled<TCtrlSelectImageCommon>(*w);
    ASSERT_NE(select, nullptr) << Where(*w);
    ASSERT_NO_FATAL_FAILURE(chooseAll());
    EXPECT_EQ(book->ImgsAvailableList()->GetCount(), kDemoPictures + kStickPictures);
    // Enough now: the thank-you goes on to the overview, else the step's Next.
    PumpTurns(*w, 30);
    if (Active<TCtrlSelectImageCommon>(*w) && Settled<TCtrlSelectImageCommon>(*w)) {
        ASSERT_NO_THROW(driver.Press(*select->NextButton())) << Where(*w);
    }
    overview = Settled<TCtrlOverviewAlbum>(*w);
    ASSERT_NE(overview, nullptr) << Where(*w);
    EXPECT_EQ(emptyFrames(), 0) << "the stick's pictures in the empty frames";
    ASSERT_NO_THROW(driver.Press(*overview->CompleteButton())) << Where(*w);
    ASSERT_NE(Settled<TCtrlShoppingCart>(*w), nullptr) << Where(*w);
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
    ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
    EXPECT_EQ(RequestsFor("AddOrderAlbum"), 1) << "the book sent once";
    EXPECT_EQ(RequestsFor("ValidateMainOrder"), 1);
}
