#pragma once

#include "order/images/image_source.h"

// A source picture as the order sees it. Its identity, Exif data, loading
// and copies are the source pictures' own and come with them; here it is
// the common base the order and the picture classes share.
class TOrderImageBase : public TImageSource
{
    LC_RTTI_CLASS(TOrderImageBase, TImageSource)
protected:
    TOrderImageBase() = default;
};

// A source picture that has a file on disk.
class TOrderImagePhysicalFile : public TOrderImageBase
{
    LC_RTTI_CLASS(TOrderImagePhysicalFile, TOrderImageBase)
public:
    virtual QString GetPhysicalPath() const = 0;

protected:
    TOrderImagePhysicalFile() = default;
};
