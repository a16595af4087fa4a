#pragma once

#include <QString>

class IMainFrame;

// What only the shop's staff may do on an installed kiosk: each is checked
// where it is done, whatever asked for it (a key, a button, a popup).
enum class TPrivilegedOp {
    Disconnect,        // Ctrl+K C, the maintenance popup's button, a refused privacy policy
    StartupDrivesShow, // Ctrl+K D
    LangsExport,       // Ctrl+K E
    ShopInfoExport,    // Ctrl+K I
    DevLangExport,     // Ctrl+K L
    DevLangRestore,    // Ctrl+K M
    UseModeToggle,     // Ctrl+K R
    MacroRecord,       // Ctrl+K T and U
    MacroPlay,         // Ctrl+K P
    ClearCache,        // Ctrl+K Z, the maintenance popup's button
    Maintenance,       // the maintenance popup (ten clicks on the title)
    SupportZip,        // the support zip to a stick or the transfer server
    DebugModeSwitch,
    KeyboardSwitch,
    KioskLanguage,     // the kiosk's own language
    ExitApp,
    FileDialog,
    UseModeChange,     // away from Kiosk
    ServerChange,
    AccountChange,     // the login or the password
};

struct TPrivilegedOpRow
{
    TPrivilegedOp op;
    const char* name;
};
// The table of the privileged operations, one row each.
extern const TPrivilegedOpRow kPrivilegedOps[20];
const char* PrivilegedOpName(TPrivilegedOp op);

// The machine's own setting that makes it a shop's kiosk: a file written by
// the shop's installation into a folder only root writes. The station reads
// it and cannot remove it. A second file named by the environment also
// counts (tests); neither can take the setting away from the other.
struct TInstalledKiosk
{
    static constexpr const char* kSystemFile = "/etc/lumacraft/kiosk";
    static constexpr const char* kEnvironmentKey = "LUMACRAFT_KIOSK_FILE";
    static bool Detect();
};

// The staff's side of the main window.
class IStaffGate
{
public:
    virtual ~IStaffGate() = default;
    virtual bool isInstalledKiosk() const = 0;
    virtual bool staffSessionOpen() const = 0;
    // The staff code was accepted.
    virtual void staffSessionStart() = 0;
    virtual void staffSessionEnd(const QString& why) = 0;
    // True when `op` may run now; a refusal is logged and shows nothing.
    virtual bool privilegedAllowed(TPrivilegedOp op) = 0;
};

// A popup for the staff only: the window closes it when the staff session
// ends and when the kiosk's idle turn-over is due.
class IStaffPopup
{
public:
    virtual ~IStaffPopup() = default;
    virtual bool staffOnly() const = 0;
};

// The main frame's gate; a frame without one (no window) allows everything.
IStaffGate* StaffGateOf(IMainFrame* main);
bool PrivilegedAllowed(IMainFrame* main, TPrivilegedOp op);
bool StaffSessionOpen(IMainFrame* main);
void StaffSessionStart(IMainFrame* main);
