// The configuration's launch: command line, start-up commands, the
// single-instance marker, the version markers and the file types.
#include "catalog/config/config.h"

#include "catalog/config/file_types.h"
#include "catalog/config/single_instance.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/lang/lang_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

// Guards gBox, which can be replaced by one thread while another is about to show the box.
std::mutex gBoxMutex;
// One callback for the whole process, empty until SetAlreadyLaunchedBox installs it.
TConfig::TAlreadyLaunchedBox gBox;

// The callback is copied under the lock and called after it is released. A box may stay open for
// long or call SetAlreadyLaunchedBox itself, which would deadlock on this mutex if it were still
// held.
void ShowAlreadyLaunchedBox()
{
    const QString text = TAppTools::GetAppNameStr() + QStringLiteral(" is already launched !");
    TConfig::TAlreadyLaunchedBox box;
    {
        std::lock_guard lock(gBoxMutex);
        box = gBox;
    }
    if (box) {
        box(text, TAppTools::GetAppNameStr());
        return;
    }
    // With no callback installed the message goes to the log and to standard error, so a refused
    // start still leaves a trace.
    LogError(text);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

// Passing an empty function takes the box out again and brings back the output to the log and
// standard error.
void TConfig::SetAlreadyLaunchedBox(TAlreadyLaunchedBox box)
{
    std::lock_guard lock(gBoxMutex);
    gBox = std::move(box);
}

// Reads the command line on the first call and keeps the mode. That call also sets the update
// path, the configuration path and the queued commands, so it has to come before anything that
// uses them; the early return keeps the commands from being queued twice.
TLaunchMode TConfig::GetLaunchMode()
{
    if (fLaunchMode != NotInit)
        return fLaunchMode;
    const TCommandLine cl = TCommandLine::Parse(fEnv.args);
    fLaunchMode = cl.launchMode;
    fUpdatePath = cl.updatePath;
    if (!cl.cfgPath.isEmpty()) {
        // Made absolute at once, so that a later change of the working directory does not point it
        // elsewhere.
        fFilePath = QFileInfo(cl.cfgPath).absoluteFilePath();
        fAllFilesNearCfgFile = true;
    }
    for (const QString& cmd : cl.commands)
        CmdToExecAdd(cmd);
    return fLaunchMode;
}

// Only looks for a queued command with the "o:" prefix; nothing is taken from the queue.
bool TConfig::CmdToExec_OrderToLoad() const
{
    for (const QString& cmd : fCmdToExec)
        if (cmd.startsWith(QLatin1String("o:")))
            return true;
    return false;
}

// Takes the first command out of the queue; a null string means that none is left.
QString TConfig::CmdToExecPop()
{
    return fCmdToExec.isEmpty() ? QString() : fCmdToExec.takeFirst();
}

// ---------------------------------------------------------- single instance

bool TConfig::KZTalreadyRunning()
{
    // A marker this object already holds answers further calls without another attempt to take it.
    if (fRunning && fRunning->Held())
        return false;
    // An update neither tests nor takes the marker, so it can run beside a station that holds it.
    if (GetLaunchMode() == Update)
        return false;
    const QString marker = KZTalreadyRunningFilePath();
    auto running = std::make_unique<TSingleInstance>(marker);
    QString failure;
    if (running->TryAcquire(failure)) {
        LogDebug(QStringLiteral("TConfig.KZTalreadyRunning=false / file(%1) not in use (pid=%2)")
                     .arg(marker)
                     .arg(::getpid()));
        // Listening begins only once the marker is held. The object then moves into fRunning,
        // since the end of this function would otherwise destroy it.
        running->Listen();
        fRunning = std::move(running);
        return false;
    }
    LogDebug(QStringLiteral("TConfig.KZTalreadyRunning=true / file(%1) in use: %2").arg(marker, failure));
    if (GetLaunchMode() == InitData) {
        ShowAlreadyLaunchedBox();
        return true;
    }
    // The activation request below carries only the marker and the process id, not the commands,
    // so the user is told that they will not run.
    if (HasCmdToExec())
        ShowAlreadyLaunchedBox();
    qint32 pid = 0;
    try {
        // An unreadable process id only rules out the activation; the start is refused all the
        // same.
        pid = TSingleInstance::ReadPid(marker);
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TConfig.KZTalreadyRunning / file(%1) in use").arg(marker), e);
        return true;
    }
    const QString text = QStringLiteral("TConfig.KZTalreadyRunningEnd / file(%1) in use / activateWindowOfPid = %2")
                             .arg(marker)
                             .arg(pid);
    LogDebug(text);
    try {
        TSingleInstance::RequestActivation(marker, pid);
    } catch (const std::exception& e) {
        LogError(text + QStringLiteral(" -> ") + ExceptionMessage(e));
        // With commands queued the box has been shown above already; the test keeps it to one box
        // per start.
        if (!HasCmdToExec())
            ShowAlreadyLaunchedBox();
    }
    return true;
}

// Does nothing when no marker is held. A failed release is only logged, and the object is dropped
// in either case.
void TConfig::KZTalreadyRunningEnd()
{
    if (!fRunning)
        return;
    try {
        fRunning->Release();
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TConfig.KZTalreadyRunningEnd / file(%1) in use").arg(fRunning->MarkerPath()), e);
    }
    fRunning.reset();
}

// ------------------------------------------------------------ version markers

bool TConfig::DoOpOnFirstAppVersionBoot()
{
    if (GetLaunchMode() == Update)
        return false;
    // The marker is named after the version, so another version finds none and does the work
    // again.
    const QString marker = InCache(TAppTools::GetAppVersionStr() + QStringLiteral(".vers"));
    if (QFileInfo::exists(marker))
        return false;
    // Cleaning comes before the new marker is created. If it breaks off, no marker exists and the
    // next start repeats it.
    CleanVersionFile();
    TLangTools::CleanLangFileFromRes(CalcCachePath());
    QFile f(marker);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("TConfig.DoOpOnFirstAppVersionBoot: cannot create %1 (%2)")
                            .arg(marker, f.errorString()));
    return true;
}

// A marker that cannot be deleted is logged and the loop goes on with the others.
void TConfig::CleanVersionFile()
{
    const QDir cache(CalcCachePath());
    for (const QString& name : cache.entryList({QStringLiteral("*.vers")}, QDir::Files | QDir::Hidden)) {
        const QString path = cache.filePath(name);
        if (QFile::remove(path))
            LogDebug(QStringLiteral("TConfig.CleanVersionFile: file ") + path + QStringLiteral(" deleted"));
        else
            LogError(QStringLiteral("TConfig.CleanVersionFile: Can't delete file ") + path);
    }
}

// Works once per run: the flag is set only after success, so a failed deletion is tried again on
// the next call. Errors end in the log and do not reach the caller.
void TConfig::SoftCrashDetectionEnd()
{
    if (fSoftCrashEnded)
        return;
    try {
        const QString marker = SoftCrashFilePath();
        if (QFileInfo::exists(marker) && !QFile::remove(marker))
            throw Exception(QStringLiteral("cannot delete %1").arg(marker));
        fSoftCrashEnded = true;
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TConfig.SoftCrashDetectionEnd"), e);
    }
}

// ------------------------------------------------------------------ file types

void TConfig::RegisterKZTfilesExt()
{
    const QString app = TAppTools::GetAppNameStr();
    // The three types share one try, so an exception from one leaves out those after it.
    try {
        // The %1 is passed on as it stands and marks the opened file; %cfg% marks the current
        // configuration. A kvcfg file is itself the configuration and needs no second path.
        RegisterKZTfileExt(QStringLiteral("kvcfg"), QStringLiteral("\"cfg=%1\""), app + QStringLiteral(" configuration"));
        RegisterKZTfileExt(QStringLiteral("kzo"), QStringLiteral("\"cfg=%cfg%\" \"order=%1\""),
                           app + QStringLiteral(" order backup"));
        RegisterKZTfileExt(QStringLiteral("kzmc"), QStringLiteral("\"cfg=%cfg%\" \"macro=%1\""),
                           app + QStringLiteral(" macro"));
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TConfig.RegisterKZTfilesExt"), e);
    }
}

void TConfig::RegisterKZTfileExt(const QString& ext, const QString& args, const QString& description)
{
    const TFileTypeRegistration type{ext, args, description};
    // A false result means that the extension is taken by another type. That is no error and is
    // only noted for debugging.
    if (!type.Install(fEnv.programPath, fFilePath, fEnv.refreshDesktopDatabases))
        LogDebug(QStringLiteral("TConfig.RegisterKZTfileExt: .%1 belongs to another type").arg(ext));
}
