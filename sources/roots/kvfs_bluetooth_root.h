#pragma once

#include "sources/disk/kvfs_folder_disk.h"
#include "sources/disk/order_image_file.h"

// A picture received over Bluetooth: a plain picture file.
class TImageBluetooth : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageBluetooth, TOrderImageFile)
public:
    using TOrderImageFile::TOrderImageFile;
};

class TKVfsFolderBluetooth : public TKVfsFolderDisk
{
public:
    using TKVfsFolderDisk::TKVfsFolderDisk;
    IKVfsFolderPtr newSubFolder(const QString& subId) override;
    TOrderImagePtr newImage(const QString& name) override;
};

// The folder the Bluetooth receiver stores into ("bt:"); shown only once a
// picture has arrived.
class TKVfsFolderBluetoothRoot : public TKVfsFolderBluetooth, public IKVfsRootFolder
{
public:
    // The folder is the main frame's Bluetooth folder, read once here.
    TKVfsFolderBluetoothRoot(IMainFrame* main, const QString& id);

    QString folderLabel() const override { return QStringLiteral("Bluetooth"); }
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbRootStyle1"); }
    int fmxIconIndex() const override { return 10; }
    bool IsVisible() override;
    bool HasImagesInSubFolders() override { return true; }
    bool IsReadyToUse() override { return true; }
};
