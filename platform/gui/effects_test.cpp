/*
 * Checks the shadow and blur effects by looking at single pixels of a rendered form. TEffectForm
 * gives a known scene, and the tests attach an effect to it, render, and compare points whose
 * colour follows from the geometry. One test compares the window's picture with the offscreen
 * render, another loads an effect from form data.
 */
#include "platform/gui/effects.h"

#include "platform/gui/form.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>

namespace {

// A white window with a dark square at (40, 40) of 60 x 60.
struct TEffectForm
{
    TForm form;
    TRectangle* square = nullptr;

    TEffectForm()
    {
        form.SetClientSize(200, 160);
        form.SetFill(0xFFFFFFFF);
        square = new TRectangle(&form);
        // Covers the pixels 40 to 99 both ways; the points probed below are chosen around these
        // edges.
        square->SetBounds(40, 40, 60, 60);
        square->SetFillColor(0xFF203040);
        square->SetStrokeKind(TBrushKind::None);
        square->SetParent(&form);
    }
    // The offscreen path; shown() below takes the picture through Qt's view instead.
    QImage render() { return RenderForm(form); }
    QImage shown()
    {
        form.Show();
        QWidget* viewport = qobject_cast<QAbstractScrollArea*>(form.Widget())->viewport();
        return viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

int grey(QRgb c)
{
    return qGray(c);
}

TEST(Effects, AShadowFallsInItsDirectionAndGoesWhenDisabled)
{
    TEffectForm f;
    auto* shadow = new TShadowEffect(&f.form);
    shadow->SetDistance(8);
    shadow->SetDirection(45); // down and to the right
    shadow->SetSoftness(0.2f);
    shadow->SetOpacity(0.8f);
    shadow->SetParent(f.square);
    EXPECT_EQ(f.square->Effect(), shadow);

    const QImage with = f.render();
    EXPECT_EQ(with.pixel(70, 70), 0xFF203040u) << "the control itself is unchanged";
    // The shadow moves 8 * cos 45, about 5.7 pixels each way, and so reaches to about 105. Pixel
    // 102 is past the square's last pixel, 99, and inside the shadow.
    EXPECT_LT(grey(with.pixel(102, 102)), 200) << "shadow below right";
    EXPECT_EQ(with.pixel(36, 36), 0xFFFFFFFFu) << "nothing above left";

    shadow->SetEnabled(false);
    EXPECT_EQ(f.square->Effect(), nullptr);
    EXPECT_EQ(f.render().pixel(102, 102), 0xFFFFFFFFu);
    shadow->SetEnabled(true);
    // Deleted while enabled and attached, so the destructor has to unhook it from the square.
    delete shadow;
    EXPECT_EQ(f.square->Effect(), nullptr);
    EXPECT_EQ(f.render().pixel(102, 102), 0xFFFFFFFFu);
}

TEST(Effects, ABlurSoftensTheEdgesOfTheControlAndItsChildren)
{
    TEffectForm f;
    auto* content = new TLayout(&f.form);
    content->SetBounds(0, 0, 200, 160);
    content->SetParent(&f.form);
    // The blur draws nothing outside its control. In a layout as large as the window, the square's
    // edges have room to spread.
    f.square->SetParent(content);
    const QImage sharp = f.render();
    auto* blur = new TBlurEffect(&f.form);
    // Softness 0.5 is a radius of 10, three passes of 5 pixels a side, so an edge reaches 15
    // pixels. Pixel 70 is 30 from the nearest edge and keeps its colour.
    blur->SetSoftness(0.5f);
    blur->SetParent(content);
    const QImage soft = f.render();
    EXPECT_EQ(sharp.pixel(41, 70), 0xFF203040u);
    EXPECT_EQ(sharp.pixel(38, 70), 0xFFFFFFFFu);
    // Across the left edge the step becomes a ramp.
    EXPECT_GT(grey(soft.pixel(41, 70)), grey(sharp.pixel(41, 70)) + 20);
    EXPECT_LT(grey(soft.pixel(38, 70)), 235);
    EXPECT_EQ(soft.pixel(70, 70), 0xFF203040u) << "the middle of the square stays";
    EXPECT_EQ(soft.pixel(180, 140), 0xFFFFFFFFu) << "far from it nothing changes";
}

TEST(Effects, TheWindowShowsTheEffectAsTheOffscreenRenderDoes)
{
    for (const bool blur : {false, true}) {
        TEffectForm f;
        TEffect* effect = blur ? static_cast<TEffect*>(new TBlurEffect(&f.form)) : new TShadowEffect(&f.form);
        effect->SetParent(f.square);
        // Pixels may differ by up to 24, and one in a hundred by more, because the two paths need
        // not round alike.
        const TImageDiff diff = CompareImages(f.shown(), f.render(), 24);
        EXPECT_TRUE(diff.SameSize);
        EXPECT_LE(diff.FractionOver(), 0.01) << (blur ? "blur " : "shadow ") << diff.PixelsOverTolerance;
    }
}

TEST(Effects, EffectsComeFromFormFilesByClassName)
{
    TForm form;
    LoadFormFromData(form, R"({ "class": "TForm", "ClientWidth": 100, "ClientHeight": 80, "children": [
        { "class": "TLayout", "Name": "LayoutAppContent", "Align": "Client", "children": [
            { "class": "TBlurEffect", "Name": "BlurEffectBg", "Softness": 0.4, "Enabled": false } ] } ] })",
                     QStringLiteral("."), QStringLiteral("effects"));
    auto* blur = dynamic_cast<TBlurEffect*>(form.FieldByName(QStringLiteral("BlurEffectBg")).Value);
    ASSERT_NE(blur, nullptr);
    EXPECT_FLOAT_EQ(blur->Softness(), 0.4f);
    EXPECT_EQ(blur->Target(), nullptr) << "disabled in the file";
    // Being enabled is enough to attach to the parent that the loader has already set.
    blur->SetEnabled(true);
    EXPECT_EQ(blur->Target(), form.FieldByName(QStringLiteral("LayoutAppContent")).Value);
}

} // namespace
