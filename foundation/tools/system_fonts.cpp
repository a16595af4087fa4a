/*
 * Asks fontconfig for the installed fonts and merges their family names into the caller's list.
 * GetSystemFonts collects one TFontFace for each usable name, with its TrueType flag, and
 * AddFontFamilies then filters and sorts. The filter needs no fontconfig, so it can be run on
 * made-up faces.
 */
#include "foundation/tools/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <QSet>
#include <memory>

namespace {

QString PatternString(FcPattern* p, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, index, &value) != FcResultMatch || !value)
        return {};
    // The string belongs to the pattern, so it is copied out here.
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// A font names its family in several languages; the English names (or the
// untagged ones) are those a text frame stores and finds again. OpenType
// fonts with PostScript (CFF) outlines stay out: the station's system
// reports them as another type than TrueType.
void AddFamiliesOf(FcPattern* font, std::vector<TFontFace>& out)
{
    const bool trueType = PatternString(font, FC_FONTFORMAT, 0) == QLatin1String("TrueType");
    bool any = false;
    for (int i = 0;; ++i) {
        const QString family = PatternString(font, FC_FAMILY, i);
        if (family.isEmpty())
            break;
        // Family and language run in parallel: index i of one describes index i of the other.
        const QString lang = PatternString(font, FC_FAMILYLANG, i);
        if (lang.isEmpty() || lang == QLatin1String("en")) {
            out.push_back({family, trueType});
            any = true;
        }
    }
    // A font with names only in other languages is still listed, under its first one.
    if (!any) {
        const QString first = PatternString(font, FC_FAMILY, 0);
        if (!first.isEmpty())
            out.push_back({first, trueType});
    }
}

} // namespace

void TPlatformExtensions::AddFontFamilies(QStringList& FontList, const std::vector<TFontFace>& reported)
{
    // Starts with the caller's own entries, so a family already listed is not added again.
    QSet<QString> present(FontList.begin(), FontList.end());
    for (const TFontFace& face : reported) {
        if (!face.trueType || face.family.startsWith(QLatin1Char('@')) || present.contains(face.family))
            continue;
        FontList.append(face.family);
        present.insert(face.family);
    }
    // Sorts the caller's entries too, so their earlier order is lost.
    FontList.sort(Qt::CaseSensitive);
}

void TPlatformExtensions::GetSystemFonts(QStringList& FontList)
{
    std::vector<TFontFace> reported;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    // The fonts returned carry only the properties named here; without FC_FONTFORMAT no face would
    // count as TrueType.
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, nullptr), &FcObjectSetDestroy);
    if (pattern && objects) {
        std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
            FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
        for (int i = 0; fonts && i < fonts->nfont; ++i)
            AddFamiliesOf(fonts->fonts[i], reported);
    }
    // Runs even when fontconfig gave nothing, so the list still comes back sorted.
    AddFontFamilies(FontList, reported);
}
