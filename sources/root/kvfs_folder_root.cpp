/*
 * Composes the top-level picture sources for the use mode and answers what crosses them: resolving
 * stored image ids, turning an OS path into a virtual path, readiness, session clearing and hiding
 * drives. Create constructs the root and then runs build, which adds the sub-folders once; later
 * calls either walk those sub-folders or go straight to a source kept in a member. Placeholder and
 * sample pictures are made at their first request and stay owned by the root, so the raw pointers
 * handed out end with it. The two process-wide factories are copied during build, so they count
 * only for roots created after their registration.
 */
#include "sources/root/kvfs_folder_root.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/resources/res_exe_pictures.h"
#include "sources/resources/res_scrap_root.h"
#include "sources/roots/kvfs_bluetooth_root.h"
#include "sources/roots/kvfs_extern_root.h"
#include "sources/roots/kvfs_station_roots.h"

#include <QStandardPaths>

LC_RTTI_IMPLEMENT(TOrderImageNotFound) {}

namespace {

// Guards the two factory slots below, which the setters write and build reads.
std::mutex gFactoryLock;
TKVfsFolderRoot::TSocialRootFactory gSocialRootFactory;
TKVfsFolderRoot::TDevicesRootFactory gDevicesRootFactory;

// Runs one walk over the sources; a faulty source is logged and ends the walk.
template <class F>
void guardedWalk(const char* name, F&& walk)
{
    // Only std::exception is stopped here, and the caller gets no sign of it. This matters to
    // OrderImageReload, whose scope guard walks the sources from a destructor, where an escaping
    // exception would end the process.
    try {
        walk();
    } catch (const std::exception& e) {
        LogFatal(QString::fromLatin1(name), e);
    }
}

} // namespace

// --- TKVfsKnownFolders

TKVfsKnownFolders TKVfsKnownFolders::FromSystem()
{
    // Qt answers an empty string for a location it cannot determine, so each of these fields may
    // be empty.
    const auto at = [](QStandardPaths::StandardLocation l) { return QStandardPaths::writableLocation(l); };
    const QString shared = at(QStandardPaths::PublicShareLocation);
    TKVfsKnownFolders f;
    f.desktop = at(QStandardPaths::DesktopLocation);
    f.downloads = at(QStandardPaths::DownloadLocation);
    f.picturesMy = at(QStandardPaths::PicturesLocation);
    f.documentsMy = at(QStandardPaths::DocumentsLocation);
    // Without this test an unknown public folder would turn into "/Pictures" and "/Documents" at
    // the top of the file system.
    if (!shared.isEmpty()) {
        f.picturesShared = shared + QStringLiteral("/Pictures");
        f.documentsShared = shared + QStringLiteral("/Documents");
    }
    return f;
}

// --- TOrderImageNotFound

TOrderImageNotFound::TOrderImageNotFound(TOrderImageBase* imgReplacement, QString imgId, QString imgLabel,
                                         QString imgData)
    : fImgReplacement(imgReplacement), fimgid(std::move(imgId)), fimglabel(std::move(imgLabel)),
      fimgdata(std::move(imgData)), fdate(QDateTime::currentDateTime())
{
}

// Size and orientation come from the placeholder, so they match what GetImageCacheRef hands out
// for drawing. Without a placeholder the size is Qt's invalid size (-1 by -1) and not 0 by 0.
QSizeF TOrderImageNotFound::GetImageSize() const
{
    return fImgReplacement ? fImgReplacement->GetImageSize() : QSizeF();
}

float TOrderImageNotFound::GetImageOrientationFull() const
{
    return fImgReplacement ? fImgReplacement->ImageOrientationFull() : 0;
}

qint32 TOrderImageNotFound::GetImageOrientationBase() const
{
    return fImgReplacement ? fImgReplacement->ImageOrientationBase() : 0;
}

float TOrderImageNotFound::GetImageOrientationWisp() const
{
    return fImgReplacement ? fImgReplacement->ImageOrientationWisp() : 0;
}

void TOrderImageNotFound::LoadBitmap(TBitmapSurface&, qint32, qint32, TOrderBitmapMode)
{
    // Pixels are reached through GetImageCacheRef, which returns the placeholder; this object has
    // none of its own to decode.
    throw ESystem(QStringLiteral("TOrderImageNotFound.LoadBitmap : image source invalid or not found !"));
}

void TOrderImageNotFound::CopyToFile(const QString&)
{
    throw Exception(QStringLiteral("TOrderImageNotFound.CopyToFile: not supported"));
}

QString TOrderImageNotFound::DebugLabel() const
{
    return DebugClassName(*this) + DebugLabelPart([this] { return fimgid; });
}

// --- TKVfsFolderRoot

void TKVfsFolderRoot::SetSocialRootFactory(TSocialRootFactory factory)
{
    // An empty function unregisters the factory. Roots that exist already are untouched, since
    // each took its copy in build.
    std::lock_guard g(gFactoryLock);
    gSocialRootFactory = std::move(factory);
}

void TKVfsFolderRoot::SetDevicesRootFactory(TDevicesRootFactory factory)
{
    std::lock_guard g(gFactoryLock);
    gDevicesRootFactory = std::move(factory);
}

std::shared_ptr<TKVfsFolderRoot> TKVfsFolderRoot::Create(IMainFrame* mainFrame, const QString& imgCachePath,
                                                         TOptions options)
{
    // The constructor is private, so std::make_shared cannot reach it. If build throws, the shared
    // pointer destroys the partly filled root and the exception goes on to the caller.
    std::shared_ptr<TKVfsFolderRoot> root(new TKVfsFolderRoot(mainFrame, imgCachePath));
    root->build(std::move(options));
    return root;
}

TKVfsFolderRoot::TKVfsFolderRoot(IMainFrame* mainFrame, QString imgCachePath)
    : TKVfsFolderAdvWithFolderDicoBase(mainFrame, nullptr, QString()), fImgCachePath(std::move(imgCachePath))
{
}

// Defaulted here and not in the header, because the unique_ptr members need the complete picture
// types, which the header only declares.
TKVfsFolderRoot::~TKVfsFolderRoot() = default;

// Runs once, from Create. The order of the subFolderAdd calls is the order in which the sources
// are enumerated: a kiosk without factories gets bt:, gallery:, demo:, root:, extern:, kzo:,
// scrap:.
void TKVfsFolderRoot::build(TOptions options)
{
    IMainFrame* main = fMainFrame;
    TConfigInfo* cfg = main->Config();
    const bool kiosk = main->IsKiosk();
    {
        // Only the copying happens under the lock. The factories are called after it is released,
        // so one that calls a setter does not deadlock.
        std::lock_guard g(gFactoryLock);
        if (!options.socialRoot)
            options.socialRoot = gSocialRootFactory;
        if (!options.devicesRoot)
            options.devicesRoot = gDevicesRootFactory;
    }
    // A factory may return null, and its source is then left out.
    const auto addIf = [this](const IKVfsFolderPtr& f) {
        if (f)
            subFolderAdd(f);
    };

    subFolderAdd(std::make_shared<TKVfsFolderBluetoothRoot>(main, QStringLiteral("bt:")));
    // The social source gets the root while it is still being filled: the cache path is set, but
    // the gallery, demo, drives and extern members are still null. It may keep the reference but
    // should not query those during construction.
    if (options.socialRoot)
        addIf(options.socialRoot(main, *this));
    if (kiosk) {
        fTessarineRoot = std::make_shared<TKVfsFolderTessarineRoot>(
            main, QStringLiteral("gallery:"), cfg->CalcTessarinePath(), DefaultTexts().txPhotographerGallery.Text(), 12);
        subFolderAdd(fTessarineRoot);
    }
    fDemoRoot = std::make_shared<TKVfsFolderDemoRoot>(main, QStringLiteral("demo:"), cfg->CalcDemoImagePath(),
                                                      DefaultTexts().txDemoImages.Text(), 12);
    subFolderAdd(fDemoRoot);

    if (!kiosk) {
        // A given set replaces the system's as a whole; an empty field in it is not filled from
        // FromSystem.
        const TKVfsKnownFolders known = options.knownFolders ? *options.knownFolders : TKVfsKnownFolders::FromSystem();
        // Joins a personal and a shared folder under one source. The sub-ids "my" and "shared"
        // become part of the virtual path, so trip/a.jpg in the personal pictures is
        // pictures:\my\trip\a.jpg. Stored orders hold such ids, and renaming a sub-id would stop
        // them from resolving. With both paths empty the source still exists, but has no folders.
        const auto merged = [main](const QString& id, const TLangText& label, int icon, const QString& my,
                                   const QString& shared) {
            auto merge = std::make_shared<TKVfsFolderMergeRoot>(main, id, label.Text(), icon);
            // An unknown folder is left out, never taken as a relative path.
            if (!my.isEmpty())
                merge->folderAdd(std::make_shared<TKVfsFolderDisk>(main, merge.get(), QStringLiteral("my"), my));
            if (!shared.isEmpty())
                merge->folderAdd(std::make_shared<TKVfsFolderDisk>(main, merge.get(), QStringLiteral("shared"), shared));
            return merge;
        };
        subFolderAdd(std::make_shared<TKVfsFolderDiskRoot>(main, QStringLiteral("desktop:"), known.desktop, &DefaultTexts().txDesktop, 6));
        subFolderAdd(merged(QStringLiteral("pictures:"), DefaultTexts().txPictures, 0, known.picturesMy, known.picturesShared));
        subFolderAdd(merged(QStringLiteral("documents:"), DefaultTexts().txDocuments, 5, known.documentsMy, known.documentsShared));
        subFolderAdd(
            std::make_shared<TKVfsFolderDiskRoot>(main, QStringLiteral("download:"), known.downloads, &DefaultTexts().txDownloads, 5));
    }

    IMountTablePtr table = options.mountTable ? options.mountTable : std::make_shared<TMountTableLinux>();
    // Kept in its concrete type for the moment, because the devices factory takes a
    // TKVfsWinDrivesRoot while fDrivesRoot holds only the folder interface. It has to exist before
    // that factory is called.
    auto drives = std::make_shared<TKVfsWinDrivesRoot>(main, fImgCachePath, QStringLiteral("root:"), kiosk, table);
    fDrivesRoot = drives;
    subFolderAdd(drives);
    if (kiosk && options.devicesRoot) {
        // A null answer leaves the member null as well, so DrivesAltAvailable says false.
        fAltDrivesRoot = options.devicesRoot(main, drives);
        addIf(fAltDrivesRoot);
    }
    fExternRoot = std::make_shared<TKVfsFolderExternRoot>(main);
    subFolderAdd(fExternRoot);
    subFolderAdd(std::make_shared<TKVfsFolderZipperRoot>(main));
    subFolderAdd(std::make_shared<TKVfsFolderResScrapRoot>(main, QStringLiteral("scrap:")));
}

// call_once makes the other callers wait until the first make has finished, so none of them reads
// img half set. If make throws, the flag stays open and the next call tries again. The root keeps
// ownership of the picture.
template <class T>
TOrderImageBase* TKVfsFolderRoot::lazy(std::once_flag& once, std::unique_ptr<T>& img,
                                       const std::function<std::unique_ptr<T>()>& make)
{
    // Workers and the main thread ask at once: made by one of them only.
    std::call_once(once, [&] { img = make(); });
    return img.get();
}

TOrderImageBase* TKVfsFolderRoot::ImageNotFound()
{
    // The type is spelled out because it cannot be deduced from a lambda passed for a
    // std::function parameter.
    return lazy<TImageBroken>(fImgNotFoundOnce, fImgNotFound, [this] {
        return std::make_unique<TImageBroken>(fMainFrame, QStringLiteral("filebroken"), QStringLiteral("jpg"));
    });
}

TOrderImageBase* TKVfsFolderRoot::ImageTooBig()
{
    return lazy<TImageBroken>(fImgTooBigOnce, fImgTooBig, [this] {
        return std::make_unique<TImageBroken>(fMainFrame, QStringLiteral("filetoobig"), QStringLiteral("jpg"));
    });
}

TOrderImageBase* TKVfsFolderRoot::FrontPrintImgWithoutDate()
{
    // The path is taken from the configuration when the picture is made; a later change of it does
    // not reach this root.
    return lazy<TImageFileResource>(fFrontWithoutDateOnce, fFrontPrintImgWithoutDate, [this] {
        return std::make_unique<TImageFileResource>(fMainFrame->Config()->CalcFrontPrintImgWithoutDate());
    });
}

TOrderImageBase* TKVfsFolderRoot::FrontPrintImgWithDate()
{
    return lazy<TImageFileResource>(fFrontWithDateOnce, fFrontPrintImgWithDate, [this] {
        return std::make_unique<TImageFileResource>(fMainFrame->Config()->CalcFrontPrintImgWithDate());
    });
}

TOrderImageBase* TKVfsFolderRoot::FrontPrintImgWithDateTime()
{
    return lazy<TImageFileResource>(fFrontWithDateTimeOnce, fFrontPrintImgWithDateTime, [this] {
        return std::make_unique<TImageFileResource>(fMainFrame->Config()->CalcFrontPrintImgWithDateTime());
    });
}

bool TKVfsFolderRoot::FolderTessarineAvailable()
{
    // Outside the kiosk modes the member is null and the answer is false. Otherwise the source is
    // asked at each call, so pictures that arrive later count.
    return fTessarineRoot && fTessarineRoot->HasImagesInSubFolders();
}

bool TKVfsFolderRoot::FolderDemoAvailable()
{
    return fDemoRoot && fDemoRoot->HasImagesInSubFolders();
}

void TKVfsFolderRoot::SetExternConfined(bool value)
{
    // The member is filled near the end of build, so it is null for a call coming from inside a
    // factory.
    if (fExternRoot)
        fExternRoot->SetConfined(value);
}

bool TKVfsFolderRoot::ExternConfined() const
{
    return fExternRoot && fExternRoot->Confined();
}

TOrderImagePtr TKVfsFolderRoot::ExternFile(const QString& path)
{
    if (!fExternRoot)
        return nullptr;
    return fExternRoot->ExternImage(path);
}

TOrderImageBase* TKVfsFolderRoot::ScrapImageLoad(TPrintOrder* order, const QString& scrapImageName, bool& imageToFree)
{
    // The same form that a scrap picture reports as its id, so one already in the order is
    // recognised: star.png gives scrap:\star.png.
    const QString id = QStringLiteral("scrap:") + kVpathDelimiter + scrapImageName;
    if (TOrderImageBase* used = order ? order->ImageUsedFind(id) : nullptr) {
        imageToFree = false;
        return used;
    }
    // ImageGet raises for an unknown scrap, and imageToFree then keeps the caller's value. On
    // success, release passes ownership to the caller, which the flag tells it.
    TOrderImagePtr img = ImageGet(id);
    imageToFree = true;
    return img.release();
}

TOrderImagePtr TKVfsFolderRoot::OrderImageReload(const QString& imgId, const QString& imgLabel, const QString& imgData)
{
    // Sets the flag on the drives roots for the length of the lookup. The destructor clears it on
    // each way out, including a return with a picture and an exception.
    struct TShowUsedDrives {
        TKVfsFolderRoot& root;
        explicit TShowUsedDrives(TKVfsFolderRoot& r) : root(r) { root.StartDriveHiddenIfUsedRemove(true); }
        ~TShowUsedDrives() { root.StartDriveHiddenIfUsedRemove(false); }
    } showUsedDrives(*this);

    if (TOrderImagePtr img = ImageFind(imgId, imgLabel, imgData))
        return img;
    LogDebugFmt(QStringLiteral("TKVfsFolderRoot.OrderImageReload: image %s not found (label: %s, data: %s)"),
                {imgId, imgLabel, imgData});
    return std::make_unique<TOrderImageNotFound>(ImageNotFound(), imgId, imgLabel, imgData);
}

void TKVfsFolderRoot::StartDriveHiddenIfUsedRemove(bool value)
{
    guardedWalk("TKVfsFolderRoot.StartDriveHiddenIfUsedRemove", [&] {
        // Uses the snapshot because it holds the source roots themselves, whereas Folders() lists
        // the drives in place of root:. Sources that manage no drives fail the cast and are passed
        // over.
        for (const IKVfsFolderPtr& f : foldersSnapshot())
            if (auto* drives = dynamic_cast<IKVfsDrivesRoot*>(f.get()))
                drives->StartDriveHiddenIfUsedRemove(value);
    });
}

void TKVfsFolderRoot::SessionClear()
{
    guardedWalk("TKVfsFolderRoot.SessionClear", [&] {
        // The snapshot also reaches sources that a listing leaves out for lack of pictures.
        for (const IKVfsFolderPtr& f : foldersSnapshot())
            f->SessionClear();
    });
}

bool TKVfsFolderRoot::IsReadyToUse()
{
    try {
        IKVfsFolderEnumPtr walk = Folders();
        while (walk->MoveNext()) {
            const IKVfsFolderPtr f = walk->Current();
            // Sources that do not implement IKVfsRootFolder have no readiness to report and are
            // skipped. The first one that is not ready settles the answer.
            if (auto* source = dynamic_cast<IKVfsRootFolder*>(f.get()); source && !source->IsReadyToUse()) {
                LogInfoFmt(QStringLiteral("TKVfsFolderRoot.IsReadyToUse: folder %s not ready to use"), {f->folderId()});
                return false;
            }
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVfsFolderRoot.IsReadyToUse"), e);
    }
    LogInfo(QStringLiteral("TKVfsFolderRoot.IsReadyToUse: all folders are ready to use"));
    return true;
}

void TKVfsFolderRoot::MarkStartupDrivesAsHidden()
{
    LogInfo(QStringLiteral("Hide removeable drives detected at startup:"));
    guardedWalk("TKVfsFolderRoot.MarkStartupDrivesAsHidden", [&] {
        // Folders() yields the single drives, which is what has to be hidden here. A drive without
        // pictures is not listed and so keeps its state.
        IKVfsFolderEnumPtr walk = Folders();
        while (walk->MoveNext()) {
            const IKVfsFolderPtr f = walk->Current();
            if (auto* drive = dynamic_cast<IKVfsRootDrive*>(f.get()); drive && drive->IsDriveRemoveable()) {
                LogInfoFmt(QStringLiteral(" - drive %s(%s) hidden."), {f->folderLabel(), f->folderId()});
                drive->SetDriveHidden(true);
            }
        }
    });
}

void TKVfsFolderRoot::MarkStartupDrivesAsShown()
{
    LogInfo(QStringLiteral("Reshow hidden removeable drives detected at startup:"));
    guardedWalk("TKVfsFolderRoot.MarkStartupDrivesAsShown", [&] {
        // Goes through the drives roots, because a hidden drive no longer turns up in Folders().
        for (const IKVfsFolderPtr& f : foldersSnapshot())
            if (auto* drives = dynamic_cast<IKVfsDrivesRoot*>(f.get()))
                drives->MarkStartupDrivesAsShown();
    });
}

QString TKVfsFolderRoot::OSpathToVpath(const QString& osPath)
{
    try {
        // One converter is passed to the listed sources in turn and collects the match. For
        // example, a file trip/a.jpg below the personal pictures folder comes back as
        // pictures:\my\trip\a.jpg.
        TKVosPathToVpathConverter converter(osPath);
        IKVfsFolderEnumPtr walk = Folders();
        while (walk->MoveNext())
            walk->Current()->OSpathToVpathSearch(converter);
        return converter.VpathFound();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVfsFolderRoot.OSpathToVpath"), e);
        // A failed walk looks to the caller like a path that no source holds; only the log tells
        // them apart.
        return {};
    }
}
