#include "platform/web/web_session.h"

#include "foundation/log/log_file.h"

#include <QCoreApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <unistd.h>

namespace {

std::shared_ptr<QWebEngineProfile> gProfile;

std::shared_ptr<QWebEngineProfile> makeProfile()
{
    TWebSession::PrepareProcess();
    // No storage name: off the record, everything in memory.
    auto* profile = new QWebEngineProfile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Pages still using it are deleted first by their browsers.
    // At process exit, after the application is gone, the engine is gone as well.
    return std::shared_ptr<QWebEngineProfile>(profile, [](QWebEngineProfile* p) {
        if (QCoreApplication::instance())
            p->deleteLater();
    });
}

} // namespace

void TWebSession::PrepareProcess()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        LogInfo(QStringLiteral("TWebSession: running as root, browser sandbox disabled"));
    }
}

std::shared_ptr<QWebEngineProfile> TWebSession::Current()
{
    if (!gProfile)
        gProfile = makeProfile();
    return gProfile;
}

void TWebSession::EndSession()
{
    if (!gProfile)
        return;
    gProfile->cookieStore()->deleteAllCookies();
    gProfile->clearHttpCache();
    gProfile->clearAllVisitedLinks();
    gProfile.reset();
}
