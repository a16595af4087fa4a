#pragma once

// Doubles of the order-file tests and benchmark: a source picture known by a
// file path (valid while the file exists), and a main window that reloads
// such pictures and hands out the test's formats.

#include "labservice/contract/records.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/testsupport/stub_picture.h"

#include <QFileInfo>
#include <QSizeF>
#include <memory>

// `data` is the picture's locator, a file path for the reloads below.
inline std::unique_ptr<TStubPicture> FilePicture(QString id, QString label, QString data, bool valid)
{
    auto img = std::make_unique<TStubPicture>(std::move(id));
    img->SetSize(QSizeF(3000, 2000));
    img->label = std::move(label);
    img->data = std::move(data);
    img->valid = valid;
    return img;
}

// The main window's side of a reload: a picture per "OrderImage" element
// (valid only while its file is there). The format lists hold the test's
// records without owning them.
class TOrderFileMainFrame final : public TOrderTestMainFrame
{
public:
    TOrderFileMainFrame()
    {
        printProducts.SetOwnsObjects(false);
        mediaSaveProducts.SetOwnsObjects(false);
        templateProducts.SetOwnsObjects(false);
        templatesVandrel.SetOwnsObjects(false);
    }

    TOrderImageBase* OrderImageReload(const QString& imgid, const QString& imglabel, const QString& imgdata) override
    {
        record("OrderImageReload");
        const bool present = imgdata.startsWith(QLatin1String("card:")) ? cardPresent : QFileInfo(imgdata).isFile();
        return FilePicture(imgid, imglabel, imgdata, present).release();
    }

    // "card:" locators stand for pictures on a memory card still in the
    // reader; any other locator is a file path.
    bool cardPresent = true;
};
