/*
 * Passes questions about staff rights on to the main frame's staff gate, looked up by a cast at
 * each call, so nothing is stored here. A frame without a gate gets opposite answers: privileged
 * operations are allowed, while a staff session counts as closed and starting one does nothing.
 * Apart from that, a kiosk is told by the presence of a file, and the operations' names come from
 * one table.
 */
#include "shell/main/staff_session.h"

#include "order/main_frame.h"

#include <QFileInfo>
#include <QtGlobal>

const TPrivilegedOpRow kPrivilegedOps[20] = {
    {TPrivilegedOp::Disconnect, "disconnection"},
    {TPrivilegedOp::StartupDrivesShow, "start-up drives shown"},
    {TPrivilegedOp::LangsExport, "languages export"},
    {TPrivilegedOp::ShopInfoExport, "shop information export"},
    {TPrivilegedOp::DevLangExport, "translations export"},
    {TPrivilegedOp::DevLangRestore, "translations restore"},
    {TPrivilegedOp::UseModeToggle, "use mode toggle"},
    {TPrivilegedOp::MacroRecord, "macro recording"},
    {TPrivilegedOp::MacroPlay, "macro replay"},
    {TPrivilegedOp::ClearCache, "cache clearing"},
    {TPrivilegedOp::Maintenance, "maintenance popup"},
    {TPrivilegedOp::SupportZip, "support zip"},
    {TPrivilegedOp::DebugModeSwitch, "debug mode switch"},
    {TPrivilegedOp::KeyboardSwitch, "keyboard switch"},
    {TPrivilegedOp::KioskLanguage, "kiosk language"},
    {TPrivilegedOp::ExitApp, "exit"},
    {TPrivilegedOp::FileDialog, "file dialog"},
    {TPrivilegedOp::UseModeChange, "use mode change"},
    {TPrivilegedOp::ServerChange, "server address change"},
    {TPrivilegedOp::AccountChange, "login or password change"},
};

const char* PrivilegedOpName(TPrivilegedOp op)
{
    for (const auto& row : kPrivilegedOps)
        if (row.op == op)
            return row.name;
    // An operation without a row still gets text to print, not null.
    return "?";
}

bool TInstalledKiosk::Detect()
{
    if (QFileInfo::exists(QLatin1String(kSystemFile)))
        return true;
    // The variable holds a path: naming a file that does not exist has the same effect as leaving
    // it unset.
    const QString other = qEnvironmentVariable(kEnvironmentKey);
    return !other.isEmpty() && QFileInfo::exists(other);
}

IStaffGate* StaffGateOf(IMainFrame* main)
{
    return dynamic_cast<IStaffGate*>(main);
}

bool PrivilegedAllowed(IMainFrame* main, TPrivilegedOp op)
{
    IStaffGate* gate = StaffGateOf(main);
    return !gate || gate->privilegedAllowed(op);
}

bool StaffSessionOpen(IMainFrame* main)
{
    IStaffGate* gate = StaffGateOf(main);
    return gate && gate->staffSessionOpen();
}

void StaffSessionStart(IMainFrame* main)
{
    if (IStaffGate* gate = StaffGateOf(main))
        gate->staffSessionStart();
}
