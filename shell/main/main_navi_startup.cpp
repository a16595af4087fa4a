// The start-up commands of the command line: an order to load or a macro to
// play, one each time the window is ready for one.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "shell/macro/macro_play.h"

void TMainNavi::processCmdToExec()
{
    const QString cmd = fCfg.CmdToExecPop();
    if (cmd.isEmpty())
        return;
    if (cmd.startsWith(QLatin1String("o:"))) {
        const QString path = cmd.mid(2);
        progressWaitingStart();
        WebSvcAddCall([this, path] {
            // The progress ends whatever the load did.
            try {
                orderLoad(path);
            } catch (...) {
                progressWaitingEnd();
                throw;
            }
            progressWaitingEnd();
        });
        return;
    }
    if (cmd.startsWith(QLatin1String("m:"))) {
        TMacroPlay::StartPlay(this, this, cmd.mid(2));
        return;
    }
    throw ESystem(QStringLiteral("Unkown command to process: ") + cmd);
}

void TMainNavi::startupCommandAfterLang()
{
    // An order waits for the connection, and the commands after it with it.
    if (fCfg.HasCmdToExec() && !fCfg.CmdToExec_OrderToLoad())
        processCmdToExec();
}

void TMainNavi::startupCommandAfterConnection()
{
    if (!fCfg.HasCmdToExec())
        return;
    GuiQueueAddCall(
        [this] {
            popupNoneCheck();
            processCmdToExec();
        },
        true, {});
}
