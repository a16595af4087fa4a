/*
 * Keeps in a JSON file how far each product of a sending got, with the state of its upload and
 * burning, and works out from the order history whether a registration went through. Load replaces
 * everything in memory; callers then change entries through Find, Entry or Drop, and nothing
 * reaches the disk until Save rewrites the whole file. RegistrationLookup only reads the entry and
 * history it is given.
 */
#include "checkout/send/send_stages.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <iterator>
#include <cmath>
#include <optional>

namespace {

// Indexed by the value of TSendStage, so the order must follow the enum. The words are also stored
// in the file: changing one makes existing files fail to load.
const char* const kStageNames[] = {"none", "registering", "registered", "renamed", "validated", "file", "paid"};

TSendStage stageOf(const QString& name)
{
    for (int i = 0; i < int(std::size(kStageNames)); ++i)
        if (name == QLatin1String(kStageNames[i]))
            return TSendStage(i);
    // A missing stage arrives here as empty text and is refused as well, so an entry never gets a
    // guessed stage.
    throw Exception(QStringLiteral("TSendStages: unknown stage ") + name);
}

// The instant a date stands for: its own zone, else the station's.
std::optional<QDateTime> instantOf(const TXSDateTime& d)
{
    const QDate date(d.Year, d.Month, d.Day);
    const QTime time(d.Hour, d.Minute, d.Second, d.Millisecond);
    // An impossible date, such as day 31 of month 2, gives no instant, and the lookup then passes
    // over that order.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    switch (d.TimeZone) {
    case TXSDateTime::Zone::Utc:
        return QDateTime(date, time, QTimeZone::utc());
    case TXSDateTime::Zone::Offset:
        // QTimeZone takes seconds: an offset of 120 minutes becomes 7200.
        return QDateTime(date, time, QTimeZone(d.OffsetMinutes * 60));
    case TXSDateTime::Zone::None:
        break;
    }
    return QDateTime(date, time);
}

// Unreadable text counts as no date instead of failing, which leads the lookup to Unsettled.
std::optional<QDateTime> postedInstant(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    TXSDateTime d;
    try {
        d.XSToNative(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return instantOf(d);
}

} // namespace

QString TSendStages::StageName(TSendStage stage)
{
    return QLatin1String(kStageNames[int(stage)]);
}

void TSendStages::Load(const QString& path)
{
    // Kept even when the file does not exist yet, so that the first Save creates it. The old state
    // is cleared before any early return, so nothing carries over from an earlier path.
    fPath = path;
    fEntries.clear();
    fUploadFolder.clear();
    fUploadFiles.clear();
    fBurn = TSendBurn();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(TAppTools::LoadByteArrayFromFile(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(QStringLiteral("TSendStages: damaged file ") + path);
    const QJsonObject products = doc.object().value(QStringLiteral("products")).toObject();
    for (auto it = products.begin(); it != products.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        TSendStageEntry e;
        e.stage = stageOf(o.value(QStringLiteral("stage")).toString());
        e.posted = o.value(QStringLiteral("posted")).toString();
        e.reference = o.value(QStringLiteral("reference")).toString();
        // -1 marks an unknown amount and turns off the price comparison in RegistrationLookup.
        e.amount = o.value(QStringLiteral("amount")).toDouble(-1);
        e.id = o.value(QStringLiteral("id")).toInt();
        e.number = o.value(QStringLiteral("number")).toString();
        e.main = o.value(QStringLiteral("main")).toBool();
        for (const QJsonValue& f : o.value(QStringLiteral("files")).toArray())
            e.files.append(f.toString());
        fEntries[it.key()] = e;
    }
    const QJsonObject upload = doc.object().value(QStringLiteral("upload")).toObject();
    fUploadFolder = upload.value(QStringLiteral("folder")).toString();
    for (const QJsonValue& f : upload.value(QStringLiteral("files")).toArray())
        fUploadFiles.append(f.toString());
    const QJsonObject burn = doc.object().value(QStringLiteral("burn")).toObject();
    fBurn.discs = burn.value(QStringLiteral("discs")).toInt();
    for (const QJsonValue& v : burn.value(QStringLiteral("volumes")).toArray())
        fBurn.volumes.append(v.toString());
    for (const QJsonValue& f : burn.value(QStringLiteral("files")).toArray())
        fBurn.files.append(f.toString());
}

void TSendStages::Save() const
{
    // Without a path the stages live in memory only.
    if (fPath.isEmpty())
        return;
    QJsonObject products;
    for (const auto& [key, e] : fEntries) {
        QJsonObject o;
        o.insert(QStringLiteral("stage"), StageName(e.stage));
        o.insert(QStringLiteral("posted"), e.posted);
        o.insert(QStringLiteral("reference"), e.reference);
        o.insert(QStringLiteral("amount"), e.amount);
        o.insert(QStringLiteral("id"), e.id);
        o.insert(QStringLiteral("number"), e.number);
        o.insert(QStringLiteral("main"), e.main);
        o.insert(QStringLiteral("files"), QJsonArray::fromStringList(e.files));
        products.insert(key, o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("products"), products);
    // The upload and burn parts are written only when in use; Load reads an absent part as empty.
    if (!fUploadFolder.isEmpty()) {
        QJsonObject upload;
        upload.insert(QStringLiteral("folder"), fUploadFolder);
        upload.insert(QStringLiteral("files"), QJsonArray::fromStringList(fUploadFiles));
        root.insert(QStringLiteral("upload"), upload);
    }
    if (fBurn.discs > 0) {
        QJsonObject burn;
        burn.insert(QStringLiteral("discs"), fBurn.discs);
        burn.insert(QStringLiteral("volumes"), QJsonArray::fromStringList(fBurn.volumes));
        burn.insert(QStringLiteral("files"), QJsonArray::fromStringList(fBurn.files));
        root.insert(QStringLiteral("burn"), burn);
    }
    TFileTools::StreamSaveToFile(QJsonDocument(root).toJson(), fPath);
}

TSendStageEntry* TSendStages::Find(const QString& key)
{
    // The pointer leads into fEntries, so it must not be used after Drop of that key or another
    // Load.
    auto it = fEntries.find(key);
    return it == fEntries.end() ? nullptr : &it->second;
}

TSendStageEntry& TSendStages::Entry(const QString& key)
{
    // Creates a default entry for an unknown key; use Find to ask without adding one.
    return fEntries[key];
}

void TSendStages::Drop(const QString& key)
{
    fEntries.erase(key);
}

// Keeps the orders with the entry's reference, a date close to the posting and an id not yet
// claimed, then narrows them down. Only a single remaining order counts as Found.
TRegistrationLookup RegistrationLookup(const TSendStageEntry& entry, const std::vector<const HistoConsoCommande2*>& history,
                                       int asked, const std::vector<qint32>& claimed)
{
    TRegistrationLookup out;
    const std::optional<QDateTime> posted = postedInstant(entry.posted);
    std::vector<const HistoConsoCommande2*> candidates;
    for (const HistoConsoCommande2* h : history) {
        // Without a posted date no order can be compared, so each one is passed over.
        if (!h || h->Numero().isEmpty() || !h->DateCommande() || !posted)
            continue;
        if (h->Reference() != entry.reference)
            continue;
        const std::optional<QDateTime> dated = instantOf(*h->DateCommande());
        // The tolerance applies both ways, as the order's date may fall before or after the posted
        // one.
        if (!dated || std::abs(dated->secsTo(*posted)) > kPostedDateToleranceS)
            continue;
        if (std::find(claimed.begin(), claimed.end(), h->Id()) != claimed.end())
            continue;
        candidates.push_back(h);
    }
    // Of several, the ones that can be this lab order: nothing after its
    // registration was done, so it is neither validated nor paid yet, and it
    // costs what was posted.
    auto narrow = [&](auto keep) {
        // A lone candidate is accepted without these tests, and a test that would reject all of
        // them is ignored, so narrowing never ends with none.
        if (candidates.size() < 2)
            return;
        std::vector<const HistoConsoCommande2*> kept;
        std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(kept), keep);
        if (!kept.empty())
            candidates = kept;
    };
    narrow([](const HistoConsoCommande2* h) {
        return h->Statut() == HistoConsoCommande_StatutCommande::Creee && h->StatutPaiement().isEmpty();
    });
    // Amounts match within half a cent: 12.50 and 12.504 agree, 12.50 and 12.51 do not.
    if (entry.amount >= 0)
        narrow([&](const HistoConsoCommande2* h) { return std::abs(h->Montant() - entry.amount) < 0.005; });
    out.matches = int(candidates.size());
    if (candidates.size() == 1) {
        out.result = TRegistrationLookup::Found;
        out.id = candidates.front()->Id();
        out.number = candidates.front()->Numero();
    } else if (candidates.empty() && int(history.size()) < asked && posted) {
        // Fewer orders than asked for means the history is complete, so absence is proof. With 20
        // asked and 20 received, older ones may have been cut off, and the result stays Unsettled.
        out.result = TRegistrationLookup::NotRegistered;
    } else {
        out.result = TRegistrationLookup::Unsettled;
    }
    return out;
}
