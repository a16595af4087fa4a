#pragma once

// What the laboratory holds after a customer's road, against what the
// station sent: the lab orders in labsim's store and its transfer folder,
// the payment, the receipt's bar codes, the archive and the window's step.
// Order-blind: every lab order and every product of the station's order is
// walked, whatever the road put in the cart.
#include "checkout/testsupport/scan_tools.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/orderfile/order_file.h"
#include "order/prices/order_prices.h"
#include "shell/main/main_navi.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

// Every state of the files the station writes under a folder (its
// temporary folder: the transfer files and the lab order files), kept
// while the window's turns run: the station deletes them once the order
// is through, and writes its lab order files over one another.
class TStationFileKeeper
{
public:
    explicit TStationFileKeeper(const QString& root) : fRoot(root)
    {
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Look(); });
        fTimer.start(2);
    }

    // Read whole at each look: a file rewritten in place within the same
    // millisecond keeps its size and time.
    void Look()
    {
        QDirIterator it(fRoot, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QList<QByteArray>& versions = fVersions[QFileInfo(f).fileName()];
            const QByteArray bytes = f.readAll();
            if (!versions.contains(bytes))
                versions.append(bytes);
        }
    }
    // What the station held under that name at some time of the road.
    QList<QByteArray> Versions(const QString& name) const { return fVersions.value(name); }

private:
    QString fRoot;
    QTimer fTimer;
    QHash<QString, QList<QByteArray>> fVersions;
};

// One line of a lab order, as the station writes it and labsim stores it.
struct TRoadLine
{
    qint32 tirageId = 0;
    qint32 quantity = 0;
    QString image;
    double unitPrice = 0;
    friend bool operator==(const TRoadLine&, const TRoadLine&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const TRoadLine& l)
{
    return os << "{" << l.tirageId << " x" << l.quantity << " " << qPrintable(l.image) << " " << l.unitPrice << "}";
}

// A lab order as labsim's store keeps it ("orders/<id>.xml").
struct TRoadLabOrder
{
    qint32 id = 0;
    qint32 mainId = 0;
    QString numero;
    QString kind;
    QString payment;
    double amount = 0;
    double fees = 0; // handling and shipping, as sent (the disc and index are the products' options)
    std::vector<TRoadLine> lines;
};

namespace RoadChecks {

// The "LigneDeCommande" elements of a document, in order, any namespace.
inline std::vector<TRoadLine> LinesOf(const QByteArray& xml)
{
    std::vector<TRoadLine> out;
    QXmlStreamReader r(xml);
    TRoadLine* line = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == u"LigneDeCommande") {
                out.emplace_back();
                line = &out.back();
            } else if (line && name == u"TirageId") {
                line->tirageId = r.readElementText().toInt();
            } else if (line && name == u"Quantite") {
                line->quantity = r.readElementText().toInt();
            } else if (line && name == u"Image") {
                line->image = r.readElementText();
            } else if (line && name == u"UnitePrix") {
                line->unitPrice = r.readElementText().toDouble();
            }
        } else if (r.isEndElement() && r.name() == u"LigneDeCommande") {
            line = nullptr;
        }
    }
    return out;
}

inline QString SizesOf(const QList<QByteArray>& versions)
{
    QStringList sizes;
    for (const QByteArray& v : versions)
        sizes << QString::number(v.size());
    return sizes.join(QLatin1Char(' '));
}

inline QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every lab order of labsim's store, by id.
inline std::vector<TRoadLabOrder> LabOrders(TLabSimFixture& lab)
{
    std::vector<TRoadLabOrder> out;
    const QDir folder(lab.Shop().Folder() + QStringLiteral("/orders"));
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        const QByteArray xml = Bytes(folder.filePath(name));
        QXmlStreamReader r(xml);
        TRoadLabOrder o;
        bool inOrder = false;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) {
                if (r.isEndElement() && r.name() == u"order")
                    inOrder = false;
                continue;
            }
            if (r.name() == u"Order") {
                const auto a = r.attributes();
                o.id = a.value(QLatin1String("id")).toInt();
                o.mainId = a.value(QLatin1String("main")).toInt();
                o.numero = a.value(QLatin1String("numero")).toString();
                o.kind = a.value(QLatin1String("kind")).toString();
                o.payment = a.value(QLatin1String("payment")).toString();
                o.amount = a.value(QLatin1String("amount")).toDouble();
            } else if (r.name() == u"order") {
                inOrder = true;
            } else if (inOrder && (r.name() == u"FraisDePort" || r.name() == u"FraisDePriseEnCharge")) {
                o.fees += r.readElementText().toDouble();
            }
        }
        o.lines = LinesOf(xml);
        out.push_back(std::move(o));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

inline int RegistrationRequests(const TLabSimFixture& lab)
{
    int n = 0;
    for (const auto& r : lab.Server().Requests())
        n += r.operation == "PasserCommande" || r.operation == "AddOrderTemplate" || r.operation == "AddOrderAlbum";
    return n;
}

// The lab order kinds the station's order makes: its lab prints and its
// station prints one lab order each, every other product one of its own.
inline std::map<QString, int> KindsOf(const TPrintOrder& order)
{
    std::map<QString, int> kinds;
    bool labPrints = false, directPrints = false;
    for (TImageTirageGroupData* group : order.ImagesSelectionneesTirage())
        for (const auto& entry : group->LstFormats())
            (entry->IsDirectPrint() ? directPrints : labPrints) = true;
    kinds[QStringLiteral("Tirages")] = int(labPrints) + int(directPrints) + int(order.MediaSaveProducts().size());
    kinds[QStringLiteral("Templates")] = int(order.TemplateProducts().size());
    kinds[QStringLiteral("Albums")] = int(order.AlbumProducts().size());
    return kinds;
}

// The print entries of the station's order, as (format, quantity), sorted.
inline std::vector<std::pair<qint32, qint32>> PrintEntriesOf(const TPrintOrder& order)
{
    std::vector<std::pair<qint32, qint32>> out;
    for (TImageTirageGroupData* group : order.ImagesSelectionneesTirage())
        for (const auto& entry : group->LstFormats())
            out.emplace_back(entry->TirageId(), entry->Quantity());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace RoadChecks

// The checks, each one a gtest expectation naming what differs. Made
// before the road: what labsim and the archive held then (an earlier road
// of the same run) is left out, and the station's files are kept from then.
class TRoadChecks
{
public:
    TRoadChecks(TLabSimFixture& lab, TMainNavi& window, const QString& receiptPdf, const QString& archiveFolder,
                const QString& stationTemp, const QString& workFolder)
        : lab(lab), window(&window), sent(stationTemp), receiptPdf(receiptPdf), archiveFolder(archiveFolder),
          workFolder(workFolder)
    {
        for (const auto& o : RoadChecks::LabOrders(lab))
            fEarlierOrders.insert(o.id);
        fEarlierRegistrations = RoadChecks::RegistrationRequests(lab);
        fEarlierArchives = Archives().size();
    }

private:
    TLabSimFixture& lab;
    TMainNavi* window;
    TStationFileKeeper sent;
    QString receiptPdf;
    QString archiveFolder;
    QString workFolder; // for the receipt's pictures
    QSet<qint32> fEarlierOrders;
    int fEarlierRegistrations = 0;
    qsizetype fEarlierArchives = 0;
    QString fPayment = QStringLiteral("Accepted");

    QStringList Archives() const
    {
        return QDir(archiveFolder).entryList({QStringLiteral("*.kvo")}, QDir::Files);
    }

public:
    // The station started again during the road: its new window.
    void Restarted(TMainNavi& w) { window = &w; }
    // Lab orders registered meanwhile by others than the station.
    void NotTheStations(const QSet<qint32>& ids) { fEarlierOrders.unite(ids); }
    // How the first lab order is paid: on the laboratory's page unless told.
    void PaidAs(const QString& payment) { fPayment = payment; }

    void All()
    {
        using namespace RoadChecks;
        std::vector<TRoadLabOrder> orders = LabOrders(lab);
        std::erase_if(orders, [&](const TRoadLabOrder& o) { return fEarlierOrders.contains(o.id); });
        ASSERT_FALSE(orders.empty()) << "nothing registered";
        const TRoadLabOrder& first = orders.front();

        // Registered once each, all under the first.
        EXPECT_EQ(RegistrationRequests(lab) - fEarlierRegistrations, int(orders.size())) << "a lab order registered twice or not stored";
        QSet<QString> numbers;
        for (const auto& o : orders) {
            EXPECT_EQ(o.mainId, first.id) << qPrintable(o.numero);
            numbers.insert(o.numero);
        }
        EXPECT_EQ(numbers.size(), qsizetype(orders.size())) << "two lab orders of one number";

        // The sent order, archived under the first number, is what the
        // lab orders hold: one per product, its formats and quantities,
        // its prices.
        const QString archive = QDir(archiveFolder).filePath(first.numero + QStringLiteral(".kvo"));
        ASSERT_TRUE(QFileInfo(archive).isFile()) << "no archive " << qPrintable(archive) << " in "
                                                 << qPrintable(Archives().join(' '));
        EXPECT_EQ(Archives().size(), fEarlierArchives + 1) << qPrintable(Archives().join(' '));
        const std::unique_ptr<TPrintOrder> order = OrderFileTryLoadCreate(window, archive);
        ASSERT_NE(order, nullptr);
        std::map<QString, int> kinds;
        for (const auto& o : orders)
            ++kinds[o.kind];
        for (const auto& [kind, count] : KindsOf(*order))
            EXPECT_EQ(kinds[kind], count) << "lab orders of kind " << qPrintable(kind);
        std::vector<std::pair<qint32, qint32>> printLines;
        double linesAndFees = 0, fees = 0;
        for (const auto& o : orders) {
            fees += o.fees;
            linesAndFees += o.amount;
            if (o.kind == u"Tirages")
                for (const TRoadLine& l : o.lines)
                    printLines.emplace_back(l.tirageId, l.quantity);
        }
        std::sort(printLines.begin(), printLines.end());
        EXPECT_EQ(printLines, PrintEntriesOf(*order)) << "formats and quantities";
        const TProductPrice total = TOrderPrices(*order).totalPrice();
        EXPECT_NEAR(linesAndFees - fees, total.price.ToDouble(), 0.005) << "the laboratory's price of the products";

        // Each lab order's folder: its lab order file as the station wrote
        // it, naming its lines as labsim stored them, and the pictures it
        // names as the station's transfer files. The station's own prints
        // stay on the station: their lab order has no folder.
        QSet<qint32> stationFormats;
        for (TImageTirageGroupData* group : order->ImagesSelectionneesTirage())
            for (const auto& entry : group->LstFormats())
                if (entry->IsDirectPrint())
                    stationFormats.insert(entry->TirageId());
        for (const auto& o : orders) {
            SCOPED_TRACE(o.numero.toStdString());
            const QString folder = lab.RootPath(o.numero);
            if (o.kind == u"Tirages" && !o.lines.empty() &&
                std::all_of(o.lines.begin(), o.lines.end(), [&](const TRoadLine& l) { return stationFormats.contains(l.tirageId); })) {
                EXPECT_FALSE(QFileInfo::exists(folder)) << "the station's prints uploaded";
                continue;
            }
            const QByteArray labFile = Bytes(folder + QStringLiteral("/DATA/order.xml"));
            ASSERT_FALSE(labFile.isEmpty()) << "no DATA/order.xml in " << qPrintable(folder);
            EXPECT_TRUE(sent.Versions(QStringLiteral("order.xml")).contains(labFile))
                << "not a lab order file the station wrote";
            EXPECT_EQ(LinesOf(labFile), o.lines) << "the lines stored differ from the lab order file";
            QStringList named;
            for (const TRoadLine& l : o.lines)
                named << l.image;
            named.sort();
            QStringList uploaded = QDir(folder).entryList(QDir::Files);
            uploaded.sort();
            EXPECT_EQ(uploaded, named) << "the folder's pictures";
            for (const QString& name : uploaded) {
                EXPECT_TRUE(sent.Versions(name).contains(Bytes(QDir(folder).filePath(name))))
                    << qPrintable(name) << " differs from the station's transfer file (" << Bytes(QDir(folder).filePath(name)).size()
                    << " bytes; the station's: " << qPrintable(SizesOf(sent.Versions(name))) << ")";
            }
        }

        // The payment, on the first lab order.
        const auto paid = lab.Shop().PaymentOrder(first.id);
        ASSERT_TRUE(paid.has_value());
        EXPECT_EQ(paid->payment, fPayment);

        // The receipt's bar codes read as the lab order numbers.
        QStringList decoded;
        for (const QString& png : ScanTools::PdfToPngs(receiptPdf, QDir(workFolder).filePath(QStringLiteral("receipt")), 203))
            decoded << ScanTools::DecodeCode128(png);
        QStringList expected(numbers.begin(), numbers.end());
        expected.sort();
        decoded.sort();
        EXPECT_EQ(decoded, expected) << "the receipt's bar codes";

        // The station reset, on its home step.
        EXPECT_EQ(window->WorkflowStep(), wsTileChoiceHomeProducts);
        EXPECT_TRUE(window->GetOrder() && window->GetOrder()->IsEmpty()) << "the order was not reset";
    }
};
