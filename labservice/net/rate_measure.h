#pragma once

#include <QtGlobal>
#include <vector>

// A sliding window of transfer samples (bytes, milliseconds) with running
// sums, so the rate is read in constant time.
class TRateMeasure
{
public:
    struct TMeasure {
        qint64 fByte = 0;
        qint64 fTi = -1; // -1: empty slot
    };

    TRateMeasure(int cMeasures, int cMeasuresMin);

    void MeasureReset(int cMeasures, int cMeasuresMin);
    void MeasureReset();
    // Raises ENetTransfer for a negative argument.
    void MeasureAdd(qint64 cByte, qint64 ti);

    // 0 until the window holds cMeasuresMin samples, or while no time has passed.
    double BytePerMillisec() const;
    double BytePerSec() const { return BytePerMillisec() * 1000.0; }

    int MeasureCount() const { return fcMeasures; }
    int MeasureCountMin() const { return fcMeasuresMin; }

private:
    int fcMeasures = 1;
    int fcMeasuresMin = 0;
    std::vector<TMeasure> fArrMeasure;
    qint64 fRateMeasure = 0;
    qint64 fRateMeasureByteSum = 0;
    qint64 fRateMeasureTiSum = 0;
};
