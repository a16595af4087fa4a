#pragma once

#include "order/testsupport/stub_picture.h"

#include <memory>

// A source picture reduced to what the order's bookkeeping asks: an id, and
// whether it is valid.
inline std::unique_ptr<TStubPicture> UsedPicture(const QString& id, bool valid = true)
{
    auto img = std::make_unique<TStubPicture>(id);
    img->label = QStringLiteral("label of ") + id;
    img->valid = valid;
    return img;
}
