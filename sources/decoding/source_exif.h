#pragma once

#include "order/images/image_exif.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The Exif values a file picture uses: the order's record, and the other
// date (digitised, else the main date-time) for pictures without a capture
// date. Invalid dates stand for missing or unreadable ones.
struct TSourceExifData
{
    TSimplifiedExifData Simplified;
    QDateTime DateTime;

    // None when the file has no Exif block; a failure is logged at ERROR and
    // answers none, never fails the picture.
    static std::optional<TSourceExifData> LoadFromGraphic(const QString& imgpath);
};
