/*
 * Takes translatable texts through creation, language changes and formatting, and reads the real
 * log in a temporary directory to check what they report. A language change here means installing
 * a hook, for arrays also the dictionary being applied, and then calling CollectConstTranslate.
 * That pass visits every registered text, those of earlier tests included, so tests use source
 * strings of their own. No test here installs a source hook, so texts are translated from their
 * current content and arrays find their range through the dictionary.
 */
#include "foundation/texts/lang_text.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/translate_hook.h"
#include "foundation/tools/app_tools.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Texts live in one process-wide registry: every test makes texts of its own
// and leaves no hook or dictionary behind.
class LangTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        // The fixed clock is set before the log opens, because logEntries looks for a file name
        // that contains this very day.
        TLogFile::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
        TLogFile::SetDebugSink([](const QString&) {});
        TLogFile::GlobalOpen(fTmp.path(), TLogLevel::Debug, 0, QString(), false);
    }

    // The log is closed here, before the fixture's members are destroyed, so the file is no longer
    // open when fTmp removes its directory.
    void TearDown() override
    {
        SetTranslateProc(nullptr);
        SetLangDicoApplied(nullptr);
        TLogFile::GlobalClose();
        TLogFile::SetClock({});
        TLogFile::SetDebugSink({});
    }

    // The log's entry texts, without level, time and thread.
    QStringList logEntries() const
    {
        // The name depends on the clock set in SetUp; change both together. A file that cannot be
        // opened gives an empty list.
        QFile f(QDir(fTmp.path()).filePath(QStringLiteral("KV-20240305.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        // Entry lines are reduced to their level plus everything after the fourth colon, so colons
        // within the message itself survive. A line starting with "[" carries the exception of the
        // entry before it and is kept whole; other lines are dropped.
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("DEBUG ")) || line.startsWith(QLatin1String("ERROR ")))
                out << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + line.section(QLatin1Char(':'), 4);
            else if (line.startsWith(QLatin1Char('[')))
                out << line;
        return out;
    }

    // The hook owns a copy of the table, so callers may pass a temporary. A text the table lacks
    // comes back unchanged.
    static void installDictionary(const QHash<QString, QString>& table)
    {
        SetTranslateProc([table](const QString& s) { return table.value(s, s); });
    }

    QTemporaryDir fTmp;
};

// The marker is replaced each time the text is read; the stored text keeps it. Other casing or a
// missing closing brace leaves the text as it is.
TEST_F(LangTextTest, TextReplacesEveryAppMarkerCaseSensitively)
{
    const QString app = TAppTools::GetAppNameStrForUI();
    struct Case { QString source; QString want; };
    const Case cases[] = {
        {QStringLiteral("Welcome to {APP}"), QStringLiteral("Welcome to ") + app},
        {QStringLiteral("{APP} {APP}!"), app + QLatin1Char(' ') + app + QLatin1Char('!')},
        {QStringLiteral("{app} and {APP "), QStringLiteral("{app} and {APP ")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(TLangText::Create(c.source).Text(), c.want);
    }
}

// The marker is replaced first, so the application name is already part of the format when the
// arguments go in.
TEST_F(LangTextTest, TextWithArgumentsFormatsAfterTheAppMarker)
{
    auto& t = TLangText::Create(QStringLiteral("{APP}: %d photos of %s, %.1f%%"));
    EXPECT_EQ(t.Text({3, QStringLiteral("Anna"), 12.5}),
              TAppTools::GetAppNameStrForUI() + QStringLiteral(": 3 photos of Anna, 12.5%"));
    // An empty log shows that formatting did not fall back to the unformatted text.
    EXPECT_TRUE(logEntries().isEmpty());
}

// The fallback returns the text that was handed to Format, where the marker is already replaced;
// the log quotes that same text.
TEST_F(LangTextTest, BadArgumentLogsOneErrorAndGivesTheTextUnformatted)
{
    auto& t = TLangText::Create(QStringLiteral("{APP} order %d"));
    const QString got = t.Text({QStringLiteral("not a number")});
    EXPECT_EQ(got, TAppTools::GetAppNameStrForUI() + QStringLiteral(" order %d"));
    // One failure gives two lines: the ERROR entry with the text, then the exception's class and
    // message.
    const QStringList want{
        QStringLiteral("ERROR TLangTextBase.Format on \"") + got + QLatin1Char('"'),
        QStringLiteral("[EConvertError]Format '") + got
            + QStringLiteral("' invalid or incompatible with argument: \"%d\" given a text (argument 0)"),
    };
    EXPECT_EQ(logEntries(), want);
}

TEST_F(LangTextTest, FormatNeverRaises)
{
    // Two fields with one argument: the first could be filled, yet the result is the whole format
    // untouched, not a half-filled text.
    EXPECT_EQ(TLangTextBase::Format(QStringLiteral("%s %s"), {QStringLiteral("one")}), QStringLiteral("%s %s"));
    EXPECT_EQ(TLangTextBase::Format(QStringLiteral("%s %s"), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("a b"));
}

// With no hook the pass still runs and commits, but each text is handed back as its own
// translation.
TEST_F(LangTextTest, WithoutHookTranslationKeepsTheSourceText)
{
    auto& t = TLangText::Create(QStringLiteral("Unchanged without a hook"));
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(t.Text(), QStringLiteral("Unchanged without a hook"));
}

// Each pass gives the hook the text's present content, not its source. The second dictionary
// therefore has "Tirages" as its key; an entry for "Prints" would not be found any more.
TEST_F(LangTextTest, HookTranslatesInPlaceAndFromThePreviousLanguage)
{
    auto& prints = TLangText::Create(QStringLiteral("Prints"));
    auto& cart = TLangText::Create(QStringLiteral("Cart of {APP}"));
    // Keys and translations contain the marker itself, since the pass works on stored texts.
    installDictionary({{QStringLiteral("Prints"), QStringLiteral("Tirages")},
                       {QStringLiteral("Cart of {APP}"), QStringLiteral("Panier de {APP}")}});
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(prints.Text(), QStringLiteral("Tirages"));
    EXPECT_EQ(cart.Text(), QStringLiteral("Panier de ") + TAppTools::GetAppNameStrForUI());

    // Twice into the same language changes nothing.
    TLangTextBase::CollectConstTranslate();
    // The second pass looks up "Tirages", which this table lacks, so it stays.
    EXPECT_EQ(prints.Text(), QStringLiteral("Tirages"));

    // The next language is reached from the previous one's text.
    installDictionary({{QStringLiteral("Tirages"), QStringLiteral("Abzüge")}});
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(prints.Text(), QStringLiteral("Abzüge"));
    // The trace is written just when the present content is "Prints", which here holds for the
    // first pass alone.
    EXPECT_TRUE(logEntries().contains(QStringLiteral("DEBUG TLangText.OnCollectTranslate: Prints -> Tirages")));
}

// The message is fixed when the exception is built: the pass changes t in place, but not the
// exception made before it.
TEST_F(LangTextTest, ExceptionKeepsTheLanguageOfItsCreation)
{
    auto& t = TLangText::Create(QStringLiteral("Card refused"));
    const EUser before(t);
    installDictionary({{QStringLiteral("Card refused"), QStringLiteral("Carte refusée")}});
    TLangTextBase::CollectConstTranslate();
    const EUser after(t);
    EXPECT_EQ(before.Message(), QStringLiteral("Card refused"));
    EXPECT_EQ(after.Message(), QStringLiteral("Carte refusée"));
}

// Until a pass runs, each slot holds the mask formatted with its id, so id 1 with "%03d" ends in
// "001". An id outside the range gives an empty text, with arguments too, as an empty slot is not
// formatted.
TEST_F(LangTextTest, ArrayHoldsItsKeysBeforeAnyLanguage)
{
    auto& a = TLangTextArray::Create(QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format%03d"), 1, 99);
    EXPECT_EQ(a.Text(1), QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format001"));
    EXPECT_EQ(a.Text(99), QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format099"));
    EXPECT_EQ(a.Text(0), QString());
    EXPECT_EQ(a.Text(100), QString());
    EXPECT_EQ(a.Text(100, {1}), QString());
    EXPECT_EQ(a.MinId(), 1);
    EXPECT_EQ(a.MaxId(), 99);
    EXPECT_EQ(a.MaxMaxId(), 99);
}

// A language's dictionary for the array: the keys of ids minId..lastKnown
// translated as "label <id>".
TLangDico arrayDico(const QString& mask, int minId, int lastKnown)
{
    TLangDico dico;
    // A minId above the array's own first id leaves that first id unknown, which empties the
    // array.
    for (int k = minId; k <= lastKnown; ++k)
        dico.insert(FormatText(mask, {k}), QStringLiteral("label %1").arg(k));
    return dico;
}

// An array recomputes its range only when both a hook and a dictionary are present, so both are
// set before the pass. The dictionary is withdrawn afterwards; the hook stays until it is replaced
// or TearDown clears it.
void applyLanguage(const TLangDico& dico)
{
    SetTranslateProc([dico](const QString& s) { return dico.value(s, s); });
    SetLangDicoApplied(std::make_shared<const TLangDico>(dico));
    TLangTextBase::CollectConstTranslate();
    SetLangDicoApplied(nullptr);
}

TEST_F(LangTextTest, ArrayIsCutToTheKnownIdsAndGrowsBack)
{
    const QString mask = QStringLiteral("Test.Cut.Format%03d");
    auto& a = TLangTextArray::Create(mask, 1, 99);

    // Id 47 is the first one missing, so the range ends at 47 - 1 = 46.
    applyLanguage(arrayDico(mask, 1, 46));
    EXPECT_EQ(a.MaxId(), 46);
    EXPECT_EQ(a.MaxMaxId(), 99);
    EXPECT_EQ(a.Text(46), QStringLiteral("label 46"));
    EXPECT_EQ(a.Text(47), QString());

    // Slots 1 to 46 already hold labels, which the hook returns unchanged; 47 to 99 are added
    // again as keys and then translated.
    applyLanguage(arrayDico(mask, 1, 99));
    EXPECT_EQ(a.MaxId(), 99);
    EXPECT_EQ(a.Text(46), QStringLiteral("label 46"));
    EXPECT_EQ(a.Text(47), QStringLiteral("label 47"));
    EXPECT_EQ(a.Text(99), QStringLiteral("label 99"));

    // The range stops at the first unknown id. Id 1 is missing, so the maximum becomes 0 and ids 2
    // to 99 are unreachable although the dictionary has them.
    applyLanguage(arrayDico(mask, 2, 99));
    EXPECT_EQ(a.MaxId(), 0);
    for (int id : {0, 1, 2, 99})
        EXPECT_EQ(a.Text(id), QString()) << id;
}

TEST_F(LangTextTest, ArrayKeepsItsRangeWhenNoDictionaryIsApplied)
{
    const QString mask = QStringLiteral("Test.Keep.Format%03d");
    auto& a = TLangTextArray::Create(mask, 5, 7);
    // A hook but no dictionary being applied: slots translated, range kept.
    installDictionary({{FormatText(mask, {6}), QStringLiteral("six")}});
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(a.MaxId(), 7);
    EXPECT_EQ(a.Text(5), FormatText(mask, {5}));
    EXPECT_EQ(a.Text(6), QStringLiteral("six"));

    // A dictionary but no hook: nothing changes.
    SetTranslateProc(nullptr);
    // The empty dictionary knows none of the ids and would cut the array to nothing, but without a
    // hook it is not consulted.
    SetLangDicoApplied(std::make_shared<const TLangDico>());
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(a.MaxId(), 7);
    EXPECT_EQ(a.Text(6), QStringLiteral("six"));
}

// The translated slot is itself the format. Slot 2 keeps its key, which has no field, so the
// argument is ignored.
TEST_F(LangTextTest, ArraySlotsFormatTheirArguments)
{
    const QString mask = QStringLiteral("Test.Args.Format%d");
    auto& a = TLangTextArray::Create(mask, 1, 2);
    installDictionary({{FormatText(mask, {1}), QStringLiteral("%d copies")}});
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(a.Text(1, {4}), QStringLiteral("4 copies"));
    EXPECT_EQ(a.Text(1, {QStringLiteral("x")}), QStringLiteral("%d copies"));
    EXPECT_EQ(a.Text(2, {4}), QStringLiteral("Test.Args.Format2"));
}

// With the maximum below the minimum, the range ends at minId - 1 = 2. Applying an empty
// dictionary arrives at the same value, and no id is ever valid.
TEST_F(LangTextTest, ArrayWithAnEmptyRangeAnswersEmpty)
{
    auto& a = TLangTextArray::Create(QStringLiteral("Test.Empty%d"), 3, 2);
    EXPECT_EQ(a.MaxId(), 2);
    EXPECT_EQ(a.Text(2), QString());
    EXPECT_EQ(a.Text(3), QString());
    applyLanguage(TLangDico{});
    EXPECT_EQ(a.MaxId(), 2);
}

TEST_F(LangTextTest, ReadersOnOtherThreadsSeeOldOrNewTextNeverAMix)
{
    const QString en = QStringLiteral("Choose your photos");
    const QString fr = QStringLiteral("Choisissez vos photos");
    const QString mask = QStringLiteral("Test.Race.Format%d");
    auto& text = TLangText::Create(en);
    auto& array = TLangTextArray::Create(mask, 1, 3);
    const TLangDico toFr{{en, fr}, {FormatText(mask, {1}), fr}, {FormatText(mask, {2}), fr}};
    // This dictionary has none of the array's keys, so it empties the array, while the French one
    // gives it ids 1 and 2. Readers must therefore accept an empty slot.
    const TLangDico toEn{{fr, en}};

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // Text readers and array readers apart: sharing one lock, they would
    // order each other's reads and hide a race from the thread checker.
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                const QString t = text.Text();
                if (t != en && t != fr)
                    ++bad;
            }
        });
        readers.emplace_back([&] {
            while (!stop) {
                // MaxId and Text lock separately, so a language change may fall between them; each
                // answer is checked on its own.
                const int max = array.MaxId();
                if (max < 0 || max > 3)
                    ++bad;
                const QString s = array.Text(1);
                if (!s.isEmpty() && s != fr && s != en && s != FormatText(mask, {1}))
                    ++bad;
            }
        });
    }
    // Even rounds apply French and odd ones English. The last round is 199, so the text must end
    // in English.
    for (int i = 0; i < 200; ++i)
        applyLanguage(i % 2 ? toEn : toFr);
    // Must come before the joins, as the readers loop until they see it.
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(text.Text(), en);
}

} // namespace
