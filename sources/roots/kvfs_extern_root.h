#pragma once

#include "sources/disk/kvfs_folder_disk.h"
#include "sources/disk/order_image_file.h"

#include <atomic>

// A file from anywhere, with a stable id that holds its whole path.
class TKVfsExternImage : public TOrderImageFile
{
    LC_RTTI_CLASS(TKVfsExternImage, TOrderImageFile)
public:
    TKVfsExternImage(QString imgId, QString imgPath) : TOrderImageFile(std::move(imgId), std::move(imgPath)) {}
    QString GetImageLabel() const override;
    QString GetImagePathForSort() const override;
    QString GetImageSubPathForSort() const override { return QStringLiteral("extern:"); }
    void SetImageLabel(const QString& label);

private:
    mutable QString fimglabel;
};

// The hidden "extern:" root: never listed, reached by id only. An id from an
// order file resolves only to an existing picture file given by a clean
// absolute path.
class TKVfsFolderExternRoot : public TKVfsFolderDiskRoot
{
public:
    explicit TKVfsFolderExternRoot(IMainFrame* mainFrame);

    static QString imgPathToImgId(const QString& path);
    // Raises for an invalid escape.
    static QString imgIdToImgPath(const QString& id);

    bool IsVisible() override { return false; }
    IKVfsFolderPtr FolderFind(const QString&) override { return nullptr; }
    QString subDiskPath(const QString& name) const override { return imgIdToImgPath(name); }
    IKVfsFolderPtr newSubFolder(const QString& name) override;
    TOrderImagePtr newImage(const QString& name) override;
    TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) override;
    std::unique_ptr<TKVfsExternImage> ExternImage(const QString& path);

    // While set, an id resolves only to a file inside the station's own
    // folders: an order from a customer's archive names no file elsewhere.
    void SetConfined(bool value) { fConfined = value; }
    bool Confined() const { return fConfined; }

private:
    bool insideStationFolders(const QString& file) const;

    // Set by the archive's loader, read by the reload on the main thread.
    std::atomic<bool> fConfined{false};
};
