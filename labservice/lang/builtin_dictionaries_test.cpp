/*
 * Checks the translation dictionaries built into the application's resources against the text
 * constants in the code, against the English parts and against the list of languages on offer. The
 * fixture's tests load a part through the cache, then compare normalised keys, so differences that
 * trPrepare removes do not count. English is the reference: its keys are matched to the constants
 * first, and the other languages are then matched to English by position. The last test needs no
 * cache and reads the resources directly. The translate hook used to gather the constants is
 * process-wide state and is cleared again after use.
 */
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/lang/testsupport/lang_fixture.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every text constant of the process (the default texts and the others this
// layer and those below it make), each once, in creation order.
QStringList constantTexts()
{
    QStringList seen;
    // The hook records each text and returns it unchanged. It holds a reference to the local list,
    // so it must not outlive this function.
    SetTranslateProc([&](const QString& s) {
        if (!seen.contains(s))
            seen << s;
        return s;
    });
    TLangTextBase::CollectConstTranslate();
    // Clearing the hook before returning matters: a later translation would otherwise write into a
    // list that no longer exists.
    SetTranslateProc(nullptr);
    return seen;
}

// The codes with a built-in application part, as the resources name them.
QStringList builtInLanguages()
{
    QStringList codes;
    QDirIterator it(QStringLiteral(":/res"));
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        // The prefix is 8 characters long, so LANGAPP_EN gives EN. Common parts are not listed
        // here; the tests that need them load them by code.
        if (name.startsWith(QLatin1String("LANGAPP_")))
            codes << name.mid(8);
    }
    // Directory order is not something to rely on, so sorting keeps the result stable.
    codes.sort();
    return codes;
}

// The places a translation must keep from its key: each format
// directive whole, "%%" and "{APP}", sorted; then the line breaks.
QStringList placeholders(const QString& text)
{
    // "%%" comes first among the alternatives so that an escaped percent sign is consumed whole:
    // "%%d" yields "%%" and not a directive "%d". The optional digits and colon accept indexed
    // arguments such as "%0:s", and the next parts accept width and precision, as in "%1:8.2f".
    static const QRegularExpression directive(
        QStringLiteral(R"(%%|%(?:\d+:)?-?\d*(?:\.\d+)?[dsfgnmxpeu]|\{APP\})"));
    QStringList out;
    for (auto it = directive.globalMatch(text); it.hasNext();)
        out << it.next().captured(0);
    // Sorting lets a translation reorder its arguments: "%1:s of %0:s" and "%0:s of %1:s" give the
    // same list, while a lost or doubled directive does not.
    out.sort();
    // The last entry is a string with as many line breaks as the text has, empty for none, so
    // their number is compared but not their place.
    out << QString(int(text.count(u'\n')), u'\n');
    return out;
}

class BuiltInDictionaries : public LangFixture
{
protected:
    // Goes by way of the cache: the resource must be fetched before the path under the cache is
    // parsed. The result is null when the fetch fails, so callers assert on it before use.
    std::unique_ptr<LangDico2> builtIn(const QString& code, TLangAppId part)
    {
        if (!TLangTools::GetLangFileFromRes(cache(), code, part))
            return nullptr;
        return TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(cache(), code, part, true));
    }
    // Keeps the dictionary's order and any repeats, so comparing two of these lists also checks
    // order and count.
    static QStringList keysOf(const LangDico2& dico)
    {
        QStringList keys;
        for (const auto& item : dico.Translations())
            keys << TLangTools::trPrepare(item->InitialString());
        return keys;
    }
};

TEST_F(BuiltInDictionaries, EveryTextConstantIsAKeyOfTheEnglishParts)
{
    auto app = builtIn(QStringLiteral("en"), kLangAppPart);
    auto com = builtIn(QStringLiteral("en"), kLangCommonPart);
    ASSERT_TRUE(app && com);
    const QStringList appKeys = keysOf(*app);
    const QStringList comKeys = keysOf(*com);
    for (const QString& text : constantTexts()) {
        // The constant gets the same normalisation as the keys in keysOf; without it, equal texts
        // could fail to match.
        const QString key = TLangTools::trPrepare(text);
        if (key.startsWith(QLatin1String("Common.")))
            EXPECT_TRUE(comKeys.contains(key)) << "not in langcom_en.xml: " << qPrintable(key);
        else
            EXPECT_TRUE(appKeys.contains(key)) << "not in langapp_en.xml: " << qPrintable(key);
    }
}

TEST_F(BuiltInDictionaries, TheEnglishPartsAreTheirOwnWordingAndNameTheDemonstrationShopsFamilies)
{
    auto app = builtIn(QStringLiteral("en"), kLangAppPart);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->IsoCode(), QStringLiteral("en"));
    QSet<QString> upper;
    for (const auto& item : app->Translations()) {
        const QString key = TLangTools::trPrepare(item->InitialString());
        // In the English application part the key is itself the English wording, so both sides
        // must agree once normalised.
        EXPECT_EQ(TLangTools::trPrepare(item->TranslatedString()), key);
        EXPECT_FALSE(key.isEmpty());
        // Folding to upper case makes "Print" and "PRINT" count as the same key.
        EXPECT_FALSE(upper.contains(key.toUpper())) << "twice, or in another case: " << qPrintable(key);
        upper.insert(key.toUpper());
    }
    ASSERT_TRUE(app->LastUpdate());
    EXPECT_NE(app->LastUpdate()->AsDateTime(), TDateTime(0));

    auto com = builtIn(QStringLiteral("en"), kLangCommonPart);
    ASSERT_TRUE(com);
    ASSERT_TRUE(com->LastUpdate());
    // A zero date marks the common part, while the application part above must carry a real one;
    // the test over the shipped languages holds them all to this.
    EXPECT_EQ(com->LastUpdate()->AsDateTime(), TDateTime(0));
    QHash<QString, QString> wording;
    for (const auto& item : com->Translations()) {
        EXPECT_TRUE(item->InitialString().startsWith(QLatin1String("Common."))) << qPrintable(item->InitialString());
        wording.insert(item->InitialString(), item->TranslatedString());
    }
    // The named key and what the demonstration shop's catalogue shows.
    const struct {
        const char* key;
        const char* english;
    } named[] = {
        {"Common.ConditionsKioskUse.Default", "back-up copy"},
        {"Common.GroupeProduitPhotographe.Tirages.Format001", "10x15"},
        {"Common.GroupeProduitPhotographe.Tirages.Format002", "13x18"},
        {"Common.GroupeProduitPhotographe.Tirages.Format003", "20x30"},
        {"Common.GroupeProduitPhotographe.Tirages.TypePapier001", "Glossy"},
        {"Common.GroupeProduitPhotographe.Tirages.TypePapier002", "Matte"},
        {"Common.GroupeProduitPhotographe.Tirages.TypePapierDesc001", "shiny"},
        {"Common.GroupeProduitPhotographe.Tirages.TypePapierDesc002", "without reflections"},
        {"Common.TypeTemplateVandrel.Type001", "Calendars"},
        {"Common.TypeTemplateVandrel.Type005", "Greetings"},
        {"Common.TypeTemplateVandrel.Type101", "Designer prints"},
    };
    // The wording need only contain the expected text. A missing key gives an empty string, which
    // fails here too.
    for (const auto& n : named)
        EXPECT_TRUE(wording.value(QLatin1String(n.key)).contains(QLatin1String(n.english))) << n.key;
    // Those nobody uses are the laboratory's to fill.
    EXPECT_EQ(wording.value(QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format099")), QString());
}

// Held for every language shipped, so that each one added is held at once.
TEST_F(BuiltInDictionaries, EveryShippedLanguageHasTheEnglishKeysInOrderWithTheirPlaceholders)
{
    const QStringList languages = builtInLanguages();
    // Without this an empty listing would let the loop below pass with nothing checked.
    ASSERT_TRUE(languages.contains(QStringLiteral("EN")));
    for (const QString& code : languages) {
        for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
            SCOPED_TRACE(qPrintable(code + (part == kLangAppPart ? QStringLiteral(" app") : QStringLiteral(" common"))));
            auto english = builtIn(QStringLiteral("en"), part);
            auto dico = builtIn(code, part);
            ASSERT_TRUE(english && dico) << "both parts are shipped";
            EXPECT_TRUE(TAppTools::LoadByteArrayFromRes(TLangTools::GetLangFileID(code, part)).startsWith("\xEF\xBB\xBF"));
            // Resource names are upper case with an underscore, so an ISO code "zh-TW" is turned
            // into "ZH_TW" before comparing.
            EXPECT_EQ(dico->IsoCode().toUpper().replace(u'-', u'_'), code);
            ASSERT_TRUE(dico->LastUpdate());
            // Compares two truth values: the date must be zero for the common part and must not be
            // zero for the application part.
            EXPECT_EQ(dico->LastUpdate()->AsDateTime() == TDateTime(0), part == kLangCommonPart);
            EXPECT_EQ(keysOf(*dico), keysOf(*english));
            const auto& items = dico->Translations();
            const auto& sources = english->Translations();
            // Pairs entries by index, which relies on the key order checked just above. That check
            // does not stop the test, so the shorter length bounds the loop.
            for (std::size_t i = 0; i < std::min(items.size(), sources.size()); ++i) {
                const QString key = items[i]->InitialString();
                const QString translation = items[i]->TranslatedString();
                // An entry left blank in English may stay blank in the translation; one with
                // English wording may not.
                if (!TLangTools::trEmpty(sources[i]->TranslatedString())) {
                    EXPECT_FALSE(TLangTools::trEmpty(translation)) << "untranslated: " << qPrintable(key);
                }
                // Keys under "Common." are identifiers and not wording, so they have no
                // placeholders to compare with. Empty translations are skipped as well.
                if (!translation.isEmpty() && !key.startsWith(QLatin1String("Common."))) {
                    EXPECT_EQ(placeholders(translation), placeholders(key)) << qPrintable(key + " => " + translation);
                }
            }
        }
        // As a station loads it: seeded from the built-in copy, merged without a doubled key.
        auto app = TLangTools::LoadLangFromXmlFile(cache(), code, kLangAppPart);
        auto com = TLangTools::LoadLangFromXmlFile(cache(), code, kLangCommonPart);
        ASSERT_TRUE(app && com) << qPrintable(code);
        const TLangDico table = TLangTools::PrepareLangDico(app.get(), com.get());
        EXPECT_FALSE(table.isEmpty());
        // Looks at the log after both loads and the merge, so an error that was logged without
        // making a load return null still fails the test.
        for (const QString& line : logEntries())
            EXPECT_FALSE(line.startsWith(QLatin1String("ERROR"))) << qPrintable(code + ": " + line);
    }
}

TEST(BuiltInResources, EveryBuiltInPartIsLookedUpByItsUpperCaseFileId)
{
    const QStringList shipped = builtInLanguages();
    for (const QString& code : TLangTools::BuiltInCodes()) {
        for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
            const QString id = TLangTools::GetLangFileID(code, part);
            EXPECT_EQ(id.toUpper(), (part == kLangCommonPart ? QStringLiteral("LANGCOM_") : QStringLiteral("LANGAPP_")) +
                                        code.toUpper());
            // Those not shipped yet are looked up alike.
            if (shipped.contains(code.toUpper())) {
                // The id as built and its upper-case form must reach the same bytes, so lookup
                // cannot depend on case.
                EXPECT_EQ(TAppTools::LoadByteArrayFromRes(id.toUpper()), TAppTools::LoadByteArrayFromRes(id));
            } else {
                EXPECT_THROW(TAppTools::LoadByteArrayFromRes(id), EResNotFound);
            }
        }
    }
    // Every shipped language is one the tools look up.
    for (const QString& code : shipped)
        EXPECT_TRUE(TLangTools::BuiltInCodes().contains(code)) << qPrintable(code);
    // And so is every language the station offers, and no other.
    static const QRegularExpression iso(QStringLiteral("<LangChoice.IsoCode[^>]*>([^<]+)<"));
    const QString list = QString::fromUtf8(TAppTools::LoadByteArrayFromRes(QStringLiteral("LANG_CHOICES")));
    QStringList offered;
    // Each offered code passes through GetLangFileID, loses the 8-character prefix and is put in
    // upper case, which brings it to the form the built-in codes use before the lists are
    // compared.
    for (auto it = iso.globalMatch(list); it.hasNext();)
        offered << TLangTools::GetLangFileID(it.next().captured(1), kLangAppPart).mid(8).toUpper();
    // Two empty lists would compare equal below, so a pattern that matched nothing has to stop the
    // test here.
    ASSERT_FALSE(offered.isEmpty());
    offered.sort();
    QStringList codes = TLangTools::BuiltInCodes();
    // Both lists are sorted, so the order in which languages are offered is free, but a repeated
    // code on one side still shows up.
    codes.sort();
    EXPECT_EQ(codes, offered);
    EXPECT_TRUE(codes.contains(QStringLiteral("FI")));
    EXPECT_EQ(TLangTools::GetLangFileID(QStringLiteral("ZH_TW"), kLangAppPart),
              TLangTools::GetLangFileID(QStringLiteral("zh-TW"), kLangAppPart));
    for (const char* name : {"LANG_CHOICES", "lang_choices", "LANGAPP_EN", "langcom_en"})
        EXPECT_TRUE(TAppTools::LoadByteArrayFromRes(QString::fromLatin1(name)).startsWith("\xEF\xBB\xBF")) << name;
}

} // namespace
