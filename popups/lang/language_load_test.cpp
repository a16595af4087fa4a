// The language loads of the real window against the laboratory simulator.
#include "catalog/config/config.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/lang/lang_apply.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/lang/languages.h"
#include "order/main_observer.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"
#include "foundation/texts/lang_text.h"
#include "foundation/texts/translate_hook.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Runs language loads and checks directly on the window's web-service queue and compares the
// texts, cache files, configuration and log afterwards. Load() and Check() queue a call and pump
// the window until it has ended, while an observer counts the language events, which tells an
// applied language from an untouched one. The tests rewrite or delete the dictionaries in the
// simulator's shop folder, and faults on GetLangDico stand for a bad network. Cache and texts
// carry over from one load to the next within a test, so the order of the loads matters.
class TLangEvents : public IMainObserver
{
public:
    void EventObserved(TMainObservedEvent evtype, void*) override { count += evtype == moe_language; }
    int count = 0;
};

// The outcome of one load on the web-service queue.
TLabSimFault Fault(TLabSimFaultKind kind, int times = 1)
{
    TLabSimFault f;
    f.kind = kind;
    // Tied to the dictionary request, so the window's other calls to the laboratory go through.
    f.operation = "GetLangDico";
    f.times = times;
    return f;
}

// An empty error with a false result is a regular outcome: a guessed language without dictionaries
// falls back to English without throwing.
struct TLoad
{
    bool done = false;
    bool result = false;
    QString error;
};

class LanguageLoad : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterLangPopup();
        fWindow = Connected();
        ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
        fEvents = std::make_shared<TLangEvents>();
        // Registered after the connection, so the start-up's own load is not counted.
        fWindow->EventObserverRegister(fEvents, moe_language);
    }
    void TearDown() override
    {
        // A fatal failure in SetUp skips the test but not TearDown, so the window may be null
        // here. The observer is taken off while the window still exists.
        if (fWindow) {
            fWindow->EventObserverUnregister(fEvents, moe_language);
            // Every text back to English for the next test.
            fWindow->popupCloseAll();
            TCtrlPopupLangText::RestoreDevLang(fWindow.get());
            EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }));
        }
        fWindow.reset();
        UnregisterLangPopup();
        TLangApply::Reset();
        TStationConnectionTest::TearDown();
    }

    TLoad Load(const QString& code, bool required = true, bool onlyIfChanges = false)
    {
        // The queued call holds its own share of the outcome and so never depends on this
        // function's locals.
        auto load = std::make_shared<TLoad>();
        TMainNavi* w = fWindow.get();
        fWindow->WebSvcAddCall([w, load, code, required, onlyIfChanges] {
            try {
                TLanguages lg;
                load->result = TCtrlPopupLangText::LanguageLoad(w, lg, code, required, onlyIfChanges);
            } catch (const std::exception& e) {
                // Caught here and kept as text, so the queue sees no failure and the test can
                // compare the exact message.
                load->error = ExceptionMessage(e);
            }
            load->done = true;
        });
        // Done alone is not enough: the window must be ready again before its texts are read.
        EXPECT_TRUE(PumpUntil(*fWindow, [&] { return load->done && fWindow->IsGuiReady(); }));
        return *load;
    }
    void Check(const QString& code)
    {
        std::atomic<bool> done{false};
        TMainNavi* w = fWindow.get();
        fWindow->WebSvcAddCall([w, code, &done] {
            try {
                TCtrlPopupLangText::LanguageCheck(w, code);
            } catch (...) {
                // Unlike in Load(), the exception goes on to the queue. The flag is set first, or
                // the wait below would not see the call end.
                done = true;
                throw;
            }
            done = true;
        });
        EXPECT_TRUE(PumpUntil(*fWindow, [&] { return done.load() && fWindow->IsGuiReady(); }));
    }

    QString CachePart(const QString& code, TLangAppId part) const
    {
        return TLangTools::GetLangFilePath(fCfg->CalcCachePath(), code, part, false);
    }
    QString LabPart(const QString& code, TLangAppId part) const
    {
        // Part number first, then the code: the app part of Czech is 4_cs.xml.
        return fLab.ShopPath(QStringLiteral("dictionaries/%1_%2.xml").arg(part).arg(code));
    }
    // A laboratory part written anew: stamp and translation of "Cancel".
    void WriteLabCommonPart(const QString& code, const QString& stamp, const QString& cancel)
    {
        // Truncate drops the shop's full dictionary. From then on the common part holds a single
        // entry, so tests that use this look at "Cancel" only.
        QFile f(LabPart(code, kLangCommonPart));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<LangDico xmlns=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\">"
                               "<IsoCode>%1</IsoCode><LastUpdate>%2</LastUpdate><Translations>"
                               "<Translation><InitialString>Cancel</InitialString>"
                               "<TranslatedString>%3</TranslatedString></Translation>"
                               "</Translations></LangDico>\n")
                    .arg(code, stamp, cancel)
                    .toUtf8());
    }
    static QString Cancel() { return DefaultTexts().txCancel.Text(); }
    int Pump() { return PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }); }

    std::unique_ptr<TMainNavi> fWindow;
    std::shared_ptr<TLangEvents> fEvents;
};

TEST_F(LanguageLoad, GuessedAndChosenLanguagesFallBackToEnglishWithThePartsMessage)
{
    const TLabSimFault cutOff = Fault(TLabSimFaultKind::CutOff, 10);
    const struct {
        const char* name;
        // A leading question mark stands for a guessed language, which falls back to English
        // silently; a chosen one without an app part fails with a message.
        const char* code;
        std::vector<QString> labPartsRemoved; // "<part>_<code>"
        bool offline;                          // every dictionary request cut off
        bool result;
        const char* lang;   // the window's language afterwards
        // Null leaves the configuration unchecked, as for the chosen languages that fail.
        const char* stored; // the configuration's, when the load decides it
        const char* cancel; // how "Cancel" reads
        const char* error;
    } cases[] = {
        {"guessed, dictionaries there", "?sv", {}, false, true, "sv", "sv", "Avbryt", ""},
        {"guessed, no dictionaries", "?sv", {"0_sv", "4_sv"}, false, false, "en", "en", "Cancel", ""},
        {"chosen, no app part, online", "cs", {"4_cs"}, false, false, "en", nullptr, "Cancel",
         "Translations are not yet available for language \"cs\".\nPlease retry later."},
        {"chosen, no app part, offline", "hu", {}, true, false, "en", nullptr, "Cancel",
         "No translation found for language \"hu\".\nPlease connect to internet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is not part of the file names, so it is removed for the paths, while Load()
        // still gets the code with it.
        const QString code = QString::fromLatin1(c.code).remove(u'?');
        // Without this the second case would find the Swedish parts that the first one has just
        // cached.
        QFile::remove(CachePart(code, kLangCommonPart));
        QFile::remove(CachePart(code, kLangAppPart));
        for (const QString& part : c.labPartsRemoved)
            ASSERT_TRUE(QFile::remove(fLab.ShopPath(QStringLiteral("dictionaries/%1.xml").arg(part))));
        if (c.offline)
            fLab.Faults().Add(cutOff);
        const TLoad load = Load(QLatin1String(c.code));
        // Drops what is left of the ten cut-offs, so they cannot reach a later request.
        fLab.Faults().Clear();
        EXPECT_EQ(load.result, c.result);
        EXPECT_EQ(load.error, QLatin1String(c.error));
        EXPECT_EQ(fWindow->Lang(), QLatin1String(c.lang));
        if (c.stored) {
            EXPECT_EQ(fCfg->Language(), QLatin1String(c.stored));
        }
        EXPECT_EQ(Cancel(), QLatin1String(c.cancel));
        EXPECT_EQ(fWindow->MsgBox(), nullptr);
        // Only what arrived is cached.
        EXPECT_EQ(QFileInfo::exists(CachePart(code, kLangAppPart)), c.result);
        // Back to English, so that "Cancel" in the next case can only come from that case's own
        // load.
        TCtrlPopupLangText::RestoreDevLang(fWindow.get());
        Pump();
    }
    EXPECT_TRUE(fLog.Text().contains("AsyncLanguageLoad: Language SV common part has been updated (2026-10-01T12:00:00"))
        << qPrintable(fLog.Text());
    EXPECT_TRUE(fLog.Text().contains("AsyncLanguageLoad: Language CS app part not found"));
}

TEST_F(LanguageLoad, CachedPartsAreReplacedOnlyByAnAnswerAsRecentAndAskedWithTheirStamp)
{
    ASSERT_EQ(Load("sv").error, QString());
    ASSERT_EQ(Cancel(), "Avbryt");
    // Each row starts from the cache the row above left. The cached stamp becomes 1 November with
    // (1), the equal stamp then brings (2), and 15 October is older and dropped. That load still
    // applies the cached (2), so the window is told of a language although nothing new was stored.
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool checkOnly;     // LanguageCheck: applied only on a change
        const char* cancel; // how "Cancel" reads afterwards
        bool applied;       // the window told of a language
    } cases[] = {
        {"nothing new", [] {}, true, "Avbryt", false},
        {"a newer common part",
         [&] { WriteLabCommonPart("sv", "2026-11-01T12:00:00", "Avbryt (1)"); }, true, "Avbryt (1)", true},
        {"the same stamp, sent all the same, replaces the cache",
         [&] {
             // Makes the laboratory answer even when its part is no newer than the stamp in the
             // request; otherwise the equal and the older answer would never arrive to be
             // compared.
             fLab.Shop().SetLangDicoAlwaysSent(true);
             WriteLabCommonPart("sv", "2026-11-01T12:00:00", "Avbryt (2)");
         },
         false, "Avbryt (2)", true},
        {"an older answer is dropped",
         [&] { WriteLabCommonPart("sv", "2026-10-15T12:00:00", "Avbryt (3)"); }, false, "Avbryt (2)", true},
        {"a cached part of another language is asked for in full",
         [&] {
             fLab.Shop().SetLangDicoAlwaysSent(false);
             WriteLabCommonPart("sv", "2026-10-20T12:00:00", "Avbryt (4)");
             auto foreign = TLangTools::XmlLoadLang(CachePart("sv", kLangCommonPart));
             foreign->SetIsoCode(QStringLiteral("cs"));
             // 2030 is later than the laboratory's 20 October 2026. Were this stamp sent with the
             // request, no part would come back, so (4) shows that the stamp of a foreign part is
             // not used.
             foreign->SetLastUpdate(TXSDateTime::FromDateTime(TDateTime::FromFields(2030, 1, 1)));
             TLangTools::XmlSaveLang(*foreign, CachePart("sv", kLangCommonPart));
         },
         false, "Avbryt (4)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Reset after the arranging, so only the events of this row's load or check count.
        fEvents->count = 0;
        if (c.checkOnly)
            Check("sv");
        else
            ASSERT_EQ(Load("sv").error, QString());
        EXPECT_EQ(Cancel(), QLatin1String(c.cancel));
        // Only whether there was an event matters, not how many one load sends.
        EXPECT_EQ(fEvents->count > 0, c.applied);
        EXPECT_EQ(fWindow->MsgBox(), nullptr);
    }
    // The load has written the right part over the foreign one, so the file is Swedish again.
    auto cached = TLangTools::XmlLoadLang(CachePart("sv", kLangCommonPart));
    EXPECT_EQ(cached->IsoCode(), "sv");
}

TEST_F(LanguageLoad, ANetworkFailureOnTheCommonPartLeavesBothPartsToTheCache)
{
    ASSERT_EQ(Load("sv").error, QString());
    // The app part's bytes, to show later that the failed load did not rewrite the file.
    const QByteArray before = [&] {
        QFile f(CachePart("sv", kLangAppPart));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Newer than the cached part, so "Avbryt (5)" would appear if the request got through after
    // all.
    WriteLabCommonPart("sv", "2026-12-01T12:00:00", "Avbryt (5)");
    fLab.Faults().Add(Fault(TLabSimFaultKind::CutOff));
    // Would be taken by a second dictionary request.
    fLab.Faults().Add(Fault(TLabSimFaultKind::Answer));
    fEvents->count = 0;
    const TLoad load = Load("sv");
    EXPECT_EQ(load.error, QString());
    // The cache is enough for the load to succeed.
    EXPECT_TRUE(load.result);
    // One of the two faults is used up, so exactly one dictionary request was sent. None left
    // would mean that the app part was asked for as well.
    EXPECT_EQ(fLab.Faults().Pending(), 1u);
    fLab.Faults().Clear();
    EXPECT_EQ(Cancel(), "Avbryt");
    QFile f(CachePart("sv", kLangAppPart));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(fLog.Text().contains("AsyncLanguageLoad: Webservice not available"));
    EXPECT_TRUE(fLog.Text().contains("AsyncLanguageLoad: Language SV app part is up to date"));
}

TEST_F(LanguageLoad, BadCodesAndCacheFilesAreRefusedAndTheCacheKept)
{
    ASSERT_EQ(Load("sv").error, QString());
    // A code that would leave the cache folder.
    TLoad load = Load("../sv");
    EXPECT_EQ(load.error, "Loading language ../SV failure!");
    EXPECT_FALSE(QFileInfo::exists(QDir(fCfg->CalcCachePath()).filePath("../langcom_sv.xml")));
    // A cached part that does not load: refused, the file left for a look.
    QFile broken(CachePart("sv", kLangCommonPart));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A root element cut off in the middle. The same bytes afterwards show that the load neither
    // deleted the file nor fetched a new one over it.
    broken.write("<LangDico2");
    broken.close();
    load = Load("sv");
    EXPECT_EQ(load.error, "Loading language SV failure!");
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), "<LangDico2");
    // Neither failure leads back to English: the Swedish texts of the first load stay.
    EXPECT_EQ(Cancel(), "Avbryt");
}

TEST_F(LanguageLoad, CzechThenHungarianLeadsEveryTextBackToEnglishFirst)
{
    // A control of the window is watched beside the text constants, since a load has to reach both
    // kinds.
    auto* text = dynamic_cast<TText*>(fWindow->FindComponent(QStringLiteral("TextAppStart")));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(Load("cs").error, QString());
    EXPECT_EQ(Cancel(), "Zrušit");
    EXPECT_EQ(DefaultTexts().txNo.Text(), "Ne");
    EXPECT_EQ(DefaultTexts().txPrints.Text(), QStringLiteral("Fotografie"));
    EXPECT_EQ(text->DisplayText(), "Čekejte prosím...");
    // Loaded straight over Czech. The dictionaries are keyed by the English wording, so a text
    // still in Czech would find no Hungarian entry.
    ASSERT_EQ(Load("hu").error, QString());
    EXPECT_EQ(Cancel(), "Mégse");
    EXPECT_EQ(text->DisplayText(), "Kérem, várjon...");
    EXPECT_EQ(DefaultTexts().txPrints.Text(), "Papírképek");
    // No Hungarian for these: English, not Czech.
    EXPECT_EQ(DefaultTexts().txNo.Text(), "No");
    EXPECT_EQ(DefaultTexts().txYes.Text(), QStringLiteral("Igen"));
    EXPECT_EQ(DefaultTexts().txLoginInvalid.Text(), "Érvénytelen bejelentkezés");
    EXPECT_EQ(DefaultTexts().txOK.Text(), "OK");
}

} // namespace

namespace {

// What the window shows: every text control's wording and every text
// constant's, in tree and creation order.
QStringList shownTexts(TComponent* window)
{
    QStringList out;
    window->ForEachInTree([&](TComponent* c) {
        // The control's name goes in front, so a difference names the control it comes from.
        if (auto* t = dynamic_cast<TText*>(c))
            out << t->Name() + u'=' + t->DisplayText();
    });
    // The hook notes each string and returns it unchanged, so collecting alters no text.
    SetTranslateProc([&](const QString& s) {
        out << s;
        return s;
    });
    TLangTextBase::CollectConstTranslate();
    // The hook refers to the local list and has to be taken off before the function returns.
    SetTranslateProc(nullptr);
    return out;
}

// Each language built into the program, and Czech of the demonstration
// shop, over the whole window: English again brings back every English text.
TEST_F(LanguageLoad, EveryLanguageAndThenEnglishAgainGivesBackEveryEnglishText)
{
    // The reference is taken after a load of English, because some texts are keys until the
    // English dictionary has given them their wording.
    ASSERT_EQ(Load("en").error, QString());
    const QStringList english = shownTexts(fWindow.get());
    ASSERT_TRUE(english.contains(QStringLiteral("Cancel")));
    QStringList languages = {QStringLiteral("cs")};
    QDirIterator it(QStringLiteral(":/res"));
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        // The prefix has eight characters, so mid(8) leaves the code: LANGAPP_EN gives "en".
        if (name.startsWith(QLatin1String("LANGAPP_")))
            languages << name.mid(8).toLower();
    }
    // Shows that the resource scan found something; otherwise the loop could quietly run over
    // Czech alone.
    ASSERT_TRUE(languages.contains(QStringLiteral("en")));
    for (const QString& code : languages) {
        SCOPED_TRACE(qPrintable(code));
        ASSERT_EQ(Load(code).error, QString());
        ASSERT_EQ(Load("en").error, QString());
        const QStringList back = shownTexts(fWindow.get());
        // Equal sizes make the index valid in both lists and show that no text has appeared or
        // gone.
        ASSERT_EQ(back.size(), english.size());
        for (qsizetype i = 0; i < english.size(); ++i)
            EXPECT_EQ(back[i], english[i]) << qPrintable(back[i] + " / " + english[i]);
    }
}

} // namespace
