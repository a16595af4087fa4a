// The English dictionary parts against every text the station shows, as the
// developer export collects them from the whole window. With
// LC_UPDATE_DICTIONARIES=1 the English application part is rewritten from
// the window instead (scripts/update-english-dictionary.sh).
#include "checkout/checkout_screens.h"
#include "design/design_screens.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_tools.h"
#include "popups/info/info_popups.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "popups/lang/lang_dev_export.h"
#include "popups/social/station_web_popups.h"
#include "popups/upkeep/ctrl_popup_hidden_bck.h"
#include "screens/ordering_screens.h"
#include "screens/web/popup_web_browser_other_products.h"
#include "shell/testsupport/station_window_test.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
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
        RegisterConnecStep();
        RegisterInfoPopups();
        RegisterLangPopup();
        RegisterHiddenBckPopup();
        RegisterOrderingScreens();
        RegisterDesignScreens();
        RegisterCheckoutScreens();
    }
};

TEST_F(Translations, EveryTextTheStationShowsIsAKeyOfTheEnglishPartsAndNoOther)
{
    auto w = Create();
    ConnectWebPopups(*w);
    RegisterWebScreens();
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

} // namespace
