// The main window's services for pictures: memory texts, the bitmap cache,
// picture file types and raw transfer, drag and drop, designed products'
// pictures and the bitmap size limits.
#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "order/base/ctrl_screen_base.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/images/image_use.h"
#include "order/main_thread_guard.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/control.h"
#include "platform/gui/gui_events.h"
#include "shell/main/main_navi.h"
#include "sources/decoding/bitmap_codecs.h"
#include "sources/resources/res_exe_pictures.h"

namespace {

// A non-owning handle on the drag's source: the control lives through the drag.
template <class I>
std::shared_ptr<I> sourceAs(const TDragObject& data)
{
    // Gives null both for a drag without a source and for a source that does not implement the
    // interface.
    I* found = dynamic_cast<I*>(data.Source);
    // The aliasing constructor with an empty owner makes a pointer that counts and deletes
    // nothing. It is valid only while the control lives, so it must not be kept after the drag.
    return found ? std::shared_ptr<I>(std::shared_ptr<void>(), found) : nullptr;
}

} // namespace

// ------------------------------------------------------------------ memory texts

namespace {

// Each part begins with ", ", so the text can follow the ram figure directly. A caller that puts
// it first has to cut two characters.
QString memoryFiguresWithoutRam(const TOrderBitmapCache* cache)
{
    QString text;
    // Without a cache the part is left out rather than shown as zero. The size is in units of
    // 1048576 bytes: 1572864 bytes read "1.500MB".
    if (cache)
        text += FormatText(QStringLiteral(", cache: %.3fMB (%u)"),
                           {double(cache->CacheSizeActual()) / 1048576.0, unsigned(cache->ItemCountActual())});
    text += FormatText(QStringLiteral(", controllers: %u, controls: %u"),
                       {unsigned(TCtrlScreenBase::LiveCount()), unsigned(TControl::LiveCount())});
    // Bitmaps that have a canvas, out of all live bitmaps.
    text += FormatText(QStringLiteral(", tex: %u/%u"),
                       {unsigned(TBitmap::WithCanvasCount()), unsigned(TBitmap::LiveCount())});
    return text;
}

} // namespace

QString TMainNavi::AppMemoryUsageStr()
{
    // Empty outside debug mode, so a caller can append it without asking for the mode.
    return GetDebugMode() ? AppMemoryUsageStrRelease() : QString();
}

QString TMainNavi::AppMemoryUsageStrRelease()
{
    return QStringLiteral("(ram: ") + TAppTools::AppMemoryUsageStr() + memoryFiguresWithoutRam(fBitmapCache.get()) +
           QStringLiteral(")");
}

QString TMainNavi::AppMemoryUsageStrReleaseFast()
{
    if (GetDebugMode())
        return AppMemoryUsageStrRelease();
    // Without the working set, which reads /proc.
    return QStringLiteral("(") + memoryFiguresWithoutRam(fBitmapCache.get()).mid(2) + QStringLiteral(")");
}

// ------------------------------------------------------------------ bitmap cache

std::shared_ptr<IOrderBitmap> TMainNavi::BitmapCache(TImageSource* imageParent, qint32 bitmapWidthMax,
                                                     qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode)
{
    return fBitmapCache->Access(imageParent, bitmapWidthMax, bitmapHeightMax, bitmapMode);
}

void TMainNavi::BitmapCacheCtrlStartUse(TComponent* ctrl)
{
    fBitmapCache->controlStartUse(ctrl);
}

void TMainNavi::BitmapCacheCtrlEndUse(TComponent* ctrl, bool bUseCleanEnabled)
{
    fBitmapCache->controlEndUse(ctrl, bUseCleanEnabled);
}

void TMainNavi::BitmapCacheCtrlDestroyed(TComponent* ctrl)
{
    if (fBitmapCache) // a control may outlive the cache at the window's end
        fBitmapCache->controlDestroyed(ctrl);
}

void TMainNavi::OnBitmapCacheSizeChanged()
{
    // Only a flag is set, so a burst of cache changes does not build the text again each time.
    if (GetDebugMode())
        fDebugInfoToUpdate = true;
}

// ------------------------------------------------------------------ file types

QStringList TMainNavi::imageSupportedOnlyExtList()
{
    // The list is built at the first call and then kept, so later changes to the codecs' filter
    // string are not seen here. A copy is returned, so callers need no lock to read it.
    std::lock_guard g(fPictures->extLock);
    if (!fPictures->imageExtList)
        fPictures->imageExtList = ImagePatternsOfFilter(TBitmapCodecManager::FilterString());
    return *fPictures->imageExtList;
}

QStringList TMainNavi::imageSupportedAndMrkExtList()
{
    // Fetched before the lock is taken: the called method locks extLock itself, and a plain mutex
    // locked twice by one thread would hang.
    const QStringList pictures = imageSupportedOnlyExtList();
    std::lock_guard g(fPictures->extLock);
    if (!fPictures->imageAndMrkExtList) {
        QStringList withMrk = pictures;
        // The mode is looked at only when the list is first built; the result then stays for later
        // calls, whatever the mode becomes.
        if (KVUseMode() == Kiosk)
            withMrk << QStringLiteral("*") + QStringLiteral(".mrk");
        // Sorting puts the added pattern in its place among the others. The list is sorted outside
        // the kiosk too, so its order may differ from imageSupportedOnlyExtList's.
        withMrk.sort();
        fPictures->imageAndMrkExtList = withMrk;
    }
    return *fPictures->imageAndMrkExtList;
}

void TMainNavi::imageInitAdditionalCodecs()
{
    // The limit comes from the configuration and is set before the further codecs are registered.
    TBitmapCodecManager::SetPixelLimit(fCfg.GetPictureMaxPixels());
    TCustomBitmapCodecWIC::ListWICcodecs();
    for (const QString& ext : TCustomBitmapCodecWIC::RawExtensions()) {
        // A codec that cannot be registered is no error: the result is logged and the loop goes on
        // with the next extension.
        const bool installed = TCustomBitmapCodecWIC::RegisterCodec(ext);
        LogDebugFmt(installed ? QStringLiteral("imageInitAdditionalCodecs: codec for %s: installed")
                              : QStringLiteral("imageInitAdditionalCodecs: codec for %s: not installed"),
                    {ext.toUpper()});
    }
}

bool TMainNavi::IsImageRawSupported(TOrderImageBase* img)
{
    // The cast gives null for a null picture as well as for one without a file, so one branch
    // answers both and the log text tells them apart.
    auto* file = dynamic_cast<TOrderImagePhysicalFile*>(img);
    if (!file) {
        LogDebugFmt(QStringLiteral("TMainNavi.IsImageRawSupported: %s -> false (Image without physical file storage)"),
                    {img ? img->DebugLabel() : QStringLiteral("nil")});
        return false;
    }
    const QString path = file->GetPhysicalPath();
    // The extension is compared first, because it needs no access to the file. This is the one
    // refusal that is not logged.
    if (!TFileTools::MatchExt(path, fPictures->imageRawExtList))
        return false;
    const TNativeBitmapColorInfo info = TBitmapCodecManager::GetImageNativeColorInfo(path);
    const QString format = info.PixelFormat.toString();
    // Zero means that the file's format could not be read. It must be caught before the two bit
    // tests, since zero passes both and would end as a true.
    if (info.PixelFormatFlags == 0) {
        LogDebugFmt(QStringLiteral("TMainNavi.IsImageRawSupported: %s -> false (GetImageNativeColorInfo failed)"), {path});
        return false;
    }
    if (info.PixelFormatFlags & kPixelFlagUnknown) {
        LogDebugFmt(QStringLiteral("TMainNavi.IsImageRawSupported: %s -> false (Unknown pixel format: %s)"), {path, format});
        return false;
    }
    // CMYK pictures are refused even though their format is known.
    if (info.PixelFormatFlags & kPixelFlagCmyk) {
        LogDebugFmt(QStringLiteral("TMainNavi.IsImageRawSupported: %s -> false (CMYK pixel format: %s, flags: %x)"),
                    {path, format, info.PixelFormatFlags});
        return false;
    }
    // RGB is concluded, not tested: any format that was read and is neither unknown nor CMYK gets
    // here.
    LogDebugFmt(QStringLiteral("TMainNavi.IsImageRawSupported: %s -> true (RGB pixel format: %s, flags: %x)"),
                {path, format, info.PixelFormatFlags});
    return true;
}

TImgRawMode TMainNavi::ToTransferAsRowIfPossible(TOrderImageBase* imgSrc, TImageWithEffects* imgDest,
                                                 qint32& wantedCompressionQuality)
{
    // Only the type of the destination matters here; its contents are not looked at.
    const bool mediaSave = dynamic_cast<TImageMediaSaveData*>(imgDest) != nullptr;
    // The last two questions are passed as functions, so they cost nothing unless they are asked.
    // The picture check in particular may have to read the file.
    return RawTransferMode(
        mediaSave, KVConnectionMode(), [this] { return isKZTfeatureOk(QStringLiteral("OrigImage")); },
        [this, imgSrc] { return IsImageRawSupported(imgSrc); }, wantedCompressionQuality);
}

bool TMainNavi::FilesToCrypt()
{
    // Pictures are to be encrypted exactly when the connection is not a local one.
    return !IsLocalConnectionMode(KVConnectionMode());
}

bool TMainNavi::HasTouchScreen()
{
    const TKVUseMode mode = KVUseMode();
    return mode == TouchScreen || mode == FullTouchScreen || mode == Kiosk;
}

// ------------------------------------------------------------------ drag and drop

void TMainNavi::BeginDrag(TComponent* source, const TBitmap* bitmap)
{
    mainThreadCheck();
    // A drag must not begin while a queued task is running. With no queue there is nothing to wait
    // for, and the drag goes on.
    if (fGuiTaskQueue && fGuiTaskQueue->hasTaskInProgress())
        throw Exception(QStringLiteral("TMainNavi.BeginDrag: unexpected call"));
    // A null bitmap is allowed and becomes an empty one.
    BeginInternalDrag(source, bitmap ? *bitmap : TBitmap());
}

namespace {

// The window's files payload holding the drag's names, or null (logged)
// when no layer can make one.
IDraggedFilesPayload* draggedFilesOf(std::shared_ptr<IDraggedFilesPayload>& kept, IMainFrame* main,
                                     const TDragObject& data)
{
    // An ordinary drag without files also ends here, so nothing is logged.
    if (data.Files.isEmpty())
        return nullptr;
    // One payload is made at the first need and used again for later drags. If none can be made,
    // `kept` stays null and the next call tries again.
    if (!kept)
        kept = MakeDraggedFilesPayload(main);
    if (!kept) {
        LogError(QStringLiteral("TMainNavi: files dragged in, but no files payload can be made"));
        return nullptr;
    }
    // The names are replaced at each call, so the answer is about the present drag and not the one
    // before. The raw pointer returned lives as long as `kept`.
    kept->SetData(data);
    return kept.get();
}

} // namespace

bool TMainNavi::dragObjectIsImage(const TDragObject& data)
{
    // Asks the method that does the work and drops the handle, so the two cannot give different
    // answers.
    std::shared_ptr<IDragOrderImage> ignored;
    return dragObjectAsImage(data, ignored);
}

bool TMainNavi::dragObjectAsImage(const TDragObject& data, std::shared_ptr<IDragOrderImage>& dragImg)
{
    CheckMainThreadOnly();
    // The assignment inside the condition is meant. A control that is itself a picture source wins
    // over files carried by the same drag.
    if ((dragImg = sourceAs<IDragOrderImage>(data)))
        return true;
    IDraggedFilesPayload* files = draggedFilesOf(fPictures->draggedFiles, this, data);
    // Exactly one: a drag of three picture files is no single image but a set, and one without
    // pictures is neither.
    if (files && files->AsImagesSet()->DraggedImageCount() == 1) {
        dragImg = files->AsImage();
        return true;
    }
    dragImg.reset();
    return false;
}

bool TMainNavi::dragObjectIsImagesSet(const TDragObject& data)
{
    CheckMainThreadOnly();
    if (sourceAs<IDragOrderImagesSet>(data))
        return true;
    IDraggedFilesPayload* files = draggedFilesOf(fPictures->draggedFiles, this, data);
    // Stricter than dragObjectAsImagesSet: for files without any picture this answers false, while
    // the other still returns a set and true.
    return files && files->AsImagesSet()->DraggedImageCount() > 0;
}

bool TMainNavi::dragObjectAsImagesSet(const TDragObject& data, std::shared_ptr<IDragOrderImagesSet>& dragImg)
{
    CheckMainThreadOnly();
    // When the source is no set, this also clears what the caller passed in, so the handle is null
    // if the method ends in false.
    if ((dragImg = sourceAs<IDragOrderImagesSet>(data)))
        return true;
    // Handed out even without a picture: the drop target says so itself.
    if (IDraggedFilesPayload* files = draggedFilesOf(fPictures->draggedFiles, this, data)) {
        dragImg = files->AsImagesSet();
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ designed products

namespace {

IDesignedPicturesCatalogue& catalogueOf(IMainFrame* main, const char* operation)
{
    // Looked up at every call, so a catalogue that becomes available later is found. Until then
    // the caller gets an exception naming the operation, not a null picture.
    IDesignedPicturesCatalogue* catalogue = DesignedPicturesCatalogue(main);
    if (!catalogue)
        throw ENotAvailableYet(TMainFramePending::NotAvailableText(operation));
    return *catalogue;
}

} // namespace

TOrderImageBase* TMainNavi::GetBackgroundImg(TTemplateProduct* tplProd, TCustomizedPage* page)
{
    // The catalogue comes before the null checks, so without one even a call with a null product
    // throws. Null is returned only when a catalogue exists.
    IDesignedPicturesCatalogue& catalogue = catalogueOf(this, "GetBackgroundImg");
    if (!tplProd || !page)
        return nullptr;
    if (tplProd->IsDesignerPrint())
        return catalogue.CalendarBackgroundPicture(tplProd->TplCal(), page->TplVandrel());
    // The last argument tells the catalogue whether this is the first page. The calendar branch
    // above has no such distinction.
    return catalogue.BackgroundPicture(tplProd->Tirage(), page->TplVandrel(), page->PageNum() == 1);
}

TOrderImageBase* TMainNavi::GetCalImg(TTemplateProduct* tplProd, TCustomizedPage* page)
{
    IDesignedPicturesCatalogue& catalogue = catalogueOf(this, "GetCalImg");
    // Products that are no designer print have no calendar picture; null is the normal answer for
    // them.
    if (!tplProd || !page || !tplProd->IsDesignerPrint())
        return nullptr;
    // Page 2 shows the starting value itself: with DateStart() 5, page 2 gives 5 and page 4 gives
    // 7. Page 1 would give 4, one before the start.
    return catalogue.CalendarMonthPicture(page->TplVandrel(), tplProd->TplCal(),
                                          tplProd->DateStart() + page->PageNum() - 2);
}

TOrderImageBase* TMainNavi::GetCoverImage(qint32 idCover)
{
    return catalogueOf(this, "GetCoverImage").CoverPicture(idCover);
}

// ------------------------------------------------------------------ resource pictures

namespace {

// The lock of the dictionary is held.
TOrderImageBase* resImgOf(TMainNaviPictures& pictures, IMainFrame* main, const QString& name, const QString& ext)
{
    // Name and extension together make the key, so the same name with two extensions gives two
    // pictures.
    const std::pair<QString, QString> key{name, ext};
    auto found = pictures.resImgDico.find(key);
    if (found == pictures.resImgDico.end())
        found = pictures.resImgDico.emplace(key, std::make_unique<TImageExeResource>(main, name, ext)).first;
    // The dictionary owns the picture through a unique_ptr, so its address stays the same while
    // others are added. The returned pointer is good until resImgFree.
    return found->second.get();
}

} // namespace

TOrderImageBase* TMainNavi::GetResImg(const QString& name, const QString& ext)
{
    std::lock_guard<std::mutex> lock(fPictures->resImgLock);
    return resImgOf(*fPictures, this, name, ext);
}

TOrderImageBase* TMainNavi::GetDropImgExample(float width, float height)
{
    // The lock is held to the end, so the picture is fetched through resImgOf. GetResImg would
    // lock the same std::mutex again and hang.
    std::lock_guard<std::mutex> lock(fPictures->resImgLock);
    TOrderImageBase** slot = &fPictures->dropImgExamplePortrait;
    const char* resource = "drop_img_ex_portrait";
    // An exact comparison: 10 x 10 is square, 10.1 x 10 is already landscape, and what is neither
    // keeps the portrait set above.
    if (width == height) {
        slot = &fPictures->dropImgExampleSquare;
        resource = "drop_img_ex_square";
    } else if (width > height) {
        slot = &fPictures->dropImgExampleLandscape;
        resource = "drop_img_ex_landscape";
    }
    // The dictionary owns the picture; the slot only saves the look-up.
    if (!*slot)
        *slot = resImgOf(*fPictures, this, QLatin1String(resource), QStringLiteral("jpg"));
    return *slot;
}

void TMainNavi::resImgFree()
{
    std::lock_guard<std::mutex> lock(fPictures->resImgLock);
    // The three slots point into the dictionary, so they are cleared under the same lock.
    // Otherwise GetDropImgExample would go on returning pictures already destroyed.
    fPictures->dropImgExampleSquare = fPictures->dropImgExampleLandscape = fPictures->dropImgExamplePortrait = nullptr;
    fPictures->resImgDico.clear();
}

// ------------------------------------------------------------------ sizes

namespace {

TShopInfo& loadedShop(const std::unique_ptr<TShopInfo>& shop, const char* operation)
{
    // The operation's name goes into the message, so the log or the user sees which call came too
    // early. The reference returned is good only while the window keeps this shop information.
    if (!shop)
        throw ETaskNotReady(QStringLiteral("TMainNavi.%1: no shop information").arg(QLatin1String(operation)));
    return *shop;
}

} // namespace

float TMainNavi::MaxBitmapSizeSupportedInMm()
{
    return loadedShop(fShopInfo, "MaxBitmapSizeSupportedInMm").Common()->MaxBitmapSizeSupportedInMm(this);
}

QSizeF TMainNavi::BitmapSizeMmToPixel(qint32 channelId, const QSizeF& sizeInMm, qint32* pdpi, bool bGpuLimit)
{
    return loadedShop(fShopInfo, "BitmapSizeMmToPixel").BitmapSizeMmToPixel(this, channelId, sizeInMm, pdpi, bGpuLimit);
}

void TMainNavi::SetShopInfoDirty()
{
    // Without shop information there is nothing to mark, so this is silent where the size methods
    // throw. The mark makes the next automatic backup write the shop information.
    if (fShopInfo)
        fShopInfo->SetDirty();
}
