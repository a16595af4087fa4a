// The image editor in the real window over the laboratory simulator, owned
// by a recording stand-in for the print steps and the design steps.
#include "design/editor/ctrl_image_editor.h"
#include "design/editor/image_editor_actions.h"
#include "design/editor/image_editor_tirage_qty.h"
#include "design/design_screens.h"
#include "design/testsupport/image_editor_owner.h"
#include "screens/ordering_screens.h"

#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "order/catalogue/catalogue_lists.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "listviews/imgsel/ctrl_image_editor.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/images/drag_order_image.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/products/print_product.h"
#include "order/products/product_size_text.h"
#include "order/workflow/print_workflow_data.h"
#include "order/testsupport/stub_picture.h"
#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>
#include <numeric>
#include <tuple>

namespace {

// Scoped, so that Kiosk and Mobile here do not collide with the station's own use modes of the
// same names; Open translates one into the other.
enum class TMode { Kiosk, Mobile };

// A picture whose size can be made unreadable from a given read on, as a
// picture whose medium goes away while it is edited.
class TFlakyPicture : public TStubPicture
{
public:
    using TStubPicture::TStubPicture;
    // Counts down on each successful read. With readsBeforeFailure at 1 the first call lowers it
    // to 0 and returns the size, and each call after that throws until the test sets the counter
    // again.
    QSizeF GetImageSize() const override
    {
        if (readsBeforeFailure == 0)
            throw Exception(QStringLiteral("the picture's size cannot be read"));
        if (readsBeforeFailure > 0)
            --readsBeforeFailure;
        return TStubPicture::GetImageSize();
    }
    // Mutable because the const GetImageSize lowers it. A negative count is left alone, so it
    // cannot run down to 0 by itself.
    mutable int readsBeforeFailure = -1; // negative: never fails
};

// The shared ground of the editor tests. A test calls Open for the window, the order and its
// prints, then Editor for a popup over them. The fake owner stands for the step that opened the
// editor: its uses are what can be edited, current says which one is, and calls records what the
// editor told it. Settings of the owner such as print are made before Editor, because the editor
// builds its actions and rows from them.
class ImageEditor : public TStationConnectionTest
{
protected:
    static void SetUpTestSuite()
    {
        TStationConnectionTest::SetUpTestSuite();
        // The window loads the editor's form from the screens' resources.
        RegisterOrderingScreens();
        RegisterDesignScreens();
    }
    // The window connected in the design asked for, with three prints of
    // three pictures in one print size.
    bool Open(TMode mode = TMode::Kiosk, const QStringList& disabled = {})
    {
        // Set before Connected, so that the window comes up in this design.
        fCfg->SetKVuseMode(mode == TMode::Mobile ? Mobile : Kiosk);
        w = Connected();
        if (!w)
            return false;
        if (!disabled.isEmpty())
            w->ShopInfo()->Common()->Photographer()->SetKZTfeaturesDisabled(disabled);
        // A print size of the demonstration shop, with its prices.
        TShopInfo* shop = w->ShopInfo();
        // The sizes are asked for when they are not there yet. The wait below needs both the
        // loaded list and a ready window, since the answer arrives while the window is pumped.
        if (!shop->ProdPrintLoaded())
            shop->ProdPrintLoadAsk(w.get());
        if (!PumpUntil(*w, [&] { return shop->ProdPrintLoaded() && w->IsGuiReady(); }))
            return false;
        // Takes the first entry of the list that is not null; a shop without one makes Open return
        // false, and the test stops at its ASSERT.
        Tirage2* format = nullptr;
        for (Tirage2* t : *shop->ProdPrint()->PrintList())
            if (t && !format)
                format = t;
        if (!format)
            return false;
        TPrintOrder* order = w->GetOrder();
        product = order->TirageProductAdd(format, 1);
        // The pictures differ in width (300, 400 and 500, each 200 high) and in their green part
        // (0, 40, 80), so tests can tell them apart by size or by colour. Later tests count on
        // picture 0 being 300 x 200 in strong red without green.
        for (int i = 0; i < 3; ++i) {
            QImage pixels(300 + 100 * i, 200, QImage::Format_RGB32);
            pixels.fill(QColor(220, 40 * i, 30));
            auto p = std::make_unique<TFlakyPicture>(QStringLiteral("pic%1").arg(i), pixels);
            p->label = QStringLiteral("picture %1").arg(i);
            // The plain pointer is kept before ownership is released, so that a test can still
            // reach readsBeforeFailure.
            pictures.push_back(p.get());
            TOrderImageBase* img = p.release();
            // The order has to take this very object and not give back another one: pictures and
            // owner.uses go on addressing it.
            EXPECT_EQ(product->ImageUsedAdd(img), img);
            TImageTirageGroupData* group = order->ImagesSelectionneesTirageFind(img);
            // The picture was just added to this one product, so the first entry of its group for
            // that product is the print the editor will work on.
            owner.uses.push_back(group->TiragesFindByProd(product)->ToArray().front());
        }
        owner.panel = dynamic_cast<TPanel*>(w->FindComponent(QStringLiteral("PanelPopupImageEditor")));
        return owner.panel != nullptr;
    }
    // The editor is opened by popupAdd. The shared pointer keeps the object readable after Close,
    // which lets tests ask Opened() or read their rows' results once the popup is gone.
    std::shared_ptr<TCtrlImageEditor> Editor()
    {
        auto e = TCtrlCommonBase::Create<TCtrlImageEditor>(w.get(), &owner);
        w->popupAdd(e);
        return e;
    }
    // The texts in the order of the actions. An action without a text gives an empty string rather
    // than being skipped, so positions in the list still match those in Actions().
    QStringList ActionTexts(TCtrlImageEditor& e)
    {
        QStringList out;
        for (auto* a : e.Actions())
            out << (a->Txt() ? a->Txt()->Text() : QString());
        return out;
    }
    // Looks the effects up anew on each call and by the index in owner.uses, not by owner.current:
    // after a move to the next picture, Fx() is still the first one's. The entry must have
    // effects, because the pointer is dereferenced unchecked.
    TImageEffects& Fx(int i = 0) { return *owner.uses[i]->GetEffects(); }
    void TearDown() override
    {
        // The window goes first, while the owner it refers to, a member of this fixture, is still
        // alive and before the base takes down its own part.
        w.reset();
        TStationConnectionTest::TearDown();
    }

    std::unique_ptr<TMainNavi> w;
    std::vector<TFlakyPicture*> pictures; // the order's
    TFakeImageEditorOwner owner;
    TTirageProduct* product = nullptr;
};

// The row counts the other way round from the effects' angle and stays within 0 up to but not
// including 360. For 725 the negated angle is -725, and adding three full turns gives 355; -450
// becomes 450 and, less one turn, 90; 360 ends at 0.
TEST(ImageEditorRules, TheRotationRowShowsTheNegatedAngleFlooredInto0To360)
{
    const std::pair<float, float> cases[] = {{0, 0}, {90, 270}, {270, 90}, {-90, 90}, {-450, 90}, {725, 355}, {360, 0}};
    for (const auto& [angle, value] : cases)
        EXPECT_FLOAT_EQ(TCtrlImageEditor::RotateRowValue(angle), value) << angle;
}

// Works on a plain form without the station's window, since the row needs nothing but a style.
TEST(EditorActionSlide, TheValueFieldChecksEachKeystroke)
{
    TForm form;
    form.SetClientSize(300, 400);
    int changed = 0;
    auto* row = new TCtrlImageEditorActionSlide(&DefaultTexts().txBrightness, nullptr, true, nullptr, nullptr,
                                                [&](TComponent*) { ++changed; });
    // These setters run before any style exists, so they only store. The text "20%" appears when
    // ApplyPendingStyles leads to StyleApplied and its editRefresh.
    row->SetValueUnit(QStringLiteral("%"));
    row->SetValueMin(-100);
    row->SetValueMax(100);
    row->SetValue(20);
    row->SetParent(&form);
    ApplyPendingStyles(&form);
    ASSERT_NE(row->Edit(), nullptr);
    EXPECT_EQ(row->Edit()->Text(), QStringLiteral("20%"));
    struct TCase
    {
        const char* typed;
        float value;
        QString hint;
        const char* style;
    };
    // The rows run on one control in this order, so the value of 20 must survive three refused
    // texts before "50%" replaces it. The limits are -100 and 100: "150" and "-150" parse but lie
    // outside, "5x" does not parse and is quoted in its message, and "50%" loses the unit and
    // gives 50.
    const TCase cases[] = {
        {"150", 20, FormatText(DefaultTexts().txMaximumValue.Text(), {100.0}), "editFieldRequiredStyle"},
        {"-150", 20, FormatText(DefaultTexts().txMinimumValue.Text(), {-100.0}), "editFieldRequiredStyle"},
        {"5x", 20, FormatText(DefaultTexts().txInvalidFloatValue.Text(), {QStringLiteral("5x")}),
         "editFieldRequiredStyle"},
        {"50%", 50, QString(), "editFieldStyle"},
    };
    for (const TCase& c : cases) {
        const int before = changed;
        // Setting the text raises the same tracking event as a keystroke, which runs editValidate.
        row->Edit()->SetText(QString::fromUtf8(c.typed));
        EXPECT_FLOAT_EQ(row->Value(), c.value) << c.typed;
        EXPECT_EQ(row->EditHint(), c.hint) << c.typed;
        EXPECT_EQ(row->Edit()->StyleLookup(), QLatin1String(c.style)) << c.typed;
        // One event for an accepted text and none for a refused one. A second event would mean
        // that the field's own rewriting of its text was taken for typing.
        EXPECT_EQ(changed - before, c.hint.isEmpty() ? 1 : 0) << c.typed;
    }
    EXPECT_EQ(row->Edit()->Text(), QStringLiteral("50%"));
    // A wrong text until the refresh at the end of editing.
    row->Edit()->SetText(QStringLiteral("5x"));
    // Called directly here; in use the field's OnChange does it. It brings back the last accepted
    // value, 50, together with the normal style and an empty hint.
    row->editRefresh();
    EXPECT_EQ(row->Edit()->Text(), QStringLiteral("50%"));
    EXPECT_EQ(row->Edit()->StyleLookup(), QStringLiteral("editFieldStyle"));
    EXPECT_TRUE(row->EditHint().isEmpty());
}

// With editVisible false the other style is used, which has the two buttons but no field, so
// Edit() stays null after the style is applied.
TEST(EditorActionSlide, HoldingMoreRepeatsAndARowWithoutFieldHasNone)
{
    TForm form;
    form.SetClientSize(300, 400);
    int more = 0;
    auto* row = new TCtrlImageEditorActionSlide(&DefaultTexts().txRotate2, nullptr, false, nullptr,
                                                [&](TComponent*) { ++more; }, nullptr);
    row->SetParent(&form);
    ApplyPendingStyles(&form);
    EXPECT_EQ(row->Edit(), nullptr);
    ASSERT_NE(row->BtnMore(), nullptr);
    // StyleApplied switches the repeating on. A single Click still counts once, as the next lines
    // check.
    EXPECT_TRUE(row->BtnMore()->RepeatClick());
    row->BtnMore()->Click();
    EXPECT_EQ(more, 1);
    // The height given by the constructor is not changed by applying the style.
    EXPECT_EQ(row->Height(), 120);
    EXPECT_EQ(row->TextPart() ? row->TextPart()->Text() : QString(), DefaultTexts().txRotate2.Text());
}

// One setting of owner, design and shop with the actions it must lead to. The texts are compared
// as a whole list, so both a missing action and a changed order fail.
struct TActionCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from case to case.
    const char* name;
    bool print;
    TMode mode;
    QStringList disabled;
    QStringList texts;
    float mobileBar; // 0: no mobile bar
};

// Stands before kActionCases on purpose: that table copies the list while it is initialised, and
// objects of one source file are initialised in the order they are written. "Rotate" occurs twice,
// so the entries are told apart by position.
const QStringList kKioskPrintActions{"Rotate",        "Rotate Crop", "Fit In / Fill In", "Duplicate Image",
                                     "Fix Red Eye",   "Black & White", "Sepia",          "Rotate",
                                     "Brightness",    "Undo All"};
// Against a print, a frame lacks Rotate Crop, Fit In / Fill In, Duplicate Image and Fix Red Eye
// but has Fade. The mobile lists lack the first Rotate and Rotate Crop. A disabled feature takes
// its action out without moving the others: the third case is the first one less four entries.
const TActionCase kActionCases[] = {
    {"KioskPrint", true, TMode::Kiosk, {}, kKioskPrintActions, 0},
    {"KioskFrame", false, TMode::Kiosk, {}, {"Rotate", "Black & White", "Sepia", "Rotate", "Fade", "Brightness", "Undo All"}, 0},
    {"KioskPrintEffectsDisabled", true, TMode::Kiosk, {"FixRedEye", "B&W", "Sepia", "Brightness"},
     {"Rotate", "Rotate Crop", "Fit In / Fill In", "Duplicate Image", "Rotate", "Undo All"}, 0},
    {"MobilePrint", true, TMode::Mobile, {},
     {"Fit In / Fill In", "Duplicate Image", "Fix Red Eye", "Black & White", "Sepia", "Rotate", "Brightness", "Undo All"},
     340},
    {"MobileFrameFadeDisabled", false, TMode::Mobile, {"Fade"},
     {"Black & White", "Sepia", "Rotate", "Brightness", "Undo All"}, 270},
};

// The fixture brings the window and the owner, the second base brings GetParam().
class ImageEditorActions : public ImageEditor, public ::testing::WithParamInterface<TActionCase>
{
};

TEST_P(ImageEditorActions, FollowOwnerDesignAndShopFeatures)
{
    const TActionCase& c = GetParam();
    // Both the kind of owner and the disabled features have to be in place before Editor(), as the
    // list of actions depends on them.
    owner.print = c.print;
    ASSERT_TRUE(Open(c.mode, c.disabled)) << qPrintable(fLog.Text());
    auto e = Editor();
    EXPECT_EQ(ActionTexts(*e), c.texts);
    auto* bar = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorMobileBtnBarCont")));
    if (c.mobileBar > 0) {
        EXPECT_FLOAT_EQ(bar->Width(), c.mobileBar);
        // The count is the same for a print and a frame, although the width of the bar differs.
        EXPECT_EQ(e->MobileButtons().size(), 6u);
    } else {
        EXPECT_TRUE(e->MobileButtons().empty());
    }
    e->Close();
}

// The name function replaces the default numbering, so that a failure names its case, as in
// Cases/ImageEditorActions.FollowOwnerDesignAndShopFeatures/KioskFrame.
INSTANTIATE_TEST_SUITE_P(Cases, ImageEditorActions, ::testing::ValuesIn(kActionCases),
                         [](const ::testing::TestParamInfo<TActionCase>& i) { return std::string(i.param.name); });

// Runs the edits as one story on one picture: each case starts from what the one before left, so
// their order matters and a case cannot be moved or dropped alone. The quarter turn takes 0 to
// 270; the row's Less adds one degree (271, shown as 89) and two presses of More take two away
// (269, shown as 91). Black and white after sepia must clear sepia, and a second press switches it
// off.
TEST_F(ImageEditor, EachEditChangesTheEffectsAndMarksTheOrder)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    struct TCase
    {
        const char* name;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    const TCase cases[] = {
        {"rotate", [&] { e->actionRotate(); }, [&] { return Fx().Angle() == 270; }},
        {"rotation row less", [&] { e->actionRotateFineLess(); },
         [&] { return Fx().Angle() == 271 && e->ActionRotateFine()->Value() == 89; }},
        {"rotation row more twice", [&] { e->actionRotateFineMore(); e->actionRotateFineMore(); },
         [&] { return Fx().Angle() == 269 && e->ActionRotateFine()->Value() == 91; }},
        {"fit in", [&] { e->actionFitInFillIn(); }, [&] { return Fx().FitInMode(); }},
        {"fill in", [&] { e->actionFitInFillIn(); }, [&] { return Fx().FillInMode(); }},
        {"sepia", [&] { e->actionSepia(); }, [&] { return Fx().Sepia() && !Fx().BlackAndWhite(); }},
        {"black and white clears sepia", [&] { e->actionBlackAndWhite(); },
         [&] { return Fx().BlackAndWhite() && !Fx().Sepia(); }},
        {"black and white off", [&] { e->actionBlackAndWhite(); }, [&] { return !Fx().BlackAndWhite(); }},
        {"brightness more", [&] { e->actionBrightnessMore(); },
         [&] { return Fx().Brightness() == 2 && e->ActionBrightness()->Value() == 2; }},
        {"brightness at 100 stays", [&] { Fx().SetBrightness(100); e->actionBrightnessMore(); },
         [&] { return Fx().Brightness() == 100; }},
        {"undo", [&] { e->actionUndo(); }, [&] { return Fx().Brightness() != 100 || Fx().CanUndo(); }},
        {"undo all", [&] { e->actionUndoAll(); },
         [&] {
             // With no operation left both undo actions go dead, and so does Duplicate, which
             // needs an edit to have been made.
             return !Fx().CanUndo() && !e->ActionUndo()->Enabled() && !e->ActionUndoAll()->Enabled()
                    && !e->ActionDuplicate()->Enabled();
         }},
    };
    for (const TCase& c : cases) {
        // Cleared before each act, so that Dirty afterwards comes from this act and not from an
        // earlier one.
        w->GetOrder()->UnsetDirty();
        // The recorded calls pile up over the table, so each act is measured against the count
        // before it. More than one new call is accepted, since one case presses the row twice.
        const int sized = int(owner.calls.count(QStringLiteral("sizeChanged")));
        c.act();
        EXPECT_TRUE(c.holds()) << c.name;
        // Holds for each row of the table, even for the brightness that is already at its upper
        // end.
        EXPECT_TRUE(w->GetOrder()->Dirty()) << c.name;
        EXPECT_GT(owner.calls.count(QStringLiteral("sizeChanged")), sized) << c.name;
        EXPECT_TRUE(e->ImgTimer()->Enabled() && e->ImgTimer()->Interval() == 500) << c.name;
    }
    // Four quarter turns bring the row back.
    const float first = e->ActionRotateFine()->Value();
    // Four times -90 is a full turn, which the row's value does not show.
    for (int i = 0; i < 4; ++i)
        e->actionRotate();
    EXPECT_FLOAT_EQ(e->ActionRotateFine()->Value(), first);
    e->Close();
}

// Checks the paging through three panel heights: one that holds all actions, one that needs pages,
// and one cut so that leaving out a single action moves the page's end by exactly one.
TEST_F(ImageEditor, MoreEditingOptionsStepsThroughThePagesAndWraps)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorImageActionsLayer")));
    auto* more = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorBtnMoreActions")));
    ASSERT_TRUE(panel && more);
    // Tall enough for all: no pages.
    w->SetClientSize(1280, 1700);
    ASSERT_TRUE(PumpUntil(*w, [&] { return panel->Height() > 1300; }));
    // A next index of -1 says that there is no further page; the button for more is then hidden.
    EXPECT_EQ(e->ActionsLeftNextIdx(), -1);
    EXPECT_FALSE(more->Visible());
    for (auto* a : e->Actions())
        EXPECT_TRUE(a->Visible());
    // Short: pages, each shown action below the last, the rest hidden.
    w->SetClientSize(1280, 800);
    // The new size reaches the panel through the layout, so the test waits for the height instead
    // of reading it at once.
    ASSERT_TRUE(PumpUntil(*w, [&] { return panel->Height() < 700; }));
    ASSERT_GT(e->ActionsLeftNextIdx(), 0);
    EXPECT_TRUE(more->Visible());
    // Collects the first action of each page shown. A run through two pages gives 0, some index,
    // and 0 again, hence the three entries asked for below.
    std::vector<int> starts{e->ActionsLeftIdx()};
    // The limit of ten keeps a paging that does not come round from looping for ever; the check on
    // the last start then fails.
    for (int i = 0; i < 10; ++i) {
        const int next = e->ActionsLeftNextIdx();
        more->Click();
        // Read before the click: the next page must start where this one said it would, and the
        // last page, whose next index is not positive, leads back to 0.
        EXPECT_EQ(e->ActionsLeftIdx(), next > 0 ? next : 0);
        starts.push_back(e->ActionsLeftIdx());
        for (int k = 0; k < int(e->Actions().size()); ++k) {
            // A page runs from its start up to but not including the next start, and to the end of
            // the list when there is none.
            const bool onPage = k >= e->ActionsLeftIdx() && (e->ActionsLeftNextIdx() < 0 || k < e->ActionsLeftNextIdx());
            EXPECT_EQ(e->Actions()[k]->Visible(), onPage) << "page " << e->ActionsLeftIdx() << " action " << k;
        }
        if (starts.back() == 0)
            break;
    }
    EXPECT_GE(starts.size(), 3u) << "at least two pages, then the first again";
    EXPECT_EQ(starts.back(), 0);
    // A variable-length print has no Fit In / Fill In: the first page takes
    // the next action instead. The panel is sized so that its first page
    // ends at a button (each takes 60 with its margin) two places after
    // Fit In / Fill In, with room for 30 more.
    const float chrome = w->ClientHeight() - panel->Height();
    // chrome is the height the window needs beside the panel, so a client height of 450 more than
    // that leaves the panel 450, within the rounding the wait allows.
    w->SetClientSize(1280, 450 + chrome);
    ASSERT_TRUE(PumpUntil(*w, [&] { return std::abs(panel->Height() - 450) < 1; }));
    const int nextBefore = e->ActionsLeftNextIdx();
    ASSERT_GT(nextBefore, 0);
    // Both of the next two actions have to be buttons for the sum to work. Hiding Fit In / Fill In
    // frees 60 on top of the 30 left over; of these 90 one further button takes 60, and the second
    // no longer fits in the remaining 30. A slide row of 140 would not fit at all.
    ASSERT_NE(dynamic_cast<TCtrlImageEditorActionButton*>(e->Actions()[nextBefore]), nullptr);
    ASSERT_NE(dynamic_cast<TCtrlImageEditorActionButton*>(e->Actions()[nextBefore + 1]), nullptr);
    product->Tirage()->SetMasquerCadreRedim(true);
    e->actionsUpdate();
    // The tag tells an action taken out of the paging from one that is merely on another page, as
    // both are invisible.
    EXPECT_EQ(e->ActionFitInFillIn()->Tag(), 1);
    EXPECT_FALSE(e->ActionFitInFillIn()->Visible());
    EXPECT_EQ(e->ActionsLeftNextIdx(), nextBefore + 1);
    // The flag belongs to the print size itself, so it is put back, which also shows that the
    // paging returns to its former end.
    product->Tirage()->SetMasquerCadreRedim(false);
    e->actionsUpdate();
    EXPECT_EQ(e->ActionFitInFillIn()->Tag(), 0);
    EXPECT_EQ(e->ActionsLeftNextIdx(), nextBefore);
    e->Close();
}

TEST_F(ImageEditor, ThePictureIsPaintedInItsPrintFrame)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    // The first painting gives the editor its chance to start on the picture. The second, taken
    // after the wait, is the one whose pixels are looked at.
    RenderForm(*w);
    ASSERT_TRUE(PumpUntil(*w, [&] { return e->isGuiReady(); }));
    const QImage shot = RenderForm(*w);
    const TRectF frame = e->LastImgFrame();
    ASSERT_FALSE(frame.isEmpty());
    // The frame is in the container's coordinates and the shot in the window's, so the point goes
    // through LocalToAbsolute. A quarter of the way in keeps it clear of the frame's edge and its
    // corner handles.
    auto* container = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorImageContainer")));
    // The print frame shows the picture undimmed; around it the picture is dimmed.
    const TPointF at = container->LocalToAbsolute(frame.topLeft() + QPointF(frame.width() / 4, frame.height() / 4));
    const QColor inside = shot.pixelColor(int(at.x()), int(at.y()));
    // The picture is filled with red 220 and green 0. The limits leave some play for the painting
    // but would not accept a dimmed or another picture.
    EXPECT_GT(inside.red(), 180) << qPrintable(inside.name()) << qPrintable(fLog.Text().right(2000));
    EXPECT_LT(inside.green(), 60) << qPrintable(inside.name());
    e->Close();
}

// Unlike the other edits, this one changes nothing in the picture shown, so neither the owner is
// told nor the timer started.
TEST_F(ImageEditor, FixRedEyeOnlyChangesItsTextAndTheOrder)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    ASSERT_NE(e->ActionRedEye(), nullptr);
    // Runs the timer's handler by hand, so that nothing left over from opening is taken for an
    // effect of the action. The calls and the order's mark are cleared for the same reason.
    e->ImgTimerInvalidateImgTimer();
    owner.calls.clear();
    w->GetOrder()->UnsetDirty();
    e->actionRedEye();
    EXPECT_TRUE(Fx().RedEyes());
    // Compared by address: the action has to point at the other text object, not just show equal
    // words, so that it follows a change of language.
    EXPECT_EQ(e->ActionRedEye()->Txt(), &DefaultTexts().txFixRedEyeOn);
    EXPECT_TRUE(w->GetOrder()->Dirty());
    EXPECT_TRUE(owner.calls.isEmpty()) << qPrintable(owner.calls.join(','));
    EXPECT_FALSE(e->ImgTimer()->Enabled());
    e->actionRedEye();
    EXPECT_EQ(e->ActionRedEye()->Txt(), &DefaultTexts().txFixRedEye);
    e->Close();
}

// The log line written by the timer's handler serves as the counter. Three edits restart one timer
// and give no line yet, its expiry gives one, and closing with the timer still running adds the
// second.
TEST_F(ImageEditor, ABurstOfEditsInvalidatesOnceAndClosingRunsThePendingTimer)
{
    const QString called = QStringLiteral("TCtrlImageEditor.ImgTimerInvalidateImgTimer called");
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    e->actionSepia();
    e->actionBrightnessMore();
    e->actionBrightnessMore();
    EXPECT_EQ(fLog.Count(called), 0);
    // Stands for the 500 milliseconds running out, so the test does not have to wait.
    e->ImgTimer()->Tick();
    EXPECT_EQ(fLog.Count(called), 1);
    EXPECT_FALSE(e->ImgTimer()->Enabled());
    e->actionSepia();
    // Closed before it expired: its handler runs once at closing.
    e->Close();
    EXPECT_EQ(fLog.Count(called), 2);
}

// The owner has three uses and starts at 0, so Previous is dead at first, and after two steps Next
// is dead at index 2.
TEST_F(ImageEditor, NavigationFollowsTheOwnerAndDuplicateMakesTheNewEntryCurrent)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    auto* prev = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorBtnImgPrev")));
    auto* next = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorBtnImgNext")));
    EXPECT_FALSE(prev->Enabled());
    EXPECT_TRUE(next->Enabled());
    next->Click();
    next->Click();
    EXPECT_EQ(owner.current, 2);
    EXPECT_TRUE(prev->Enabled());
    EXPECT_FALSE(next->Enabled());
    prev->Click();
    // The owner records its other calls in the same list; the anchored pattern keeps just the two
    // movements, in their order.
    EXPECT_EQ(owner.calls.filter(QRegularExpression("^(next|previous)$")),
              (QStringList{"next", "next", "previous"}));
    // Duplicating needs an edit first.
    e->actionRotate();
    // Remembered before the duplicate is made. Afterwards the current entry must be another one,
    // while its picture has two entries for the same product.
    TImageWithEffects* was = owner.getCurrentImageData();
    e->actionDuplicateImage();
    EXPECT_NE(owner.getCurrentImageData(), was);
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("dataChanged")));
    TImageTirageGroupData* group = w->GetOrder()->ImagesSelectionneesTirageFind(owner.getCurrentImage());
    EXPECT_EQ(group->TiragesFindByProd(product)->ToArray().size(), 2u);
    e->Close();
}

// The picture picked in the jump popup, as the popup hands it over.
class TPickedPicture : public IDragOrderImage
{
public:
    explicit TPickedPicture(std::unique_ptr<TOrderImageBase> img) : fImg(std::move(img)) {}
    // Before the detach this gives the picture held here, afterwards the one handed over, so a
    // caller may still ask for it once it has taken ownership.
    TOrderImageBase* DraggedImage() override { return fImg ? fImg.get() : fDetached; }
    void DraggedImageDetach(TOrderImageBase* img) override
    {
        // Only the picture really held is released. For any other pointer ownership stays here and
        // the picture is freed with this object.
        if (fImg.get() == img)
            fDetached = fImg.release();
    }
    void DropUseEnd() override { ++useEnds; }
    int useEnds = 0;

private:
    std::unique_ptr<TOrderImageBase> fImg;
    // Remembers a picture that now has another owner; it is not freed here.
    TOrderImageBase* fDetached = nullptr;
};

// Uses a frame on a page in place of the prints, as a design step would. Book and page are made
// before the editor and so outlive it within the test.
TEST_F(ImageEditor, ChangeImageGivesTheFrameThePickedPictureWithItsEffectsReset)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    TMediaSaveProduct book(w->GetOrder());
    TTestPage page(300, 200);
    page.SetProduct(&book);
    TCustomizedFrame* frame = AddFrame(page, TTypeFrame::FrameUser, TRectF(10, 10, 150, 100));
    frame->SetImage(owner.uses[0]->GetImageSource());
    frame->SetImageEffects(std::make_unique<TImageEffects>());
    // Gives the frame an operation that can be undone, so that the empty undo list at the end
    // shows a real reset.
    frame->GetEffects()->SetAngle(90);
    // The frame takes the place of all three prints, and print is switched off to match; both
    // before the editor is made.
    owner.uses = {frame};
    owner.print = false;
    auto e = Editor();
    QImage pixels(200, 300, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    auto picked = std::make_unique<TStubPicture>(QStringLiteral("picked"), pixels);
    // Taken before the move, to check that the frame ends up with this very object and not with a
    // copy.
    TOrderImageBase* raw = picked.get();
    TPickedPicture drag(std::move(picked));
    owner.calls.clear();
    e->OnImageClick(nullptr, cpijo_changeImage, &drag);
    EXPECT_EQ(frame->Image(), raw);
    EXPECT_FALSE(frame->GetEffects()->CanUndo());
    // Exactly once: the popup that lent the picture is told that its use is over, neither left
    // waiting nor told twice.
    EXPECT_EQ(drag.useEnds, 1);
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("sizeChanged")));
    e->Close();
}

TEST_F(ImageEditor, AnotherJumpOperationIsRefused)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    // The editor answers to the change of a picture alone; the other operation raises EToDo before
    // the null picture passed here matters.
    EXPECT_THROW(e->OnImageClick(nullptr, cpijo_jump, nullptr), EToDo);
    EXPECT_EQ(e->PopupTitle(nullptr, cpijo_changeImage), DefaultTexts().txChangePhoto.Text());
    e->Close();
}

TEST_F(ImageEditor, TheBreadcrumbIsHiddenWhileOpenAndTheTopBarsNextCloses)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowPrint);
    // Makes sure that the breadcrumb shows beforehand, otherwise its absence with the editor open
    // would prove nothing.
    ASSERT_TRUE(w->getWorkflowBreadCrumbVisible());
    auto e = Editor();
    EXPECT_FALSE(w->getWorkflowBreadCrumbVisible());
    EXPECT_EQ(e->TopBarTitle(), DefaultTexts().txEditPhoto.Text());
    EXPECT_TRUE(e->hasActionNext());
    // Closes the editor itself, so this test needs no Close at its end and the breadcrumb is back
    // at once.
    EXPECT_TRUE(e->OnActionNext());
    EXPECT_FALSE(e->Opened());
    EXPECT_TRUE(w->getWorkflowBreadCrumbVisible());
}

TEST_F(ImageEditor, InTheMobileDesignABackgroundClickHidesTheLayers)
{
    ASSERT_TRUE(Open(TMode::Mobile)) << qPrintable(fLog.Text());
    auto e = Editor();
    auto* layer = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorActionsLayer")));
    e->MobileButtons()[2]->Click(); // More Tools
    EXPECT_TRUE(layer->Visible());
    // A click on the background first puts the open layer away; the editor itself must stay open.
    owner.panel->Click();
    EXPECT_FALSE(layer->Visible());
    EXPECT_TRUE(e->Opened());
    e->Close();
}

// The parts of the panel exist once its style is applied, hence the call before the first lookup.
// The lookup is repeated at each use, because a new style brings new parts.
TEST_F(ImageEditor, ThePictureInformationGradesTheQuality)
{
    ASSERT_TRUE(Open()) << qPrintable(fLog.Text());
    auto e = Editor();
    TPanel* info = dynamic_cast<TPanel*>(w->FindComponent(QStringLiteral("imageEditorImageInfo")));
    ApplyPendingStyles(info);
    auto part = [&](const char* n) { return info->FindStyleResource<TText>(QLatin1String(n)); };
    ASSERT_NE(part("imgQuality"), nullptr);
    EXPECT_EQ(part("imgName")->Text(), QStringLiteral("picture 0"));
    EXPECT_EQ(part("labelImgDPI")->Text(), DefaultTexts().txPPI.Text());
    EXPECT_EQ(part("imgSize")->Text(), QStringLiteral("300 x 200"));
    EXPECT_EQ(part("title")->Text(), product->ProductShortLabel());
    // The grade against the shop's reference resolution (no channel: no
    // reduction of it), and none when it cannot be had.
    auto* entry = dynamic_cast<TImageTirageData*>(owner.uses[0]);
    ASSERT_NE(entry, nullptr);
    // Kept to be put back at the end: the table changes the channel of an entry that belongs to
    // the order.
    const qint32 channel = entry->Channel();
    entry->SetChannel(0);
    // The print's own resolution serves as the measure, so the table holds for whatever size the
    // shop lists first.
    const qint32 dpi = entry->GetImageDPI(w.get());
    ASSERT_GT(dpi, 0);
    Photographe2* shop = w->GetWebSvcPhotographer();
    struct TCase
    {
        const char* name;
        qint32 shopDpi;
        qint32 channel;
        QString text;
        TAlphaColor colour;
    };
    // The grade follows from the print's resolution over the shop's. Equal gives 1 and good; twice
    // the reference gives one half and poor. For three quarters the reference is rounded up, so
    // the ratio cannot slip above that mark: a resolution of 100 gives 134 and about 0.746. An
    // unknown channel leaves both the grade and the number empty.
    const TCase cases[] = {
        {"at the reference", dpi, 0, DefaultTexts().txGood.Text(), 0xFF267F00},
        {"three quarters of it", qint32(std::ceil(dpi * 4.0 / 3.0)), 0, DefaultTexts().txAverage.Text(), 0xFF000000},
        {"half of it", dpi * 2, 0, DefaultTexts().txPoor.Text(), 0xFFE51C23},
        {"an unknown channel", dpi, 987654, QString(), 0xFF000000},
    };
    for (const TCase& c : cases) {
        shop->SetResolutionDpi(c.shopDpi);
        entry->SetChannel(c.channel);
        e->imageInfoUpdate();
        EXPECT_EQ(part("imgQuality")->Text(), c.text) << c.name;
        EXPECT_EQ(part("imgQuality")->Color(), c.colour) << c.name;
        EXPECT_EQ(part("imgDPI")->Text(), c.channel == 0 ? QString::number(dpi) : QString()) << c.name;
    }
    entry->SetChannel(channel);
    e->Close();
    // A frame of a designed page is titled as a picture.
    owner.print = false;
    // A second editor over the same panel, now for a frame: the title must change from the
    // product's label to the general one.
    auto f = Editor();
    ApplyPendingStyles(info);
    EXPECT_EQ(part("title")->Text(), DefaultTexts().txImageInformation.Text());
    f->Close();
}

} // namespace

// --- pointer and crop

class EditorCrop : public ImageEditor
{
protected:
    // The editor open on the first print, its frame painted.
    std::shared_ptr<TCtrlImageEditor> Painted(TMode mode = TMode::Kiosk)
    {
        // Gives null when the window does not open, the editor does not get ready, or no frame was
        // painted, so a test has a single thing to assert before it uses the frame.
        if (!Open(mode))
            return nullptr;
        auto e = Editor();
        // Two paintings with a wait between them, because LastImgFrame is the frame of the last
        // painting and the picture may not be there for the first.
        RenderForm(*w);
        if (!PumpUntil(*w, [&] { return e->isGuiReady(); }))
            return nullptr;
        RenderForm(*w);
        container = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorImageContainer")));
        return e->LastImgFrame().isEmpty() ? nullptr : e;
    }
    // Set by Painted and owned by the window, so it is null until then.
    TControl* container = nullptr;
};
using EditorPointer = EditorCrop;

// Covers the frame's limits: a corner drag keeps the opposite corner and the proportions, stops at
// the bounds when growing and at the minimum when shrinking, and a drag of the whole frame keeps
// its size.
TEST_F(EditorCrop, TheFrameDragStaysInsideTheBoundsAndAboveTheMinimum)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    const TRectF start = e->LastImgFrame();
    // The bounds: what the side panels leave of the container, 20 inside.
    const TRectF bounds = e->PictureArea().adjusted(20, 20, -20, -20);
    // Makes sure that the side panels do take room away. Were the bounds simply the container less
    // 20 on each side, the cases below could not show that the panels are respected.
    ASSERT_LT(bounds.width(), container->LocalRect().width() - 40) << "the side panels cover no part";
    e->cropModeEnter();
    ASSERT_TRUE(e->InCropMode());
    const TRectF minimum = e->MinCropImgFrame();
    EXPECT_GE(minimum.width(), 120);
    EXPECT_GE(minimum.height(), 120);
    float minW = float(minimum.width()), minH = float(minimum.height());
    // The smallest frame has the proportions of the frame at entry, so the plain minimum is first
    // brought to that shape; the shrinking cases then compare with the result.
    TImageTools::AspectRatioSizeCoerceF(minW, minH, float(start.width()), float(start.height()));
    // Far more than the window measures, so each drag runs into its limit whatever the exact
    // layout is.
    const float big = 5000;
    struct TCase
    {
        const char* name;
        TCtrlImageEditorHitTest part;
        float dx, dy;
        std::function<void(const TRectF&)> check;
    };
    const TCase cases[] = {
        {"top-left past the bounds", cieht_topLeft, -big, -big,
         [&](const TRectF& f) {
             EXPECT_GE(f.left(), bounds.left() - 0.01);
             EXPECT_GE(f.top(), bounds.top() - 0.01);
             // One side touching is enough: the proportions are kept, so the frame stops as soon
             // as either side arrives, and the other may still have room.
             EXPECT_TRUE(qAbs(f.left() - bounds.left()) < 0.01 || qAbs(f.top() - bounds.top()) < 0.01);
             EXPECT_NEAR(f.right(), start.right(), 0.01);
             EXPECT_NEAR(f.bottom(), start.bottom(), 0.01);
         }},
        {"top-left shrunk", cieht_topLeft, big, big,
         [&](const TRectF& f) {
             EXPECT_NEAR(f.width(), minW, 0.5);
             EXPECT_NEAR(f.height(), minH, 0.5);
             EXPECT_NEAR(f.right(), start.right(), 0.01);
             EXPECT_NEAR(f.bottom(), start.bottom(), 0.01);
         }},
        {"bottom-right past the bounds", cieht_bottomRight, big, big,
         [&](const TRectF& f) {
             EXPECT_LE(f.right(), bounds.right() + 0.01);
             EXPECT_LE(f.bottom(), bounds.bottom() + 0.01);
             EXPECT_NEAR(f.left(), start.left(), 0.01);
             EXPECT_NEAR(f.top(), start.top(), 0.01);
         }},
        {"top-right shrunk", cieht_topRight, -big, big,
         [&](const TRectF& f) {
             EXPECT_NEAR(f.width(), minW, 0.5);
             EXPECT_NEAR(f.left(), start.left(), 0.01);
             EXPECT_NEAR(f.bottom(), start.bottom(), 0.01);
         }},
        {"bottom-left shrunk", cieht_bottomLeft, big, -big,
         [&](const TRectF& f) {
             // For this corner shrinking means right and up, hence the positive dx with the
             // negative dy in the case.
             EXPECT_NEAR(f.height(), minH, 0.5);
             EXPECT_NEAR(f.right(), start.right(), 0.01);
             EXPECT_NEAR(f.top(), start.top(), 0.01);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each drag starts from the frame at entry, as a press does.
        e->cropModeCancel();
        // Cancelling gives back the frame at entry and entering takes it as the new start, so no
        // case inherits the drag of the one before.
        e->cropModeEnter();
        e->cropFrameDrag(c.part, c.dx, c.dy);
        c.check(e->LastImgFrame());
        // The frame keeps the proportions it had at entry.
        EXPECT_NEAR(e->LastImgFrame().width() / e->LastImgFrame().height(), start.width() / start.height(), 0.01);
    }
    // The frame panel and its handles follow the crop frame.
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorImageContainerFrame")));
    auto* corner = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorImageCornerRightBottom")));
    // The panel and its handles are placed while painting, so one is needed before their bounds
    // are read.
    RenderForm(*w);
    // The panel keeps single-precision bounds.
    const TRectF placed = panel->BoundsRect(), crop = e->LastImgFrame();
    for (const auto& [a, b] : {std::pair{placed.left(), crop.left()}, std::pair{placed.top(), crop.top()},
                               std::pair{placed.width(), crop.width()}, std::pair{placed.height(), crop.height()}})
        EXPECT_NEAR(a, b, 0.001);
    // The handle's bounds are relative to the frame panel: its centre lies at the panel's full
    // width and height, which is the frame's bottom right corner.
    EXPECT_NEAR(corner->BoundsRect().center().x(), crop.width(), 0.001);
    EXPECT_NEAR(corner->BoundsRect().center().y(), crop.height(), 0.001);
    // The whole frame is moved back inside without changing its size.
    e->cropModeCancel();
    e->cropModeEnter();
    // Made smaller first, to give the frame room to be moved in both directions.
    e->cropFrameDrag(cieht_bottomRight, -100, -100);
    const TRectF shrunk = e->LastImgFrame();
    for (const auto& [dx, dy] : {std::pair{big, big}, std::pair{-big, -big}}) {
        e->cropFrameDrag(cieht_frame, dx, dy);
        const TRectF f = e->LastImgFrame();
        EXPECT_NEAR(f.width(), shrunk.width(), 0.01);
        EXPECT_NEAR(f.height(), shrunk.height(), 0.01);
        EXPECT_TRUE(bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(f)) << dx;
    }
    e->cropModeCancel();
    // Compared exactly, not within a tolerance: cancelling restores the stored frame instead of
    // reckoning it again.
    EXPECT_EQ(e->LastImgFrame(), start);
    e->Close();
}

TEST_F(EditorCrop, RotateCropInCropModeTurnsTheFramesProportions)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    const TRectF start = e->LastImgFrame();
    e->cropModeEnter();
    e->actionRotateCrop();
    EXPECT_FALSE(Fx().CanUndo()) << "the turn is the crop frame's until applied";
    const TRectF turned = e->LastImgFrame();
    // Width and height change places about the same centre; a frame of 300 by 200 becomes one of
    // 200 by 300.
    EXPECT_NEAR(turned.width(), start.height(), 0.01);
    EXPECT_NEAR(turned.center().x(), start.center().x(), 0.01);
    e->cropFrameDrag(cieht_bottomRight, -60, -60);
    const TRectF f = e->LastImgFrame();
    // A drag after the turn must keep the turned proportions, not those the frame had at entry.
    EXPECT_NEAR(f.width() / f.height(), start.height() / start.width(), 0.01);
    // Leaving applies the crop, and only now does the turn reach the picture's effects.
    e->cropModeLeave();
    EXPECT_FALSE(e->InCropMode());
    EXPECT_NE(Fx().RotateFrame(), false);
    e->Close();
}

// Goes through the three ways out of crop mode: leaving without a drag, undoing, and applying. The
// picture first gets an angle, a zoom and an offset that differ from the defaults, so that an undo
// which reset everything instead of going back one step would show.
TEST_F(EditorCrop, LeavingAfterADragAddsOneUndoGroupAndUndoInCropModeOnlyCancels)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    Fx().AngleAdd(-90);
    Fx().SetZoom(1.2f);
    Fx().SetOffset(QPointF(3, -2));
    const auto opsBefore = Fx().Operations().size();
    const float zoom = Fx().Zoom();
    const QPointF offset = Fx().Offset();
    const float angle = Fx().Angle();
    const bool rotateFrame = Fx().RotateFrame();
    const bool framingFree = Fx().FramingFreeMode();

    e->cropModeEnter();
    e->cropModeLeave();
    EXPECT_EQ(Fx().Operations().size(), opsBefore) << "no drag, no operation";

    e->cropModeEnter();
    e->cropFrameDrag(cieht_topLeft, 80, 60);
    // Within crop mode Undo drops the frame and ends the mode; the operations made before it must
    // not lose one.
    e->actionUndo();
    EXPECT_FALSE(e->InCropMode());
    EXPECT_EQ(Fx().Operations().size(), opsBefore) << "Undo in crop mode only drops the frame";

    e->cropModeEnter();
    e->cropFrameDrag(cieht_topLeft, 80, 60);
    e->ActionApplyCrop()->Click();
    EXPECT_FALSE(e->InCropMode());
    EXPECT_GT(Fx().Operations().size(), opsBefore);
    EXPECT_TRUE(Fx().FramingFreeMode());
    EXPECT_GT(Fx().Zoom(), zoom) << "a smaller crop frame zooms in";
    // The crop may have added several operations, yet a single Undo has to take them all back. The
    // saved values are then compared one by one, since an equal count alone would not show that
    // the right ones went.
    e->actionUndo();
    EXPECT_EQ(Fx().Operations().size(), opsBefore);
    EXPECT_FLOAT_EQ(Fx().Zoom(), zoom);
    EXPECT_EQ(Fx().Offset(), offset);
    EXPECT_FLOAT_EQ(Fx().Angle(), angle);
    EXPECT_EQ(Fx().RotateFrame(), rotateFrame);
    EXPECT_EQ(Fx().FramingFreeMode(), framingFree);
    e->Close();
}

// A crop applies whole or not at all: failing midway, the picture keeps every
// operation it had, crop mode ends on the frame at entry, and the customer is told.
TEST_F(EditorCrop, ACropFailingMidwayLeavesThePictureAsItWasAndSaysSo)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    Fx().SetZoom(1.2f);
    Fx().SetOffset(QPointF(3, -2));
    // Copies type, arguments and group of each operation into values. Pointers would not do for
    // the comparison, as a restored list may hold new objects.
    const auto opsOf = [&] {
        std::vector<std::tuple<int, float, float, qint32>> ops;
        for (const TImageEffectOpItem* op : Fx().Operations())
            ops.emplace_back(int(op->OpType()), op->OpArg1(), op->OpArg2(), op->OpGroupId());
        return ops;
    };
    const auto before = opsOf();
    const TRectF start = e->LastImgFrame();
    e->cropModeEnter();
    e->cropFrameDrag(cieht_topLeft, 80, 60);
    pictures[0]->readsBeforeFailure = 1; // read once for the frame at entry, then gone
    e->ActionApplyCrop()->Click();
    // Made readable again before the checks, so that whatever asks for the size from here on, such
    // as a painting during the wait, does not fail too.
    pictures[0]->readsBeforeFailure = -1;
    EXPECT_FALSE(e->InCropMode());
    EXPECT_EQ(opsOf(), before);
    EXPECT_EQ(e->LastImgFrame(), start);
    // The message box comes up while the window is pumped, so it is waited for.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(), DefaultTexts().txCropNotApplied.Text());
    EXPECT_EQ(fLog.Count("TCtrlImageEditor.cropApply"), 1);
    // The box is answered before the editor is closed beneath it.
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    e->Close();
}

TEST_F(EditorCrop, AResizeOrAnotherCurrentUseDropsTheFrame)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    const TRectF start = e->LastImgFrame();
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"resize", [&] { container->SetWidth(container->Width() - 10); }},
        {"another use", [&] { e->goNext(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case. Fx() keeps reading the first picture even after the step to
        // the next, so the comparison below is about the picture that was left.
        const auto ops = Fx().Operations().size();
        e->cropModeEnter();
        e->cropFrameDrag(cieht_topLeft, 50, 50);
        c.act();
        EXPECT_FALSE(e->InCropMode());
        EXPECT_EQ(Fx().Operations().size(), ops);
        // Compared as strings, since two equal literals need not share an address. The frame is
        // checked for the resize alone: after the other case it belongs to another picture.
        if (c.name == std::string("resize")) {
            EXPECT_EQ(e->LastImgFrame(), start);
        }
    }
    e->Close();
}

// The alias of the fixture gives the pointer tests a suite name of their own over the same set-up.
TEST_F(EditorPointer, DraggingThePictureMovesItByTheFrameAndASecondPressEndsTheDrag)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    Fx().FramingFree(); // no correction: the raw move is seen
    const TRectF f = e->LastImgFrame();
    const QPointF start = f.center();
    container->ReplayMouseDown(TMouseButton::Left, {}, start);
    EXPECT_EQ(e->HitTest(), cieht_image);
    EXPECT_EQ(container->Cursor(), TCursor::SizeAll);
    container->ReplayMouseMove(TShiftFlag::Left, start + QPointF(f.width() / 2, 0));
    container->ReplayMouseMove(TShiftFlag::Left, start + QPointF(f.width(), 0));
    // An offset of 100 stands for one frame width. The moves go to half a width and then to a
    // whole one, both measured from the press; adding them up step by step would give 150.
    EXPECT_NEAR(Fx().Offset().x(), 100, 0.01) << "from the drag's start, not step by step";
    EXPECT_NEAR(Fx().Offset().y(), 0, 0.01);
    // A second press while dragging ends the drag; the move that follows only moves the cursor.
    e->imageMouseDown(start);
    EXPECT_FALSE(e->MoveStarted());
    e->imageMouseMove(start + QPointF(-f.width(), 0));
    EXPECT_NEAR(Fx().Offset().x(), 100, 0.01);
    // A corner press outside crop mode starts it and drags the crop frame.
    e->imageMouseDown(f.topLeft());
    EXPECT_EQ(e->HitTest(), cieht_topLeft);
    EXPECT_EQ(container->Cursor(), TCursor::SizeNWSE);
    // The same press that moved the picture from the centre now reshapes the frame, because it
    // began on a corner.
    e->imageMouseMove(f.topLeft() + QPointF(40, 40));
    EXPECT_TRUE(e->InCropMode());
    e->imageMouseUp();
    EXPECT_FALSE(e->MoveStarted());
    e->Close();
}

// One point, five inside the top left corner, is asked twice: outside crop mode it belongs to the
// picture, within it to the corner. The centre changes likewise from the picture to the frame.
TEST_F(EditorPointer, InTheMobileDesignTheCornersAreNotGrabbedOutsideCropMode)
{
    auto e = Painted(TMode::Mobile);
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    const TRectF f = e->LastImgFrame();
    const QPointF inside = f.topLeft() + QPointF(5, 5);
    e->hitTestUpdate(inside);
    EXPECT_EQ(e->HitTest(), cieht_image);
    e->MobileButtons()[1]->Click(); // Crop
    EXPECT_TRUE(e->InCropMode());
    e->hitTestUpdate(inside);
    EXPECT_EQ(e->HitTest(), cieht_topLeft);
    e->hitTestUpdate(f.center());
    EXPECT_EQ(e->HitTest(), cieht_frame);
    // The same button leads into crop mode and out of it.
    e->MobileButtons()[1]->Click();
    EXPECT_FALSE(e->InCropMode());
    // Thirty outside the corner is beyond its reach as well.
    e->hitTestUpdate(f.topLeft() - QPointF(30, 30));
    EXPECT_EQ(e->HitTest(), cieht_none);
    e->Close();
}

// The cases build on each other. Ctrl and Shift turn by one degree a notch, up and back to 0.
// Without a key a notch multiplies or divides the zoom by 1.05, so one up and one down return to
// 1, and a further one down gives 1 / 1.05, about 0.952.
TEST_F(EditorPointer, TheWheelTurnsWithCtrlOrShiftAndZoomsOtherwise)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    Fx().FramingFree();
    struct TCase
    {
        TShiftState shift;
        int delta;
        float angle, zoom;
    };
    const TCase cases[] = {
        {TShiftFlag::Ctrl, 120, 1, 1},
        {TShiftFlag::Shift, -120, 0, 1},
        {{}, 120, 0, 1.05f},
        {{}, -120, 0, 1},
        {{}, -120, 0, 0.95238096f},
    };
    for (const TCase& c : cases) {
        container->ReplayMouseWheel(c.shift, c.delta);
        EXPECT_NEAR(Fx().Angle(), c.angle, 1e-4) << c.delta;
        EXPECT_NEAR(Fx().Zoom(), c.zoom, 1e-4) << c.delta;
    }
    e->Close();
}

// The fingers start 100 apart, side by side. The second then moves to 200 straight below the
// first: twice the distance gives zoom 2, and from right to down is a turn of 90 degrees.
TEST_F(EditorPointer, TwoFingerGesturesTurnAndZoomThePicture)
{
    auto e = Painted();
    ASSERT_TRUE(e) << qPrintable(fLog.Text().right(2000));
    Fx().FramingFree();
    const TPointF c = container->LocalToAbsolute(e->LastImgFrame().center());
    auto pt = [](int id, TPointF p, TTouchState s) { return TTouchPoint{id, p, s}; };
    w->Touch({pt(1, c - QPointF(50, 0), TTouchState::Pressed)}, 0);
    w->Touch({pt(2, c + QPointF(50, 0), TTouchState::Pressed)}, 5);
    // The second finger goes round to straight below the first, twice as far.
    w->Touch({pt(2, c - QPointF(50, 0) + QPointF(0, 200), TTouchState::Moved)}, 10);
    // The first finger alone could have begun to drag the picture; with two down there must be no
    // drag beside the gesture.
    EXPECT_FALSE(e->MoveStarted());
    EXPECT_NEAR(Fx().Zoom(), 2, 0.05);
    // A full turn is added before the remainder, so that -270 counts as 90.
    EXPECT_NEAR(std::fmod(Fx().Angle() + 360, 360), 90, 1) << Fx().Angle();
    w->Touch({pt(1, c - QPointF(50, 0), TTouchState::Released), pt(2, c, TTouchState::Released)}, 20);
    e->Close();
}

// --- quantity rows of the print sizes

class TirageQty : public ImageEditor
{
protected:
    // The catalogue's sizes A, B, C, D...: the first picture in A (with a
    // duplicate) and in B; C is the workflow's current line (with the second
    // picture), D is ordered (the second picture) but not a line of the workflow.
    // Empty when ready, else what is missing.
    std::string Ordered()
    {
        if (!Open())
            return "no window";
        order = w->GetOrder();
        data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
        catalogue = data->getPrintProductListNoFilter();
        // The product's size first, then the others in the catalogue's order.
        sizes = {product->Tirage()};
        // The test for null belongs to the check that follows: without a catalogue sizes keeps its
        // one entry, and the function returns before catalogue is dereferenced.
        for (int i = 0; catalogue && i < catalogue->GetCount(); ++i)
            if (catalogue->GetItem(i) != product->Tirage())
                sizes.push_back(catalogue->GetItem(i));
        // Five sizes are needed, since the tests reach up to size(4), the first one without any
        // print.
        if (sizes.size() < 5 || !catalogue->Contains(product->Tirage()))
            return "catalogue of " + std::to_string(sizes.size()) + " sizes";
        pB = order->TirageProductAdd(size(1), 1);
        pC = order->TirageProductAdd(size(2), 1);
        pD = order->TirageProductAdd(size(3), 1);
        TOrderImageBase* p0 = owner.uses[0]->GetImageSource();
        TOrderImageBase* p1 = owner.uses[1]->GetImageSource();
        if (pB->ImageUsedAdd(p0) != p0 || pC->ImageUsedAdd(p1) != p1 || pD->ImageUsedAdd(p1) != p1)
            return "prints not made";
        TImageTirageGroupData* g0 = order->ImagesSelectionneesTirageFind(p0);
        entryA = dynamic_cast<TImageTirageData*>(owner.uses[0]);
        entryB = g0->TiragesFindByProd(pB)->First();
        // The same picture a second time in the same size, so a size alone does not identify a
        // row.
        entryA2 = g0->TirageDuplicate(w.get(), entryA);
        data->currentPrintProductList()->Add(pB);
        data->currentPrintProductList()->Add(pC);
        // The current line is one that has no print of the first picture, which gives the rows a
        // case between the picture's own sizes and the merely ordered ones.
        data->SetcurrentPrintProduct(pC);
        return entryA && entryB && entryA2 ? "" : "entries not made";
    }
    Tirage2* size(int i) const { return sizes.at(size_t(i)); }
    // More Sizes until the row's page shows, its style applied.
    static bool Shown(TCtrlImageEditor& e, TCtrlImageEditorTirageQty* row)
    {
        // One click more than there are rows is enough to pass every page, so a row that does not
        // turn up ends the loop and gives false.
        for (size_t i = 0; i <= e.TirageRows().size() && !(row->Parent() && row->Visible()); ++i)
            e.moreSizesClick();
        // The buttons are parts of the style, so it is applied at once instead of waiting for the
        // window.
        row->ApplyStyleLookup();
        return row->Visible() && row->BtnMore();
    }
    static TCtrlImageEditorTirageQty* RowOf(TCtrlImageEditor& e, const Tirage2* size)
    {
        // Finds rows without an entry only: a size the picture is already printed in gives null.
        for (auto* r : e.TirageRows())
            if (r->Tirage() == size && !r->TirageData())
                return r;
        return nullptr;
    }

    TPrintOrder* order = nullptr;
    std::shared_ptr<TWorkflowDataProductPrint> data;
    std::shared_ptr<IArcList<Tirage2*>> catalogue;
    std::vector<Tirage2*> sizes;
    TTirageProduct *pB = nullptr, *pC = nullptr, *pD = nullptr;
    TImageTirageData *entryA = nullptr, *entryB = nullptr, *entryA2 = nullptr;
};

TEST_F(TirageQty, TheRowsListThePicturesSizesThenTheWorkflowsThenTheCatalogues)
{
    ASSERT_EQ(Ordered(), "") << qPrintable(fLog.Text().right(2000));
    auto e = Editor();
    struct TRow
    {
        const Tirage2* size;
        const TImageTirageData* entry;
        const TTirageProduct* product;
    };
    // The current entry, the picture's entries of the workflow's lines, its
    // other entries (the duplicate: A twice), the current line, the ordered
    // sizes, then the rest of the catalogue.
    std::vector<TRow> want = {{size(0), entryA, product}, {size(1), entryB, pB}, {size(0), entryA2, product},
                              {size(2), nullptr, pC},     {size(3), nullptr, pD}};
    for (int i = 4; i < int(sizes.size()); ++i)
        want.push_back({size(i), nullptr, nullptr});
    ASSERT_EQ(e->TirageRows().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        TCtrlImageEditorTirageQty* r = e->TirageRows()[i];
        ASSERT_TRUE(Shown(*e, r)) << i;
        EXPECT_EQ(r->Tirage(), want[i].size) << i;
        EXPECT_EQ(r->TirageData(), want[i].entry) << i;
        EXPECT_EQ(r->Product(), want[i].product) << i;
        EXPECT_EQ(r->Qty(), want[i].entry ? 1 : 0) << i;
        EXPECT_EQ(r->TextPart() ? r->TextPart()->Text() : QString(),
                  TProductSizeText::FormatTirageName(*want[i].size, plm_short))
            << i;
    }
    // A second build over rows still there is a fault of the caller.
    try {
        // Called with the rows still in place, it must refuse rather than add a second set. The
        // text is compared too, so that another exception does not pass for this one.
        e->tirageSelectionMake();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("TCtrlImageEditor.tirageSelectionMake: unexpected call"));
    }
    e->Close();
    // Every entry had a quantity: closing deleted none.
    EXPECT_EQ(order->ImagesSelectionneesTirageFind(entryA->Image())->Formats().size(), 3u);
}

TEST_F(TirageQty, MoreOnASizeNotOrderedMakesItsPrintAndTheFieldKeepsTheRange)
{
    ASSERT_EQ(Ordered(), "") << qPrintable(fLog.Text().right(2000));
    auto e = Editor();
    Tirage2* fresh = size(4);
    // Checked first, so that the product found after the click is known to come from it.
    ASSERT_EQ(order->TirageProductFind(fresh), nullptr);
    TCtrlImageEditorTirageQty* row = RowOf(*e, fresh);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Shown(*e, row));
    ASSERT_TRUE(row->BtnMore() && row->BtnLess() && row->Edit());
    // A row without an entry counts as 0, so there is nothing to take away.
    EXPECT_FALSE(row->BtnLess()->Enabled());
    // Unlike the slide rows, a held button here does not repeat.
    EXPECT_FALSE(row->BtnMore()->RepeatClick());
    owner.calls.clear();
    // One click does the whole chain: the product, its entry for this picture with quantity 1, the
    // line in the workflow, and the change of the current print.
    row->BtnMore()->Click();
    TTirageProduct* made = order->TirageProductFind(fresh);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Quantity(), 1);
    EXPECT_EQ(row->Product(), made);
    ASSERT_NE(row->TirageData(), nullptr);
    EXPECT_EQ(row->TirageData()->Quantity(), 1);
    EXPECT_EQ(row->TirageData()->Image(), entryA->Image());
    EXPECT_TRUE(data->currentPrintProductList()->Contains(made));
    // The new print is the one edited now.
    EXPECT_EQ(owner.getCurrentImageData(), static_cast<TImageWithEffects*>(row->TirageData()));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("dataChanged")));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("qtyChanged")));
    EXPECT_EQ(row->Edit()->Text(), QStringLiteral("1"));
    EXPECT_TRUE(row->BtnLess()->Enabled());

    struct TCase
    {
        const char* typed;
        qint32 qty;
        QString hint;
    };
    // The field takes whole numbers from 0 to 9999. A refused text leaves the quantity at 1, "2.5"
    // being refused as no number at all, and the last row goes to the upper end.
    const TCase cases[] = {
        {"10000", 1, FormatText(DefaultTexts().txMaximumValue.Text(), {9999.0})},
        {"-1", 1, FormatText(DefaultTexts().txMinimumValue.Text(), {0.0})},
        {"2.5", 1, FormatText(DefaultTexts().txInvalidFloatValue.Text(), {QStringLiteral("2.5")})},
        {"x", 1, FormatText(DefaultTexts().txInvalidFloatValue.Text(), {QStringLiteral("x")})},
        {"9999", 9999, QString()},
    };
    for (const TCase& c : cases) {
        row->Edit()->SetText(QString::fromUtf8(c.typed));
        EXPECT_EQ(row->Qty(), c.qty) << c.typed;
        EXPECT_EQ(row->EditHint(), c.hint) << c.typed;
        EXPECT_EQ(row->Edit()->StyleLookup(),
                  c.hint.isEmpty() ? QStringLiteral("editFieldStyle") : QStringLiteral("editFieldRequiredStyle"))
            << c.typed;
    }
    EXPECT_FALSE(row->BtnMore()->Enabled());
    // Set by code a quantity too high is cut to the limit, while the same excess typed into the
    // field is refused with a hint.
    row->SetQty(20000);
    EXPECT_EQ(row->Qty(), 9999);
    // Set to 0 the entry stays while the rows are there.
    row->Edit()->SetText(QStringLiteral("0"));
    EXPECT_EQ(row->Qty(), 0);
    EXPECT_FALSE(row->BtnLess()->Enabled());
    TImageTirageData* entry = row->TirageData();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(made->IsImageUsed(entryA->Image()));
    e->Close();
    // Freed at 0: the entry went, and its product with it.
    EXPECT_EQ(order->TirageProductFind(fresh), nullptr);
    EXPECT_FALSE(data->currentPrintProductList()->Contains(made));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("dataDestroyed")));
}

// A row touched makes an entry at 0 the edited one; still 0 when the rows
// go, it is deleted, and its product unless something else keeps it.
TEST_F(TirageQty, AnEntryTouchedAndLeftAtZeroGoesWhenTheRowsGo)
{
    struct TCase
    {
        const char* name;
        int size;
        bool productStays;
        bool byClose;
    };
    // A size nobody else uses loses its product, whether the rows go by moving on or by closing.
    // The product stays when it is the workflow's current line or still holds the second picture.
    const TCase cases[] = {
        {"a size not ordered, moving on", 4, false, false},
        {"a size not ordered, closing", 4, false, true},
        {"the workflow's current line", 2, true, false},
        {"a size with another picture's print", 3, true, true},
    };
    ASSERT_EQ(Ordered(), "") << qPrintable(fLog.Text().right(2000));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, so that the rows are built for the first picture again.
        owner.current = 0;
        auto e = Editor();
        TCtrlImageEditorTirageQty* row = RowOf(*e, size(c.size));
        ASSERT_NE(row, nullptr);
        row->rowSelect();
        TImageTirageData* entry = row->TirageData();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Quantity(), 0);
        EXPECT_EQ(owner.getCurrentImageData(), static_cast<TImageWithEffects*>(entry));
        TTirageProduct* made = order->TirageProductFind(size(c.size));
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->IsImageUsed(entryA->Image()));
        if (c.byClose) {
            e->Close();
        } else {
            // Another picture: the rows are made again for it.
            owner.current = 1;
            // The owner's position was moved behind the editor's back, so this step arrives at the
            // first picture again; on the way the old rows are freed and new ones made.
            e->goPrevious();
            EXPECT_FALSE(e->TirageRows().empty());
            e->Close();
        }
        // A product that went is freed: only what stays is asked.
        TTirageProduct* left = order->TirageProductFind(size(c.size));
        EXPECT_EQ(left, c.productStays ? made : nullptr);
        // Expected for size D too, which was no line of the workflow at the start: touching its
        // row made it one, and it stays as long as the product does.
        EXPECT_EQ(data->currentPrintProductList()->Contains(made), c.productStays);
        if (left) {
            EXPECT_FALSE(left->IsImageUsed(entryA->Image()));
        }
    }
}

TEST_F(TirageQty, TheRowsArePagedAndADesignFrameHasNone)
{
    ASSERT_EQ(Ordered(), "") << qPrintable(fLog.Text().right(2000));
    auto e = Editor();
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorPrintsActions")));
    auto* more = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorBtnMoreSizes")));
    ASSERT_TRUE(panel && more);
    RenderForm(*w);
    const int n = int(e->TirageRows().size());
    auto shown = [&] {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            if (e->TirageRows()[i]->Visible())
                out.push_back(i);
        return out;
    };
    // Without a second page the walk below would show nothing, so this comes first.
    ASSERT_GT(e->TirageSelNextIdx(), 0) << "all " << n << " rows on one page of " << panel->Height();
    std::vector<int> pages;
    std::vector<int> seen;
    // Ends when the start is back at 0; the count of rows bounds it, as a page holds at least one.
    for (int page = 0; page < n && (page == 0 || e->TirageSelIdx() != 0); ++page) {
        const std::vector<int> s = shown();
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.front(), e->TirageSelIdx());
        // One block of rows top to bottom, inside the panel above More Sizes.
        for (size_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(s[k], s.front() + int(k));
            auto* r = e->TirageRows()[s[k]];
            EXPECT_EQ(r->Parent(), panel);
            if (k > 0) {
                // Rows are 100 high with a gap of 10, so tops are at least 110 apart, less half a
                // unit for rounding.
                EXPECT_GE(r->Position().y(), e->TirageRows()[s[k - 1]]->Position().y() + 100 + 10 - 0.5);
            }
            EXPECT_LE(r->Position().y() + r->Height(), panel->Height() - more->Height());
        }
        EXPECT_TRUE(more->Visible());
        seen.insert(seen.end(), s.begin(), s.end());
        pages.push_back(e->TirageSelIdx());
        more->Click();
    }
    // Every row once, then back to the first page.
    std::vector<int> all(n);
    std::iota(all.begin(), all.end(), 0);
    // Equality with 0, 1, 2 and so on shows at once that no row was skipped, shown twice or out of
    // order.
    EXPECT_EQ(seen, all);
    EXPECT_GE(pages.size(), 2u);
    EXPECT_EQ(e->TirageSelIdx(), 0);
    e->Close();

    // For a frame there are no print sizes to order, so the panel is hidden and not just left
    // empty.
    owner.print = false;
    auto frame = Editor();
    EXPECT_TRUE(frame->TirageRows().empty());
    EXPECT_FALSE(panel->Visible());
    frame->Close();
}

// The kiosk's turn-over while the editor is open: the editor closes before
// the order goes, so the rows' clean-up still finds the order it changed.
TEST_F(TirageQty, AnOrderResetClosesTheEditorBeforeTheOrderGoes)
{
    ASSERT_EQ(Ordered(), "") << qPrintable(fLog.Text().right(2000));
    auto e = Editor();
    TCtrlImageEditorTirageQty* row = RowOf(*e, size(4));
    ASSERT_NE(row, nullptr);
    // Makes a product and an entry at 0, which the closing rows have to delete from the order
    // while it still exists.
    row->rowSelect();
    ASSERT_NE(order->TirageProductFind(size(4)), nullptr);
    w->orderCancel();
    EXPECT_FALSE(e->Opened());
    // A new order, without the print the row made.
    ASSERT_NE(w->GetOrder(), nullptr);
    EXPECT_EQ(w->GetOrder()->TirageProductFind(size(4)), nullptr);
    // The name would stand in the log if the clean-up of the rows had failed and been caught on
    // the way.
    EXPECT_FALSE(fLog.Text().contains(QStringLiteral("tirageSelectionFree"))) << qPrintable(fLog.Text().right(2000));
}
