#pragma once

// Qt's raster engine splits large fills and strokes over its own thread
// pool; Qt is not built with ThreadSanitizer, so the pool's hand-overs look
// like races on the memory its threads allocate. Only what Qt's libraries
// allocate is let through: a race on our own data is still reported.
// Included by one source of each test program that paints under the
// sanitizer.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n";
}
