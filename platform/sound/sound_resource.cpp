#include "platform/sound/sound_resource.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSaveFile>
#include <QUrl>

TWavSound::TWavSound(const QString& resource, const QString& resName, const QString& resExt,
                                     const QString& folder)
    : fResName(resName)
{
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(FormatText(QStringLiteral("TWavSound.Create: resource %s not found"), {resource}));
    const QByteArray bytes = in.readAll();
    if (!QDir().mkpath(folder))
        throw Exception(FormatText(QStringLiteral("TWavSound.Create: cannot create %s"), {folder}));
    fFilePath = QDir(folder).filePath(resName + QLatin1Char('.') + resExt);
    QSaveFile out(fFilePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Exception(FormatText(QStringLiteral("TWavSound.Create: cannot write %s"), {fFilePath}));
}

TWavSound::~TWavSound()
{
    try {
        dropPlayer();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TWavSound.Destroy"), e);
    }
    QFile::remove(fFilePath);
}

void TWavSound::PlayStart()
{
    try {
        if (!fPlayer)
            makePlayer();
        // A player that failed at once has dropped itself already.
        if (fPlayer)
            fPlayer->setPosition(0);
        if (fPlayer)
            fPlayer->play();
    } catch (const std::exception& e) {
        LogErrorFmt(QStringLiteral("TWavSound.PlayStart: %s"), {fFilePath}, e);
        dropPlayer();
    }
}

void TWavSound::PlayStop()
{
    if (fPlayer)
        fPlayer->stop();
}

bool TWavSound::Playing() const
{
    return fPlayer && fPlayer->playbackState() == QMediaPlayer::PlayingState
           && (fPlayer->duration() <= 0 || fPlayer->position() < fPlayer->duration());
}

void TWavSound::makePlayer()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        throw Exception(QStringLiteral("no audio output device"));
    fOutput = std::make_unique<QAudioOutput>(device);
    fPlayer = std::make_unique<QMediaPlayer>();
    fPlayer->setAudioOutput(fOutput.get());
    // Decoding fails after PlayStart returned: the same account, later.
    QObject::connect(fPlayer.get(), &QMediaPlayer::errorOccurred, fPlayer.get(),
                     [this, player = fPlayer.get()](QMediaPlayer::Error, const QString& text) {
                         if (fPlayer.get() != player)
                             return; // dropped already
                         LogErrorFmt(QStringLiteral("TWavSound.PlayStart: %s"),
                                     {fFilePath + QStringLiteral(" (") + text + QLatin1Char(')')});
                         // Not from inside the player's own signal, and never back here.
                         player->disconnect();
                         fPlayer.release()->deleteLater();
                         if (fOutput)
                             fOutput.release()->deleteLater();
                     });
    fPlayer->setSource(QUrl::fromLocalFile(fFilePath));
}

void TWavSound::dropPlayer()
{
    if (fPlayer)
        fPlayer->stop();
    fPlayer.reset();
    fOutput.reset();
}
