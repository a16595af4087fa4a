#pragma once

#include "order/base/receipt_output.h"
#include "order/prices/money.h"
#include "order/prices/product_price.h"
#include "platform/graphics/canvas.h"

#include <QString>
#include <memory>
#include <vector>

class Adresse2;
class IMainFrame;
class TPrinter;
class TProduct;
class Tirage2;

// The kind of a receipt section: prints sent to the laboratory or the shop,
// prints made on the station's own printer, a copy to media, a photo book,
// a designed product.
enum class TOrderType { Print, DirectPrint, MediaSave, Album, Template };

// One line of a receipt section.
class TOrderItem
{
public:
    TOrderItem(IMainFrame* main, const QString& designation, const TProductPrice& unitPrice, qint32 quantity,
               bool displayUnitPrice)
        : fMain(main), fDesignation(designation), fUnitPrice(unitPrice), fQuantity(quantity),
          fDisplayUnitPrice(displayUnitPrice)
    {
    }

    const QString& designation() const { return fDesignation; }
    const TProductPrice& unitPrice() const { return fUnitPrice; }
    qint32 quantity() const { return fQuantity; }
    void Setquantity(qint32 v) { fQuantity = v; }
    bool displayUnitPrice() const { return fDisplayUnitPrice; }

    // The unit price record with the amount for the whole quantity.
    TProductPrice getTotalPrice() const;
    // "<qty> x <unit> = <total>" with the display flag, else the total.
    QString getPriceString() const;

private:
    IMainFrame* fMain;
    QString fDesignation;
    TProductPrice fUnitPrice;
    qint32 fQuantity;
    bool fDisplayUnitPrice;
};

// One section of the receipt: one order sent to the laboratory or produced
// on the station, with its number once the sending has given it one.
class TReceiptOrder
{
public:
    TReceiptOrder(IMainFrame* main, TOrderType pOrderType, TProduct* pProduct)
        : fMain(main), fOrderType(pOrderType), fProduct(pProduct)
    {
    }

    const QString& number() const { return fNumber; }
    void Setnumber(const QString& v) { fNumber = v; }
    const std::vector<std::unique_ptr<TOrderItem>>& itemsList() const { return fItemsList; }
    TOrderType orderType() const { return fOrderType; }
    // Not owned; none for the print kinds.
    TProduct* product() const { return fProduct; }

    // Always a new line; lines are never merged.
    void addOrUpdateItem(const QString& designation, const TProductPrice& unitPrice, qint32 quantity,
                         bool displayUnitPrice);
    // The first line's total with every further line's amount and quantity
    // added; price 0 without lines.
    TProductPrice getTotalPrice() const;

private:
    IMainFrame* fMain;
    QString fNumber;
    std::vector<std::unique_ptr<TOrderItem>> fItemsList;
    TOrderType fOrderType;
    TProduct* fProduct;
};

// The order's receipt: the priced lines the order's price calculations
// report, grouped into sections in the order they first appear, the order's
// fees, and the amounts shown. Printed on the kiosk printer (one document per
// copy, with the bar code of each section's number) and painted as the order
// summary on screen. Main thread only: the layout state lives here.
class TReceipt : public TReceiptOutput
{
public:
    // Date and time of now, the disc, index, express, handling and shipping
    // fees of the current order.
    explicit TReceipt(IMainFrame* main);
    ~TReceipt() override;

    IMainFrame* main() const { return fMain; }
    const QString& date() const { return fDate; }
    void Setdate(const QString& v) { fDate = v; }
    const QString& hour() const { return fHour; }
    void Sethour(const QString& v) { fHour = v; }
    const std::vector<std::unique_ptr<TReceiptOrder>>& orderList() const { return fOrderList; }
    TMoney shippingCosts() const { return fShippingCosts; }
    TMoney fdpcCosts() const { return fFdpcCosts; }
    TMoney cdBurnCosts() const { return fCdBurnCosts; }
    TMoney indexCosts() const { return fIndexCosts; }
    TMoney expressCosts() const { return fExpressCosts; }
    // The fees as creation and updateShippingFees took them from the order;
    // writable for a receipt laid out again with other amounts.
    void SetshippingCosts(TMoney v) { fShippingCosts = v; }
    void SetfdpcCosts(TMoney v) { fFdpcCosts = v; }
    void SetcdBurnCosts(TMoney v) { fCdBurnCosts = v; }
    void SetindexCosts(TMoney v) { fIndexCosts = v; }
    void SetexpressCosts(TMoney v) { fExpressCosts = v; }
    QString customerName() const;
    QString customerPhone() const;
    QString customerRef() const;

    // The shipping and handling fees of the current order again.
    void updateShippingFees();

    void AddItem(Tirage2* tirage, const QString& description, TProductPrice& unitPrice, qint32 qtyLine) override;
    // Raises "TReceipt.AddItem: product not supported" for a print product.
    void AddItem(TProduct* prod, const QString& description, TProductPrice& unitPrice, qint32 qtyLine,
                 bool displayUnitPrice) override;

    TReceiptOrder* getPrintOrder() const;
    TReceiptOrder* getDirectPrintOrder() const;
    TReceiptOrder* getOrderByProduct(const TProduct* prod) const;
    bool HasMediaSaveOrder() const;
    // The disc and index prices, for a lab print section only.
    TMoney getExtraCostsPrice(const TReceiptOrder& order) const;
    TProductPrice getTotalPrice() const;
    // Exclusive tax mode only: the total with taxes, handling and shipping.
    TProductPrice getReceiptTotalPrice() const;
    int getRecapLinesCount() const;

    // On the active printer of the printer service, KioskReceiptCopyNumber
    // documents.
    void print();
    void print(TPrinter& printer);
    // The summary from the canvas's top-left corner, rect's width wide;
    // answers the height used.
    float paintOrderRecap(TCanvas& canvas, const TRectF& rect);

    // The layout of the last copy or paint.
    int WidthPixel() const { return fWidthPixel; }
    int WidthBarCodePixel() const { return fWidthBarCodePixel; }
    int WidthDPI() const { return fWidthDPI; }
    int MarginsWidth() const { return fMarginsWidth; }
    int ContentWidth() const;
    int Gap() const;
    int LogoHeightLimit() const;
    int BarCodeHeight() const;
    // The logo's box on the last copy; empty without logo.
    const TRectF& LogoBox() const { return fLogoBox; }

    // Fits a picture into the content width, then into the height limit,
    // keeping its proportions.
    static TSizeF FitLogo(TSizeF picture, float contentWidth, float heightLimit);

protected:
    // Every text the layout draws, with the font it is drawn in; nothing by
    // default (the tests read the layout back through it).
    virtual void textDrawn(const TRectF& box, const QString& text, const TFont& font);
    virtual void barCodeDrawn(const TRectF& box, const QString& number);

private:
    TReceiptOrder* sectionFor(TOrderType type, TProduct* prod);
    bool paysInMoney() const;
    bool taxExclusive() const;
    bool taxInclusive() const;
    QString feeStr(TMoney amount) const;
    QString recordStr(const TProductPrice& price) const;
    QString moneyStr(TMoney amount) const;

    void resetLayout();
    void setFont(TCanvas& canvas, float size, bool scaled, bool bold);
    void centredLine(TCanvas& canvas, const QString& text, bool wrap);
    void labelValueLine(TCanvas& canvas, const QString& label, const QString& value);
    void printCopy(TPrinter& printer);
    void printHeader(TCanvas& canvas);
    void printOrders(TCanvas& canvas, int d);
    void printFees(TCanvas& canvas, int d);
    void printTotals(TCanvas& canvas, int d);
    void printPackBalance(TCanvas& canvas, int d);
    void printFooter(TCanvas& canvas);
    void printAddress(TCanvas& canvas, const Adresse2& address);
    void horizontalLine(TCanvas& canvas);

    IMainFrame* fMain;
    QString fDate;
    QString fHour;
    std::vector<std::unique_ptr<TReceiptOrder>> fOrderList;
    TMoney fShippingCosts;
    TMoney fFdpcCosts;
    TMoney fCdBurnCosts;
    TMoney fIndexCosts;
    TMoney fExpressCosts;

    float fCurrentY = 0;
    int fWidthPixel = 0;
    int fWidthBarCodePixel = 0;
    int fWidthDPI = 0;
    int fMarginsWidth = 0;
    int fMarginsHeight = 0;
    float fFontScale = 1;
    int fFontSizeSmall = 11;
    int fFontSizeMiddle = 13;
    int fFontSizeLarge = 14;
    TRectF fLogoBox;
};
