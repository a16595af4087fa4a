/*
 * Checks where TLanguages takes its choices from, in what order it tries the sources, and how the
 * laboratory's answer, saving and the language buttons behave. Nearly every comparison goes
 * through choicesOf, which loads an empty list as a side effect, so the path set beforehand
 * decides what an untouched list contains. The fixture resets the process-wide path and flag
 * around each test; the button hooks are reset by the one test that installs them.
 */
#include "labservice/lang/languages.h"

#include "foundation/tools/app_tools.h"
#include "labservice/lang/testsupport/lang_fixture.h"

#include <QFileInfo>

namespace {

using TPairs = std::vector<std::pair<QString, QString>>;

TPairs choicesOf(TLanguages& list)
{
    TPairs out;
    // Goes through getLanguages and not Choices, so an empty list is loaded here first. The order
    // is kept, since it is the display order.
    for (const LangChoice2* c : list.getLanguages())
        out.emplace_back(c->IsoCode(), c->DisplayName());
    return out;
}

ArrayOfLangChoice labAnswer(const TPairs& pairs)
{
    ArrayOfLangChoice out;
    for (const auto& [code, name] : pairs) {
        auto c = std::make_unique<LangChoice2>();
        c->SetIsoCode(code);
        c->SetDisplayName(name);
        out.push_back(std::move(c));
    }
    return out;
}

// Repeats the fixed table of languages.cpp, order included; a change to one needs the same change
// to the other.
const TPairs kFallback = {
    {QStringLiteral("en"), QStringLiteral("English")},
    {QStringLiteral("de"), QStringLiteral("Deutsch")},
    {QStringLiteral("jp"), QStringLiteral("\u65e5\u672c\u8a9e")},
    {QStringLiteral("nl"), QStringLiteral("Nederlands")},
    {QStringLiteral("fr"), QStringLiteral("Fran\u00e7ais")},
    {QStringLiteral("es"), QStringLiteral("Espa\u00f1ol")},
    {QStringLiteral("ru"), QStringLiteral("\u0440\u0443\u0441\u0441\u043a\u0438\u0439")},
    {QStringLiteral("gr"), QStringLiteral("\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")},
    {QStringLiteral("dk"), QStringLiteral("Dansk")},
};

// The nineteen entries of the built-in list resource in its own order. Mixed case in the codes and
// the blank after the Russian name belong to the data and must come through loading unchanged.
const TPairs kBuiltIn = {
    {QStringLiteral("en"), QStringLiteral("English")},
    {QStringLiteral("de"), QStringLiteral("Deutsch")},
    {QStringLiteral("fr"), QStringLiteral("Fran\u00e7ais")},
    {QStringLiteral("nl"), QStringLiteral("Nederlands")},
    {QStringLiteral("IT"), QStringLiteral("Italiano")},
    {QStringLiteral("ES"), QStringLiteral("Espa\u00f1ol")},
    {QStringLiteral("PT"), QStringLiteral("Portugu\u00eas")},
    {QStringLiteral("gr"), QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")},
    {QStringLiteral("PL"), QStringLiteral("Polski")},
    {QStringLiteral("BG"), QStringLiteral("\u0431\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438")},
    {QStringLiteral("DK"), QStringLiteral("Dansk")},
    {QStringLiteral("NO"), QStringLiteral("Norsk")},
    {QStringLiteral("FI"), QStringLiteral("Suomi")},
    {QStringLiteral("RU"), QStringLiteral("\u0440\u0443\u0441\u0441\u043a\u0438\u0439 ")},
    {QStringLiteral("JA"), QStringLiteral("\u65e5\u672c\u8a9e")},
    {QStringLiteral("zh-CN"), QStringLiteral("\u4e2d\u6587(\u7b80\u4f53)")},
    {QStringLiteral("zh-TW"), QStringLiteral("\u4e2d\u6587(\u7e41\u9ad4)")},
    {QStringLiteral("KO"), QStringLiteral("\ud55c\uad6d\uc5b4")},
    {QStringLiteral("MS"), QStringLiteral("Malay")},
};

// The list path and the updated flag are process-wide: every test starts
// from the state of a new run.
class LanguagesTest : public LangFixture
{
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        TLanguages::setLanguagesListPath(QString());
        TLanguages::setLanguagesListToUpdate(true);
    }
    void TearDown() override
    {
        // Reset here as well, so that tests outside this class do not inherit a path into this
        // test's folder.
        TLanguages::setLanguagesListPath(QString());
        TLanguages::setLanguagesListToUpdate(true);
        LangFixture::TearDown();
    }

    QString listPath() const { return cacheFile(QStringLiteral("lang_choices.xml")); }
    // Follows the same rule as LoadChoices: the list path with "res" appended.
    QString copyPath() const { return listPath() + QStringLiteral("res"); }
};

TEST_F(LanguagesTest, WithoutAPathTheFallbackListIsGivenAndNothingWritten)
{
    TLanguages list;
    // SetUp left the path empty, so both files are skipped and there is no place to extract to.
    EXPECT_EQ(choicesOf(list), kFallback);
    EXPECT_TRUE(QDir(cache()).isEmpty());
}

TEST_F(LanguagesTest, AMissingListFileIsSeededFromTheBuiltInListOnce)
{
    TLanguages::setLanguagesListPath(listPath());
    TLanguages first;
    EXPECT_EQ(choicesOf(first), kBuiltIn);
    EXPECT_EQ(readFile(copyPath()), TAppTools::LoadByteArrayFromRes(QStringLiteral("LANG_CHOICES")));
    // The copy keeps the resource's UTF-8 byte order mark, so the loader has to accept a file that
    // starts with one.
    EXPECT_TRUE(readFile(copyPath()).startsWith("\xEF\xBB\xBF"));
    // Loading extracts the copy but does not create the list file; that is left to saving.
    EXPECT_FALSE(QFileInfo::exists(listPath()));

    // A second list reads the copy on disk, which is not extracted again.
    TLanguages two;
    two.SetChoices({});
    // AddChoice appends without loading, so the list holds this one choice, and saving, which
    // finds it not empty, writes only that.
    two.AddChoice(QStringLiteral("xx"), QStringLiteral("Only"));
    two.saveToXmlFile(copyPath());
    TLanguages second;
    // The changed copy is read as it stands. Had it been extracted again, the nineteen built-in
    // choices would be back.
    EXPECT_EQ(choicesOf(second), (TPairs{{QStringLiteral("xx"), QStringLiteral("Only")}}));
    EXPECT_EQ(logEntries().last(), QStringLiteral("DEBUG TLanguages.LoadFromXmlFile: path=") + copyPath());
}

TEST_F(LanguagesTest, ABrokenListFileIsLoggedAndTheNextSourceUsed)
{
    TLanguages::setLanguagesListPath(listPath());
    // The text ends inside an element name, so parsing fails. The failure is logged and the load
    // goes on to the copy, which is still missing and gets extracted.
    writeFile(listPath(), "<XmlSerializerV1_0><TLanguages><TLanguages.Choices");
    TLanguages list;
    EXPECT_EQ(choicesOf(list), kBuiltIn);
    EXPECT_TRUE(logEntries().contains(QStringLiteral("FATAL TLanguages.LoadFromXmlFile")));

    // Both broken: the fallback list, never an empty one.
    writeFile(copyPath(), "garbage");
    // Called directly because the list is no longer empty and getLanguages would not load again.
    // LoadChoices clears it first, so none of the built-in choices remain.
    list.LoadChoices();
    EXPECT_EQ(choicesOf(list), kFallback);
}

TEST_F(LanguagesTest, SavingAnEmptyListSavesWhatLoadingGives)
{
    TLanguages::setLanguagesListPath(listPath());
    TLanguages list;
    list.saveToXmlFile(listPath());
    EXPECT_TRUE(logEntries().contains(QStringLiteral("DEBUG TLanguages.SaveToXmlFile: path=") + listPath()));
    TLanguages reread;
    // With bRes false only the saved file itself is read and nothing is extracted.
    reread.loadFromXmlFile(listPath(), false);
    EXPECT_EQ(choicesOf(reread), kBuiltIn);
    const QString text = QString::fromUtf8(readFile(listPath()));
    // The name attribute is the position counted from zero, so "18" on the last of nineteen
    // choices shows that all were written.
    for (const char* element : {"<TLanguages>", "<TLanguages.Choices type=\"Array\">", "<LangChoice name=\"18\">",
                                "<LangChoice.IsoCode type=\"UString\">zh-CN</LangChoice.IsoCode>"})
        EXPECT_TRUE(text.contains(QLatin1String(element))) << element;
}

TEST_F(LanguagesTest, TheLaboratoryListReplacesTheChoicesUnlessEmpty)
{
    TLanguages list;
    EXPECT_TRUE(TLanguages::isLanguagesListToUpdate());

    list.languagesListUpdate({});
    // The empty answer left the list empty, and reading it then loads the fallback, as no path is
    // set.
    EXPECT_EQ(choicesOf(list), kFallback);
    EXPECT_TRUE(TLanguages::isLanguagesListToUpdate());

    // "../x" is dropped because a code becomes part of a file name; the other two keep their
    // order.
    list.languagesListUpdate(labAnswer({{QStringLiteral("fr"), QStringLiteral("Fran\u00e7ais")},
                                        {QStringLiteral("../x"), QStringLiteral("Evil")},
                                        {QStringLiteral("sv"), QStringLiteral("Svenska")}}));
    EXPECT_EQ(choicesOf(list), (TPairs{{QStringLiteral("fr"), QStringLiteral("Fran\u00e7ais")},
                                       {QStringLiteral("sv"), QStringLiteral("Svenska")}}));
    EXPECT_FALSE(TLanguages::isLanguagesListToUpdate());
    EXPECT_TRUE(logEntries().contains(QStringLiteral("ERROR TLanguages.languagesListUpdate: language code refused: \"../x\"")));

    // An answer with no usable code is no answer.
    list.languagesListUpdate(labAnswer({{QStringLiteral("a b"), QStringLiteral("Bad")}}));
    EXPECT_EQ(choicesOf(list).size(), 2u);
    // The answer before had set the flag to updated. This one keeps the two choices but asks for a
    // new update.
    EXPECT_TRUE(TLanguages::isLanguagesListToUpdate());
}

TEST_F(LanguagesTest, ASaveThatFailsIsLoggedNotRaised)
{
    // Saving does not create the missing folders, so the write fails.
    const QString path = cacheFile(QStringLiteral("missing/folder/lang_choices.xml"));
    TLanguages::setLanguagesListPath(path);
    TLanguages list;
    // With one choice present, saving does not load first, so the failure comes from the write
    // alone.
    list.AddChoice(QStringLiteral("en"), QStringLiteral("English"));
    EXPECT_NO_THROW(list.languagesListSave());
    const QStringList logs = logEntries();
    ASSERT_FALSE(logs.isEmpty());
    EXPECT_TRUE(logs.last().startsWith(QStringLiteral("FATAL TLanguages.languagesListSave(") + path + QLatin1Char(')')))
        << logs.last().toStdString();
    // The same save raises when called directly; only languagesListSave turns the failure into a
    // log entry.
    EXPECT_THROW(list.saveToXmlFile(path), std::exception);
}

class TNotif : public ILanguageNotif
{
public:
    QStringList chosen;
    void LanguageChosen(const QString& isoCode) override { chosen << isoCode; }
};

TEST_F(LanguagesTest, ButtonsShowTheChoicesAndReportTheClickedCode)
{
    TLanguages list;
    // The hook is checked before popLang is used, so the null control plays no part in the
    // exception.
    EXPECT_ANY_THROW(list.BuildPopupLangTextChoice(nullptr));

    list.languagesListUpdate(labAnswer({{QStringLiteral("en"), QStringLiteral("English")},
                                        {QStringLiteral("zh-CN"), QStringLiteral("\u4e2d\u6587")}}));
    // A stand-in: the list only hands it to the hooks, never dereferences it.
    auto* popLang = reinterpret_cast<TControl*>(&list);
    QList<QPair<QString, QString>> shown;
    std::function<void(const QString&)> click;
    QStringList calls;
    TLanguages::SetLangButtonsHooks(
        {.build =
             [&](TControl* pop, const QList<QPair<QString, QString>>& choices, std::function<void(const QString&)> onChosen) {
                 calls << (pop == popLang ? QStringLiteral("build") : QStringLiteral("build elsewhere"));
                 shown = choices;
                 // Kept so that the test can click after the build has returned, as a real button
                 // does.
                 click = std::move(onChosen);
             },
         .clear = [&](TControl* pop) { calls << (pop == popLang ? QStringLiteral("clear") : QStringLiteral("clear elsewhere")); }});
    list.BuildPopupLangTextChoice(popLang);
    EXPECT_EQ(shown, (QList<QPair<QString, QString>>{{QStringLiteral("en"), QStringLiteral("English")},
                                                     {QStringLiteral("zh-CN"), QStringLiteral("\u4e2d\u6587")}}));

    // Without a target a click does nothing.
    click(QStringLiteral("zh-CN"));
    TNotif notif;
    // LangNotif is read at the moment of the click, so a target set after the buttons were built
    // still receives it.
    list.LangNotif = &notif;
    click(QStringLiteral("zh-CN"));
    EXPECT_EQ(notif.chosen, QStringList{QStringLiteral("zh-CN")});

    list.ClearPopupLangText(popLang);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("build"), QStringLiteral("clear")}));
    // The hooks are process-wide and refer to local variables of this test; left installed, they
    // would point to variables that no longer exist.
    TLanguages::SetLangButtonsHooks({});
}

} // namespace
