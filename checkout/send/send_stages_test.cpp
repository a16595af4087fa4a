/*
 * Checks the record of a sending's progress against files in a temporary folder, then the decision
 * on a registration that got no answer. The first test fills one object, saves it and reads the
 * file with a second one, so that what is compared has been through the disk. The second gives the
 * loader damaged files and the writer a path it cannot use. The last builds history rows with a
 * small helper and runs them through a table of cases sharing one posted entry, then repeats two
 * of the lookups with that entry's date or amount taken away.
 */
#include "checkout/send/send_stages.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/contract/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SendStages, WhatASendingDidComesBackFromItsFile)
{
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("OrderBackup.sending"));
    TSendStages stages;
    stages.Load(path);
    EXPECT_TRUE(stages.Entries().empty()) << "no file, no stage";
    // The reference stays good while another entry is added below, since a std::map does not move
    // its nodes; it is read again after the reload to compare the posted date.
    TSendStageEntry& prints = stages.Entry(QStringLiteral("prints"));
    prints.stage = TSendStage::FileSent;
    prints.id = 90001;
    prints.number = QStringLiteral("LC1-90001");
    prints.posted = QStringLiteral("2026-12-28T08:00:00.123+00:00");
    prints.reference = QStringLiteral("Ref é 1");
    prints.main = true;
    prints.amount = 7.25;
    // Just the stage is set, so the reload must give this entry the defaults of the others: amount
    // -1 and main false.
    stages.Entry(QStringLiteral("mediasave-0")).stage = TSendStage::Registering;
    stages.SetUploadFolder(QStringLiteral("#42_2026-12-28T08_00_00"));
    stages.SetUploadFiles({QStringLiteral("1_080000123.jpg"), QStringLiteral("2_080000456.png")});
    // The backslashes and the accented letter have to survive the file's escaping and encoding.
    stages.Burn() = {1, {QStringLiteral("KZT 1.2 2026-12-28")}, {QStringLiteral("\\DCIM\\100VANDR\\été.jpg")}};
    stages.Save();

    TSendStages back;
    back.Load(path);
    ASSERT_EQ(back.Entries().size(), 2u);
    const TSendStageEntry* p = back.Find(QStringLiteral("prints"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->stage, TSendStage::FileSent);
    EXPECT_EQ(p->id, 90001);
    EXPECT_EQ(p->number, QStringLiteral("LC1-90001"));
    EXPECT_EQ(p->posted, prints.posted);
    EXPECT_EQ(p->reference, QStringLiteral("Ref é 1"));
    EXPECT_TRUE(p->main);
    EXPECT_EQ(p->amount, 7.25);
    EXPECT_EQ(back.Find(QStringLiteral("mediasave-0"))->amount, -1) << "not known";
    EXPECT_EQ(back.Find(QStringLiteral("mediasave-0"))->stage, TSendStage::Registering);
    EXPECT_FALSE(back.Find(QStringLiteral("mediasave-0"))->main);
    EXPECT_EQ(back.UploadFolder(), QStringLiteral("#42_2026-12-28T08_00_00"));
    EXPECT_EQ(back.UploadFiles(), stages.UploadFiles());
    EXPECT_EQ(back.Burn().discs, 1);
    EXPECT_EQ(back.Burn().volumes, QStringList{QStringLiteral("KZT 1.2 2026-12-28")});
    EXPECT_EQ(back.Burn().files, QStringList{QStringLiteral("\\DCIM\\100VANDR\\été.jpg")});
    TSendStages other;
    // Set before loading, to show that Load clears what the object held even when it finds no
    // file.
    other.Burn().discs = 3;
    other.Load(QDir(tmp.path()).filePath(QStringLiteral("none.sending")));
    EXPECT_EQ(other.Burn().discs, 0) << "another sending burnt nothing";
    back.Drop(QStringLiteral("prints"));
    back.Save();
    // The entry is already gone from memory; reading again proves that it also left the file.
    back.Load(path);
    EXPECT_EQ(back.Find(QStringLiteral("prints")), nullptr);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("OrderBackup.sending")})
        << "replaced whole, no temporary left";
}

TEST(SendStages, AFileThatCannotBeReadOrWrittenIsTold)
{
    QTemporaryDir tmp;
    // Wrong at three levels: text that ends inside a string, valid JSON whose root is an array,
    // and a well-formed file naming a stage that TSendStage does not have.
    const struct {
        const char* name;
        const char* content;
    } damaged[] = {{"cut", "{\"products\": {\"prints\": {\"stage\": \"regis"}, {"not an object", "[1, 2]"},
                   {"unknown stage", "{\"products\": {\"prints\": {\"stage\": \"shipped\"}}}"}};
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(tmp.path()).filePath(QString::fromLatin1(c.name));
        TAppTools::WriteByteArrayToFile(QByteArray(c.content), path);
        TSendStages stages;
        EXPECT_THROW(stages.Load(path), Exception);
    }
    TSendStages stages;
    // Loading passes, because a missing file means no stage yet. The missing folder shows when
    // Save has to write into it.
    stages.Load(QDir(tmp.path()).filePath(QStringLiteral("no such folder/OrderBackup.sending")));
    stages.Entry(QStringLiteral("prints")).stage = TSendStage::Registering;
    EXPECT_THROW(stages.Save(), Exception);
    // Without a path nothing is kept, and nothing fails.
    TSendStages none;
    none.Load(QString());
    none.Entry(QStringLiteral("prints")).stage = TSendStage::Paid;
    EXPECT_NO_THROW(none.Save());
}

// Builds one order of the history. The default amount, 12.5, is the one the entry below expects,
// so a row differs by price just where a test says so. No status is set, which the lookup has to
// take as neither validated nor paid.
std::unique_ptr<HistoConsoCommande2> row(qint32 id, const char* number, const char* reference, const char* date,
                                         double amount = 12.5)
{
    auto h = std::make_unique<HistoConsoCommande2>();
    h->SetId(id);
    h->SetMontant(amount);
    h->SetNumero(QString::fromLatin1(number));
    h->SetReference(QString::fromLatin1(reference));
    auto d = std::make_unique<TXSDateTime>();
    d->XSToNative(QString::fromLatin1(date));
    h->SetDateCommande(std::move(d));
    return h;
}

// A lab order whose registration got no answer, looked up in the account's
// history by the customer's reference, its date within the tolerance
// whatever form the laboratory writes it in, and its amount among twins.
TEST(SendStages, ARegistrationWithoutAnswerIsSettledByTheHistoryOrNot)
{
    const char* posted = "2026-12-28T08:00:00.250+00:00";
    TXSDateTime postedDate;
    postedDate.XSToNative(QString::fromLatin1(posted));
    TSendStageEntry entry;
    entry.stage = TSendStage::Registering;
    // Written back from the parsed date rather than copied from the literal, so the entry holds
    // the text form that TXSDateTime produces.
    entry.posted = postedDate.NativeToXS();
    entry.reference = QStringLiteral("R1");
    entry.amount = 12.5;

    const auto mine = row(90005, "LC1-90005", "R1", posted);
    // Same reference, date and amount as the previous row: the ids claimed by other products are
    // what can separate the two.
    const auto twin = row(90006, "LC1-90006", "R1", posted);
    const auto otherDate = row(90004, "LC1-90004", "R1", "2026-12-28T07:50:00.000+00:00");
    // The same instant in the laboratory's own forms, and a few seconds on.
    const auto otherZone = row(90007, "LC1-90007", "R1", "2026-12-28T09:00:00+01:00");
    // 09:00:00 at +01:00 is 08:00:00 UTC, 0.25 s before the posted instant; this one is 4.75 s
    // after it. Both fall within the 120 s tolerance, while 07:50 above is ten minutes away and
    // does not.
    const auto utc = row(90008, "LC1-90008", "R1", "2026-12-28T08:00:05Z");
    const auto twinOtherAmount = row(90009, "LC1-90009", "R1", posted, 3.0);
    // Another customer's order of the same moment, already validated and paid.
    auto paidTwin = row(90010, "LC1-90010", "R1", posted);
    // Status and payment break ties without excluding: beside an open twin this order is set
    // aside, alone it is still the one found.
    paidTwin->SetStatut(HistoConsoCommande_StatutCommande::Recue);
    paidTwin->SetStatutPaiement(QStringLiteral("Accepted"));
    const auto otherRef = row(90003, "LC1-90003", "R2", posted);
    // Reference and date both match, yet an order without a number must not count as a candidate.
    const auto noNumber = row(90002, "", "R1", posted);
    using R = TRegistrationLookup;
    // A history shorter than `asked` is complete, so no match means never registered: 3 rows of
    // 100 give NotRegistered. With 2 rows of 2 asked, older orders may lie beyond the list and the
    // result stays Unsettled. In the case of three twins, the amount removes 90009 and still
    // leaves 90005 and 90006, so neither is chosen.
    const struct {
        const char* name;
        std::vector<const HistoConsoCommande2*> history;
        int asked;
        std::vector<qint32> claimed;
        R::TResult result;
        qint32 id;
    } cases[] = {
        {"found among others", {otherDate.get(), mine.get(), otherRef.get()}, 100, {}, R::Found, 90005},
        {"none of that date and reference", {otherDate.get(), otherRef.get(), noNumber.get()}, 100, {}, R::NotRegistered, 0},
        {"empty history", {}, 100, {}, R::NotRegistered, 0},
        {"history cut short", {otherDate.get(), otherRef.get()}, 2, {}, R::Unsettled, 0},
        {"two alike", {mine.get(), twin.get()}, 100, {}, R::Unsettled, 0},
        {"the twin held by another product", {mine.get(), twin.get()}, 100, {90006}, R::Found, 90005},
        {"the only match held by another product", {mine.get()}, 100, {90005}, R::NotRegistered, 0},
        {"dated in another zone", {otherDate.get(), otherZone.get()}, 100, {}, R::Found, 90007},
        {"dated a few seconds on, in UTC", {otherRef.get(), utc.get()}, 100, {}, R::Found, 90008},
        {"twins told apart by the amount", {twinOtherAmount.get(), mine.get()}, 100, {}, R::Found, 90005},
        {"twins of the same amount", {mine.get(), twin.get(), twinOtherAmount.get()}, 100, {}, R::Unsettled, 0},
        {"a twin validated and paid", {paidTwin.get(), mine.get()}, 100, {}, R::Found, 90005},
        {"only a validated one", {paidTwin.get()}, 100, {}, R::Found, 90010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRegistrationLookup found = RegistrationLookup(entry, c.history, c.asked, c.claimed);
        EXPECT_EQ(found.result, c.result);
        EXPECT_EQ(found.id, c.id);
        // Id and number come together: both are filled when an order is found, and both stay empty
        // otherwise, even when several candidates matched.
        EXPECT_EQ(found.number.isEmpty(), c.id == 0);
    }
    // A post whose date was never recorded cannot be recognised.
    TSendStageEntry undated = entry;
    // With its date, this entry would give NotRegistered here, the one row being ten minutes off
    // in a complete history. Without it, absence proves nothing.
    undated.posted.clear();
    EXPECT_EQ(RegistrationLookup(undated, {otherDate.get()}, 100, {}).result, R::Unsettled);
    // The laboratory prices it itself: twins stay twins.
    TSendStageEntry unpriced = entry;
    // The same history gives 90005 when 12.5 is expected; a negative amount switches that
    // comparison off and both rows remain.
    unpriced.amount = -1;
    EXPECT_EQ(RegistrationLookup(unpriced, {twinOtherAmount.get(), mine.get()}, 100, {}).result, R::Unsettled);
}

} // namespace
