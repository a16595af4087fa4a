#include "sources/bluetooth/bluetooth_extern_service.h"

#include "foundation/tools/file_tools.h"

#include <QDir>
#include <QFileInfo>

TBluetoothExternService::TBluetoothExternService(QStringList extSupported, QString id, QString pwd, int pollMs)
    : TBluetoothServiceBase(std::move(extSupported)), fId(std::move(id)), fPwd(std::move(pwd)), fPollMs(pollMs)
{
    fWatch = std::thread([this] { BluetoothFileWatch(); });
}

TBluetoothExternService::~TBluetoothExternService()
{
    SetAppTerminated(true);
    if (fWatch.joinable())
        fWatch.join();
}

void TBluetoothExternService::SetAppTerminated(bool value)
{
    {
        std::lock_guard lock(fSect);
        TBluetoothServiceBase::SetAppTerminated(value);
    }
    fWake.notify_all();
}

void TBluetoothExternService::SetReceptionEnabled(bool value)
{
    std::lock_guard lock(fSect);
    TBluetoothServiceBase::SetReceptionEnabled(value);
    if (!value) {
        // Files still there when reception comes back are announced again.
        fFileList.clear();
        fLastSeen.clear();
    }
}

void TBluetoothExternService::BluetoothFileWatch()
{
    for (;;) {
        {
            std::unique_lock lock(fSect);
            fWake.wait_for(lock, std::chrono::milliseconds(fPollMs), [this] { return AppTerminated(); });
        }
        if (AppTerminated())
            return;
        try {
            folderScan();
        } catch (const std::exception& e) {
            ReportConnectionError(e, QStringLiteral("TBluetoothExternService.BluetoothFileWatch: Reception end on error"));
        }
    }
}

void TBluetoothExternService::folderScan()
{
    const QString folder = GetOutputPath();
    if (AppTerminated() || !ReceptionEnabled() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const QString& path : TFileTools::GetFiles(folder, ExtSupported())) {
        if (AppTerminated() || !ReceptionEnabled())
            return;
        const QString name = QFileInfo(path).fileName();
        if (!Announced(name))
            continue;
        if (IBluetoothObexNotif* notif = Notif())
            notif->OnRecvFileEnd(this, name, 0);
    }
}

// True once for a file that is new in this period and has kept its size and
// time since the scan before: the other program may still be writing it.
bool TBluetoothExternService::Announced(const QString& name)
{
    const QFileInfo info(QDir(GetOutputPath()).filePath(name));
    const TSeen now{info.size(), info.lastModified().toMSecsSinceEpoch()};
    std::lock_guard lock(fSect);
    if (fFileList.contains(name))
        return false;
    const auto last = fLastSeen.constFind(name);
    if (last == fLastSeen.cend() || last->size != now.size || last->modified != now.modified) {
        fLastSeen.insert(name, now);
        return false;
    }
    fLastSeen.remove(name);
    fFileList.insert(name);
    return true;
}
