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
    // What the station expects the laboratory to charge for it, to tell
    // apart two lab orders of the same reference and time; negative when the
    // laboratory prices it itself.
    double amount = -1;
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

    // The order's picture folder at the laboratory, kept once its first
    // upload began (every lab order of the order uploads under that name
    // before it renames it), and the names last uploaded into it, in the
    // preparation's order: a restart takes the same folder and gives the
    // pictures there the names of its own preparation.
    const QString& UploadFolder() const { return fUploadFolder; }
    void SetUploadFolder(const QString& folder) { fUploadFolder = folder; }
    const QStringList& UploadFiles() const { return fUploadFiles; }
    void SetUploadFiles(const QStringList& names) { fUploadFiles = names; }

private:
    QString fPath;
    std::map<QString, TSendStageEntry> fEntries;
    QString fUploadFolder;
    QStringList fUploadFiles;
    TSendBurn fBurn;
};

// What the account's history says of a lab order whose registration got
// no answer.
struct TRegistrationLookup {
    enum TResult { Found, NotRegistered, Unsettled } result = Unsettled;
    qint32 id = 0;
    QString number;
    // Orders of the account that could be the one.
    int matches = 0;
};

// How far the laboratory's date of a lab order may be from the one posted.
constexpr qint64 kPostedDateToleranceS = 120;

// `history` holds the account's last orders, `asked` of them asked for;
// `claimed` the ids other products of the order already hold. An order not
// claimed, of the same reference, dated within the tolerance of the posted
// date (read as an instant, whatever form the laboratory writes it in), is
// a candidate; of several, those neither validated nor paid, then those of
// the expected amount. Exactly one is the one; none while the history was
// not cut short means it never arrived.
TRegistrationLookup RegistrationLookup(const TSendStageEntry& entry, const std::vector<const HistoConsoCommande2*>& history,
                                       int asked, const std::vector<qint32>& claimed);
