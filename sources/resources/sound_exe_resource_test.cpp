/*
 * Drives a sound with a scripted player in place of real audio, and checks the file written to
 * disk, the calls the player receives and the recovery after a failed play. The fixture's factory
 * gives each player the same shared record, through which a test both reads what happened and sets
 * what the player reports.
 */
#include "sources/resources/sound_exe_resource.h"

#include "order/testsupport/order_test_main_frame.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A player whose state the test drives, standing in for the audio layer
// (the test machine has no audio device).
struct TScriptedPlayer : ISoundPlayer {
    // Kept outside the player, so the counts outlive a player that the sound has dropped.
    struct TSeen {
        int made = 0, plays = 0, stops = 0;
        // Starts at -1, so a rewind to 0 can be told from no call at all.
        qint64 lastPosition = -1;
        bool failPlay = false;
        TState state = TState::Stopped;
        qint64 position = 0, duration = 200;
    };
    explicit TScriptedPlayer(TSeen& s) : seen(s) { ++seen.made; }
    void SetPosition(qint64 ms) override { seen.lastPosition = ms; }
    void Play() override
    {
        // Thrown before anything is counted or changed, so a failed play leaves the state stopped.
        if (seen.failPlay)
            throw std::runtime_error("no audio device");
        ++seen.plays;
        seen.state = TState::Playing;
    }
    void Stop() override
    {
        ++seen.stops;
        seen.state = TState::Stopped;
    }
    TState State() const override { return seen.state; }
    qint64 Position() const override { return seen.position; }
    qint64 Duration() const override { return seen.duration; }
    TSeen& seen;
};

class SoundExeResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.BlankConfig().fInternalResPath = tmp.path() + QStringLiteral("/res");
        // Captures the fixture, so it must not stay registered after the test.
        TSoundExeResource::SetPlayerFactory([this](const QString& path) {
            files.push_back(path);
            return std::make_unique<TScriptedPlayer>(seen);
        });
    }
    // The empty factory replaces the one that points into this fixture before the fixture is
    // destroyed.
    void TearDown() override { TSoundExeResource::SetPlayerFactory({}); }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
    TScriptedPlayer::TSeen seen;
    QStringList files;
};

TEST_F(SoundExeResource, AResourceNameInAnyCaseFindsTheSameSound)
{
    TSoundExeResource lower(&main, QStringLiteral("mediaforgotten"), QStringLiteral("wav"));
    EXPECT_EQ(lower.FilePath(), tmp.path() + QStringLiteral("/res/mediaforgotten.wav"));
    QFile f(lower.FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // WAV files begin with "RIFF", so real sound data was written out.
    EXPECT_TRUE(f.read(4) == "RIFF");
}

TEST_F(SoundExeResource, TheResourceIsWrittenOutPlayedFromTheStartAndRemovedAfter)
{
    QString path;
    {
        TSoundExeResource sound(&main, QStringLiteral("MEDIAFORGOTTEN"), QStringLiteral("wav"));
        path = sound.FilePath();
        EXPECT_EQ(path, tmp.path() + QStringLiteral("/res/MEDIAFORGOTTEN.wav"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4) == "RIFF");
        // No player exists before the first start.
        EXPECT_FALSE(sound.Playing());

        sound.PlayStart();
        EXPECT_TRUE(sound.Playing());
        EXPECT_EQ(seen.lastPosition, 0);
        EXPECT_EQ(files, QStringList{path});
        // At the end of the sound the player may still say it plays.
        seen.position = seen.duration;
        // Position and duration are both 200 while the state is still Playing.
        EXPECT_FALSE(sound.Playing());

        // Moved to the middle, so that the next start has something to rewind.
        seen.position = 50;
        sound.PlayStart();
        EXPECT_EQ(seen.made, 1) << "the player is made once";
        EXPECT_EQ(seen.lastPosition, 0);
        sound.PlayStop();
        EXPECT_FALSE(sound.Playing());
    }
    // One stop comes from PlayStop and one from the destructor.
    EXPECT_GE(seen.stops, 2) << "stopped again when freed";
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SoundExeResource, AFailedPlayIsSilentAndTheNextOneMakesANewPlayer)
{
    TSoundExeResource sound(&main, QStringLiteral("MEDIAFORGOTTEN"), QStringLiteral("wav"));
    seen.failPlay = true;
    EXPECT_NO_THROW(sound.PlayStart());
    // The failed player was dropped, so there is none left to ask.
    EXPECT_FALSE(sound.Playing());
    seen.failPlay = false;
    sound.PlayStart();
    // One player failed and was dropped, and a second was made for this start.
    EXPECT_EQ(seen.made, 2);
    EXPECT_TRUE(sound.Playing());

    TSoundExeResource::SetPlayerFactory({});
    // A new object is needed, because the first already has its player and would not ask the
    // factory again.
    TSoundExeResource silent(&main, QStringLiteral("MEDIAFORGOTTEN"), QStringLiteral("wav"));
    EXPECT_NO_THROW(silent.PlayStart());
    EXPECT_FALSE(silent.Playing());
}

TEST_F(SoundExeResource, AnUnknownResourceIsAClearError)
{
    // The folder is set, so the name is what fails.
    EXPECT_ANY_THROW(TSoundExeResource(&main, QStringLiteral("NOSUCHSOUND"), QStringLiteral("wav")));
}

} // namespace
