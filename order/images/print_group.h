#pragma once

#include "foundation/lists/arc_list.h"
#include "order/images/image_use.h"

#include <QSizeF>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TImageEffects;
class TImageTirageGroupData;
class TPrintOrder;
class TTirageProduct;
class TXMLSerializer;

// One print entry: a source picture in one print format of one print
// product, with its quantity, output channel and own edits. Saved in the
// order file as "ImagePrintData".
class TImageTirageData : public TImageWithEffects
{
    LC_RTTI_CLASS(TImageTirageData, TImageWithEffects)
public:
    // Empty, for loading: no product until one of its format claims it.
    TImageTirageData();
    // qty <= 0 takes the product's quantity.
    TImageTirageData(TImageTirageGroupData* group, TTirageProduct* product, qint32 qty);
    ~TImageTirageData() override;
    TImageTirageData(const TImageTirageData&) = delete;
    TImageTirageData& operator=(const TImageTirageData&) = delete;

    // Accepts only a group, which it keeps.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    // --- published
    qint32 Channel() const { return fChannel; }
    void SetChannel(qint32 v) { fChannel = v; }
    qint32 Quantity() const { return fQuantity; }
    // Stores only a different value.
    void SetQuantity(qint32 v);
    qint32 TirageId() const { return fTirageId; }
    void SetTirageId(qint32 v) { fTirageId = v; }
    // Frees the previous list.
    void SetEffects(std::unique_ptr<TImageEffects> effects);
    // Position of the product among the order's print products of the same
    // format; -1 when it is not in the order. Writing only stores the value
    // (read back after loading to attach the entry to the right product).
    qint32 ProductOrder() const;
    void SetProductOrder(qint32 v) { fProductOrder = v; }

    TTirageProduct* Product() const { return fTirageProd; }
    void SetProduct(TTirageProduct* product) { fTirageProd = product; }
    TImageTirageGroupData* Group() const { return fGroup; }
    TOrderImageBase* Image() const;

    // The long side over the short side of the picture, times the edits'
    // adjust; writing changes the adjust so that it reads back as asked.
    float VariableLengthAspectRatio() const;
    void SetVariableLengthAspectRatio(float value);

    // Printed on the station's own printer: no channel and a format that
    // names a station printer.
    bool IsDirectPrint() const;
    bool IsVariableLength() const;
    // The format's size (or the channel's) in mm.
    QSizeF GetPrintProductSizeInMm(IMainFrame* main) const;
    QSizeF VariableLengthMaxSizeInMm(IMainFrame* main) const;
    QSizeF VariableLengthMinSizeInMm(IMainFrame* main) const;
    float VariableLengthMaxAspectRatio(IMainFrame* main) const;
    float VariableLengthMinAspectRatio(IMainFrame* main) const;

    // --- TImageWithEffects
    TImageEffects* GetEffects() const override { return feffects.get(); }
    TOrderImageBase* GetImageSource() const override { return Image(); }
    bool GetImageRotateIfBetter() const override { return true; }
    qint32 TransferQuantity() const override { return fQuantity; }
    qint32 GetChannel() const override { return fChannel; }
    // Prints are never transparent.
    bool transparencyAllowedForOutput() const override { return false; }
    // The edits ask for it, or a variable-length print would be too long.
    bool requiresCrop() const override;
    QSizeF GetImageSizeInMm(IMainFrame* main) const override;
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                           TOrderBitmapMode bitmapMode) const override;
    QString DebugLabel() const override;

private:
    friend class TImageTirageGroupData;
    IMainFrame* mainFrame() const;
    float pictureAspectRatio() const;

    qint32 fChannel = 0;
    qint32 fQuantity = 0;
    qint32 fTirageId = 0;
    std::unique_ptr<TImageEffects> feffects;
    TTirageProduct* fTirageProd = nullptr;
    TImageTirageGroupData* fGroup = nullptr;
    qint32 fProductOrder = -1;
};

// One source picture in the order's print products, with its print entries
// (normally one per print product that prints it). Drawn and cached as its
// picture. Saved in the order file as "ImagePrintGroupData"; it never owns
// the picture.
class TImageTirageGroupData : public TImageSource
{
    LC_RTTI_CLASS(TImageTirageGroupData, TImageSource)
public:
    using TEntries = std::vector<std::unique_ptr<TImageTirageData>>;

    TImageTirageGroupData();
    TImageTirageGroupData(TPrintOrder* order, TOrderImageBase* image, TTirageProduct* product, qint32 qty);
    ~TImageTirageGroupData() override;
    TImageTirageGroupData(const TImageTirageGroupData&) = delete;
    TImageTirageGroupData& operator=(const TImageTirageGroupData&) = delete;

    // Accepts only the order.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    // --- published
    const TEntries& Formats() const { return fLstFormats; }
    // Frees the entries held and takes these.
    void SetFormats(TEntries entries);
    // The entries handed out (a repair merging two groups of one picture).
    TEntries TakeFormats() { return std::exchange(fLstFormats, {}); }
    TOrderImageBase* Image() const { return fImage; }
    void SetImage(TOrderImageBase* image);
    const TEntries& LstFormats() const { return fLstFormats; }
    TPrintOrder* Order() const { return fOrder; }

    // Raises EUser for the first entry whose picture is not valid.
    void Check() const;
    QString ImageLabel() const;

    // The entries of a product; an entry just loaded whose format is the
    // product's is attached to it on the way.
    std::shared_ptr<IArcList<TImageTirageData*>> TiragesFindByProd(TTirageProduct* tirProd);
    void ImgsDataListFeed(TTirageProduct* tirProd, IArcList<TImageTirageData*>& lst);
    bool HasImgsAvailableForProd(TTirageProduct* tirProd);
    // A new entry when the product has none; else, with bResetQty, every
    // entry of it takes the product's quantity.
    void TirageProductAdd(TTirageProduct* tirProd, bool bResetQty);
    // A new entry when the product has none; else the first one's quantity.
    void TirageProductSet(TTirageProduct* tirProd, qint32 qty);
    void TirageProductDel(IMainFrame* main, TTirageProduct* tirProd, bool force);
    // Unless forced, an edited entry stays and EUser is raised.
    void TirageDel(IMainFrame* main, TImageTirageData* tirDta, bool force);
    // A second entry of the same picture and product, without edits.
    TImageTirageData* TirageDuplicate(IMainFrame* main, TImageTirageData* tirDta);
    // True when the group is now empty; raises for an entry not in it.
    bool ImageTirageDel(TImageTirageData* imgTirageData);

    // --- TImageSource: all passed to the picture
    QSizeF GetImageSize() const override;
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                           TOrderBitmapMode bitmapMode) const override;
    TImageSource* GetImageCacheRef() override;
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                            TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                            std::unique_ptr<TKZTbitmap>& bitmap) override;
    QString DebugLabel() const override;

private:
    bool belongsTo(TImageTirageData& entry, TTirageProduct* tirProd) const;
    void removeEntry(TImageTirageData* entry);

    TEntries fLstFormats;
    TOrderImageBase* fImage = nullptr;
    TPrintOrder* fOrder = nullptr;
};

// The picture-use classes of the order file under their element names.
void RegisterPrintGroupClasses(TXMLSerializer& serializer);
