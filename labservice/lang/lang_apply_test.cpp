#include "labservice/lang/lang_apply.h"

#include "foundation/texts/lang_text.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/lang/testsupport/lang_fixture.h"

#include <iterator>

namespace {

// Texts are process-wide: each test makes its own and forgets the language.
class LangApplyTest : public LangFixture
{
protected:
    void TearDown() override
    {
        TLangApply::Reset();
        LangFixture::TearDown();
    }
};

TEST_F(LangApplyTest, TextsGoFromLanguageToLanguageThroughTheirKeys)
{
    auto& prints = TLangText::Create(QStringLiteral("Apply.Prints  "));
    auto& lines = TLangText::Create(QStringLiteral("Apply.One\r\nTwo"));
    auto& unknown = TLangText::Create(QStringLiteral("Apply.Unknown "));
    auto fr = makeDico(QStringLiteral("fr"), {{QStringLiteral("Apply.Prints"), QStringLiteral("Tirages")},
                                              {QStringLiteral("Apply.One\nTwo"), QStringLiteral("Un\nDeux")}});
    auto de = makeDico(QStringLiteral("de"), {{QStringLiteral("Apply.Prints"), QStringLiteral("Abz\u00fcge")}});
    const TLangDico frTable = TLangTools::PrepareLangDico(fr.get(), nullptr);
    const TLangDico deTable = TLangTools::PrepareLangDico(de.get(), nullptr);

    bool refreshed = false;
    TLangApply::Apply(frTable, [&] { refreshed = HasTranslateProc() && LangDicoApplied(); });
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(prints.Text(), QStringLiteral("Tirages"));
    EXPECT_EQ(lines.Text(), QStringLiteral("Un\nDeux"));
    // A key the table lacks leaves the normalised source text.
    EXPECT_EQ(unknown.Text(), QStringLiteral("Apply.Unknown"));
    EXPECT_FALSE(HasTranslateProc());
    EXPECT_EQ(LangDicoApplied(), nullptr);

    // German is reached from the French texts; a key German lacks goes back
    // to English rather than staying French.
    TLangApply::Apply(deTable);
    EXPECT_EQ(prints.Text(), QStringLiteral("Abz\u00fcge"));
    EXPECT_EQ(lines.Text(), QStringLiteral("Apply.One\nTwo"));

    TLangApply::Apply(frTable);
    EXPECT_EQ(prints.Text(), QStringLiteral("Tirages"));
    // Twice into the same language changes nothing.
    TLangApply::Apply(frTable);
    EXPECT_EQ(prints.Text(), QStringLiteral("Tirages"));
    EXPECT_EQ(lines.Text(), QStringLiteral("Un\nDeux"));
}

TEST_F(LangApplyTest, AShownTextLeadsBackToItsSourceUntilTheLanguageIsForgotten)
{
    auto& cancel = TLangText::Create(QStringLiteral("Source.Cancel"));
    auto de = makeDico(QStringLiteral("de"), {{QStringLiteral("Source.Cancel"), QStringLiteral("Abbrechen")}});
    TLangApply::Apply(TLangTools::PrepareLangDico(de.get(), nullptr));
    ASSERT_EQ(cancel.Text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(TLangApply::SourceOf(QStringLiteral("Abbrechen")), QStringLiteral("Source.Cancel"));
    // Normalised as the keys are; a text of no translation stands for itself.
    EXPECT_EQ(TLangApply::SourceOf(QStringLiteral("Abbrechen \r")), QStringLiteral("Source.Cancel"));
    EXPECT_EQ(TLangApply::SourceOf(QStringLiteral("Source.Other")), QStringLiteral("Source.Other"));
    TLangApply::Reset();
    EXPECT_EQ(TLangApply::SourceOf(QStringLiteral("Abbrechen")), QStringLiteral("Abbrechen"));
}

TEST_F(LangApplyTest, EqualTranslationsLeadBackToTheirOwnKeys)
{
    auto& save = TLangText::Create(QStringLiteral("Apply.Save"));
    auto& store = TLangText::Create(QStringLiteral("Apply.Store"));
    auto fr = makeDico(QStringLiteral("fr"), {{QStringLiteral("Apply.Save"), QStringLiteral("Enregistrer")},
                                              {QStringLiteral("Apply.Store"), QStringLiteral("Enregistrer")}});
    auto de = makeDico(QStringLiteral("de"), {{QStringLiteral("Apply.Save"), QStringLiteral("Speichern")},
                                              {QStringLiteral("Apply.Store"), QStringLiteral("Ablegen")}});
    TLangApply::Apply(TLangTools::PrepareLangDico(fr.get(), nullptr));
    EXPECT_TRUE(TLangTools::trEqual(save.Text(), store.Text()));
    TLangApply::Apply(TLangTools::PrepareLangDico(de.get(), nullptr));
    EXPECT_EQ(save.Text(), QStringLiteral("Speichern"));
    EXPECT_EQ(store.Text(), QStringLiteral("Ablegen"));
}

TEST_F(LangApplyTest, FamiliesAreCutToTheIdsTheTableKnows)
{
    auto& family = TLangTextArray::Create(QStringLiteral("Apply.Format%03d"), 1, 5);
    auto com = makeDico(QStringLiteral("fr"), {{QStringLiteral("Apply.Format001"), QStringLiteral("10x15")},
                                               {QStringLiteral("Apply.Format002"), QString()},
                                               {QStringLiteral("Apply.Format004"), QStringLiteral("20x30")}});
    TLangApply::Apply(TLangTools::PrepareLangDico(nullptr, com.get()));
    EXPECT_EQ(family.MaxId(), 2);
    EXPECT_EQ(family.Text(1), QStringLiteral("10x15"));
    EXPECT_EQ(family.Text(2), QStringLiteral("Apply.Format002"));
    EXPECT_EQ(family.Text(3), QString());

    // A later table that knows more ids extends the family again from its keys.
    auto de = makeDico(QStringLiteral("de"), {{QStringLiteral("Apply.Format001"), QStringLiteral("10x15 cm")},
                                              {QStringLiteral("Apply.Format002"), QStringLiteral("13x18 cm")},
                                              {QStringLiteral("Apply.Format003"), QStringLiteral("15x20 cm")}});
    TLangApply::Apply(TLangTools::PrepareLangDico(nullptr, de.get()));
    EXPECT_EQ(family.MaxId(), 3);
    EXPECT_EQ(family.Text(2), QStringLiteral("13x18 cm"));
    EXPECT_EQ(family.Text(3), QStringLiteral("15x20 cm"));
}

// A control's wording is led back to its key through what the previous
// language translated, texts and controls alike; the first source of a
// translation wins and a wording nobody translated stays as it stands.
TEST_F(LangApplyTest, ControlsLeadThePreviousLanguageBackToItsKeys)
{
    (void)TLangText::Create(QStringLiteral("Ctl.Save"));
    (void)TLangText::Create(QStringLiteral("Ctl.Store"));
    (void)TLangText::Create(QStringLiteral("Ctl.Open"));
    auto fr = makeDico(QStringLiteral("fr"), {{QStringLiteral("Ctl.Save"), QStringLiteral("Enregistrer")},
                                              {QStringLiteral("Ctl.Store"), QStringLiteral("Enregistrer")},
                                              {QStringLiteral("Ctl.Open"), QStringLiteral("Ouvrir")},
                                              {QStringLiteral("Ctl.Close"), QStringLiteral("Fermer")}});
    auto de = makeDico(QStringLiteral("de"), {{QStringLiteral("Ctl.Save"), QStringLiteral("Speichern")},
                                              {QStringLiteral("Ctl.Store"), QStringLiteral("Ablegen")},
                                              {QStringLiteral("Ctl.Open"), QStringLiteral("\u00d6ffnen")},
                                              {QStringLiteral("Ctl.Close"), QStringLiteral("Schlie\u00dfen")}});
    const TLangDico frTable = TLangTools::PrepareLangDico(fr.get(), nullptr);
    const TLangDico deTable = TLangTools::PrepareLangDico(de.get(), nullptr);

    // The close button is a control only: French reaches it from its key.
    QString closeWording;
    TLangApply::Apply(frTable, [&] { closeWording = TranslateText(QStringLiteral("Ctl.Close")); });
    EXPECT_EQ(closeWording, QStringLiteral("Fermer"));

    struct TCase {
        QString shown;
        QString expected;
    };
    const TCase cases[] = {
        {QStringLiteral("Ouvrir"), QStringLiteral("\u00d6ffnen")},
        {QStringLiteral("Fermer  "), QStringLiteral("Schlie\u00dfen")},
        // PrepareLangDico marks the second equal wording: both lead back.
        {frTable.value(QStringLiteral("Ctl.Save")), QStringLiteral("Speichern")},
        {frTable.value(QStringLiteral("Ctl.Store")), QStringLiteral("Ablegen")},
        {QStringLiteral("Ctl.Open"), QStringLiteral("\u00d6ffnen")},
        {QStringLiteral("Nobody's wording"), QStringLiteral("Nobody's wording")},
    };
    QStringList got;
    TLangApply::Apply(deTable, [&] {
        for (const TCase& c : cases)
            got << TranslateText(c.shown);
    });
    ASSERT_EQ(got.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], cases[i].expected) << cases[i].shown.toStdString();

    // A language applied without any control asking still leads the next
    // one's controls back, and only from the language just before.
    auto it = makeDico(QStringLiteral("it"), {{QStringLiteral("Ctl.Save"), QStringLiteral("Salva")},
                                              {QStringLiteral("Ctl.Open"), QStringLiteral("Apri")}});
    TLangApply::Apply(frTable);
    QString openWording;
    QString staleWording;
    TLangApply::Apply(TLangTools::PrepareLangDico(it.get(), nullptr), [&] {
        openWording = TranslateText(QStringLiteral("Ouvrir"));
        staleWording = TranslateText(QStringLiteral("Speichern"));
    });
    EXPECT_EQ(openWording, QStringLiteral("Apri"));
    EXPECT_EQ(staleWording, QStringLiteral("Speichern"));
}

// A control's source that the previous language words otherwise comes back
// as itself, even where it is also that language's wording of another key
// (Italian words "Notes" as "Note" and "Note" as "Nota").
TEST_F(LangApplyTest, ASourceThatIsAlsoAnotherKeysWordingStaysItsOwnKey)
{
    auto it = makeDico(QStringLiteral("it"), {{QStringLiteral("Notes"), QStringLiteral("Note")},
                                              {QStringLiteral("Note"), QStringLiteral("Nota")},
                                              {QStringLiteral("Print"), QStringLiteral("Stampa")}});
    auto pl = makeDico(QStringLiteral("pl"), {{QStringLiteral("Notes"), QStringLiteral("Uwagi")},
                                              {QStringLiteral("Note"), QStringLiteral("Notatka")},
                                              {QStringLiteral("Print"), QStringLiteral("Drukuj")}});
    const TLangDico itTable = TLangTools::PrepareLangDico(it.get(), nullptr);
    const TLangDico plTable = TLangTools::PrepareLangDico(pl.get(), nullptr);
    const TLangDico english = {{QStringLiteral("Notes"), QStringLiteral("Notes")},
                               {QStringLiteral("Note"), QStringLiteral("Note")},
                               {QStringLiteral("Print"), QStringLiteral("Print")}};
    // Two controls translating their source at each application, as a
    // form's texts do, and one showing what code set in Italian.
    const auto shown = [](const TLangDico& table, const QStringList& texts) {
        QStringList out;
        TLangApply::Apply(table, [&] {
            for (const QString& t : texts)
                out << TranslateText(t);
        });
        return out;
    };
    const QStringList sources = {QStringLiteral("Note"), QStringLiteral("Notes")};
    EXPECT_EQ(shown(itTable, sources), (QStringList{QStringLiteral("Nota"), QStringLiteral("Note")}));
    EXPECT_EQ(shown(english, sources), sources);
    EXPECT_EQ(shown(itTable, sources), (QStringList{QStringLiteral("Nota"), QStringLiteral("Note")}));
    EXPECT_EQ(shown(plTable, sources), (QStringList{QStringLiteral("Notatka"), QStringLiteral("Uwagi")}));
    // Italian's own wording, no source of its own, still leads back to its key.
    shown(itTable, sources);
    EXPECT_EQ(shown(plTable, {QStringLiteral("Stampa")}), QStringList{QStringLiteral("Drukuj")});
}

} // namespace
