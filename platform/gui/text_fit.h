#pragma once

#include "platform/graphics/graphic_types.h"

#include <QString>
#include <vector>

class TComponent;
class TText;

// The text-fit check of the screen harness: the texts of a laid-out tree
// that their control cannot show whole.
struct TTextFitProblem
{
    QString Name;   // the control's path of names from the root
    QString Text;   // the shown text
    TSizeF Needed;  // the text's size as laid out (wrapped in the room's width)
    TSizeF Room;    // the control's content area
};

// Whether one text control shows its text whole: a single line no wider
// than the room, a wrapped text no taller (and no word wider) than it.
bool TextFits(const TText& text, TTextFitProblem* problem = nullptr);

// Every shown text control under root (itself and its parents visible, a
// text to show) that does not fit, in tree order.
std::vector<TTextFitProblem> TextsThatDoNotFit(TComponent* root);

// One line per problem: name, text, needed and available size.
QString DescribeTextFit(const std::vector<TTextFitProblem>& problems);
