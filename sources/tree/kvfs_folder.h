#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

class IMainFrame;
class IKVfsFolder;
class TOrderImageBase;
class TKVosPathToVpathConverter;

using IKVfsFolderPtr = std::shared_ptr<IKVfsFolder>;
using TOrderImagePtr = std::unique_ptr<TOrderImageBase>;
// What FolderByIndice keeps between calls of one walk; released by
// FolderByIndiceFreeData or when the last copy goes.
using TKVfsWalkData = std::shared_ptr<void>;

// The separator of virtual paths, whatever the file system's.
inline const QString kVpathDelimiter = QStringLiteral("\\");

// A walk over sub-folders; each Folders() call gives a fresh one.
class IKVfsFolderEnum
{
public:
    virtual ~IKVfsFolderEnum() = default;
    virtual bool MoveNext() = 0;
    virtual IKVfsFolderPtr Current() = 0;
    virtual void Reset() = 0;
};

// A walk over pictures; each picture is a new object handed to the caller.
class IKVfsImageEnum
{
public:
    virtual ~IKVfsImageEnum() = default;
    virtual bool MoveNext() = 0;
    virtual TOrderImagePtr TakeCurrent() = 0;
    virtual void Reset() = 0;
};

using IKVfsFolderEnumPtr = std::unique_ptr<IKVfsFolderEnum>;
using IKVfsImageEnumPtr = std::unique_ptr<IKVfsImageEnum>;

// One node of the picture-source tree.
class IKVfsFolder
{
public:
    virtual ~IKVfsFolder() = default;
    virtual QString folderId() const = 0;
    virtual QString folderSubId() const = 0;
    virtual QString folderLabel() const = 0;
    virtual QString fmxStyle() const = 0;
    virtual int fmxIconIndex() const = 0;
    virtual bool autoRefresh() = 0;
    virtual bool refreshNow() = 0;
    virtual quint32 refreshTick() = 0;
    virtual bool IsVisible() = 0;
    virtual bool HasImagesInSubFolders() = 0;
    virtual bool IsGhostNode() const = 0;
    virtual void SetGhostNode(bool value) = 0;
    virtual bool hasFolders() = 0;
    virtual IKVfsFolderEnumPtr Folders() = 0;
    virtual IKVfsFolderEnumPtr FoldersAll() = 0;
    virtual IKVfsFolderPtr FolderFind(const QString& path) = 0;
    virtual IKVfsFolderPtr FolderGet(const QString& path) = 0;
    virtual IKVfsFolderPtr FolderByIndice(int index, TKVfsWalkData& data) = 0;
    virtual void FolderByIndiceFreeData(TKVfsWalkData& data) = 0;
    virtual IKVfsImageEnumPtr Images() = 0;
    virtual TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) = 0;
    virtual TOrderImagePtr ImageGet(const QString& path) = 0;
    virtual IMainFrame* mainFrame() const = 0;
    virtual void OSpathToVpathSearch(TKVosPathToVpathConverter& converter) = 0;
    virtual void SessionClear() = 0;
};

// A source root directly below the top root.
class IKVfsRootFolder : public virtual IKVfsFolder
{
public:
    virtual bool IsReadyToUse() = 0;
};

// A drive or device below a drives root.
class IKVfsRootDrive : public virtual IKVfsFolder
{
public:
    virtual QString GetDrivePhysicalPath() = 0;
    virtual bool IsDriveRemoveable() = 0;
    virtual bool IsDriveReadOnly() = 0;
    virtual bool IsDriveHidden() = 0;
    virtual void SetDriveHidden(bool value) = 0;
};

// A root of removable sources.
class IKVfsDrivesRoot : public IKVfsRootFolder
{
public:
    virtual void MarkStartupDrivesAsShown() = 0;
    virtual void StartDriveHiddenIfUsedRemove(bool value) = 0;
};

class IKVfsRoot;

// What holds the top root of the tree (the main window).
class IKVfsRootContainer
{
public:
    virtual ~IKVfsRootContainer() = default;
    virtual IKVfsRoot* RootFolder() = 0;
};

// A device's handler of a failed browse.
class IKVfsRootBrowserError
{
public:
    virtual ~IKVfsRootBrowserError() = default;
    // True: the medium was ejected and put back.
    virtual bool onBrowseError(const std::exception& ex) = 0;
};

// The folder every source derives from: ids, labels and the defaults.
// Folders are made with std::make_shared: walks keep the folder alive.
class TKVfsFolderBase : public virtual IKVfsFolder, public std::enable_shared_from_this<TKVfsFolderBase>
{
public:
    // parent may be null; its id is copied once.
    TKVfsFolderBase(IMainFrame* mainFrame, const IKVfsFolder* parent, const QString& subId);

    virtual QString pathDelimiter() const { return kVpathDelimiter; }
    // Sub-ids without regard to case, in the user's locale.
    virtual int Compare(const IKVfsFolderPtr& left, const IKVfsFolderPtr& right) const;

    QString folderId() const override;
    QString folderSubId() const override { return fsubId; }
    QString folderLabel() const override { return fsubId; }
    int fmxIconIndex() const override { return 1; }
    bool autoRefresh() override { return false; }
    bool refreshNow() override;
    quint32 refreshTick() override { return 0; }
    bool IsVisible() override { return true; }
    bool IsGhostNode() const override { return false; }
    void SetGhostNode(bool value) override;
    bool hasFolders() override { return true; }
    IKVfsFolderPtr FolderGet(const QString& path) override;
    TOrderImagePtr ImageGet(const QString& path) override;
    IMainFrame* mainFrame() const override { return fMainFrame; }
    void OSpathToVpathSearch(TKVosPathToVpathConverter&) override {}
    void SessionClear() override {}

    // This folder as the tree holds it; raises when it was not made shared.
    IKVfsFolderPtr self();

protected:
    IMainFrame* fMainFrame;
    QString fparentId;
    QString fsubId;
};

// A folder that answers everything through four per-entry operations.
class TKVfsFolderAdvBase : public TKVfsFolderBase
{
public:
    using TKVfsFolderBase::TKVfsFolderBase;

    virtual IKVfsFolderPtr subFolderBySubId(const QString& subId) = 0;
    virtual TOrderImagePtr subImageBySubId(const QString& subId) = 0;
    virtual void subFoldersPrepare() {}
    virtual TOrderImagePtr SubImageByIndice(int index) = 0;

    IKVfsFolderPtr FolderFind(const QString& path) override;
    TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) override;
    IKVfsFolderEnumPtr Folders() override;
    IKVfsFolderEnumPtr FoldersAll() override;
    IKVfsImageEnumPtr Images() override;
    bool IsGhostNode() const override { return fGhostNode; }
    void SetGhostNode(bool value) override { fGhostNode = value; }

protected:
    bool fGhostNode = false;
};

// An advanced folder that holds its sub-folders, in insertion order.
class TKVfsFolderAdvWithFolderDicoBase : public TKVfsFolderAdvBase
{
public:
    using TKVfsFolderAdvBase::TKVfsFolderAdvBase;

    IKVfsFolderPtr subFolderBySubId(const QString& subId) override;
    IKVfsFolderPtr FolderByIndice(int index, TKVfsWalkData& data) override;
    void FolderByIndiceFreeData(TKVfsWalkData&) override {}
    // Only ghost sub-folders take part: they stand for this folder.
    bool autoRefresh() override;
    bool refreshNow() override;
    quint32 refreshTick() override;

    void subFolderAdd(const IKVfsFolderPtr& folder) { fFolders.push_back(folder); }
    void subFolderRemoveBySubId(const QString& subId);
    void subFolderRemove(const IKVfsFolderPtr& folder);

protected:
    std::vector<IKVfsFolderPtr> fFolders;
};

// Several disk folders shown as one source: each is a ghost of it.
class TKVfsFolderMergeRoot : public TKVfsFolderAdvWithFolderDicoBase
{
public:
    TKVfsFolderMergeRoot(IMainFrame* mainFrame, const QString& id, const QString& label, int icon);

    QString folderLabel() const override { return fLabel; }
    int fmxIconIndex() const override { return fIcon; }
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbRootStyle1"); }
    bool HasImagesInSubFolders() override { return true; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    void OSpathToVpathSearch(TKVosPathToVpathConverter& converter) override;

    void folderAdd(const IKVfsFolderPtr& folder);

private:
    QString fLabel;
    int fIcon;
};

// Walks the sub-folders of an advanced folder, ghosts flattened.
class TKVfsFolderAdvEnumFolder : public IKVfsFolderEnum
{
public:
    explicit TKVfsFolderAdvEnumFolder(const IKVfsFolderPtr& folder);
    ~TKVfsFolderAdvEnumFolder() override;

    bool MoveNext() override;
    IKVfsFolderPtr Current() override { return fCurrent; }
    void Reset() override { fIdx = -1; }

protected:
    virtual bool accept(IKVfsFolder& folder);

private:
    struct TstackInfo
    {
        IKVfsFolderPtr folder;
        int index;
        TKVfsWalkData data;
    };
    IKVfsFolderPtr fFolder;
    int fIdx = -1;
    TKVfsWalkData fData;
    IKVfsFolderPtr fCurrent;
    IMainFrame* fMain;
    std::vector<TstackInfo> fStack;
};

class TKVfsFolderAdvEnumFolderExcludeEmpty : public TKVfsFolderAdvEnumFolder
{
public:
    using TKVfsFolderAdvEnumFolder::TKVfsFolderAdvEnumFolder;

protected:
    bool accept(IKVfsFolder& folder) override;
};

// The pictures of an advanced folder, then those of its ghost sub-folders.
class TKVfsFolderAdvEnumImage : public IKVfsImageEnum
{
public:
    explicit TKVfsFolderAdvEnumImage(const IKVfsFolderPtr& folder);
    ~TKVfsFolderAdvEnumImage() override;

    bool MoveNext() override;
    TOrderImagePtr TakeCurrent() override { return std::move(fCurrent); }
    void Reset() override;

protected:
    virtual bool accept(IKVfsFolder& folder);

private:
    bool nextGhostFolder();

    IKVfsFolderPtr fFolder;
    int fIdx = -1;
    int fFolderIdx = -1;
    TKVfsWalkData fFolderData;
    IKVfsImageEnumPtr fCurEnum;
    TOrderImagePtr fCurrent;
    IMainFrame* fMain;
    bool fOwnDone = false;
};

// Finds the virtual path of an operating-system path: folders offer their
// paths and the deepest match wins.
class TKVosPathToVpathConverter
{
public:
    explicit TKVosPathToVpathConverter(const QString& osPath) : fOSpathToFind(osPath) {}
    void Match(const QString& osFolderPath, const IKVfsFolder& folder);
    // Empty when nothing matched.
    QString VpathFound() const { return fVpathFound; }

private:
    QString fOSpathToFind;
    QString fOSpathFolderFound;
    QString fVpathFound;
};
