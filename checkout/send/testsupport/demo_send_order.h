#pragma once

#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "shell/main/main_navi.h"
#include "sources/disk/order_image_file.h"
#include "sources/roots/kvfs_extern_root.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <memory>
#include <stdexcept>

// The order the sending's tests and scene send: lab prints of the shop's
// first laboratory format, one print per picture, the pictures small JPEG
// files written under `folder`.
namespace DemoSendOrder {

inline Tirage2* LabFormat(TMainNavi& w)
{
    if (TTirageList* formats = w.GetWebSvcPrintProducts())
        for (Tirage2* t : *formats)
            if (t->ImprimanteBorneNomWindows().isEmpty())
                return t;
    throw std::runtime_error("the shop has no laboratory print format");
}

// Four quadrants of distinct colours, a shade per picture.
inline QString WritePicture(const QString& path, int shade)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(160, 120, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 80, 60, QColor(200, shade, 40));
    p.fillRect(80, 0, 80, 60, QColor(40, 180, shade));
    p.fillRect(0, 60, 80, 60, QColor(shade, 60, 200));
    p.fillRect(80, 60, 80, 60, QColor(230, 220, shade));
    p.end();
    if (!img.save(path, "JPG", 90))
        throw std::runtime_error("cannot write a picture of the order");
    return path;
}

// Adds a print of `format` for each named picture to the window's order;
// answers the product.
// `reloadable`: the pictures are taken through the window's own source root
// (as the station's outside files), so that the order's backup finds them
// again after a restart.
inline TTirageProduct* AddPrints(TMainNavi& w, Tirage2* format, const QString& folder, const QStringList& names,
                                 bool reloadable = false)
{
    TPrintOrder* order = w.GetOrder();
    TTirageProduct* product = order->TirageProductAdd(format, 1);
    int shade = 30;
    for (const QString& name : names) {
        const QString path = WritePicture(QDir(folder).filePath(name + QStringLiteral(".jpg")), shade);
        shade += 60;
        std::unique_ptr<TOrderImageBase> img(
            reloadable ? w.OrderImageReload(TKVfsFolderExternRoot::imgPathToImgId(path), name, QString())
                       : new TOrderImageFile(path, path));
        if (!img->IsImageValid())
            throw std::runtime_error("the window's root does not find a picture of the order");
        TOrderImageBase* used = order->GlobalImageUsedAdd(img.get());
        if (used == img.get())
            (void)img.release(); // the order's now
        if (!product->ImageUsedAdd(used))
            throw std::runtime_error("the print product refused a picture");
    }
    return product;
}

inline TTirageProduct* AddLabPrints(TMainNavi& w, const QString& folder, const QStringList& names,
                                    bool reloadable = false)
{
    return AddPrints(w, LabFormat(w), folder, names, reloadable);
}

} // namespace DemoSendOrder
