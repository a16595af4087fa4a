#pragma once

#include <QString>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// A sound of the program's resources, written out to a file of its own and
// played from there. Main thread only (the player lives on its event loop).
//
// On a machine without an audio output, and whenever the player fails, the
// sound stays silent: the failure is logged and the next PlayStart tries
// again with a new player.
class TWavSound
{
public:
    // Writes `resource` (a Qt resource path such as ":/sounds/x.wav", or a
    // file) into `folder` as `resName`.`resExt`; raises when it cannot be
    // read or written.
    TWavSound(const QString& resource, const QString& resName, const QString& resExt,
                      const QString& folder);
    // Stops the sound and deletes the written file.
    ~TWavSound();
    TWavSound(const TWavSound&) = delete;
    TWavSound& operator=(const TWavSound&) = delete;

    const QString& FilePath() const { return fFilePath; }

    // From the start; the player is made on first use.
    void PlayStart();
    void PlayStop();
    // A player exists, plays, and has not reached the end.
    bool Playing() const;

private:
    void makePlayer();
    void dropPlayer();

    QString fResName;
    QString fFilePath;
    std::unique_ptr<QAudioOutput> fOutput;
    std::unique_ptr<QMediaPlayer> fPlayer;
};
