/*
 * Gives a picture's file a unique name in a folder, then renames, measures or deletes it at that
 * path. One string, fPath, is the whole state, and empty means that no path is chosen. PathGet
 * fills it, RenameTo replaces it and Reset clears it, while the getters raise as long as it is
 * empty. Nothing here creates the file: the caller writes it at the path it was given.
 */
#include "order/images/transfer_file.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/file_tools.h"
#include "order/images/image_info.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

TTransferFile::~TTransferFile()
{
    // An exception leaving a destructor ends the program, so a failed deletion stops here.
    try {
        Reset();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TImageToTransfer.Destroy"), e);
    }
}

QString TTransferFile::ExtensionFor(const QString& transferSourceId, bool rawFormat, bool transparencyAllowed)
{
    if (rawFormat) {
        const QString ext = TOrderImageInfo::ImageExtension(transferSourceId).toLower();
        return ext.isEmpty() ? QStringLiteral(".jpg") : ext;
    }
    return transparencyAllowed ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

QString TTransferFile::NameFor(const TNaming& naming, const QTime& time)
{
    const QString stamp = time.toString(QStringLiteral("HHmmsszzz"));
    if (naming.TimeOnly)
        return stamp + naming.Extension;
    QString name;
    if (naming.RedEyes)
        name = QStringLiteral("YR_");
    name += QString::number(naming.Quantity) + QLatin1Char('_') + stamp;
    if (naming.Channel > 0)
        name += FormatText(QStringLiteral("_CH%03d"), {naming.Channel});
    return name + naming.Extension;
}

int TTransferFile::JpegQuality(qint32 channel, double tauxCompression)
{
    if (channel <= 0)
        return 90;
    // With the default rounding mode halves go to the even neighbour: 84.5 gives 84, 85.5 gives
    // 86.
    return int(std::nearbyint(tauxCompression));
}

QString TTransferFile::PathGet(const QString& folder, const TNaming& naming, const TClock& clock)
{
    if (!fPath.isEmpty())
        return fPath;
    const QDir dir(folder);
    QString path;
    // The clock is read again on each pass, so a taken name is left behind once the millisecond
    // changes.
    do {
        path = dir.filePath(NameFor(naming, clock ? clock() : QTime::currentTime()));
    } while (QFileInfo::exists(path));
    fPath = path;
    return fPath;
}

void TTransferFile::RenameTo(const QString& name)
{
    const QString from = FilePath();
    const QString to = QFileInfo(from).dir().filePath(name);
    if (to == from)
        return;
    // fileName() drops any folder part, so "sub/a.jpg" no longer equals itself and is refused.
    if (QFileInfo(name).fileName() != name || QFileInfo::exists(to) || !QFile::rename(from, to))
        throw EInOutError(QStringLiteral("Cannot move file \"%1\" to \"%2\"").arg(from, to));
    fPath = to;
}

QString TTransferFile::FileName() const
{
    if (fPath.isEmpty())
        throw Exception(QStringLiteral(
            "Unexpected call to TImageToTransfer.GetFTPFilename, ImageTransfo must be called before"));
    return QFileInfo(fPath).fileName();
}

QString TTransferFile::FilePath() const
{
    if (fPath.isEmpty())
        throw Exception(QStringLiteral(
            "Unexpected call to TImageToTransfer.GetFTPFilepath, ImageTransfo must be called before"));
    return fPath;
}

qint64 TTransferFile::FileSizeKb() const
{
    return TFileTools::FileSize(FilePath()) / 1024;
}

void TTransferFile::Reset()
{
    if (fPath.isEmpty())
        return;
    if (QFileInfo::exists(fPath))
        TFileTools::DeleteFileRequired(fPath);
    // Reached only when the deletion did not raise; after a failure the path stays known.
    fPath.clear();
}
