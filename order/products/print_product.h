#pragma once

#include "order/products/product.h"

#include <QString>
#include <memory>
#include <vector>

class IMainFrame;
class ProductMediaSave2;
class TImageMediaSaveData;
class TImageTirageData;
class TTirageList;
template <class T>
class IArcList;

// Prints of pictures in one lab format and finish. The pictures are the
// order's print groups, one per source picture; each group holds the
// entries of the print products that print it.
class TTirageProduct : public TTirageProductBase
{
    LC_RTTI_CLASS(TTirageProduct, TTirageProductBase)
public:
    // For the serializer, which attaches the order afterwards.
    TTirageProduct() = default;
    explicit TTirageProduct(TPrintOrder* order) : TTirageProductBase(order) {}

    // The order replaces a print picture on its group, never here: raises.
    bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg) override;
    // The order's object for the picture, now printed by this product, or
    // null for a new invalid picture. Raises the customer text when the
    // order already has as many print groups as it may.
    TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) override;
    // The same with a quantity for the entry (the product's when <= 0).
    TOrderImageBase* ImageUsedSet(TOrderImageBase* img, qint32 qty);
    void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force) override;
    // One print entry; raises when its picture has no group.
    void TirageDel(IMainFrame* main, TImageTirageData* img, bool force);
    bool IsImageUsed(const TOrderImageBase* img) const override;
    bool HasImgsAvailable() const override;
    int ImgsAvailableCount() const;
    // New lists: the valid pictures, once each, in group order; and every
    // print entry of the product.
    std::shared_ptr<TOrderImageList> ImgsAvailableList() const override;
    std::shared_ptr<IArcList<TImageTirageData*>> ImgsDataList() const;

    // Printed on the station's own printer: the format names the printer
    // the print must select.
    bool IsDirectPrint() const;
    bool IsVariableLength() const;
    // Priced by the order's print price rules for this product alone.
    TProductPrice GetPrice() const override;

    bool IsEmpty() const override { return !HasImgsAvailable(); }
    QString ProductLabel() const override;
    QString ProductCartLabel() const override;
    // Prints have no pages: raises.
    QString PageLabel(qint32 pageNum, TProductLabelMode mode) const override;
    TTirageList* AvailablePrintList(IMainFrame* main) const override;

    // After an order file: takes the catalogue's format and claims the
    // print entries of that format meant for this product. False: the
    // format is no longer offered.
    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;

    // The most print groups an order may have.
    static constexpr int kMaxPrintGroups = 9999;

private:
    TOrderImageBase* imageUse(TOrderImageBase* img, qint32 qty, bool set);
};

// A copy of pictures to a disc or a stick, in one media format.
class TMediaSaveProduct : public TTirageProductBase
{
    LC_RTTI_CLASS(TMediaSaveProduct, TTirageProductBase)
public:
    TMediaSaveProduct();
    explicit TMediaSaveProduct(TPrintOrder* order);
    ~TMediaSaveProduct() override;

    // The pictures to copy, in order (the order owns them); writing
    // replaces the list and drops the cached entries.
    std::vector<TOrderImageBase*> Images() const;
    void SetImages(const std::vector<TOrderImageBase*>& images);
    void SetImgsAvailableList(std::shared_ptr<IArcList<TOrderImageBase*>> imgList);
    std::shared_ptr<TOrderImageList> ImgsAvailableList() const override { return fImgsAvailableLst; }
    int ImgsAvailableCount() const;
    bool HasImgsAvailable() const override { return ImgsAvailableCount() > 0; }
    bool IsImageUsed(const TOrderImageBase* img) const override;
    // Scrap pictures are not copied, though the order keeps them.
    TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) override;
    void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force) override;
    bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg) override;
    // One entry per picture, built on demand and kept until the pictures
    // change.
    std::shared_ptr<IArcList<TImageMediaSaveData*>> ImgsDataList();
    void ImgsDataListReset();

    // The format as a media format; a class-cast error for another record.
    ProductMediaSave2* MediaSave() const;
    QString MediaType() const;
    // Burnt on the station.
    bool IsDirectBurn() const;
    // Priced by the order's price rules for copies to media.
    TProductPrice GetPrice() const override;
    bool HasLabelIndex() const;
    bool HasLabBurnOrLabelIndex() const;

    // Raises the customer text at the first invalid picture.
    void Check() const;
    bool IsEmpty() const override { return !HasImgsAvailable(); }
    QString ProductLabel() const override;
    QString ProductCartLabel() const override;
    // A copy has no pages: raises.
    QString PageLabel(qint32 pageNum, TProductLabelMode mode) const override;
    TTirageList* AvailablePrintList(IMainFrame* main) const override;

    // After an order file: the catalogue's format, and the scrap pictures
    // dropped. False: the format is no longer offered.
    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;

private:
    void changed();

    std::shared_ptr<IArcList<TOrderImageBase*>> fImgsAvailableLst;
    std::shared_ptr<IArcList<TImageMediaSaveData*>> fImgsDataLst;
};
