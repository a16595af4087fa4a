#include "platform/gui/screenshot.h"

#include "platform/gui/form.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/screenshots");

void expectGolden(const QImage& actual, const char* name, int tolerance = 8, double fraction = 0.002)
{
    const TGoldenCheck check =
        CheckGolden(actual, kGoldens + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"), kActual,
                    tolerance, fraction);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
}

// Shapes, strokes on chosen sides, per-corner radii, an ellipse, a line, a
// bitmap and an SVG picture, with a turned and scaled group that clips.
void buildShapes(TForm& form)
{
    form.SetClientSize(320, 200);
    form.SetFill(0xFFF4F4F4);
    auto* card = new TRectangle(&form);
    card->SetBounds(10, 10, 140, 90);
    card->SetFillColor(0xFF2E7D32);
    card->SetStrokeColor(0xFF000000);
    card->SetStrokeThickness(4);
    card->SetXRadius(24);
    card->SetYRadius(24);
    card->SetCorners(TCorner::TopLeft | TCorner::BottomRight);
    card->SetParent(&form);

    auto* underline = new TRectangle(&form);
    underline->SetBounds(170, 10, 140, 40);
    underline->SetFillColor(0xFFFFF59D);
    underline->SetStrokeColor(0xFFD32F2F);
    underline->SetStrokeThickness(3);
    underline->SetSides(TSide::Bottom | TSide::Left);
    underline->SetParent(&form);

    auto* disc = new TEllipse(&form);
    disc->SetBounds(170, 60, 60, 40);
    disc->SetFillColor(0xFF1565C0);
    disc->SetStrokeKind(TBrushKind::None);
    disc->SetOpacity(0.6f);
    disc->SetParent(&form);

    auto* line = new TLine(&form);
    line->SetBounds(240, 60, 70, 40);
    line->SetStrokeThickness(2);
    line->SetParent(&form);

    auto* group = new TRectangle(&form);
    group->SetBounds(30, 120, 80, 60);
    group->SetFillColor(0xFFE1BEE7);
    group->SetStrokeKind(TBrushKind::None);
    group->SetRotationAngle(15);
    group->SetScale({1.2, 1});
    group->SetClipChildren(true);
    group->SetParent(&form);
    auto* spill = new TEllipse(&form);
    spill->SetBounds(50, 30, 60, 60); // reaches out of the group: clipped
    spill->SetFillColor(0xFF6A1B9A);
    spill->SetStrokeKind(TBrushKind::None);
    spill->SetParent(group);

    auto* image = new TImage(&form);
    image->SetBounds(170, 110, 60, 80);
    image->LoadFromFile(QStringLiteral(LC_TESTDATA_DIR "/logo.png"));
    image->SetWrapMode(TImageWrapMode::Fit);
    image->SetDisableInterpolation(true);
    image->SetParent(&form);

    auto* svg = new TRSSVGImage(&form);
    svg->SetBounds(250, 110, 60, 80);
    svg->LoadFromFile(QStringLiteral(LC_TESTDATA_DIR "/arrow.svg"));
    svg->SetParent(&form);
}

TEST(Screenshot, ShapesImagesAndTransformsMatchTheGolden)
{
    TForm form;
    buildShapes(form);
    expectGolden(RenderForm(form), "shapes");
}

TEST(Screenshot, ALoadedFormWithTextMatchesTheGolden)
{
    TForm form;
    LoadFormFromFile(form, QStringLiteral(LC_TESTDATA_DIR "/main_form.json"));
    for (TComponent* c : form.Components())
        if (auto* t = dynamic_cast<TText*>(c))
            t->SetFontFamily(QStringLiteral("DejaVu Sans"));
    // Text edges vary a little between font builds: a looser tolerance.
    expectGolden(RenderForm(form), "main_form", 48, 0.01);
}

TEST(Screenshot, AControlRendersAloneAtItsOwnSize)
{
    TForm form;
    buildShapes(form);
    auto* card = dynamic_cast<TRectangle*>(form.Children().front());
    ASSERT_NE(card, nullptr);
    const QImage shot = RenderControl(*card);
    EXPECT_EQ(shot.size(), QSize(140, 90));
    EXPECT_EQ(shot.pixel(70, 45), 0xFF2E7D32u);
    EXPECT_EQ(qAlpha(shot.pixel(1, 1)), 0) << "the rounded corner stays clear";
}

TEST(Screenshot, TheWindowShowsWhatTheScreenshotHolds)
{
    TForm form;
    buildShapes(form);
    form.Show();
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(form.Widget())->viewport();
    const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const TImageDiff diff = CompareImages(shown, RenderForm(form), 8);
    EXPECT_TRUE(diff.SameSize);
    EXPECT_LE(diff.FractionOver(), 0.002) << diff.PixelsOverTolerance << " pixels differ";
}

TEST(ImageCompare, ToleranceSizeAndMissingGoldensAreReported)
{
    QImage a(20, 10, QImage::Format_ARGB32);
    a.fill(0xFF808080);
    QImage b = a;
    b.setPixel(3, 3, 0xFF808085);
    b.setPixel(4, 4, 0xFF8080A0);
    const TImageDiff d = CompareImages(a, b, 8);
    EXPECT_TRUE(d.SameSize);
    EXPECT_EQ(d.MaxChannelDelta, 32);
    EXPECT_EQ(d.PixelsOverTolerance, 1);
    EXPECT_FALSE(CompareImages(a, a.copy(0, 0, 10, 10), 8).SameSize);

    const TGoldenCheck missing = CheckGolden(a, kActual + QStringLiteral("/none/nothing.png"), kActual, 8, 0);
    EXPECT_FALSE(missing.Matched);
    EXPECT_TRUE(missing.Message.contains("no golden"));
}

}
