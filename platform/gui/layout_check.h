#pragma once

#include <QString>
#include <vector>

class TComponent;
class TControl;

// The layout check of the screen harness: what a laid-out screen draws
// wrong although every text fits.
struct TLayoutProblem
{
    QString Name;  // the control's path of names from the root
    QString Fault; // what is wrong with it
};

// Every shown text of a popup drawn on no box of its own: no opaque shape
// painted under it between the popup's background panel (which only dims
// the window) and the text.
std::vector<TLayoutProblem> PopupTextsWithoutBox(TControl* panel);

// Every shown styled control under root whose style has a picture part
// ("image") that shows no picture.
std::vector<TLayoutProblem> ButtonsWithoutPicture(TComponent* root);

// One line per problem: name, fault.
QString DescribeLayout(const std::vector<TLayoutProblem>& problems);
