/*
 * Checks the print-ordering list and its crop-check variant, from plain rules up to a painted
 * picture. The first tests run tables of cases through the free functions for buttons, quantities,
 * crop offset and crop frame, with no list involved. The later ones share a fixture that builds an
 * order with three products, feeds stub pictures into a styled list and reads the result back
 * through folders and elements found by label and id. A picture belongs to the fixture until the
 * order takes it, and a test must hand it over at that moment. A fed list has elements, but their
 * controls are only used after the fixture has settled.
 */
#include "listviews/printsel/print_sel_list.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "listviews/testsupport/styled_list_fixture.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/print_group.h"
#include "order/effects/image_effects.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Both directories are macros that must expand to string literals, because they are joined to the
// adjacent literals at compile time.
const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/listviews-printsel-goldens");

TEST(PrintRules, ButtonsFollowValidityCurrentAndPrint)
{
    // The picture's state comes first in each row, then the buttons expected for it. Validity
    // outranks the rest: the invalid row is current and printed, yet shows nothing.
    struct TCase
    {
        const char* name;
        bool valid, current, print;
        int qty;
        bool less, more;
        const char* moreStyle;
        // Visible and enabled are separate: at quantity 9999 the plus button stays visible but is
        // disabled, so the layout of the buttons does not change at the limit.
        bool moreEnabled, fullScreen;
    };
    const std::vector<TCase> cases{
        {"invalid picture", false, true, true, 3, false, false, "", false, false},
        {"bare, not current", true, false, false, 0, false, false, "", false, false},
        {"bare, current", true, true, false, 0, false, true, "btnfloatingwhitemore", true, false},
        {"printed, current", true, true, true, 3, true, true, "btnfloatingwhitemore", true, true},
        {"printed, current, at the largest", true, true, true, 9999, true, true, "btnfloatingwhitemore", false, true},
        {"printed, not current", true, false, true, 3, false, true, "btnfloatingwhiteselect", true, false},
    };
    for (const TCase& c : cases) {
        const TPrintButtonsState s = PrintButtonsState(c.valid, c.current, c.print, c.qty, true);
        EXPECT_EQ(s.lessVisible, c.less) << c.name;
        EXPECT_EQ(s.moreVisible, c.more) << c.name;
        EXPECT_EQ(s.moreStyle, QString::fromLatin1(c.moreStyle)) << c.name;
        EXPECT_EQ(s.moreEnabled, c.moreEnabled) << c.name;
        EXPECT_EQ(s.fullScreenVisible, c.fullScreen) << c.name;
        // The formula leaves out the last argument because the loop always passes true for it; the
        // check after the loop covers false.
        EXPECT_EQ(s.contentTakesPointer, c.valid && c.current && c.print) << c.name;
    }
    // Edits beyond moves: the crop is not dragged.
    EXPECT_FALSE(PrintButtonsState(true, true, true, 1, false).contentTakesPointer);
}

TEST(PrintRules, QuantitiesStopAtOneAndAtTheLargest)
{
    struct TCase
    {
        int qty, less, more;
        const char* text;
    };
    // The two ends differ: minus at 1 goes to 0, which removes the print, while plus at 9999 stays
    // at 9999. The wording changes between 1 and 2.
    const std::vector<TCase> cases{
        {1, 0, 2, "1 __print"},
        {2, 1, 3, "2 __prints"},
        {9998, 9997, 9999, "9998 __prints"},
        {9999, 9998, 9999, "9999 __prints"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PrintQtyAfterLess(c.qty), c.less) << c.qty;
        EXPECT_EQ(PrintQtyAfterMore(c.qty), c.more) << c.qty;
        EXPECT_EQ(PrintQtyText(c.qty), QString::fromLatin1(c.text)) << c.qty;
    }
    // Numbers are padded to two digits, and further prints start at 1 because "00" is the id of
    // the picture's main element.
    EXPECT_EQ(PrintElementId(1), QStringLiteral("01"));
    EXPECT_EQ(PrintElementId(12), QStringLiteral("12"));
}

TEST(PrintRules, TheCropMovesAgainstTheFingerInPercentOfTheFrame)
{
    struct TCase
    {
        TPointF start, press, pos;
        TSizeF frame;
        TPointF offset;
    };
    // First row: 20 to the right over a frame 200 wide is 10 percent, so the offset goes from 0 to
    // -10. Third row: -10 of 100 and +10 of 50 are -10 and +20 percent, which turn (5, -5) into
    // (15, -25). In the last row only the width is zero, yet the vertical offset stays as well,
    // although 50 of 100 would be a valid share.
    const std::vector<TCase> cases{
        {{0, 0}, {10, 10}, {30, 10}, {200, 100}, {-10, 0}},
        {{0, 0}, {10, 10}, {10, 35}, {200, 100}, {0, -25}},
        {{5, -5}, {50, 50}, {40, 60}, {100, 50}, {15, -25}},
        // A frame never drawn moves nothing.
        {{3, 4}, {0, 0}, {50, 50}, {0, 100}, {3, 4}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PrintCropOffset(c.start, c.press, c.pos, c.frame), c.offset);
}

TEST(PrintRules, TheCropFramePlacedThroughTheInverseOfTheEditOperations)
{
    // The picture drawn at (10, 20, 300, 200); the frame is the largest
    // rectangle of the format's shape inside it.
    const TRectF drawn(10, 20, 300, 200);
    struct TCase
    {
        const char* name;
        TSizeF frame;
        float angle;
        float zoom;
        TPointF offset;
        TRectF shown;
    };
    // The picture's centre is (160, 120), so an untouched 150 by 200 frame starts at 160 - 75 =
    // 85. An offset of 20 percent is 30 of the 150, and the frame goes left to 55. At zoom 2 the
    // frame is shown as 75 by 100 and the same offset moves it by 15, so its left edge is 160 - 15
    // - 37.5 = 107.5. At 90 degrees a 10 percent offset is 15, taken from the top: 45 becomes 30.
    const std::vector<TCase> cases{
        {"untouched", {150, 200}, 0, 1, {0, 0}, {85, 20, 150, 200}},
        {"moved right in the print, frame goes left", {150, 200}, 0, 1, {20, 0}, {55, 20, 150, 200}},
        {"moved left to the picture's edge", {150, 200}, 0, 1, {-50, 0}, {160, 20, 150, 200}},
        {"wide frame moved down", {300, 150}, 0, 1, {0, 10}, {10, 30, 300, 150}},
        {"zoomed: half the frame, the move still in percent of the frame", {150, 200}, 0, 2, {20, 0},
         {107.5, 70, 75, 100}},
        {"turned 90: the frame lies across", {150, 200}, 90, 1, {0, 0}, {60, 45, 200, 150}},
        {"turned 90 and moved: the shift goes up the picture", {150, 200}, 90, 1, {10, 0}, {60, 30, 200, 150}},
        {"turned 270 and moved: the shift goes down", {150, 200}, 270, 1, {10, 0}, {60, 60, 200, 150}},
        {"turned 180 and moved: the shift is mirrored", {150, 200}, 180, 1, {20, 0}, {115, 20, 150, 200}},
    };
    for (const TCase& c : cases) {
        TImageEffects fx;
        // Only values that differ from the neutral ones are set, so the untouched row passes an
        // effects object without any operation. That is another case than the null pointer checked
        // after the loop.
        if (c.angle != 0)
            fx.SetAngle(c.angle);
        if (c.zoom != 1)
            fx.SetZoom(c.zoom);
        if (c.offset != TPointF(0, 0))
            fx.SetOffset(c.offset);
        // The frame is mapped from its own origin, and the result is the bounding rectangle. That
        // is why a quarter turn shows up as exchanged width and height.
        const TRectF got = PrintCropFrameMatrix(&fx, drawn, c.frame).MapRect(TRectF(TPointF(0, 0), c.frame));
        EXPECT_NEAR(got.left(), c.shown.left(), 1e-3) << c.name;
        EXPECT_NEAR(got.top(), c.shown.top(), 1e-3) << c.name;
        EXPECT_NEAR(got.width(), c.shown.width(), 1e-3) << c.name;
        EXPECT_NEAR(got.height(), c.shown.height(), 1e-3) << c.name;
    }
    // A print without edit operations shows the frame centred.
    const TRectF bare = PrintCropFrameMatrix(nullptr, drawn, {150, 200}).MapRect(TRectF(0, 0, 150, 200));
    EXPECT_EQ(bare, TRectF(85, 20, 150, 200));
}

// --- the list over an order with three print products

struct PrintListKind
{
    // Selects the list class the fixture creates. The fixture's factory reads it while the fixture
    // object is being built, so it has to be set before that; setting it in SetUp would be too
    // late.
    static inline bool sCrop = false;
};

// An order with three print products, two of which the workflow knows, and a list over it. Tests
// create pictures with picture() or printed(), pass them to feed() and look at the elements by id.
struct PrintList : ::testing::Test
{
    void SetUp() override
    {
        for (auto* f : {&f1, &f2, &f3}) {
            f->SetId(int(10 + (f - &f1)));
            f->SetLargeur(10);
            f->SetLongueur(15);
        }
        order = fx.frame.GetOrder();
        current = order->TirageProductAdd(&f1, 1);
        other = order->TirageProductAdd(&f2, 1);
        outside = order->TirageProductAdd(&f3, 1);
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&fx.frame);
        // Each product made current joins the workflow's products, and the last one stays current.
        // The third product is never set, so its prints belong to the order but must not appear in
        // the list.
        data->SetcurrentPrintProduct(other);
        data->SetcurrentPrintProduct(current);
        fx.list->SetBitmapTaskQueue(&fx.queue);
    }
    // A picture the order may take; the test frees what it did not.
    TOrderImageBase* picture(const QString& id)
    {
        auto p = std::make_unique<TStubPicture>(id, QImage());
        p->label = id;
        return kept.emplace_back(std::move(p)).get();
    }
    // Call this once the order has taken the picture. The entry in kept gives up its pointer and
    // stays behind as null; without this the picture would have two owners and be freed twice.
    void given(TOrderImageBase* img)
    {
        for (auto& k : kept)
            if (k.get() == img)
                k.release();
    }
    TOrderImageBase* printed(const QString& id, std::initializer_list<TTirageProduct*> prods)
    {
        // Orders one print per product. The returned pointer must be the picture itself, which
        // shows that the order uses this very object. Pass at least one product: ownership is
        // given up at the end in any case, so with an empty list nobody would own the picture.
        TOrderImageBase* img = picture(id);
        for (TTirageProduct* p : prods)
            EXPECT_EQ(p->ImageUsedAdd(img), img);
        given(img);
        return img;
    }
    void feed(const std::vector<TOrderImageBase*>& pics)
    {
        // The order of calls is start, reset with the sort kind, one call per picture, end. The
        // pictures come without a repository.
        fx.list->ImageFeedStart();
        fx.list->ImageFeedReset(psgb_filename);
        for (TOrderImageBase* p : pics)
            fx.list->ImageFeed(nullptr, p);
        fx.list->ImageFeedEnd();
    }
    std::shared_ptr<TKVguiVarSizePrintFolder> folderOf(TOrderImageBase* img)
    {
        // The path is built from the same sort label and sub path the picture reports, so a label
        // must be unique within a test.
        return std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(
            fx.list->folderByPath(img->ImageLabelForSort() + QStringLiteral("|") + img->ImageSubPathForSort(),
                                  vf_required));
    }
    std::shared_ptr<TKVguiVarSizePrintImg> element(TOrderImageBase* img, const QString& id)
    {
        // The index is an output of the lookup that is not needed here. The result may be null, so
        // tests check it where the element may be absent.
        int index;
        return std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(folderOf(img)->elementByID(id, index, vf_optional));
    }
    QStringList ids(TOrderImageBase* img)
    {
        QStringList out;
        for (const TVarItemRef& e : folderOf(img)->enumSnapshot())
            out << e->ID();
        return out;
    }

    // Declared before the fixture object and so destroyed after it: the order's products were
    // created from the addresses of these formats.
    Tirage2 f1, f2, f3;
    TStyledListFixture<TKVguiVarSizeListViewPrintImgSel> fx{[](TForm& f, TListTestFrame& m) {
                                                                 return PrintListKind::sCrop
                                                                            ? new TKVguiVarSizeListViewPrintImgCrop(&f, &m, nullptr)
                                                                            : new TKVguiVarSizeListViewPrintImgSel(&f, &m, nullptr);
                                                             },
                                                             800, 560};
    // Freed before the frame, whose cache they tell.
    std::vector<std::unique_ptr<TOrderImageBase>> kept;
    // Plain pointers into the frame's order, which are not freed here.
    TPrintOrder* order = nullptr;
    TTirageProduct* current = nullptr;
    TTirageProduct* other = nullptr;
    TTirageProduct* outside = nullptr;
};

TEST_F(PrintList, APictureShowsOncePerPrintOfTheWorkflowsProducts)
{
    TOrderImageBase* img = printed("a", {current, other, outside});
    TImageTirageGroupData* group = order->ImagesSelectionneesTirageFind(img);
    ASSERT_TRUE(group);
    // The duplicate gives the current product a second print of the same picture, which needs an
    // element of its own because "00" already shows the first.
    TImageTirageData* second = group->TirageDuplicate(&fx.frame, group->TiragesFindByProd(current)->ToArray().front());
    // The print list reads: current, other, outside, current again.
    feed({img});
    element(img, "00")->imgOrderCheckOnce(fx.list);
    // The print of the product outside the workflow is skipped and leaves no gap in the numbers:
    // the fourth print gets "02", not "03".
    EXPECT_EQ(ids(img), (QStringList{"00", "01", "02"}));
    EXPECT_EQ(element(img, "00")->ImageData(), group->TiragesFindByProd(current)->ToArray().front());
    EXPECT_EQ(element(img, "00")->Product(), current);
    EXPECT_EQ(element(img, "01")->Product(), other);
    EXPECT_EQ(element(img, "02")->ImageData(), second);
    EXPECT_EQ(element(img, "02")->Product(), current);
}

TEST_F(PrintList, RemovingAFurtherPrintHidesItsElement)
{
    TOrderImageBase* img = printed("a", {current, other});
    feed({img});
    element(img, "00")->imgOrderCheckOnce(fx.list);
    auto further = element(img, "01");
    ASSERT_TRUE(further && further->ImageData());
    // No product is named here, and the element still drops the print it holds.
    further->printUnselect(nullptr);
    EXPECT_TRUE(further->ImageDeleted());
    EXPECT_FALSE(further->ImageData());
    // The check finds no print for it again.
    element(img, "00")->currentImageDataDestroyed();
    // The element is still found by its id: it is marked as deleted, not taken out of the folder.
    // Repeating the check from "00" must not bring it back.
    EXPECT_TRUE(element(img, "01")->ImageDeleted());
    fx.layout();
    // Only a layout turns the mark into an empty rectangle, so it has to run before the width is
    // read.
    EXPECT_FALSE(further->FinalViewRect(vrt_Item).width() > 0);
}

TEST_F(PrintList, AClickOnABarePictureOrdersOnePrintAndTheCurrentOneNothing)
{
    TOrderImageBase* img = picture("b");
    feed({img});
    auto main = element(img, "00");
    main->imgOrderCheckOnce(fx.list);
    ASSERT_FALSE(main->ImageData());
    main->Click();
    ASSERT_TRUE(main->ImageData());
    // The click made the order take the picture, so it must leave kept now, before anything can
    // end the test and free it twice.
    given(img);
    EXPECT_EQ(main->ImageData()->Product(), current);
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("orderChanged")).size(), 1u);
    main->printUnselect(current);
    EXPECT_FALSE(main->ImageData());
    EXPECT_FALSE(main->ImageDeleted()); // "00" stays, bare
    // With the focus the element is current, and a click on a current element orders nothing. The
    // first click worked because the element was not current yet.
    main->Focus();
    main->Click();
    EXPECT_FALSE(main->ImageData());
}

TEST_F(PrintList, ThePlusAndMinusButtonsKeepTheQuantityInRange)
{
    TOrderImageBase* img = printed("a", {current});
    feed({img});
    fx.settle();
    auto main = element(img, "00");
    // The minus button belongs to the current print only, so the element gets the focus first; the
    // second settle brings its control up to date before it is fetched.
    main->Focus();
    fx.settle();
    auto* ctrl = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(main->Ctrl());
    ASSERT_TRUE(ctrl && ctrl->BtnMore() && ctrl->BtnLess());
    ctrl->onBtnMore(nullptr);
    EXPECT_EQ(main->ImageData()->Quantity(), 2);
    EXPECT_EQ(ctrl->QtyObject()->Text(), QStringLiteral("2 __prints"));
    main->ImageData()->SetQuantity(kPrintQtyMax);
    // Recomputes the button states from the quantity that was just set on the print directly.
    ctrl->buttonsUpdate();
    EXPECT_FALSE(ctrl->BtnMore()->Enabled());
    // The handler is called although the button is disabled, so this shows that the limit also
    // holds in the handler itself.
    ctrl->onBtnMore(nullptr);
    EXPECT_EQ(main->ImageData()->Quantity(), kPrintQtyMax);
    main->ImageData()->SetQuantity(1);
    // From 1 the minus button reaches 0, so the print goes: the element becomes bare and the
    // product no longer uses the picture.
    ctrl->onBtnLess(nullptr);
    EXPECT_FALSE(main->ImageData());
    EXPECT_FALSE(current->IsImageUsed(img));
}

TEST_F(PrintList, NavigationSkipsPicturesWithoutPrints)
{
    TOrderImageBase* a = printed("a", {current});
    TOrderImageBase* b = picture("b");
    // This picture is printed for the other product only, so its "00" stays bare and its print
    // sits in "01".
    TOrderImageBase* c = printed("c", {other});
    feed({a, b, c});
    auto first = element(a, "00");
    EXPECT_FALSE(first->hasPreviousImageData());
    ASSERT_TRUE(first->hasNextImageData());
    first->goNextImageData();
    // The step passes the bare picture b and also the bare "00" of c. The way back skips the same
    // two and ends at the first picture.
    EXPECT_TRUE(element(c, "01")->Current());
    EXPECT_FALSE(element(c, "01")->hasNextImageData());
    element(c, "01")->goPreviousImageData();
    EXPECT_TRUE(first->Current());
}

// The crop check's list: the same fixture over the crop variant.
struct CropFlag
{
    // The destructor resets the flag, so that later tests get the ordinary list again.
    CropFlag() { PrintListKind::sCrop = true; }
    ~CropFlag() { PrintListKind::sCrop = false; }
};
// The order of the bases matters: the flag is the first base, so it is set before the members of
// the second one are built, and it is reset only after they are destroyed.
struct PrintCropList : CropFlag, PrintList
{
};

// A press only makes a print current there, and the current print shows
// its full-screen button, the way to its editor and crop.
TEST_F(PrintCropList, TheCurrentPrintShowsItsFullScreenButton)
{
    TOrderImageBase* a = printed("a", {current});
    TOrderImageBase* b = printed("b", {current});
    feed({a, b});
    fx.settle();
    // Going through both pictures also covers the current print moving from one element to the
    // other.
    for (TOrderImageBase* img : {a, b}) {
        auto e = element(img, "00");
        ASSERT_NE(e, nullptr);
        e->Focus();
        fx.settle();
        EXPECT_TRUE(e->Current());
        auto* ctrl = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(e->Ctrl());
        ASSERT_TRUE(ctrl && ctrl->BtnFullScreen()) << qPrintable(img->ImageLabelForSort());
        EXPECT_TRUE(ctrl->BtnFullScreen()->Visible()) << qPrintable(img->ImageLabelForSort());
        // The plus button exists in this variant too, but stays hidden even on the current print.
        EXPECT_FALSE(ctrl->BtnMore()->Visible());
    }
}

TEST_F(PrintList, TheEmptyListInviteDropsAtHome)
{
    // The image is declared before its painter, so the painter is destroyed first; a painter must
    // not outlive the device it paints on.
    QImage img(10, 10, QImage::Format_ARGB32);
    QPainter p(&img);
    TCanvas canvas(&p);
    feed({});
    fx.frame.design = kztd_home;
    EXPECT_EQ(fx.list->noItemText(canvas, {}), QStringLiteral("Drag and drop your pictures here"));
    // Asking for the text also sets the font on the canvas, so the caller can draw with it
    // straight away.
    EXPECT_EQ(canvas.Font().Size, 40);
    fx.frame.design = kztd_kiosk;
    EXPECT_EQ(fx.list->noItemText(canvas, {}), QStringLiteral("No image found"));
    TKVguiVarSizeListViewPrintImgCrop crop(nullptr, &fx.frame, nullptr);
    // An empty feed puts this list in the same state as the other one. It gives the plain text
    // even with the home design, since it offers no dropping of pictures.
    crop.ImageFeedStart();
    crop.ImageFeedEnd();
    fx.frame.design = kztd_home;
    EXPECT_EQ(crop.noItemText(canvas, {}), QStringLiteral("No image found"));
}

TEST_F(PrintList, TheCropCheckListDropsPicturesWithoutPrint)
{
    TKVguiVarSizeListViewPrintImgCrop* crop = new TKVguiVarSizeListViewPrintImgCrop(&fx.form, &fx.frame, nullptr);
    TOrderImageBase* a = printed("a", {current});
    TOrderImageBase* b = picture("b");
    crop->ImageFeedStart();
    crop->ImageFeedReset(psgb_filename);
    crop->ImageFeed(nullptr, a);
    crop->ImageFeed(nullptr, b);
    crop->ImageFeedEnd();
    // The path ends at the separator, so this lookup suits pictures without a sub path only.
    auto leaf = [&](TOrderImageBase* img) {
        auto f = crop->folderByPath(img->ImageLabelForSort() + QStringLiteral("|"), vf_required);
        int index;
        return std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(f->elementByID(QStringLiteral("00"), index, vf_optional));
    };
    leaf(a)->imgOrderCheckOnce(crop);
    leaf(b)->imgOrderCheckOnce(crop);
    EXPECT_FALSE(leaf(a)->ImageDeleted());
    EXPECT_TRUE(leaf(b)->ImageDeleted());
    // In this variant selecting by click does nothing, so a bare picture cannot be ordered from
    // here.
    leaf(b)->Click();
    EXPECT_FALSE(leaf(b)->ImageData());
    delete crop;
}

// A picture wider than its square print: the frame can slide sideways.
struct PrintCropDrag : PrintList
{
    void SetUp() override
    {
        // The base must run first: it sets the format to 10 by 15 and adds the products. The next
        // line then makes the first format square.
        PrintList::SetUp();
        f1.SetLongueur(10);
        QImage pixels(300, 200, QImage::Format_ARGB32);
        pixels.fill(0xFF4060C0);
        auto p = std::make_unique<TStubPicture>(QStringLiteral("wide"), pixels);
        p->label = QStringLiteral("wide");
        pic = kept.emplace_back(std::move(p)).get();
        EXPECT_EQ(current->ImageUsedAdd(pic), pic);
        given(pic);
    }
    // Drags the content of the print's control by dx and checks that the
    // frame follows the finger until the picture's edge stops it.
    template <class L>
    void dragFollows(L* list, const std::function<QImage()>& settle)
    {
        list->ImageFeedStart();
        list->ImageFeedReset(psgb_filename);
        list->ImageFeed(nullptr, pic);
        list->ImageFeedEnd();
        auto f = list->folderByPath(pic->ImageLabelForSort() + QStringLiteral("|"), vf_required);
        int index;
        auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(f->elementByID(QStringLiteral("00"), index, vf_optional));
        ASSERT_TRUE(e);
        // The crop can be dragged only on the current print, so the focus comes before the press.
        e->Focus();
        settle();
        auto* ctrl = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(e->Ctrl());
        ASSERT_TRUE(ctrl);
        ASSERT_TRUE(ctrl->Content());
        const TRectF start = ctrl->LastCropShown();
        ASSERT_FALSE(start.isEmpty());
        // Square frame, centred in a picture half again as wide as high.
        EXPECT_NEAR(start.width(), start.height(), 1);
        EXPECT_NEAR(start.left(), ctrl->LastImgFrame().left(), 1e-3);
        // The picture is 3:2 and as high as the square frame, so it is 1.5 heights wide and its
        // edge lies 0.75 heights from the centre. With a frame of 200 the picture is 300 wide and
        // ends 150 to the right of the centre.
        const double pictureRight = start.center().x() + start.height() * 0.75;

        TLayout* content = ctrl->Content();
        const TPointF press = start.center();
        content->ReplayMouseDown(TMouseButton::Left, {}, press);
        ASSERT_TRUE(ctrl->MoveStarted());
        // The 12 across is within the free space of a quarter of the frame's height on each side.
        // The 30 down has no free space at all, as frame and picture are equally high.
        content->ReplayMouseMove({}, press + TPointF(12, 30));
        settle();
        const TRectF moved = ctrl->LastCropShown();
        EXPECT_NEAR(moved.left(), start.left() + 12, 0.5);
        // Fill-in keeps the frame inside the picture's height.
        EXPECT_NEAR(moved.top(), start.top(), 0.5);
        // The stored offset runs against the finger and is in percent of the frame: for a frame
        // 200 wide, 12 to the right gives -6.
        EXPECT_NEAR(e->ImageData()->GetEffects()->Offset().x(), -12 * 100 / start.width(), 0.1);

        // Far more than the free space, so the frame must stop with its right edge on the
        // picture's. The distance counts from the press, not from the previous move.
        content->ReplayMouseMove({}, press + TPointF(400, 0));
        settle();
        EXPECT_NEAR(ctrl->LastCropShown().right(), pictureRight, 0.5);
        content->ReplayMouseUp(TMouseButton::Left, {}, press + TPointF(400, 0));
        EXPECT_FALSE(ctrl->MoveStarted());
    }
    TOrderImageBase* pic = nullptr;
};

TEST_F(PrintCropDrag, TheFrameFollowsTheDragInThePrintList)
{
    dragFollows(fx.list, [&] { return fx.settle(8); });
}

TEST_F(PrintCropDrag, TheFrameFollowsTheDragInTheCropCheckList)
{
    // Both lists sit in the same box with the same bounds, so the fixture's own list is hidden
    // first.
    fx.list->SetVisible(false);
    auto* crop = new TKVguiVarSizeListViewPrintImgCrop(&fx.form, &fx.frame, nullptr);
    crop->SetBounds(0, 0, 800, 560);
    crop->SetParent(fx.box);
    crop->SetBitmapTaskQueue(&fx.queue);
    // The settle function is passed in because here the crop list has to be settled, not the
    // fixture's list.
    dragFollows(crop, [&] { return fx.settleList(crop, 8); });
    delete crop;
}

TEST_F(PrintList, MatchesItsPicture)
{
    // Reset before and after the test, so that style information from other tests does not affect
    // the picture and none is left for them.
    TGlobalStyleInfo::Reset();
    std::vector<TOrderImageBase*> pics;
    const QRgb colours[] = {0xFFC04040, 0xFF40A040, 0xFF4060C0};
    for (int i = 0; i < 3; ++i) {
        QImage pixels(300, 200, QImage::Format_ARGB32);
        pixels.fill(colours[i]);
        auto p = std::make_unique<TStubPicture>(QStringLiteral("pic%1").arg(i), pixels);
        p->label = QStringLiteral("pic%1").arg(i);
        pics.push_back(kept.emplace_back(std::move(p)).get());
    }
    // The first picture gets prints of both workflow products and the others stay bare, so one
    // image covers printed and unprinted elements. Only this picture changes owner; the other two
    // are freed with kept.
    EXPECT_EQ(current->ImageUsedAdd(pics[0]), pics[0]);
    EXPECT_EQ(other->ImageUsedAdd(pics[0]), pics[0]);
    given(pics[0]);
    feed(pics);
    // The focus makes the print current, so its buttons are part of the compared image.
    element(pics[0], "00")->Focus();
    const QImage shot = fx.settle(8);
    const TGoldenCheck check = CheckGolden(shot, kGoldens + QStringLiteral("/print_list.png"), kActual, 24, 0.01);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
    TGlobalStyleInfo::Reset();
}

} // namespace
