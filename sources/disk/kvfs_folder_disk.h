#pragma once

#include "sources/tree/kvfs_folder.h"

#include <QStringList>

class TLangText;

// A folder of the file system as a node of the tree.
class IKVfsFolderDisk : public virtual IKVfsFolder
{
public:
    // Each source makes its own folder and picture classes.
    virtual IKVfsFolderPtr newSubFolder(const QString& name) = 0;
    virtual TOrderImagePtr newImage(const QString& name) = 0;
};

// One operating-system folder. Sub-ids may span levels ("a\b"); a virtual
// name never leaves the folder: ".", ".." and empty levels are refused.
class TKVfsFolderDisk : public TKVfsFolderBase, public IKVfsFolderDisk
{
public:
    // subPath empty: the sub-id. Below a disk folder the path is the parent's
    // path and subPath; otherwise subPath alone.
    TKVfsFolderDisk(IMainFrame* mainFrame, const IKVfsFolder* parent, const QString& subId,
                    const QString& subPath = {});

    virtual QString subVpath(const QString& name) const;
    // Empty when the name would leave this folder.
    virtual QString subDiskPath(const QString& name) const;
    IKVfsFolderPtr newSubFolder(const QString& name) override;
    TOrderImagePtr newImage(const QString& name) override;
    virtual QString folderPath() const { return fdiskPath; }
    // Whether a file of this folder is listed among its pictures.
    virtual bool fileListed(const QString& path) const
    {
        Q_UNUSED(path);
        return true;
    }

    QString folderLabel() const override;
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbFolderStyle1"); }
    IKVfsFolderPtr FolderFind(const QString& path) override;
    TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) override;
    bool IsVisible() override;
    bool HasImagesInSubFolders() override;
    IKVfsFolderEnumPtr Folders() override;
    IKVfsFolderEnumPtr FoldersAll() override;
    IKVfsImageEnumPtr Images() override;
    IKVfsFolderPtr FolderByIndice(int index, TKVfsWalkData& data) override;
    void FolderByIndiceFreeData(TKVfsWalkData& data) override { data.reset(); }
    bool IsGhostNode() const override { return fGhostNode; }
    void SetGhostNode(bool value) override { fGhostNode = value; }
    void OSpathToVpathSearch(TKVosPathToVpathConverter& converter) override;

    // The operating-system form of a virtual relative path below `base`;
    // empty when a level is ".", ".." or holds "/", or the path is empty.
    static QString JoinBelow(const QString& base, const QString& vpath);
    // At least one picture file (of the main frame's list) in the folder or below.
    static bool HasImagesBelow(IMainFrame* main, const QString& path);

protected:
    QString fdiskPath;
    bool fGhostNode = false;
};

// A disk folder that is a source root with a prefix.
class TKVfsFolderDiskRoot : public TKVfsFolderDisk, public IKVfsRootFolder
{
public:
    // label: translated when shown (not owned); null: the sub-id.
    TKVfsFolderDiskRoot(IMainFrame* mainFrame, const QString& id, const QString& path, const TLangText* label,
                        int icon);

    QString folderLabel() const override;
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbRootStyle1"); }
    int fmxIconIndex() const override { return fIcon; }
    bool HasImagesInSubFolders() override { return true; }
    bool IsReadyToUse() override { return true; }

protected:
    const TLangText* fLabel;
    int fIcon;
};

// The sub-folders of a disk folder, listed once, in file-system order.
class TKVfsFolderDiskEnumFolder : public IKVfsFolderEnum
{
public:
    explicit TKVfsFolderDiskEnumFolder(const IKVfsFolderPtr& folder);

    bool MoveNext() override;
    IKVfsFolderPtr Current() override;
    void Reset() override { fidx = -1; }
    // The index-th accepted folder, listing further as needed; null past the end.
    IKVfsFolderPtr FolderByIndice(int index);

protected:
    virtual bool accept(const QString& path);
    IMainFrame* fMain;

private:
    IKVfsFolderPtr fFolder;
    QStringList fdirs;
    int fidx = -1;
    QStringList fdirsByIndice;
};

// Leaves out folders with no picture in them or below.
class TKVfsFolderDiskEnumFolderExcludeEmpty : public TKVfsFolderDiskEnumFolder
{
public:
    using TKVfsFolderDiskEnumFolder::TKVfsFolderDiskEnumFolder;

protected:
    bool accept(const QString& path) override;
};

// The supported picture files directly in a disk folder.
class TKVfsFolderDiskEnumImage : public IKVfsImageEnum
{
public:
    explicit TKVfsFolderDiskEnumImage(const IKVfsFolderPtr& folder);

    bool MoveNext() override;
    TOrderImagePtr TakeCurrent() override;
    void Reset() override { fidx = -1; }

private:
    IKVfsFolderPtr fFolder;
    IMainFrame* fMain;
    QStringList ffiles;
    int fidx = -1;
};
