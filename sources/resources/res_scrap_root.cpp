#include "sources/resources/res_scrap_root.h"

#include "catalog/config/config.h"
#include "foundation/texts/exceptions.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "sources/resources/res_web_svc_pictures.h"

TKVfsFolderResScrapRoot::TKVfsFolderResScrapRoot(IMainFrame* mainFrame, const QString& id)
    : TKVfsFolderDiskRoot(mainFrame, id, mainFrame->Config()->CalcCacheScrapPath(), nullptr, 0)
{
}

IKVfsFolderPtr TKVfsFolderResScrapRoot::newSubFolder(const QString&)
{
    throw Exception(QStringLiteral("TKVfsFolderResScrapRoot.onFolderCreate: not supported"));
}

TOrderImagePtr TKVfsFolderResScrapRoot::newImage(const QString& name)
{
    return std::make_unique<TResScrapImage>(subVpath(name), subDiskPath(name));
}

TOrderImagePtr TKVfsFolderResScrapRoot::ImageFind(const QString& path, const QString&, const QString&)
{
    // The name comes from an order file or the laboratory: one plain file
    // name in the cache folder, nothing above or below it.
    if (path.isEmpty() || !TConfig::IsPlainFileName(path) || subDiskPath(path).isEmpty())
        return nullptr;
    return newImage(path);
}
