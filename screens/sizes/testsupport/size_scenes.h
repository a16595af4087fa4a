#pragma once

#include <QString>
#include <utility>
#include <vector>

class TMainNavi;

// The size steps' scenes for the screen harness, with their goldens.
void RegisterSizeScenes();

// The print workflow as its group and surface steps leave it on the
// demonstration shop: any group, the glossy finish.
void ChooseGlossyPrints(TMainNavi& w);
// More glossy print sizes (whole centimetres) in the window's catalogue, as
// a larger shop offers them; the print workflow's lists are made again.
void AddGlossyPrintSizes(TMainNavi& w, const std::vector<std::pair<int, int>>& sizes);

// Copy-to-media products in the window's catalogue (the demonstration shop's
// disc is burnt on a kiosk with a burner only): a USB stick with a
// description, a lab DVD without one, and two discs burnt on the station.
// The media-save workflow's list is made again.
struct TMediaSaveIds
{
    static constexpr int stick = 3901;
    static constexpr int dvd = 3902;
    static constexpr int disc = 3903;
    static constexpr int discHd = 3904;
};
void AddMediaSaveProducts(TMainNavi& w);
