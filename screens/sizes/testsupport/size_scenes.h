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
