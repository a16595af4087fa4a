#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

// The pixel format a file is stored in, classified: the low byte is the
// bits per pixel; 256 marks a format the table does not know and 1024 a
// CMYK one. A picture is sent unconverted only when the flags are neither 0
// nor hold 256 or 1024.
struct TNativeBitmapColorInfo
{
    QUuid PixelFormat;
    qint32 PixelFormatFlags = 0;

    // A decoder without this operation.
    static TNativeBitmapColorInfo NotImpl();
    // The file could not be read.
    static TNativeBitmapColorInfo Failed();
    // The identifier of the standard family with its last byte `code`.
    static QUuid StandardFormat(int code);
};

inline constexpr qint32 kPixelFlagUnknown = 256;
inline constexpr qint32 kPixelFlagCmyk = 1024;

// The decoders, chosen by the file's extension: libjpeg-turbo (scaled DCT)
// for JPEG, LibRaw's embedded preview for camera raw files, Qt's image
// readers for everything else. Pixels come out as 32-bit BGRA. Failures are
// answers, logged at DEBUG; only running out of memory raises (EImgTooBig).
// A JPEG whose scan ends early is refused, also when an end marker follows.
class TBitmapCodecManager
{
public:
    TBitmapCodecManager() = delete;

    // The size in the file's header (file orientation); empty when unreadable.
    static QSize GetImageSize(const QString& path);
    // Pictures whose header claims more pixels are refused before any
    // decoding, by every decoder (0 or less: the default).
    static constexpr qint64 kDefaultPixelLimit = 500'000'000;
    static void SetPixelLimit(qint64 pixels);
    static qint64 PixelLimit();
    static bool LoadFromFile(const QString& path, QImage& bitmap);
    // Fits the picture into the box without upscaling, or with useEmbedded
    // takes the thumbnail stored in the file at its own size.
    static bool LoadThumbnailFromFile(const QString& path, float fitWidth, float fitHeight, bool useEmbedded,
                                      QImage& bitmap);
    // Only the thumbnail stored in the file's Exif block, at its own size;
    // false when there is none (raw files: their preview is no thumbnail).
    static bool LoadEmbeddedThumbnail(const QString& path, QImage& bitmap);
    static TNativeBitmapColorInfo GetImageNativeColorInfo(const QString& path);
    // True for the standard pixel-format family; `code` is then its last byte.
    static bool IsMsPixelFormatGuid(const QUuid& pixelFormat, int& code);
    static qint32 PixelFormatFlags(int code);

    static bool IsRawExtension(const QString& ext);
    // The picture types the decoders read, as a file-dialog filter: fields
    // separated by "|", a description then its patterns ("*.jpg;*.jpeg"),
    // all types first. Photo formats only (JPEG, the Qt readers' PNG, BMP,
    // GIF, TIFF, WebP, HEIF when present) plus the registered extensions;
    // icon and drawing formats would flood a medium's picture list.
    static QString FilterString();
    // Reads the preview a raw file carries; tests replace it (null: LibRaw).
    using TRawPreviewReader = std::function<bool(const QString& path, QImage& preview)>;
    static void SetRawPreviewReader(TRawPreviewReader reader);
};

// The extensions the station reads beyond its own list, and the log of the
// decoders it has.
class TCustomBitmapCodecWIC
{
public:
    TCustomBitmapCodecWIC() = delete;

    // The system's MIME database says the extension is a picture.
    static bool IsCodecSupported(const QString& extension);
    static bool RegisterCodec(const QString& extension);
    // Registered extensions, each with its leading dot.
    static QStringList RegisteredExtensions();
    static void ListWICcodecs();
    // The camera raw extensions registered at start-up.
    static const QStringList& RawExtensions();
};
