/*
 * Checks the record dump in two ways: against exact expected text for two hand-built records, and
 * by searching the dump of each contract class after record_fill has set its fields. The exact
 * texts pin down indentation, quoting and property order, while the sweep covers classes that have
 * no test of their own.
 */
#include "labservice/contract/record_text.h"
#include "labservice/contract/records.h"
#include "labservice/testsupport/record_fill.h"

#include <gtest/gtest.h>

TEST(RecordText, ShowsSpecifiedFieldsAndMasksSecrets)
{
    Demandeur2 asker;
    asker.SetLogin(QStringLiteral("kiosk7"));
    asker.SetPassword(QStringLiteral("[pw]s3cr3t[/pw]"));
    asker.SetTypeDemandeur(Demandeur_Profil::Consommateur);
    EXPECT_EQ(ContractRecordText(asker), QStringLiteral("Demandeur2\n"
                                                        "  Login = \"kiosk7\"\n"
                                                        "  Password = ***\n"
                                                        "  TypeDemandeur = Consommateur\n"));
}

TEST(RecordText, NestedRecordsAndArraysAreIndented)
{
    LangDico2 dico;
    dico.SetIsoCode(QStringLiteral("fr"));
    // The date-time is an object property, but its text stands on the field's own line with no
    // fields listed below it.
    dico.SetLastUpdate(TXSDateTime::FromDateTime(TDateTime::FromFields(2024, 5, 2, 8, 0)));
    ArrayOfTranslation entries;
    entries.push_back(std::make_unique<Translation2>());
    // The array owns the new element after push_back, so it is filled in through back().
    entries.back()->SetInitialString(QStringLiteral("Yes"));
    entries.back()->SetTranslatedString(QStringLiteral("Oui"));
    dico.SetTranslations(std::move(entries));
    EXPECT_EQ(ContractRecordText(dico), QStringLiteral("LangDico2\n"
                                                       "  IsoCode = \"fr\"\n"
                                                       "  LastUpdate = 2024-05-02T08:00:00.000\n"
                                                       "  Translations = [1]\n"
                                                       "    [0] Translation2\n"
                                                       "      InitialString = \"Yes\"\n"
                                                       "      TranslatedString = \"Oui\"\n"));
}

// Over every class, fully set: no secret value reaches the text, every other
// field shows.
TEST(RecordText, NoSecretValueAppearsForAnyRecord)
{
    for (const TRttiClass* cls : ContractClasses()) {
        SCOPED_TRACE(qPrintable(cls->Name()));
        auto obj = cls->Create();
        record_fill::FillAll(*obj, 1);
        const QString text = ContractRecordText(*obj);
        for (const TRttiProperty* p : cls->Properties()) {
            if (p->secret) {
                // The two leading spaces match at any depth, since deeper lines only have more of
                // them.
                EXPECT_TRUE(text.contains(QStringLiteral("  ") + p->name + QStringLiteral(" = ***\n")));
                // std::get throws for another alternative, so this relies on secret fields holding
                // strings.
                const QString value = std::get<QString>(p->getValue(*obj));
                // The filled value must not be empty, because every text contains the empty
                // string.
                EXPECT_FALSE(text.contains(value)) << qPrintable(p->name);
            } else {
                EXPECT_TRUE(text.contains(QStringLiteral("  ") + p->name + QStringLiteral(" = ")))
                    << qPrintable(p->name);
            }
        }
    }
}
