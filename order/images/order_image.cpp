/*
 * Gives a source picture its defaults: labels, orientation, resolution, validity and sort keys are
 * derived from the id and Exif data that a subclass supplies. The public accessors go through the
 * virtual getters, so overriding one also changes what is derived from it. A build makes a surface
 * and has the subclass fill it; when that raises, onBitmapLoadError stores a replacement picture
 * in fErrorImage. That one atomic pointer then decides validity and which picture the cache works
 * with, until a clear or an invalidation resets it.
 */
#include "order/images/order_image.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/image_tools.h"
#include "order/images/embedded_thumbnail.h"
#include "order/images/image_info.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "platform/graphics/bitmap.h"

#include <QIODevice>
#include <cmath>

namespace {
// Ids of the picture-source tree separate their levels by a backslash.
constexpr QChar kTreeSeparator = QLatin1Char('\\');
} // namespace

QString OrderBitmapModeName(TOrderBitmapMode mode)
{
    if (mode == obm_embeddedThumbnail)
        return QStringLiteral("obm_embeddedThumbnail");
    switch (mode) {
    case obm_sizeMax: return QStringLiteral("obm_sizeMax");
    case obm_sizeMaxNoRender: return QStringLiteral("obm_sizeMaxNoRender");
    case obm_sizeMaxNoRotate: return QStringLiteral("obm_sizeMaxNoRotate");
    case obm_sizeMinForCrop: return QStringLiteral("obm_sizeMinForCrop");
    case obm_sizeMaxNoCrop: return QStringLiteral("obm_sizeMaxNoCrop");
    }
    return QString::number(int(mode));
}

QString DebugClassName(const TRttiObject& obj)
{
    try {
        return obj.ClassName();
    } catch (...) {
        return QStringLiteral("???");
    }
}

QString DebugLabelPart(const std::function<QString()>& inner, const QString& nilText)
{
    // Calling an empty std::function would throw, so the missing part is told apart here and shows
    // nilText.
    if (!inner)
        return QLatin1Char('(') + nilText + QLatin1Char(')');
    try {
        return QLatin1Char('(') + inner() + QLatin1Char(')');
    } catch (...) {
        return QStringLiteral("(?\?\?)");
    }
}

void TErrorImageRef::SetFor(IMainFrame* main, const std::exception& ex, const QString& debugLabel)
{
    // main must not be null: it is used without a check. Only the pointer is stored, so main's
    // replacement picture has to outlive its use here.
    fImage.store(TAppTools::IsOutOfMem(ex) ? main->GetImgTooBig() : main->GetImgNotFound());
    LogDebugFmt(QStringLiteral("%s.onBitmapLoadError"), {debugLabel}, ex);
}

LC_RTTI_IMPLEMENT(TOrderImageBase) {}
LC_RTTI_IMPLEMENT(TOrderImagePhysicalFile) {}

const TRttiClass* TOrderImageBase::SetParent(TRttiObject*)
{
    return nullptr;
}

QSizeF TOrderImageBase::ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                        TOrderBitmapMode bitmapMode) const
{
    // The helper changes w and h in place, starting from the asked box. For a 400x200 source and a
    // 100x100 box, fitting gives 100x50, while obm_sizeMinForCrop covers the box with 200x100 so
    // that a crop can fill it.
    float w = float(bitmapWidthMax), h = float(bitmapHeightMax);
    const QSizeF ref = GetImageSize();
    if (bitmapMode == obm_sizeMinForCrop)
        TImageTools::AspectRatioSizeCoerceMinF(w, h, float(ref.width()), float(ref.height()));
    else
        TImageTools::AspectRatioSizeCoerceF(w, h, float(ref.width()), float(ref.height()));
    return QSizeF(w, h);
}

TImageSource* TOrderImageBase::GetImageCacheRef()
{
    // Read once into a local: another thread may clear the reference between a test and a second
    // read.
    if (TOrderImageBase* err = fErrorImage.Get())
        return err;
    return this;
}

void TOrderImageBase::CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp)
{
    fErrorImage.Clear();
    TImageSource::CacheInvalidate(exceptBmp);
}

void TOrderImageBase::onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                         TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                                         std::unique_ptr<TKZTbitmap>&)
{
    // main may be null here, which merely turns off the two log lines; this method asks for the
    // source size only to log it.
    const bool debug = main && main->GetDebugMode();
    if (debug) {
        const QSizeF src = GetImageSize();
        LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: START: asked size=%dx%d(%s), source size=%.0fx%.0f %s"),
                    {DebugLabel(), bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), src.width(),
                     src.height(), main->AppMemoryUsageStr()});
    }
    // Assigned before the load: on a failure the cache frees it.
    surface = std::make_unique<TBitmapSurface>();
    // The thumbnail branch ignores the asked box. A picture that is no IEmbeddedThumbnailSource
    // keeps the newly made surface unfilled and nothing is raised.
    if (bitmapMode == obm_embeddedThumbnail) {
        if (auto* carrier = dynamic_cast<IEmbeddedThumbnailSource*>(this))
            carrier->LoadEmbeddedThumbnail(*surface);
    } else {
        LoadBitmap(*surface, bitmapWidthMax, bitmapHeightMax, bitmapMode);
    }
    if (debug)
        LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: END: asked size=%dx%d(%s), bmp(surface) generated=%dx%d %s"),
                    {DebugLabel(), bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode),
                     surface->Width(), surface->Height(), main->AppMemoryUsageStr()});
}

void TOrderImageBase::onBitmapLoadErrorClear(IMainFrame*)
{
    fErrorImage.Clear();
}

bool TOrderImageBase::onBitmapLoadError(IMainFrame* main, const std::exception& ex)
{
    fErrorImage.SetFor(main, ex, DebugLabel());
    return true;
}

QString TOrderImageBase::DebugLabel() const
{
    const QString cls = DebugClassName(*this);
    return cls == QLatin1String("???") ? cls : cls + DebugLabelPart([this] { return ImageID(); });
}

QString TOrderImageBase::GetImageUnicID() const
{
    return ImageID();
}

QString TOrderImageBase::GetImageLabel() const
{
    return TOrderImageInfo::ImageLabel(ImageID());
}

// Built from ImageLabel() and ImageExtension() rather than from the id, so a subclass that
// overrides either gets matching long and short labels.
QString TOrderImageBase::GetImageLabelWithoutExtension() const
{
    return TOrderImageInfo::ImageLabelWithoutExtension(ImageLabel(), ImageExtension());
}

QString TOrderImageBase::GetImageLabelWithExtension() const
{
    return TOrderImageInfo::ImageLabelWithExtension(ImageLabel(), ImageExtension());
}

QString TOrderImageBase::GetImageExtension() const
{
    return TOrderImageInfo::ImageExtension(ImageID());
}

QString TOrderImageBase::GetImageData() const
{
    return {};
}

float TOrderImageBase::GetImageOrientationFull() const
{
    return TOrderImageInfo::OrientationFull(ExifData());
}

// Base and wisp are both taken from ImageOrientationFull(), so an override there reaches both.
// Exif tag 6 gives 90 in full, base 90 and wisp 0.
qint32 TOrderImageBase::GetImageOrientationBase() const
{
    return TOrderImageInfo::OrientationBase(ImageOrientationFull());
}

float TOrderImageBase::GetImageOrientationWisp() const
{
    return TOrderImageInfo::OrientationWisp(ImageOrientationFull());
}

bool TOrderImageBase::ImageOrientationMirrored() const
{
    return TOrderImageInfo::OrientationMirrored(ExifData());
}

// Valid means no failed load is on record; a picture that was never loaded counts as valid too.
bool TOrderImageBase::GetIsImageValid() const
{
    return fErrorImage.Get() == nullptr;
}

bool TOrderImageBase::GetIsImageValidOrBroken() const
{
    return true;
}

bool TOrderImageBase::GetIsImageTessarine() const
{
    return false;
}

bool TOrderImageBase::GetIsImageScrap() const
{
    return false;
}

bool TOrderImageBase::GetIsImageSizeReady() const
{
    return IsImageValid();
}

bool TOrderImageBase::GetIsImageReadyToUse() const
{
    return IsImageValid() && IsImageSizeReady();
}

QString TOrderImageBase::GetImageLabelForSort() const
{
    return ImageLabel();
}

QString TOrderImageBase::GetImagePathForSort() const
{
    return ImageID();
}

QString TOrderImageBase::GetImageSubPathForSort() const
{
    return TOrderImageInfo::ImageSubPathForSort(ImageID());
}

float TOrderImageBase::GetDpiX() const
{
    return TOrderImageInfo::DpiX(ExifData());
}

float TOrderImageBase::GetDpiY() const
{
    return TOrderImageInfo::DpiY(ExifData());
}

void TOrderImageBase::UsedPrepare(IMainFrame*) {}

void TOrderImageBase::SaveExifDataToFile(IMainFrame* main, const QString& imgpath)
{
    bool printsDates = false;
    try {
        TPrintOrder* order = main ? main->GetOrder() : nullptr;
        // Without main or an order no dates are printed. hasExifDate() is asked last, so it is not
        // called when the format is pdWithout.
        printsDates = order && order->PrintDateFormat() != pdWithout;
        if (!printsDates || !hasExifDate())
            return;
    } catch (const std::exception& e) {
        LogErrorFmt(QStringLiteral("TOrderImageBase.SaveExifDataToFile(%s -> %s)"), {ImageID(), imgpath}, e);
        return;
    }
    TImageExif::SaveForSentFile(true, true, ImageDate(), ImageID(), imgpath);
}

void TOrderImageBase::waitingTasksCancelled() {}

void TOrderImageBase::ClearImageDataCache()
{
    CacheInvalidate(nullptr);
}

void TOrderImageBase::AddToZipper(IPrintOrderZipper& zipper, const QString& zipPath)
{
    // The copy must exist on disk before ZipAdd names it. The work path and the name inside the
    // archive are kept apart, both derived from zipPath.
    const QString path = zipper.TempFilePath(zipPath);
    CopyToFile(path);
    zipper.ZipAdd(path, zipPath);
}

void TOrderImageBase::AddToCdBurner(IPrintOrderCdBurner& cdb, const QString& imgName)
{
    const QString path = cdb.TempFilePath(imgName);
    CopyToFile(path);
    cdb.FileAdd(path, imgName);
}

bool TOrderImageBase::IsFileMrk() const
{
    return TOrderImageInfo::IsFileMrk(ImageID());
}

// Depends on the levels of the id as well as its name: E:\MISC\AUTPRINT.MRK qualifies,
// E:\DCIM\MISC\AUTPRINT.MRK does not.
bool TOrderImageBase::IsAutoPrintMrk() const
{
    return TOrderImageInfo::IsAutoPrintMrk(ImageID(), kTreeSeparator);
}

std::unique_ptr<QIODevice> TOrderImageBase::OpenForRead()
{
    throw Exception(QStringLiteral("TOrderImageBase.OpenForRead: not implemented"));
}

QSizeF TOrderImageBase::GetImageSizeMm() const
{
    return TOrderImageInfo::SizeMm(GetImageSize(), DpiX(), DpiY());
}

bool TOrderImageBase::IsImageTooBig(IMainFrame* main) const
{
    // The reason for the failure is not stored; it is recognised by comparing pointers with main's
    // too-big picture, so main must be the window that was given to onBitmapLoadError.
    TOrderImageBase* err = fErrorImage.Get();
    return err != nullptr && main != nullptr && err == main->GetImgTooBig();
}
