#pragma once

#include <QString>

// The self-print flag file the intercom companion leaves in the
// temporary-data folder: "0" or "1" on its first line. It counts only when
// no other account can have written it: the folder and the file belong to
// this account (or the system's), neither is writable by group or others,
// and the file is a plain file, not a link.
class TKioskSelfPrintFlag
{
public:
    static QString FileName() { return QStringLiteral("KZWkioskInfo.kv"); }

    enum class TState { Absent, Refused, Read };
    struct TReading
    {
        TState state = TState::Absent;
        QString path;
        // Read: the first line, without its line end (empty for an empty file).
        QString firstLine;
        // Refused: why the file does not count.
        QString refusal;
    };

    // Raises when a trusted file cannot be read.
    static TReading Read(const QString& folder);
    // Empty when no other account can write at `path`, else why it can.
    static QString WritableByOthers(const QString& path, bool isFolder);
};
