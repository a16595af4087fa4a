#pragma once

class TOrderImageBase;

// A dragged picture as every drop target sees it. The payload owns what it
// hands out; a target that keeps the very object calls DraggedImageDetach,
// and every target calls DropUseEnd once when done, also after a failure.
class IDragOrderImage
{
public:
    virtual ~IDragOrderImage() = default;
    virtual TOrderImageBase* DraggedImage() = 0;
    virtual void DraggedImageDetach(TOrderImageBase* img) = 0;
    virtual void DropUseEnd() = 0;
};

// A dragged set of pictures; an index past the end gives null.
class IDragOrderImagesSet
{
public:
    virtual ~IDragOrderImagesSet() = default;
    virtual TOrderImageBase* DraggedImage(int index) = 0;
    virtual int DraggedImageCount() = 0;
    virtual void DraggedImageDetach(TOrderImageBase* img) = 0;
    virtual void DropUseEnd() = 0;
};
