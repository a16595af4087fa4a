#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TConfig;

// The intercom companion "ZUVezirovi.exe" beside the station's program: a
// program of its own that serves the local order folders of a kiosk. The
// station writes its key=value configuration, starts it, and tells it about
// the kiosk through marker files in the temporary-data folder.
class TCompanion
{
public:
    // Starts a program with an argument list (StartProcess by default).
    using TStarter = std::function<void(const QString& program, const QStringList& arguments)>;

    // The configuration file's bytes: UTF-8 with a byte-order mark, thirteen
    // key=value lines joined by CR LF, none after the last.
    static QByteArray ConfigText(TConfig& cfg);

    // Nothing unless the connection mode is the kiosk with local order
    // folders (21) and the companion exists; then the configuration is
    // written, the folders "Archive" and "Ready" made, and the companion
    // started with the configuration's path as its argument. Answers
    // whether it was started; a file error goes to the caller.
    static bool InitZUVeziroviConfig(TConfig& cfg, int connectionMode, const TStarter& start = {});

    static constexpr int kKioskLocalMode = 21;
};
