/*
 * Maps a locale to the short language id used by the platform. GetCurrentLangID only supplies the
 * system locale, so the mapping in CurrentLangIDOf can be run on any QLocale.
 */
#include "platform/gui/current_language.h"

#include "foundation/log/log_file.h"

QString GetCurrentLangID()
{
    return CurrentLangIDOf(QLocale::system());
}

QString CurrentLangIDOf(const QLocale& locale)
{
    // The C locale and an unset one name no language.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    const QString language = QLocale::languageToCode(locale.language()).toLower();
    if (language.isEmpty())
        return QStringLiteral("en");
    // French of Canada leaves here as "fr"; only Chinese goes on to its territory.
    if (language != QLatin1String("zh"))
        return language;
    if (locale.territory() == QLocale::AnyTerritory)
        return language;
    const QString country = QLocale::territoryToCode(locale.territory()).toUpper();
    if (country.isEmpty())
        return language;
    const QString id = language + QLatin1Char('-') + country;
    if (id == QLatin1String("zh-CN") || id == QLatin1String("zh-TW"))
        return id;
    // Reached by zh-HK, for example: the log keeps the id that the return value drops.
    LogDebugFmt(QStringLiteral("TPlatformWin.GetCurrentLangID: zh lang not supported=[%s] -> zh-TW"), {id});
    return QStringLiteral("zh-TW");
}
