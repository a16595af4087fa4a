// The translators' exports of the real window: every language of the
// translation service (labsim standing in for it) into the export folder,
// and the developer's file of every text the interface uses.
#include "catalog/config/config.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_apply.h"
#include "labservice/lang/lang_tools.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/text.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "popups/lang/lang_dev_export.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Answers every save question with the files it was given.
class TFakeDialogs : public IFileDialogService
{
public:
    // Notes the request before answering, so a test can check afterwards what the dialog was
    // asked. An empty answer plays the cancelled dialog.
    QStringList Execute(const TFileDialogRequest& request) override
    {
        asked.push_back(request);
        return answer;
    }
    QStringList answer;
    std::vector<TFileDialogRequest> asked;
};

// Runs the exports through the window's own shortcuts on a connected station, and checks the
// message shown, the files written and the state left behind.
class LangExport : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // Has to come before Connected(), because the popup must be registered before the window
        // is made.
        RegisterLangPopup();
        // Shared with the dialog service, so a test can change the answer between two exports and
        // still read the recorded requests.
        fDialogs = std::make_shared<TFakeDialogs>();
        SetFileDialogService(fDialogs);
        fWindow = Connected();
        ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    }
    void TearDown() override
    {
        SetFileDialogService(nullptr);
        // TearDown also runs when the assertion in SetUp failed, and then there may be no window.
        if (fWindow) {
            fWindow->popupCloseAll();
            TCtrlPopupLangText::RestoreDevLang(fWindow.get());
            // An EXPECT and not an ASSERT: a fatal failure would return here and skip the rest of
            // the cleanup.
            EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }));
        }
        // The window goes before its popup registration and the applied language are withdrawn,
        // the reverse of the order in SetUp.
        fWindow.reset();
        UnregisterLangPopup();
        TLangApply::Reset();
        TStationConnectionTest::TearDown();
    }

    // Ctrl+K with a second key held; the message it ends with.
    QString Shortcut(quint16 second)
    {
        // The second key goes down first and K after it, both with Ctrl. Both are released again,
        // so no key is still held when the next call starts.
        QChar ch;
        quint16 key = second;
        fWindow->OnKeyDown(fWindow.get(), key, ch, TShiftFlag::Ctrl);
        key = 'K';
        fWindow->OnKeyDown(fWindow.get(), key, ch, TShiftFlag::Ctrl);
        key = second;
        fWindow->OnKeyUp(fWindow.get(), key, ch, {});
        key = 'K';
        fWindow->OnKeyUp(fWindow.get(), key, ch, {});
        // A message alone is not the end: the queue must be idle too, or the caller could look at
        // files and accounts while the job still works on them. On a timeout the marker text makes
        // the caller's comparison fail readably, where MsgBox() might be null.
        if (!PumpUntil(*fWindow, [&] { return fWindow->MsgBox() != nullptr && !fWindow->WebSvcQueue().Busy(); }))
            return QStringLiteral("<no message>");
        // Taken before the click that answers the box.
        const QString message = fWindow->MsgBox()->Message();
        fWindow->MsgBox()->ButtonPopUpMsgBox1Click();
        EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }));
        return message;
    }
    QString ExportPath(const QString& name) const { return QDir(fCfg->CalcLanguagesExportPath()).filePath(name); }

    std::shared_ptr<TFakeDialogs> fDialogs;
    std::unique_ptr<TMainNavi> fWindow;
};

TEST_F(LangExport, EveryLanguageOfTheServiceIsExportedAndTheLaboratoryAndLanguageComeBack)
{
    // The export works under the translation service's address and account, so the station's own
    // values are noted here and compared at the end.
    const QString rootUrl = fWindow->WebSvcRootUrl();
    const QString login = fWindow->GetWebSvcAskerClearLogin();
    const QString password = fWindow->GetWebSvcAskerClearPassword();
    fCfg->SetTranslationServiceMasterUrl(fLab.ServerUrl());

    // Not for a customer's station.
    EXPECT_EQ(Shortcut('E'), "This is only possible in the developer or debug mode.");
    // The refusal must come before any file is written, not just replace the final message.
    EXPECT_FALSE(QFileInfo::exists(ExportPath("lang_choices.xml")));

    // Debug mode alone is enough to open the export; the failing-service test below uses developer
    // mode instead.
    fCfg->SetDebugMode(true);
    EXPECT_EQ(Shortcut('E'), QStringLiteral("All languages (en, sv, cs) exported to %1!")
                                 .arg(QDir::toNativeSeparators(fCfg->CalcLanguagesExportPath())))
        << qPrintable(fLog.Text().right(3000));
    // Switched back before the loop, whose ASSERTs can leave the test at once.
    fCfg->SetDebugMode(false);

    EXPECT_TRUE(QFileInfo::exists(ExportPath("lang_choices.xml")));
    for (const QString code : {"en", "sv", "cs"}) {
        SCOPED_TRACE(qPrintable(code));
        // The common part is loaded as a dictionary and not compared by bytes with the cache,
        // because its stamp is changed on export.
        auto com = TLangTools::XmlLoadLang(ExportPath("langcom_" + code + ".xml"));
        ASSERT_TRUE(com);
        EXPECT_EQ(com->IsoCode().toLower(), code);
        ASSERT_TRUE(com->LastUpdate());
        EXPECT_EQ(com->LastUpdate()->AsDateTime(), TDateTime(0)) << "the common part's stamp is zeroed";
        EXPECT_FALSE(com->Translations().empty());
        // The application part as the service sent it.
        QFile exported(ExportPath("langapp_" + code + ".xml"));
        // Compared byte for byte with the cached file, so a copy that was parsed and written again
        // with any difference would fail.
        QFile cached(TLangTools::GetLangFilePath(fCfg->CalcCachePath(), code, kLangAppPart, false));
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly) && cached.open(QIODevice::ReadOnly));
        EXPECT_EQ(exported.readAll(), cached.readAll());
    }
    // The translation service's account, then the station's own again.
    EXPECT_EQ(fWindow->WebSvcRootUrl(), rootUrl);
    EXPECT_EQ(fWindow->GetWebSvcAskerClearLogin(), login);
    EXPECT_EQ(fWindow->GetWebSvcAskerClearPassword(), password);
    // The login is checked in the configuration as well as in the window, since restoring one
    // would not show that the other is right.
    EXPECT_EQ(fCfg->Login(), login);
    EXPECT_EQ(fWindow->Lang(), "en");
    // Lang() gives only the code; this looks at a text itself, which would still be Czech if the
    // code alone had been put back.
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Cancel") << "Czech was applied last, English again after";
}

TEST_F(LangExport, AFailingServicePutsEverythingBackAndStillReports)
{
    const QString rootUrl = fWindow->WebSvcRootUrl();
    const QString login = fWindow->GetWebSvcAskerClearLogin();
    const QString folder = QDir::toNativeSeparators(fCfg->CalcLanguagesExportPath());
    fCfg->SetDevMode(true);
    // The cases run in order on one window and build on each other: the first needs the service
    // address still unset, and the address set by the second stays for the third.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* logged;
    } cases[] = {
        {"no service address", [] {}, "no translation service address set"},
        {"the list refused",
         [&] {
             fCfg->SetTranslationServiceMasterUrl(fLab.ServerUrl());
             TLabSimFault f;
             f.operation = "GetLangChoices";
             fLab.Faults().Add(f);
         },
         "TCtrlPopupLangText.AsyncLanguagesExport"},
        {"an empty list",
         [&] {
             TLabSimFault f;
             f.operation = "GetLangChoices";
             // The call itself succeeds here and carries a nil result, which is a different
             // failure from the refused call of the case before.
             f.status = 200;
             f.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>"
                      "<GetLangChoicesResponse xmlns=\"http://tempuri.org/\"><GetLangChoicesResult i:nil=\"true\"/>"
                      "</GetLangChoicesResponse></s:Body></s:Envelope>";
             fLab.Faults().Add(f);
         },
         "TCtrlPopupLangText.AsyncLanguagesExport: failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The log keeps growing over the cases; only what is added from here on counts, or an
        // earlier case's "FATAL" would satisfy a later one.
        const qsizetype from = fLog.Text().size();
        // The closing message is the same as after a success, but with no language between the
        // parentheses, so the failure shows in the log only.
        EXPECT_EQ(Shortcut('E'), QStringLiteral("All languages () exported to %1!").arg(folder));
        const QString log = fLog.Text().mid(from);
        EXPECT_TRUE(log.contains(c.logged)) << qPrintable(log);
        EXPECT_TRUE(log.contains("FATAL")) << qPrintable(log);
        EXPECT_EQ(fWindow->WebSvcRootUrl(), rootUrl);
        EXPECT_EQ(fWindow->GetWebSvcAskerClearLogin(), login);
        EXPECT_EQ(fWindow->Lang(), "en");
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("langapp_sv.xml")));
    }
    fCfg->SetDevMode(false);
}

TEST(DevLangEntry, RefusesWhatTheDictionariesCannotHoldAndCaseTwins)
{
    // An empty second column means the text is accepted. Otherwise there is one line per refused
    // character, in the order of the text: "#1 @home" gives one for '#' and one for '@'.
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"Print 10 photos: 2,50 / 100% {APP}?", ""},
        {"Line one\nline \"two\"; [x <y> = z & a_b * c + d - e 'f' (g) \u00b0 \u00a7!", ""},
        {"Price in $", "\n- [Price in $]: invalid character '$'"},
        {"#1 @home", "\n- [#1 @home]: invalid character '#'\n- [#1 @home]: invalid character '@'"},
        {"caf\u00e9 ~ ok", "\n- [caf\u00e9 ~ ok]: invalid character '\u00e9'\n- [caf\u00e9 ~ ok]: invalid character '~'"},
        {"a]b^c`d|e\\f", "\n- [a]b^c`d|e\\f]: invalid character ']'\n- [a]b^c`d|e\\f]: invalid character '^'"
                         "\n- [a]b^c`d|e\\f]: invalid character '`'\n- [a]b^c`d|e\\f]: invalid character '|'"
                         "\n- [a]b^c`d|e\\f]: invalid character '\\'"},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that only the character check can produce a line.
        QHash<QString, QString> seen;
        // The escapes are read as UTF-8; taken as Latin-1, the accented letter would become two
        // characters and give two lines instead of one.
        EXPECT_EQ(CheckDevLangEntry(QString::fromUtf8(c.text), seen), QString::fromUtf8(c.lines)) << c.text;
    }
    // One table for the three calls: the first stores "ZEBRA CROSSING" with the text "Zebra
    // crossing", the second finds an equal value, the third a different one.
    QHash<QString, QString> seen;
    EXPECT_EQ(CheckDevLangEntry(QStringLiteral("Zebra crossing"), seen), QString());
    EXPECT_EQ(CheckDevLangEntry(QStringLiteral("Zebra crossing"), seen), QString()) << "the same text again";
    EXPECT_EQ(CheckDevLangEntry(QStringLiteral("ZEBRA crossing"), seen),
              "\n- [ZEBRA crossing]: found with another character case: [Zebra crossing]");
}

TEST(DevLangEntry, TheDevelopersPartLeavesOutEmptyAndCommonTextsAndRaisesOnARefusedOne)
{
    // Of the five texts, the empty one, the "Common." key and "Yes", a common source, are left
    // out. Both "Cancel" entries remain, which makes two.
    auto dico = MakeDevLangDico({"Cancel", "", "Common.ConditionsKioskUse.Default", "Yes", "Cancel"}, {"Yes"});
    EXPECT_EQ(dico->IsoCode(), "xx");
    ASSERT_EQ(dico->Translations().size(), 2u) << "a repeated text is the caller's to drop";
    for (const auto& item : dico->Translations()) {
        EXPECT_EQ(item->InitialString(), "Cancel");
        EXPECT_EQ(item->TranslatedString(), "Cancel");
    }
    try {
        // "Total $" is refused first, yet "CANCEL" must be reported as well, which shows that
        // checking goes on to the end of the list. The try block is there to compare the whole
        // message.
        MakeDevLangDico({"Cancel", "Total $", "CANCEL"}, {});
        ADD_FAILURE() << "refused texts pass";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionMessage(e), "Some translation entries are invalid :\n- [Total $]: invalid character '$'"
                                       "\n- [CANCEL]: found with another character case: [Cancel]");
    }
}

TEST_F(LangExport, TheDevelopersFileRefusesBadTextsAndHoldsEveryTextOfTheInterface)
{
    const QString target = fDir.filePath(QStringLiteral("export/langapp_dev.xml"));
    // The faked dialog only returns a path, so the folder is made here.
    QDir().mkpath(QFileInfo(target).path());
    fCfg->SetDevMode(true);

    // A message shown is a text of the window too: the valid set first.
    fDialogs->answer = {target};
    const QString written = Shortcut('L');
    EXPECT_EQ(written, QStringLiteral("Translations exported to %1 !").arg(target)) << qPrintable(written);
    auto dev = TLangTools::XmlLoadLang(target);
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->IsoCode(), "xx");
    QStringList keys;
    for (const auto& item : dev->Translations()) {
        EXPECT_EQ(item->TranslatedString(), item->InitialString());
        EXPECT_FALSE(item->InitialString().startsWith("Common.")) << qPrintable(item->InitialString());
        keys << item->InitialString();
    }
    // A constant, a text of a form file and one of the style book's.
    EXPECT_TRUE(keys.contains(DefaultTexts().txCancel.Text()));
    EXPECT_TRUE(keys.contains("Choose a Language"));
    // Proves that the text is not in the window by itself, so the refusal further down comes from
    // the controls added there.
    EXPECT_FALSE(keys.contains("Zebra crossing"));
    EXPECT_FALSE(keys.contains(QString::fromUtf8("\u2715"))) << "a sign is no text to translate";
    // Removed so that the last check on this path can tell whether the refused export wrote a
    // file.
    ASSERT_TRUE(QFile::remove(target));

    // Answers of the dialog other than one file.
    fDialogs->answer = {};
    EXPECT_EQ(Shortcut('L'), "Translations export cancelled !");
    // One request from the successful export and one from the cancelled one; the assertion also
    // guards the index used below.
    ASSERT_EQ(fDialogs->asked.size(), 2u);
    EXPECT_EQ(fDialogs->asked[1].Title, "Translations export");
    EXPECT_EQ(fDialogs->asked[1].FileName, "langapp_dev.xml");
    EXPECT_EQ(fDialogs->asked[1].Kind, TFileDialogRequest::Save);
    EXPECT_TRUE(fDialogs->asked[1].Options.testFlag(TFileDialogOption::OverwritePrompt));
    fDialogs->answer = {target, target + "2"};
    EXPECT_TRUE(Shortcut('L').contains("Translations export cancelled: invalid result for save dialog !"));

    // Texts of a form that the dictionaries cannot hold: their lines, no file.
    fDialogs->answer = {target};
    // The vector owns the controls and frees them when the test body ends, before TearDown
    // retranslates and destroys the window.
    std::vector<std::unique_ptr<TText>> texts;
    for (const char* t : {"Price in $", "Zebra crossing", "ZEBRA crossing"}) {
        texts.push_back(std::make_unique<TText>());
        texts.back()->SetText(QString::fromLatin1(t));
        // Collecting walks the window's tree, so a control without this parent would not be met.
        // The order matters too: "Zebra crossing" comes first and is the spelling the refusal
        // quotes.
        texts.back()->SetParent(fWindow.get());
    }
    const QString refused = Shortcut('L');
    EXPECT_TRUE(refused.contains("Some translation entries are invalid :")) << qPrintable(refused);
    EXPECT_TRUE(refused.contains("- [Price in $]: invalid character '$'")) << qPrintable(refused);
    EXPECT_TRUE(refused.contains("- [ZEBRA crossing]: found with another character case: [Zebra crossing]"))
        << qPrintable(refused);
    // The dialog's answer was a valid path, so it is the refused texts that kept the file from
    // being written.
    EXPECT_FALSE(QFileInfo::exists(target));

    fCfg->SetDevMode(false);
}

} // namespace
