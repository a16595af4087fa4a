/*
 * Tests the frame border, its clip-art frame, the nine-slice cutting, the text block and the
 * colour and font style conversions. Expected values are worked out by hand, mostly from a
 * 30-pixel picture with 10-pixel bands at 254 dpi, where 10 pixels are 1 mm. The four corners of
 * that picture differ in colour, so a part drawn in the wrong place shows. Bitmaps are rendered
 * against a fake main frame, either through the bitmap cache or by way of ImageTransfo.
 */
#include "order/pages/frame_border.h"

#include "foundation/texts/exceptions.h"
#include "order/pages/customized_frame.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/order/print_order.h"
#include "order/testsupport/xml_round_trip.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TextBloc, DefaultsAndTheirSavedForm)
{
    TTextBloc t;
    EXPECT_EQ(t.Text(), QStringLiteral("Replace this default text with yours."));
    EXPECT_EQ(t.FontSize(), 10.0);
    EXPECT_EQ(t.FontFamily(), QStringLiteral("Arial"));
    EXPECT_EQ(t.FontColor(), QStringLiteral("FF000000"));
    EXPECT_EQ(t.BackColor(), QStringLiteral("00000000"));
    // The colour is checked both as text and as a number, since the two accessors take different
    // paths to the same field.
    EXPECT_EQ(t.FontAlphaColor(), TAlphaColors::Black);
    EXPECT_EQ(t.FontVertPosition(), TTextAlign::Leading);
    EXPECT_EQ(t.FontHorzPosition(), TTextAlign::Leading);
    EXPECT_EQ(t.FontStyle(), TFontStyles());
}

TEST(TextBloc, ComesBackFromTheOrderFile)
{
    // Each property gets a value other than its default, so one that is lost in the file cannot
    // pass for a restored one.
    TTextBloc t;
    t.SetText(QStringLiteral("Joyeux anniversaire\nMamie"));
    t.SetFontSize(7.5);
    t.SetFontFamily(QStringLiteral("DejaVu Serif"));
    t.SetFontStyle(TFontStyle::Bold | TFontStyle::StrikeOut);
    t.SetFontVertPosition(TTextAlign::Trailing);
    t.SetFontHorzPosition(TTextAlign::Center);
    t.SetFontAlphaColor(0x80FF0010);
    t.SetBackAlphaColor(0xFF00A0FF);

    const QByteArray bytes = SaveToBytes(t, [](TXMLSerializer& s) { s.ClassRegister<TTextBloc>(); });
    const QString xml = QString::fromUtf8(bytes);
    EXPECT_TRUE(xml.contains(QStringLiteral("80FF0010"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("FF00A0FF")));
    // Published order: the text first, the colours last.
    EXPECT_LT(xml.indexOf(QStringLiteral("Text")), xml.indexOf(QStringLiteral("FontSize")));
    EXPECT_LT(xml.indexOf(QStringLiteral("FontHorzPosition")), xml.indexOf(QStringLiteral("FontColor")));
    EXPECT_LT(xml.indexOf(QStringLiteral("FontColor")), xml.indexOf(QStringLiteral("BackColor")));

    const auto back = LoadFromBytes<TTextBloc>(bytes);
    // The lines below dereference back, so a failed load has to stop the test here.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), t.Text());
    EXPECT_EQ(back->FontSize(), 7.5);
    EXPECT_EQ(back->FontFamily(), t.FontFamily());
    EXPECT_EQ(back->FontStyle(), t.FontStyle());
    EXPECT_EQ(back->FontVertPosition(), TTextAlign::Trailing);
    EXPECT_EQ(back->FontHorzPosition(), TTextAlign::Center);
    EXPECT_EQ(back->FontAlphaColor(), 0x80FF0010u);
    EXPECT_EQ(back->BackAlphaColor(), 0xFF00A0FFu);
}

TEST(DesignColor, TextForms)
{
    struct Case {
        const char* text;
        TAlphaColor color;
    };
    // Lower case is accepted on reading although writing gives upper case. The six-digit form gets
    // FF as its alpha.
    const Case cases[] = {
        {"FF000000", 0xFF000000},
        {"00000000", 0x00000000},
        {"80ff0010", 0x80FF0010},
        // The laboratory's six-digit form is opaque.
        {"00A0FF", 0xFF00A0FF},
        // Not a colour: transparent rather than a failed order load.
        {"nonsense", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DesignColorFromText(QLatin1String(c.text)), c.color);
    }
    // The leading zero is kept: eight digits are written even when the alpha is below 0x10.
    EXPECT_EQ(DesignColorToText(0x0A0B0C0D), QStringLiteral("0A0B0C0D"));
    EXPECT_EQ(DesignColorToText(0xFFABCDEF), QStringLiteral("FFABCDEF"));
}

TEST(FontStyleSet, EveryStyleHasItsName)
{
    const TFontStyles all = TFontStyle::Bold | TFontStyle::Italic | TFontStyle::Underline | TFontStyle::StrikeOut;
    // A round trip would hide two styles swapped in both directions, so single styles are also
    // checked by name below, once for each direction.
    EXPECT_EQ(FontStylesOf(FontStyleSetOf(all)), all);
    const TFontStyleSet italic = FontStyleSetOf(TFontStyle::Italic);
    EXPECT_TRUE(italic.Contains(TFontStyleName::fsItalic));
    EXPECT_FALSE(italic.Contains(TFontStyleName::fsBold));
    EXPECT_EQ(FontStylesOf(TFontStyleSet{TFontStyleName::fsUnderline}), TFontStyles(TFontStyle::Underline));
}

namespace {

QRectF R(double l, double t, double r, double b)
{
    // Built from two corners, because QRectF's four-number constructor takes a width and a height.
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace

TEST(NineSlice, PartsOfAnUnevenBorder)
{
    // Picture 100 x 80 with bands L10 T20 R30 B5; result 200 x 150 with
    // margins L12.5 T7.2 R20 B9 around an inner 150.25 x 133.3.
    const auto parts = NineSliceParts(TSizeF(100, 80), 10, 20, 30, 5, TSizeF(200, 150), TBounds{12.5f, 7.2f, 20, 9},
                                      TSizeF(150.25, 133.3));
    // Left is 12.5 rounded up, right is 12.5 + 150.25 = 162.75 cut to 162, top is 7.2 rounded up,
    // bottom is 7.2 + 133.3 = 140.5 cut to 140. The sources are cut at 100 - 30 = 70 and 80 - 5 =
    // 75.
    const double xL = 13, xR = 162, yT = 8, yB = 140;
    const TNineSlicePart expected[] = {
        {R(0, 0, 10, 20), R(0, 0, xL, yT)},
        {R(10, 0, 70, 20), R(xL, 0, xR, yT)},
        // The right corners take the right band's width.
        {R(70, 0, 100, 20), R(xR, 0, 200, yT)},
        {R(0, 20, 10, 75), R(0, yT, xL, yB)},
        {R(70, 20, 100, 75), R(xR, yT, 200, yB)},
        {R(0, 75, 10, 80), R(0, yB, xL, 150)},
        {R(10, 75, 70, 80), R(xL, yB, xR, 150)},
        {R(70, 75, 100, 80), R(xR, yB, 200, 150)},
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i].source, expected[i].source);
        EXPECT_EQ(parts[i].target, expected[i].target);
    }
}

TEST(NineSlice, CornersOfASmallBorderKeepOnePixel)
{
    // Margins under a pixel: the left and top cut lines round up.
    const auto parts = NineSliceParts(TSizeF(60, 60), 20, 20, 20, 20, TSizeF(12, 12), TBounds{0.3f, 0.4f, 0.3f, 0.4f},
                                      TSizeF(11.4, 11.2));
    // Margins 0.3 and 0.4 both round up to 1; rounded down they would leave this corner empty.
    EXPECT_EQ(parts[0].target, R(0, 0, 1, 1));
    EXPECT_GT(parts[7].target.width(), 0);
    EXPECT_GT(parts[7].target.height(), 0);
    // The cuts are trunc(0.3 + 11.4) = 11 and trunc(0.4 + 11.2) = 11, which leaves one pixel up to
    // the edge at 12.
    EXPECT_EQ(parts[7].target, R(11, 11, 12, 12));
}

namespace {

// Corners red, green, blue, yellow (clockwise from top-left); bands grey;
// the centre magenta, which a border never shows.
QImage clipartPicture(int size, int band)
{
    // With size 30 and band 10 the picture consists of nine squares of 10 pixels.
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(QColor(128, 128, 128));
    QPainter p(&img);
    p.fillRect(QRect(band, band, size - 2 * band, size - 2 * band), Qt::magenta);
    p.fillRect(QRect(0, 0, band, band), Qt::red);
    p.fillRect(QRect(size - band, 0, band, band), Qt::green);
    p.fillRect(QRect(size - band, size - band, band, band), Qt::blue);
    p.fillRect(QRect(0, size - band, band, band), Qt::yellow);
    return img;
}

// Sets the same band on the four sides and one resolution for both axes; dpi 0 leaves the
// resolution to the picture. The picture is borrowed, so the caller keeps owning it.
std::unique_ptr<TClipartFrame> clipartOf(TOrderImageBase* img, int band, int dpi)
{
    auto cf = std::make_unique<TClipartFrame>();
    cf->SetImage(img);
    cf->SetBorderLeft(band);
    cf->SetBorderTop(band);
    cf->SetBorderRight(band);
    cf->SetBorderBottom(band);
    cf->SetDpiX(dpi);
    cf->SetDpiY(dpi);
    return cf;
}

} // namespace

TEST(FrameBorder, ClipartMarginsInMillimetres)
{
    struct Case {
        float thickness;
        qint32 left, top, right, bottom, dpiX, dpiY;
        TRectF expected; // left, top, right, bottom as the rectangle's coordinates
    };
    // At 254 dpi 10 pixels are 1 mm. First row: 100 pixels are 10 mm, halved by thickness 50.
    // Second row: at 127 dpi vertically, 20 pixels are 4 mm and 40 pixels are 8 mm. Third row: 200
    // percent doubles 1 mm to 2. Zero and negative thickness give no margins.
    const Case cases[] = {
        {50, 100, 0, 0, 0, 254, 254, R(5, 0, 0, 0)},
        {100, 10, 20, 30, 40, 254, 127, R(1, 4, 3, 8)},
        {200, 10, 10, 10, 10, 254, 254, R(2, 2, 2, 2)},
        {0, 10, 10, 10, 10, 254, 254, R(0, 0, 0, 0)},
        {-5, 10, 10, 10, 10, 254, 254, R(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        TFrameBorder border;
        // No picture is set: with both resolutions given, the margins do not need one.
        auto cf = std::make_unique<TClipartFrame>();
        cf->SetBorderLeft(c.left);
        cf->SetBorderTop(c.top);
        cf->SetBorderRight(c.right);
        cf->SetBorderBottom(c.bottom);
        cf->SetDpiX(c.dpiX);
        cf->SetDpiY(c.dpiY);
        border.SetClipartFrame(std::move(cf));
        border.SetBorderThickness(c.thickness);
        const TRectF got = border.GetBorderRectInMm();
        EXPECT_NEAR(got.left(), c.expected.left(), 1e-5);
        EXPECT_NEAR(got.top(), c.expected.top(), 1e-5);
        EXPECT_NEAR(got.right(), c.expected.right(), 1e-5);
        EXPECT_NEAR(got.bottom(), c.expected.bottom(), 1e-5);
    }
}

TEST(FrameBorder, NineSliceBitmapAroundTheFrame)
{
    TPageMainFrame main;
    TStubPicture picture(QStringLiteral("clip.png"), clipartPicture(30, 10));
    TTestPage page(100, 100);
    TCustomizedFrame frame(&page);
    frame.SetWidth(40);
    frame.SetHeight(20);
    // Bands of 10 pixels at 254 dpi: 1 mm each side.
    TFrameBorder border(&frame, nullptr, nullptr);
    border.SetClipartFrame(clipartOf(&picture, 10, 254));
    EXPECT_EQ(border.BorderThickness(), 100);
    // 42 x 22 mm asked on 420 x 220 pixels: 10 pixels a band.
    const QImage img = RenderThroughCache(main, &border, 420, 220);
    ASSERT_EQ(img.size(), QSize(420, 220));
    const auto at = [&](int x, int y) { return img.pixel(x, y); };
    // The corners cover 10 x 10 pixels, so x = 417 and y = 217 lie in the last ten of 420 and 220.
    // The probes keep away from the edges between parts, where scaling may blend colours.
    EXPECT_EQ(at(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(at(417, 2), qRgb(0, 255, 0));
    EXPECT_EQ(at(417, 217), qRgb(0, 0, 255));
    EXPECT_EQ(at(2, 217), qRgb(255, 255, 0));
    EXPECT_EQ(at(200, 5), qRgb(128, 128, 128)) << "top band stretched";
    EXPECT_EQ(at(5, 110), qRgb(128, 128, 128)) << "left band stretched";
    EXPECT_EQ(qAlpha(at(200, 110)), 0) << "the centre stays transparent";
}

TEST(FrameBorder, FailuresOfTheBorderBitmap)
{
    TPageMainFrame main;
    TTestPage page(100, 100);
    TCustomizedFrame frame(&page);
    TFrameBorder border(&frame, nullptr, nullptr);
    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    // A try block instead of EXPECT_THROW, because the message is checked as well.
    try {
        border.onAsyncBitmapBuild(&main, 10, 10, obm_sizeMax, surface, bitmap);
        ADD_FAILURE() << "no clip-art frame";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ClipartFrame must not be nil here!"));
    }
    TStubPicture picture(QStringLiteral("memory.png"), clipartPicture(30, 10));
    border.SetClipartFrame(clipartOf(&picture, 10, 254));
    // Several steps of the build throw ETaskNotReady, so the check below fixes the kind of
    // failure, not the step it comes from.
    main.renderingReady = false;
    EXPECT_THROW(border.onAsyncBitmapBuild(&main, 10, 10, obm_sizeMax, surface, bitmap), ETaskNotReady);
    EXPECT_THROW(border.ImageSizeForMax(10, 10, obm_sizeMax), Exception);
    // This is the size of the clip-art picture, not of the border around the frame.
    EXPECT_EQ(border.GetImageSize(), QSizeF(30, 30));
}

TEST(FrameBorder, TransferDataAndLabel)
{
    TFrameBorder alone;
    EXPECT_EQ(alone.DebugLabel(), QStringLiteral("TFrameBorder(frame=nil)"));
    EXPECT_EQ(alone.TransferQuantity(), 1);
    EXPECT_FALSE(alone.TransferRedEyes());
    EXPECT_EQ(alone.TransferChannel(), 0);
    EXPECT_TRUE(alone.transparencyAllowedForOutput());
    TTestPage page(100, 100);
    TCustomizedFrame frame(&page);
    // A page is not a frame, so the answer is the class the border wants. For the frame the answer
    // is null, which means accepted.
    EXPECT_EQ(alone.SetParent(&page), &TCustomizedFrame::StaticClass());
    EXPECT_EQ(alone.SetParent(&frame), nullptr);
    EXPECT_EQ(alone.Frame(), &frame);
}

TEST(FrameBorder, ClipartWithoutResolutionTakesThePictures)
{
    TStubPicture picture(QStringLiteral("clip.png"), clipartPicture(30, 10));
    picture.dpi = 127;
    TFrameBorder border;
    // Resolution 0 leaves both axes to the picture, then the next line gives the vertical axis its
    // own. At 127 dpi 10 pixels are 2 mm, at 254 dpi 1 mm.
    border.SetClipartFrame(clipartOf(&picture, 10, 0));
    border.ClipartFrame()->SetDpiY(254);
    border.SetBorderThickness(100);
    const TRectF mm = border.GetBorderRectInMm();
    EXPECT_NEAR(mm.left(), 2.0, 1e-5) << "10 pixels at the picture's 127 dpi";
    EXPECT_NEAR(mm.top(), 1.0, 1e-5) << "its own vertical resolution is kept";
}

TEST(FrameBorder, TransferFileIsAPngMadeOnce)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TPageMainFrame main;
    main.BlankConfig().fTempPath = tmp.path();
    TStubPicture picture(QStringLiteral("clip.png"), clipartPicture(30, 10));
    TTestPage page(100, 100);
    TCustomizedFrame frame(&page);
    frame.SetWidth(40);
    frame.SetHeight(20);
    TFrameBorder border(&frame, nullptr, nullptr);
    border.SetClipartFrame(clipartOf(&picture, 10, 254));

    // The first call finds no file and renders at print size: 42 mm at 100 dpi are 165.35 pixels
    // and 22 mm are 86.6, rounded to 165 x 87.
    const QString path = border.ImageTransfo(&main, false);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1_\\d{9}\\.png$")).match(QFileInfo(path).fileName()).hasMatch())
        << path.toStdString();
    QImage sent(path);
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.size(), QSize(165, 87)) << "42 x 22 mm at the channel's 100 dpi";
    EXPECT_EQ(qAlpha(sent.pixel(82, 43)), 0) << "the centre stays transparent in the file";
    // A margin of 1 mm is just under 4 pixels here, so this pixel lies inside the red corner.
    EXPECT_EQ(sent.pixel(1, 1), qRgb(255, 0, 0));

    // A second call answers the file already made.
    QFile f(path);
    // Replaces the PNG with a marker. A second render would overwrite it, and the comparison at
    // the end would fail.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("kept");
    f.close();
    EXPECT_EQ(border.ImageTransfo(&main, true), path);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("kept"));
}

TEST(ClipartFrame, FromTheCatalogueRecord)
{
    TPageMainFrame main;
    ScrapFrame2 rec;
    // Four different bands and two different resolutions, so that swapped fields would show.
    rec.SetBorderLeft(11);
    rec.SetBorderTop(12);
    rec.SetBorderRight(13);
    rec.SetBorderBottom(14);
    rec.SetDpiX(300);
    rec.SetDpiY(150);
    rec.SetNom(QStringLiteral("gold.png"));
    struct Case {
        bool handedOver;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.handedOver);
        // own is declared before cf and so outlives it, which the borrowed case needs. In the
        // handed-over case own has to let go, or the picture would be freed twice.
        auto own = std::make_unique<TStubPicture>(QStringLiteral("scrap:\\gold.png"), clipartPicture(30, 10));
        main.scrapImage = own.get();
        main.scrapToFree = c.handedOver;
        TClipartFrame cf(rec, &main);
        if (c.handedOver)
            own.release(); // the clip-art frame frees it
        EXPECT_EQ(main.scrapAsked, QStringLiteral("gold.png"));
        EXPECT_EQ(cf.Image(), main.scrapImage);
        EXPECT_EQ(cf.ImageToFree(), c.handedOver);
        EXPECT_EQ(cf.BorderLeft(), 11);
        EXPECT_EQ(cf.BorderTop(), 12);
        EXPECT_EQ(cf.BorderRight(), 13);
        EXPECT_EQ(cf.BorderBottom(), 14);
        EXPECT_EQ(cf.DpiX(), 300);
        EXPECT_EQ(cf.DpiY(), 150);
    }
}

TEST(ClipartFrame, ACopyHandsThePictureToTheOrder)
{
    TPageMainFrame main;
    TPrintOrder order(&main);
    // The copy registers its picture with main's order and throws when there is none.
    main.SetOrder(&order);
    TClipartFrame source;
    source.SetImageOwned(std::make_unique<TStubPicture>(QStringLiteral("scrap:\\a.png"), clipartPicture(30, 10)));
    source.SetBorderLeft(7);
    TOrderImageBase* picture = source.Image();

    TTestPage page(100, 100);
    TCustomizedFrame frame(&page);
    TFrameBorder border(&frame, &source, &main);
    ASSERT_TRUE(border.ClipartFrame());
    EXPECT_NE(border.ClipartFrame(), &source) << "the border has its own copy";
    EXPECT_EQ(border.ClipartFrame()->BorderLeft(), 7);
    // The order had no picture in use yet and took this very instance, so the copy and the source
    // point to the same object.
    EXPECT_EQ(border.ClipartFrame()->Image(), picture);
    EXPECT_FALSE(border.ClipartFrame()->ImageToFree());
    EXPECT_FALSE(source.ImageToFree()) << "the order owns the picture now";
    EXPECT_EQ(order.ImageUsedCount(), 1);
}
