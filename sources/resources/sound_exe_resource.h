#pragma once

#include <QString>
#include <functional>
#include <memory>

class IMainFrame;

// The media player a sound plays through; the program's audio layer
// provides it, so this library needs no multimedia framework.
class ISoundPlayer
{
public:
    enum class TState { Stopped, Playing, Paused };
    virtual ~ISoundPlayer() = default;
    virtual void SetPosition(qint64 ms) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual TState State() const = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
};

// One of the station's sounds: its built-in resource written to the
// internal-resources folder, played through a player made on first play.
// Playback failures are logged, never shown.
class TSoundExeResource
{
public:
    using TPlayerFactory = std::function<std::unique_ptr<ISoundPlayer>(const QString& filePath)>;

    // Raises when the resource is unknown or cannot be written.
    TSoundExeResource(IMainFrame* mainFrame, const QString& resName, const QString& resExt);
    ~TSoundExeResource();
    TSoundExeResource(const TSoundExeResource&) = delete;
    TSoundExeResource& operator=(const TSoundExeResource&) = delete;

    void PlayStart();
    void PlayStop();
    // A player exists, plays, and has not reached the end.
    bool Playing() const;
    const QString& FilePath() const { return fFilePath; }

    // Process-wide; without one, PlayStart logs that no player is available.
    static void SetPlayerFactory(TPlayerFactory factory);

private:
    QString fResName;
    QString fFilePath;
    std::unique_ptr<ISoundPlayer> fPlayer;
};
