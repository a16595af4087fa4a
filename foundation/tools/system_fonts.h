#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One font as the system reports it.
struct TFontFace
{
    QString family;
    bool trueType = false;
};

// The installed font families, for the customer's choice of a text font.
class TPlatformExtensions
{
public:
    TPlatformExtensions() = delete;

    // Adds the installed TrueType families to `FontList` and sorts it ordinally.
    static void GetSystemFonts(QStringList& FontList);
    // The list rules: TrueType only, never a vertical "@" variant, no name twice.
    static void AddFontFamilies(QStringList& FontList, const std::vector<TFontFace>& reported);
};
