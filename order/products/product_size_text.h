#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class Tirage2;
class KZTtemplateVandrel2;

enum TProductLabelMode : std::uint8_t { plm_short, plm_std, plm_full, plm_full_2_lines };

// What the size and name texts read of a lab format record; sizes in whole
// centimetres as the laboratory gives them.
struct TPrintSizeTextFields
{
    QString Prefixe;
    qint32 Largeur = 0;
    qint32 Longueur = 0;
    bool MasquerFormatTirage = false;
    bool MasquerCadreRedim = false;
    bool MasquerSurfaceAndBorderTirage = false;
    bool AvecMarges = false;
    qint32 NumeroGroupePapier = 0;
    qint32 TemplateLargeur = 0;
    qint32 TemplateHauteur = 0;
    // A copy-to-media format: only its prefix names it.
    bool IsMediaSave = false;
};

// The paper size of a maker's template the format is used with.
struct TTemplatePaperFields
{
    qint32 LargeurPapier = 0;
    qint32 HauteurPapier = 0;
};

class TProductSizeText
{
public:
    static QString FormatSize(double widthmm, double heightmm, TProductLabelMode mode);
    static QString FormatSizeVariableLength(double widthmm, TProductLabelMode mode);
    // The prefix as one line: the first line in the two-line mode, the lines
    // joined in the others.
    static QString CleanPrefix(const QString& prefix, TProductLabelMode mode);
    // Smaller side first, then the separator and the prefix (the separator
    // stays even with an empty prefix).
    static QString FormatTirageSize(const TPrintSizeTextFields& tir, TProductLabelMode mode,
                                    const std::optional<TTemplatePaperFields>& tplVandrel = std::nullopt);
    // The size text, then the paper and the border.
    static QString FormatTirageName(const TPrintSizeTextFields& tir, TProductLabelMode mode,
                                    const std::optional<TTemplatePaperFields>& tplVandrel = std::nullopt);
    // The same texts of a lab format record, with the template's paper.
    static TPrintSizeTextFields FieldsOf(const Tirage2& tir);
    static QString FormatTirageSize(const Tirage2& tir, TProductLabelMode mode, const KZTtemplateVandrel2* tplVandrel = nullptr);
    static QString FormatTirageName(const Tirage2& tir, TProductLabelMode mode, const KZTtemplateVandrel2* tplVandrel = nullptr);
    // An integer key of a format's size.
    static qint32 TirageFormatMakeID(qint32 largeur, qint32 longueur) { return longueur * 65536 + largeur; }
};
