/*
 * Decodes picture files into premultiplied 32-bit images, optionally fitted into a box, and
 * reports their size and pixel format. LoadThumbnailFromFile picks the route: the Exif thumbnail
 * if asked for, the embedded preview for camera raw files, libjpeg-turbo for JPEG, and Qt's
 * readers for the rest and for JPEGs that libjpeg-turbo can't finish. Claimed sizes are held
 * against a shared pixel limit before the pixels are decoded. Most failures are logged and
 * returned as false, but a JPEG or Qt target too large to hold throws EImgTooBig. The codec
 * registry and the replaceable raw reader share one lock.
 */
#include "sources/decoding/bitmap_codecs.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/images/image_exif.h"
#include "platform/graphics/bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <exiv2/exiv2.hpp>
#include <libraw/libraw.h>
#include <memory>
#include <turbojpeg.h>
#include <vector>

namespace {

// Shared by all the routes below, so a step failing in the Exif or raw code is logged under this
// name too.
const QString kLogPrefix = QStringLiteral("TBitmapCodecWIC.LoadThumbnailFromFile");

// Guards gRegistered and gRawReader. The pixel limit is atomic instead, so decoding threads read
// it without taking the lock.
QMutex gCodecLock;
QSet<QString> gRegistered;
TBitmapCodecManager::TRawPreviewReader gRawReader;
std::atomic<qint64> gPixelLimit{TBitmapCodecManager::kDefaultPixelLimit};

QString ExtensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

bool IsJpegExtension(const QString& ext)
{
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe");
}

// Thrown, not returned as false, so that a caller can tell a picture too large to hold from one
// that can't be read.
[[noreturn]] void RaiseOutOfMemory(const QString& path)
{
    throw EImgTooBig(QStringLiteral("Not enough memory to load image ") + path);
}

// A bitmap past the largest side the station draws cannot be held.
void CheckAllocatable(const QString& path, QSize target)
{
    if (target.width() > TBitmap::MaxSize() || target.height() > TBitmap::MaxSize())
        RaiseOutOfMemory(path);
}

void LogStepFailed(const QString& step, const QString& path, const QString& why)
{
    // The step is appended to the prefix: ".frame" gives
    // "TBitmapCodecWIC.LoadThumbnailFromFile.frame(<path>) failed: <why>". An empty step names the
    // load as a whole.
    LogDebugFmt(kLogPrefix + step + QStringLiteral("(%s) failed: %s"), {path, why});
}

// What a header claims is checked before anything is decoded: a few hundred
// bytes may claim a picture whose decoding takes gigabytes.
bool WithinPixelLimit(const QString& path, QSize claimed)
{
    // Multiplied in 64 bits, since two int sides can overflow an int. An invalid QSize has sides
    // of -1, counts as 0 pixels and passes; the reader's own allocation limit then still applies.
    const qint64 pixels = qint64(std::max(claimed.width(), 0)) * std::max(claimed.height(), 0);
    if (pixels <= gPixelLimit.load())
        return true;
    LogStepFailed(QStringLiteral(".frame.getSize"), path,
                  QStringLiteral("%1x%2 pixels, more than the station decodes").arg(claimed.width()).arg(claimed.height()));
    return false;
}

// Qt's readers stop on their own past this (in MB, 4 bytes a pixel).
int QtAllocationLimitMB()
{
    // The added 1 rounds up and keeps the result above 0, which Qt takes as no limit. A limit of
    // 1,000,000 pixels gives 4,000,000 >> 20 = 3, plus 1, so 4 MB.
    return int(std::min<qint64>((gPixelLimit.load() * 4 >> 20) + 1, std::numeric_limits<int>::max()));
}

// A picture held in memory (a stored thumbnail, a raw file's preview),
// read as a file is: its claimed size checked first.
QImage DecodeBytesBounded(const QString& path, const QByteArray& bytes)
{
    // The bytes may be borrowed from a library's buffer (fromRawData). That is enough, because
    // they are read only during this call and the returned image owns its pixels.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader r(&buffer);
    r.setAutoTransform(false);
    r.setAllocationLimit(QtAllocationLimitMB());
    if (!WithinPixelLimit(path, r.size()))
        return {};
    return r.read();
}

// The box fit: divided by the larger ratio when the picture is larger on
// either side, never scaled up; sides truncated, at least one pixel. No box
// at all (both sides 0) is the whole picture; a box with one side 0 is one
// pixel on that side, never the whole picture.
QSize FitInto(QSize s, float fitWidth, float fitHeight)
{
    // Written as !(x > 0) so that a negative or NaN side also counts as no side.
    if (!(fitWidth > 0) && !(fitHeight > 0))
        return s;
    fitWidth = fitWidth > 1 ? fitWidth : 1;
    fitHeight = fitHeight > 1 ? fitHeight : 1;
    if (s.width() <= fitWidth && s.height() <= fitHeight)
        return s;
    // For 4000x3000 in a 200x200 box the ratios are 20 and 15; dividing both sides by 20 gives
    // 200x150 and keeps the proportions.
    const double f = std::max(s.width() / double(fitWidth), s.height() / double(fitHeight));
    // The small epsilon keeps 400 / (400 / 30) from truncating to 29.
    return QSize(std::max(1, int(s.width() / f + 1e-9)), std::max(1, int(s.height() / f + 1e-9)));
}

// Brings the routes to one pixel format. An image already in it is handed back without a
// conversion, and a null image stays null.
QImage ToBgra(QImage img)
{
    if (img.isNull())
        return img;
    return img.format() == QImage::Format_ARGB32_Premultiplied ? img
                                                               : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// --- JPEG through libjpeg-turbo

struct TJpegHeader
{
    int width = 0;
    int height = 0;
    int colorspace = -1;
};

// Owns one decompressor for the length of a scope. The handle is null when it can't be created, so
// test h before use. Don't copy this struct: both copies would destroy the same handle.
struct TTurboHandle
{
    tjhandle h = tjInitDecompress();
    ~TTurboHandle()
    {
        if (h)
            tjDestroy(h);
    }
};

bool ReadJpegHeader(tjhandle h, const QByteArray& data, TJpegHeader& hdr)
{
    // The call requires a place for the subsampling, though nothing here uses it. A return of 0
    // means the header was read.
    int subsamp = 0;
    return tjDecompressHeader3(h, reinterpret_cast<const unsigned char*>(data.constData()),
                               static_cast<unsigned long>(data.size()), &hdr.width, &hdr.height, &subsamp,
                               &hdr.colorspace)
           == 0;
}

bool IsCmyk(int colorspace)
{
    return colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
}

// The smallest DCT scale whose output still covers the target.
tjscalingfactor ScaleFor(const TJpegHeader& hdr, QSize target)
{
    int n = 0;
    const tjscalingfactor* sf = tjGetScalingFactors(&n);
    tjscalingfactor best{1, 1};
    // Starting from the full size means a factor is taken only if it gives fewer pixels, so the
    // enlarging factors in the list are never chosen.
    qint64 bestArea = qint64(hdr.width) * hdr.height;
    for (int i = 0; i < n; ++i) {
        const int w = TJSCALED(hdr.width, sf[i]);
        const int h = TJSCALED(hdr.height, sf[i]);
        // Both sides must cover the target, so the later scaling only shrinks. For 4000x3000 and a
        // 200x150 target, 1/8 gives 500x375 and wins; for 1500x1125 it is 3/8, an exact match.
        if (w >= target.width() && h >= target.height() && qint64(w) * h < bestArea) {
            best = sf[i];
            bestArea = qint64(w) * h;
        }
    }
    return best;
}

// The stream reaches its end marker after its first scan. A file cut short
// does not (the coded data never holds that marker); a whole one does, also
// when bytes it should not hold lie before a marker or after the scan.
// Markers are found as the JPEG reader finds them: other bytes are skipped.
bool JpegStreamComplete(const QByteArray& data)
{
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i < n) {
        if (d[i] != 0xFF) {
            ++i;
            continue;
        }
        // A marker may be preceded by any number of 0xFF fill bytes; the first other byte is its
        // code.
        while (i < n && d[i] == 0xFF)
            ++i;
        if (i >= n)
            return false;
        const unsigned char marker = d[i++];
        if (marker == 0xDA)
            break;
        if (marker == 0xD9)
            return false; // an end before any scan
        // These markers carry no length field. Reading one would take two unrelated bytes as a
        // length and jump to a wrong place.
        const bool standalone = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone)
            continue;
        if (i + 2 > n)
            return false;
        // The big-endian length counts its own two bytes, so adding it to the position of the
        // length lands just after the segment. Jumping over segments also keeps the end marker of
        // an embedded Exif thumbnail from being taken for the picture's own.
        i += (qsizetype(d[i]) << 8 | d[i + 1]);
    }
    // From the end: the marker is nearly always the file's last two bytes.
    for (qsizetype j = n - 2; j >= i; --j)
        if (d[j] == 0xFF && d[j + 1] == 0xD9)
            return true;
    return false;
}

// A warning stops the decode (libjpeg-turbo's error code cannot tell a
// warning from a later fatal error): a whole stream then goes to Qt's reader,
// which takes what libjpeg only warns about (stray bytes, data after the
// scan) and refuses the rest.
enum class TTurboResult { Decoded, Failed, Warned };

// Decodes at a reduced DCT scale and then resizes to the exact target. `out` is written only on
// Decoded. Failed is final for the caller, while Warned sends the same file on to Qt's reader.
TTurboResult DecodeJpeg(const QString& path, const QByteArray& data, const TJpegHeader& hdr, QSize target, QImage& out)
{
    TTurboHandle t;
    if (!t.h) {
        LogStepFailed(QString(), path, QString::fromLatin1(tjGetErrorStr2(t.h)));
        return TTurboResult::Failed;
    }
    if (target.isEmpty())
        target = QSize(hdr.width, hdr.height);
    // Scaling inside the decoder saves time and memory: a 4000x3000 picture wanted at 200x150 is
    // decoded as 500x375, not in full.
    const tjscalingfactor sf = ScaleFor(hdr, target);
    const int w = TJSCALED(hdr.width, sf);
    const int h = TJSCALED(hdr.height, sf);
    CheckAllocatable(path, QSize(w, h));
    // Opaque pixels (alpha 255) are the same premultiplied or not: no conversion pass.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        RaiseOutOfMemory(path);
    // The real line length of the image is passed, since QImage may pad its rows. TJPF_BGRA
    // matches the byte order of the 32-bit format on little-endian machines.
    if (tjDecompress2(t.h, reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<unsigned long>(data.size()), img.bits(), w, int(img.bytesPerLine()), h, TJPF_BGRA,
                      TJFLAG_STOPONWARNING)
        != 0) {
        // Fetched at once, because a later libjpeg-turbo call may replace the message.
        const QString why = QString::fromLatin1(tjGetErrorStr2(t.h));
        LogStepFailed(QStringLiteral(".frame"), path, why);
        // A scan that ends early (an end marker in its middle) would come
        // out with a grey band from a reader that takes warnings.
        if (why.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
            return TTurboResult::Failed;
        return TTurboResult::Warned;
    }
    // The proportions were settled by FitInto, so the resize needn't keep them again; doing so
    // could miss the target by a pixel.
    if (img.size() != target)
        img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out = ToBgra(std::move(img));
    return TTurboResult::Decoded;
}

// A file that can't be opened gives the same empty array as an empty file; the callers treat both
// as not being a JPEG.
QByteArray ReadWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// --- other formats through Qt

bool DecodeWithQt(const QString& path, float fitWidth, float fitHeight, QImage& out)
{
    QImageReader r(path);
    r.setAutoTransform(false);
    r.setAllocationLimit(QtAllocationLimitMB());
    // Comes from the header, without decoding the pixels. A reader that can't tell the size
    // beforehand is refused here, since neither the limit nor the fit could be worked out.
    const QSize s = r.size();
    if (s.isEmpty()) {
        LogStepFailed(QStringLiteral(".frame.getSize"), path, r.errorString());
        return false;
    }
    if (!WithinPixelLimit(path, s))
        return false;
    const QSize target = FitInto(s, fitWidth, fitHeight);
    CheckAllocatable(path, target);
    // Set before read(), so that the reader delivers the target size itself and a format that can
    // scale while decoding needs less memory.
    if (target != s)
        r.setScaledSize(target);
    QImage img = r.read();
    if (img.isNull()) {
        LogStepFailed(QStringLiteral(".cvtCopy"), path, r.errorString());
        return false;
    }
    out = ToBgra(std::move(img));
    return true;
}

// --- camera raw files: their embedded preview

bool ReadRawPreview(const QString& path, QImage& preview)
{
    TBitmapCodecManager::TRawPreviewReader replaced;
    {
        // The reader is copied under the lock and called after it is released. A slow reader thus
        // blocks nobody, and one that calls back into the registry doesn't deadlock on this
        // non-recursive mutex.
        QMutexLocker lock(&gCodecLock);
        replaced = gRawReader;
    }
    if (replaced)
        return replaced(path, preview);
    // On the heap because a LibRaw object is too large to put comfortably on a thread's stack.
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS)
        return false;
    // open_file has already filled in the preview's claimed sides, so they are checked before
    // unpack_thumb loads its data. The order of the two conditions matters.
    if (!WithinPixelLimit(path, QSize(raw->imgdata.thumbnail.twidth, raw->imgdata.thumbnail.theight))
        || raw->unpack_thumb() != LIBRAW_SUCCESS)
        return false;
    int err = 0;
    libraw_processed_image_t* img = raw->dcraw_make_mem_thumb(&err);
    if (!img)
        return false;
    // The preview is either a JPEG of its own, whose header is checked again, or plain 8-bit RGB.
    // Another kind leaves `preview` as it was passed in, which is null from the callers here.
    if (img->type == LIBRAW_IMAGE_JPEG)
        preview = DecodeBytesBounded(path, QByteArray::fromRawData(reinterpret_cast<const char*>(img->data),
                                                                   qsizetype(img->data_size)));
    else if (img->type == LIBRAW_IMAGE_BITMAP && img->colors == 3 && img->bits == 8
             && WithinPixelLimit(path, QSize(img->width, img->height)))
        preview = QImage(img->data, img->width, img->height, img->width * 3, QImage::Format_RGB888).copy();
    // Must come after both branches: the JPEG bytes are borrowed from this block, and the bitmap
    // has been copied out of it.
    LibRaw::dcraw_clear_mem(img);
    return !preview.isNull();
}

// Never decodes the sensor data: a raw file without a readable preview fails. The preview is only
// shrunk to the box, so the result can't be larger than the preview itself.
bool DecodeRaw(const QString& path, float fitWidth, float fitHeight, QImage& out)
{
    QImage preview;
    if (!ReadRawPreview(path, preview)) {
        LogStepFailed(QString(), path, QStringLiteral("no readable preview"));
        return false;
    }
    const QSize target = FitInto(preview.size(), fitWidth, fitHeight);
    if (target != preview.size())
        preview = preview.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out = ToBgra(std::move(preview));
    return true;
}

// --- the thumbnail stored in the Exif block

bool LoadEmbeddedThumbnail(const QString& path, QImage& out)
{
    TImageExif::RouteLibraryMessages();
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (image.get() == nullptr)
            return false;
        image->readMetadata();
        Exiv2::ExifThumbC thumb(image->exifData());
        const Exiv2::DataBuf buf = thumb.copy();
        // A picture without a stored thumbnail is an ordinary case and isn't logged, unlike one
        // whose thumbnail can't be decoded.
        if (buf.size_ <= 0)
            return false;
        // `buf` owns the bytes and the array only borrows them, so `buf` has to outlive the
        // decoding.
        QImage img = DecodeBytesBounded(
            path, QByteArray::fromRawData(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_)));
        if (img.isNull()) {
            LogStepFailed(QStringLiteral(".thumb.copy"), path, QStringLiteral("undecodable thumbnail"));
            return false;
        }
        out = ToBgra(std::move(img));
        return true;
    } catch (const Exiv2::AnyError& e) {
        // Exiv2 reports unreadable files and metadata by throwing. Caught here, they become a
        // plain false, and LoadThumbnailFromFile can go on to decode the picture itself.
        LogStepFailed(QStringLiteral(".thumb.init"), path, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

}  // namespace

// --- TNativeBitmapColorInfo

TNativeBitmapColorInfo TNativeBitmapColorInfo::NotImpl()
{
    return {QUuid(QStringLiteral("{4c756d61-0000-4e6f-7449-6d706c000001}")), 0};
}

// Its id lies outside the StandardFormat family, so IsMsPixelFormatGuid returns false for it and
// it can't be mistaken for a real format.
TNativeBitmapColorInfo TNativeBitmapColorInfo::Failed()
{
    return {QUuid(QStringLiteral("{4c756d61-0000-4661-696c-656400000002}")), 0};
}

// The ids of the family differ only in their last byte, which holds the code. IsMsPixelFormatGuid
// takes it out again.
QUuid TNativeBitmapColorInfo::StandardFormat(int code)
{
    return QUuid(0x6FDDC324, 0x4E03, 0x4BFE, 0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, uchar(code));
}

// --- TBitmapCodecManager

QSize TBitmapCodecManager::GetImageSize(const QString& path)
{
    // For a raw file this is the size of the preview, the picture the load functions deliver, and
    // finding it means decoding that preview. Other files need only their header. An unreadable
    // file gives an invalid QSize.
    if (IsRawExtension(ExtensionOf(path))) {
        QImage preview;
        return ReadRawPreview(path, preview) ? preview.size() : QSize();
    }
    QImageReader r(path);
    r.setAutoTransform(false);
    return r.size();
}

void TBitmapCodecManager::SetPixelLimit(qint64 pixels)
{
    // Zero or a negative number restores the default, so the check can't be switched off this way.
    gPixelLimit = pixels > 0 ? pixels : kDefaultPixelLimit;
}

qint64 TBitmapCodecManager::PixelLimit()
{
    return gPixelLimit.load();
}

bool TBitmapCodecManager::LoadFromFile(const QString& path, QImage& bitmap)
{
    // A box of 0 by 0 means no fitting, so the picture comes in its full size.
    return LoadThumbnailFromFile(path, 0, 0, false, bitmap);
}

bool TBitmapCodecManager::LoadEmbeddedThumbnail(const QString& path, QImage& bitmap)
{
    // The leading :: is needed: without it the name would find this member again, not the function
    // in the unnamed namespace above.
    return !IsRawExtension(ExtensionOf(path)) && ::LoadEmbeddedThumbnail(path, bitmap);
}

bool TBitmapCodecManager::LoadThumbnailFromFile(const QString& path, float fitWidth, float fitHeight,
                                                bool useEmbedded, QImage& bitmap)
{
    const QString ext = ExtensionOf(path);
    // A stored thumbnail is returned in its own size; the box isn't applied to it. If there is
    // none, the picture is decoded as usual.
    if (useEmbedded && !IsRawExtension(ext) && LoadEmbeddedThumbnail(path, bitmap))
        return true;
    // The raw route is final: a raw file whose preview fails isn't offered to Qt's readers.
    if (IsRawExtension(ext))
        return DecodeRaw(path, fitWidth, fitHeight, bitmap);
    if (IsJpegExtension(ext)) {
        const QByteArray data = ReadWhole(path);
        if (data.size() < 2 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8) {
            LogStepFailed(QString(), path, QStringLiteral("not a JPEG stream"));
            // Another format under a JPEG name (a shop picture saved as
            // "<id>.jpg"): Qt's reader goes by the content.
            return DecodeWithQt(path, fitWidth, fitHeight, bitmap);
        }
        // Qt's reader would show a cut-off file with a grey end: a file cut
        // short is broken whichever reader takes it.
        if (!JpegStreamComplete(data)) {
            LogStepFailed(QString(), path, QStringLiteral("not a whole JPEG stream"));
            return false;
        }
        TTurboHandle t;
        TJpegHeader hdr;
        if (!t.h || !ReadJpegHeader(t.h, data, hdr)) {
            // A sampling or header libjpeg-turbo cannot name: Qt's reader next.
            LogStepFailed(QStringLiteral(".header"), path, QString::fromLatin1(tjGetErrorStr2(t.h)));
        } else if (!WithinPixelLimit(path, QSize(hdr.width, hdr.height))) {
            return false;
        } else if (!IsCmyk(hdr.colorspace)) { // libjpeg-turbo does not turn CMYK into RGB; Qt's reader does
            const TTurboResult r =
                DecodeJpeg(path, data, hdr, FitInto(QSize(hdr.width, hdr.height), fitWidth, fitHeight), bitmap);
            // Only a warning falls through to Qt's reader. A failed decode ends here, because a
            // reader that puts up with an early end would return a partly grey picture.
            if (r != TTurboResult::Warned)
                return r == TTurboResult::Decoded;
        }
    }
    // Reached by the other extensions, and by whole JPEGs with a header libjpeg-turbo can't read,
    // with CMYK colours or with a decoding warning.
    return DecodeWithQt(path, fitWidth, fitHeight, bitmap);
}

namespace {

// Gives the last byte of the StandardFormat id for a Qt format, or -1 for a format without a
// counterpart in this table.
int CodeForQtFormat(QImage::Format f)
{
    switch (f) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 0x01;
    case QImage::Format_Indexed8: return 0x04;
    case QImage::Format_Grayscale8: return 0x08;
    case QImage::Format_Grayscale16: return 0x0B;
    case QImage::Format_RGB888: return 0x0D;
    case QImage::Format_RGB32: return 0x0E;
    case QImage::Format_ARGB32: return 0x0F;
    case QImage::Format_ARGB32_Premultiplied: return 0x10;
    case QImage::Format_RGBX64: return 0x15;
    case QImage::Format_RGBA64: return 0x16;
    case QImage::Format_RGBA64_Premultiplied: return 0x17;
    default: return -1;
    }
}

int CodeForJpegColorspace(int cs)
{
    switch (cs) {
    case TJCS_GRAY: return 0x08;
    case TJCS_CMYK:
    case TJCS_YCCK: return 0x1C;
    default: return 0x0C;
    }
}

}  // namespace

TNativeBitmapColorInfo TBitmapCodecManager::GetImageNativeColorInfo(const QString& path)
{
    // Three outcomes: Failed when the file can't be read, a null id with the unknown flag when its
    // format has no code, and otherwise an id with its flags. A colour JPEG gets code 0x0C and so
    // 24 | 2048 | 0x20000.
    TNativeBitmapColorInfo result = TNativeBitmapColorInfo::Failed();
    int code = -1;
    if (IsJpegExtension(ExtensionOf(path))) {
        const QByteArray data = ReadWhole(path);
        TTurboHandle t;
        TJpegHeader hdr;
        if (data.isEmpty() || !t.h || !ReadJpegHeader(t.h, data, hdr))
            return result;
        code = CodeForJpegColorspace(hdr.colorspace);
    } else {
        QImageReader r(path);
        if (!r.canRead())
            return result;
        code = CodeForQtFormat(r.imageFormat());
        if (code < 0) {
            result.PixelFormat = QUuid();
            result.PixelFormatFlags = kPixelFlagUnknown;
            return result;
        }
    }
    result.PixelFormat = TNativeBitmapColorInfo::StandardFormat(code);
    int c = -1;
    result.PixelFormatFlags = IsMsPixelFormatGuid(result.PixelFormat, c) ? PixelFormatFlags(c) : kPixelFlagUnknown;
    return result;
}

// Compares all but the last byte with the family's id. `code` is always set: to that last byte on
// a match, otherwise to -1.
bool TBitmapCodecManager::IsMsPixelFormatGuid(const QUuid& pixelFormat, int& code)
{
    const QUuid family = TNativeBitmapColorInfo::StandardFormat(0);
    const bool same = pixelFormat.data1 == family.data1 && pixelFormat.data2 == family.data2
                      && pixelFormat.data3 == family.data3
                      && std::equal(pixelFormat.data4, pixelFormat.data4 + 7, family.data4);
    code = same ? pixelFormat.data4[7] : -1;
    return same;
}

qint32 TBitmapCodecManager::PixelFormatFlags(int code)
{
    auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    // Picks the entry at code - first, so each list needs exactly one number per code of its
    // range; a shorter one would be read past its end. For 0x24 in the range from 0x20 the index
    // is 4, giving 56 | 0x1000000.
    auto listed = [code](int first, std::initializer_list<int> bits) { return *(bits.begin() + (code - first)); };
    if (in(0x01, 0x04))
        return listed(0x01, {1, 2, 4, 8}) | 0x4000000;
    if (in(0x06, 0x08))
        return listed(0x06, {2, 4, 8}) | 512;
    if (in(0x20, 0x2B))
        return listed(0x20, {24, 32, 40, 48, 56, 64, 48, 64, 80, 96, 112, 128}) | 0x1000000;
    if (in(0x2E, 0x39))
        return listed(0x2E, {32, 40, 48, 56, 64, 72, 64, 80, 96, 112, 128, 144}) | 0x1000000 | 0x2000000;
    // The sizes go up to 144 and the flags start at 512, so the two never share a bit. A code
    // without an entry, such as 0x3C, gives kPixelFlagUnknown.
    switch (code) {
    case 0x05: return 1 | 512;
    case 0x09:
    case 0x0A: return 16 | 2048 | 0x20000;
    case 0x0B: return 16 | 512;
    case 0x0C: return 24 | 2048 | 0x20000;
    case 0x0D: return 24 | 2048 | 0x10000;
    case 0x0E: return 32 | 2048 | 0x20000;
    case 0x0F: return 32 | 2048 | 0x80000;
    case 0x10: return 32 | 2048 | 0x80000 | 0x8000000;
    case 0x11: return 32 | 4096 | 512;
    case 0x12: return 48 | 2048 | 0x10000;
    case 0x13: return 16 | 2048 | 512;
    case 0x14: return 32 | 2048 | 0x20000;
    case 0x15: return 48 | 2048 | 0x10000;
    case 0x16: return 64 | 2048 | 0x40000;
    case 0x17: return 64 | 2048 | 0x40000 | 0x8000000;
    case 0x18: return 96 | 2048 | 0x10000;
    case 0x19: return 128 | 4096 | 0x40000;
    case 0x1A: return 128 | 4096 | 0x40000 | 0x8000000;
    case 0x1B: return 128 | 4096 | 0x10000;
    case 0x1C: return 32 | 1024;
    case 0x1D: return 64 | 4096 | 0x40000;
    case 0x1E: return 128 | 4096 | 0x40000;
    case 0x1F: return 64 | 1024;
    case 0x2C: return 40 | 1024 | 0x2000000;
    case 0x2D: return 80 | 1024 | 0x2000000;
    case 0x3A: return 64 | 4096 | 0x40000;
    case 0x3B: return 48 | 4096 | 0x10000;
    case 0x3D: return 32 | 4096 | 0x10000;
    case 0x3E: return 16 | 512 | 4096;
    case 0x3F: return 32 | 512 | 4096;
    case 0x40: return 64 | 4096 | 0x10000;
    case 0x41: return 128 | 4096 | 0x10000;
    case 0x42: return 64 | 4096 | 0x10000;
    default: return kPixelFlagUnknown;
    }
}

// Expects the extension without its dot. The fixed list decides, not the registry: registering a
// codec doesn't send its files down the raw route.
bool TBitmapCodecManager::IsRawExtension(const QString& ext)
{
    return TCustomBitmapCodecWIC::RawExtensions().contains(ext.toLower());
}

// Builds description and pattern pairs joined by "|", with a pair for all pictures first. With
// only JPEG and PNG readable it gives "All
// pictures|*.jpg;*.jpeg;*.jpe;*.png|JPEG|*.jpg;*.jpeg;*.jpe|PNG|*.png".
QString TBitmapCodecManager::FilterString()
{
    struct TType {
        QString description;
        QStringList exts;
    };
    std::vector<TType> types{{QStringLiteral("JPEG"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")}}};
    // Depends on the image plugins installed, so a type such as HEIF is offered only where Qt can
    // read it.
    const QList<QByteArray> qtFormats = QImageReader::supportedImageFormats();
    const auto qtReads = [&](const char* f) { return qtFormats.contains(QByteArray(f)); };
    static const struct {
        const char* description;
        const char* format;
        std::initializer_list<const char*> exts;
    } photo[] = {
        {"PNG", "png", {"png"}},   {"BMP", "bmp", {"bmp"}},           {"GIF", "gif", {"gif"}},
        {"TIFF", "tiff", {"tif", "tiff"}}, {"WebP", "webp", {"webp"}}, {"HEIF", "heif", {"heic", "heif"}},
    };
    for (const auto& t : photo) {
        if (!qtReads(t.format))
            continue;
        TType type{QLatin1String(t.description), {}};
        for (const char* e : t.exts)
            type.exts << QLatin1String(e);
        types.push_back(std::move(type));
    }
    TType registered{QStringLiteral("Camera raw"), {}};
    // Registered extensions are stored with their dot, and the patterns below add their own.
    for (const QString& dotted : TCustomBitmapCodecWIC::RegisteredExtensions())
        registered.exts << dotted.mid(1);
    if (!registered.exts.isEmpty())
        types.push_back(std::move(registered));

    QStringList all;
    QStringList fields;
    for (const TType& t : types) {
        QStringList patterns;
        for (const QString& e : t.exts)
            if (!all.contains(QStringLiteral("*.") + e))
                patterns << QStringLiteral("*.") + e;
        // Added only after the type is done, so a pattern that an earlier type brought is left out
        // of later ones and stands once in the list of all pictures.
        all << patterns;
        fields << t.description << patterns.join(QLatin1Char(';'));
    }
    return (QStringList{QStringLiteral("All pictures"), all.join(QLatin1Char(';'))} + fields).join(QLatin1Char('|'));
}

void TBitmapCodecManager::SetRawPreviewReader(TRawPreviewReader reader)
{
    // Replaces LibRaw for later previews; an empty reader brings LibRaw back. A preview already
    // being read keeps the copy it took.
    QMutexLocker lock(&gCodecLock);
    gRawReader = std::move(reader);
}

// --- TCustomBitmapCodecWIC

bool TCustomBitmapCodecWIC::IsCodecSupported(const QString& extension)
{
    if (extension.isEmpty())
        return false;
    // Matches by extension alone, so no file named "x.<extension>" has to exist. An unknown
    // extension yields the default type and is refused.
    const QMimeType t = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return t.isValid() && !t.isDefault() && t.name().toLower().startsWith(QLatin1String("image/"));
}

bool TCustomBitmapCodecWIC::RegisterCodec(const QString& extension)
{
    if (!IsCodecSupported(extension))
        return false;
    QMutexLocker lock(&gCodecLock);
    // Stored in lower case with a leading dot, so registering "NEF" and "nef" leaves one entry,
    // ".nef".
    gRegistered.insert(QLatin1Char('.') + extension.toLower());
    return true;
}

QStringList TCustomBitmapCodecWIC::RegisteredExtensions()
{
    QMutexLocker lock(&gCodecLock);
    QStringList l(gRegistered.begin(), gRegistered.end());
    // A QSet has no fixed order; sorting keeps the list, and the filter string built from it, the
    // same from run to run.
    l.sort();
    return l;
}

void TCustomBitmapCodecWIC::ListWICcodecs()
{
    try {
        LogInfo(QStringLiteral("ImagingFactory: supported codec: START"));
        // The format has four places; the last is filled with an empty string, and an empty maker
        // leaves its part out.
        auto line = [](const QString& name, const QString& exts, const QString& maker) {
            LogInfoFmt(QStringLiteral("ImagingFactory: supported codec: %s (%s)%s%s"),
                       {name, exts.isEmpty() ? QStringLiteral("??") : exts,
                        maker.isEmpty() ? QString() : QStringLiteral(" - manufacturer: ") + maker, QString()});
        };
        line(QStringLiteral("libjpeg-turbo"), QStringLiteral(".jpg,.jpeg,.jpe"),
             QStringLiteral("libjpeg-turbo"));
        // join() puts ",." only between the entries, so the first dot is added by hand:
        // ".nef,.dng" and so on.
        line(QStringLiteral("LibRaw %1").arg(QString::fromLatin1(LibRaw::version())),
             QStringLiteral(".") + RawExtensions().join(QStringLiteral(",.")), QStringLiteral("LibRaw"));
        QStringList qt;
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            qt << QStringLiteral(".") + QString::fromLatin1(f);
        line(QStringLiteral("Qt image readers"), qt.join(QLatin1Char(',')), QStringLiteral("Qt"));
        LogInfo(QStringLiteral("ImagingFactory: supported codec: END"));
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCustomBitmapCodecWIC.ListWICcodecs"), e);
    }
}

// Lower case and without dots, as IsRawExtension compares them. Adding an entry sends files of
// that type to the preview route instead of Qt's readers.
const QStringList& TCustomBitmapCodecWIC::RawExtensions()
{
    static const QStringList exts{QStringLiteral("nef"), QStringLiteral("dng"), QStringLiteral("arw"),
                                  QStringLiteral("mrw"), QStringLiteral("cr2"), QStringLiteral("crw"),
                                  QStringLiteral("srf"), QStringLiteral("dcr"), QStringLiteral("kdc"),
                                  QStringLiteral("x3f"), QStringLiteral("pef"), QStringLiteral("raf"),
                                  QStringLiteral("orf")};
    return exts;
}
