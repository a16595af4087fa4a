/*
 * Checks the receipt as a data model: how reported items are sorted into sections, how amounts,
 * fees and taxes add up, and what a receipt takes from the order, shop and locale when it is
 * created. Items arrive either through direct AddItem calls or from TOrderPrices, which is handed
 * the receipt and reports into it. Sections are then read back through orderList or the accessors
 * by type and product. Creation order matters throughout, as settings meant for the constructor
 * have to be in place before it runs. The last test follows the ownership of a receipt handed to
 * an order.
 */
#include "checkout/receipt/receipt.h"
#include "checkout/testsupport/checkout_test_frame.h"
#include "foundation/texts/exceptions.h"
#include "order/prices/order_prices.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TMoney money(double amount)
{
    return TMoney::FromDouble(amount);
}

// GoogleTest builds a new fixture for each test, so shop prices, order contents and flags changed
// on main do not reach the next test.
class ReceiptModelTest : public testing::Test
{
protected:
    TCheckoutTestFrame main;
};

TEST_F(ReceiptModelTest, PrintFormatsGoToTheirSectionsInFirstReportOrder)
{
    TReceipt receipt(&main);
    TProductPrice p = TCheckoutTestFrame::Money(0.50);
    // The station format is reported first, so its section takes index 0 although lab prints
    // follow. Both lab formats then share one section, which belongs to no single product and so
    // has a null product().
    receipt.AddItem(&main.stationFormat, QStringLiteral("Kiosk 10x15"), p, 1);
    receipt.AddItem(&main.labFormat, QStringLiteral("Print 10x15"), p, 2);
    receipt.AddItem(&main.labFormat2, QStringLiteral("Print 13x18"), p, 1);
    ASSERT_EQ(receipt.orderList().size(), 2u);
    EXPECT_EQ(receipt.orderList()[0]->orderType(), TOrderType::DirectPrint);
    EXPECT_EQ(receipt.orderList()[1]->orderType(), TOrderType::Print);
    EXPECT_EQ(receipt.getDirectPrintOrder(), receipt.orderList()[0].get());
    EXPECT_EQ(receipt.getPrintOrder(), receipt.orderList()[1].get());
    EXPECT_EQ(receipt.getPrintOrder()->itemsList().size(), 2u);
    EXPECT_EQ(receipt.getPrintOrder()->product(), nullptr);
    // AddItem for a print format takes no unit price flag; such lines have it on.
    EXPECT_TRUE(receipt.getPrintOrder()->itemsList()[0]->displayUnitPrice());
}

TEST_F(ReceiptModelTest, ChannelOrNoStationPrinterMeansALabPrint)
{
    struct {
        qint32 channel;
        qint32 stationPrinter;
        // Only channel 0 together with a station printer gives a direct print. With channel 2 and
        // printer 3 the channel wins and the print goes to the lab.
        TOrderType type;
    } cases[] = {{0, 3, TOrderType::DirectPrint}, {0, 0, TOrderType::Print}, {2, 3, TOrderType::Print}};
    for (const auto& c : cases) {
        Tirage2 format;
        format.SetChannel(c.channel);
        format.SetImprimanteBorneId(c.stationPrinter);
        TReceipt receipt(&main);
        TProductPrice p = TCheckoutTestFrame::Money(1);
        receipt.AddItem(&format, QStringLiteral("x"), p, 1);
        EXPECT_EQ(receipt.orderList().front()->orderType(), c.type) << c.channel << " " << c.stationPrinter;
    }
}

TEST_F(ReceiptModelTest, ProductSectionsOnePerProduct)
{
    TAlbumProduct* book1 = main.AddAlbum(QStringLiteral("Book A"));
    TAlbumProduct* book2 = main.AddAlbum(QStringLiteral("Book B"));
    TMediaSaveProduct* media = main.AddMediaSave(QStringLiteral("USB copy"));
    TTemplateProduct* card = main.AddTemplate(QStringLiteral("Card"));
    TReceipt receipt(&main);
    TProductPrice p = TCheckoutTestFrame::Money(20);
    receipt.AddItem(book1, QStringLiteral("Book A"), p, 1, false);
    receipt.AddItem(book2, QStringLiteral("Book B"), p, 1, false);
    // Comes after another book was reported, yet joins the first book's section: sections are
    // found by product, not by being the latest one. That leaves four sections for five items.
    receipt.AddItem(book1, QStringLiteral("Extra pages"), p, 4, true);
    EXPECT_FALSE(receipt.HasMediaSaveOrder());
    receipt.AddItem(media, QStringLiteral("USB copy"), p, 1, true);
    receipt.AddItem(card, QStringLiteral("Card"), p, 1, true);
    ASSERT_EQ(receipt.orderList().size(), 4u);
    EXPECT_EQ(receipt.orderList()[0]->orderType(), TOrderType::Album);
    EXPECT_EQ(receipt.orderList()[1]->orderType(), TOrderType::Album);
    EXPECT_EQ(receipt.orderList()[2]->orderType(), TOrderType::MediaSave);
    EXPECT_EQ(receipt.orderList()[3]->orderType(), TOrderType::Template);
    EXPECT_EQ(receipt.getOrderByProduct(book1)->itemsList().size(), 2u);
    EXPECT_EQ(receipt.getOrderByProduct(book2), receipt.orderList()[1].get());
    EXPECT_EQ(receipt.getOrderByProduct(card)->product(), card);
    EXPECT_TRUE(receipt.HasMediaSaveOrder());
    EXPECT_EQ(receipt.getPrintOrder(), nullptr);
    // Two books keep two numbers.
    receipt.getOrderByProduct(book1)->Setnumber(QStringLiteral("A-1"));
    receipt.getOrderByProduct(book2)->Setnumber(QStringLiteral("A-2"));
    EXPECT_EQ(receipt.orderList()[0]->number(), QStringLiteral("A-1"));
    EXPECT_EQ(receipt.orderList()[1]->number(), QStringLiteral("A-2"));
}

TEST_F(ReceiptModelTest, PrintProductIsNotSupported)
{
    TTirageProduct* prints = main.order.TirageProductAdd(&main.labFormat, 1);
    TReceipt receipt(&main);
    TProductPrice p = TCheckoutTestFrame::Money(1);
    try {
        receipt.AddItem(prints, QStringLiteral("x"), p, 1, true);
        // Reached only if AddItem returned without throwing.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& ex) {
        EXPECT_EQ(ExceptionMessage(ex), QStringLiteral("TReceipt.AddItem: product not supported"));
    }
    // The refusal leaves no empty section behind.
    EXPECT_TRUE(receipt.orderList().empty());
}

TEST_F(ReceiptModelTest, LineAmountsAndTexts)
{
    TReceiptOrder section(&main, TOrderType::Print, nullptr);
    // A section without lines totals zero money and quantity 0 instead of failing.
    EXPECT_TRUE(section.getTotalPrice().price == TMoney());
    EXPECT_EQ(section.getTotalPrice().qty, 0);
    section.addOrUpdateItem(QStringLiteral("10x15"), TCheckoutTestFrame::Money(0.50), 2, true);
    // The same label with another price and flag becomes a second line instead of changing the
    // first.
    section.addOrUpdateItem(QStringLiteral("10x15"), TCheckoutTestFrame::Money(1.20), 1, false);
    ASSERT_EQ(section.itemsList().size(), 2u);
    EXPECT_EQ(section.itemsList()[0]->getPriceString(), QStringLiteral("2 x 0.50 EUR = 1.00 EUR"));
    EXPECT_EQ(section.itemsList()[1]->getPriceString(), QStringLiteral("1.20 EUR"));
    const TProductPrice total = section.getTotalPrice();
    EXPECT_EQ(total.price, money(2.20));
    // The total is 2 x 0.50 + 1.20 = 2.20, but its quantity is 2 although three pieces were added,
    // so it is not the sum of the pieces.
    EXPECT_EQ(total.qty, 2);
    EXPECT_EQ(total.priceType, Tarif_TypeTarif::EurosMagasin);

    TReceiptOrder packs(&main, TOrderType::Album, nullptr);
    packs.addOrUpdateItem(QStringLiteral("Book"), TCheckoutTestFrame::Packs(3), 2, true);
    // Pack prices use the same wording with P as the unit, 2 x 3 P = 6 P, and no decimals.
    EXPECT_EQ(packs.itemsList()[0]->getPriceString(), QStringLiteral("2 x 3 P = 6 P"));
}

// The receipt's fees, its sections of one line each (amount and quantity 1
// unless told), what the totals must be.
struct TAmountCase {
    const char* name;
    TCheckoutTestFrame::TTax tax;
    double disc, index, express, handling, shipping;
    std::vector<std::pair<double, int>> printLines;
    std::vector<double> otherSections;
    double total;
    double sectionWithExtras; // of the Print section; <0 none
    double receiptTotal;      // <0: raises
};

class ReceiptAmountsTest : public testing::TestWithParam<TAmountCase>
{
protected:
    TCheckoutTestFrame main;
};

TEST_P(ReceiptAmountsTest, Totals)
{
    const TAmountCase& c = GetParam();
    // Set before the receipt is created and before any product is added, so everything below is
    // computed under the case's tax mode at a rate of 20.
    main.SetTax(c.tax, 20);
    TReceipt receipt(&main);
    receipt.SetcdBurnCosts(money(c.disc));
    receipt.SetindexCosts(money(c.index));
    receipt.SetexpressCosts(money(c.express));
    receipt.SetfdpcCosts(money(c.handling));
    receipt.SetshippingCosts(money(c.shipping));
    for (const auto& [amount, qty] : c.printLines) {
        TProductPrice p = TCheckoutTestFrame::Money(amount);
        // Lines of one case share format and label and differ in price and quantity. They must
        // stay apart, as the expected 2.20 needs both 2 x 0.50 and 1.20.
        receipt.AddItem(&main.labFormat, QStringLiteral("print"), p, qty);
    }
    for (double amount : c.otherSections) {
        // Priced in the catalogue too, so that the order's taxes are real.
        TTemplateProduct* card = main.AddTemplate(QStringLiteral("card"), amount);
        TProductPrice p = TCheckoutTestFrame::Money(amount);
        receipt.AddItem(card, QStringLiteral("card"), p, 1, true);
    }
    const TProductPrice total = receipt.getTotalPrice();
    EXPECT_EQ(total.price, money(c.total));
    // The quantity tells whether there are sections at all: 1 with any, and 0 without, even when
    // fees alone make the total 8.50.
    EXPECT_EQ(total.qty, receipt.orderList().empty() ? 0 : 1);
    if (c.sectionWithExtras >= 0) {
        const TReceiptOrder* prints = receipt.getPrintOrder();
        ASSERT_NE(prints, nullptr);
        // Disc and index costs go with the lab prints: 2.20 + 5 + 2 = 9.20. The section's own
        // total leaves them out, so they are added here.
        EXPECT_EQ(prints->getTotalPrice().price + receipt.getExtraCostsPrice(*prints), money(c.sectionWithExtras));
    }
    for (const auto& s : receipt.orderList()) {
        if (s->orderType() != TOrderType::Print) {
            // Other sections carry no extra costs, otherwise disc and index would be counted twice
            // in a recap by section.
            EXPECT_EQ(receipt.getExtraCostsPrice(*s), TMoney());
        }
    }
    // In these cases only exclusive tax has a separate receipt total; with no tax or inclusive tax
    // the call must throw.
    if (c.receiptTotal < 0) {
        try {
            receipt.getReceiptTotalPrice();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& ex) {
            EXPECT_EQ(ExceptionMessage(ex), QStringLiteral("Receipt.getReceiptTotalPrice: unexpected call"));
        }
    } else {
        EXPECT_EQ(receipt.getReceiptTotalPrice().price, money(c.receiptTotal));
    }
}

using TT = TCheckoutTestFrame::TTax;
// With inclusive tax the total holds all fees: 10 + 3 + 1.5 + 4 = 18.50. With exclusive tax
// handling and shipping stay out, 10 + 3 = 13.00, and the receipt total adds them and the tax: 13
// + 1.5 + 4 + 2 = 20.50. The 2 is 20% of the card's 10 alone; without sections the fees stay
// untaxed at 8.50. The names become part of the test names, so GoogleTest needs them unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptAmountsTest,
    testing::Values(
        TAmountCase{"PrintsWithDiscAndIndex", TT::None, 5, 2, 0, 0, 0, {{0.50, 2}, {1.20, 1}}, {5.0}, 14.20, 9.20, -1},
        TAmountCase{"InclusiveWithFees", TT::Inclusive, 0, 0, 3, 1.5, 4, {}, {10.0}, 18.50, -1, -1},
        TAmountCase{"ExclusiveWithTaxes", TT::Exclusive, 0, 0, 3, 1.5, 4, {}, {10.0}, 13.00, -1, 20.50},
        TAmountCase{"NoSections", TT::Inclusive, 0, 0, 3, 1.5, 4, {}, {}, 8.50, -1, -1},
        TAmountCase{"NoSectionsExclusive", TT::Exclusive, 0, 0, 3, 1.5, 4, {}, {}, 3.00, -1, 8.50}),
    [](const testing::TestParamInfo<TAmountCase>& info) { return std::string(info.param.name); });

// The order's own price calculation reports into the receipt, as the recap
// runs it: one section per card, with the order's amounts.
TEST_F(ReceiptModelTest, FilledByTheOrdersPriceCalculation)
{
    TTemplateProduct* first = main.AddTemplate(QStringLiteral("Card A"), 2.5);
    TTemplateProduct* second = main.AddTemplate(QStringLiteral("Card B"), 4);
    second->SetQuantity(3);
    TReceipt receipt(&main);
    // The calculation both returns the price and fills the receipt, so the two can be compared.
    // They agree only while the receipt has no fees, because getTotalPrice adds those.
    const TProductPrice computed = TOrderPrices(main.order).calcTemplatePrice(&receipt);
    ASSERT_EQ(receipt.orderList().size(), 2u);
    EXPECT_EQ(receipt.getOrderByProduct(first), receipt.orderList()[0].get());
    EXPECT_EQ(receipt.getOrderByProduct(second), receipt.orderList()[1].get());
    const TOrderItem& line = *receipt.getOrderByProduct(second)->itemsList().front();
    EXPECT_EQ(line.quantity(), 3);
    EXPECT_EQ(line.getPriceString(), QStringLiteral("3 x 4.00 EUR = 12.00 EUR"));
    EXPECT_EQ(receipt.getTotalPrice().price, computed.price);
    // 1 x 2.50 + 3 x 4.00 = 14.50.
    EXPECT_EQ(receipt.getTotalPrice().price, money(14.5));
}

TEST_F(ReceiptModelTest, LabAndStationPrintsFromTheOrdersPrintPrices)
{
    // The two quantities of one format end up in a single line, so the lab section has two lines,
    // not three: 3 x 0.5 + 1 x 1.2 = 2.7. The station section makes 3 x 0.8 = 2.4.
    main.AddPrints(main.labFormat, 0.5, {2, 1});
    main.AddPrints(main.labFormat2, 1.2, {1});
    main.AddPrints(main.stationFormat, 0.8, {3});
    TReceipt receipt(&main);
    const TProductPrice computed = TOrderPrices(main.order).calcPrintPrice(nullptr, &receipt);
    ASSERT_EQ(receipt.orderList().size(), 2u);
    const TReceiptOrder* lab = receipt.getPrintOrder();
    const TReceiptOrder* station = receipt.getDirectPrintOrder();
    // Both pointers are dereferenced below, and each is null when its section was never reported.
    ASSERT_TRUE(lab && station);
    EXPECT_EQ(lab->itemsList().size(), 2u);
    EXPECT_EQ(station->itemsList().size(), 1u);
    EXPECT_EQ(lab->getTotalPrice().price, money(2.7));
    EXPECT_EQ(station->getTotalPrice().price, money(2.4));
    EXPECT_EQ(receipt.getTotalPrice().price, computed.price);
}

TEST_F(ReceiptModelTest, RecapLineCount)
{
    TReceipt receipt(&main);
    // An empty receipt without fees still counts one line, the closing 1 of the sum below.
    EXPECT_EQ(receipt.getRecapLinesCount(), 1);
    TProductPrice p = TCheckoutTestFrame::Money(1);
    receipt.AddItem(&main.labFormat, QStringLiteral("a"), p, 1);
    receipt.AddItem(&main.labFormat2, QStringLiteral("b"), p, 1);
    receipt.AddItem(&main.stationFormat, QStringLiteral("c"), p, 1);
    receipt.SetcdBurnCosts(money(5));
    receipt.SetexpressCosts(money(3));
    // A negative cost adds no line, so shipping is absent from the sum below.
    receipt.SetshippingCosts(money(-1));
    // (2 + 2) + (1 + 2) + disc + express + 1.
    EXPECT_EQ(receipt.getRecapLinesCount(), 10);
}

TEST_F(ReceiptModelTest, CreationTakesTheOrdersFeesAndCustomer)
{
    // More than four decimals on purpose: the receipt must hold 5.1235, rounded to the fourth.
    main.shop.SetPrixCd(5.12346);
    main.shop.SetPrixIndex(2);
    main.shop.SetPrixExpress(3);
    main.shop.SetFraisDePortEnPrix(4);
    main.AddTemplate(QStringLiteral("card"), 10);
    main.order.SetCdWanted(true);
    main.order.SetExpressOrder(true);
    main.order.SetPostalShipping(true);
    main.order.SetConsumerName(QStringLiteral("Ada"));
    main.order.SetConsumerPhone(QStringLiteral("0600"));
    main.order.SetComments(QStringLiteral("ref 12"));
    // Created last, since the constructor is what reads the fees and the customer.
    TReceipt receipt(&main);
    EXPECT_EQ(receipt.cdBurnCosts(), money(5.1235));
    // A shop price alone makes no fee: the index is priced at 2 but costs nothing on this order.
    EXPECT_EQ(receipt.indexCosts(), TMoney());
    EXPECT_EQ(receipt.expressCosts(), money(3));
    EXPECT_EQ(receipt.shippingCosts(), money(4));
    EXPECT_EQ(receipt.customerName(), QStringLiteral("Ada"));
    EXPECT_EQ(receipt.customerPhone(), QStringLiteral("0600"));
    EXPECT_EQ(receipt.customerRef(), QStringLiteral("ref 12"));
    main.order.SetPostalShipping(false);
    // The order has changed since creation; this call brings the receipt's shipping cost in line
    // with it.
    receipt.updateShippingFees();
    EXPECT_EQ(receipt.shippingCosts(), TMoney());
}

TEST_F(ReceiptModelTest, DateAndTimeInTheRegionalSettings)
{
    const QLocale before;
    // The default locale is shared by the whole process, so it is saved above and put back before
    // any check or skip can leave the test.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QDate today = QDate::currentDate();
    TReceipt receipt(&main);
    // Set between the two receipts: the first must keep the ordinary form, so the style counts at
    // creation.
    main.japanAddressStyle = true;
    TReceipt japanese(&main);
    // A default QLocale copies the current default, so fr stays French after the next line
    // restores the old one.
    const QLocale fr;
    QLocale::setDefault(before);
    // The day was read before the receipts were created. If it has changed since, they may carry
    // either date and the comparison would prove nothing.
    if (QDate::currentDate() != today)
        GTEST_SKIP() << "midnight passed during the test";
    // Checked after the old locale is back, so the French names must have been settled at
    // creation. The day number has no leading zero.
    EXPECT_EQ(receipt.date(), fr.dayName(today.dayOfWeek()) + QLatin1Char(' ') + QString::number(today.day()) +
                                  QLatin1Char(' ') + fr.monthName(today.month()) + QLatin1Char(' ') +
                                  QString::number(today.year()));
    // This style puts the numeric date first, but the day name still follows the locale.
    EXPECT_EQ(japanese.date(), today.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
                                   fr.dayName(today.dayOfWeek()));
    EXPECT_FALSE(receipt.hour().isEmpty());
}

TEST_F(ReceiptModelTest, TimeInTheLongFormWithoutTheZone)
{
    const QLocale before;
    struct {
        QLocale locale;
        // The anchors at both ends reject a time zone after the seconds or the AM/PM mark.
        QString pattern;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}\\s(AM|PM)$")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        TReceipt receipt(&main);
        // Restored at once, so only the creation runs under the case's locale and hour() must
        // already hold its text.
        QLocale::setDefault(before);
        EXPECT_TRUE(QRegularExpression(c.pattern).match(receipt.hour()).hasMatch())
            << c.locale.name().toStdString() << ": " << receipt.hour().toStdString();
    }
}

// Counts its instances, to see who frees the receipt.
class TCountedReceipt : public TReceipt
{
public:
    explicit TCountedReceipt(IMainFrame* main, int& alive) : TReceipt(main), fAlive(alive) { ++fAlive; }
    ~TCountedReceipt() override { --fAlive; }

private:
    // A reference, so the counter has to outlive every receipt that counts on it.
    int& fAlive;
};

// Uses no fixture, because the frame and its order must be destroyed inside the test for the last
// count to be checked.
TEST(ReceiptOwnershipTest, TheOrderOwnsItsSendReceipt)
{
    int alive = 0;
    {
        TCheckoutTestFrame main;
        main.order.SetsendReceipt(std::make_unique<TCountedReceipt>(&main, alive));
        auto second = std::make_unique<TCountedReceipt>(&main, alive);
        // Taken before the move, which leaves second empty.
        TReceiptOutput* held = second.get();
        EXPECT_EQ(alive, 2);
        main.order.SetsendReceipt(std::move(second));
        // Setting a new receipt frees the one held before, so the count drops from 2 to 1.
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(main.order.sendReceipt(), held);
    }
    // The order went with main at the end of the block and freed its receipt through the virtual
    // destructor.
    EXPECT_EQ(alive, 0);
}

} // namespace
