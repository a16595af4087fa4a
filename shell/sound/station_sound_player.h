#pragma once

#include "sources/resources/sound_exe_resource.h"

#include <memory>

class TWavSound;

// The station's sounds played through the platform's WAV player.
class TStationSoundPlayer : public ISoundPlayer
{
public:
    explicit TStationSoundPlayer(const QString& filePath);
    ~TStationSoundPlayer() override;

    void SetPosition(qint64 ms) override;
    void Play() override;
    void Stop() override;
    TState State() const override;
    qint64 Position() const override;
    qint64 Duration() const override;

    // Makes it the player of every TSoundExeResource; Remove undoes that.
    static void Install();
    static void Remove();

private:
    std::unique_ptr<TWavSound> fSound;
};
