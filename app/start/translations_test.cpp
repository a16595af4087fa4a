// The English dictionary parts against every text the station shows, as the
// developer export collects them from the whole window. With
// LC_UPDATE_DICTIONARIES=1 the English application part is rewritten from
// the window instead (scripts/update-english-dictionary.sh).
#include "app/start/station_wiring.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/lang/testsupport/present_languages.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "popups/lang/lang_dev_export.h"
#include "labservice/lang/lang_apply.h"
#include "labservice/lang/languages.h"
#include "platform/gui/text.h"
#include "platform/gui/styled/actions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/texts/exceptions.h"
#include "shell/testsupport/station_window_test.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The built-in English part's keys, in order.
QStringList englishKeys(TLangAppId part)
{
    QTemporaryDir dir;
    if (!TLangTools::GetLangFileFromRes(dir.path(), QStringLiteral("en"), part))
        return {};
    auto dico = TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(dir.path(), QStringLiteral("en"), part, true));
    QStringList keys;
    for (const auto& item : dico->Translations())
        keys << TLangTools::trPrepare(item->InitialString());
    return keys;
}

// The application part again: the keys still used in their order, then the
// new ones, the text constants' (in the order of their tables) first.
void rewriteEnglishAppPart(const QStringList& keys, const QStringList& used, const QStringList& constants)
{
    const QSet<QString> usedSet(used.begin(), used.end());
    QStringList out;
    for (const QString& k : keys)
        if (usedSet.contains(k))
            out << k;
    QSet<QString> outSet(out.begin(), out.end());
    for (const QStringList* from : {&constants, &used})
        for (const QString& k : *from)
            if (usedSet.contains(k) && !outSet.contains(k)) {
                out << k;
                outSet.insert(k);
            }
    if (out == keys)
        return;
    LangDico2 dico;
    dico.SetIsoCode(QStringLiteral("en"));
    // On the hour: a station's cached copy of the same hour stays.
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), 0));
    dico.SetLastUpdate(TXSDateTime::FromDateTime(TDateTime::FromQDateTime(now)));
    for (const QString& k : out) {
        auto item = std::make_unique<Translation2>();
        item->SetInitialString(k);
        item->SetTranslatedString(k);
        TLangTools::AddTranslation(dico, std::move(item));
    }
    const QString path = QStringLiteral(LC_SOURCE_DIR "/labservice/lang/res/langapp_en.xml");
    TLangTools::XmlSaveLang(dico, path);
    // The file keeps its line ends, so that its history shows the texts changed.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
    f.close();
    data.replace("\r\n", "\n");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

class Translations : public TStationFolderTest
{
protected:
    void SetUp() override
    {
        TStationFolderTest::SetUp();
        WireStation();
    }
    void TearDown() override
    {
        UnwireStationWebPopups();
        UnwireStation();
        TStationFolderTest::TearDown();
    }
};

TEST_F(Translations, EveryTextTheStationShowsIsAKeyOfTheEnglishPartsAndNoOther)
{
    auto w = Create();
    WireStationWebPopups(*w);
    QStringList used;
    for (const QString& t : CollectInterfaceTexts(w.get()))
        if (!t.isEmpty())
            used << TLangTools::trPrepare(t);
    QStringList constants;
    for (const QString& t : CollectInterfaceTexts(nullptr))
        constants << TLangTools::trPrepare(t);
    QStringList appKeys = englishKeys(kLangAppPart);
    const QStringList commonKeys = englishKeys(kLangCommonPart);
    ASSERT_FALSE(appKeys.isEmpty());
    ASSERT_FALSE(commonKeys.isEmpty());

    QStringList shown;
    for (const QString& t : used)
        if (!t.startsWith(QLatin1String("Common.")))
            shown << t;
    if (qEnvironmentVariableIsSet("LC_UPDATE_DICTIONARIES")) {
        rewriteEnglishAppPart(appKeys, shown, constants);
        GTEST_SKIP() << "langapp_en.xml rewritten; build again to check it";
    }

    const QSet<QString> app(appKeys.begin(), appKeys.end());
    const QSet<QString> common(commonKeys.begin(), commonKeys.end());
    const QSet<QString> usedSet(used.begin(), used.end());
    QStringList missing;
    for (const QString& t : used)
        if (!(t.startsWith(QLatin1String("Common.")) ? common.contains(t) : app.contains(t)))
            missing << t;
    QStringList stale;
    for (const QString& k : appKeys)
        if (!usedSet.contains(k))
            stale << k;
    EXPECT_TRUE(missing.isEmpty()) << "not in the English parts:\n" << qPrintable(missing.join(u'\n'));
    EXPECT_TRUE(stale.isEmpty()) << "no longer used:\n" << qPrintable(stale.join(u'\n'));
    EXPECT_EQ(appKeys.size(), QSet<QString>(appKeys.begin(), appKeys.end()).size()) << "a key twice";
    // What a translator is given passes the dictionaries' checks.
    EXPECT_NO_THROW(MakeDevLangDico(shown, {}));
}

// What the whole window shows: each text control's wording and each text
// constant's, in tree and creation order.
QStringList windowTexts(TComponent* window)
{
    QStringList out;
    window->ForEachInTree([&](TComponent* c) {
        if (auto* t = dynamic_cast<TText*>(c)) {
            QStringList names;
            for (const TComponent* p = t; p; p = p->Parent())
                if (!p->Name().isEmpty())
                    names.prepend(p->Name());
            out << names.join(u'/') + u'=' + t->DisplayText();
        }
    });
    SetTranslateProc([&](const QString& s) {
        out << s;
        return s;
    });
    TLangTextBase::CollectConstTranslate();
    SetTranslateProc(nullptr);
    return out;
}

// The whole window, every step and popup in it, logged in on labsim.
class TranslationsApplied : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        WireStation();
        fWindow = Connected();
        ASSERT_NE(fWindow, nullptr);
        WireStationWebPopups(*fWindow);
    }
    void TearDown() override
    {
        if (fWindow) {
            fWindow->popupCloseAll();
            TCtrlPopupLangText::RestoreDevLang(fWindow.get());
            EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }));
        }
        fWindow.reset();
        UnwireStationWebPopups();
        UnwireStation();
        UnregisterLangPopup();
        TLangApply::Reset();
        TStationConnectionTest::TearDown();
    }

    // Through the language popup's load, a draft standing in the cache where
    // a downloaded part would.
    QString Load(const QString& code)
    {
        if (!fDrafts.isEmpty())
            for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
                const QString from = TLangTools::GetLangFilePath(fDrafts, code, part, false);
                const QString to = TLangTools::GetLangFilePath(fCfg->CalcCachePath(), code, part, false);
                if (QFileInfo::exists(from)) {
                    QFile::remove(to);
                    QFile::copy(from, to);
                }
            }
        auto loaded = std::make_shared<std::atomic<bool>>(false);
        auto error = std::make_shared<QString>();
        TMainNavi* w = fWindow.get();
        fWindow->WebSvcAddCall([w, loaded, error, code] {
            try {
                TLanguages lg;
                if (!TCtrlPopupLangText::LanguageLoad(w, lg, code, true, false))
                    *error = QStringLiteral("not loaded");
            } catch (const std::exception& e) {
                *error = QString::fromUtf8(e.what());
            }
            *loaded = true;
        });
        if (!PumpUntil(*fWindow, [&] { return loaded->load() && fWindow->IsGuiReady(); }))
            return QStringLiteral("not loaded in time");
        return *error;
    }
    // Where the two lists first part, or "" when they are the same.
    static QString Difference(const QStringList& shown, const QStringList& expected)
    {
        for (qsizetype i = 0; i < std::min(shown.size(), expected.size()); ++i)
            if (shown[i] != expected[i])
                return QStringLiteral("at %1: \"%2\" where \"%3\"").arg(i).arg(shown[i], expected[i]);
        if (shown.size() != expected.size())
            return QStringLiteral("%1 texts where %2").arg(shown.size()).arg(expected.size());
        return QString();
    }

    std::unique_ptr<TMainNavi> fWindow;
    const QString fDrafts = qEnvironmentVariable("LC_DRAFT_DICTIONARIES");
};

// Each language over the whole window, then English: every English text comes
// back. Then one language straight after the other: each shows what it shows
// over English, every translation of the one before led back to its key.
TEST_F(TranslationsApplied, EachLanguageOverTheWholeWindowAndThenEnglishGivesBackEveryEnglishText)
{
    ASSERT_EQ(Load(QStringLiteral("en")), QString());
    const QStringList english = windowTexts(fWindow.get());
    ASSERT_TRUE(english.contains(DefaultTexts().txCancel.Text()));
    QStringList languages = PresentLanguages(fDrafts);
    ASSERT_TRUE(languages.contains(QStringLiteral("en")));
    languages.removeAll(QStringLiteral("en"));
    QHash<QString, QStringList> shownIn;
    for (const QString& code : languages) {
        SCOPED_TRACE(qPrintable(code));
        ASSERT_EQ(Load(code), QString());
        shownIn.insert(code, windowTexts(fWindow.get()));
        ASSERT_EQ(Load(QStringLiteral("en")), QString());
        const QString back = Difference(windowTexts(fWindow.get()), english);
        EXPECT_TRUE(back.isEmpty()) << qPrintable(back);
    }
    for (const QString& code : languages) {
        SCOPED_TRACE(qPrintable(code + " after another"));
        ASSERT_EQ(Load(code), QString());
        const QString after = Difference(windowTexts(fWindow.get()), shownIn.value(code));
        EXPECT_TRUE(after.isEmpty()) << qPrintable(after);
    }
    ASSERT_EQ(Load(QStringLiteral("en")), QString());
    const QString last = Difference(windowTexts(fWindow.get()), english);
    EXPECT_TRUE(last.isEmpty()) << qPrintable(last);
}

// Each language over the whole window: no text control and no action still
// shows an English key that the language words otherwise (a caption handed
// on by an action after the language was applied, a text never retranslated).
TEST_F(TranslationsApplied, InEachLanguageNoTextOrActionOfTheWindowIsLeftInEnglish)
{
    QStringList languages = PresentLanguages(fDrafts);
    languages.removeAll(QStringLiteral("en"));
    ASSERT_FALSE(languages.isEmpty());
    for (const QString& code : languages) {
        SCOPED_TRACE(qPrintable(code));
        ASSERT_EQ(Load(code), QString());
        // The part the station applied, as its cache holds it.
        auto app = TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(fCfg->CalcCachePath(), code, kLangAppPart, false));
        ASSERT_TRUE(app);
        QHash<QString, QString> wording;
        for (const auto& item : app->Translations())
            wording.insert(TLangTools::trPrepare(item->InitialString()), TLangTools::trPrepare(item->TranslatedString()));
        const auto english = [&](const QString& shown) {
            const QString key = TLangTools::trPrepare(shown);
            const auto it = wording.constFind(key);
            return it != wording.constEnd() && !it->isEmpty() && *it != key;
        };
        QStringList left;
        fWindow->ForEachInTree([&](TComponent* c) {
            // Its own key shown as it stands: the wording of another key
            // that happens to be an English word is no fault.
            if (auto* t = dynamic_cast<TText*>(c);
                t && t->AutoTranslate() && t->Text() == t->DisplayText() && english(t->Text()))
                left << t->Name() + QStringLiteral(" in ") + (t->Parent() ? t->Parent()->Name() : QString()) +
                            QStringLiteral(": ") + t->DisplayText();
            if (auto* a = dynamic_cast<TAction*>(c); a && english(a->Text()))
                left << a->Name() + QStringLiteral(": ") + a->Text();
        });
        EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(u'\n'));
    }
    ASSERT_EQ(Load(QStringLiteral("en")), QString());
}

} // namespace
