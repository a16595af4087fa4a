#pragma once

#include <memory>

class IWVXLabService;
class Demandeur2;
class Photographe2;

// The laboratory side of a main frame: the proxy of the calling queue, the
// requester record and the shop record. Worker queues answer it for the
// code of their tasks. References do not own: whoever created the object
// frees it.
class IWebSvcInfo
{
public:
    virtual std::shared_ptr<IWVXLabService> GetWebSvcWVX() = 0;
    virtual Demandeur2* GetWebSvcAsker() = 0;
    // nullptr while no shop information is held; raises ETaskNotReady while
    // its common part is not loaded.
    virtual Photographe2* GetWebSvcPhotographer() = 0;

protected:
    ~IWebSvcInfo() = default;
};
