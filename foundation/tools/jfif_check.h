#pragma once

#include "foundation/texts/exceptions.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// The saving of a picture by its codec failed.
LC_EXCEPTION_CLASS(EBitmapSavingFailed, Exception);

// Why the last marker walk ended.
enum class TJFIFcheckResult {
    ok,
    fileTruncated,     // no EOI: end of data, or stray bytes between segments
    segmentTruncated,  // a segment shorter than its length says, or a length below 2
    unexpectedSOI,
    unexpectedEOI,
    unexpectedSOS,
    noImageData,
    noJfifSegment,
};

// Structural check of a JPEG file the station wrote: the markers are walked
// from start to end; the file passes when an EOI follows exactly one SOI,
// a scan after it, a JFIF APP0 segment and whole segments. The checker reads
// from the stream's position and does not own it.
class TJFIFchecker
{
public:
    explicit TJFIFchecker(QIODevice& stm);
    ~TJFIFchecker();
    TJFIFchecker(const TJFIFchecker&) = delete;
    TJFIFchecker& operator=(const TJFIFchecker&) = delete;

    bool IsFormatOk();
    TJFIFcheckResult Result() const { return fResult; }

    // ".jpg" or ".jpeg" in any letter case.
    static bool IsJpegFileName(const QString& filename);
    // False for other names; a failure to open raises.
    static bool IsImageOk(const QString& filename);
    static bool IsImageOk(QIODevice& stm);
    // Raises "Image <name> corrupted" for a JPEG name that fails the check.
    static void CheckImageOk(const QString& filename);

    // Writes the picture to `fileName`; false when the codec failed.
    using TSaveProc = std::function<bool(const QString& fileName)>;
    // Writes the source picture's Exif data into the new file.
    using TExifProc = std::function<void(const QString& fileName)>;
    // Save, then check; on any failure the file is deleted and the failure
    // raised again, so a bad picture never stays behind.
    static void SaveToFileAndCheck(const QString& AFileName, const TSaveProc& save);
    static void SaveToFilePlusExifAndCheck(const QString& AFileName, const TSaveProc& save, const TExifProc& exif);

private:
    class TReader;
    int readMarker(bool insideScanData);
    bool readSegment(int marker, bool& isJfif);
    bool readWord(int& value);
    static bool markerHasLength(int marker);

    TReader* fstm;
    TJFIFcheckResult fResult = TJFIFcheckResult::fileTruncated;
};
