#pragma once

#include "tools/labsim/sim/file_transfer_page.h"
#include "tools/labsim/sim/labsim_server.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>

// The simulator for one test: a fresh root folder, one transfer account, a
// server on an ephemeral loopback port; all gone when the fixture is.
class TLabSimFixture
{
public:
    static constexpr const char* kLogin = "station";
    static constexpr const char* kPassword = "p\xC3\xA4ss w0rd";

    // salt: the one the page expects; empty takes the station's built-in one.
    explicit TLabSimFixture(const std::string& salt = {});
    ~TLabSimFixture();

    // The station's server address for this simulator ("127.0.0.1:port").
    QString Address() const;
    int Port() const { return fServer.Port(); }
    const std::filesystem::path& Root() const { return fRoot; }
    // A path under the root, for seeding and checking files.
    QString RootPath(const QString& relative) const;
    TLabSimServer& Server() { return fServer; }
    const TLabSimServer& Server() const { return fServer; }
    TLabSimFaults& Faults() { return fServer.Faults(); }
    const TLabSimFileTransferPage& Page() const { return *fPage; }

private:
    QTemporaryDir fDir;
    std::filesystem::path fRoot;
    TLabSimServer fServer;
    std::unique_ptr<TLabSimFileTransferPage> fPage;
};
