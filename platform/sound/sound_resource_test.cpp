#include "platform/sound/sound_resource.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <cmath>

namespace {

// A short mono 16-bit PCM tone, the format of the station's reminder sound.
QByteArray toneWav(int milliseconds)
{
    const int rate = 8000;
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm;
    QDataStream s(&pcm, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i)
        s << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    w.writeRawData(pcm.constData(), int(pcm.size()));
    return wav;
}

bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SoundResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile f(fSource.filePath(QStringLiteral("tone.wav")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toneWav(1500));
    }
    QString source() const { return fSource.filePath(QStringLiteral("tone.wav")); }
    QString internalRes() const { return fFolder.filePath(QStringLiteral("res")); }

    QTemporaryDir fSource;
    QTemporaryDir fFolder;
};

TEST_F(SoundResource, IsWrittenUnderItsNameAndRemovedWithTheObject)
{
    QString written;
    {
        TWavSound sound(source(), QStringLiteral("mediaforgotten"), QStringLiteral("wav"), internalRes());
        written = sound.FilePath();
        EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("mediaforgotten.wav"));
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), toneWav(1500));
        EXPECT_FALSE(sound.Playing());
    }
    EXPECT_FALSE(QFileInfo::exists(written));
}

TEST_F(SoundResource, AMissingResourceRaises)
{
    EXPECT_THROW(TWavSound(fSource.filePath(QStringLiteral("none.wav")), QStringLiteral("x"),
                                   QStringLiteral("wav"), internalRes()),
                 Exception);
}

// Which branch runs depends on the machine: with an audio output the tone
// plays until stopped; without one every start is logged and stays silent.
TEST_F(SoundResource, PlaysTheToneOrStaysSilentAndLogsWithoutAnAudioOutput)
{
    TLogCapture log;
    TWavSound sound(source(), QStringLiteral("mediaforgotten"), QStringLiteral("wav"), internalRes());
    const QString failure = QStringLiteral("TWavSound.PlayStart: ") + sound.FilePath();
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        sound.PlayStart();
        EXPECT_FALSE(sound.Playing());
        sound.PlayStart(); // a new try, logged again
        EXPECT_FALSE(sound.Playing());
        EXPECT_EQ(log.Count(failure), 2) << log.Text().toStdString();
        EXPECT_TRUE(log.Text().contains(QStringLiteral("no audio output device")));
        sound.PlayStop();
    } else {
        sound.PlayStart();
        EXPECT_TRUE(waitFor([&] { return sound.Playing(); })) << log.Text().toStdString();
        sound.PlayStop();
        EXPECT_FALSE(sound.Playing());
        EXPECT_EQ(log.Count(failure), 0) << log.Text().toStdString();
    }
}

} // namespace
