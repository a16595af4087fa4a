/*
 * Exercises TLangTools in two groups: text and merge work on dictionaries built in memory, and the
 * cache folder with its ".xml" files and ".xmlres" built-in copies. The fixture supplies makeDico,
 * the folder helpers and the captured log. Several tests compare log entries word for word,
 * because the message is what tells which branch a load took. The cache tests read the English
 * parts from the program's own resources, so their expectations follow that data. Within one test
 * the log and the folder carry over from step to step, and later checks count on it.
 */
#include "labservice/lang/lang_tools.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/lang/testsupport/lang_fixture.h"

#include <QFileInfo>

namespace {

// The mark as a string, so that it can be joined to a text and repeated: n marks make the text
// differ from the one with n-1, while trEqual still takes both as equal.
const QString kMark = QString(QChar(kLangUniqueMark));

TEST(LangTools, FileNamesFollowTheCodeLowerCasedWithUnderscores)
{
    struct Case { QString code; TLangAppId appId; bool bRes; QString id; QString path; };
    // The part number 1 is not kLangAppPart and still gives "langapp": only 0 selects the common
    // part. Codes are lower-cased and "-" becomes "_", so "zh-CN" as a resource copy ends up as
    // "langapp_zh_cn.xmlres".
    const Case cases[] = {
        {QStringLiteral("zh-TW"), kLangAppPart, false, QStringLiteral("langapp_zh_tw"), QStringLiteral("/c/langapp_zh_tw.xml")},
        {QStringLiteral("zh-CN"), 1, true, QStringLiteral("langapp_zh_cn"), QStringLiteral("/c/langapp_zh_cn.xmlres")},
        {QStringLiteral("FR"), kLangCommonPart, true, QStringLiteral("langcom_fr"), QStringLiteral("/c/langcom_fr.xmlres")},
        {QStringLiteral("en"), kLangCommonPart, false, QStringLiteral("langcom_en"), QStringLiteral("/c/langcom_en.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(TLangTools::GetLangFileID(c.code, c.appId), c.id);
        EXPECT_EQ(TLangTools::GetLangFilePath(QStringLiteral("/c"), c.code, c.appId, c.bRes), c.path);
    }
}

TEST(LangTools, CodesThatCouldLeaveTheFolderOrAreNotCodesAreRefused)
{
    // Each entry breaks one rule: empty, path separators and dots, a trailing blank, an embedded
    // zero character that would cut a C string short, a letter outside ASCII, and 33 letters, one
    // over the limit.
    const QString refused[] = {
        QString(), QStringLiteral("../../etc/passwd"), QStringLiteral("fr/../x"), QStringLiteral("fr.xml"),
        QStringLiteral("fr "), QStringLiteral("fr\\x"), QStringLiteral("fr") + QChar(0) + QStringLiteral("x"), QStringLiteral("fr\u00e9"),
        QString(33, QLatin1Char('a')),
    };
    for (const QString& code : refused) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(TLangTools::IsValidIsoCode(code));
        // Both name builders must refuse the code themselves, so a caller that skips
        // IsValidIsoCode still gets an exception and not a path.
        EXPECT_THROW(TLangTools::GetLangFileID(code, kLangAppPart), EArgumentException);
        EXPECT_THROW(TLangTools::GetLangFilePath(QStringLiteral("/c"), code, kLangCommonPart, false), EArgumentException);
    }
    // The 32-letter code is the longest one accepted and pairs with the 33 letters refused above.
    for (const QString& code : {QStringLiteral("zh-CN"), QStringLiteral("sr_Latn"), QString(32, QLatin1Char('a'))})
        EXPECT_TRUE(TLangTools::IsValidIsoCode(code)) << code.toStdString();
}

TEST(LangTools, PrepareRemovesCarriageReturnsAndTrailingBlanksOnly)
{
    struct Case { QString in; QString out; };
    // Only the blank U+0020 is cut at the end; a tab or a line feed stays, and so do blanks at the
    // start or inside. In " \r " the removed return leaves two blanks, a text of blanks only,
    // which is therefore kept whole.
    const Case cases[] = {
        {QStringLiteral("Select  "), QStringLiteral("Select")},
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo")},
        {QStringLiteral("tab\t"), QStringLiteral("tab\t")},
        {QStringLiteral("line\n"), QStringLiteral("line\n")},
        {QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral(" \r "), QStringLiteral("  ")},
        {QStringLiteral("Tax    %0:.2f%%"), QStringLiteral("Tax    %0:.2f%%")},
        {QStringLiteral(" lead"), QStringLiteral(" lead")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLangTools::trPrepare(c.in), c.out) << c.in.toStdString();
}

TEST(LangTools, EqualAndEmptyLookThroughTheMarks)
{
    // One mark against two: the number of marks does not count, so it does not matter which of
    // several equal entries was marked first.
    EXPECT_TRUE(TLangTools::trEqual(QStringLiteral("Tirages") + kMark, QStringLiteral("Tirages") + kMark + kMark));
    EXPECT_TRUE(TLangTools::trEqual(QStringLiteral("Tirages"), QStringLiteral("Tirages") + kMark));
    EXPECT_FALSE(TLangTools::trEqual(QStringLiteral("Tirages"), QStringLiteral("tirages")));
    EXPECT_FALSE(TLangTools::trEqual(QStringLiteral("Tirages"), QStringLiteral("Tirage")));

    struct Case { QString text; bool empty; };
    // U+3000 counts as nothing but the no-break space counts as text. QString::trimmed strips
    // both, so trEmpty cannot rest on it alone without failing the last case.
    const Case cases[] = {
        {QString(), true},
        {kMark + kMark, true},
        {QStringLiteral("\u3000"), true},
        {QStringLiteral(" \t\u3000") + kMark + QStringLiteral("\n"), true},
        {QStringLiteral(" x "), false},
        {QStringLiteral("\u00a0"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLangTools::trEmpty(c.text), c.empty) << c.text.toStdString();
}

using LangCheck = LangFixture;

TEST_F(LangCheck, EqualTranslationsAreKeptApartByMarksAndStillCompareEqual)
{
    // The third translation equals the others only once its trailing blanks are gone, so
    // normalising has to come before the comparison. Otherwise "Tirage  " would pass as different
    // and end up as an unmarked twin.
    auto app = makeDico(QStringLiteral("fr"), {{QStringLiteral("Print"), QStringLiteral("Tirage")},
                                               {QStringLiteral("Prints"), QStringLiteral("Tirage")},
                                               {QStringLiteral("Photo print"), QStringLiteral("Tirage  ")}});
    auto com = makeDico(QStringLiteral("fr"), {{QStringLiteral("Common.X001"), QStringLiteral("Tirage")}});
    TLangTools::ChecklangDico(app.get(), com.get());
    const auto& a = app->Translations();
    EXPECT_EQ(a[0]->TranslatedString(), QStringLiteral("Tirage"));
    EXPECT_EQ(a[1]->TranslatedString(), QStringLiteral("Tirage") + kMark);
    EXPECT_EQ(a[2]->TranslatedString(), QStringLiteral("Tirage") + kMark + kMark);
    // Uniqueness spans both parts: the app part has used zero, one and two marks, so the first
    // free form for the common part has three.
    EXPECT_EQ(com->Translations()[0]->TranslatedString(), QStringLiteral("Tirage") + kMark + kMark + kMark);
    EXPECT_TRUE(TLangTools::trEqual(a[1]->TranslatedString(), a[2]->TranslatedString()));
    // Equal translations are ordinary and leave no log entry, unlike a key that occurs twice.
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(LangCheck, CheckNormalisesKeysAndTranslationsInPlace)
{
    auto app = makeDico(QStringLiteral("fr"), {{QStringLiteral("Two\r\nlines  "), QStringLiteral("Deux\r\nlignes ")}});
    // The common part may be null. The key is normalised as well as the translation, because the
    // table is looked up by the normalised key.
    TLangTools::ChecklangDico(app.get(), nullptr);
    EXPECT_EQ(app->Translations()[0]->InitialString(), QStringLiteral("Two\nlines"));
    EXPECT_EQ(app->Translations()[0]->TranslatedString(), QStringLiteral("Deux\nlignes"));
}

TEST_F(LangCheck, UntranslatedEntriesShowTheirEnglishTextNotMarks)
{
    // "Close" and "Open" have no translation and will show their own keys. "Shut" is translated
    // with the very text shown for "Close", so it has to take a mark although no other translation
    // equals it. "Undo" holds two blanks, which trPrepare leaves alone and the table returns as
    // they are.
    auto app = makeDico(QStringLiteral("fr"), {{QStringLiteral("Close"), QString()},
                                               {QStringLiteral("Open"), QString()},
                                               {QStringLiteral("Shut"), QStringLiteral("Close")},
                                               {QStringLiteral("Undo"), QStringLiteral("  ")}});
    const TLangDico table = TLangTools::PrepareLangDico(app.get(), nullptr);
    EXPECT_EQ(table.value(QStringLiteral("Close")), QStringLiteral("Close"));
    EXPECT_EQ(table.value(QStringLiteral("Open")), QStringLiteral("Open"));
    // A translation equal to an untranslated key is kept apart from it.
    EXPECT_EQ(table.value(QStringLiteral("Shut")), QStringLiteral("Close") + kMark);
    // A translation of blanks only is no translation to hide behind.
    EXPECT_EQ(table.value(QStringLiteral("Undo")), QStringLiteral("  "));
    // If empty translations were kept apart like the others, the second one would become a lone
    // mark. The user would then see nothing, and trEmpty detects exactly that.
    for (const QString& key : {QStringLiteral("Close"), QStringLiteral("Open")})
        EXPECT_FALSE(TLangTools::trEmpty(table.value(key))) << key.toStdString();
}

TEST_F(LangCheck, MergeTakesTheAppPartFirstAndLogsADuplicatedKeyOnce)
{
    auto app = makeDico(QStringLiteral("de"), {{QStringLiteral("Prints"), QStringLiteral("Abz\u00fcge")},
                                               {QStringLiteral("Mail.Pcs"), QStringLiteral("Stk. (App)")}});
    auto com = makeDico(QStringLiteral("de"), {{QStringLiteral("Mail.Pcs"), QStringLiteral("Stk.")},
                                               {QStringLiteral("Common.CountryLanguageCode"), QStringLiteral("de-DE")},
                                               {QStringLiteral("Common.Empty"), QString()}});
    const TLangDico table = TLangTools::PrepareLangDico(app.get(), com.get());
    // Two app entries and three common ones share the key "Mail.Pcs", which leaves four rows.
    EXPECT_EQ(table.size(), 4);
    EXPECT_EQ(table.value(QStringLiteral("Prints")), QStringLiteral("Abz\u00fcge"));
    EXPECT_EQ(table.value(QStringLiteral("Mail.Pcs")), QStringLiteral("Stk. (App)"));
    EXPECT_EQ(table.value(QStringLiteral("Common.CountryLanguageCode")), QStringLiteral("de-DE"));
    EXPECT_EQ(table.value(QStringLiteral("Common.Empty")), QStringLiteral("Common.Empty"));
    // The entry logged is the one that loses, the common part's "Stk."; the app part's text is
    // already in the table by then.
    EXPECT_EQ(logEntries(), QStringList{QStringLiteral("ERROR TLangTools.CheckLangDico: duplicated id in translations: "
                                                       "Mail.Pcs=>Stk.")});

    const QChar sep(kLangValueSeparator);
    // The order is part of the result: the app part's keys first, then the common ones not yet
    // given. The losing "Mail.Pcs" has no second line, and the untranslated "Common.Empty" repeats
    // its key after the separator.
    EXPECT_EQ(TLangTools::GetLangStrings(app.get(), com.get()),
              (QStringList{QStringLiteral("Prints") + sep + QStringLiteral("Abz\u00fcge"),
                           QStringLiteral("Mail.Pcs") + sep + QStringLiteral("Stk. (App)"),
                           QStringLiteral("Common.CountryLanguageCode") + sep + QStringLiteral("de-DE"),
                           QStringLiteral("Common.Empty") + sep + QStringLiteral("Common.Empty")}));
}

TEST(LangTools, AddTranslationAppendsAndMarksThePropertySet)
{
    LangDico2 dico;
    EXPECT_FALSE(dico.IsTranslationsStored());
    auto t = std::make_unique<Translation2>();
    t->SetInitialString(QStringLiteral("Yes"));
    TLangTools::AddTranslation(dico, std::move(t));
    // An item without key or translation is appended too: AddTranslation does not check what it is
    // given.
    TLangTools::AddTranslation(dico, std::make_unique<Translation2>());
    ASSERT_EQ(dico.Translations().size(), 2u);
    EXPECT_EQ(dico.Translations()[0]->InitialString(), QStringLiteral("Yes"));
    EXPECT_TRUE(dico.IsTranslationsStored());
}

// ---------------------------------------------------------------- cache folder

std::unique_ptr<TXSDateTime> stamp(int year, int month, int day, int hour = 0)
{
    // No field below the hour is passed and no zone is named. The test of equal stamps depends on
    // both.
    return TXSDateTime::FromDateTime(TDateTime::FromFields(year, month, day, hour));
}

// The built-in English parts, as the program carries them.
QByteArray builtIn(TLangAppId appId)
{
    // The resource carries the same name as the cache file without its extension, so GetLangFileID
    // serves for both; "EN" is lower-cased on the way.
    return TAppTools::LoadByteArrayFromRes(TLangTools::GetLangFileID(QStringLiteral("EN"), appId));
}

// Works on the English app part, which has a built-in copy and is the part whose date is compared.
// The two paths differ only by the "res" at the end: the first is the cache in use, the second the
// copy extracted from the program.
class LangCache : public LangFixture
{
protected:
    QString appCache() const { return cacheFile(QStringLiteral("langapp_en.xml")); }
    QString appCopy() const { return cacheFile(QStringLiteral("langapp_en.xmlres")); }

    // A cache file of the app part stamped `when`, with one entry.
    void writeAppCache(std::unique_ptr<TXSDateTime> when)
    {
        // The stamp has to be set before saving, since the later load compares the date it finds
        // in the file.
        auto dico = makeDico(QStringLiteral("en"), {{QStringLiteral("Cached"), QStringLiteral("from the cache")}});
        dico->SetLastUpdate(std::move(when));
        TLangTools::SaveLangToXmlFile(*dico, cache(), QStringLiteral("en"), kLangAppPart);
    }
};

TEST_F(LangCache, FirstLoadCreatesTheCacheAndItsBuiltInTwinWithTheSameBytes)
{
    auto dico = TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("en"), kLangAppPart);
    ASSERT_TRUE(dico);
    EXPECT_EQ(dico->IsoCode(), QStringLiteral("en"));
    EXPECT_FALSE(dico->Translations().empty());
    const QByteArray bytes = builtIn(kLangAppPart);
    EXPECT_EQ(readFile(appCopy()), bytes);
    // The cache receives the built-in bytes unchanged; a dictionary parsed and saved again could
    // differ in layout and would fail here.
    EXPECT_EQ(readFile(appCache()), bytes);
    EXPECT_EQ(logEntries(), QStringList{QStringLiteral("DEBUG TLangTools.LoadLangFromXmlFile: file retrieved from res: ") +
                                        appCopy()});

    // The second load reads the cache and leaves the built-in copy alone.
    writeAppCache(stamp(2000, 1, 1));
    // The year 2000 is older than the built-in stamp, as the next test shows, yet this cache
    // stays. The dates are compared only when the copy is missing and has to be extracted. The
    // text written here is no dictionary, so a load that used it could not return the entry
    // expected below.
    writeFile(appCopy(), "not read again");
    auto again = TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("en"), kLangAppPart);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Translations().size(), 1u);
    EXPECT_EQ(again->Translations()[0]->InitialString(), QStringLiteral("Cached"));
    EXPECT_EQ(readFile(appCopy()), QByteArray("not read again"));
    // Still the entry of the first load: reading an existing cache beside an existing copy logs
    // nothing.
    EXPECT_EQ(logEntries().size(), 1);
}

TEST_F(LangCache, ANewerBuiltInCopyReplacesTheCacheOnce)
{
    // A cache with no copy beside it is also what CleanLangFileFromRes leaves behind, so cleaning
    // is what makes the next load compare dates again.
    writeAppCache(stamp(2000, 1, 1));
    auto dico = TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("en"), kLangAppPart);
    ASSERT_TRUE(dico);
    // The cache held a single entry, so more than one can only come from the built-in part.
    EXPECT_GT(dico->Translations().size(), 1u);
    EXPECT_EQ(readFile(appCache()), builtIn(kLangAppPart));
    // Two entries for one load: the extraction for the comparison, then its outcome.
    const QString prefix = QStringLiteral("DEBUG TLangTools.LoadLangFromXmlFile: file retrieved from res: ") + appCopy();
    EXPECT_EQ(logEntries(), (QStringList{prefix + QStringLiteral(" for comparison"),
                                         prefix + QStringLiteral(" is newer than cache")}));
}

TEST_F(LangCache, AnOlderOrEqualBuiltInCopyLeavesTheCache)
{
    const QByteArray builtInBytes = builtIn(kLangAppPart);
    // XmlLoadLang takes a path, so the built-in bytes go through a file first. Its name follows no
    // dictionary name, so the loads below do not take it for a cache.
    const auto builtInStamp = TLangTools::XmlLoadLang([&] {
        writeFile(cacheFile(QStringLiteral("probe.xml")), builtInBytes);
        return cacheFile(QStringLiteral("probe.xml"));
    }());
    ASSERT_TRUE(builtInStamp->LastUpdate());
    const TXSDateTime& b = *builtInStamp->LastUpdate();
    struct Case { const char* what; std::unique_ptr<TXSDateTime> when; };
    // Equal stamps keep the cache: the built-in copy must be strictly newer to replace it.
    Case cases[] = {
        {"later", stamp(2100, 1, 1)},
        {"equal", stamp(b.Year, b.Month, b.Day, b.Hour)},
        // The zone is not part of the comparison.
        {"equal, other zone", TXSDateTime::FromDateTime(b.AsDateTime(), TXSDateTime::Zone::Utc)},
    };
    // stamp() passes nothing finer than the hour. With a built-in stamp of 16:30 the "equal" case
    // would be written as 16:00, an older cache, and would be replaced. None of the three fields
    // is negative, so a sum of zero means that each is zero.
    ASSERT_EQ(b.Minute + b.Second + b.Millisecond, 0) << "the built-in stamp is on the hour";
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy left by the previous case would suppress the comparison, and the case would
        // pass without testing anything.
        QFile::remove(appCopy());
        writeAppCache(std::move(c.when));
        const QByteArray before = readFile(appCache());
        auto dico = TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("en"), kLangAppPart);
        ASSERT_TRUE(dico);
        ASSERT_EQ(dico->Translations().size(), 1u);
        EXPECT_EQ(readFile(appCache()), before);
        EXPECT_EQ(readFile(appCopy()), builtInBytes);
        // An equal stamp is logged as "older" as well. The log grows over the cases, so only its
        // last entry belongs to this one.
        EXPECT_EQ(logEntries().last(), QStringLiteral("DEBUG TLangTools.LoadLangFromXmlFile: file retrieved from res: ") +
                                           appCopy() + QStringLiteral(" is older than cache"));
    }
}

TEST_F(LangCache, TheCommonPartIsNeverComparedOnceCached)
{
    auto dico = makeDico(QStringLiteral("en"), {{QStringLiteral("Common.Cached"), QString()}});
    // With a stamp of 1990 a comparison by date, as made for the app part, would readily have
    // replaced this file.
    dico->SetLastUpdate(stamp(1990, 1, 1));
    TLangTools::SaveLangToXmlFile(*dico, cache(), QStringLiteral("en"), kLangCommonPart);
    auto loaded = TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("en"), kLangCommonPart);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->Translations().size(), 1u);
    // No copy on disk and no log entry show that the built-in part was not even extracted.
    EXPECT_FALSE(QFileInfo::exists(cacheFile(QStringLiteral("langcom_en.xmlres"))));
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(LangCache, ALanguageWithNeitherCacheNorBuiltInCopyGivesNothing)
{
    for (TLangAppId part : {kLangAppPart, kLangCommonPart})
        EXPECT_EQ(TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("SV"), part), nullptr);
    // A failed lookup returns null for both parts and leaves no empty file that a later load would
    // take for a cache.
    EXPECT_TRUE(QDir(cache()).isEmpty());
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(LangCache, AnUnreadableCacheFileIsAnError)
{
    writeFile(appCache(), "<XmlSerializerV1_0><LangDico2>");
    // With the copy in place no date is compared, so the exception comes from the cache file
    // itself. It reaches the caller: a good copy beside a broken cache is not used instead.
    writeFile(appCopy(), builtIn(kLangAppPart));
    EXPECT_ANY_THROW(TLangTools::LoadLangFromXmlFile(cache(), QStringLiteral("en"), kLangAppPart));
}

TEST_F(LangCache, CleaningDeletesTheBuiltInCopiesOnly)
{
    // The suffix alone decides, in either case of letters, so the copy of the language list goes
    // together with the dictionaries.
    for (const char* name : {"langapp_en.xmlres", "langcom_de.XMLRES", "lang_choices.xmlres", "langapp_en.xml", "notes.txt"})
        writeFile(cacheFile(QString::fromLatin1(name)), "x");
    // A folder whose name matches must survive, because only files are deleted.
    QDir(cache()).mkdir(QStringLiteral("folder.xmlres"));
    TLangTools::CleanLangFileFromRes(cache());
    QStringList left = QDir(cache()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("folder.xmlres"), QStringLiteral("langapp_en.xml"),
                                 QStringLiteral("notes.txt")}));
    const QStringList logs = logEntries();
    EXPECT_EQ(logs.size(), 3);
    // Looked up by content, since the order in which the folder's files are deleted is not fixed.
    EXPECT_TRUE(logs.contains(QStringLiteral("DEBUG TLangTools.CleanLangFileFromRes: file ") + cache() + QLatin1Char('/') +
                              QStringLiteral("lang_choices.xmlres deleted")));
}

TEST_F(LangCache, SavedPartsLoadBackWithTheirLineFeedsAndEscapes)
{
    // Line feed, ampersand, quotes and angle brackets are what XML has to escape or could
    // normalise away. A changed key would no longer match its text in the program.
    auto dico = makeDico(QStringLiteral("fr"), {{QStringLiteral("Go >"), QStringLiteral("Aller >")},
                                                {QStringLiteral("a\nb & \"c\""), QStringLiteral("<x>")}});
    dico->SetLastUpdate(stamp(2018, 12, 3, 16));
    TLangTools::SaveLangToXmlFile(*dico, cache(), QStringLiteral("fr"), kLangAppPart);
    // Read directly, not through LoadLangFromXmlFile, so that no built-in copy can take the place
    // of the saved file.
    auto back = TLangTools::XmlLoadLang(cacheFile(QStringLiteral("langapp_fr.xml")));
    ASSERT_EQ(back->Translations().size(), 2u);
    EXPECT_EQ(back->Translations()[1]->InitialString(), QStringLiteral("a\nb & \"c\""));
    EXPECT_EQ(back->Translations()[1]->TranslatedString(), QStringLiteral("<x>"));
    ASSERT_TRUE(back->LastUpdate());
    EXPECT_TRUE(back->LastUpdate()->SameFields(*stamp(2018, 12, 3, 16)));
}

} // namespace
