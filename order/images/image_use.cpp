/*
 * Turns a picture and its edits into the file to be sent and into bitmaps for the cache.
 * ImageTransfo makes the file: it copies the source, saves it as a plain JPEG, or renders it with
 * its effects through onAsyncBitmapBuild. That build plays the effects twice, first on sizes to
 * learn how large a source to load, then on the loaded pixels. The path is kept in fTransfer, so
 * later calls return the same one until ImageTransfoReset. An error picture, while held, replaces
 * the use towards the cache.
 */
#include "order/images/image_use.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/image_tools.h"
#include "foundation/tools/jfif_check.h"
#include "labservice/contract/records.h"
#include "order/base/config_info.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/effects/image_effect_info.h"
#include "order/effects/image_effects.h"
#include "order/images/image_info.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "platform/graphics/bitmap.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>

LC_RTTI_IMPLEMENT(TImageToTransfer) {}

TImageToTransfer::~TImageToTransfer() = default;

qint32 TImageToTransfer::TransferJpegQuality(IMainFrame* main) const
{
    const qint32 channel = GetChannel();
    // Without a channel there is no compression rate to look up, so 0 is passed and main is not
    // touched.
    if (channel <= 0)
        return TTransferFile::JpegQuality(channel, 0);
    return TTransferFile::JpegQuality(channel, main->GetWebSvcChannels()->byId(channel)->TauxCompression());
}

QString TImageToTransfer::TransferFolder(IMainFrame* main)
{
    // A null main is treated like a missing order, so both end in the same ESystem.
    TPrintOrder* order = main ? main->GetOrder() : nullptr;
    if (!order)
        throw ESystem(QStringLiteral("TImageToTransfer.FTPFilepathGet: no order"));
    return order->tempFolderGet(main->Config()->CalcTempPath());
}

QString TImageToTransfer::TransferPathGet(IMainFrame* main, const TTransferFile::TNaming& naming)
{
    // While a path is held, naming is ignored and no order is needed.
    if (fTransfer.HasPath())
        return fTransfer.FilePath();
    return fTransfer.PathGet(TransferFolder(main), naming, fClock);
}

QString TImageToTransfer::FTPFilepathGet(IMainFrame* main, bool bRawFmt)
{
    // Tested here as well as in TransferPathGet so that the naming questions are skipped once a
    // path is held. From then on bRawFmt has no effect either.
    if (fTransfer.HasPath())
        return fTransfer.FilePath();
    TTransferFile::TNaming naming;
    naming.RedEyes = TransferRedEyes();
    naming.Quantity = TransferQuantity();
    naming.Channel = TransferChannel();
    naming.Extension = TTransferFile::ExtensionFor(TransferSourceId(), bRawFmt, transparencyAllowedForOutput());
    return TransferPathGet(main, naming);
}

void TImageToTransfer::ImageTransfoReset()
{
    fTransfer.Reset();
}

// ---------------------------------------------------------------- use with edits

LC_RTTI_IMPLEMENT(TImageWithEffects) {}

bool TImageWithEffects::GetIsImageValid() const
{
    TOrderImageBase* src = GetImageSource();
    // An error picture makes the use invalid even if its source is fine. GetIsImageValidOrBroken
    // takes the opposite view and answers true for it without asking the source.
    return fErrorImage.Get() == nullptr && src && src->IsImageValid();
}

bool TImageWithEffects::GetIsImageValidOrBroken() const
{
    if (fErrorImage.Get())
        return true;
    TOrderImageBase* src = GetImageSource();
    return src && src->IsImageValidOrBroken();
}

TImgRawMode TImageWithEffects::TransferRawMode(IMainFrame* main, qint32& wantedQuality)
{
    return main->ToTransferAsRowIfPossible(GetImageSource(), this, wantedQuality);
}

bool TImageWithEffects::requiresCrop() const
{
    TImageEffects* eff = GetEffects();
    return eff && eff->requiresCrop();
}

bool TImageWithEffects::requiresTransfo() const
{
    TImageEffects* eff = GetEffects();
    return eff && eff->requiresTransfo();
}

// Plays the effects on sizes alone to learn how many source pixels the frame needs, then weighs
// that against what the picture has. The turning rules are close to those of onAsyncBitmapBuild,
// so a change to one calls for a look at the other. Returns 0 without a valid picture.
qint32 TImageWithEffects::GetImageDPI(IMainFrame* main) const
{
    TOrderImageBase* src = GetImageSource();
    if (!src || !IsImageValid())
        return 0;
    const QSizeF s = GetImageSizeInMm(main);
    TImageEffects* eff = GetEffects();
    bool turned = eff && eff->RotateFrame();
    const QSizeF srcPx = src->GetImageSize();
    TImageEffectInfo info;
    qint32 dpi = 0;
    QSizeF dst = main->BitmapSizeMmToPixel(GetChannel(), s, &dpi, false);
    // Turns the frame when one of picture and frame is upright and the other is not. A 3000x2000
    // picture in a 100x150 mm frame flips turned; if the effects had already asked for a turn, the
    // two cancel out. A square frame is left alone, and a square picture counts as landscape.
    if (GetImageRotateIfBetter() && s.width() != s.height()
        && (srcPx.width() >= srcPx.height()) != (s.width() >= s.height()))
        turned = !turned;
    if (turned) {
        info.rotate90 = true;
        dst.transpose();
    }
    // Source and target start out equal, so without effects the frame needs exactly its own size
    // in pixels.
    info.dst = dst;
    info.src = dst;
    if (eff)
        eff->play(info);
    // What the frame needs of the picture at this zoom, not capped at what the
    // picture has (as a load size is): a capped need would always give the
    // printer's own resolution, however small the picture.
    float needW = float(info.src.width() * info.zoomUser), needH = float(info.src.height() * info.zoomUser);
    // A picture of size 0 has no aspect ratio to fit the need to, so the need is left as it is.
    if (srcPx.width() > 0 && srcPx.height() > 0)
        TImageTools::AspectRatioSizeCoerceMinF(needW, needH, float(srcPx.width()), float(srcPx.height()));
    return TPrintGeometry::EffectiveDpi(dpi, srcPx, QSizeF(needW, needH));
}

TImageQuality TImageWithEffects::GetImageQuality(IMainFrame* main) const
{
    try {
        const qint32 shopDpi = main->GetWebSvcPhotographer()->ResolutionDpi();
        // Stays -1 when there is no channel and so no reduction rate to ask for.
        double reduction = -1;
        if (GetChannel() > 0)
            reduction = main->GetWebSvcChannels()->byId(GetChannel())->TauxReduction();
        return TPrintGeometry::Quality(GetImageDPI(main), shopDpi, reduction);
    } catch (const std::exception& e) {
        // Any standard exception on the way, such as one from the size or channel lookup, is
        // logged and becomes iq_na, so callers get an answer rather than an exception.
        LogFatal(QStringLiteral("TImageWithEffects.GetImageQuality"), e);
        return iq_na;
    }
}

QSizeF TImageWithEffects::GetImageSize() const
{
    TOrderImageBase* src = GetImageSource();
    return src ? src->GetImageSize() : QSizeF();
}

QSizeF TImageWithEffects::ImageSizeForMax(qint32, qint32, TOrderBitmapMode) const
{
    return QSizeF(0, 0);
}

TImageSource* TImageWithEffects::GetImageCacheRef()
{
    // While an error picture is held, the cache keys its bitmaps on that picture instead of on
    // this use.
    if (TOrderImageBase* err = fErrorImage.Get())
        return err;
    return this;
}

void TImageWithEffects::CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp)
{
    // Dropping the error picture makes GetImageCacheRef answer with this use again. The inherited
    // call then tells the cache to drop the bitmaps kept for it.
    fErrorImage.Clear();
    TImageToTransfer::CacheInvalidate(exceptBmp);
}

void TImageWithEffects::onBitmapLoadErrorClear(IMainFrame* main)
{
    fErrorImage.Clear();
    // The source is told too, since it has its own handling of load errors.
    if (TOrderImageBase* src = GetImageSource())
        src->onBitmapLoadErrorClear(main);
}

bool TImageWithEffects::onBitmapLoadError(IMainFrame* main, const std::exception& ex)
{
    // The error picture set here is what GetImageCacheRef returns from now on, until
    // CacheInvalidate or onBitmapLoadErrorClear drops it. True tells the caller that the error was
    // handled, where the base class answers false.
    fErrorImage.SetFor(main, ex, DebugLabel());
    return true;
}

QString TImageWithEffects::DebugLabel() const
{
    const QString cls = DebugClassName(*this);
    if (cls == QLatin1String("???"))
        return cls;
    TOrderImageBase* src = GetImageSource();
    return cls + DebugLabelPart(src ? std::function<QString()>([src] { return src->DebugLabel(); }) : nullptr,
                                QStringLiteral("image=nil"));
}

QString TImageWithEffects::TransferSourceId() const
{
    TOrderImageBase* src = GetImageSource();
    const QString id = src ? src->ImageID() : QString();
    // A use without a picture, or with a picture that has no id, still needs a name with an
    // extension. The .png ending also makes transparencyAllowedForOutput answer true for it.
    return id.isEmpty() ? QStringLiteral("text.png") : id;
}

bool TImageWithEffects::TransferRedEyes() const
{
    TImageEffects* eff = GetEffects();
    return eff && eff->RedEyes();
}

bool TImageWithEffects::transparencyAllowedForOutput() const
{
    const QString ext = TOrderImageInfo::ImageExtension(TransferSourceId()).toLower();
    return ext == QLatin1String(".png") || ext == QLatin1String(".gif");
}

namespace {
// An out-of-memory failure while decoding becomes the customer's message.
[[noreturn]] void RethrowAsTooBig(const std::exception& e)
{
    // Must be called from inside a catch block: the bare throw below passes on the exception being
    // handled and would end the program without one. An EUserImgTooBig goes through as it is.
    if (!dynamic_cast<const EUserImgTooBig*>(&e) && TAppTools::IsOutOfMem(e))
        throw EUserImgTooBig();
    throw;
}
} // namespace

void TImageWithEffects::saveJpeg(IMainFrame* main, const TBitmapSurface& surface, qint32 quality,
                                 const QString& path) const
{
    TOrderImageBase* src = GetImageSource();
    TJFIFchecker::SaveToFilePlusExifAndCheck(
        path, [&](const QString& fileName) { return surface.Image().save(fileName, "JPEG", quality); },
        [&](const QString& fileName) {
            // A picture without an id stands for no file of the customer's.
            if (src && !src->ImageID().isEmpty())
                src->SaveExifDataToFile(main, fileName);
        });
    // Encryption comes last, because the Exif data is written into the JPEG and the file is
    // checked while it is still readable.
    if (main->FilesToCrypt())
        TAppTools::CryptFile(path);
}

QString TImageWithEffects::ImageTransfo(IMainFrame* main, bool forceCrop)
{
    TOrderImageBase* src = GetImageSource();
    // These defaults mean a full render with cropping, and forceCrop keeps them. Only a use that
    // requires no crop can get one of the raw modes.
    TImgRawMode mode = irm_noop;
    bool crop = true;
    qint32 wanted = 0;
    if (!forceCrop) {
        if (!src)
            throw ESystem(QStringLiteral("TImageWithEffects.ImageTransfo: image invalid"));
        if (!requiresCrop()) {
            crop = false;
            mode = TransferRawMode(main, wanted);
            // Edits other than a crop also rule out the raw modes, but crop stays false, so the
            // render below runs as obm_sizeMaxNoCrop.
            if (mode != irm_noop && requiresTransfo())
                mode = irm_noop;
        }
    }
    const QString path = FTPFilepathGet(main, mode == irm_rawKeepFmt);
    // A file already at the path is returned as it stands, neither written nor encrypted a second
    // time.
    if (QFileInfo::exists(path))
        return path;

    // A raw mode is set only after the check for a null source, so src can be used without another
    // test in both raw branches.
    if (mode == irm_rawKeepFmt) {
        src->CopyToFile(path);
        if (main->FilesToCrypt())
            TAppTools::CryptFile(path);
        return path;
    }

    if (mode == irm_rawAsJpeg) {
        TBitmapSurface surface;
        try {
            // Loads the source directly, past the effects and the bitmap cache; the size 0 x 0
            // sets no limit of its own.
            src->LoadBitmap(surface, 0, 0, obm_sizeMax);
        } catch (const std::exception& e) {
            RethrowAsTooBig(e);
        }
        // A quality asked for along with the raw mode wins; 0 or less falls back to the channel's
        // quality.
        saveJpeg(main, surface, wanted > 0 ? wanted : TransferJpegQuality(main), path);
        return path;
    }

    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    try {
        // A width of 0 makes the build take its size from the millimetres and the channel instead
        // of from a screen size.
        onAsyncBitmapBuild(main, 0, 0, crop ? obm_sizeMax : obm_sizeMaxNoCrop, surface, bitmap);
    } catch (const std::exception& e) {
        // RethrowAsTooBig does not return, so the bitmap has to be freed before it.
        FreeAndNilSync(bitmap);
        RethrowAsTooBig(e);
    }
    // A build that ends without an exception is not enough: the source is asked afterwards, and an
    // invalid one becomes a message for the customer, either too big or broken.
    if (!src->IsImageValid()) {
        FreeAndNilSync(bitmap);
        if (src->IsImageTooBig(main))
            throw EUserImgTooBig();
        throw EUserImgBroken();
    }
    // The build may deliver a drawing bitmap instead of a surface. saveJpeg takes only a surface,
    // so the pixels are copied over first.
    if (!surface) {
        // Drawing bitmaps belong to the main thread.
        TMainThread::Synchronize([&] {
            if (bitmap) {
                surface = std::make_unique<TBitmapSurface>();
                surface->Assign(*bitmap);
            }
        });
    }
    // Freed only after the copy above. Synchronize has to finish its work before this line, since
    // the lambda reads bitmap and sets surface by reference.
    FreeAndNilSync(bitmap);
    if (!surface)
        throw ESystem(QStringLiteral("TImageWithEffects.ImageTransfo: nothing rendered"));
    saveJpeg(main, *surface, TransferJpegQuality(main), path);
    return path;
}

void TImageWithEffects::onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                           TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                                           std::unique_ptr<TKZTbitmap>& bitmap)
{
    TOrderImageBase* src = GetImageSource();
    if (!src)
        throw ESystem(QStringLiteral("TImageWithEffects.onAsyncBitmapBuild: image invalid"));
    TImageEffects* eff = GetEffects();
    const bool debug = main->GetDebugMode();
    const QSizeF mm = GetImageSizeInMm(main);
    TImageEffectInfo info;
    info.transparencyAllowed = transparencyAllowedForOutput();
    bool rotate = eff && eff->RotateFrame();

    QSizeF target;
    qint32 dpi = 0;
    // Only the width decides between a size from the millimetres and one in pixels. ImageTransfo
    // passes 0 for both.
    const bool fromMm = bitmapWidthMax == 0;
    if (!fromMm) {
        // Negative limits count by their absolute value, so -800 x 600 asks for 800 x 600.
        target = QSizeF(std::abs(bitmapWidthMax), std::abs(bitmapHeightMax));
        info.fastRender = bitmapMode != obm_sizeMaxNoRender;
    } else {
        // The call also fills dpi, which is used below only for the debug line. A size for output
        // is never rendered in the fast way.
        target = main->BitmapSizeMmToPixel(GetChannel(), mm, &dpi, true);
        info.fastRender = false;
    }
    const QSizeF srcPx = src->GetImageSize();
    // The same test as in GetImageDPI, except that obm_sizeMaxNoRender skips it and keeps only the
    // turn the effects ask for.
    if (GetImageRotateIfBetter() && bitmapMode != obm_sizeMaxNoRender && mm.width() != mm.height()
        && (srcPx.width() >= srcPx.height()) != (mm.width() >= mm.height()))
        rotate = !rotate;
    QSizeF ref = mm;
    if (rotate) {
        // The target turns only in the modes that allow it, while ref turns in every mode. For a
        // 100x150 mm frame and a 600x900 target, a turn gives 900x600 and 150x100, both with ratio
        // 1.5.
        if (bitmapMode != obm_sizeMaxNoRender && bitmapMode != obm_sizeMaxNoRotate) {
            info.rotate90 = true;
            target.transpose();
        }
        ref.transpose();
    }
    float tw = float(target.width()), th = float(target.height());
    TImageTools::AspectRatioSizeCoerceF(tw, th, float(ref.width()), float(ref.height()));
    info.dst = QSizeF(tw, th);
    info.src = info.dst;
    // First pass: no pixels exist yet, and the effects only adjust the sizes in info. The load
    // size below depends on what they leave there.
    if (eff)
        eff->play(info);
    const QSizeF load = info.RecommandedSourceSize(srcPx);
    if (debug) {
        if (fromMm)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: START: asked size=%.0fmmx%.0fmm(%ddpi/%s), source "
                                       "size=%.0fx%.0f, recommanded size=%.0fx%.0f %s"),
                        {DebugLabel(), mm.width(), mm.height(), dpi, OrderBitmapModeName(bitmapMode), srcPx.width(),
                         srcPx.height(), load.width(), load.height(), main->AppMemoryUsageStr()});
        else
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: START: asked size=%dx%d(%s), source size=%.0fx%.0f, "
                                       "recommanded size=%.0fx%.0f %s"),
                        {DebugLabel(), bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode),
                         srcPx.width(), srcPx.height(), load.width(), load.height(), main->AppMemoryUsageStr()});
    }

    // Asks the cache for the unedited source, keyed on src and not on this use, at the size worked
    // out above. Sizes are rounded to whole pixels for the request.
    std::shared_ptr<IOrderBitmap> cached = main->BitmapCache(src, qint32(std::lround(load.width())),
                                                             qint32(std::lround(load.height())), obm_sizeMax);
    // A source bitmap that is not loaded yet ends this build with ETaskNotReady. Nothing has been
    // put into surface or bitmap by then.
    if (!cached->IsBitmapLoadedCanRaiseEx(TThreadTaskQueueWithoutThread::Current(), nullptr, false))
        throw ETaskNotReady(
            TLangText::Format(QStringLiteral("%s.onAsyncBitmapBuild: imgCache not ready"), {DebugLabel()}));
    // The cache's pixels are shared: an edit that changes them works on a copy.
    // A shallow copy of the cache's pixels, marked read-only: an edit that
    // changes pixels first takes its own deep copy, so the cache's stay as
    // they are whatever the edits do with this one.
    std::unique_ptr<TBitmapSurface> pixels = std::make_unique<TBitmapSurface>(cached->BitmapSurface()->Data());
    // Passed to the effects along with the pixels and read again afterwards: while it is true, the
    // pixels still belong to the cache.
    bool readOnly = true;
    // The second pass starts afresh from the size really loaded, which can differ from the size
    // asked for. Keeping the values of the first pass would apply the effects' size changes twice.
    info.Reset();
    info.src = QSizeF(pixels->Width(), pixels->Height());
    if (eff)
        eff->play(pixels, readOnly, info);

    // These two modes hand back the edited pixels without the final render. They return before the
    // check for missing effects, so a use without effects can still be built this way.
    if (bitmapMode == obm_sizeMaxNoRender || bitmapMode == obm_sizeMaxNoCrop) {
        // The caller becomes the owner of the surface, so pixels still shared with the cache are
        // copied in full first.
        if (readOnly) {
            pixels = std::make_unique<TBitmapSurface>(TBitmapSurface::FromImageKeepFormat(pixels->Image().copy()));
            readOnly = false;
        }
        // Without the final render the turn has to be made here. obm_sizeMaxNoRender leaves the
        // pixels unturned.
        if (bitmapMode == obm_sizeMaxNoCrop && info.rotate90) {
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild.rotate90: start %s"),
                        {DebugLabel(), main->AppMemoryUsageStr()});
            pixels->Rotate90();
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild.rotate90: end %s"),
                        {DebugLabel(), main->AppMemoryUsageStr()});
        }
        surface = std::move(pixels);
        return;
    }
    if (debug)
        LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: MID: asked size=%dx%d(%s), source loaded=%dx%d %s"),
                    {DebugLabel(), bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode),
                     pixels->Width(), pixels->Height(), main->AppMemoryUsageStr()});
    if (eff) {
        // The result ends up either in pixels or in bitmap. If readOnly is still true afterwards,
        // pixels holds nothing but the cache's data and is dropped below.
        eff->generateFinalBitmap(main, pixels, readOnly, bitmap, info);
    } else {
        throw ESystem(QStringLiteral("TImageWithEffects.onAsyncBitmapBuild: no effects"));
    }
    // Never hand out what is still the cache's.
    if (readOnly)
        pixels.reset();
    // A null surface is a normal outcome here: the result is then in bitmap, and ImageTransfo
    // copies it over from there.
    surface = std::move(pixels);
    if (debug) {
        if (surface)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: END: asked size=%dx%d(%s), bmp(surface) generated=%dx%d %s"),
                        {DebugLabel(), bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode),
                         surface->Width(), surface->Height(), main->AppMemoryUsageStr()});
        else if (bitmap)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: END: asked size=%dx%d(%s), bmp(std) generated=%dx%d %s"),
                        {DebugLabel(), bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode),
                         bitmap->Width(), bitmap->Height(), main->AppMemoryUsageStr()});
    }
}

// ---------------------------------------------------------------- copy to media

LC_RTTI_IMPLEMENT(TImageMediaSaveData) {}

// Creates its own set of effects, so edits made for one copy to media do not touch another. The
// product may be null; the methods below test for it.
TImageMediaSaveData::TImageMediaSaveData(TOrderImageBase* img, TMediaSaveProduct* product)
    : feffects(std::make_unique<TImageEffects>()), fMediaSaveProd(product), fImg(img)
{
}

TImageMediaSaveData::~TImageMediaSaveData() = default;

const TRttiClass* TImageMediaSaveData::SetParent(TRttiObject*)
{
    return nullptr;
}

qint32 TImageMediaSaveData::GetChannel() const
{
    // Channel 0 stands for no product. TransferJpegQuality and GetImageQuality then skip the
    // channel lookup.
    return fMediaSaveProd ? fMediaSaveProd->ChannelId() : 0;
}

QSizeF TImageMediaSaveData::GetImageSizeInMm(IMainFrame*) const
{
    return SizeInMm();
}

QSizeF TImageMediaSaveData::ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode) const
{
    // The limits may be negative and count by their absolute value. The result is fitted to the
    // aspect ratio of the millimetre size, not to that of the picture.
    float w = float(std::abs(bitmapWidthMax)), h = float(std::abs(bitmapHeightMax));
    TImageTools::AspectRatioSizeCoerceF(w, h, float(SizeInMm().width()), float(SizeInMm().height()));
    return QSizeF(w, h);
}

void TImageMediaSaveData::onAsyncBitmapBuild(IMainFrame*, qint32, qint32, TOrderBitmapMode,
                                             std::unique_ptr<TBitmapSurface>&, std::unique_ptr<TKZTbitmap>&)
{
    // A copy to media is not built for the cache, so reaching this method is reported as an error
    // rather than answered with an empty result.
    throw Exception(QStringLiteral("TImageMediaSaveData.onAsyncBitmapBuild: unexpected call"));
}

QString TImageMediaSaveData::FTPFilepathGet(IMainFrame* main, bool bRawFmt)
{
    // Red eyes, quantity and channel are left out of this naming, and transparency is refused
    // whatever the source. No test for a held path is needed first, because TransferPathGet makes
    // it and ignores naming in that case.
    TTransferFile::TNaming naming;
    naming.TimeOnly = true;
    naming.Extension = TTransferFile::ExtensionFor(TransferSourceId(), bRawFmt, false);
    return TransferPathGet(main, naming);
}

QString TImageMediaSaveData::DebugLabel() const
{
    TMediaSaveProduct* prod = fMediaSaveProd;
    // Adds the product to the label of the base class, or prod=nil when there is none, so log
    // lines show both the picture and its product.
    return TImageWithEffects::DebugLabel() +
           DebugLabelPart(prod ? std::function<QString()>([prod] { return prod->DebugLabel(); }) : nullptr,
                          QStringLiteral("prod=nil"));
}

QString TImageMediaSaveData::ImageLabel() const
{
    // Without a picture the label is empty rather than an error.
    return fImg ? fImg->ImageLabel() : QString();
}
