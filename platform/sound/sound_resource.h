#pragma once

#include <QString>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The station's media player for one WAV file, over Qt Multimedia. Main
// thread only (the player lives on its event loop). Nothing is opened until
// the first Play; a player that fails later (the file cannot be decoded, the
// output went away) logs why, stops, and the next Play starts a new one.
class TWavSound
{
public:
    enum class TState { Stopped, Playing, Paused };

    explicit TWavSound(const QString& filePath);
    ~TWavSound();
    TWavSound(const TWavSound&) = delete;
    TWavSound& operator=(const TWavSound&) = delete;

    const QString& FilePath() const { return fFilePath; }

    // Taken at once by a playing player, else at the next Play.
    void SetPosition(qint64 ms);
    // Raises when there is no audio output.
    void Play();
    void Stop();
    TState State() const;
    qint64 Position() const;
    // The player's once it has read the file, before that the header's.
    qint64 Duration() const;

    // The length a PCM WAV file's header gives, in ms; -1 when the file is
    // no such file.
    static qint64 WavDurationMs(const QString& path);

private:
    void makePlayer();
    void dropPlayer();

    QString fFilePath;
    qint64 fHeaderDuration;
    qint64 fPendingPosition = 0;
    std::unique_ptr<QAudioOutput> fOutput;
    std::unique_ptr<QMediaPlayer> fPlayer;
};
