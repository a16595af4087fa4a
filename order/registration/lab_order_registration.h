#pragma once

#include "labservice/contract/records.h"
#include "order/prices/product_price.h"

#include <QString>
#include <memory>
#include <vector>

class IMainFrame;
class TAlbumProduct;
class TCustomizedPageBase;
class TMediaSaveProduct;
class TPrintOrder;
class TProduct;
class TTemplateProduct;
class TTirageProduct;

// The customer order as the laboratory receives it: one lab order at a time
// is built from a product (its lines and, for designed products, its frame
// records), posted, then given its status, payment and the validation of
// the whole customer order. One object per sending, used on the web-service
// queue's worker with that queue's main frame; the order is read without
// its lock, as the sending screen keeps the customer waiting.
//
// The first lab order sent is kept on the order (it survives the object),
// the records answered on their products.
class TLabOrderRegistration
{
public:
    explicit TLabOrderRegistration(TPrintOrder& order);
    ~TLabOrderRegistration();
    TLabOrderRegistration(const TLabOrderRegistration&) = delete;
    TLabOrderRegistration& operator=(const TLabOrderRegistration&) = delete;

    // The lab order being built and its lines; replaced by every build. For
    // a photo book its pages are in the lab order's AlbumPages, for a
    // template its frame records in TemplateCadres.
    Commande2* LabOrder() const { return fLabOrder.get(); }
    const ArrayOfLigneDeCommande& LabOrderLines() const { return fLines; }
    // The lines as the lab order file takes them.
    std::vector<LigneDeCommande2*> LabOrderLineRefs() const;

    // The fields every lab order has, from the order, its consumer and shop.
    void WebSvcInitOrderCommande(IMainFrame* main, TProduct* prod, Commande2& commande);
    // The prints of prod's kind (station or laboratory), of every print
    // product of that kind.
    void WebSvcInitOrderPrint(IMainFrame* main, TTirageProduct* prod);
    void WebSvcInitOrderMediaSave(IMainFrame* main, TMediaSaveProduct* prod);
    void WebSvcInitOrderTemplate(IMainFrame* main, TTemplateProduct* Templ);
    void WebSvcInitOrderAlbum(IMainFrame* main, TAlbumProduct* Alb);

    // A delivery address typed by the customer is registered with the
    // laboratory once, before the first post.
    void InsertPostalShipping(IMainFrame* main);
    void WebSvcSendOrder(IMainFrame* main, TProduct* prod);
    void WebSvcSendOrderTemplate(IMainFrame* main, TTemplateProduct* Templ);
    void WebSvcSendOrderAlbum(IMainFrame* main, TAlbumProduct* Alb);
    void WebSvcSendReset(IMainFrame* main, TProduct* prod);
    // Only lab orders produced on the station get a status.
    void WebSvcValidateOrder(IMainFrame* main, TProduct* prod);
    void WebSvcValidateAllOrders(IMainFrame* main);
    void WebSvcOrderPayment(IMainFrame* main, TProduct* prod, const QString& status);
    // By the order's total.
    void WebSvcOrderMakePayment(IMainFrame* main, TProduct* prod);
    // The same for a total already known. A free order (total 0) records
    // no payment; a negative total is refused.
    void OrderMakePayment(IMainFrame* main, TProduct* prod, const TProductPrice& total);
    // Raises while none was sent.
    Commande2* WebSvcFirstLabOrderSent() const;

    // A contract decimal holding a fixed-point amount digit for digit.
    static void decimalFromCurrency(std::unique_ptr<TXSDecimal>& dec, TMoney curr);

private:
    void labOrderStart(IMainFrame* main, TProduct* prod, std::unique_ptr<Commande2> commande);
    static std::unique_ptr<LigneDeCommande2> lineNew();
    // Its index in the lines.
    qint32 lineAdd(std::unique_ptr<LigneDeCommande2> line);
    // Posts the lab order; `post` calls the laboratory. `failure` is the
    // refusal's text.
    // The lines and frame records of a page's frames to send.
    template <class Cadre, class Extra>
    void pageFramesAdd(const TCustomizedPageBase& page, qint32 channel, TRecordArray<Cadre>& cadres, Extra extra);
    template <class Post>
    void sendLabOrder(IMainFrame* main, TProduct* prod, const QString& failure, Post post);

    TPrintOrder& fOrder;
    std::unique_ptr<Commande2> fLabOrder;
    ArrayOfLigneDeCommande fLines;
};
