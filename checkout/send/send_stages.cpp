#include "checkout/send/send_stages.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

const char* const kStageNames[] = {"none", "registering", "registered", "renamed", "validated", "file", "paid"};

TSendStage stageOf(const QString& name)
{
    for (int i = 0; i < int(std::size(kStageNames)); ++i)
        if (name == QLatin1String(kStageNames[i]))
            return TSendStage(i);
    throw Exception(QStringLiteral("TSendStages: unknown stage ") + name);
}

} // namespace

QString TSendStages::StageName(TSendStage stage)
{
    return QLatin1String(kStageNames[int(stage)]);
}

void TSendStages::Load(const QString& path)
{
    fPath = path;
    fEntries.clear();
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
        e.id = o.value(QStringLiteral("id")).toInt();
        e.number = o.value(QStringLiteral("number")).toString();
        e.main = o.value(QStringLiteral("main")).toBool();
        for (const QJsonValue& f : o.value(QStringLiteral("files")).toArray())
            e.files.append(f.toString());
        fEntries[it.key()] = e;
    }
    const QJsonObject burn = doc.object().value(QStringLiteral("burn")).toObject();
    fBurn.discs = burn.value(QStringLiteral("discs")).toInt();
    for (const QJsonValue& v : burn.value(QStringLiteral("volumes")).toArray())
        fBurn.volumes.append(v.toString());
    for (const QJsonValue& f : burn.value(QStringLiteral("files")).toArray())
        fBurn.files.append(f.toString());
}

void TSendStages::Save() const
{
    if (fPath.isEmpty())
        return;
    QJsonObject products;
    for (const auto& [key, e] : fEntries) {
        QJsonObject o;
        o.insert(QStringLiteral("stage"), StageName(e.stage));
        o.insert(QStringLiteral("posted"), e.posted);
        o.insert(QStringLiteral("reference"), e.reference);
        o.insert(QStringLiteral("id"), e.id);
        o.insert(QStringLiteral("number"), e.number);
        o.insert(QStringLiteral("main"), e.main);
        o.insert(QStringLiteral("files"), QJsonArray::fromStringList(e.files));
        products.insert(key, o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("products"), products);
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
    auto it = fEntries.find(key);
    return it == fEntries.end() ? nullptr : &it->second;
}

TSendStageEntry& TSendStages::Entry(const QString& key)
{
    return fEntries[key];
}

void TSendStages::Drop(const QString& key)
{
    fEntries.erase(key);
}

TRegistrationLookup RegistrationLookup(const TSendStageEntry& entry, const std::vector<const HistoConsoCommande2*>& history,
                                       int asked, const std::vector<qint32>& claimed)
{
    TRegistrationLookup out;
    int matches = 0;
    for (const HistoConsoCommande2* h : history) {
        if (!h || h->Numero().isEmpty() || !h->DateCommande() || entry.posted.isEmpty())
            continue;
        if (h->Reference() != entry.reference || h->DateCommande()->NativeToXS() != entry.posted)
            continue;
        if (std::find(claimed.begin(), claimed.end(), h->Id()) != claimed.end())
            continue;
        ++matches;
        out.id = h->Id();
        out.number = h->Numero();
    }
    if (matches == 1)
        out.result = TRegistrationLookup::Found;
    else if (matches == 0 && int(history.size()) < asked && !entry.posted.isEmpty())
        out.result = TRegistrationLookup::NotRegistered;
    else
        out.result = TRegistrationLookup::Unsettled;
    if (out.result != TRegistrationLookup::Found) {
        out.id = 0;
        out.number.clear();
    }
    return out;
}
