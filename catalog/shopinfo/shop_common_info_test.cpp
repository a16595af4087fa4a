/*
 * Checks the parts of the common shop information that run without a laboratory: which products
 * are dropped as unsaleable, how prices go between a flat array and lists by product, which prices
 * fit the consumer, and where pick-up shops are read. Small builders make the products, prices and
 * account, and two of the tests run a table of cases through one loop. Each case builds its own
 * objects, so no state passes from one to the next.
 */
#include "catalog/shopinfo/shop_common_info.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<Tirage2> Print(qint32 id, qint32 channel, qint32 kioskPrinter = 0)
{
    auto t = std::make_unique<Tirage2>();
    t->SetId(id);
    t->SetChannel(channel);
    t->SetImprimanteBorneId(kioskPrinter);
    return t;
}

std::unique_ptr<Tirage2> MediaSave(qint32 id, qint32 channel, bool directBurn)
{
    auto t = std::make_unique<ProductMediaSave2>();
    t->SetId(id);
    t->SetChannel(channel);
    t->SetDirectBurn(directBurn);
    return t;
}

std::unique_ptr<Tarif2> Price(qint32 id, qint32 tirage)
{
    auto t = std::make_unique<Tarif2>();
    t->SetId(id);
    t->SetTirageId(tirage);
    return t;
}

// A common part with channel 5 and an account in the given connection mode.
std::unique_ptr<TShopCommonInfo> Common(char16_t mode)
{
    auto info = std::make_unique<TShopCommonInfo>();
    auto consumer = std::make_unique<Consommateur2>();
    // The mode is kept as the character's code, so u'I' is stored as 73.
    consumer->SetBorneModeCommunication(qint32(mode));
    info->SetConsumer(std::move(consumer));
    auto channel = std::make_unique<Channel2>();
    channel->SetNumero(5);
    // The list is used without having been set, so the constructor must have made one.
    info->ChannelList()->Add(std::move(channel));
    return info;
}

struct TRemovalCase
{
    const char* name;
    char16_t mode;
    std::function<void(TTirageList&)> fill;
    std::vector<qint32> kept;
};

TEST(ShopCommonInfo, UnsaleableProductsAreRemoved)
{
    const std::vector<TRemovalCase> cases = {
        {"two without prices in a row", u'0', [](TTirageList& l) {
             // 90 and 91 have no price and stand next to each other: a loop that steps on after a
             // removal would pass over 91.
             l.Add(Print(90, 5));
             l.Add(Print(91, 5));
             l.Add(Print(1, 5));
         }, {1}},
        {"unknown channel", u'0', [](TTirageList& l) { l.Add(Print(1, 6)); }, {}},
        {"no channel nor kiosk printer", u'0', [](TTirageList& l) { l.Add(Print(1, 0)); }, {}},
        {"media save without channel stays", u'0', [](TTirageList& l) { l.Add(MediaSave(2, 0, false)); }, {2}},
        {"kiosk printer on a kiosk", u'I', [](TTirageList& l) { l.Add(Print(1, 0, 7)); }, {1}},
        {"kiosk printer elsewhere", u'0', [](TTirageList& l) { l.Add(Print(1, 0, 7)); }, {}},
        {"direct burn on a kiosk", u'O', [](TTirageList& l) { l.Add(MediaSave(2, 5, true)); }, {2}},
        {"direct burn elsewhere", u'H', [](TTirageList& l) { l.Add(MediaSave(2, 5, true)); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = Common(c.mode);
        TPrintTarifList prices;
        // Only products 1 and 2 get a price, under price ids 10 and 20; the cases that use these
        // products therefore turn on the output alone.
        for (qint32 id : {1, 2}) {
            auto rows = std::make_unique<TTarifList>(true);
            rows->Add(Price(id * 10, id));
            prices.Add(id, std::move(rows));
        }
        TTirageList list(true);
        c.fill(list);
        info->tirageWithoutPriceOrChannelRemove(list, prices);
        std::vector<qint32> kept;
        for (Tirage2* t : list)
            kept.push_back(t->Id());
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(ShopCommonInfo, PricesGoToAndFromTheirFlatArray)
{
    ArrayOfTarif flat;
    flat.push_back(Price(1, 20));
    flat.push_back(Price(2, 10));
    flat.push_back(Price(3, 20));
    auto lists = TShopCommonInfo::tarifFromFlatArray(std::move(flat));
    ASSERT_EQ(lists->Count(), 2);
    EXPECT_EQ(lists->Items(20)->Count(), 2);
    EXPECT_EQ(lists->Items(20)->Items(1)->Id(), 3);
    std::vector<qint32> ids;
    for (Tarif2* t : TShopCommonInfo::tarifToFlatArray(*lists))
        ids.push_back(t->Id());
    // Products come in ascending id, 10 before 20, and the prices of one product keep their order,
    // so price 2 leads and 1 still precedes 3.
    EXPECT_EQ(ids, (std::vector<qint32>{2, 1, 3}));
    ASSERT_NE(lists->TmpArr, nullptr);
    EXPECT_EQ(lists->TmpArr->size(), 3u);
}

TEST(ShopCommonInfo, OnlyThePricesOfTheConsumersKindAreKept)
{
    using K = Tarif_TypeTarif;
    const struct {
        K consumerKind;
        std::vector<qint32> kept;
    } cases[] = {
        {K::EurosMagasin, {2}}, {K::EurosCB, {3}}, {K::Packs, {1, 4}}, {K::Undef, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        ArrayOfTarif flat;
        for (auto [id, kind] : {std::pair{1, K::Packs}, {2, K::EurosMagasin}, {3, K::EurosCB}, {4, K::Packs}}) {
            auto p = Price(id, 20);
            p->SetTypeDeTarif(kind);
            flat.push_back(std::move(p));
        }
        // A null entry must be tolerated; since the loop below skips nulls, the result may either
        // keep or drop it.
        flat.push_back(nullptr);
        Consommateur2 consumer;
        consumer.SetTypeTarif(c.consumerKind);
        std::vector<qint32> ids;
        for (const auto& t : TShopCommonInfo::tarifOfConsumerKind(std::move(flat), consumer))
            if (t)
                ids.push_back(t->Id());
        EXPECT_EQ(ids, c.kept) << int(c.consumerKind);
    }
}

TEST(ShopCommonInfo, KioskAccountsReadTheirDeliveryAddressesAsPickUpShops)
{
    auto kiosk = Common(u'L');
    auto other = Common(u'H');
    // The pointers are compared, not the contents: a kiosk must get the very same list, another
    // account a different one.
    EXPECT_EQ(kiosk->AltShopAddressesList(), kiosk->AddressesDeliveryList());
    EXPECT_NE(other->AltShopAddressesList(), other->AddressesDeliveryList());
}

}
