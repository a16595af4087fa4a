#pragma once

#include <QLocale>
#include <QString>

// The platform's current language: the ISO 639 name of the user's locale in
// lower case ("en" when it cannot be read). Chinese carries its country:
// "zh-CN" and "zh-TW" stand, any other country becomes "zh-TW" (logged at
// DEBUG), and "zh" stays when the country cannot be read.
QString GetCurrentLangID();
QString CurrentLangIDOf(const QLocale& locale);
