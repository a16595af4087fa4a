#pragma once

#include "sources/disk/kvfs_folder_disk.h"
#include "sources/disk/order_image_file.h"

// --- demonstration pictures shipped with the station ("demo:")

class TImageDemo : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageDemo, TOrderImageFile)
public:
    using TOrderImageFile::TOrderImageFile;
};

class TKVfsFolderDemo : public TKVfsFolderDisk
{
public:
    using TKVfsFolderDisk::TKVfsFolderDisk;
    IKVfsFolderPtr newSubFolder(const QString& name) override;
    TOrderImagePtr newImage(const QString& name) override;
};

class TKVfsFolderDemoRoot : public TKVfsFolderDemo, public IKVfsRootFolder
{
public:
    // label: already translated.
    TKVfsFolderDemoRoot(IMainFrame* mainFrame, const QString& id, const QString& path, const QString& label, int icon);
    QString folderLabel() const override { return fLabel; }
    int fmxIconIndex() const override { return fIcon; }
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbRootStyle1"); }
    bool IsReadyToUse() override { return true; }

private:
    QString fLabel;
    int fIcon;
};

// --- the photographer's gallery ("gallery:")

class TImageTessarine : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageTessarine, TOrderImageFile)
public:
    using TOrderImageFile::TOrderImageFile;
    bool GetIsImageTessarine() const override { return true; }
};

class TKVfsFolderTessarine : public TKVfsFolderDisk
{
public:
    using TKVfsFolderDisk::TKVfsFolderDisk;
    IKVfsFolderPtr newSubFolder(const QString& name) override;
    TOrderImagePtr newImage(const QString& name) override;
};

class TKVfsFolderTessarineRoot : public TKVfsFolderTessarine, public IKVfsRootFolder
{
public:
    TKVfsFolderTessarineRoot(IMainFrame* mainFrame, const QString& id, const QString& path, const QString& label,
                             int icon);
    QString folderLabel() const override { return fLabel; }
    int fmxIconIndex() const override { return fIcon; }
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbRootStyle1"); }
    bool IsReadyToUse() override { return true; }

private:
    QString fLabel;
    int fIcon;
};

// --- pictures of an opened order archive ("kzo:"), reached by id only

class TKVfsZipperImage : public TOrderImageFile
{
    LC_RTTI_CLASS(TKVfsZipperImage, TOrderImageFile)
public:
    using TOrderImageFile::TOrderImageFile;
    QString GetImageLabel() const override;
    QString GetImagePathForSort() const override;
    QString GetImageSubPathForSort() const override { return QStringLiteral("kzo:"); }
    void SetImageLabel(const QString& label) { fimglabel = label; }

private:
    QString fimglabel;
};

// Names resolve inside the archive's work folder only.
class TKVfsFolderZipperRoot : public TKVfsFolderDiskRoot
{
public:
    explicit TKVfsFolderZipperRoot(IMainFrame* mainFrame);

    bool IsVisible() override { return false; }
    IKVfsFolderPtr FolderFind(const QString&) override { return nullptr; }
    IKVfsFolderPtr newSubFolder(const QString& name) override;
    // Empty when the name leads out of the work folder.
    QString subDiskPath(const QString& name) const override;
    TOrderImagePtr newImage(const QString& name) override;
    TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) override;

private:
    QString zipperPath() const;
};
