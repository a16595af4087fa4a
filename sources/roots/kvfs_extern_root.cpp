/*
 * Gives a file anywhere on disk a virtual id by encoding its whole path into a single level, and
 * turns such an id back into an image. ImageFind decodes the id, then tests the form of the path,
 * its extension, that the file exists and, while confined, where it lies. A refusal for form,
 * extension or place is logged, whereas a missing file just gives null.
 */
#include "sources/roots/kvfs_extern_root.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "sources/roots/root_containment.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

LC_RTTI_IMPLEMENT(TKVfsExternImage) {}

namespace {
const QString kExternPrefix = QStringLiteral("extern:");
}  // namespace

QString TKVfsExternImage::GetImageLabel() const
{
    // The label is taken from the file name on first read and then kept. Setting an empty label
    // brings the file name back on the next read.
    if (fimglabel.isEmpty())
        fimglabel = TFileTools::GetOSinvariantFileNameWithoutExtension(QFileInfo(imgPath()).fileName());
    return fimglabel;
}

QString TKVfsExternImage::GetImagePathForSort() const
{
    // A delimiter inside the label would read as a further level of the sort path, so the label
    // a\b gives extern:\a%_%b.
    return kExternPrefix + kVpathDelimiter + QString(GetImageLabel()).replace(kVpathDelimiter, QStringLiteral("%_%"));
}

void TKVfsExternImage::SetImageLabel(const QString& label)
{
    fimglabel = label;
}

TKVfsFolderExternRoot::TKVfsFolderExternRoot(IMainFrame* mainFrame)
    : TKVfsFolderDiskRoot(mainFrame, kExternPrefix, QString(), &DefaultTexts().txExternalFiles, 0)
{
}

QString TKVfsFolderExternRoot::imgPathToImgId(const QString& path)
{
    // The delimiter and the colon are encoded too, which keeps the path in one level: C:\a.jpg
    // becomes extern:\C%3A%%_%a.jpg.
    return kExternPrefix + kVpathDelimiter
           + TAppTools::EncodeFileName(path, kVpathDelimiter + QLatin1Char(':'), cfnm_encode);
}

QString TKVfsFolderExternRoot::imgIdToImgPath(const QString& id)
{
    const QString prefix = kExternPrefix + kVpathDelimiter;
    // The prefix is optional because ImageFind passes just the part that follows it.
    return TAppTools::DecodeFileName(id.startsWith(prefix) ? id.mid(prefix.size()) : id);
}

IKVfsFolderPtr TKVfsFolderExternRoot::newSubFolder(const QString&)
{
    // An id holds its path in one level, so there are no sub-folders to create.
    throw Exception(QStringLiteral("TKVfsFolderExternRoot.onFolderCreate: not supported"));
}

TOrderImagePtr TKVfsFolderExternRoot::newImage(const QString& name)
{
    return std::make_unique<TKVfsExternImage>(subVpath(name), subDiskPath(name));
}

// The order file may come from elsewhere: only a clean absolute path to a
// picture file is followed, never one to any other file.
TOrderImagePtr TKVfsFolderExternRoot::ImageFind(const QString& path, const QString& label, const QString&)
{
    if (path.isEmpty())
        return nullptr;
    const QString file = imgIdToImgPath(path);
    const QFileInfo fi(file);
    QStringList exts = fMainFrame ? fMainFrame->imageSupportedOnlyExtList() : QStringList();
    std::sort(exts.begin(), exts.end());
    // A path that changes when cleaned is refused, not resolved: /a/../b.jpg differs from /b.jpg
    // and gives null.
    if (!fi.isAbsolute() || QDir::cleanPath(file) != file || !TFileTools::MatchExt(file, exts)) {
        TRootContainment::LogRefused(kExternPrefix + kVpathDelimiter + path, QStringLiteral("the picture files"));
        return nullptr;
    }
    if (!fi.isFile())
        return nullptr;
    if (fConfined && !insideStationFolders(file)) {
        TRootContainment::LogRefused(kExternPrefix + kVpathDelimiter + path, QStringLiteral("the station's folders"));
        return nullptr;
    }
    auto img = std::make_unique<TKVfsExternImage>(subVpath(path), file);
    img->SetImageLabel(label);
    return img;
}

bool TKVfsFolderExternRoot::insideStationFolders(const QString& file) const
{
    TConfigInfo* cfg = fMainFrame ? fMainFrame->Config() : nullptr;
    // Without a configuration no station folder is known, so no file counts as inside.
    if (!cfg)
        return false;
    // Unset folders are skipped, and one folder that holds the file is enough.
    for (const QString& folder : {cfg->CalcTempPath(), cfg->CalcCachePath(), cfg->CalcLocalOrdersPath(),
                                  cfg->CalcTessarinePath(), cfg->CalcDemoImagePath()})
        if (!folder.isEmpty() && TRootContainment::LiesUnder(folder, file))
            return true;
    return false;
}

std::unique_ptr<TKVfsExternImage> TKVfsFolderExternRoot::ExternImage(const QString& path)
{
    return std::make_unique<TKVfsExternImage>(imgPathToImgId(path), path);
}
