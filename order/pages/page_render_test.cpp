// Rendered pages compared with their goldens. LC_UPDATE_GOLDENS=1 rewrites
// them; a mismatch leaves the actual picture in the build's test-output.

#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/pages/testsupport/page_fakes.h"
#include "platform/gui/screenshot.h"

#include <QLinearGradient>
#include <gtest/gtest.h>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/page-goldens");

// The colour runs from top to bottom only; the fill covers the whole image, whose pixels start out
// undefined.
QImage gradient(int w, int h, QColor from, QColor to)
{
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    return img;
}

// A square frame with a see-through middle. With size 40 and band 10, the middle is 20 by 20
// pixels and a disc of radius 5 sits in each corner, centred 5 pixels from both edges.
QImage clipart(int size, int band)
{
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and nothing below paints the middle.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 20));
    p.drawRect(QRect(0, 0, size, band));
    p.drawRect(QRect(0, size - band, size, band));
    p.drawRect(QRect(0, 0, band, size));
    p.drawRect(QRect(size - band, 0, band, size));
    p.setBrush(QColor(220, 180, 60));
    for (QPoint c : {QPoint(band / 2, band / 2), QPoint(size - band / 2, band / 2), QPoint(band / 2, size - band / 2),
                     QPoint(size - band / 2, size - band / 2)})
        p.drawEllipse(c, band / 2, band / 2);
    return img;
}

} // namespace

TEST(PageRender, FramesBorderClipartAndText)
{
    TPageMainFrame main;
    // The frames are given plain addresses of these pictures, so they stand before the page and
    // outlive it. At 60 by 40 the background has the page's 3:2 shape.
    TStubPicture background(QStringLiteral("memory.png"), gradient(60, 40, QColor(230, 240, 250), QColor(170, 200, 230)));
    TStubPicture photo(QStringLiteral("memory.png"), MakeTestPattern(120, 90, QColor(60, 160, 90), QColor(250, 250, 250)));
    TStubPicture photo2(QStringLiteral("memory.png"), MakeTestPattern(100, 100, QColor(200, 90, 60), QColor(40, 40, 40)));
    TStubPicture frameArt(QStringLiteral("clip.png"), clipart(40, 10));

    // 150 x 100 mm on 300 x 200 pixels.
    TTestPage page(150, 100);
    AddFrame(page, TTypeFrame::FrameBackground, TRectF(0, 0, 150, 100))->SetImage(&background);

    // At 2 pixels a millimetre the frame is 120 by 90 pixels, the photo's own size, turned by 8.
    TCustomizedFrame* turned = AddFrame(page, TTypeFrame::FrameUser, TRectF(10, 10, 60, 45), 8);
    turned->SetImage(&photo);
    auto line = std::make_unique<TFrameBorder>(turned, nullptr, nullptr);
    // Hundredths of a millimetre, as with the 300 below: 0.1 mm, or 0.2 pixel here.
    line->SetBorderThickness(10);
    line->SetBorderAlphaColor(0xFF203080);
    turned->SetFrameBorder(std::move(line));

    TCustomizedFrame* framed = AddFrame(page, TTypeFrame::FrameFromModel, TRectF(88, 14, 48, 36));
    framed->SetImage(&photo2);
    auto art = std::make_unique<TFrameBorder>(framed, nullptr, nullptr);
    auto cf = std::make_unique<TClipartFrame>();
    cf->SetImage(&frameArt);
    // The four 10s match the band of clipart(40, 10). At 254 dots an inch that is 1 mm of artwork,
    // while the border thickness asks for 3 mm, 6 pixels on this page.
    cf->SetBorderLeft(10);
    cf->SetBorderTop(10);
    cf->SetBorderRight(10);
    cf->SetBorderBottom(10);
    cf->SetDpiX(254);
    cf->SetDpiY(254);
    art->SetClipartFrame(std::move(cf));
    art->SetBorderThickness(300); // 3 mm bands
    framed->SetFrameBorder(std::move(art));

    TCustomizedFrame* text = AddFrame(page, TTypeFrame::FrameUser, TRectF(20, 64, 110, 30));
    auto bloc = std::make_unique<TTextBloc>();
    bloc->SetText(QStringLiteral("Lumacraft\nphoto book"));
    bloc->SetFontFamily(QStringLiteral("DejaVu Sans"));
    bloc->SetFontSize(8);
    bloc->SetFontStyle(TFontStyle::Bold);
    bloc->SetFontAlphaColor(0xFF802020);
    // Alpha comes first: 0x80 is about half, so the background shows through the white.
    bloc->SetBackAlphaColor(0x80FFFFFF);
    bloc->SetFontHorzPosition(TTextAlign::Center);
    bloc->SetFontVertPosition(TTextAlign::Center);
    text->SetTextBloc(std::move(bloc));

    // The limits are 300 by 300, but the page keeps its 3:2 shape, hence 300 by 200. An empty
    // image, returned when loading takes over 60 seconds, fails the size check.
    const QImage img = RenderThroughCache(main, &page, 300, 300);
    ASSERT_EQ(img.size(), QSize(300, 200));
    const TGoldenCheck check = CheckGolden(img, kGoldens + QStringLiteral("/page_frames.png"), kActual, 8, 0.01);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
}

TEST(PageRender, TextFrameBitmapAtPrintSize)
{
    TPageMainFrame main;
    main.Shop().SetResolutionDpi(127); // 5 pixels a millimetre
    TTestPage page(100, 100);
    TCustomizedFrame* text = AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 40, 20));
    auto bloc = std::make_unique<TTextBloc>();
    bloc->SetText(QStringLiteral("Ab"));
    bloc->SetFontFamily(QStringLiteral("DejaVu Sans"));
    bloc->SetFontSize(6);
    bloc->SetBackAlphaColor(0xFFFFFF00);
    bloc->SetFontHorzPosition(TTextAlign::Trailing);
    bloc->SetFontVertPosition(TTextAlign::Trailing);
    text->SetTextBloc(std::move(bloc));

    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    // Called directly, without cache or worker. The size follows from the shop's resolution: 40 by
    // 20 mm at 5 pixels each give 200 by 100.
    text->onAsyncBitmapBuild(&main, 0, 0, obm_sizeMax, surface, bitmap);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 200);
    EXPECT_EQ(bitmap->Height(), 100);
    const QImage img = bitmap->Image().convertToFormat(QImage::Format_ARGB32);
    const TGoldenCheck check = CheckGolden(img, kGoldens + QStringLiteral("/text_frame.png"), kActual, 8, 0.01);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
    // The 5 mm margin stays background; the text sits in the bottom-right corner.
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 0));
    // Also margin: 5 mm are 25 pixels, so the text must end before x 175 and y 75.
    EXPECT_EQ(img.pixel(190, 90), qRgb(255, 255, 0));
    // Searches the right half inside the margins. The yellow has red 255, so only darker text
    // pixels count.
    int dark = 0;
    for (int y = 25; y < 75; ++y)
        for (int x = 100; x < 175; ++x)
            dark += qRed(img.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 0);
}
