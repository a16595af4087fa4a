// The receipt's layout, on paper and on screen: from the top down in the
// canvas's units, one line at a time.
#include "checkout/barcode/bar_code.h"
#include "checkout/receipt/receipt.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/base/config_info.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/order_fees.h"
#include "platform/print/printer.h"

#include <algorithm>
#include <cmath>

namespace {

// Measuring starts from a box this large when the text must not be limited, so the size that comes
// back is the text's own.
constexpr float kBoxSide = 10000;

// nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4.
int roundTies(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

void TReceipt::textDrawn(const TRectF&, const QString&, const TFont&) {}
void TReceipt::barCodeDrawn(const TRectF&, const QString&) {}

// Zero until a copy or a paint has set the page width. The margin is taken off both sides, so 578
// dots with margins of 129 leave 320.
int TReceipt::ContentWidth() const
{
    return fWidthPixel == 0 ? 0 : fWidthPixel - 2 * fMarginsWidth;
}

// Two millimetres at the printer's resolution, 16 dots at 203 dpi. A screen paint leaves the
// resolution at 0 and gets a fixed 30 units instead.
int TReceipt::Gap() const
{
    return fWidthDPI == 0 ? 30 : roundTies(fWidthDPI / 25.4 * 2);
}

// Fifteen millimetres, 120 dots at 203 dpi. Without a resolution it is 0, which printHeader takes
// as no room for a logo.
int TReceipt::LogoHeightLimit() const
{
    return fWidthDPI == 0 ? 0 : roundTies(fWidthDPI / 25.4 * 15);
}

// Eight millimetres: 203 * 8 / 25.4 is 63.9, so 64 dots.
int TReceipt::BarCodeHeight() const
{
    return roundTies(fWidthDPI * 8 / 25.4);
}

// Both steps can only shrink, so a small picture keeps its size and the second step cannot break
// the width limit again. A 1000 x 500 picture for 384 x 120 first becomes 384 x 192, then 240 x
// 120.
TSizeF TReceipt::FitLogo(TSizeF picture, float contentWidth, float heightLimit)
{
    double w = picture.width();
    double h = picture.height();
    if (w > contentWidth) {
        h = h * contentWidth / w;
        w = contentWidth;
    }
    if (h > heightLimit) {
        w = w * heightLimit / h;
        h = heightLimit;
    }
    return TSizeF(w, h);
}

// Without a consumer the amounts count as money; only the Packs tariff switches to packs.
bool TReceipt::paysInMoney() const
{
    const Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
    return !consumer || consumer->TypeTarif() != Tarif_TypeTarif::Packs;
}

// A section's sum or a fee, in the unit the consumer pays in. For packs the amount is a count,
// made whole with halves to even (2.5 shows as 2, 3.5 as 4) before it is divided down to an
// integer.
QString TReceipt::feeStr(TMoney amount) const
{
    if (paysInMoney())
        return fMain->priceToStr(amount, true);
    const TMoney packs = amount.Rounded(0, TMoneyRounding::HalfEven);
    return fMain->pricePackToStr(qint32(packs.Scaled() / TMoney::kScale), true);
}

QString TReceipt::recordStr(const TProductPrice& price) const
{
    return fMain->priceToStr(price, true);
}

// Formats as money without asking paysInMoney, unlike feeStr. The tax amounts go through here.
QString TReceipt::moneyStr(TMoney amount) const
{
    return fMain->priceToStr(amount, true);
}

// Runs first in each copy and each paint, because one receipt object serves both. A resolution or
// bar code width left from a print would otherwise bring bar codes and printer gaps into the
// screen summary.
void TReceipt::resetLayout()
{
    fCurrentY = 0;
    fWidthPixel = 0;
    fWidthBarCodePixel = 0;
    fWidthDPI = 0;
    fMarginsWidth = 0;
    fMarginsHeight = 0;
    fFontScale = 1;
    fLogoBox = TRectF();
}

// The scale is 1 on paper and 1.5 on screen, so the scaled flag makes a difference on screen only:
// size 13 becomes 19.5 with it and stays 13 without. The style is replaced as a whole, so bold
// does not carry over from an earlier line.
void TReceipt::setFont(TCanvas& canvas, float size, bool scaled, bool bold)
{
    canvas.Font().Size = scaled ? size * fFontScale : size;
    canvas.Font().Style = bold ? TFontStyles(TFontStyle::Bold) : TFontStyles();
}

// Draws at fCurrentY and moves it down by the measured height. With wrap the text is measured
// within the content width, so a long one grows in height; without it the text counts as one line
// of its natural height.
void TReceipt::centredLine(TCanvas& canvas, const QString& text, bool wrap)
{
    TRectF measured = wrap ? TRectF(0, 0, ContentWidth(), kBoxSide) : TRectF(0, 0, kBoxSide, kBoxSide);
    canvas.MeasureText(measured, text, wrap, TTextAlign::Leading, TTextAlign::Leading);
    // The box spans the whole content width whatever the text's own width; the centre alignment
    // does the centring. TRectF takes left, top, width and height.
    const TRectF box(fMarginsWidth, fCurrentY, ContentWidth(), measured.height());
    canvas.FillText(box, text, wrap, 1, TTextAlign::Center, TTextAlign::Center);
    textDrawn(box, text, canvas.Font());
    fCurrentY += float(measured.height());
}

// Label at the left margin, value at the right one, on one line if both fit. A label wider than
// the content is cut between characters and its remainder goes on a second line; a value that
// would come too close to the label's last line moves below it. fCurrentY ends under the lowest
// line drawn.
void TReceipt::labelValueLine(TCanvas& canvas, const QString& label, const QString& value)
{
    const auto measure = [&canvas](const QString& text) {
        TRectF r(0, 0, kBoxSide, kBoxSide);
        canvas.MeasureText(r, text, false, TTextAlign::Leading, TTextAlign::Leading);
        return r.size();
    };
    const float content = float(ContentWidth());
    QString first = label;
    TSizeF labelSize = measure(first);
    // Shortens the label one character at a time, measuring again after each cut. The emptiness
    // test ends the loop even when not a single character fits.
    while (!first.isEmpty() && labelSize.width() > content) {
        first.chop(1);
        labelSize = measure(first);
    }
    TRectF box(fMarginsWidth, fCurrentY, labelSize.width(), labelSize.height());
    canvas.FillText(box, first, false, 1, TTextAlign::Leading, TTextAlign::Center);
    textDrawn(box, first, canvas.Font());
    double labelRight = fMarginsWidth + labelSize.width();
    double labelHeight = labelSize.height();
    if (first.size() < label.size()) {
        fCurrentY += float(labelSize.height());
        const QString rest = label.mid(first.size());
        const TSizeF restSize = measure(rest);
        box = TRectF(fMarginsWidth, fCurrentY, restSize.width(), restSize.height());
        canvas.FillText(box, rest, false, 1, TTextAlign::Leading, TTextAlign::Center);
        textDrawn(box, rest, canvas.Font());
        labelRight = fMarginsWidth + restSize.width();
        labelHeight = restSize.height();
    }
    // From here labelRight and labelHeight describe the last label line drawn, since that is the
    // one the value may share.
    const TSizeF valueSize = measure(value);
    const double w = valueSize.width() + 10;
    const double x = fWidthPixel - fMarginsWidth - w;
    // Asks for about two average characters of air between label and value. With 384 dots, no
    // margins and a 6-character value 50 wide, w is 60, x is 324 and the air is 20, so the label
    // may reach 304. The emptiness test also guards the division by the value's length.
    if (!value.isEmpty() && labelRight + 2 * w / value.size() > x) {
        fCurrentY += float(labelHeight);
        // The label's height has just been added to fCurrentY; left in place it could be counted
        // again in the maximum below.
        labelHeight = 0;
    }
    box = TRectF(x, fCurrentY, w, valueSize.height());
    canvas.FillText(box, value, false, 1, TTextAlign::Trailing, TTextAlign::Center);
    textDrawn(box, value, canvas.Font());
    fCurrentY += float(std::max(labelHeight, valueSize.height()));
}

// Does not move fCurrentY; a caller that wants room under the line adds it.
void TReceipt::horizontalLine(TCanvas& canvas)
{
    canvas.DrawLine(TPointF(fMarginsWidth, fCurrentY), TPointF(fWidthPixel - fMarginsWidth, fCurrentY), 1);
}

void TReceipt::print()
{
    print(TPrinter::Printer());
}

// The three checks come before any document is begun, so a receipt refused here leaves the printer
// untouched.
void TReceipt::print(TPrinter& printer)
{
    if (fDate.isEmpty())
        throw Exception(QStringLiteral("TReceipt.print: date is empty"));
    if (fHour.isEmpty())
        throw Exception(QStringLiteral("TReceipt.print: hour is empty"));
    if (fOrderList.empty())
        throw Exception(QStringLiteral("TReceipt.print: orderList is empty"));
    TConfigInfo* config = fMain->Config();
    // A copy number of zero or less prints nothing and is no error, and so is a missing
    // configuration. That is also why printCopy can use the configuration without checking it.
    const int copies = config ? config->GetKioskReceiptCopyNumber() : 0;
    for (int copy = 0; copy < copies; ++copy)
        printCopy(printer);
}

// Lays the receipt out from scratch for one document. The resolution, page width and margins must
// be set before anything is drawn, because the gaps, boxes and line splits are computed from them.
void TReceipt::printCopy(TPrinter& printer)
{
    resetLayout();
    TConfigInfo* config = fMain->Config();
    printer.BeginDoc();
    try {
        fWidthDPI = printer.DotsPerInch();
        const int pageWidth = printer.PageWidth();
        if (pageWidth < 1)
            throw Exception(QStringLiteral("TReceipt.print: invalid page width returned by printer driver"));
        const float receiptWidth = config->GetKioskReceiptWidth();
        const float receiptMargins = config->GetKioskReceiptMargins();
        fWidthPixel = pageWidth;
        // A configured receipt width wins over configured margins and is centred on the page; both
        // are in millimetres. At 203 dpi on 578 dots a width of 40 is 319 dots and leaves (578 -
        // 319) / 2 = 129 on each side. Without a width, margins of 5 give 40 dots, and zero or
        // negative margins give none.
        if (receiptWidth > 0)
            fMarginsWidth = int((pageWidth - int(fWidthDPI / 25.4 * receiptWidth)) / 2);
        else
            fMarginsWidth = receiptMargins > 0 ? roundTies(fWidthDPI / 25.4 * receiptMargins) : 0;
        fMarginsHeight = 0;
        // At most 48 mm, 383 dots at 203 dpi, and no wider than the content, for example 320
        // between margins of 129. It has to follow the margins, which ContentWidth reads. A value
        // above zero is also what makes printOrders draw bar codes.
        fWidthBarCodePixel = std::min(int(fWidthDPI / 25.4 * 48), ContentWidth());
        fCurrentY = 0;
        fFontScale = 1;
        TCanvas& canvas = printer.Canvas();
        // Ink on paper.
        canvas.Fill().Kind = TBrushKind::Solid;
        canvas.Fill().Color = TAlphaColors::Black;
        printHeader(canvas);
        printOrders(canvas, 0);
        printFooter(canvas);
    } catch (...) {
        // A copy that failed leaves no half receipt behind.
        printer.Abort();
        // The error reaches the caller of print, so the copies still to come are not attempted.
        throw;
    }
    printer.EndDoc();
}

// Resolution, margins and bar code width stay at 0 here, which gives fixed gaps, text over the
// full width and no bar codes. The 2 passed on enlarges each font size before the scale applies.
// The pack balance appears on this summary, not on the paper.
float TReceipt::paintOrderRecap(TCanvas& canvas, const TRectF& rect)
{
    resetLayout();
    fFontScale = 1.5f;
    fWidthPixel = roundTies(rect.width());
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = TAlphaColors::Black;
    printOrders(canvas, 2);
    printTotals(canvas, 2);
    if (!paysInMoney())
        printPackBalance(canvas, 2);
    return fCurrentY;
}

void TReceipt::printHeader(TCanvas& canvas)
{
    fCurrentY += float(fMarginsHeight);
    setFont(canvas, fFontSizeSmall, true, false);
    centredLine(canvas, fDate, false);
    centredLine(canvas, fHour, false);
    fCurrentY += float(Gap());

    TConfigInfo* config = fMain->Config();
    const QString logoPath = config ? config->CalcFileReceiptLogoPath() : QString();
    if (!logoPath.isEmpty()) {
        TBitmap logo;
        bool loaded = false;
        try {
            logo.LoadFromFile(logoPath);
            loaded = !logo.IsEmpty();
        } catch (const std::exception& ex) {
            // The order is registered by now: a receipt without its logo
            // beats a failed sending.
            LogError(QStringLiteral("TReceipt.printHeader: receipt logo not readable: ") + logoPath, ex);
        }
        // An unreadable or empty picture, or no room for one, leaves fLogoBox empty and takes no
        // height.
        if (loaded && ContentWidth() > 0 && LogoHeightLimit() > 0) {
            const TSizeF fitted = FitLogo(logo.Size(), float(ContentWidth()), float(LogoHeightLimit()));
            // Centred on the page: 240 dots wide on 384 starts at 72.
            fLogoBox = TRectF((fWidthPixel - fitted.width()) / 2, fCurrentY, fitted.width(), fitted.height());
            canvas.DrawBitmap(logo, logo.BoundsF(), fLogoBox, 1, false);
            fCurrentY += float(fitted.height() + Gap());
        }
    }

    setFont(canvas, fFontSizeMiddle, true, true);
    // Each customer line is left out when its text is empty, while the closing gap stays.
    if (!customerName().isEmpty())
        centredLine(canvas, TLangText::Format(DefaultTexts().txMrMs.Text(), {customerName()}), false);
    if (!customerPhone().isEmpty())
        centredLine(canvas, customerPhone(), false);
    setFont(canvas, fFontSizeSmall, true, false);
    if (!customerRef().isEmpty())
        centredLine(canvas, customerRef(), true);
    fCurrentY += float(Gap());
}

// For each section the number, its bar code, the priced lines and a sub-total. d is added to the
// font sizes, 0 on paper and 2 on screen.
void TReceipt::printOrders(TCanvas& canvas, int d)
{
    const TDefaultTexts& t = DefaultTexts();
    for (const auto& section : fOrderList) {
        const QString& number = section->number();
        // The number as text goes with the bar code on paper. On screen, where the bar code width
        // is 0, it shows at debug log level only.
        if (!number.isEmpty() && (fWidthBarCodePixel > 0 || LogIsDebugLevel())) {
            setFont(canvas, fFontSizeMiddle + d, true, true);
            centredLine(canvas, number, false);
        }
        if (!number.isEmpty() && fWidthBarCodePixel > 0) {
            // A failing encoder costs the receipt just this block: the number already stands above
            // as text, and fCurrentY has not moved yet, so no hole is left before the lines.
            try {
                TBarCodeForOrder bar(number);
                bar.SetWidth(fWidthBarCodePixel);
                bar.SetHeight(BarCodeHeight());
                const std::unique_ptr<TBitmap> bitmap = bar.encode();
                const TRectF box((fWidthPixel - fWidthBarCodePixel) / 2.0, fCurrentY, bitmap->Width(),
                                 bitmap->Height());
                canvas.DrawBitmap(*bitmap, bitmap->BoundsF(), box, 1, true);
                barCodeDrawn(box, number);
                fCurrentY += float(BarCodeHeight() + Gap());
                horizontalLine(canvas);
                fCurrentY += float(Gap());
            } catch (const std::exception& ex) {
                LogFatal(QStringLiteral("TReceipt.printOrders/barcode"), ex);
            }
        }
        // Not scaled, so on screen the priced lines stay smaller than the number and the
        // sub-total. The disc and index lines below share this font.
        setFont(canvas, fFontSizeSmall + d, false, false);
        for (const auto& item : section->itemsList())
            labelValueLine(canvas, item->designation(), item->getPriceString());
        // The disc and index prices are listed under the lab print section alone, and
        // getExtraCostsPrice adds them to that same section's sub-total.
        if (section->orderType() == TOrderType::Print) {
            if (fCdBurnCosts > TMoney())
                labelValueLine(canvas, t.txDiscReceipt.Text(), feeStr(fCdBurnCosts));
            if (fIndexCosts > TMoney())
                labelValueLine(canvas, t.txIndexReceipt.Text(), feeStr(fIndexCosts));
        }
        setFont(canvas, fFontSizeSmall + d, true, true);
        labelValueLine(canvas, t.txSubTotal.Text(),
                       feeStr(section->getTotalPrice().price + getExtraCostsPrice(*section)));
        fCurrentY += float(Gap());
    }
    // The express fee belongs to the order, not to a section, so it follows the last sub-total.
    setFont(canvas, fFontSizeSmall + d, true, false);
    if (fExpressCosts > TMoney())
        labelValueLine(canvas, t.txExpressDevelopmentCosts.Text(), feeStr(fExpressCosts));
}

// Fees of zero get no line. printTotals decides whether these lines stand above or below the
// total.
void TReceipt::printFees(TCanvas& canvas, int d)
{
    const TDefaultTexts& t = DefaultTexts();
    setFont(canvas, fFontSizeSmall + d, true, false);
    if (fShippingCosts > TMoney())
        labelValueLine(canvas, t.txShippingFees.Text(), feeStr(fShippingCosts));
    if (fFdpcCosts > TMoney())
        labelValueLine(canvas, t.txHandlingFees.Text(), feeStr(fFdpcCosts));
}

// Under exclusive tax the total comes first, then the tax, the fees and a final receipt total. In
// the other modes the fees come before the total, and inclusive tax adds one informative line
// after it. Without a current order the tax lines are left out.
void TReceipt::printTotals(TCanvas& canvas, int d)
{
    const TDefaultTexts& t = DefaultTexts();
    const bool exclusive = taxExclusive();
    if (!exclusive)
        printFees(canvas, d);
    setFont(canvas, fFontSizeMiddle + d + 1, true, true);
    labelValueLine(canvas, t.txTotal.Text(), recordStr(getTotalPrice()));
    const TPrintOrder* order = fMain->GetOrder();
    if (order && taxInclusive()) {
        const TOrderFees fees(*order);
        setFont(canvas, fFontSizeSmall + d, true, true);
        // In brackets because this tax is already part of the total above.
        labelValueLine(canvas, TLangText::Format(t.txInclusiveTax.Text(), {fees.taxRate()}),
                       QStringLiteral("(") + moneyStr(fees.getTaxFees()) + QStringLiteral(")"));
    } else if (order && exclusive) {
        const TOrderFees fees(*order);
        setFont(canvas, fFontSizeSmall + d, true, true);
        labelValueLine(canvas, TLangText::Format(t.txTax.Text(), {fees.taxRate()}), moneyStr(fees.getTaxFees()));
        fCurrentY += float(Gap());
        printFees(canvas, d);
        fCurrentY += float(Gap());
        setFont(canvas, fFontSizeLarge + d, true, true);
        labelValueLine(canvas, t.txReceiptTotal.Text(), recordStr(getReceiptTotalPrice()));
    }
    fCurrentY += float(Gap());
}

// What the consumer has left after this order: a balance of 20 and a total of 7.5 packs, rounded
// to 8, show 12. paintOrderRecap calls it for the Packs tariff only.
void TReceipt::printPackBalance(TCanvas& canvas, int d)
{
    const Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
    const qint64 balance = consumer ? consumer->SoldePacks() : 0;
    const TMoney spent = getTotalPrice().price.Rounded(0, TMoneyRounding::HalfEven);
    setFont(canvas, fFontSizeSmall + d, true, true);
    labelValueLine(canvas, DefaultTexts().txPackBalance.Text(),
                   fMain->pricePackToStr(qint32(balance - spent.Scaled() / TMoney::kScale), true));
    fCurrentY += float(Gap());
}

void TReceipt::printAddress(TCanvas& canvas, const Adresse2& a)
{
    // Japanese style gives postcode, town and street a wrapped line each, then the extra parts
    // that are not empty. The other style puts postcode and town together after the street,
    // without wrapping.
    if (fMain->isJapanAddressStyle()) {
        centredLine(canvas, a.CodePostal(), true);
        centredLine(canvas, a.Ville(), true);
        centredLine(canvas, a.Rue(), true);
        for (const QString& extra : {a.ComplementAdresse1(), a.ComplementAdresse2(), a.BoitePostale()})
            if (!extra.isEmpty())
                centredLine(canvas, extra, true);
        centredLine(canvas, a.Telephone(), true);
        return;
    }
    centredLine(canvas, a.Rue(), false);
    centredLine(canvas, a.ComplementAdresse1() + QLatin1Char(' ') + a.ComplementAdresse2(), false);
    centredLine(canvas, a.CodePostal() + QLatin1Char(' ') + a.Ville(), false);
    if (!a.BoitePostale().isEmpty())
        centredLine(canvas, a.BoitePostale(), false);
    centredLine(canvas, a.Telephone(), false);
}

void TReceipt::printFooter(TCanvas& canvas)
{
    printTotals(canvas, 0);
    horizontalLine(canvas);

    setFont(canvas, fFontSizeMiddle, true, false);
    Adresse2* home = fMain->GetWebSvcAddressHome();
    Adresse2* phot = fMain->GetWebSvcAddressPhotographer();
    Adresse2* shopAddress = home;
    QString name = home ? home->Libelle() : QString();
    // When the main address is the photographer's own, the shop's display name stands above it, or
    // its company name if that is empty. Any other main address keeps its own label. Without a
    // main address no shop block is printed.
    if (home && phot && home->Id() == phot->Id()) {
        shopAddress = phot;
        name = fMain->WebSvcPhotographerName();
        if (name.isEmpty()) {
            const Photographe2* shop = fMain->GetWebSvcPhotographer();
            name = shop ? shop->RaisonSociale() : QString();
        }
    }
    if (shopAddress) {
        centredLine(canvas, name, true);
        setFont(canvas, fFontSizeSmall, true, false);
        printAddress(canvas, *shopAddress);
    }

    const TPrintOrder* order = fMain->GetOrder();
    // The collecting shop is named only for an order that is not posted, has an id of 0 or more,
    // and is collected somewhere other than the shop just printed.
    if (order && !order->PostalShipping() && order->AltShopID() >= 0 &&
        (!shopAddress || order->AltShopID() != shopAddress->Id())) {
        setFont(canvas, fFontSizeMiddle, true, false);
        const qint32 id = order->AltShopID();
        Adresse2* receive = nullptr;
        // The photographer's address is tried before the other shops; it can match here when the
        // main address above was a different one.
        if (phot && phot->Id() == id) {
            receive = phot;
        } else if (TAdresseList* alt = fMain->GetWebSvcAltShopAddresses()) {
            receive = alt->findById(id);
        }
        if (!receive) {
            // An unknown shop is logged and its block left out; the rest of the receipt still
            // prints.
            LogFatalFmt(QStringLiteral("TReceipt.printFooter: receive shop id %d not found"), {id});
        } else {
            centredLine(canvas, DefaultTexts().txReceiveShop.Text(), true);
            centredLine(canvas, receive->Libelle(), true);
            setFont(canvas, fFontSizeSmall, true, false);
            printAddress(canvas, *receive);
        }
    }

    if (HasMediaSaveOrder()) {
        fCurrentY += float(Gap());
        centredLine(canvas, DefaultTexts().txMultipleStorageMediaCharge.Text(), true);
    }
}
