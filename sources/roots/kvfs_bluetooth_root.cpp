/*
 * Presents a disk folder of received pictures as a tree in which sub-folders and images get the
 * Bluetooth types; the root takes its disk path at construction and tests for pictures again on
 * each visibility query.
 */
#include "sources/roots/kvfs_bluetooth_root.h"

#include "order/main_frame.h"

#include <QFileInfo>

LC_RTTI_IMPLEMENT(TImageBluetooth) {}

IKVfsFolderPtr TKVfsFolderBluetooth::newSubFolder(const QString& subId)
{
    return std::make_shared<TKVfsFolderBluetooth>(fMainFrame, this, subId);
}

TOrderImagePtr TKVfsFolderBluetooth::newImage(const QString& name)
{
    const QString path = subDiskPath(name);
    // Without a disk path there is nothing to open, so the caller gets null.
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<TImageBluetooth>(subVpath(name), path);
}

TKVfsFolderBluetoothRoot::TKVfsFolderBluetoothRoot(IMainFrame* main, const QString& id)
    : TKVfsFolderBluetooth(main, nullptr, id, main ? main->BluetoothPath() : QString())
{
    // An unset folder must not fall back on the sub-id as a relative path.
    if (!main || main->BluetoothPath().isEmpty())
        fdiskPath.clear();
}

bool TKVfsFolderBluetoothRoot::IsVisible()
{
    // This test comes first so that an unset or missing folder is not searched.
    if (fdiskPath.isEmpty() || !QFileInfo(fdiskPath).isDir())
        return false;
    return HasImagesBelow(fMainFrame, fdiskPath);
}
