#pragma once

// Doubles of the order-file tests and benchmark: a source picture backed by
// a file path (valid while the file exists), and a main window that reloads
// such pictures and answers the catalogue lists the products look up.

#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "testsupport/fake_main_frame.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSizeF>
#include <functional>
#include <memory>

// `data` is the picture's locator, a file path for the reloads below.
class TFilePicture final : public TOrderImageBase
{
public:
    TFilePicture(QString id, QString label, QString data, bool valid)
        : fId(std::move(id)), fLabel(std::move(label)), fData(std::move(data)), fValid(valid)
    {
    }

    QString GetImageID() const override
    {
        if (onIdRead)
            onIdRead();
        return fId;
    }
    QString GetImageLabel() const override { return fLabel; }
    QString GetImageData() const override { return fData; }
    QSizeF GetImageSize() const override { return {3000, 2000}; }
    QDateTime GetImageDate() const override { return {}; }
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool hasExifDate() const override { return false; }
    void LoadBitmap(TBitmapSurface&, qint32, qint32, TOrderBitmapMode) override {}
    void CopyToFile(const QString&) override {}
    void SortAndDesignInfoPreLoad() override {}
    bool GetIsImageValid() const override { return fValid; }

    // Called whenever the id is read (a save reads it for every element).
    std::function<void()> onIdRead;

private:
    QString fId;
    QString fLabel;
    QString fData;
    bool fValid;
};

// The main window's side of a reload: a picture per "OrderImage" element
// (valid only while its file is there), and the catalogue's formats.
class TOrderFileMainFrame final : public TFakeMainFrameBase
{
public:
    TOrderImageBase* OrderImageReload(const QString& imgid, const QString& imglabel, const QString& imgdata) override
    {
        record("OrderImageReload");
        const bool present = imgdata.startsWith(QLatin1String("card:")) ? cardPresent : QFileInfo(imgdata).isFile();
        return new TFilePicture(imgid, imglabel, imgdata, present);
    }
    TTirageList* GetWebSvcPrintProducts() override { return &printFormats; }
    TMediaSaveList* GetWebSvcMediaSaveProducts() override { return &mediaFormats; }
    TTirageList* GetWebSvcTemplateProducts() override { return &templateFormats; }
    TTemplateVandrelList* GetWebSvcTemplatesVandrel() override { return &templates; }

    // "card:" locators stand for pictures on a memory card still in the
    // reader; any other locator is a file path.
    bool cardPresent = true;
    // Not owned: the test's records.
    TTirageList printFormats{false};
    TMediaSaveList mediaFormats{false};
    TTirageList templateFormats{false};
    TTemplateVandrelList templates{false};
};
