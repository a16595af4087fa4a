#pragma once

#include "labservice/contract/records.h"

#include <QtGlobal>

// The month arithmetic of calendar grids: a month number is year * 12 +
// month - 1.
class TTemplatesInfo
{
public:
    // Raises on a month outside 1 to 12, then on a year outside 2000 to 2100.
    static qint32 TplCalDateCalc(qint32 year, qint32 month);
    // The gap-free run of months a grid's pictures dated from yearMin on
    // cover: the latest run once it spans at least 13 months, else the
    // longest, the latest on a tie; 0 and 0 without pictures.
    static void TplCalDateRangeCalc(const ArrayOfTemplateCalendrierImage& images, qint32& dateMin, qint32& dateMax,
                                    qint32 yearMin);
};
