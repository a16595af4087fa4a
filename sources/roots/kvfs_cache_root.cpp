/*
 * Finds pictures of removable sources in a cache folder when the source itself no longer has them.
 * ImageFind asks the folder tree first and, on a miss, turns the full virtual id into a cache file
 * path, which a derived class wraps in an image. The drives root also clears the hidden state of
 * drives, either one by one as they are looked up or in a single walk over the tree.
 */
#include "sources/roots/kvfs_cache_root.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "sources/roots/root_containment.h"

#include <QFileInfo>

LC_RTTI_IMPLEMENT(TKVfsDriveCacheImage) {}

TKVfsCacheRoot::TKVfsCacheRoot(QString imgCachePath, QString cacheId)
    : fCacheId(std::move(cacheId)), fImgCachePath(std::move(imgCachePath))
{
}

QString TKVfsCacheRoot::idToCachePath(const QString& id)
{
    QStringList levels;
    for (const QString& piece : id.split(kVpathDelimiter, Qt::SkipEmptyParts))
        levels << TAppTools::CleanFileName(piece, cfnm_encode);
    const QString path = fImgCachePath + QLatin1Char('/') + levels.join(QLatin1Char('/'));
    // An id made of delimiters alone has no levels and would name the cache folder itself, so it
    // is refused along with paths that leave the folder.
    if (levels.isEmpty() || !TRootContainment::LiesUnder(fImgCachePath, path)) {
        TRootContainment::LogRefused(id, fImgCachePath);
        return {};
    }
    return path;
}

TKVfsDriveCacheImage::TKVfsDriveCacheImage(QString imgId, QString imgLabel, QString imgData, QString imgPath)
    : TOrderImageFile(std::move(imgId), std::move(imgPath)), fimglabel(std::move(imgLabel)), fimgdata(std::move(imgData))
{
}

TKVfsDriveCacheRoot::TKVfsDriveCacheRoot(IMainFrame* mainFrame, QString imageCachePath, const QString& subId)
    : TKVfsFolderAdvWithFolderDicoBase(mainFrame, nullptr, subId), fImageCachePath(std::move(imageCachePath))
{
}

IKVfsCacheRootPtr TKVfsDriveCacheRoot::cacheRootCreate(const QString& imageCachePath, const QString& subId)
{
    return std::make_shared<TKVfsCacheRoot>(imageCachePath, subId);
}

IKVfsCacheRootPtr TKVfsDriveCacheRoot::cacheRoot()
{
    // Creation waits until here because a call to the virtual cacheRootCreate from the constructor
    // would not reach an override.
    if (!fCacheRoot)
        fCacheRoot = cacheRootCreate(fImageCachePath, fsubId);
    return fCacheRoot;
}

TOrderImagePtr TKVfsDriveCacheRoot::ImageFind(const QString& path, const QString& label, const QString& data)
{
    if (TOrderImagePtr img = TKVfsFolderAdvWithFolderDicoBase::ImageFind(path, label, data))
        return img;
    const QString id = fsubId + pathDelimiter() + path;
    const QString cacheFile = cacheRoot()->idToCachePath(id);
    if (cacheFile.isEmpty() || !QFileInfo(cacheFile).isFile())
        return nullptr;
    return cacheImageCreate(cacheFile, id, label, data);
}

IKVfsFolderPtr TKVfsDriveCacheRoot::subFolderBySubId(const QString& subId)
{
    IKVfsFolderPtr f = TKVfsFolderAdvWithFolderDicoBase::subFolderBySubId(subId);
    // While the flag is set, a lookup by sub-id counts as use and shows the drive; otherwise the
    // lookup leaves its state alone.
    if (f && fStartDriveHiddenIfUsedRemove) {
        if (auto* drive = dynamic_cast<IKVfsRootDrive*>(f.get()); drive && drive->IsDriveHidden())
            drive->SetDriveHidden(false);
    }
    return f;
}

void TKVfsDriveCacheRoot::MarkStartupDrivesAsShown()
{
    LogInfo(QStringLiteral("Reshow hidden removeable drives detected at startup:"));
    TKVfsWalkData data;
    try {
        // The loop has no count and ends at the first null folder. The walk data is freed after
        // the try block, so that also happens when a standard exception ends the walk early.
        for (int i = 0;; ++i) {
            IKVfsFolderPtr f = FolderByIndice(i, data);
            if (!f)
                break;
            if (auto* nested = dynamic_cast<IKVfsDrivesRoot*>(f.get())) {
                nested->MarkStartupDrivesAsShown();
            } else if (auto* drive = dynamic_cast<IKVfsRootDrive*>(f.get()); drive && drive->IsDriveHidden()) {
                LogInfoFmt(QStringLiteral(" - drive %s(%s) shown."), {f->folderLabel(), f->folderId()});
                drive->SetDriveHidden(false);
            }
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVfsFolderRoot.MarkStartupDrivesAsShown"), e);
    }
    FolderByIndiceFreeData(data);
}
