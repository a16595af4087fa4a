#pragma once

#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cmath>

// The oil filter written straight from its definition: four 256-entry
// tables cleared for every pixel, every neighbour read from the surface as it
// is at that moment. The tests compare the filter with it, the benchmark
// times it.
inline void OilPaintingReference(TBitmapSurface& s, int r, int levels)
{
    if (s.Height() < 2 * r + 1 || s.Width() < 2 * r + 1)
        return;
    static thread_local int count[256], s0[256], s1[256], s2[256];
    for (int y = r; y <= s.Height() - r - 1; ++y) {
        for (int x = r; x <= s.Width() - r - 1; ++x) {
            std::fill(std::begin(count), std::end(count), 0);
            std::fill(std::begin(s0), std::end(s0), 0);
            std::fill(std::begin(s1), std::end(s1), 0);
            std::fill(std::begin(s2), std::end(s2), 0);
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const uchar* p = s.Scanline(y + dy) + (x + dx) * 4;
                    const int l = std::min(int(std::nearbyint((p[0] + p[1] + p[2]) / 3.0 * levels)) / 255, 255);
                    ++count[l];
                    s0[l] += p[0];
                    s1[l] += p[1];
                    s2[l] += p[2];
                }
            int best = 0;
            for (int l = 1; l < 256; ++l)
                if (count[l] > count[best])
                    best = l;
            uchar* p = s.Scanline(y) + x * 4;
            p[0] = uchar(s0[best] / count[best]);
            p[1] = uchar(s1[best] / count[best]);
            p[2] = uchar(s2[best] / count[best]);
        }
    }
}
