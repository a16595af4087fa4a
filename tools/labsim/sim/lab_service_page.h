#pragma once

#include "tools/labsim/sim/labsim_server.h"

#include <string>

class IWVXLabService;

// The laboratory's web service page: SOAP 1.1 requests posted to
// "/WVXLabService.svc", read with the station's own XML stack and records,
// handed to a service implementation, its answer or its refusal written back
// (a refusal or an unreadable request as a fault with status 500, a body
// over the limit as one with status 413).
class TLabSimLabServicePage
{
public:
    // Far above any order the station posts; a body is held whole while it is read.
    static constexpr size_t kDefaultBodyLimit = 32 * 1024 * 1024;

    explicit TLabSimLabServicePage(IWVXLabService& service, std::string path = "/WVXLabService.svc");
    void Register(TLabSimServer& server);
    // Before the server starts.
    void SetBodyLimit(size_t bytes) { fBodyLimit = bytes; }
    size_t BodyLimit() const { return fBodyLimit; }

    struct TAnswer
    {
        int status = 200;
        std::string body;
    };
    // One request as the page handles it.
    TAnswer Handle(const std::string& soapAction, const std::string& contentType, const std::string& body);

    // The operation a SOAPAction header names ("" when none).
    static std::string OperationOf(const httplib::Request& req);
    static std::string OperationOfAction(std::string soapAction);

private:
    IWVXLabService& fService;
    std::string fPath;
    size_t fBodyLimit = kDefaultBodyLimit;
};
