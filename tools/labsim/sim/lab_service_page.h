#pragma once

#include "tools/labsim/sim/labsim_server.h"

#include <string>

class IWVXLabService;

// The laboratory's web service page: SOAP 1.1 requests posted to
// "/WVXLabService.svc", read with the station's own XML stack and records,
// handed to a service implementation, its answer or its refusal written back
// (a refusal or an unreadable request as a fault with status 500).
class TLabSimLabServicePage
{
public:
    explicit TLabSimLabServicePage(IWVXLabService& service, std::string path = "/WVXLabService.svc");
    void Register(TLabSimServer& server);

    struct TAnswer
    {
        int status = 200;
        std::string body;
    };
    // One request as the page handles it.
    TAnswer Handle(const std::string& soapAction, const std::string& contentType, const std::string& body);

    // The operation a SOAPAction header names ("" when none).
    static std::string OperationOf(const httplib::Request& req);

private:
    IWVXLabService& fService;
    std::string fPath;
};
