#pragma once

#include <QRectF>
#include <vector>

// What the size and place of a page of tiles depend on: the area, what is
// taken above or below the tiles, the number of tiles, their reference size
// and the bounds of the step or popup that shows them.
struct TTileLayoutInput
{
    float areaWidth = 0;
    float areaHeight = 0;
    float heightAlreadyUsed = 0;
    int count = 0;
    float buttonWidth = 0;
    float buttonHeight = 0;
    float buttonWidthMin = 150;
    float buttonWidthMax = 800;
    float buttonHeightMin = 100;
    float marginHorz = 20;
    float marginHorzMax = 100;
    float marginVert = 20;
    float marginAddHeight = 0;
    float marginHorzDiv = 20;
    int btnPerRowMax = 3;
    // A popup's tiles keep no minimum width (no column is dropped) and get
    // no added height.
    bool popup = false;
};

struct TTileLayout
{
    bool empty = true; // nothing to place: no tile, or no reference size
    float gap = 0;
    int columns = 0;
    int rows = 0;
    float tileWidth = 0;
    float tileHeight = 0; // with the added height
    float areaHeight = 0; // the tile area's new height
    bool scrolls = false;
    bool shrunk = false;
    std::vector<QRectF> tiles; // in list order
};

// Columns rounded to the nearest whole number, halves to the even one.
int TileColumnsRounded(float columns);

// The tiles' sizes and places; a pure function, so the rules are tested
// without a window.
TTileLayout TileLayoutCompute(const TTileLayoutInput& in);
