#pragma once

#include "platform/graphics/graphic_types.h"

#include <QImage>
#include <memory>

class QIODevice;
class TCanvas;
class TBitmap;

enum class TMapAccess { Read, Write, ReadWrite };

// Direct access to the pixels of a mapped bitmap or surface (premultiplied
// 0xAARRGGBB words, Pitch bytes per row).
struct TBitmapData
{
    int Width = 0;
    int Height = 0;
    int Pitch = 0;
    uchar* Data = nullptr;
    TMapAccess Access = TMapAccess::Read;

    uchar* Scanline(int y) const { return Data + qsizetype(y) * Pitch; }
    TAlphaColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TAlphaColor c) const;
};

// The order of the channels of a surface's pixels as bytes in memory. The
// surfaces made here are BGRA (0xAARRGGBB words on a little-endian machine).
enum class TPixelFormat { None, RGB, RGBA, BGR, BGRA, RGBA16, RGBAF16, RGBAF32, BGR565, A, L, L16 };
// The enumeration's name ("BGRA").
QString PixelFormatName(TPixelFormat f);

// A plain pixel buffer (not premultiplied), for the pixel work of the colour
// effects and the decoders. Usable on any thread. Copies share their pixels
// until one of them writes.
class TBitmapSurface
{
public:
    TBitmapSurface() = default;
    TBitmapSurface(int width, int height);
    explicit TBitmapSurface(const QImage& image);
    // Keeps the image's own pixel layout (the default form converts to BGRA).
    static TBitmapSurface FromImageKeepFormat(const QImage& image);

    TPixelFormat PixelFormat() const;
    int BytesPerPixel() const { return fImage.depth() / 8; }

    int Width() const { return fImage.width(); }
    int Height() const { return fImage.height(); }
    int Pitch() const { return int(fImage.bytesPerLine()); }
    bool IsEmpty() const { return fImage.isNull(); }
    // The pixel rows; writing detaches a shared buffer first.
    uchar* Bits() { return fImage.bits(); }
    const uchar* Bits() const { return fImage.constBits(); }
    uchar* Scanline(int y) { return fImage.scanLine(y); }
    const uchar* Scanline(int y) const { return fImage.constScanLine(y); }

    // Reallocates to the size, every pixel transparent; raises past TBitmap::MaxSize.
    void SetSize(int width, int height);
    TAlphaColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TAlphaColor c);
    void Assign(const TBitmap& bitmap);
    // A quarter turn clockwise.
    void Rotate90();

    const QImage& Image() const { return fImage; }

private:
    QImage fImage;
};

// A drawing bitmap: premultiplied pixels with a canvas. Each instance belongs to
// one thread at a time; distinct bitmaps may be drawn on distinct threads.
class TBitmap
{
public:
    TBitmap();
    TBitmap(int width, int height);
    explicit TBitmap(const QImage& image);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    virtual ~TBitmap();

    // The largest side a bitmap may have; keeps one bitmap under 1 GiB.
    static int MaxSize() { return 16384; }
    // Bitmaps alive in the process, and those of them holding a canvas (the
    // drawing resource a renderer would keep as a texture's handle).
    static quint32 LiveCount();
    static quint32 WithCanvasCount();

    int Width() const { return fImage.width(); }
    int Height() const { return fImage.height(); }
    TSizeF Size() const { return TSizeF(Width(), Height()); }
    TRectF BoundsF() const { return TRectF(0, 0, Width(), Height()); }
    bool IsEmpty() const { return fImage.isNull() || Width() == 0 || Height() == 0; }

    // A new size reallocates with every pixel transparent; the same size keeps
    // the pixels. Raises for a negative side or one above MaxSize.
    void SetSize(int width, int height);
    void Clear(TAlphaColor color);
    void ClearRect(const TRectF& rect, TAlphaColor color);

    // Drawing needs BeginScene / EndScene on this canvas.
    TCanvas& Canvas();

    // Raises EImgNotSupported when the data is not a picture Qt can read.
    void LoadFromFile(const QString& path);
    void LoadFromStream(QIODevice& stream);
    void LoadFromData(const QByteArray& data);
    // Raises when the picture cannot be written; format as Qt names it ("PNG").
    void SaveToFile(const QString& path) const;
    void SaveToStream(QIODevice& stream, const char* format = "PNG") const;

    void Assign(const TBitmap& other);
    void Assign(const TBitmapSurface& surface);
    // Copies a part of src into this bitmap at (x, y), replacing the pixels.
    void CopyFromBitmap(const TBitmap& src, const QRect& srcRect, int x, int y);

    // Maps the pixels for direct access until Unmap.
    bool Map(TMapAccess access, TBitmapData& data);
    void Unmap(TBitmapData& data);
    TAlphaColor GetPixel(int x, int y) const;

    // Turns about the centre by degrees (clockwise); the bitmap grows to hold
    // the turned picture.
    void Rotate(float degrees);
    void FlipHorizontal();
    void FlipVertical();
    // Scales the pixels to the size.
    void Resize(int width, int height);
    // A copy scaled to fit width x height, aspect kept.
    TBitmap CreateThumbnail(int width, int height) const;

    float BitmapScale() const { return fBitmapScale; }
    void SetBitmapScale(float scale) { fBitmapScale = scale; }

    const QImage& Image() const { return fImage; }
    void SetImage(const QImage& image);

private:
    void endSceneBeforeChange();

    // Counts the bitmap alive from its construction (copies and moves too).
    struct TLiveMark {
        TLiveMark();
        TLiveMark(const TLiveMark&) : TLiveMark() {}
        TLiveMark& operator=(const TLiveMark&) { return *this; }
        ~TLiveMark();
    };

    TLiveMark fLiveMark;
    QImage fImage;
    std::unique_ptr<TCanvas> fCanvas;
    float fBitmapScale = 1;
};

// The picture of a built-in resource (TImageTools' resources, found by name
// without regard to case); raises when there is none or it is no picture.
TBitmap LoadBitmapFromRes(const QString& resName);

// The bitmap the order model renders pictures into; the same as TBitmap, kept
// as its own class so code can tell rendered pictures apart.
class TKZTbitmap : public TBitmap
{
public:
    using TBitmap::TBitmap;
};
