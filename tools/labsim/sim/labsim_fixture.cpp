#include "tools/labsim/sim/labsim_fixture.h"

#include "labservice/net/net_transfer.h"

#include <stdexcept>

TLabSimFixture::TLabSimFixture(const std::string& salt)
{
    if (!fDir.isValid())
        throw std::runtime_error("TLabSimFixture: no temporary folder");
    fRoot = std::filesystem::path(fDir.path().toStdString()) / "root";
    fPage = std::make_unique<TLabSimFileTransferPage>(TLabSimFileTransferOptions{
        fRoot,
        {{kLogin, kPassword}},
        salt.empty() ? TNetTransfer::DefaultCredentialSalt().toStdString() : salt,
    });
    fRoot = std::filesystem::canonical(fRoot);
    fPage->Register(fServer);
    fServer.Start("127.0.0.1", 0);
}

TLabSimFixture::~TLabSimFixture()
{
    fServer.Stop();
}

QString TLabSimFixture::Address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(fServer.Port());
}

QString TLabSimFixture::RootPath(const QString& relative) const
{
    return QString::fromStdString((fRoot / relative.toStdString()).string());
}
