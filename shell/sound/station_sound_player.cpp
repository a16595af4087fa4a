#include "shell/sound/station_sound_player.h"

#include "platform/sound/sound_resource.h"

TStationSoundPlayer::TStationSoundPlayer(const QString& filePath) : fSound(std::make_unique<TWavSound>(filePath)) {}

TStationSoundPlayer::~TStationSoundPlayer() = default;

void TStationSoundPlayer::SetPosition(qint64 ms) { fSound->SetPosition(ms); }
void TStationSoundPlayer::Play() { fSound->Play(); }
void TStationSoundPlayer::Stop() { fSound->Stop(); }
qint64 TStationSoundPlayer::Position() const { return fSound->Position(); }
qint64 TStationSoundPlayer::Duration() const { return fSound->Duration(); }

ISoundPlayer::TState TStationSoundPlayer::State() const
{
    switch (fSound->State()) {
    case TWavSound::TState::Playing: return TState::Playing;
    case TWavSound::TState::Paused: return TState::Paused;
    case TWavSound::TState::Stopped: break;
    }
    return TState::Stopped;
}

void TStationSoundPlayer::Install()
{
    TSoundExeResource::SetPlayerFactory(
        [](const QString& filePath) { return std::make_unique<TStationSoundPlayer>(filePath); });
}

void TStationSoundPlayer::Remove()
{
    TSoundExeResource::SetPlayerFactory({});
}
