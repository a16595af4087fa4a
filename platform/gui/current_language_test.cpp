/*
 * Runs the locale mapping over a table of locales and checks both the returned id and whether the
 * fallback to "zh-TW" was logged. A second test pins the text of that log line.
 */
#include "platform/gui/current_language.h"

#include "foundation/tools/testsupport/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(CurrentLanguage, IsTheLocalesLanguageWithTheCountryOnlyForChinese)
{
    // logged is true just for the Chinese countries that are replaced; zh-TW itself gives the same
    // id without a log line.
    struct Case { QLocale locale; const char* id; bool logged; };
    const Case cases[] = {
        {QLocale(QLocale::French, QLocale::France), "fr", false},
        {QLocale(QLocale::French, QLocale::Canada), "fr", false},
        {QLocale(QLocale::Japanese, QLocale::Japan), "ja", false},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en", false},
        {QLocale::c(), "en", false},
        {QLocale(QLocale::Chinese, QLocale::China), "zh-CN", false},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "zh-TW", false},
        {QLocale(QLocale::Chinese, QLocale::HongKong), "zh-TW", true},
        {QLocale(QLocale::Chinese, QLocale::Singapore), "zh-TW", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.locale.name().toStdString());
        // A new capture for each case, so the count below holds only that case's lines.
        TLogCapture log;
        EXPECT_EQ(CurrentLangIDOf(k.locale), QString::fromLatin1(k.id));
        EXPECT_EQ(log.Count(QStringLiteral("TPlatformWin.GetCurrentLangID: zh lang not supported=")), k.logged ? 1 : 0);
    }
}

TEST(CurrentLanguage, NamesTheVariantThatBecameTaiwanese)
{
    TLogCapture log;
    CurrentLangIDOf(QLocale(QLocale::Chinese, QLocale::HongKong));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("zh lang not supported=[zh-HK] -> zh-TW"))) << log.Text().toStdString();
}

} // namespace
