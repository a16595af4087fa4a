#include "sources/roots/kvfs_station_roots.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "sources/roots/root_containment.h"

#include <QFileInfo>
#include <algorithm>

LC_RTTI_IMPLEMENT(TImageDemo) {}
LC_RTTI_IMPLEMENT(TImageTessarine) {}
LC_RTTI_IMPLEMENT(TKVfsZipperImage) {}

namespace {
const QString kKzoPrefix = QStringLiteral("kzo:");
}  // namespace

IKVfsFolderPtr TKVfsFolderDemo::newSubFolder(const QString& name)
{
    return std::make_shared<TKVfsFolderDemo>(fMainFrame, this, name);
}

TOrderImagePtr TKVfsFolderDemo::newImage(const QString& name)
{
    return std::make_unique<TImageDemo>(subVpath(name), subDiskPath(name));
}

TKVfsFolderDemoRoot::TKVfsFolderDemoRoot(IMainFrame* mainFrame, const QString& id, const QString& path,
                                         const QString& label, int icon)
    : TKVfsFolderDemo(mainFrame, nullptr, id, path), fLabel(label), fIcon(std::max(0, icon))
{
    if (path.isEmpty())
        fdiskPath.clear();
}

IKVfsFolderPtr TKVfsFolderTessarine::newSubFolder(const QString& name)
{
    return std::make_shared<TKVfsFolderTessarine>(fMainFrame, this, name);
}

TOrderImagePtr TKVfsFolderTessarine::newImage(const QString& name)
{
    return std::make_unique<TImageTessarine>(subVpath(name), subDiskPath(name));
}

TKVfsFolderTessarineRoot::TKVfsFolderTessarineRoot(IMainFrame* mainFrame, const QString& id, const QString& path,
                                                   const QString& label, int icon)
    : TKVfsFolderTessarine(mainFrame, nullptr, id, path), fLabel(label), fIcon(std::max(0, icon))
{
    if (path.isEmpty())
        fdiskPath.clear();
}

QString TKVfsZipperImage::GetImageLabel() const
{
    return fimglabel.isEmpty() ? TFileTools::GetOSinvariantFileNameWithoutExtension(QFileInfo(imgPath()).fileName())
                               : fimglabel;
}

QString TKVfsZipperImage::GetImagePathForSort() const
{
    return kKzoPrefix + kVpathDelimiter + QString(GetImageLabel()).replace(kVpathDelimiter, QStringLiteral("%_%"));
}

TKVfsFolderZipperRoot::TKVfsFolderZipperRoot(IMainFrame* mainFrame)
    : TKVfsFolderDiskRoot(mainFrame, kKzoPrefix, QString(), &DefaultTexts().txKZOFiles, 0)
{
}

IKVfsFolderPtr TKVfsFolderZipperRoot::newSubFolder(const QString&)
{
    throw Exception(QStringLiteral("TKVfsFolderZipperRoot.onFolderCreate: not supported"));
}

QString TKVfsFolderZipperRoot::zipperPath() const
{
    TConfigInfo* cfg = fMainFrame ? fMainFrame->Config() : nullptr;
    return cfg ? cfg->CalcZipperPath() : QString();
}

QString TKVfsFolderZipperRoot::subDiskPath(const QString& name) const
{
    const QString prefix = kKzoPrefix + kVpathDelimiter;
    const QString rest = name.startsWith(prefix) ? name.mid(prefix.size()) : name;
    const QString root = zipperPath();
    const QString path = JoinBelow(root, rest);
    if (path.isEmpty() || !TRootContainment::LiesUnder(root, path)) {
        TRootContainment::LogRefused(prefix + rest, root);
        return {};
    }
    return path;
}

TOrderImagePtr TKVfsFolderZipperRoot::newImage(const QString& name)
{
    return std::make_unique<TKVfsZipperImage>(subVpath(name), subDiskPath(name));
}

TOrderImagePtr TKVfsFolderZipperRoot::ImageFind(const QString& path, const QString& label, const QString&)
{
    if (path.isEmpty())
        return nullptr;
    const QString file = subDiskPath(path);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return nullptr;
    auto img = std::make_unique<TKVfsZipperImage>(subVpath(path), file);
    img->SetImageLabel(label);
    return img;
}
