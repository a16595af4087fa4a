/*
 * Gives the list tests a product and pages whose answers are fixed by plain fields and constructor
 * arguments. The product answers from the current product and the set of used images that a test
 * puts into it, and counts the requests to update controls. The page builds its picture as a
 * filled rectangle of the same size it reports for a given box, so layout and painting agree.
 */
#pragma once

#include "order/pages/customized_page.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/graphics/bitmap.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <set>

// The product workflow data the lists' tests work with: a current product
// and the pictures it counts as used.
class TListProductData : public TWorkflowDataProductBase
{
public:
    using TWorkflowDataProductBase::TWorkflowDataProductBase;
    TProduct* GetCurrentProduct() const override { return current; }
    TProductPrice getMinPrice() override { return {}; }
    // Looks the image up by its address, so a test must insert the very object the list will ask
    // about.
    bool isUsingImage(TOrderImageBase* image) override { return used.count(image) != 0; }
    bool hasMinMaxPhotos() override { return false; }
    int getMinPhotos() override { return 0; }
    int getMaxPhotos() override { return 0; }
    void UpdateControlList(TControl*) override { refills += 1; }

    TProduct* current = nullptr;
    std::set<TOrderImageBase*> used;
    int refills = 0;
};

// A page of a given size in one colour; covers may be made unmoveable.
class TListFakePage : public TCustomizedPage
{
public:
    TListFakePage(int num, int w, int h, QRgb colour, bool moveable = true)
        : fW(w), fH(h), fColour(colour), fMoveable(moveable)
    {
        SetPageNum(num);
    }
    qint32 PageWidth() const override { return fW; }
    qint32 PageHeight() const override { return fH; }
    bool GetIsMoveable() const override { return fMoveable; }
    QString PageShortLabel() const override { return QStringLiteral("p%1").arg(PageNum()); }
    // The page's aspect inside the size asked.
    QSizeF ImageSizeForMax(qint32 w, qint32 h, TOrderBitmapMode) const override
    {
        // The smaller ratio keeps the whole page inside the box, and rounding down keeps it from
        // passing the edge: a 400 x 250 page asked for 100 x 100 gives k = 0.25 and a size of 100
        // x 62.
        const double k = std::min(double(w) / fW, double(h) / fH);
        return QSizeF(std::floor(fW * k), std::floor(fH * k));
    }
    void onAsyncBitmapBuild(IMainFrame*, qint32 w, qint32 h, TOrderBitmapMode mode,
                            std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>&) override
    {
        const QSizeF s = ImageSizeForMax(w, h, mode);
        // A very flat page can round down to nothing (1000 x 10 in 50 x 50 gives a height of 0),
        // and a QImage without height is null, so each side is at least 1.
        QImage img(std::max(1, int(s.width())), std::max(1, int(s.height())), QImage::Format_ARGB32);
        img.fill(fColour);
        surface = std::make_unique<TBitmapSurface>(img);
    }

private:
    int fW;
    int fH;
    QRgb fColour;
    bool fMoveable;
};
