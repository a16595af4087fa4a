#pragma once

#include "order/images/order_image.h"
#include "sources/drives/mount_table.h"
#include "sources/tree/kvfs_folder.h"
#include "sources/tree/kvfs_media_root.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TPrintOrder;
class TKVfsWinDrivesRoot;
class TImageBroken;
class TImageFileResource;
class TKVfsFolderExternRoot;

// The top of the picture-source tree, as screens and the media-source data
// reach the sources.
class IKVfsRoot : public virtual IKVfsMediaRoot
{
public:
    // The picture of a stored order's id; never null: a not-found picture
    // stands in for one that no longer resolves. Owned by the caller.
    virtual TOrderImagePtr OrderImageReload(const QString& imgId, const QString& imgLabel,
                                            const QString& imgData) = 0;
    // The order's own picture (imageToFree false) or a new one the caller
    // frees (true); raises ENotFound.
    virtual TOrderImageBase* ScrapImageLoad(TPrintOrder* order, const QString& scrapImageName,
                                            bool& imageToFree) = 0;
    virtual TOrderImageBase* ImageNotFound() = 0;
    virtual TOrderImageBase* ImageTooBig() = 0;
    virtual TOrderImageBase* FrontPrintImgWithoutDate() = 0;
    virtual TOrderImageBase* FrontPrintImgWithDate() = 0;
    virtual TOrderImageBase* FrontPrintImgWithDateTime() = 0;
    virtual IKVfsFolderPtr DrivesRoot() = 0;
    virtual bool DrivesRootAvailable() = 0;
    virtual IKVfsFolderPtr DrivesAlt() = 0;
    virtual bool DrivesAltAvailable() = 0;
    virtual QString ImageCachePath() = 0;
    virtual bool FolderTessarineAvailable() = 0;
    virtual bool FolderDemoAvailable() = 0;
    virtual IKVfsFolderPtr FolderTessarine() = 0;
    virtual IKVfsFolderPtr FolderDemo() = 0;
    virtual void MarkStartupDrivesAsHidden() = 0;
    virtual void MarkStartupDrivesAsShown() = 0;
    virtual bool IsReadyToUse() = 0;
    // Empty when no source holds the path.
    virtual QString OSpathToVpath(const QString& osPath) = 0;
    // Null when the file is not a picture that can be named.
    virtual TOrderImagePtr ExternFile(const QString& path) = 0;
};
using IKVfsRootPtr = std::shared_ptr<IKVfsRoot>;

// The operating-system folders offered outside the kiosk modes. "shared":
// the folders of every account of the machine.
struct TKVfsKnownFolders {
    QString desktop;
    QString downloads;
    QString picturesMy;
    QString picturesShared;
    QString documentsMy;
    QString documentsShared;

    // The session's XDG folders; the shared ones under the public folder.
    static TKVfsKnownFolders FromSystem();
};

// Stands in an order for a picture whose id no longer resolves: it keeps
// what the order stored and shows the placeholder.
class TOrderImageNotFound : public TOrderImageBase
{
    LC_RTTI_CLASS(TOrderImageNotFound, TOrderImageBase)
public:
    // imgReplacement: not owned, outlives this picture.
    TOrderImageNotFound(TOrderImageBase* imgReplacement, QString imgId, QString imgLabel, QString imgData);

    QString GetImageID() const override { return fimgid; }
    QString GetImageLabel() const override { return fimglabel; }
    QString GetImageData() const override { return fimgdata; }
    QDateTime GetImageDate() const override { return fdate; }
    QSizeF GetImageSize() const override;
    TImageSource* GetImageCacheRef() override { return fImgReplacement; }
    float GetImageOrientationFull() const override;
    qint32 GetImageOrientationBase() const override;
    float GetImageOrientationWisp() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageValid() const override { return false; }
    bool hasExifDate() const override { return false; }
    void SortAndDesignInfoPreLoad() override {}
    // Raise: there is no source to read.
    void LoadBitmap(TBitmapSurface& surface, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                    TOrderBitmapMode bitmapMode) override;
    void CopyToFile(const QString& path) override;
    QString DebugLabel() const override;

private:
    TOrderImageBase* fImgReplacement;
    QString fimgid;
    QString fimglabel;
    QString fimgdata;
    QDateTime fdate;
};

// The one top folder of the picture sources: composes the source roots for
// the use mode and answers what crosses them. Takes no lock of its own: its
// sub-folders are fixed once built, and the placeholders are made under a
// once-flag each.
class TKVfsFolderRoot : public TKVfsFolderAdvWithFolderDicoBase, public IKVfsRoot
{
public:
    // Sources built elsewhere, connected when given.
    using TSocialRootFactory = std::function<IKVfsFolderPtr(IMainFrame* main, IKVfsRoot& root)>;
    using TDevicesRootFactory =
        std::function<IKVfsFolderPtr(IMainFrame* main, const std::shared_ptr<TKVfsWinDrivesRoot>& drivesRoot)>;

    struct TOptions {
        // Null: this machine's mount table.
        IMountTablePtr mountTable;
        // Unset: TKVfsKnownFolders::FromSystem().
        std::optional<TKVfsKnownFolders> knownFolders;
        // "facebook:"; unset: the one registered for the process, if any.
        TSocialRootFactory socialRoot;
        // "wpd:" (kiosk modes); unset: the one registered for the process, if any.
        TDevicesRootFactory devicesRoot;
    };

    static std::shared_ptr<TKVfsFolderRoot> Create(IMainFrame* mainFrame, const QString& imgCachePath,
                                                   TOptions options = {});
    ~TKVfsFolderRoot() override;

    // The process-wide factories the social-network and device layers register.
    static void SetSocialRootFactory(TSocialRootFactory factory);
    static void SetDevicesRootFactory(TDevicesRootFactory factory);

    QString fmxStyle() const override { return {}; }
    bool HasImagesInSubFolders() override { return true; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    void SessionClear() override;

    TOrderImagePtr OrderImageReload(const QString& imgId, const QString& imgLabel, const QString& imgData) override;
    TOrderImageBase* ScrapImageLoad(TPrintOrder* order, const QString& scrapImageName, bool& imageToFree) override;
    TOrderImageBase* ImageNotFound() override;
    TOrderImageBase* ImageTooBig() override;
    TOrderImageBase* FrontPrintImgWithoutDate() override;
    TOrderImageBase* FrontPrintImgWithDate() override;
    TOrderImageBase* FrontPrintImgWithDateTime() override;
    IKVfsFolderPtr DrivesRoot() override { return fDrivesRoot; }
    bool DrivesRootAvailable() override { return fDrivesRoot != nullptr; }
    IKVfsFolderPtr DrivesAlt() override { return fAltDrivesRoot; }
    bool DrivesAltAvailable() override { return fAltDrivesRoot != nullptr; }
    QString ImageCachePath() override { return fImgCachePath; }
    bool FolderTessarineAvailable() override;
    bool FolderDemoAvailable() override;
    IKVfsFolderPtr FolderTessarine() override { return fTessarineRoot; }
    IKVfsFolderPtr FolderDemo() override { return fDemoRoot; }
    void MarkStartupDrivesAsHidden() override;
    void MarkStartupDrivesAsShown() override;
    bool IsReadyToUse() override;
    QString OSpathToVpath(const QString& osPath) override;
    TOrderImagePtr ExternFile(const QString& path) override;
    // "extern:" ids resolved inside the station's own folders only, while set
    // (an order read from a customer's archive).
    void SetExternConfined(bool value);
    bool ExternConfined() const;

    // While set, a drive hidden at start-up that a lookup reaches is shown again.
    void StartDriveHiddenIfUsedRemove(bool value);

private:
    TKVfsFolderRoot(IMainFrame* mainFrame, QString imgCachePath);
    void build(TOptions options);
    template <class T>
    TOrderImageBase* lazy(std::once_flag& once, std::unique_ptr<T>& img, const std::function<std::unique_ptr<T>()>& make);

    QString fImgCachePath;
    std::once_flag fImgNotFoundOnce, fImgTooBigOnce, fFrontWithoutDateOnce, fFrontWithDateOnce, fFrontWithDateTimeOnce;
    std::unique_ptr<TImageBroken> fImgNotFound;
    std::unique_ptr<TImageBroken> fImgTooBig;
    std::unique_ptr<TImageFileResource> fFrontPrintImgWithoutDate;
    std::unique_ptr<TImageFileResource> fFrontPrintImgWithDate;
    std::unique_ptr<TImageFileResource> fFrontPrintImgWithDateTime;
    IKVfsFolderPtr fDrivesRoot;
    IKVfsFolderPtr fAltDrivesRoot;
    IKVfsFolderPtr fTessarineRoot;
    IKVfsFolderPtr fDemoRoot;
    std::shared_ptr<TKVfsFolderExternRoot> fExternRoot;
};
