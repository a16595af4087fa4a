// Loading the shop's common part from its scrambled cache file (unscramble,
// parse, build the records) against reading the same file's bytes,
// unscrambling them and parsing them with QXmlStreamReader, in the same run.
// The part is made large: thousands of addresses and output channels.

#include "bench/bench_ratio.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "foundation/tools/app_tools.h"
#include "xml/serializer/xml_persistent.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

// Times loading a large scrambled cache file into a TShopCommonInfo against unscrambling the same
// file and walking its tokens with QXmlStreamReader. CacheFile() writes the file on first use, and
// both benchmarks ask for its path before their timed loop, so creating it stays out of the
// figures.
constexpr int kAddresses = 4000;
constexpr int kChannels = 1500;

// Saving and loading share this form, so the two agree on scrambling and on the registered
// classes. The yardstick also depends on the file being scrambled.
TXMLFileForm Form() { return TXMLFileForm{.scrambled = true, .setup = &TShopCommonInfo::XmlClassesRegister}; }

const QString& CacheFile()
{
    // The directory is static so that the file outlives this call. It is first created inside a
    // benchmark, after Initialize has pointed TMPDIR at the private folder.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("ShopInfoCommon.kvinf"));
        TShopCommonInfo info;
        auto consumer = std::make_unique<Consommateur2>();
        consumer->SetId(101);
        consumer->SetLogin(QStringLiteral("kiosk"));
        info.SetConsumer(std::move(consumer));
        info.fPhotographerCgu = QString(QStringLiteral("Terms of use. ")).repeated(200);
        // Odd indexes go to the delivery list and even ones to the other, 2,000 each. Address 25
        // gets id 1025, street number 25 and postcode 75005, and is a delivery address.
        for (int i = 0; i < kAddresses; ++i) {
            auto a = std::make_unique<Adresse2>();
            a->SetId(1000 + i);
            a->SetIdentite(QStringLiteral("Customer %1").arg(i));
            a->SetRue(QStringLiteral("%1 rue de la Lumière").arg(i % 300));
            a->SetCodePostal(QStringLiteral("%1").arg(75000 + i % 20));
            a->SetVille(QStringLiteral("Paris"));
            a->SetPays(QStringLiteral("France"));
            (i % 2 ? info.AddressesDeliveryList() : info.AltShopAddressesList())->Add(std::move(a));
        }
        for (int i = 0; i < kChannels; ++i) {
            auto c = std::make_unique<Channel2>();
            c->SetId(i);
            c->SetNumero(i + 1);
            c->SetLibelle(QStringLiteral("Printer %1 glossy").arg(i));
            // Reductions cycle through ten steps, from 0 to 0.45.
            c->SetTauxReduction(0.05 * (i % 10));
            c->SetTypePapier(QStringLiteral("glossy"));
            info.ChannelList()->Add(std::move(c));
        }
        XmlForceSave(info, p, Form());
        return p;
    }();
    return path;
}

void BM_ShopCacheLoad(benchmark::State& state)
{
    const QString& path = CacheFile();
    for (auto _ : state) {
        auto info = XmlTryLoadCreate<TShopCommonInfo>(path, Form());
        // The record is destroyed at the end of each iteration, so releasing it is timed too.
        benchmark::DoNotOptimize(info.get());
    }
    state.SetItemsProcessed(state.iterations() * (kAddresses + kChannels));
}

// The yardstick: the same bytes unscrambled and read token by token.
void BM_QXmlStreamReaderParse(benchmark::State& state)
{
    const QString& path = CacheFile();
    for (auto _ : state) {
        const QByteArray bytes = TAppTools::LoadByteArrayFromCryptedFile(path);
        QXmlStreamReader r(bytes);
        qint64 texts = 0;
        // Adding up text lengths makes the loop use each text without building any records, so the
        // ratio shows what the full load costs beyond a bare parse.
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::Characters)
                texts += r.text().size();
        benchmark::DoNotOptimize(texts);
    }
    // Uses the same count of 5,500 records as the other side, which keeps the console rates
    // comparable.
    state.SetItemsProcessed(state.iterations() * (kAddresses + kChannels));
}

}

const bool kRegistered = [] {
    BenchCompare({"BM_ShopCacheLoad", BM_ShopCacheLoad, 1, benchmark::kMillisecond},
                 {"BM_QXmlStreamReaderParse", BM_QXmlStreamReaderParse, 1, benchmark::kMillisecond});
    return true;
}();

LC_BENCHMARK_PAIRS_MAIN()
