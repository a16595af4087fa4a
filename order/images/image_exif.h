#pragma once

#include <QDateTime>
#include <QString>
#include <QTransform>
#include <optional>

// What the order needs of a picture's Exif block.
struct TSimplifiedExifData
{
    // Pixels per inch; 0 when the block has none.
    float ResolutionX = 0;
    float ResolutionY = 0;
    // The Exif orientation tag, 1 when absent.
    int Orientation = 1;
    // Invalid when the block has no capture date.
    QDateTime DateTimeOriginal;
};

// How a picture has to be turned (clockwise, in quarter turns) and whether it
// is mirrored first so that it shows upright. Mirrored tags are not plain
// rotations: 2 flips left-right, 4 top-bottom, 5 and 7 are transpositions.
struct TExifOrientation
{
    int RotationDeg = 0;  // 0, 90, 180 or 270
    bool Mirrored = false;  // left-right flip applied after the rotation

    static TExifOrientation FromTag(int tag);
    // The transform that makes a stored picture upright.
    QTransform UprightTransform() const;
};

class TImageExif
{
public:
    // The Exif block of a picture file; none when the file has no block or
    // cannot be read as a picture.
    static std::optional<TSimplifiedExifData> Read(const QString& path);
    // Replaces the file's Exif block by a fresh one with only the software
    // name and the capture date. The JFIF header of the file is kept.
    static void WriteSoftwareAndDate(const QString& path, const QString& software, const QDateTime& date);
    // The block of a file sent for an order that prints dates, for a
    // picture with a capture date; nothing otherwise. Failures are logged
    // only: the file goes out without the block.
    static void SaveForSentFile(bool orderPrintsDates, bool hasExifDate, const QDateTime& imageDate,
                                const QString& imageId, const QString& imgpath);
    static const QString kSoftware;
    // Sends the Exif library's messages to the process log instead of the
    // standard error; every caller of the library calls it first (once is
    // enough, again is cheap).
    static void RouteLibraryMessages();
};
