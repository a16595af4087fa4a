// Macro recording and replay from the main window's maintenance shortcuts.
#include "shell/macro/macro_play.h"
#include "shell/macro/macro_record.h"
#include "shell/main/main_navi.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/station_clock.h"
#include "order/base/main_controller.h"

bool TMainNavi::macroShortcut(quint16 key)
{
    switch (key) {
    case 'T':
    case 'U':
        if (!privilegedAllowed(TPrivilegedOp::MacroRecord))
            return true;
        // A running recording is saved; otherwise one starts (with picture
        // operations for T), on a kiosk into its export folder without asking.
        if (HasMacroRecord())
            TMacroRecord::StopRecord(this);
        else if (IsKiosk())
            TMacroRecord::StartRecordTo(this, this, exportFileNew(QStringLiteral("Macro-") +
                                                                   TStationClock::Now().toString(QStringLiteral("yyMMddhhmmss")),
                                                               QStringLiteral(".kzmc")),
                                        getCurrentController(), key == 'T');
        else
            TMacroRecord::StartRecord(this, this, getCurrentController(), key == 'T');
        return true;
    case 'P':
        if (!privilegedAllowed(TPrivilegedOp::MacroPlay))
            return true;
        if (TMacroPlay::StopPlay()) {
            ShowInfo(QStringLiteral("Macro stopped !"), nullptr);
            return true;
        }
        if (!TMacroPlay::ReplayAllowed(this))
            throw EMacro(QStringLiteral("Macro replay is only possible in the developer or debug mode"));
        TMacroPlay::StartPlay(this, this);
        return true;
    default:
        return false;
    }
}

void TMainNavi::macroRecordStopAppli()
{
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordStopAppli();
}

void TMainNavi::macroStopAll()
{
    try {
        TMacroBase::Stop(nullptr);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.FormDestroy / macro stop"), e);
    }
}
