#pragma once

#include "sources/disk/kvfs_folder_disk.h"

// The hidden root of the laboratory's decorating pictures ("scrap:") over
// the scrap cache folder: never listed, reached by id only; a picture is
// found before its file exists and fetched when first read.
class TKVfsFolderResScrapRoot : public TKVfsFolderDiskRoot
{
public:
    TKVfsFolderResScrapRoot(IMainFrame* mainFrame, const QString& id);

    bool IsVisible() override { return false; }
    IKVfsFolderPtr newSubFolder(const QString& name) override;
    TOrderImagePtr newImage(const QString& name) override;
    // None for an empty path or one that is not a plain file name.
    TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) override;
};
