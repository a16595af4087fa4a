#pragma once

#include "platform/graphics/graphic_types.h"
#include "platform/graphics/text_layout.h"

#include <QString>
#include <vector>

class TComponent;
class TControl;
class TForm;
class TText;

// The text-fit check of the screen harness: the texts of a laid-out tree
// that their control cannot show whole.
struct TTextFitProblem
{
    QString Name;   // the control's path of names from the root
    QString Text;   // the shown text
    TSizeF Needed;  // the text's size as laid out (wrapped in the room's width)
    TSizeF Room;    // the control's content area
    // Empty when the text takes more room than it has; else what else is
    // wrong: a word cut where it wraps, characters drawn as missing glyphs.
    QString Fault;
};

// Visible, and not placed outside what a clipping parent shows (the pages
// of a tab control other than the active one lie beside it).
bool ControlShown(const TControl& control);
// The control's path of names from the root (style parts by their style name).
QString ControlPath(const TComponent& component);

// Whether one text control shows its text whole: a single line no wider
// than the room, a wrapped text no taller (and no word wider) than it, and
// every character drawn by an installed font.
bool TextFits(const TText& text, TTextFitProblem* problem = nullptr);

// Every shown text control under root (itself and its parents visible, a
// text to show) that does not fit, in tree order.
std::vector<TTextFitProblem> TextsThatDoNotFit(TComponent* root);

// Every pair of shown texts under root whose painted lines cross each
// other, each text seen at its centre (not under a popup, nor under another
// control that takes the pointer there), in tree order of the first: Name
// and Text the first's, Fault names the second and its text.
std::vector<TTextFitProblem> TextsThatOverlap(TForm& form, TComponent* root = nullptr);

// The summed one-line width of every shown text under root: how long a
// language's texts come out on a screen.
double ShownTextsWidth(TComponent* root);

// The text as the control measures it: laid out in the room's width when it
// wraps, on one line else.
TTextLayout MeasuredLayout(const TText& text);

// Whether a wrapped layout of text ends a line where the text cannot break
// (UAX #14, which lets ideographs, kana and hangul break between
// characters): a word wider than the width was cut inside.
bool WrapCutsAWord(const QString& text, const TTextLayout& layout);

// The characters of text that no installed font has a glyph for (drawn as
// an empty box), each once, in order: the font's family first, then the
// fonts the text falls back on.
QString MissingGlyphs(const QString& text, const TFont& font);

// One line per problem: name, text, needed and available size, the fault.
QString DescribeTextFit(const std::vector<TTextFitProblem>& problems);
