/*
 * Holds pictures in QImage buffers: premultiplied 32-bit pixels for the drawing bitmap and, by
 * default, straight alpha for the surface. Loaded or assigned images go through SetImage, which
 * checks the size and converts the format, so drawing and mapped access can rely on one layout.
 * The canvas is made on first request and paints directly into the bitmap's own fImage. Replacing
 * that buffer therefore first goes through endSceneBeforeChange, which throws while a scene is
 * open; move assignment cannot throw and ends the scene instead. Copies share pixels until one of
 * them writes.
 */
#include "platform/graphics/bitmap.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "platform/graphics/canvas.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <atomic>

namespace {

constexpr QImage::Format kBitmapFormat = QImage::Format_ARGB32_Premultiplied;
constexpr QImage::Format kSurfaceFormat = QImage::Format_ARGB32;

// Zero passes and stands for an empty picture; the limit itself passes too, so 16384 is accepted
// and 16385 throws. Callers run this before they touch fImage, so a refused size leaves the old
// pixels in place.
void checkSize(const char* who, int width, int height)
{
    if (width < 0 || height < 0 || width > TBitmap::MaxSize() || height > TBitmap::MaxSize())
        throw EArgumentOutOfRangeException(QStringLiteral("%1: size %2x%3 out of range (max %4)")
                                               .arg(QLatin1String(who))
                                               .arg(width)
                                               .arg(height)
                                               .arg(TBitmap::MaxSize()));
}

QImage blankImage(int width, int height, QImage::Format format)
{
    // One zero side is enough: 0x5 and 0x0 both become the null image that IsEmpty reports.
    if (width == 0 || height == 0)
        return QImage();
    // QImage signals a failed allocation by being null, not by throwing, and its new memory is
    // uninitialised; hence the check and then the fill.
    QImage img(width, height, format);
    if (img.isNull())
        throw Exception(QStringLiteral("TBitmap: no memory for %1x%2").arg(width).arg(height));
    img.fill(Qt::transparent);
    return img;
}

QImage readImage(QImageReader& reader, const QString& what)
{
    // Orientation metadata is not applied, so width, height and pixel order stay as stored in the
    // picture.
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull())
        throw EImgNotSupported(QStringLiteral("TBitmap.LoadFromFile: cannot read %1 (%2)")
                                   .arg(what, reader.errorString()));
    // The size is known here only after decoding. Checking it now gives the caller EImgTooBig
    // instead of the general range error SetImage would raise.
    if (img.width() > TBitmap::MaxSize() || img.height() > TBitmap::MaxSize())
        throw EImgTooBig(QStringLiteral("TBitmap.LoadFromFile: %1 is %2x%3, more than %4")
                             .arg(what)
                             .arg(img.width())
                             .arg(img.height())
                             .arg(TBitmap::MaxSize()));
    return img.convertToFormat(kBitmapFormat);
}

}

// Returns straight alpha from the premultiplied word. The coordinates are not checked, so x and y
// must lie inside Width and Height of a mapped bitmap.
TAlphaColor TBitmapData::GetPixel(int x, int y) const
{
    const auto* row = reinterpret_cast<const QRgb*>(Scanline(y));
    return qUnpremultiply(row[x]);
}

void TBitmapData::SetPixel(int x, int y, TAlphaColor c) const
{
    auto* row = reinterpret_cast<QRgb*>(Scanline(y));
    // The colour arrives with straight alpha and is stored premultiplied: 0x80FF0000 is written as
    // 0x80800000.
    row[x] = qPremultiply(c);
}

TBitmapSurface::TBitmapSurface(int width, int height)
{
    SetSize(width, height);
}

TBitmapSurface::TBitmapSurface(const QImage& image) : fImage(image.convertToFormat(kSurfaceFormat))
{
}

TBitmapSurface TBitmapSurface::FromImageKeepFormat(const QImage& image)
{
    // Starting from an empty surface avoids the constructor that converts to kSurfaceFormat.
    // Readers of such a surface must ask PixelFormat and BytesPerPixel before walking its rows.
    TBitmapSurface s;
    s.fImage = image;
    return s;
}

// Names the channel order only. Premultiplied and straight variants give the same answer, and so
// do padded and packed ones: RGBX8888 and RGB888 are both RGB, with 4 and 3 bytes per pixel, so
// the step between pixels must come from BytesPerPixel.
TPixelFormat TBitmapSurface::PixelFormat() const
{
    // Byte order in memory: Qt's 32-bit ARGB words are B, G, R, A on a
    // little-endian machine, its byte-ordered formats are R, G, B, A.
    constexpr bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    switch (fImage.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return little ? TPixelFormat::BGRA : TPixelFormat::None;
    case QImage::Format_RGB32:
        return little ? TPixelFormat::BGR : TPixelFormat::None;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return TPixelFormat::RGBA;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGB888:
        return TPixelFormat::RGB;
    case QImage::Format_BGR888:
        return TPixelFormat::BGR;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX64:
        return TPixelFormat::RGBA16;
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX16FPx4:
        return TPixelFormat::RGBAF16;
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
        return TPixelFormat::RGBAF32;
    case QImage::Format_RGB16:
        return TPixelFormat::BGR565;
    case QImage::Format_Alpha8:
        return TPixelFormat::A;
    case QImage::Format_Grayscale8:
        return TPixelFormat::L;
    case QImage::Format_Grayscale16:
        return TPixelFormat::L16;
    // An empty surface also ends here, because a null QImage has the invalid format.
    default:
        return TPixelFormat::None;
    }
}

QString PixelFormatName(TPixelFormat f)
{
    switch (f) {
    case TPixelFormat::None: return QStringLiteral("None");
    case TPixelFormat::RGB: return QStringLiteral("RGB");
    case TPixelFormat::RGBA: return QStringLiteral("RGBA");
    case TPixelFormat::BGR: return QStringLiteral("BGR");
    case TPixelFormat::BGRA: return QStringLiteral("BGRA");
    case TPixelFormat::RGBA16: return QStringLiteral("RGBA16");
    case TPixelFormat::RGBAF16: return QStringLiteral("RGBAF16");
    case TPixelFormat::RGBAF32: return QStringLiteral("RGBAF32");
    case TPixelFormat::BGR565: return QStringLiteral("BGR565");
    case TPixelFormat::A: return QStringLiteral("A");
    case TPixelFormat::L: return QStringLiteral("L");
    case TPixelFormat::L16: return QStringLiteral("L16");
    }
    return QStringLiteral("None");
}

// Unlike TBitmap::SetSize, this clears the pixels even when the size stays the same.
void TBitmapSurface::SetSize(int width, int height)
{
    checkSize("TBitmapSurface.SetSize", width, height);
    fImage = blankImage(width, height, kSurfaceFormat);
}

TAlphaColor TBitmapSurface::GetPixel(int x, int y) const
{
    return fImage.pixel(x, y);
}

void TBitmapSurface::SetPixel(int x, int y, TAlphaColor c)
{
    fImage.setPixel(x, y, c);
}

void TBitmapSurface::Assign(const TBitmap& bitmap)
{
    fImage = bitmap.Image().convertToFormat(kSurfaceFormat);
}

// The sides swap, so a 3x2 surface becomes 2x3, and Pitch and row pointers taken earlier no longer
// apply.
void TBitmapSurface::Rotate90()
{
    if (!fImage.isNull())
        fImage = fImage.transformed(QTransform().rotate(90));
}

namespace {
// Atomic because distinct bitmaps may be created and destroyed on different threads at once.
std::atomic<quint32> gLiveBitmaps{0};
std::atomic<quint32> gBitmapsWithCanvas{0};
} // namespace

TBitmap::TLiveMark::TLiveMark()
{
    ++gLiveBitmaps;
}

TBitmap::TLiveMark::~TLiveMark()
{
    --gLiveBitmaps;
}

quint32 TBitmap::LiveCount()
{
    return gLiveBitmaps.load();
}

quint32 TBitmap::WithCanvasCount()
{
    return gBitmapsWithCanvas.load();
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

TBitmap::TBitmap(const QImage& image)
{
    SetImage(image);
}

// The canvas is deliberately not copied, since it points at the other bitmap's fImage. fLiveMark
// is left out of the list but still runs its default constructor, so the copy is counted.
TBitmap::TBitmap(const TBitmap& other) : fImage(other.fImage), fBitmapScale(other.fBitmapScale) {}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        endSceneBeforeChange();
        fImage = other.fImage;
        fBitmapScale = other.fBitmapScale;
    }
    return *this;
}

// The source remains a live, counted object and keeps its canvas, if it has one; only the pixels
// and the scale go over.
TBitmap::TBitmap(TBitmap&& other) noexcept
    : fImage(std::move(other.fImage)), fBitmapScale(other.fBitmapScale)
{
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept
{
    if (this != &other) {
        // This operator is noexcept, so the exception from endSceneBeforeChange would terminate
        // the program. Closing the scene detaches the painter before the buffer goes away.
        if (fCanvas)
            fCanvas->EndScene();
        fImage = std::move(other.fImage);
        fBitmapScale = other.fBitmapScale;
    }
    return *this;
}

// Only the counter needs work here. fCanvas is declared after fImage and so is destroyed first,
// which lets it close an open scene while the image still exists.
TBitmap::~TBitmap()
{
    if (fCanvas)
        --gBitmapsWithCanvas;
}

void TBitmap::endSceneBeforeChange()
{
    // The canvas paints into fImage: replacing the buffer under an open scene
    // would leave the painter writing into freed pixels.
    if (fCanvas && fCanvas->InScene())
        throw Exception(QStringLiteral("TBitmap: changed while its canvas is in a scene"));
}

void TBitmap::SetSize(int width, int height)
{
    checkSize("TBitmap.SetSize", width, height);
    // The early return comes before the scene check, so asking for the current size is allowed
    // even during a scene.
    if (width == Width() && height == Height() && !fImage.isNull())
        return;
    endSceneBeforeChange();
    fImage = blankImage(width, height, kBitmapFormat);
}

void TBitmap::Clear(TAlphaColor color)
{
    // QImage::fill with an integer writes the raw word, so the colour must be premultiplied by
    // hand.
    if (!fImage.isNull())
        fImage.fill(qPremultiply(color));
}

void TBitmap::ClearRect(const TRectF& rect, TAlphaColor color)
{
    if (fImage.isNull())
        return;
    QPainter p(&fImage);
    // Source mode overwrites alpha as well; with the default blending a transparent colour would
    // leave the old pixels unchanged. Qt allows one active painter per image, so call this outside
    // a scene.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, ToQColor(color));
}

TCanvas& TBitmap::Canvas()
{
    if (!fCanvas) {
        // The canvas keeps the address of the member, not of the pixels, so it stays usable after
        // SetSize or SetImage puts another image there.
        fCanvas = std::make_unique<TCanvas>(&fImage);
        ++gBitmapsWithCanvas;
    }
    return *fCanvas;
}

void TBitmap::LoadFromFile(const QString& path)
{
    QImageReader reader(path);
    // readImage throws before SetImage runs, so a failed load keeps the previous picture.
    SetImage(readImage(reader, path));
}

void TBitmap::LoadFromStream(QIODevice& stream)
{
    QImageReader reader(&stream);
    SetImage(readImage(reader, QStringLiteral("stream")));
}

void TBitmap::LoadFromData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TBitmap::SaveToFile(const QString& path) const
{
    // The format follows from the file name's suffix. An empty bitmap cannot be saved and raises
    // as well.
    if (!fImage.save(path))
        throw Exception(QStringLiteral("TBitmap.SaveToFile: cannot write %1").arg(path));
}

void TBitmap::SaveToStream(QIODevice& stream, const char* format) const
{
    if (!fImage.save(&stream, format))
        throw Exception(QStringLiteral("TBitmap.SaveToStream: cannot write %1")
                            .arg(QLatin1String(format)));
}

void TBitmap::Assign(const TBitmap& other)
{
    *this = other;
}

void TBitmap::Assign(const TBitmapSurface& surface)
{
    SetImage(surface.Image());
}

void TBitmap::CopyFromBitmap(const TBitmap& src, const QRect& srcRect, int x, int y)
{
    if (fImage.isNull() || src.IsEmpty())
        return;
    QPainter p(&fImage);
    // Source mode copies transparent pixels too, instead of blending them over what is there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), src.Image(), srcRect);
}

// Data points into fImage itself, so it is valid only until the buffer is replaced or detached.
// Returns false for an empty bitmap and leaves data untouched.
bool TBitmap::Map(TMapAccess access, TBitmapData& data)
{
    if (IsEmpty())
        return false;
    data.Width = Width();
    data.Height = Height();
    data.Pitch = int(fImage.bytesPerLine());
    data.Access = access;
    // Reading must not detach a buffer shared with a copy; writing must.
    data.Data = access == TMapAccess::Read ? const_cast<uchar*>(fImage.constBits()) : fImage.bits();
    return true;
}

void TBitmap::Unmap(TBitmapData& data)
{
    // Writes went straight into the image, so nothing is copied back; clearing the struct just
    // drops the pointer.
    data = TBitmapData();
}

TAlphaColor TBitmap::GetPixel(int x, int y) const
{
    // QImage::pixel returns the stored premultiplied word for this format: 0x80800000 comes back
    // as 0x80FF0000. Low alpha loses colour precision on the way.
    return qUnpremultiply(fImage.pixel(x, y));
}

void TBitmap::Rotate(float degrees)
{
    if (IsEmpty())
        return;
    endSceneBeforeChange();
    // The smooth transform may return another format, so the result is converted back to the one
    // mapped access expects.
    fImage = fImage.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation)
                 .convertToFormat(kBitmapFormat);
}

void TBitmap::FlipHorizontal()
{
    endSceneBeforeChange();
    fImage = fImage.mirrored(true, false);
}

void TBitmap::FlipVertical()
{
    endSceneBeforeChange();
    fImage = fImage.mirrored(false, true);
}

void TBitmap::Resize(int width, int height)
{
    checkSize("TBitmap.Resize", width, height);
    endSceneBeforeChange();
    // Scaling needs source pixels. An empty bitmap therefore becomes a transparent one of the new
    // size, and a zero side empties the bitmap.
    if (width == 0 || height == 0 || IsEmpty()) {
        fImage = blankImage(width, height, kBitmapFormat);
        return;
    }
    fImage = fImage.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TBitmap TBitmap::CreateThumbnail(int width, int height) const
{
    if (IsEmpty())
        return TBitmap();
    const TSizeF fit = FitSize(Size(), TSizeF(width, height));
    // Adding 0.5 rounds to the nearest pixel, and the minimum of 1 keeps very thin pictures from
    // vanishing: a fitted height of 0.2 gives int(0.7) = 0, raised to 1.
    const int w = std::max(1, int(fit.width() + 0.5));
    const int h = std::max(1, int(fit.height() + 0.5));
    return TBitmap(fImage.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TBitmap::SetImage(const QImage& image)
{
    checkSize("TBitmap.SetImage", image.width(), image.height());
    endSceneBeforeChange();
    // Converting an image already in this format shares its pixels instead of copying them.
    fImage = image.isNull() ? QImage() : image.convertToFormat(kBitmapFormat);
}

TBitmap LoadBitmapFromRes(const QString& resName)
{
    TBitmap bmp;
    bmp.LoadFromData(TImageTools::LoadBitmapDataFromRes(resName));
    return bmp;
}
