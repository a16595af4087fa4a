/*
 * Lays out the styles of a book as pages of captioned cells, each with a sample control wearing
 * one style. PageCount and BuildPage divide the names by the same number of cells, so they must
 * agree on it. BuildPage sorts the names first, which fixes the page and cell of each style. The
 * sample's class is guessed from the style name, and the sample is scaled down where its own size
 * does not fit.
 */
#include "platform/gui/styled/style_gallery.h"

#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/style_book.h"
#include "platform/gui/text.h"

#include <QCollator>
#include <algorithm>

namespace {

// Height of the caption strip at the top of a cell; kInset is the space kept free around the
// sample.
constexpr float kCaption = 20;
constexpr float kInset = 8;

QStringList sortedNames(const TStyleBook& book)
{
    QStringList names = book.StyleNames();
    // The C locale keeps the order, and with it the page of a style, independent of the user's
    // language settings.
    QCollator collator(QLocale::c());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

// The control a style is made for, from its name.
TStyledControl* wearer(TComponent* owner, const QString& style)
{
    // The first match wins, so the order of the tests matters: a name with both "label" and
    // "button" gets a label. A plain "listboxstyle" matches nothing and ends as a panel, while
    // "listboxitemstyle" gets a button.
    const QString n = style.toLower();
    auto has = [&](const char* part) { return n.contains(QLatin1String(part)); };
    if (has("trackbar"))
        return new TTrackBar(owner);
    if (has("memo"))
        return new TMemo(owner);
    // "imageeditor" contains "edit" but is no text field, so it is passed on to the later tests.
    if (has("edit") && !has("imageeditor"))
        return new TEdit(owner);
    if (has("checkbox"))
        return new TCheckBox(owner);
    if (has("progressbar"))
        return new TProgressBar(owner);
    if (has("spinbox"))
        return new TSpinBox(owner);
    if (has("aniindicator"))
        return new TAniIndicator(owner);
    if (has("expander"))
        return new TExpander(owner);
    if (has("groupbox"))
        return new TGroupBox(owner);
    if (has("combobox"))
        return new TComboBox(owner);
    if (has("lbl") || has("label"))
        return new TLabel(owner);
    if (has("scrollbox"))
        return new TVertScrollBox(owner);
    if (has("btn") || has("button") || has("tile") || has("productsize") || has("producttheme")
        || has("breadcrumbbtn") || has("listboxitem") || has("toolbar"))
        return new TButton(owner);
    return new TPanel(owner);
}

}

int TStyleGallery::PageCount(const TStyleBook& book)
{
    const int perPage = Columns * Rows;
    // Rounds up: one style more than a full page adds a page, and an empty book has none.
    return int((book.StyleNames().size() + perPage - 1) / perPage);
}

TControl* TStyleGallery::BuildPage(TComponent* owner, TComponent* parent, const TStyleBook& book, int page)
{
    auto* sheet = new TLayout(owner);
    sheet->SetSize(PageWidth, PageHeight);
    sheet->SetParent(parent);
    const QStringList names = sortedNames(book);
    // Pages count from 0. The loop stops at the end of the names, so the last page may be partly
    // filled and a page beyond it is an empty sheet.
    const int first = page * Columns * Rows;
    for (int i = first; i < std::min<int>(first + Columns * Rows, int(names.size())); ++i) {
        const QString& style = names.at(i);
        const int cell = i - first;
        auto* frame = new TRectangle(owner);
        // With 3 columns, cell 4 would be in column 1 of row 1. The 2 px on each side leave a gap
        // of 4 between neighbouring frames.
        frame->SetBounds((cell % Columns) * CellWidth + 2, (cell / Columns) * CellHeight + 2, CellWidth - 4,
                         CellHeight - 4);
        frame->SetFillColor(0xFFFFFFFF);
        frame->SetStrokeColor(0xFFE4E7EB);
        frame->SetParent(sheet);

        auto* caption = new TText(owner);
        caption->SetAlign(TAlignLayout::Top);
        caption->SetHeight(kCaption);
        caption->SetText(style);
        caption->SetFontFamily(QStringLiteral("DejaVu Sans"));
        caption->SetFontSize(11);
        caption->SetColor(0xFF52606D);
        caption->SetWordWrap(false);
        // The caption must show the style's name exactly as the book has it, not a translation.
        caption->SetAutoTranslate(false);
        caption->SetParent(frame);

        // The style at its own size, scaled down to fit the cell.
        TSizeF size = book.StyleSize(style);
        if (size.width() <= 0)
            size.setWidth(180);
        if (size.height() <= 0)
            size.setHeight(48);
        const float roomW = CellWidth - 4 - 2 * kInset;
        const float roomH = CellHeight - 4 - kCaption - 2 * kInset;
        // One factor for both directions keeps the proportions, and the 1 stops small styles from
        // being enlarged. A style twice as wide as the room gets 0.5.
        const float scale = std::min({1.0f, roomW / float(size.width()), roomH / float(size.height())});
        TStyledControl* sample = wearer(owner, style);
        sample->SetAutoTranslate(false);
        sample->SetStyleLookup(style);
        sample->SetSize(float(size.width()), float(size.height()));
        sample->SetScale(TPointF(scale, scale));
        // Centred by the scaled size, as SetSize keeps the unscaled one: a sample scaled to 100 in
        // a room of 184 starts at 8 + 42 = 50.
        sample->SetPosition(TPointF(kInset + (roomW - size.width() * scale) / 2,
                                    kCaption + kInset + (roomH - size.height() * scale) / 2));
        // Samples that carry no text fail the cast and are left as they are.
        if (auto* text = dynamic_cast<TTextControl*>(sample))
            text->SetText(QStringLiteral("Next Step"));
        sample->SetParent(frame);
    }
    return sheet;
}
