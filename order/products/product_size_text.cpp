/*
 * Builds the size and name texts of print formats. The overloads that take a record copy what they
 * need into plain fields, and the rest works on those fields alone. FormatTirageName starts from
 * FormatTirageSize and appends paper and borders; FormatTirageSize joins the measurements with the
 * cleaned prefix. Records hold centimetres, while the size functions take millimetres.
 */
#include "order/products/product_size_text.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"

#include <cmath>

namespace {

bool IsWholeCm(double mm)
{
    // 100 mm leaves 0 and is whole; 105 mm leaves 5 and is shown with a decimal.
    return std::fmod(mm, 10.0) == 0.0;
}

// Blanks and control characters at both ends, as the runtime's trim.
QString TrimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

}  // namespace

QString TProductSizeText::FormatSize(double widthmm, double heightmm, TProductLabelMode mode)
{
    const bool full = mode == plm_full;
    // Both sides must be whole, or both get a decimal: 100 and 150 give 10x15, 105 and 150 give
    // 10.5x15.0. Only plm_full adds blanks and the unit; the two-line mode uses the compact form.
    if (IsWholeCm(widthmm) && IsWholeCm(heightmm)) {
        const int w = int(widthmm) / 10, h = int(heightmm) / 10;
        return FormatText(full ? QStringLiteral("%d x %d cm") : QStringLiteral("%dx%d"), {w, h});
    }
    return FormatText(full ? QStringLiteral("%.1f x %.1f cm") : QStringLiteral("%.1fx%.1f"),
                      {widthmm / 10, heightmm / 10});
}

QString TProductSizeText::FormatSizeVariableLength(double widthmm, TProductLabelMode mode)
{
    const QString w = IsWholeCm(widthmm) ? FormatText(QStringLiteral("%d cm"), {int(widthmm) / 10})
                                         : FormatText(QStringLiteral("%.1f cm"), {widthmm / 10});
    // Unlike in FormatSize, the two-line mode counts as full here.
    const bool full = mode == plm_full || mode == plm_full_2_lines;
    return (full ? DefaultTexts().txWidthVariableLength : DefaultTexts().txWidth).Text({w});
}

QString TProductSizeText::CleanPrefix(const QString& prefix, TProductLabelMode mode)
{
    if (prefix.isEmpty())
        return prefix;
    // Keeps only the first line of the prefix, as the label has its own line break between size
    // and prefix. A carriage return is looked for first, so a CR LF pair is cut before both
    // characters.
    if (mode == plm_full_2_lines) {
        qsizetype cut = prefix.indexOf(QLatin1Char('\r'));
        if (cut < 0)
            cut = prefix.indexOf(QLatin1Char('\n'));
        return cut < 0 ? prefix : prefix.left(cut);
    }
    QString s = prefix;
    // Only the carriage return becomes a blank and the line feed is removed, so a CR LF pair
    // between two words leaves one blank and not two. Without any carriage return, the line feed
    // itself becomes the blank, further down.
    if (s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s = TrimBlanks(s);
        s.remove(QLatin1Char('\n'));
        return TrimBlanks(s);
    }
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return TrimBlanks(s);
}

QString TProductSizeText::FormatTirageSize(const TPrintSizeTextFields& tir, TProductLabelMode mode,
                                           const std::optional<TTemplatePaperFields>& tplVandrel)
{
    const QString prefix = CleanPrefix(tir.Prefixe, mode);
    // Hiding the size needs a prefix to show in its place; with an empty one the size is given
    // after all. A media save has no size, so its prefix is returned even when empty.
    if ((tir.MasquerFormatTirage && !prefix.isEmpty()) || tir.IsMediaSave)
        return prefix;
    // With a template paper, anything but an exact match of both sides counts as rotated. Without
    // one, a format wider than long is turned, so 15 by 10 reads 10x15; a variable length is never
    // compared, as only its width is shown.
    const bool rotated = tplVandrel ? !(tir.TemplateLargeur == tplVandrel->LargeurPapier &&
                                        tir.TemplateHauteur == tplVandrel->HauteurPapier)
                                    : tir.Largeur > tir.Longueur && !tir.MasquerCadreRedim;
    const QString sep = mode == plm_full_2_lines ? QStringLiteral("\n") : QStringLiteral(" ");
    QString size;
    if (rotated)
        size = FormatSize(tir.Longueur * 10.0, tir.Largeur * 10.0, mode);
    else if (tir.MasquerCadreRedim)
        size = FormatSizeVariableLength(tir.Largeur * 10.0, mode);
    else
        size = FormatSize(tir.Largeur * 10.0, tir.Longueur * 10.0, mode);
    return size + sep + prefix;
}

QString TProductSizeText::FormatTirageName(const TPrintSizeTextFields& tir, TProductLabelMode mode,
                                           const std::optional<TTemplatePaperFields>& tplVandrel)
{
    QString s = FormatTirageSize(tir, mode, tplVandrel);
    if (tir.MasquerSurfaceAndBorderTirage || tir.IsMediaSave)
        return s;
    // Group 0 stands for no paper name. Line breaks in the name become blanks so that it adds no
    // line to the label.
    if (tir.NumeroGroupePapier != 0) {
        QString paper = DefaultTexts().txPrintFinishNames.Text(tir.NumeroGroupePapier);
        paper.replace(QLatin1Char('\n'), QLatin1Char(' '));
        s += QLatin1Char(' ') + TrimBlanks(paper);
    }
    if (tir.AvecMarges)
        s += QLatin1Char(' ') + DefaultTexts().txWithBorders.Text();
    return s;
}

namespace {

std::optional<TTemplatePaperFields> PaperOf(const KZTtemplateVandrel2* tpl)
{
    // No template gives an empty optional, which makes FormatTirageSize compare width with length
    // instead of paper sizes.
    if (!tpl)
        return std::nullopt;
    return TTemplatePaperFields{tpl->LargeurPapier(), tpl->HauteurPapier()};
}

}  // namespace

TPrintSizeTextFields TProductSizeText::FieldsOf(const Tirage2& tir)
{
    TPrintSizeTextFields f;
    f.Prefixe = tir.Prefixe();
    f.Largeur = tir.Largeur();
    f.Longueur = tir.Longueur();
    f.MasquerFormatTirage = tir.MasquerFormatTirage();
    f.MasquerCadreRedim = tir.MasquerCadreRedim();
    f.MasquerSurfaceAndBorderTirage = tir.MasquerSurfaceAndBorderTirage();
    f.AvecMarges = tir.AvecMarges();
    f.NumeroGroupePapier = tir.NumeroGroupePapier();
    f.TemplateLargeur = tir.TemplateLargeur();
    f.TemplateHauteur = tir.TemplateHauteur();
    // Whether it is a media save is known only from the record's runtime type, so it must be noted
    // here, before the plain fields take the record's place.
    f.IsMediaSave = dynamic_cast<const ProductMediaSave2*>(&tir) != nullptr;
    return f;
}

QString TProductSizeText::FormatTirageSize(const Tirage2& tir, TProductLabelMode mode, const KZTtemplateVandrel2* tplVandrel)
{
    return FormatTirageSize(FieldsOf(tir), mode, PaperOf(tplVandrel));
}

QString TProductSizeText::FormatTirageName(const Tirage2& tir, TProductLabelMode mode, const KZTtemplateVandrel2* tplVandrel)
{
    return FormatTirageName(FieldsOf(tir), mode, PaperOf(tplVandrel));
}
