/*
 * Renders one control at a time on a small form and compares the picture with a stored PNG.
 * cases() pairs a name and a form size with a function that builds the control; the test body runs
 * that function, applies the styles, moves a fake clock on and hands the rendered form to
 * CheckGolden(). The case name serves both as the PNG's file name and as the test's suffix. Small
 * stubs stand in for the interfaces that the controls ask for data.
 */
#include "listviews/controls/color_palette.h"
#include "listviews/controls/floating_button.h"
#include "listviews/controls/view_options.h"

#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
// Lies below the build directory, apart from the stored goldens in the test data.
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/listviews-controls-goldens");

// Only the date answer varies, and it separates the two view options cases. File names always
// count as shown, and the remaining calls do nothing.
class TNames : public IViewOptionsNotif
{
public:
    explicit TNames(bool dates) : fDates(dates) {}
    bool canGotoDate() override { return fDates; }
    bool getShowFileNames() override { return true; }
    void setShowFileNames(bool) override {}
    void changeView(TComponent*) override {}
    void gotoDate(TComponent*) override {}

private:
    bool fDates;
};

// Answers null, and a size of -1 by -1. The cases only draw the tile and never press its zoom.
class TZoomStub : public IPopupProductZoom
{
public:
    TTileButton* createZoomButton(TTileButton*) override { return nullptr; }
    TPointF productSizeMm(TTileButton*) override { return TPointF(-1, -1); }
    IMainFrame* mainFrame() override { return nullptr; }
    TControl* getPanelPopupZoom() override { return nullptr; }
};

struct TGoldenCase
{
    // Has to be unique and made of letters, digits and underscores, because GoogleTest takes it as
    // part of the test name.
    const char* name;
    float width;
    float height;
    std::function<void(TForm&, TRSFmxSVGDocument*)> build;
};

// Returns the pointer with its own type, so a case can go on to call setters that TControl lacks.
template <class T>
T* place(TForm& form, T* c, float x, float y)
{
    c->SetPosition(TPointF(x, y));
    c->SetParent(&form);
    return c;
}

// Global, because the product tile gets its address and uses it after the build function has
// returned.
TZoomStub gZoom;

// Listing the cases creates no control: the build functions are only stored here and run later in
// the test body, each with a fresh form.
std::vector<TGoldenCase> cases()
{
    return {
        {"floating_image_button", 260, 80,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             auto* b = place(f, new TFloatingButtonImage(svg), 20, 20);
             b->SetSize(220, 35);
             b->SetText(QStringLiteral("Rotate"));
         }},
        {"floating_image_button_rotated_no_text", 260, 80,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             auto* b = place(f, new TFloatingButtonImage(svg), 20, 20);
             b->SetSize(220, 35);
             b->SetimageRotation(90);
         }},
        {"tile_white", 300, 250,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             auto* t = place(f, new TTileButton(svg), 25, 10);
             t->SetText(QStringLiteral("Prints"));
             t->Setdescription(QStringLiteral("From 0.15 each"));
         }},
        {"product_tile_three_lines_zoom", 300, 250,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             auto* t = place(f, new TProductButtonText3lines(svg), 25, 10);
             t->SetText(QStringLiteral("Calendar A4"));
             t->Setdescription(QStringLiteral("Twelve months, one picture a month, on thick satin paper"));
             t->SetitfZoom(&gZoom);
         }},
        {"product_size_tile_price", 300, 250,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             auto* t = place(f, new TTileButton(svg, QStringLiteral("productsizeprint")), 25, 10);
             t->SetText(QStringLiteral("10 x 15"));
             t->Setdescription(QStringLiteral("Glossy"));
             t->SetpriceTxt(QStringLiteral("0.25"));
         }},
        {"color_palette_opaque", 140, 60,
         [](TForm& f, TRSFmxSVGDocument*) {
             auto* p = place(f, new TColorPalette(nullptr, true), 20, 20);
             p->SetSize(100, 22);
             p->SetColor(0xFF2A4BD7);
         }},
        {"color_palette_transparent", 140, 60,
         [](TForm& f, TRSFmxSVGDocument*) {
             auto* p = place(f, new TColorPalette(nullptr, true), 20, 20);
             p->SetSize(100, 22);
             p->SetColor(0xFF2A4BD7);
             // Has to follow SetColor(), whose full alpha would switch transparency off again. The
             // colour ends as 0x002A4BD7, so the checkerboard shows.
             p->SetTransparency(true);
         }},
        {"color_palette_dropped_down", 300, 300,
         [](TForm& f, TRSFmxSVGDocument*) {
             auto* p = place(f, new TColorPalette(nullptr, true), 20, 10);
             p->SetColor(0xFFFF9233);
             // The test body applies styles only after the build function returns, which is too
             // late for a drop-down opened in here.
             ApplyPendingStyles(&f);
             p->DropDown();
         }},
        {"view_options_dropped_down", 300, 340,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             auto* b = new TViewOptionsButton(std::make_shared<TNames>(true), svg,
                                              QStringLiteral("btnfloatingbigbottombarimagelow"));
             place(f, b, 20, 260);
             b->SetSize(200, 64);
             ApplyPendingStyles(&f);
             b->DropDown();
         }},
        {"view_options_two_entries", 300, 340,
         [](TForm& f, TRSFmxSVGDocument* svg) {
             // Same set-up as the case before, except that canGotoDate() now answers false.
             auto* b = new TViewOptionsButton(std::make_shared<TNames>(false), svg,
                                              QStringLiteral("btnfloatingbigbottombarimagelow"));
             place(f, b, 20, 260);
             b->SetSize(200, 64);
             ApplyPendingStyles(&f);
             b->DropDown();
         }},
    };
}

class ControlsGolden : public ::testing::TestWithParam<TGoldenCase>
{
};

TEST_P(ControlsGolden, MatchesItsGolden)
{
    const TGoldenCase& c = GetParam();
    // Comes before the form, so it is in place when the controls are built and outlives them. The
    // document below does too, since the controls are given its address.
    TFakeAnimationClock clock;
    TRSFmxSVGDocument svg;
    svg.LoadFromFile(QStringLiteral(LC_TESTDATA_DIR "/star.svg"));
    TForm form;
    form.SetClientSize(c.width, c.height);
    form.SetFill(0xFFF0F4F8);
    c.build(form, &svg);
    // Covers the cases that didn't apply styles themselves, and whatever opening a drop-down has
    // added.
    ApplyPendingStyles(&form);
    // Moves animations on by a fixed amount, so the picture doesn't depend on how fast the machine
    // runs.
    clock.Advance(1000);
    // Creates missing parent directories too, and succeeds when the path is already there.
    QDir().mkpath(kActual);
    const TGoldenCheck check = CheckGolden(RenderForm(form), kGoldens + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".png"),
                                           kActual, 8, 0.002);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
}

// Names each test after its case instead of its index, so a failing test leads straight to its
// PNG.
INSTANTIATE_TEST_SUITE_P(Controls, ControlsGolden, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<TGoldenCase>& info) { return std::string(info.param.name); });

} // namespace
