/*
 * Reads one picture file on demand: its size, Exif data and date are fetched at the first question
 * and kept under fLock until ClearImageDataCache(), while bitmaps are decoded anew at each call.
 * Methods that open the file first run fileAccessPrepare(), which a derived class can extend, and
 * then take the path from imgPath(), since the path may change between two calls. Callers get
 * sizes of the upright picture, the decoders work in file orientation, and LoadBitmap() converts
 * between the two. fLock is recursive because the lazy readers call one another while holding it.
 */
#include "sources/disk/order_image_file.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/image_tools.h"
#include "platform/graphics/bitmap.h"
#include "sources/decoding/bitmap_codecs.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <utility>

LC_RTTI_IMPLEMENT(TOrderImageFile) {}

namespace {

// Halves to even, as everywhere in the station.
int RoundEven(double v)
{
    // nearbyint follows the rounding mode in force, by default to the even neighbour on a tie: 2.5
    // gives 2, 3.5 gives 4.
    return int(std::nearbyint(v));
}

[[noreturn]] void Unsupported(const QString& text)
{
    throw EImgNotSupported(text);
}

}  // namespace

TOrderImageFile::TOrderImageFile(QString imgId, QString imgPath) : fimgid(std::move(imgId)), fimgpath(std::move(imgPath))
{
}

QString TOrderImageFile::imgPath() const
{
    // Returns a copy made under the lock, so the caller's string stays whole while another thread
    // swaps the path.
    std::lock_guard lock(fPathLock);
    return fimgpath;
}

void TOrderImageFile::setImgPath(const QString& path)
{
    // Swapped in place, not assigned: the change stays in code the thread
    // checker sees (the assignment is inside the Qt library).
    QString next = path;
    // Declared after next and so destroyed before it: the old path, by then held in next, is
    // released once the mutex is open again.
    std::lock_guard lock(fPathLock);
    fimgpath.swap(next);
}

void TOrderImageFile::fileAccessPrepare() const
{
    TThreadTaskQueueWithoutThread::CheckCancel();
}

// Works on the id, not the path, so the label stays the same when a cache copy takes over:
// "root:\DCIM\a.jpg" gives "a". An id without a backslash is taken whole.
QString TOrderImageFile::GetImageLabel() const
{
    const qsizetype p = fimgid.lastIndexOf(QLatin1Char('\\'));
    return TFileTools::GetOSinvariantFileNameWithoutExtension(p < 0 ? fimgid : fimgid.mid(p + 1));
}

QString TOrderImageFile::GetImageLabelWithoutExtension() const
{
    // The qualified call passes by an override of GetImageLabel(), so a derived class with its own
    // label still gives the file's name here.
    return TOrderImageFile::GetImageLabel();
}

QString TOrderImageFile::GetImageLabelWithExtension() const
{
    return GetImageLabel() + TFileTools::GetOSinvariantExtension(fimgid);
}

// The reference points into fExifData, which ClearImageDataCache() resets; the callers here hold
// fLock for as long as they use it.
const std::optional<TSourceExifData>& TOrderImageFile::exif() const
{
    std::lock_guard lock(fLock);
    if (!fExifDataInit) {
        fileAccessPrepare();
        fExifData = TSourceExifData::LoadFromGraphic(imgPath());
        // Set after the load: a throw leaves it false and the next call tries again, while a file
        // without Exif data is remembered as having none.
        fExifDataInit = true;
    }
    return fExifData;
}

std::optional<TSimplifiedExifData> TOrderImageFile::GetExifData() const
{
    std::lock_guard lock(fLock);
    const auto& e = exif();
    return e ? std::optional<TSimplifiedExifData>(e->Simplified) : std::nullopt;
}

QSizeF TOrderImageFile::GetImageSize() const
{
    std::lock_guard lock(fLock);
    // A negative width means not read yet. A failed read throws before fSize is set, so failures
    // are not remembered.
    if (fSize.width() >= 0)
        return fSize;
    fileAccessPrepare();
    QSize s = TBitmapCodecManager::GetImageSize(imgPath());
    if (s.width() <= 0 || s.height() <= 0)
        Unsupported(QStringLiteral("Image not accessible or not supported"));
    const qint32 o = ImageOrientationBase();
    // A quarter turn swaps the sides: 80 x 120 in the file is 120 x 80 as shown.
    if (o == 90 || o == 270)
        s.transpose();
    fSize = QSizeF(s);
    return fSize;
}

QDateTime TOrderImageFile::GetImageDate() const
{
    std::lock_guard lock(fLock);
    if (fDateInit)
        return fDate;
    const auto& e = exif();
    if (e && e->Simplified.DateTimeOriginal.isValid()) {
        fDate = e->Simplified.DateTimeOriginal;
        fDateExif = true;
    } else if (e && e->DateTime.isValid()) {
        // fDateExif stays false here: hasExifDate() answers true for DateTimeOriginal alone.
        fDate = e->DateTime;
    } else {
        fileAccessPrepare();
        fDate = QFileInfo(imgPath()).lastModified();
    }
    fDateInit = true;
    return fDate;
}

bool TOrderImageFile::hasExifDate() const
{
    GetImageDate();
    std::lock_guard lock(fLock);
    return fDateExif;
}

void TOrderImageFile::SortAndDesignInfoPreLoad()
{
    // The results are dropped; the calls fill the caches. An unreadable size throws, and that
    // reaches the caller.
    GetExifData();
    GetImageSize();
}

void TOrderImageFile::ClearImageDataCache()
{
    {
        std::lock_guard lock(fLock);
        fSize = QSizeF(-1, -1);
        fExifData.reset();
        fExifDataInit = false;
        fDateInit = false;
        fDateExif = false;
    }
    TOrderImagePhysicalFile::ClearImageDataCache();
}

void TOrderImageFile::turnUpright(QImage& img) const
{
    const std::optional<TSimplifiedExifData> e = GetExifData();
    const TExifOrientation o = TExifOrientation::FromTag(e ? e->Orientation : 1);
    if (o.RotationDeg == 0 && !o.Mirrored)
        return;
    LogDebugFmt(QStringLiteral("%s.LoadBitmap.rotate90: start %s"), {DebugLabel(), TAppTools::AppMemoryUsageStr()});
    // The old and the turned bitmap exist side by side until the assignment, so a large picture
    // briefly needs about twice its memory.
    img = img.transformed(o.UprightTransform());
    LogDebugFmt(QStringLiteral("%s.LoadBitmap.rotate90: end %s"), {DebugLabel(), TAppTools::AppMemoryUsageStr()});
}

// w x h in file orientation. Small requests take the thumbnail stored in the
// file unless it is too large or too small on both sides.
QImage TOrderImageFile::decodeReduced(int w, int h) const
{
    QImage img;
    // One side at the limit is enough to leave the stored thumbnail out: 200 x 150 is decoded from
    // the picture, 199 x 149 is not.
    if (w >= kEmbeddedThumbnailLimit || h >= kEmbeddedThumbnailLimit) {
        if (!TBitmapCodecManager::LoadThumbnailFromFile(imgPath(), float(w), float(h), false, img))
            Unsupported(QStringLiteral("TOrderImageFile.LoadBitmap / LoadThumbnailFromFile(4) failed"));
        return img;
    }
    if (!TBitmapCodecManager::LoadThumbnailFromFile(imgPath(), float(w), float(h), true, img))
        Unsupported(QStringLiteral("TOrderImageFile.LoadBitmap / LoadThumbnailFromFile failed"));
    // For 100 x 75, a stored 190 x 150 is larger on both sides and 40 x 20 smaller on both, so
    // either is replaced. For 199 x 149, a stored 200 x 100 is wider but lower and is kept.
    if (img.width() > w && img.height() > h) {
        if (!TBitmapCodecManager::LoadThumbnailFromFile(imgPath(), float(w), float(h), false, img))
            Unsupported(QStringLiteral("TOrderImageFile.LoadBitmap / LoadThumbnailFromFile(2) failed"));
    } else if (img.width() < w && img.height() < h) {
        if (!TBitmapCodecManager::LoadThumbnailFromFile(imgPath(), float(w), float(h), false, img))
            Unsupported(QStringLiteral("TOrderImageFile.LoadBitmap / LoadThumbnailFromFile(3) failed"));
    }
    return img;
}

void TOrderImageFile::LoadBitmap(TBitmapSurface& surface, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                 TOrderBitmapMode bitmapMode)
{
    fileAccessPrepare();
    QImage img;
    // Width 0 or less asks for the whole picture, whatever the height says. In all branches the
    // surface is assigned last, so a throw leaves the caller's bitmap as it was.
    if (bitmapWidthMax <= 0) {
        if (!TBitmapCodecManager::LoadFromFile(imgPath(), img))
            Unsupported(QStringLiteral("TOrderImageFile.LoadFromFile failed"));
        turnUpright(img);
        surface = TBitmapSurface(img);
        return;
    }
    const QSizeF s = GetImageSize();
    const int sw = RoundEven(s.width());
    const int sh = RoundEven(s.height());
    // Cutting the request to the picture's own size is what prevents upscaling: 1000 x 1000 for a
    // 90 x 60 picture becomes 90 x 60.
    int w = std::min(bitmapWidthMax, sw);
    int h = std::min(bitmapHeightMax, sh);
    if (bitmapMode == obm_sizeMinForCrop)
        TImageTools::AspectRatioSizeCoerceMin(w, h, sw, sh);
    else
        TImageTools::AspectRatioSizeCoerce(w, h, sw, sh);
    // A long picture's short side rounds to 0 in a small box; 0 would mean
    // no limit to the decoder, which would then decode it whole.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w >= sw && h >= sh) {
        if (!TBitmapCodecManager::LoadFromFile(imgPath(), img))
            Unsupported(QStringLiteral("TOrderImageFile.LoadFromFile failed"));
        turnUpright(img);
        // The size came from an earlier read; a decode that turns out larger contradicts it and is
        // refused.
        if (img.width() > w || img.height() > h)
            Unsupported(QStringLiteral("TOrderImageFile.LoadFromFile failed / image too big"));
    } else {
        const qint32 o = ImageOrientationBase();
        // The box was worked out for the upright picture: 60 x 40 becomes 40 x 60 for the decoder,
        // and turnUpright() brings the result back to 60 x 40.
        if (o == 90 || o == 270)
            std::swap(w, h);
        img = decodeReduced(w, h);
        turnUpright(img);
    }
    surface = TBitmapSurface(img);
}

bool TOrderImageFile::LoadEmbeddedThumbnail(TBitmapSurface& surface)
{
    fileAccessPrepare();
    QImage img;
    if (!TBitmapCodecManager::LoadEmbeddedThumbnail(imgPath(), img))
        return false;
    turnUpright(img);
    surface = TBitmapSurface(img);
    return true;
}

void TOrderImageFile::CopyToFile(const QString& fileName)
{
    // Stays outside the try, so a cancellation raised here is not reported as an ejected medium.
    fileAccessPrepare();
    QByteArray data;
    try {
        data = TAppTools::LoadByteArrayFromFile(imgPath());
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TOrderImageFile.CopyToFile: read failed"), e);
        throw EMediaEjected(mediaLabelForError(), QStringLiteral("TOrderImageFile.CopyToFile failed"));
    }
    // Starts after the source has been read whole, so a failed read creates no target. Write
    // errors pass through under their own type.
    TAppTools::WriteByteArrayToFile(data, fileName);
}

void TOrderImageFile::AddToZipper(IPrintOrderZipper& zipper, const QString& zipPath)
{
    fileAccessPrepare();
    zipper.ZipAdd(imgPath(), zipPath);
}

void TOrderImageFile::AddToCdBurner(IPrintOrderCdBurner& cdb, const QString& imgName)
{
    fileAccessPrepare();
    cdb.FileAdd(imgPath(), imgName);
}

std::unique_ptr<QIODevice> TOrderImageFile::OpenForRead()
{
    fileAccessPrepare();
    return TFileTools::StreamOpenForRead(imgPath());
}
