#pragma once

#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "order/products/product_size_text.h"

class Commande2;
class IMainFrame;
class Tirage2;
class TOrderImageBase;
class TPrintOrder;

// Root of every cart product; its parent is the order.
class TProductBase : public TXMLSerializableNeedParent
{
    LC_RTTI_CLASS(TProductBase, TXMLSerializableNeedParent)
public:
    TPrintOrder* Order() const { return fOrder; }
    // Only an order is accepted as parent.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    // The pictures the product uses.
    virtual bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg) = 0;
    virtual TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) = 0;
    virtual void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force) = 0;
    virtual bool IsImageUsed(const TOrderImageBase* img) const = 0;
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
    Tirage2* Tirage() const { return fTirage; }
    void SetTirage(Tirage2* tir, bool owned = false);
    // Raises without format.
    qint32 GetTirageId() const;
    qint32 ChannelId() const;

    // "?" without format or order.
    QString TirageLabel(TProductLabelMode mode) const;
    QString ProductShortLabel() const { return TirageLabel(plm_short); }
    QString DebugLabel() const override;

protected:
    TTirageProductBase() = default;
    explicit TTirageProductBase(TPrintOrder* order) : TProduct(order) {}

private:
    Tirage2* fTirage = nullptr;
    bool fTirageToFree = false;
};
