#include "shell/sound/station_sound_player.h"

#include "foundation/tools/testsupport/log_capture.h"
#include "order/testsupport/order_test_main_frame.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StationSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.BlankConfig().fInternalResPath = tmp.path() + QStringLiteral("/res");
        TStationSoundPlayer::Install();
    }
    void TearDown() override { TStationSoundPlayer::Remove(); }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
};

// The reminder sound through the real player: on a machine without an
// audio output every start is logged with the reason and nothing plays.
TEST_F(StationSound, WithoutAnAudioOutputTheReminderIsSilentAndSaysWhy)
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has an audio output: the silent path is not taken";
    TLogCapture log;
    TSoundExeResource sound(&main, QStringLiteral("MEDIAFORGOTTEN"), QStringLiteral("wav"));
    sound.PlayStart();
    EXPECT_FALSE(sound.Playing());
    sound.PlayStart();
    EXPECT_EQ(log.Count(QStringLiteral("TSoundExeResource.PlayStart: ") + sound.FilePath()), 2);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("no audio output device"))) << log.Text().toStdString();
    sound.PlayStop();
}

TEST_F(StationSound, TheReminderPlaysAndStopsOnRequest)
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "no audio output device on this machine (Qt Multimedia lists none): "
                        "the sound's states are covered with a scripted player in the sources tests";
    TLogCapture log;
    TSoundExeResource sound(&main, QStringLiteral("MEDIAFORGOTTEN"), QStringLiteral("wav"));
    sound.PlayStart();
    QDeadlineTimer deadline(5000);
    while (!sound.Playing() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(sound.Playing()) << log.Text().toStdString();
    sound.PlayStop();
    EXPECT_FALSE(sound.Playing());
    EXPECT_EQ(log.Count(QStringLiteral("TSoundExeResource.PlayStart")), 0) << log.Text().toStdString();
}

} // namespace
