/*
 * Keeps one process-wide factory behind a mutex and makes clients through it; an empty factory and
 * one that returns null end in the same exception.
 */
#include "foundation/tasks/web_svc_client.h"

#include "foundation/texts/exceptions.h"

#include <mutex>

namespace {

std::mutex& factoryLock()
{
    static std::mutex m;
    return m;
}

TWebSvcClient::TFactory& factory()
{
    static TWebSvcClient::TFactory f;
    return f;
}

}

TWebSvcClient::~TWebSvcClient() = default;

void TWebSvcClient::SetFactory(TFactory f)
{
    std::lock_guard g(factoryLock());
    factory() = std::move(f);
}

std::shared_ptr<TWebSvcClient> TWebSvcClient::Create()
{
    TFactory make;
    {
        // The factory is copied under the lock and called outside it, so a factory may itself call
        // SetFactory without deadlock.
        std::lock_guard g(factoryLock());
        make = factory();
    }
    auto client = make ? make() : nullptr;
    if (!client)
        throw Exception(QStringLiteral("TWebSvcClient.Create: no laboratory client available"));
    return client;
}
