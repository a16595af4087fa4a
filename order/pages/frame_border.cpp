/*
 * Renders the clip-art border around a frame, writes it as a transfer file, and defines the saved
 * form of clip-art frames, borders and text blocks. A TFrameBorder owns a TClipartFrame, whose
 * picture is either owned or borrowed. GetBorderRectInMm turns the clip-art bands into millimetre
 * margins, onAsyncBitmapBuild scales them to pixels and draws the parts cut by NineSliceParts, and
 * ImageTransfo saves the result as a PNG. The build needs a parent frame and a picture already
 * loaded in the bitmap cache; it throws otherwise.
 */
#include "order/pages/frame_border.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/image_tools.h"
#include "foundation/tools/jfif_check.h"
#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "platform/graphics/bitmap.h"

#include <QFileInfo>
#include <cmath>

namespace {

// Both conversions below walk this table, so a new style takes one row here. A style without a row
// would be dropped silently in both directions.
constexpr std::pair<TFontStyle, TFontStyleName> kStyleNames[] = {
    {TFontStyle::Bold, TFontStyleName::fsBold},
    {TFontStyle::Italic, TFontStyleName::fsItalic},
    {TFontStyle::Underline, TFontStyleName::fsUnderline},
    {TFontStyle::StrikeOut, TFontStyleName::fsStrikeOut},
};

} // namespace

// The order's instance of a picture it starts using; null for a picture
// that is not valid and not used yet.
static TOrderImageBase* orderInstanceOf(IMainFrame* main, TOrderImageBase* img)
{
    TPrintOrder* order = main->GetOrder();
    if (!order)
        throw Exception(QStringLiteral("TClipartFrame.Create: no order"));
    return order->GlobalImageUsedAdd(img);
}

TFontStyleSet FontStyleSetOf(TFontStyles styles)
{
    TFontStyleSet set;
    for (const auto& [style, name] : kStyleNames)
        if (styles.testFlag(style))
            set.Include(name);
    return set;
}

TFontStyles FontStylesOf(TFontStyleSet set)
{
    TFontStyles styles;
    for (const auto& [style, name] : kStyleNames)
        if (set.Contains(name))
            styles |= style;
    return styles;
}

QString DesignColorToText(TAlphaColor c)
{
    return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

TAlphaColor DesignColorFromText(const QString& text)
{
    TAlphaColor c = 0;
    // The '#' form is tried first, the bare text second. When both fail the literal 0 is returned,
    // so a value the parser may have left in c does not get out.
    if (!ParseAlphaColor(QLatin1Char('#') + text, c) && !ParseAlphaColor(text, c))
        return 0;
    return c;
}

// ---- TClipartFrame ----

LC_RTTI_IMPLEMENT(TClipartFrame)
{
    b.Prop(QStringLiteral("BorderBottom"), &TClipartFrame::BorderBottom, &TClipartFrame::SetBorderBottom);
    b.Prop(QStringLiteral("BorderLeft"), &TClipartFrame::BorderLeft, &TClipartFrame::SetBorderLeft);
    b.Prop(QStringLiteral("BorderRight"), &TClipartFrame::BorderRight, &TClipartFrame::SetBorderRight);
    b.Prop(QStringLiteral("BorderTop"), &TClipartFrame::BorderTop, &TClipartFrame::SetBorderTop);
    b.Prop(QStringLiteral("DpiX"), &TClipartFrame::DpiX, &TClipartFrame::SetDpiX);
    b.Prop(QStringLiteral("DpiY"), &TClipartFrame::DpiY, &TClipartFrame::SetDpiY);
    b.Prop(QStringLiteral("Image"), &TClipartFrame::Image, &TClipartFrame::SetImageOwned);
}

TClipartFrame::TClipartFrame() = default;

TClipartFrame::TClipartFrame(const ScrapFrame2& scrapFrame, IMainFrame* main)
    : fBorderBottom(scrapFrame.BorderBottom()), fBorderLeft(scrapFrame.BorderLeft()),
      fBorderRight(scrapFrame.BorderRight()), fBorderTop(scrapFrame.BorderTop()), fDpiX(scrapFrame.DpiX()),
      fDpiY(scrapFrame.DpiY())
{
    bool toFree = false;
    TOrderImageBase* img = main->ScrapImageLoad(scrapFrame.Nom(), toFree);
    if (toFree)
        fImage.setOwned(std::unique_ptr<TOrderImageBase>(img));
    else
        fImage.setBorrowed(img);
}

TClipartFrame::TClipartFrame(TClipartFrame& clipartFrame, IMainFrame* main)
    : fBorderBottom(clipartFrame.fBorderBottom), fBorderLeft(clipartFrame.fBorderLeft),
      fBorderRight(clipartFrame.fBorderRight), fBorderTop(clipartFrame.fBorderTop), fDpiX(clipartFrame.fDpiX),
      fDpiY(clipartFrame.fDpiY)
{
    // The order can answer with the source's own picture, another instance or null; the copy
    // borrows whatever comes back. The source gives up ownership only when the two pointers match.
    // Otherwise it keeps its picture and still frees it if it owned it.
    fImage.setBorrowed(orderInstanceOf(main, clipartFrame.Image()));
    // The order took the source's own picture: the source no longer frees it.
    if (Image() && Image() == clipartFrame.Image())
        clipartFrame.fImage.release();
}

TClipartFrame::~TClipartFrame() = default;

void TClipartFrame::SetImage(TOrderImageBase* img)
{
    fImage.setBorrowed(img);
}

void TClipartFrame::SetImageOwned(std::unique_ptr<TOrderImageBase> img)
{
    fImage.setOwned(std::move(img));
}

bool TClipartFrame::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    // Pointers are compared, not contents. A null oldImg matches a frame without a picture.
    if (fImage.get() != oldImg)
        return false;
    // The old picture now belongs to whoever replaced it.
    fImage.replaceBorrowed(newImg);
    return true;
}

// ---- nine-slice cutting ----

std::array<TNineSlicePart, 8> NineSliceParts(const TSizeF& pictureSize, qint32 bandLeft, qint32 bandTop,
                                             qint32 bandRight, qint32 bandBottom, const TSizeF& resultSize,
                                             const TBounds& marginsPx, const TSizeF& innerSizePx)
{
    const double w0 = pictureSize.width();
    const double h0 = pictureSize.height();
    const double bl = bandLeft, bt = bandTop, br = bandRight, bb = bandBottom;
    const double w = resultSize.width();
    const double h = resultSize.height();
    // Cut lines of the target, in whole pixels: left and top round up, right and bottom round
    // down. Margin 12.5 with inner width 150.25 gives 13 and trunc(162.75) = 162. Neighbouring
    // parts share these values, so they meet without gap or overlap.
    const double xL = std::ceil(marginsPx.Left);
    const double xR = std::trunc(marginsPx.Left + innerSizePx.width());
    const double yT = std::ceil(marginsPx.Top);
    const double yB = std::trunc(marginsPx.Top + innerSizePx.height());
    const auto r = [](double l, double t, double rr, double b) { return TRectF(QPointF(l, t), QPointF(rr, b)); };
    // The centre piece is left out. The right column and the bottom row run to the result's edge
    // and so take up what the rounding leaves, for example from 162 to 200 in a result 200 wide.
    return {{
        {r(0, 0, bl, bt), r(0, 0, xL, yT)},
        {r(bl, 0, w0 - br, bt), r(xL, 0, xR, yT)},
        {r(w0 - br, 0, w0, bt), r(xR, 0, w, yT)},
        {r(0, bt, bl, h0 - bb), r(0, yT, xL, yB)},
        {r(w0 - br, bt, w0, h0 - bb), r(xR, yT, w, yB)},
        {r(0, h0 - bb, bl, h0), r(0, yB, xL, h)},
        {r(bl, h0 - bb, w0 - br, h0), r(xL, yB, xR, h)},
        {r(w0 - br, h0 - bb, w0, h0), r(xR, yB, w, h)},
    }};
}

// ---- TFrameBorder ----

LC_RTTI_IMPLEMENT(TFrameBorder)
{
    b.Prop(QStringLiteral("ClipartFrame"), &TFrameBorder::ClipartFrame, &TFrameBorder::SetClipartFrame);
    b.Prop(QStringLiteral("BorderThickness"), &TFrameBorder::BorderThickness, &TFrameBorder::SetBorderThickness);
    b.Prop(QStringLiteral("BorderColor"), &TFrameBorder::BorderColor, &TFrameBorder::SetBorderColor);
}

TFrameBorder::TFrameBorder() = default;

TFrameBorder::TFrameBorder(TCustomizedFrame* frame, TClipartFrame* clipartFrame, IMainFrame* main)
    : fBorderThickness(100), fFrame(frame)
{
    // The copy may take the picture's ownership away from the caller's clip-art frame, which is
    // why the parameter is not const.
    if (clipartFrame && main)
        fClipartFrame = std::make_unique<TClipartFrame>(*clipartFrame, main);
}

TFrameBorder::~TFrameBorder() = default;

// Null means accepted. A refused parent leaves fFrame unchanged, and the answer names the class
// that is wanted. The frame is not owned.
const TRttiClass* TFrameBorder::SetParent(TRttiObject* parent)
{
    auto* frame = dynamic_cast<TCustomizedFrame*>(parent);
    if (!frame)
        return &TCustomizedFrame::StaticClass();
    fFrame = frame;
    return nullptr;
}

void TFrameBorder::SetClipartFrame(std::unique_ptr<TClipartFrame> clipartFrame)
{
    fClipartFrame = std::move(clipartFrame);
}

QSizeF TFrameBorder::ImageSizeForMax(qint32, qint32, TOrderBitmapMode) const
{
    throw Exception(QStringLiteral("TFrameBorder.ImageSizeForMax: not implemented"));
}

QString TFrameBorder::DebugLabel() const
{
    // The label goes into log lines and exception messages, so a failure while building it is
    // caught and shown as question marks instead of hiding the real message.
    QString cls;
    try {
        cls = ClassName();
    } catch (...) {
        return QStringLiteral("???");
    }
    try {
        if (!fFrame)
            return cls + QStringLiteral("(frame=nil)");
        return cls + QStringLiteral("(frame=") + fFrame->DebugLabel() + QLatin1Char(')');
    } catch (...) {
        // The backslashes keep the question marks and the bracket from forming the trigraph for
        // ']' in language modes that still have trigraphs.
        return cls + QStringLiteral("(?\?\?)");
    }
}

TRectF TFrameBorder::GetBorderRectInMm() const
{
    if (fBorderThickness <= 0 || !fClipartFrame)
        return TRectF(QPointF(0, 0), QPointF(0, 0));
    const TClipartFrame& cf = *fClipartFrame;
    // The resolution is chosen for each axis separately: the clip-art frame's value unless it is
    // 0, then the picture's. DpiX 0 and DpiY 254 with a 127 dpi picture give 127 across and 254
    // down.
    const float dx = cf.DpiX() != 0 ? float(cf.DpiX()) : cf.Image() ? cf.Image()->DpiX() : 0;
    const float dy = cf.DpiY() != 0 ? float(cf.DpiY()) : cf.Image() ? cf.Image()->DpiY() : 0;
    const float s = fBorderThickness / 100;
    const float mmPerPxX = 25.4f / dx;
    const float mmPerPxY = 25.4f / dy;
    // The coordinates are four margins, not corners, so the rectangle's width and height mean
    // nothing. A left band of 100 pixels at 254 dpi is 10 mm; thickness 50 halves it to 5 mm.
    return TRectF(QPointF(cf.BorderLeft() * mmPerPxX * s, cf.BorderTop() * mmPerPxY * s),
                  QPointF(cf.BorderRight() * mmPerPxX * s, cf.BorderBottom() * mmPerPxY * s));
}

QSizeF TFrameBorder::GetImageSize() const
{
    // Without a picture this is Qt's default QSizeF, -1 x -1, which counts as invalid.
    return fClipartFrame && fClipartFrame->Image() ? fClipartFrame->Image()->GetImageSize() : QSizeF();
}

QString TFrameBorder::TransferSourceId() const
{
    return fClipartFrame && fClipartFrame->Image() ? fClipartFrame->Image()->ImageID() : QString();
}

qint32 TFrameBorder::GetChannel() const
{
    return fFrame ? fFrame->GetChannel() : 0;
}

void TFrameBorder::onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                      TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>&,
                                      std::unique_ptr<TKZTbitmap>& bitmap)
{
    if (!fClipartFrame || !fClipartFrame->Image())
        throw Exception(QStringLiteral("ClipartFrame must not be nil here!"));
    if (!fFrame)
        throw Exception(QStringLiteral("TFrameBorder.onAsyncBitmapBuild: no frame"));
    const TRectF margins = GetBorderRectInMm();
    const float mmWidth = float(margins.left() + fFrame->Width() + margins.right());
    const float mmHeight = float(margins.top() + fFrame->Height() + margins.bottom());
    float pxWidth = float(bitmapWidthMax);
    float pxHeight = float(bitmapHeightMax);
    // Width 0 asks for the print size, worked out from the millimetres and the channel; the height
    // argument is then ignored.
    if (bitmapWidthMax == 0) {
        qint32 dpi = 0;
        const QSizeF px = main->BitmapSizeMmToPixel(GetChannel(), QSizeF(mmWidth, mmHeight), &dpi, true);
        pxWidth = float(px.width());
        pxHeight = float(px.height());
    }
    // The scale r below comes from the width alone but serves both axes, so the pixel size must
    // first have the proportions of the millimetre size.
    TImageTools::AspectRatioSizeCoerceF(pxWidth, pxHeight, mmWidth, mmHeight);
    // Millimetres per pixel. A 40 x 20 mm frame with 1 mm margins is 42 mm wide; on 420 pixels r
    // is 0.1, so a margin becomes 10 pixels and the inner area 400 x 200.
    const float r = mmWidth / pxWidth;
    const TBounds marginsPx{float(margins.left() / r), float(margins.top() / r), float(margins.right() / r),
                            float(margins.bottom() / r)};
    const TSizeF innerPx(fFrame->Width() / r, fFrame->Height() / r);

    // The bands are counted in picture pixels and cut straight from this bitmap, so a bitmap at
    // another scale would be cut in the wrong places.
    std::shared_ptr<IOrderBitmap> cached = main->BitmapCache(fClipartFrame->Image(), 0, 0, obm_sizeMax);
    const QString label = DebugLabel();
    if (!cached || !cached->IsBitmapLoadedCanRaiseEx(nullptr, nullptr, true))
        throw ETaskNotReady(label + QStringLiteral(".onAsyncBitmapBuild: bmpBorderCache not ready"));

    const TClipartFrame& cf = *fClipartFrame;
    // The lambda captures locals by reference and fills bitmap, which ImageTransfo reads straight
    // after the build, so it has to finish before this method returns.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        if (!main->Is2DrenderingReady())
            throw ETaskNotReady(label + QStringLiteral(".onAsyncBitmapBuild: 2D rendering not ready"));
        const bool debug = main->GetDebugMode();
        if (debug)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: START: asked size=%dx%d(%s) %s"),
                        {label, bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), main->AppMemoryUsageStr()});
        const std::shared_ptr<IOrderBitmap2D> picture2D = cached->Bitmap();
        if (!picture2D)
            throw ETaskNotReady(label + QStringLiteral(".onAsyncBitmapBuild: bmpBorderCache not ready"));
        const TKZTbitmap& picture = picture2D->Data();
        const int width = int(std::lround(pxWidth));
        const int height = int(std::lround(pxHeight));
        auto bmp = std::make_unique<TKZTbitmap>(width, height);
        {
            TCanvas& c = bmp->Canvas();
            TCanvasScene scene(c);
            // No part covers the centre, so the cleared pixels remain there as transparency.
            c.Clear(TAlphaColors::Null);
            for (const TNineSlicePart& part :
                 NineSliceParts(picture.Size(), cf.BorderLeft(), cf.BorderTop(), cf.BorderRight(), cf.BorderBottom(),
                                TSizeF(width, height), marginsPx, innerPx))
                c.DrawBitmap(picture, part.source, part.target, 1, false);
        }
        if (debug)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: END: asked size=%dx%d(%s), bmp(std) generated=%dx%d %s"),
                        {label, bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), bmp->Width(),
                         bmp->Height(), main->AppMemoryUsageStr()});
        // Assigned last, so an exception during the drawing leaves the caller's bitmap as it was.
        bitmap = std::move(bmp);
    });
}

QString TFrameBorder::ImageTransfo(IMainFrame* main, bool)
{
    const QString path = FTPFilepathGet(main, false);
    // An existing file is returned as it stands: it is neither rendered nor encrypted a second
    // time.
    if (QFileInfo::exists(path))
        return path;
    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    onAsyncBitmapBuild(main, 0, 0, obm_sizeMax, surface, bitmap);
    TOrderImageBase* img = fClipartFrame ? fClipartFrame->Image() : nullptr;
    if (!img || !img->IsImageValid()) {
        FreeAndNilSync(bitmap);
        if (img && img->IsImageTooBig(main))
            throw EUserImgTooBig();
        throw EUserImgBroken();
    }
    // This class's onAsyncBitmapBuild fills bitmap and leaves surface null, so the copy is made
    // here. An override that delivers a surface skips it.
    if (!surface) {
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
            surface = std::make_unique<TBitmapSurface>();
            surface->Assign(*bitmap);
            // Freed inside the synchronised block once the surface has its pixels; the
            // FreeAndNilSync at the end then finds a null pointer.
            bitmap.reset();
        });
    }
    // The border keeps its transparency: the file is a PNG.
    TJFIFchecker::SaveToFileAndCheck(path, [&](const QString& fileName) {
        return surface->Image().save(fileName, "PNG");
    });
    // Encryption works on the finished file, so it has to follow the save.
    if (main->FilesToCrypt())
        TAppTools::CryptFile(path);
    surface.reset();
    FreeAndNilSync(bitmap);
    return path;
}

bool TFrameBorder::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    return fClipartFrame && fClipartFrame->ImageReplace(oldImg, newImg);
}

// ---- TTextBloc ----

LC_RTTI_IMPLEMENT(TTextBloc)
{
    // The saved file lists the properties in the order they are registered here; the round-trip
    // test expects the text first and the colours last.
    b.Prop(QStringLiteral("Text"), &TTextBloc::Text, &TTextBloc::SetText);
    b.Prop(QStringLiteral("FontSize"), &TTextBloc::FontSize, &TTextBloc::SetFontSize);
    b.Prop(QStringLiteral("FontFamily"), &TTextBloc::FontFamily, &TTextBloc::SetFontFamily);
    b.Prop(
        QStringLiteral("FontStyle"), [](const TTextBloc& t) { return FontStyleSetOf(t.FontStyle()); },
        [](TTextBloc& t, TFontStyleSet s) { t.SetFontStyle(FontStylesOf(s)); });
    b.Prop(QStringLiteral("FontVertPosition"), &TTextBloc::FontVertPosition, &TTextBloc::SetFontVertPosition);
    b.Prop(QStringLiteral("FontHorzPosition"), &TTextBloc::FontHorzPosition, &TTextBloc::SetFontHorzPosition);
    b.Prop(QStringLiteral("FontColor"), &TTextBloc::FontColor, &TTextBloc::SetFontColor);
    b.Prop(QStringLiteral("BackColor"), &TTextBloc::BackColor, &TTextBloc::SetBackColor);
}

// The text is looked up at run time; the other defaults come from the member declarations in the
// header.
TTextBloc::TTextBloc() : fText(DefaultTexts().txReplaceDefaultText.Text()) {}
