#pragma once

#include <QString>

class TComponent;
class TControl;
class TStyleBook;

// A contact sheet of a style book: every style in a cell with its name, worn
// by the kind of control it is made for, in pages of a fixed size. The sample
// program's gallery shows the pages; the goldens hold them.
struct TStyleGallery
{
    static constexpr int Columns = 5;
    static constexpr int Rows = 4;
    static constexpr float CellWidth = 200;
    static constexpr float CellHeight = 140;
    static constexpr float PageWidth = Columns * CellWidth;
    static constexpr float PageHeight = Rows * CellHeight;

    static int PageCount(const TStyleBook& book);
    // The page (from 0) as a new layout of PageWidth x PageHeight under parent.
    static TControl* BuildPage(TComponent* owner, TComponent* parent, const TStyleBook& book, int page);
};
