/*
 * Walks a JPEG stream marker by marker and records why the walk ended. A buffered reader supplies
 * the bytes; the main loop asks for a marker, steps over its segment by the stored length, and
 * keeps flags for the SOI, the JFIF segment and the image data, which are judged when an EOI
 * arrives. The first SOS switches marker reading from strict pairs to a search through scan data.
 * The static functions put a file name test, an exception and a save-then-verify sequence on top
 * of that walk.
 */
#include "foundation/tools/jfif_check.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/file_tools.h"

#include <QIODevice>
#include <cstring>

namespace {

constexpr int kSOI = 0xD8;
constexpr int kEOI = 0xD9;
constexpr int kSOS = 0xDA;
constexpr int kAPP0 = 0xE0;
// Lies outside 0 to 255, so it cannot collide with a code read from the stream.
constexpr int kNoMarker = -1;
// Counts the payload without the two length bytes: identifier 5, version 2, units 1, densities 4,
// thumbnail size 2.
constexpr int kJfifMinPayload = 14;

} // namespace

// Buffered reads straight from the stream, in the order and pairing of the
// walk; only the first bytes of a segment's payload are kept.
class TJFIFchecker::TReader
{
public:
    explicit TReader(QIODevice& dev) : fDev(dev), fBuffer(kBufferSize, Qt::Uninitialized) {}

    bool ReadByte(unsigned char& b)
    {
        if (fPos == fLen && !Fill())
            return false;
        b = static_cast<unsigned char>(fBuffer[fPos++]);
        return true;
    }

    // Skips `n` bytes, copying the first ones into `head` (up to headSize).
    bool Skip(qint64 n, unsigned char* head, int headSize)
    {
        qint64 done = 0;
        while (done < n) {
            if (fPos == fLen && !Fill())
                return false;
            const qint64 take = std::min<qint64>(n - done, fLen - fPos);
            // `k` counts from the start of the segment, so a head split by a refill is joined
            // correctly: with two bytes left in the buffer, the first pass fills head[0] and
            // head[1], and the next continues at head[2] from the new buffer's start.
            for (qint64 k = done; k < headSize && k < done + take; ++k)
                head[k] = static_cast<unsigned char>(fBuffer[fPos + (k - done)]);
            fPos += take;
            done += take;
        }
        return true;
    }

    // Inside scan data, reading in pairs reaches the byte after the next
    // 0xFF whether that 0xFF opens a pair or closes one; that byte is the
    // code. Stuffed zeros are passed over here, where the bytes are at hand.
    bool NextScanCode(unsigned char& code)
    {
        for (;;) {
            if (fPos == fLen && !Fill())
                return false;
            const char* from = fBuffer.constData() + fPos;
            const void* hit = std::memchr(from, 0xFF, size_t(fLen - fPos));
            if (!hit) {
                fPos = fLen;
                continue;
            }
            fPos += static_cast<const char*>(hit) - from + 1;
            // The 0xFF was the last buffered byte, so its code must come from the next fill. This
            // path can return a stuffed zero, which readMarker has to filter out itself.
            if (fPos == fLen)
                return ReadByte(code);
            code = static_cast<unsigned char>(fBuffer[fPos++]);
            if (code != 0x00)
                return true;
        }
    }

private:
    static constexpr qint64 kBufferSize = 1 << 16;

    // Overwrites the whole buffer, so call it only when fPos has reached fLen. End of data and a
    // read error both leave the buffer empty and give false.
    bool Fill()
    {
        const qint64 n = fDev.read(fBuffer.data(), kBufferSize);
        fPos = 0;
        fLen = n > 0 ? n : 0;
        return fLen > 0;
    }

    QIODevice& fDev;
    QByteArray fBuffer;
    qint64 fPos = 0;
    qint64 fLen = 0;
};

TJFIFchecker::TJFIFchecker(QIODevice& stm) : fstm(new TReader(stm)) {}

// The reader is owned here, the stream is not. TReader is complete only in this file, so the
// delete has to stay here.
TJFIFchecker::~TJFIFchecker()
{
    delete fstm;
}

// A code that gives false is taken as a bare marker with nothing to skip, such as the restart
// marker 0xD0 inside a scan.
bool TJFIFchecker::markerHasLength(int marker)
{
    switch (marker) {
    case 0xC0: // SOF0
    case 0xC2: // SOF2
    case 0xC4: // DHT
    case kSOS:
    case 0xDB: // DQT
    case 0xDD: // DRI
    case 0xFE: // COM
        return true;
    default:
        return marker >= 0xE0 && marker <= 0xEF; // APP0 to APP15
    }
}

bool TJFIFchecker::readWord(int& value)
{
    unsigned char hi = 0;
    unsigned char lo = 0;
    if (!fstm->ReadByte(hi) || !fstm->ReadByte(lo))
        return false;
    // High byte first: 0x01 0x00 gives 256. A failed read leaves `value` untouched.
    value = (hi << 8) | lo;
    return true;
}

// Returns kNoMarker both at the end of the data and on a stray byte between segments, so the
// caller reports the two alike; only the log tells them apart.
int TJFIFchecker::readMarker(bool insideScanData)
{
    bool pending = false;
    for (;;) {
        unsigned char code = 0;
        if (pending) {
            if (!fstm->ReadByte(code))
                return kNoMarker;
            pending = false;
        } else if (insideScanData) {
            if (!fstm->NextScanCode(code))
                return kNoMarker;
        } else {
            unsigned char first = 0;
            if (!fstm->ReadByte(first) || !fstm->ReadByte(code))
                return kNoMarker;
            if (first != 0xFF) {
                LogError(QStringLiteral("TJFIFchecker.readMarker: invalid data found"));
                return kNoMarker;
            }
        }
        if (insideScanData && code == 0x00) // a stuffed zero byte
            continue;
        // The byte after a fill byte may itself be the code, so a single byte is read next instead
        // of a pair. FF FF FF DB is read as the pair FF FF, then FF, then DB, and yields DB.
        if (code == 0xFF) { // a fill byte
            pending = true;
            continue;
        }
        return code;
    }
}

bool TJFIFchecker::readSegment(int marker, bool& isJfif)
{
    isJfif = false;
    if (!markerHasLength(marker))
        return true;
    int length = 0;
    if (!readWord(length))
        return false;
    // The length includes its own two bytes; a smaller value would make the payload negative.
    if (length < 2) {
        LogError(QStringLiteral("TJFIFchecker.readMarker: invalid segment length found"));
        return false;
    }
    unsigned char head[5] = {};
    const qint64 payload = length - 2;
    if (!fstm->Skip(payload, head, int(sizeof head)))
        return false;
    // The size test runs before the compare, so all five head bytes have been filled from the
    // segment by then. The terminating zero is part of the identifier.
    isJfif = marker == kAPP0 && payload >= kJfifMinPayload && std::memcmp(head, "JFIF\0", 5) == 0;
    return true;
}

// Call it once per checker: the flags start afresh on each call, but the reader continues where it
// stopped. Buffering may leave the device positioned beyond the EOI.
bool TJFIFchecker::IsFormatOk()
{
    bool soiSeen = false;
    bool jfifSeen = false;
    bool imageDataSeen = false;
    bool insideScanData = false;
    auto fail = [this](TJFIFcheckResult why, const QString& text) {
        fResult = why;
        LogError(text);
        return false;
    };
    for (;;) {
        const int marker = readMarker(insideScanData);
        if (marker == kNoMarker) {
            fResult = TJFIFcheckResult::fileTruncated;
            LogErrorFmt(QStringLiteral("TJFIFchecker.IsFormatOk -> false: file truncated: EOI not found, JFIF seg %s, Img data %s"),
                        {jfifSeen ? "found" : "not found", imageDataSeen ? "found" : "not found"});
            return false;
        }
        if (marker == kSOI) {
            if (soiSeen)
                return fail(TJFIFcheckResult::unexpectedSOI, QStringLiteral("TJFIFchecker.IsFormatOk -> false: unexpected SOI"));
            soiSeen = true;
            continue;
        }
        if (marker == kEOI) {
            if (!soiSeen)
                return fail(TJFIFcheckResult::unexpectedEOI, QStringLiteral("TJFIFchecker.IsFormatOk -> false: unexpected EOI"));
            // The order of these tests picks the reason: a file lacking both scan and JFIF segment
            // reports noImageData.
            if (!imageDataSeen)
                return fail(TJFIFcheckResult::noImageData,
                            QStringLiteral("TJFIFchecker.IsFormatOk -> false: EOI found and no img data found"));
            if (!jfifSeen)
                return fail(TJFIFcheckResult::noJfifSegment,
                            QStringLiteral("TJFIFchecker.IsFormatOk -> false: EOI found and no JFIF seg found"));
            fResult = TJFIFcheckResult::ok;
            LogDebug(QStringLiteral("TJFIFchecker.IsFormatOk -> true: EOI found and JFIF seg found"));
            return true;
        }
        bool isJfif = false;
        if (!readSegment(marker, isJfif))
            return fail(TJFIFcheckResult::segmentTruncated, QStringLiteral("TJFIFchecker.IsFormatOk -> false: segment truncated"));
        if (isJfif) {
            jfifSeen = true;
        } else if (marker == kSOS) {
            if (!soiSeen)
                return fail(TJFIFcheckResult::unexpectedSOS, QStringLiteral("TJFIFchecker.IsFormatOk -> false: unexpected SOS"));
            imageDataSeen = true;
            // Stays set for the rest of the walk. Tables between progressive scans are still
            // skipped by length, after which the search for the next 0xFF resumes.
            insideScanData = true;
        }
    }
}

bool TJFIFchecker::IsJpegFileName(const QString& filename)
{
    const QString ext = TFileTools::GetOSinvariantExtension(filename).toLower();
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg");
}

bool TJFIFchecker::IsImageOk(const QString& filename)
{
    if (!IsJpegFileName(filename))
        return false;
    auto stream = TFileTools::StreamOpenForRead(filename);
    return IsImageOk(*stream);
}

bool TJFIFchecker::IsImageOk(QIODevice& stm)
{
    TJFIFchecker checker(stm);
    return checker.IsFormatOk();
}

void TJFIFchecker::CheckImageOk(const QString& filename)
{
    // The name is tested here as well because IsImageOk also gives false for other names; without
    // it every PNG would be reported as corrupted.
    if (IsJpegFileName(filename) && !IsImageOk(filename))
        throw Exception(QStringLiteral("Image %1 corrupted").arg(filename));
}

void TJFIFchecker::SaveToFileAndCheck(const QString& AFileName, const TSaveProc& save)
{
    SaveToFilePlusExifAndCheck(AFileName, save, {});
}

void TJFIFchecker::SaveToFilePlusExifAndCheck(const QString& AFileName, const TSaveProc& save, const TExifProc& exif)
{
    try {
        if (!save(AFileName))
            throw EBitmapSavingFailed(QStringLiteral("Saving bitmap failed."));
        // An empty std::function must not be called; SaveToFileAndCheck passes one.
        if (exif)
            exif(AFileName);
        // Comes after the Exif step, so that damage done by that step is caught too.
        CheckImageOk(AFileName);
    } catch (...) {
        TFileTools::DeleteFileTry(AFileName);
        // Rethrows the original exception with its type, so callers can still tell a codec failure
        // from a corrupted image.
        throw;
    }
}
