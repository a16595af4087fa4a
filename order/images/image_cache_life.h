#pragma once

class TImageSource;

// A picture may outlive the cache it was drawn through (the placeholders of
// the picture-source root go after the window's cache): the cache, when it
// goes, marks the pictures still attached to it, which then have no cache
// left to tell. Attaching the picture to a cache again clears the mark.
void ImageSourceCacheGone(TImageSource* src);
