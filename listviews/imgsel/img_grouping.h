#pragma once

#include "sources/media/data_source_feed.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TOrderImageBase;

// The data of a day folder: one calendar day, or none for pictures without
// a date (that day id sorts after every real day, so the folder comes last).
class TKVguiVarSizeImgFolderDate
{
public:
    explicit TKVguiVarSizeImgFolderDate(const QDate& aDate) : fDate(aDate) {}

    const QDate& Date() const { return fDate; }
    // "yyyymmdd"; the day of the zero date for none.
    QString DateToStrID() const;
    // The short date of the regional settings; "Images without date" for none.
    QString DateToStrLabel() const;

private:
    QDate fDate;
};

// What a picture is grouped and sorted by.
struct TImgSelSortKeys
{
    QDateTime Date;
    QString Label;   // sort label
    QString SubPath; // sort sub-path
    QString Path;    // sort path, "\" between levels
};
TImgSelSortKeys ImgSelSortKeys(const TOrderImageBase& img);

// Where a fed picture goes in a list's tree under a grouping.
struct TImgSelPlace
{
    // The day folder's id under grouping by date, else empty.
    QString DayId;
    // The leaf's path below the root ("\" between the grouping's own levels).
    QString LeafPath;
};
// addOrder: the picture's number in feeding order (grouping by arrival).
TImgSelPlace ImgSelGroupingPlace(TPhotoSourceGroupBy groupBy, const TImgSelSortKeys& keys, int addOrder);

// A picture's own "\" must not divide the path.
QString ImgSelEscapeSeparators(const QString& text);
