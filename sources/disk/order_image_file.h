#pragma once

#include "order/images/embedded_thumbnail.h"
#include "order/images/order_image.h"
#include "sources/decoding/source_exif.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <mutex>
#include <optional>

class QImage;

// A source picture backed by a file: base of every file-based picture. Size,
// Exif data and date are read once, on first use. Bitmaps are decoded at the
// size the bitmap cache asks for and come out upright.
class TOrderImageFile : public TOrderImagePhysicalFile, public IEmbeddedThumbnailSource
{
    LC_RTTI_CLASS(TOrderImageFile, TOrderImagePhysicalFile)
public:
    TOrderImageFile(QString imgId, QString imgPath);

    QSizeF GetImageSize() const override;
    QString GetImageID() const override { return fimgid; }
    QString GetImageUnicID() const override { return imgPath(); }
    QString GetImageLabel() const override;
    QString GetImageLabelWithoutExtension() const override;
    QString GetImageLabelWithExtension() const override;
    QDateTime GetImageDate() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override;
    void LoadBitmap(TBitmapSurface& surface, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                    TOrderBitmapMode bitmapMode) override;
    bool LoadEmbeddedThumbnail(TBitmapSurface& surface) override;
    void CopyToFile(const QString& fileName) override;
    void SortAndDesignInfoPreLoad() override;
    bool hasExifDate() const override;
    void ClearImageDataCache() override;
    void AddToZipper(IPrintOrderZipper& zipper, const QString& zipPath) override;
    void AddToCdBurner(IPrintOrderCdBurner& cdb, const QString& imgName) override;
    std::unique_ptr<QIODevice> OpenForRead() override;
    QString GetPhysicalPath() const override { return imgPath(); }

    // The medium an ejected-medium error names; none here.
    virtual QString mediaLabelForError() const { return {}; }
    // Before every access to the file: raises the running task's cancellation.
    virtual void fileAccessPrepare() const;

    // The smallest request both of whose sides may take the thumbnail
    // stored in the file.
    static constexpr double kEmbeddedThumbnailLimit = 200.0;

protected:
    const std::optional<TSourceExifData>& exif() const;
    // Makes a bitmap in file orientation upright.
    void turnUpright(QImage& img) const;

    // The file read: a cache copy may take the place of the original while
    // other threads load the picture.
    QString imgPath() const;
    void setImgPath(const QString& path);

    QString fimgid;

private:
    QImage decodeReduced(int w, int h) const;

    mutable std::mutex fPathLock;
    QString fimgpath;
    mutable std::recursive_mutex fLock;
    mutable QSizeF fSize{-1, -1};
    mutable bool fExifDataInit = false;
    mutable std::optional<TSourceExifData> fExifData;
    mutable QDateTime fDate;
    mutable bool fDateInit = false;
    mutable bool fDateExif = false;
};
