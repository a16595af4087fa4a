#pragma once

#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "foundation/lists/arc_list.h"
#include "order/pages/maybe_owned.h"
#include "order/prices/product_price.h"
#include "order/products/product_size_text.h"

class Commande2;
class IMainFrame;
class Tirage2;
class TCustomizedPageBase;
class TOrderImageBase;
class TPrintOrder;
class TTirageList;

using TOrderImageList = IArcList<TOrderImageBase*>;
using TCustomizedPageList = IArcList<TCustomizedPageBase*>;

// Root of every cart product; its parent is the order.
class TProductBase : public TXMLSerializableNeedParent
{
    LC_RTTI_CLASS(TProductBase, TXMLSerializableNeedParent)
public:
    TPrintOrder* Order() const { return fOrder; }
    // The order's main frame; null without order.
    IMainFrame* mainFrame() const;
    // Only an order is accepted as parent.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    // The pictures the product uses.
    virtual bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg) = 0;
    virtual TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) = 0;
    virtual void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force) = 0;
    virtual bool IsImageUsed(const TOrderImageBase* img) const = 0;
    // The pictures the customer gave the product (abstract-call error in the
    // base, for kinds that keep their pictures elsewhere).
    virtual std::shared_ptr<TOrderImageList> ImgsAvailableList() const;
    virtual bool HasImgsAvailable() const = 0;

    virtual bool IsEmpty() const = 0;
    virtual QString ProductLabel() const = 0;
    virtual QString DebugLabel() const = 0;

    const QStringList& getPopupHelpOpenedList() const { return fPopupHelpOpenedList; }
    void popupHelpOpenedListAdd(const QString& name) { fPopupHelpOpenedList.append(name); }

protected:
    TProductBase() = default;
    explicit TProductBase(TPrintOrder* order) : fOrder(order) {}

private:
    TPrintOrder* fOrder = nullptr;
    QStringList fPopupHelpOpenedList;
};

// A product with a number of copies and what its sending left in it.
class TProduct : public TProductBase
{
    LC_RTTI_CLASS(TProduct, TProductBase)
public:
    ~TProduct() override;

    // Every kind answers these; one that does not raises the abstract-call
    // error, as the print kinds do for what they have no use for.
    //
    // Re-links the catalogue records after the order file was read; false
    // when the product must leave the order.
    virtual bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main);
    virtual QString ProductShortLabel() const;
    virtual QString ProductCartLabel() const;
    // The price of the whole product line.
    virtual TProductPrice GetPrice() const;
    virtual TCustomizedPageBase* GetPageByNum(qint32 pageNum) const;
    virtual std::shared_ptr<TCustomizedPageList> GetPagesList() const;
    virtual QString PageLabel(qint32 pageNum, TProductLabelMode mode) const;
    // The laboratory output channel.
    virtual qint32 ChannelId() const;

    // Size label of a product.
    static QString FormatSize(IMainFrame* main, qint32 widthmm, qint32 heightmm, TProductLabelMode mode);

    qint32 Quantity() const { return fQuantity; }
    // Stores a different value, nothing else.
    void SetQuantity(qint32 v);

    // Keeps a shared resource alive as long as the product, once.
    void AddArcResource(const std::shared_ptr<void>& res);
    int ArcResourceCount() const { return int(fLstResource.size()); }

    // The lab order under which the product was sent; owned.
    Commande2* SentLabOrder() const { return fLabOrderSent.get(); }
    void SetSentLabOrder(std::unique_ptr<Commande2> v);
    void SentLabOrderClear() { SetSentLabOrder(nullptr); }
    bool IsSentToLab() const { return fLabOrderSent != nullptr; }

    // The local lab order number the sending step gave.
    QString NumCommande() const { return fNumCommande; }
    void SetNumCommande(const QString& v) { fNumCommande = v; }

protected:
    TProduct() = default;
    explicit TProduct(TPrintOrder* order) : TProductBase(order) {}

private:
    qint32 fQuantity = 0;
    std::vector<std::shared_ptr<void>> fLstResource;
    std::unique_ptr<Commande2> fLabOrderSent;
    QString fNumCommande;
};

// A product bound to one lab format record.
class TTirageProductBase : public TProduct
{
    LC_RTTI_CLASS(TTirageProductBase, TProduct)
public:
    ~TTirageProductBase() override;

    // Normally the catalogue's record, not owned; `owned` for one read from
    // an order file until the catalogue's replaces it.
    Tirage2* Tirage() const { return fTirage.get(); }
    void SetTirage(Tirage2* tir, bool owned = false);
    // The serializer's form: a copy read from an order file.
    void SetTirageOwned(std::unique_ptr<Tirage2> tir);
    // Raises without format.
    qint32 GetTirageId() const;
    qint32 TirageId() const { return GetTirageId(); }
    qint32 ChannelId() const override;

    // The formats this kind of product is sold in.
    virtual TTirageList* AvailablePrintList(IMainFrame* main) const;
    // "?" without format or order.
    virtual QString TirageLabel(TProductLabelMode mode) const;
    QString ProductShortLabel() const override { return TirageLabel(plm_short); }
    QString DebugLabel() const override;
    // The format is looked up by id in AvailablePrintList: the catalogue's
    // record replaces the loaded copy; not found, the copy stays owned and
    // the answer is false.
    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;
    // A print format has no pages.
    TCustomizedPageBase* GetPageByNum(qint32) const override { return nullptr; }
    std::shared_ptr<TCustomizedPageList> GetPagesList() const override { return nullptr; }

protected:
    TTirageProductBase() = default;
    explicit TTirageProductBase(TPrintOrder* order) : TProduct(order) {}

private:
    TMaybeOwned<Tirage2> fTirage;
};

// What the designed products do alike with their picture list and their
// pages (the photo book and the template product). Changes hold the order's
// write lock.
namespace DesignedContent {

// The order's instance of the picture; appended (order marked dirty) unless
// it is a scrap picture or already there.
TOrderImageBase* ImageUsedAdd(TPrintOrder* order, TOrderImageList& imgs, TOrderImageBase* img);
// Every page drops the picture (EUser while used, unless forced), then the list.
void ImageUsedDel(TPrintOrder* order, TOrderImageList& imgs, const TCustomizedPageList& pages, IMainFrame* main,
                  TOrderImageBase* img, bool force);
// In place in the list, then in every frame; true when anything changed.
bool ImageReplace(TPrintOrder* order, TOrderImageList& imgs, const TCustomizedPageList& pages,
                  TOrderImageBase* oldImg, TOrderImageBase* newImg);
// No text frame and no frame holding the customer's picture (valid or broken).
bool IsEmpty(const TCustomizedPageList& pages);
TCustomizedPageBase* PageByNum(const TCustomizedPageList& pages, qint32 pageNum);
// Frees the pages held, takes the new ones.
void PagesReplace(TCustomizedPageList& pages, std::vector<std::unique_ptr<TCustomizedPageBase>> arr);
// Finalises every page, all of them even after a failure.
bool PagesLoadFinalize(const TCustomizedPageList& pages, TPrintOrder* order, IMainFrame* main);
void ScrapImagesRemove(TOrderImageList& imgs);

} // namespace DesignedContent
