#pragma once

#include <functional>
#include <vector>

class TAlbumProduct;
class TMainNavi;
class TOrderImageBase;

// The demonstration shop's books: 5001 from 20 to 60 pages, 5002 of 24.
constexpr int kDemoBookVariable = 5001;
constexpr int kDemoBookFixed = 5002;

// The demonstration pictures of the media, once they are in (pump pumps
// the window's loop and says whether to go on waiting).
using TPumpUntil = std::function<bool(const std::function<bool()>&)>;
// Up to count demonstration pictures of the media, waited for through
// pumpUntil (which pumps the window until its condition holds); their
// repositories are kept by the book that takes them.
std::vector<TOrderImageBase*> DemoPictures(TMainNavi& w, int count, const TPumpUntil& pumpUntil);
// A book of the demonstration shop made the current one with those
// pictures, as the size step makes it.
TAlbumProduct* DemoBookStart(TMainNavi& w, int albumId, const std::vector<TOrderImageBase*>& pictures);

// The photo-book steps' scenes: type, size, theme, frames per page, page
// count and the overviews of a built book and a page-per-month calendar.
void RegisterAlbumScenes();
