/*
 * Computes a grid of equal tiles that keep their reference proportions, before any added height.
 * It starts from the number of columns that suits the reference width, then adjusts columns and
 * tile size until the rows fit the height or no adjustment is left, in which case the page
 * scrolls. Spare space is finally spread over the gaps, and a short last row is centred.
 */
#include "screens/tiles/tile_layout.h"

#include <algorithm>
#include <cmath>

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, while 2.6 gives 3.
int TileColumnsRounded(float columns)
{
    const float lower = std::floor(columns);
    const float rest = columns - lower;
    int c = int(lower);
    if (rest > 0.5f || (rest == 0.5f && (c % 2) != 0))
        ++c;
    return c;
}

TTileLayout TileLayoutCompute(const TTileLayoutInput& in)
{
    TTileLayout out;
    // Without a reference size the aspect is unknown: nothing sensible to
    // place (and no division by zero).
    if (in.count <= 0 || in.buttonWidth <= 0 || in.buttonHeight <= 0 || in.areaWidth <= 0)
        return out;
    const float W = in.areaWidth;
    const float H = in.areaHeight;
    const float U = in.heightAlreadyUsed;
    const float bw = in.buttonWidth;
    const float bh = in.buttonHeight;
    const float add = in.popup ? 0.0f : in.marginAddHeight;
    const float mv = in.marginVert;
    const int n = in.count;

    float m = in.marginHorz;
    if (in.marginHorzDiv != 0) {
        // The gap grows with the area within its bounds: with a divisor of 20 and bounds of 20 and
        // 100, a width of 1000 gives 50, 300 gives 20 and 3000 gives 100.
        m = W / in.marginHorzDiv;
        if (m < in.marginHorz)
            m = in.marginHorz;
        else if (m > in.marginHorzMax)
            m = in.marginHorzMax;
    }

    int L = std::max(1, in.btnPerRowMax);
    // c columns take c * (bw + m) + m, solved here for c: a width of 1000, a gap of 50 and tiles
    // of 250 give 950 / 300 = 3.17, so 3 columns.
    int c = TileColumnsRounded((W - m) / (bw + m));
    c = std::clamp(c, 1, L);

    float w = 0, h = 0, F = 0, N = 0, E = 0, areaH = 0;
    int r = 1;
    bool fits = false;
    bool shrunk = false;
    for (;;) {
        // Step 3: the width within its bounds, a column dropped for each too narrow.
        w = (W - m * float(c + 1)) / float(c);
        if (in.buttonWidthMax > 0 && w > in.buttonWidthMax) {
            w = in.buttonWidthMax;
        } else if (!in.popup && in.buttonWidthMin > 0 && w < in.buttonWidthMin && c > 1) {
            --c;
            // The limit drops too, or the fit step below could add the column back and the loop
            // would never end.
            L = c;
            continue;
        }
        h = bh / bw * w;
    fitCheck:
        F = W - (m + float(c) * (w + m));
        // Division rounded up: 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows.
        r = std::max(1, (n + c - 1) / c);
        N = mv + float(r) * (h + add + mv);
        // Whole units are compared, so a fraction too much does not cause scrolling. After
        // shrinking the test is skipped, as the height was solved to fit and rounding must not
        // reopen the search.
        if (shrunk || std::floor(N) <= std::floor(H - U)) {
            fits = true;
            break;
        }
        const int limit = in.popup ? in.btnPerRowMax : L;
        // Another column can mean lower tiles and fewer rows; a single column is never split.
        if (1 < c && c < limit) {
            ++c;
            continue;
        }
        if (c > 2) {
            // Solves the formula for N for the tile height that just fits: 600 high, 2 rows,
            // margins of 20 and nothing added give 580 / 2 - 20 = 270, and 20 + 2 * 290 is 600
            // again.
            const float h2 = (H - U - mv) / float(r) - mv - add * float(r);
            if (h2 >= in.buttonHeightMin) {
                h = h2;
                w = bw / bh * h2;
                shrunk = true;
                goto fitCheck;
            }
        }
        break;
    }
    if (fits) {
        E = std::max(0.0f, H - N - U);
        areaH = H - U;
    } else {
        E = 0;
        areaH = N;
    }

    out.empty = false;
    out.gap = m;
    out.columns = c;
    out.rows = r;
    out.tileWidth = w;
    out.tileHeight = h + add;
    out.areaHeight = areaH;
    out.scrolls = !fits;
    out.shrunk = shrunk;
    // F is the width left over once tiles are capped or shrunk; 100 left with 3 columns widens
    // each of the 4 gaps by 25.
    const float x = m + F / float(c + 1);
    const float y = mv + E / float(r + 1);
    out.tiles.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const int row = k / c;
        const int col = k % c;
        float s = 0;
        const int inRow = std::min(c, n - row * c);
        if (row == r - 1 && inRow < c)
            s = float(c - inRow) * (w + x) / 2.0f;
        const float left = x + s + float(col) * (w + x);
        const float top = y + float(row) * (h + add + y);
        out.tiles.emplace_back(left, top, w, h + add);
    }
    return out;
}
