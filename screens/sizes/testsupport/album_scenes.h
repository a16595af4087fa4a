#pragma once

#include <vector>

class TAlbumProduct;
class TMainNavi;
class TOrderImageBase;

// The demonstration shop's books: 5001 from 20 to 60 pages, 5002 of 24.
constexpr int kDemoBookVariable = 5001;
constexpr int kDemoBookFixed = 5002;

// A book of the demonstration shop made the current one with those
// pictures, as the size step makes it.
TAlbumProduct* DemoBookStart(TMainNavi& w, int albumId, const std::vector<TOrderImageBase*>& pictures);

// The photo-book steps' scenes: type, size, theme, frames per page, page
// count and the overviews of a built book and a page-per-month calendar.
void RegisterAlbumScenes();
