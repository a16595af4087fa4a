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

class WavSound : public ::testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = fFolder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir fFolder;
};

TEST_F(WavSound, TheHeaderGivesTheLengthBeforeAnyPlayerExists)
{
    struct TCase {
        const char* name;
        QByteArray bytes;
        qint64 ms;
    };
    QByteArray withList = toneWav(250);
    // A LIST chunk before "fmt " is skipped by its size.
    withList.insert(12, QByteArray("LIST\x05\0\0\0abcde\0", 14));
    const TCase cases[] = {{"tone", toneWav(1500), 1500},
                           {"short", toneWav(40), 40},
                           {"list", withList, 250},
                           {"text", "not a sound", -1},
                           {"cut", toneWav(100).left(30), -1}};
    for (const TCase& c : cases) {
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(TWavSound::WavDurationMs(path), c.ms) << c.name;
        TWavSound sound(path);
        EXPECT_EQ(sound.Duration(), qMax<qint64>(c.ms, 0)) << c.name;
        EXPECT_EQ(sound.State(), TWavSound::TState::Stopped);
    }
    EXPECT_EQ(TWavSound::WavDurationMs(fFolder.filePath(QStringLiteral("none.wav"))), -1);
}

// Which branch runs depends on the machine: with an audio output the tone
// plays until stopped; without one Play raises and nothing is left playing.
TEST_F(WavSound, PlaysTheToneOrRaisesWithoutAnAudioOutput)
{
    TLogCapture log;
    TWavSound sound(Write(QStringLiteral("tone.wav"), toneWav(1500)));
    sound.SetPosition(0);
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        try {
            sound.Play();
            ADD_FAILURE() << "played without an audio output";
        } catch (const Exception& e) {
            EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("no audio output device")));
        }
        EXPECT_EQ(sound.State(), TWavSound::TState::Stopped);
        EXPECT_EQ(sound.Position(), 0);
        sound.Stop();
    } else {
        sound.Play();
        EXPECT_TRUE(waitFor([&] { return sound.State() == TWavSound::TState::Playing && sound.Position() > 0; }))
            << log.Text().toStdString();
        EXPECT_NEAR(double(sound.Duration()), 1500.0, 50.0);
        sound.Stop();
        EXPECT_EQ(sound.State(), TWavSound::TState::Stopped);
        EXPECT_EQ(log.Count(QStringLiteral("TWavSound.Play: ")), 0) << log.Text().toStdString();
    }
}

} // namespace
