/*
 * Keeps the samples in a ring: MeasureAdd overwrites the oldest slot and corrects two running
 * sums, which BytePerMillisec divides.
 */
#include "labservice/net/rate_measure.h"

#include "labservice/net/net_transfer.h"

#include <algorithm>

TRateMeasure::TRateMeasure(int cMeasures, int cMeasuresMin)
{
    MeasureReset(cMeasures, cMeasuresMin);
}

void TRateMeasure::MeasureReset(int cMeasures, int cMeasuresMin)
{
    // At least one slot, because MeasureAdd takes the sample count modulo fcMeasures.
    fcMeasures = std::max(1, cMeasures);
    fcMeasuresMin = cMeasuresMin;
    MeasureReset();
}

void TRateMeasure::MeasureReset()
{
    fArrMeasure.assign(size_t(fcMeasures), TMeasure{});
    fRateMeasure = 0;
    fRateMeasureByteSum = 0;
    fRateMeasureTiSum = 0;
}

void TRateMeasure::MeasureAdd(qint64 cByte, qint64 ti)
{
    // Checked before anything changes, so a refused sample leaves the window as it was.
    if (ti < 0 || cByte < 0)
        throw ENetTransfer(QStringLiteral("TRateMeasure.MeasureAdd: invalid arguments"));
    TMeasure& slot = fArrMeasure[size_t(fRateMeasure % fcMeasures)];
    ++fRateMeasure;
    // A slot still at -1 is in neither sum and must not be subtracted.
    if (slot.fTi >= 0) {
        fRateMeasureByteSum -= slot.fByte;
        fRateMeasureTiSum -= slot.fTi;
    }
    slot = {cByte, ti};
    fRateMeasureByteSum += cByte;
    fRateMeasureTiSum += ti;
}

double TRateMeasure::BytePerMillisec() const
{
    if (fRateMeasureTiSum == 0 || fRateMeasure < fcMeasuresMin)
        return 0.0;
    return double(fRateMeasureByteSum) / double(fRateMeasureTiSum);
}
