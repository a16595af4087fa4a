#include "platform/sound/sound_resource.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QtEndian>

TWavSound::TWavSound(const QString& filePath) : fFilePath(filePath), fHeaderDuration(WavDurationMs(filePath)) {}

TWavSound::~TWavSound()
{
    try {
        dropPlayer();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TWavSound.Destroy"), e);
    }
}

qint64 TWavSound::WavDurationMs(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    // Chunks follow one another, each padded to an even size.
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = f.read(qMin<quint32>(size, 16));
            if (fmt.size() < 16)
                return -1;
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            f.seek(f.pos() - fmt.size());
        } else if (chunk.startsWith("data")) {
            if (byteRate == 0)
                return -1;
            const qint64 bytes = qMin<qint64>(size, f.size() - f.pos());
            return bytes * 1000 / byteRate;
        }
        if (!f.seek(f.pos() + size + (size & 1)))
            return -1;
    }
    return -1;
}

void TWavSound::SetPosition(qint64 ms)
{
    fPendingPosition = ms;
    if (fPlayer)
        fPlayer->setPosition(ms);
}

void TWavSound::Play()
{
    if (!fPlayer) {
        makePlayer();
        fPlayer->setPosition(fPendingPosition);
    }
    fPlayer->play();
}

void TWavSound::Stop()
{
    if (fPlayer)
        fPlayer->stop();
}

TWavSound::TState TWavSound::State() const
{
    if (!fPlayer)
        return TState::Stopped;
    switch (fPlayer->playbackState()) {
    case QMediaPlayer::PlayingState: return TState::Playing;
    case QMediaPlayer::PausedState: return TState::Paused;
    default: return TState::Stopped;
    }
}

qint64 TWavSound::Position() const
{
    return fPlayer ? fPlayer->position() : fPendingPosition;
}

qint64 TWavSound::Duration() const
{
    const qint64 d = fPlayer ? fPlayer->duration() : 0;
    return d > 0 ? d : qMax<qint64>(fHeaderDuration, 0);
}

void TWavSound::makePlayer()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        throw Exception(QStringLiteral("no audio output device"));
    fOutput = std::make_unique<QAudioOutput>(device);
    fPlayer = std::make_unique<QMediaPlayer>();
    fPlayer->setAudioOutput(fOutput.get());
    QObject::connect(fPlayer.get(), &QMediaPlayer::errorOccurred, fPlayer.get(),
                     [this, player = fPlayer.get()](QMediaPlayer::Error, const QString& text) {
                         if (fPlayer.get() != player)
                             return; // dropped already
                         LogErrorFmt(QStringLiteral("TWavSound.Play: %s"),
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
