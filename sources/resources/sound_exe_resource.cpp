/*
 * Plays a built-in sound from a file. The constructor writes the resource to disk; the first start
 * makes a player from the process-wide factory, later starts reuse it, and the destructor releases
 * the player and then removes the file. Failures while building the object are thrown, whereas
 * failures to start playing are only logged.
 */
#include "sources/resources/sound_exe_resource.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

// Outside any namespace, as the resource system requires.
static void soundResourcesInit() { Q_INIT_RESOURCE(station_sounds); }

namespace {

// Guards the factory below, which may be set on one thread while another starts a sound.
std::mutex gFactoryLock;
TSoundExeResource::TPlayerFactory gFactory;

QByteArray resourceBytes(const QString& resName)
{
    soundResourcesInit();
    // Resource names are the program's, in capitals; callers name them in any case.
    QFile f(QStringLiteral(":/lumacraft/sounds/") + resName.toUpper());
    // Only the lookup uses capitals; the file on disk keeps the caller's spelling.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("sound resource not found: ") + resName);
    return f.readAll();
}

} // namespace

void TSoundExeResource::SetPlayerFactory(TPlayerFactory factory)
{
    std::lock_guard g(gFactoryLock);
    gFactory = std::move(factory);
}

TSoundExeResource::TSoundExeResource(IMainFrame* mainFrame, const QString& resName, const QString& resExt)
    : fResName(resName)
{
    const QString folder = mainFrame->Config()->CalcInternalResPath();
    if (folder.isEmpty())
        throw Exception(QStringLiteral("no internal-resources folder for the sound ") + resName);
    QDir().mkpath(folder);
    fFilePath = QDir(folder).filePath(resName + QLatin1Char('.') + resExt);
    // The bytes are read before the write begins, so an unknown name leaves no file.
    TAppTools::WriteByteArrayToFile(resourceBytes(resName), fFilePath);
}

TSoundExeResource::~TSoundExeResource()
{
    try {
        if (fPlayer)
            fPlayer->Stop();
        // The player may hold the file open, so it is released before the file is removed.
        fPlayer.reset();
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TSoundExeResource.Destroy"), ex);
    }
    QFile::remove(fFilePath);
}

void TSoundExeResource::PlayStart()
{
    try {
        if (!fPlayer) {
            TPlayerFactory factory;
            {
                std::lock_guard g(gFactoryLock);
                // Copied under the lock and called outside it, so a slow factory blocks nobody and
                // one that sets a new factory does not deadlock.
                factory = gFactory;
            }
            if (!factory)
                throw Exception(QStringLiteral("no sound player available"));
            fPlayer = factory(fFilePath);
            if (!fPlayer)
                throw Exception(QStringLiteral("no sound player made"));
        }
        // Rewinds first, so a start in the middle of a sound begins it again.
        fPlayer->SetPosition(0);
        fPlayer->Play();
    } catch (const std::exception& ex) {
        LogErrorFmt(QStringLiteral("TSoundExeResource.PlayStart: %s"), {fFilePath}, ex);
        // A failed player is dropped, and the next start makes a new one.
        fPlayer.reset();
    }
}

void TSoundExeResource::PlayStop()
{
    // The player is kept for the next start.
    if (fPlayer)
        fPlayer->Stop();
}

bool TSoundExeResource::Playing() const
{
    // The state alone is not enough: a player at position 200 of 200 may still report that it
    // plays.
    return fPlayer && fPlayer->State() == ISoundPlayer::TState::Playing && fPlayer->Position() < fPlayer->Duration();
}
