#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <vector>

class HistoConsoCommande2;

// How far a sending took each product at the laboratory, in call order.
enum class TSendStage { None, Registering, Registered, Renamed, Validated, FileSent, Paid };

struct TSendStageEntry {
    TSendStage stage = TSendStage::None;
    // The posted lab order as the laboratory stores it: its date (XML text)
    // and the customer's reference, to find it in the account's history
    // when the answer never came.
    QString posted;
    QString reference;
    // The laboratory's answer.
    qint32 id = 0;
    QString number;
    // Registered as the customer order's main lab order.
    bool main = false;
    // The names of the product's prepared files as posted, in preparation
    // order: a restarted station gives its new preparation these names.
    QStringList files;
};

// The discs the station burnt for the sending: how many, their volume names,
// and the names on disc of the files they hold. A retry burns the rest.
struct TSendBurn {
    int discs = 0;
    QStringList volumes;
    QStringList files;
};

// The stages of a sending's products, kept in one file beside the order's
// backup and replaced whole at every change, so that a station killed or an
// answer lost between two laboratory calls never leads to a product
// registered twice. Products are named by a key of the sending's own.
class TSendStages
{
public:
    // A missing file is no stage yet; a file that cannot be read raises.
    // An empty path keeps nothing on disk.
    void Load(const QString& path);
    // Atomic; raises "Cannot write file ..." when it cannot be written.
    void Save() const;

    const QString& Path() const { return fPath; }
    TSendStageEntry* Find(const QString& key);
    // Created at TSendStage::None when missing.
    TSendStageEntry& Entry(const QString& key);
    void Drop(const QString& key);
    const std::map<QString, TSendStageEntry>& Entries() const { return fEntries; }
    TSendBurn& Burn() { return fBurn; }

    static QString StageName(TSendStage stage);

private:
    QString fPath;
    std::map<QString, TSendStageEntry> fEntries;
    TSendBurn fBurn;
};

// What the account's history says of a lab order whose registration got
// no answer.
struct TRegistrationLookup {
    enum TResult { Found, NotRegistered, Unsettled } result = Unsettled;
    qint32 id = 0;
    QString number;
};

// `history` holds the account's last orders, `asked` of them asked for;
// `claimed` the ids other products of the order already hold. Exactly one
// order of the same date and reference not claimed is the one; none while
// the history was not cut short means it never arrived.
TRegistrationLookup RegistrationLookup(const TSendStageEntry& entry, const std::vector<const HistoConsoCommande2*>& history,
                                       int asked, const std::vector<qint32>& claimed);
