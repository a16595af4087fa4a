#pragma once

#include <QString>
#include <QTime>
#include <functional>

// The file a picture use sends to the laboratory: its unique name in the
// order's working folder and its removal. The picture uses hold one each.
class TTransferFile
{
public:
    using TClock = std::function<QTime()>;

    // What names a use's file.
    struct TNaming
    {
        bool RedEyes = false;
        qint32 Quantity = 0;
        // Part of the name when above 0.
        qint32 Channel = 0;
        // With its dot.
        QString Extension;
        // A disc or stick copy is named by the time alone.
        bool TimeOnly = false;
    };

    TTransferFile() = default;
    // Deletes the file; a failure is logged.
    ~TTransferFile();
    TTransferFile(const TTransferFile&) = delete;
    TTransferFile& operator=(const TTransferFile&) = delete;

    // The extension of the sent file: the source's own in lower case (".jpg"
    // when it has none) for a raw copy, else ".png" where transparency may
    // stay, else ".jpg".
    static QString ExtensionFor(const QString& transferSourceId, bool rawFormat, bool transparencyAllowed);
    // "YR_" for a red-eye correction, quantity, "_", the time "hhmmsszzz",
    // "_CH" and the channel in three digits, the extension.
    static QString NameFor(const TNaming& naming, const QTime& time);
    // JPEG quality of a channel's compression rate; 90 without channel.
    static int JpegQuality(qint32 channel, double tauxCompression);

    // The path chosen at the first call, kept after: a new time is taken
    // while a file of that name exists in `folder`.
    QString PathGet(const QString& folder, const TNaming& naming, const TClock& clock = {});
    bool HasPath() const { return !fPath.isEmpty(); }
    // Raise before a path was chosen.
    QString FileName() const;
    QString FilePath() const;
    // KiB of the file.
    qint64 FileSizeKb() const;
    // Deletes the file when there is one (a failure raises) and forgets the path.
    void Reset();
    // The file takes `name` in its folder, the name an earlier preparation
    // gave it (a restarted station names its files anew); raises when the
    // file cannot take it.
    void RenameTo(const QString& name);

private:
    QString fPath;
};
