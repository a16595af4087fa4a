#pragma once

#include "foundation/tasks/web_svc_info.h"

class TWebSvcClient;

// What the task queues ask of their main frame: the laboratory side, the GUI
// wait lock around a main-thread wait, and the setup of a worker's laboratory
// client. The main frame interface extends it, so queues take the main window
// without depending on the layers it names.
class IQueueMainFrame : public IWebSvcInfo
{
public:
    virtual void GuiWaitLock() = 0;
    virtual void GuiWaitUnlock() = 0;
    virtual void WebSvcInit(TWebSvcClient& webSvc) = 0;

protected:
    ~IQueueMainFrame() = default;
};
