/*
 * Presents operating-system folders as nodes of the virtual tree. A name to look up is turned into
 * a disk path by JoinBelow, tested on disk, and passed to newSubFolder or newImage, which derived
 * sources can replace. The enumerators take their raw listing at construction; folders are
 * filtered one by one during MoveNext, pictures at once. They hold a shared pointer to their
 * folder and go back to it to make each child. Recursive searches ask the main frame at every
 * folder whether to stop.
 */
#include "sources/disk/kvfs_folder_disk.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/file_tools.h"
#include "order/main_frame.h"
#include "sources/disk/order_image_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QStringList SupportedExts(IMainFrame* main)
{
    QStringList l = main ? main->imageSupportedAndMrkExtList() : QStringList();
    std::sort(l.begin(), l.end());
    return l;
}

void CheckStop(IMainFrame* main)
{
    if (main)
        main->TaskCheckStop();
}

bool HasSupportedFile(IMainFrame* main, const QString& path)
{
    const QStringList exts = SupportedExts(main);
    QDir dir(path);
    // Hidden files are listed too, so a folder whose only pictures are hidden still counts as
    // holding some.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return TFileTools::MatchExt(n, exts); });
}

// Symbolic links to folders are not followed: a loop would never end.
QStringList SubDirs(const QString& path, bool withHidden)
{
    QDir::Filters f = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (withHidden)
        f |= QDir::Hidden;
    QStringList result;
    for (const QString& n : QDir(path).entryList(f, QDir::Unsorted))
        result << QDir(path).filePath(n);
    return result;
}

}  // namespace

// --- TKVfsFolderDisk

TKVfsFolderDisk::TKVfsFolderDisk(IMainFrame* mainFrame, const IKVfsFolder* parent, const QString& subId,
                                 const QString& subPath)
    : TKVfsFolderBase(mainFrame, parent, subId)
{
    const QString sub = subPath.isEmpty() ? subId : subPath;
    // Below a disk folder at "/m/stick", the sub-id "DCIM\100" gives "/m/stick/DCIM/100". Any
    // other parent, such as a merging root, adds nothing and the path is used as given. A refused
    // name leaves fdiskPath empty, which makes the folder invisible.
    if (auto* p = dynamic_cast<const TKVfsFolderDisk*>(parent))
        fdiskPath = JoinBelow(p->folderPath(), sub);
    else
        fdiskPath = sub;
}

QString TKVfsFolderDisk::JoinBelow(const QString& base, const QString& vpath)
{
    QStringList levels;
    for (const QString& piece : vpath.split(kVpathDelimiter, Qt::SkipEmptyParts)) {
        // Tested level by level, so a name like "a..b" passes. The slash is refused because
        // "a/../../x" is a single virtual level but would climb once it reached the file system.
        if (piece == QLatin1String(".") || piece == QLatin1String("..") || piece.contains(QLatin1Char('/'))) {
            LogWarn(QStringLiteral("Picture path refused, it leaves its folder: ") + vpath);
            return {};
        }
        levels << piece;
    }
    // Empty levels were dropped by the split. A path made only of delimiters ends here and does
    // not stand for the base folder itself.
    if (levels.isEmpty())
        return {};
    const QString rest = levels.join(QLatin1Char('/'));
    if (base.isEmpty())
        return rest;
    // A base such as "/" already ends in the separator: "/" and "a" give "/a", not "//a".
    return base.endsWith(QLatin1Char('/')) ? base + rest : base + QLatin1Char('/') + rest;
}

QString TKVfsFolderDisk::subVpath(const QString& name) const
{
    const QString id = folderId();
    // Without an id of its own the folder adds no delimiter, so the child's id does not begin with
    // one.
    return id.isEmpty() ? name : id + pathDelimiter() + name;
}

QString TKVfsFolderDisk::subDiskPath(const QString& name) const
{
    return JoinBelow(fdiskPath, name);
}

IKVfsFolderPtr TKVfsFolderDisk::newSubFolder(const QString& name)
{
    // The constructor joins the path through JoinBelow, not subDiskPath. A class that overrides
    // subDiskPath must override this too, or FolderFind would test one folder and open another.
    return std::make_shared<TKVfsFolderDisk>(fMainFrame, this, name);
}

TOrderImagePtr TKVfsFolderDisk::newImage(const QString& name)
{
    return std::make_unique<TOrderImageFile>(subVpath(name), subDiskPath(name));
}

QString TKVfsFolderDisk::folderLabel() const
{
    const qsizetype p = fsubId.lastIndexOf(pathDelimiter());
    return p < 0 ? fsubId : fsubId.mid(p + pathDelimiter().size());
}

IKVfsFolderPtr TKVfsFolderDisk::FolderFind(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QString disk = subDiskPath(path);
    // Only existence is asked, not the listing's filters: an empty folder or one starting with "$"
    // can be found here though Folders leaves it out.
    if (disk.isEmpty() || !QFileInfo(disk).isDir())
        return nullptr;
    return newSubFolder(path);
}

TOrderImagePtr TKVfsFolderDisk::ImageFind(const QString& path, const QString&, const QString&)
{
    if (path.isEmpty())
        return nullptr;
    const QString disk = subDiskPath(path);
    // The extension and fileListed are not consulted; they shape only the listing.
    if (disk.isEmpty() || !QFileInfo(disk).isFile())
        return nullptr;
    return newImage(path);
}

bool TKVfsFolderDisk::IsVisible()
{
    return !fdiskPath.isEmpty() && QFileInfo(fdiskPath).isDir();
}

bool TKVfsFolderDisk::HasImagesInSubFolders()
{
    return IsVisible() && HasImagesBelow(fMainFrame, fdiskPath);
}

bool TKVfsFolderDisk::HasImagesBelow(IMainFrame* main, const QString& path)
{
    // Goes depth first, a folder's own files before its sub-folders, and ends at the first match.
    // Unlike the enumerators it also enters hidden folders and those starting with "$" or ".".
    CheckStop(main);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    if (HasSupportedFile(main, path))
        return true;
    const QStringList dirs = SubDirs(path, true);
    return std::any_of(dirs.begin(), dirs.end(), [main](const QString& d) { return HasImagesBelow(main, d); });
}

IKVfsFolderEnumPtr TKVfsFolderDisk::Folders()
{
    return std::make_unique<TKVfsFolderDiskEnumFolderExcludeEmpty>(self());
}

IKVfsFolderEnumPtr TKVfsFolderDisk::FoldersAll()
{
    return std::make_unique<TKVfsFolderDiskEnumFolder>(self());
}

IKVfsImageEnumPtr TKVfsFolderDisk::Images()
{
    return std::make_unique<TKVfsFolderDiskEnumImage>(self());
}

IKVfsFolderPtr TKVfsFolderDisk::FolderByIndice(int index, TKVfsWalkData& data)
{
    // The first call stores the enumerator in data and later calls continue it, so rising indices
    // do not list the folder again. The cast below is unchecked: data must be empty or come from
    // this method.
    if (!data)
        data = std::make_shared<TKVfsFolderDiskEnumFolderExcludeEmpty>(self());
    IKVfsFolderPtr f = static_cast<TKVfsFolderDiskEnumFolder*>(data.get())->FolderByIndice(index);
    // Past the end the listing is dropped, and the next call with this data starts a fresh one.
    if (!f)
        data.reset();
    return f;
}

void TKVfsFolderDisk::OSpathToVpathSearch(TKVosPathToVpathConverter& converter)
{
    converter.Match(fdiskPath, *this);
}

// --- TKVfsFolderDiskRoot

TKVfsFolderDiskRoot::TKVfsFolderDiskRoot(IMainFrame* mainFrame, const QString& id, const QString& path,
                                         const TLangText* label, int icon)
    : TKVfsFolderDisk(mainFrame, nullptr, id, path), fLabel(label), fIcon(std::max(0, icon))
{
    // An empty path means no folder, not the sub-id taken as one.
    if (path.isEmpty())
        fdiskPath.clear();
}

QString TKVfsFolderDiskRoot::folderLabel() const
{
    return fLabel ? fLabel->Text() : fsubId;
}

// --- enumerators

TKVfsFolderDiskEnumFolder::TKVfsFolderDiskEnumFolder(const IKVfsFolderPtr& folder)
    : fMain(folder->mainFrame()), fFolder(folder)
{
    if (auto* d = dynamic_cast<TKVfsFolderDisk*>(folder.get()))
        fdirs = SubDirs(d->folderPath(), true);
}

bool TKVfsFolderDiskEnumFolder::accept(const QString& path)
{
    CheckStop(fMain);
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1Char('$')) || name.startsWith(QLatin1Char('.')))
        return false;
    // Asked again here because the folder may have vanished since the listing was taken.
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isHidden();
}

bool TKVfsFolderDiskEnumFolderExcludeEmpty::accept(const QString& path)
{
    if (!TKVfsFolderDiskEnumFolder::accept(path))
        return false;
    if (HasSupportedFile(fMain, path))
        return true;
    const QStringList dirs = SubDirs(path, true);
    // The recursion comes back to this method, so the name and hidden rules hold at every level: a
    // picture that lies only in ".thumbs" does not keep its parent listed. For "deep/er/d.png",
    // "deep" has no file itself but is accepted through "er".
    return std::any_of(dirs.begin(), dirs.end(), [this](const QString& d) { return accept(d); });
}

bool TKVfsFolderDiskEnumFolder::MoveNext()
{
    while (++fidx < fdirs.size()) {
        if (accept(fdirs[fidx]))
            return true;
    }
    // Parks the index at the end, so repeated calls keep returning false and do not count upwards.
    fidx = int(fdirs.size());
    return false;
}

IKVfsFolderPtr TKVfsFolderDiskEnumFolder::Current()
{
    if (fidx < 0 || fidx >= fdirs.size())
        return nullptr;
    auto* disk = dynamic_cast<IKVfsFolderDisk*>(fFolder.get());
    // Only the last name is handed over; the folder builds id and path itself and picks the class
    // of the child.
    return disk ? disk->newSubFolder(QFileInfo(fdirs[fidx]).fileName()) : nullptr;
}

IKVfsFolderPtr TKVfsFolderDiskEnumFolder::FolderByIndice(int index)
{
    if (index < 0)
        return nullptr;
    // Accepted folders are remembered. With "$RECYCLE" and "DCIM" listed in that order, index 0
    // moves past the first and stores "DCIM"; asking for 0 again moves nothing. The position is
    // shared with MoveNext, so mixing both on one enumerator skips folders in the indexed list.
    while (fdirsByIndice.size() <= index && MoveNext())
        fdirsByIndice << fdirs[fidx];
    if (index >= fdirsByIndice.size())
        return nullptr;
    auto* disk = dynamic_cast<IKVfsFolderDisk*>(fFolder.get());
    return disk ? disk->newSubFolder(QFileInfo(fdirsByIndice[index]).fileName()) : nullptr;
}

TKVfsFolderDiskEnumImage::TKVfsFolderDiskEnumImage(const IKVfsFolderPtr& folder)
    : fFolder(folder), fMain(folder->mainFrame())
{
    // A listing that fails is logged and shown as a folder without pictures, so the constructor
    // does not pass the error on.
    try {
        if (auto* d = dynamic_cast<TKVfsFolderDisk*>(folder.get())) {
            ffiles = TFileTools::GetFiles(d->folderPath(), SupportedExts(fMain));
            ffiles.removeIf([d](const QString& file) { return !d->fileListed(file); });
        }
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TKVfsFolderDiskEnumImage: listing failed"), e);
        ffiles.clear();
    }
}

bool TKVfsFolderDiskEnumImage::MoveNext()
{
    // Stops counting at the size, so calls after the end stay false.
    if (fidx < ffiles.size())
        ++fidx;
    return fidx < ffiles.size();
}

TOrderImagePtr TKVfsFolderDiskEnumImage::TakeCurrent()
{
    if (fidx < 0 || fidx >= ffiles.size())
        return nullptr;
    auto* disk = dynamic_cast<IKVfsFolderDisk*>(fFolder.get());
    // Makes a new picture on each call and hands it to the caller; the position does not move.
    return disk ? disk->newImage(QFileInfo(ffiles[fidx]).fileName()) : nullptr;
}
