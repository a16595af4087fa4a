#pragma once

#include "order/images/image_source.h"

class TBitmapSurface;

// The cache mode of the picture a source carries ready-made (a camera's Exif
// thumbnail) at its own size, shown while the asked one decodes; an empty
// surface when it has none. Its sizes are not used. Beside the modes of
// TOrderBitmapMode, after the last.
inline constexpr TOrderBitmapMode obm_embeddedThumbnail = TOrderBitmapMode(obm_sizeMaxNoCrop + 1);

// A picture that may carry a thumbnail ready-made.
class IEmbeddedThumbnailSource
{
public:
    virtual ~IEmbeddedThumbnailSource() = default;
    // Upright, at its own size; false (the surface left empty) when it has
    // none or it is unreadable.
    virtual bool LoadEmbeddedThumbnail(TBitmapSurface& surface) = 0;
};
