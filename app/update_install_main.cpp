// Installs a verified update package over the program's folder: the part of
// the system's installer on a kiosk, whose account cannot write that folder.
// install-update.sh runs it as root on a copy of the package the station left.

#include "shell/companion/self_update.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString key;
    if (args.size() >= 2 && args.first() == QLatin1String("--key")) {
        key = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 2 || args.first().startsWith(QLatin1Char('-'))) {
        std::fputs("usage: lc_update_install [--key HEX] <package folder> <program folder>\n"
                   "Installs the package over the program folder when the publisher's key (or the\n"
                   "given Ed25519 public key) signed it and it is not older than what it replaces.\n",
                   stderr);
        return 2;
    }
    try {
        const QString version = TSelfUpdate::InstallVerified(args.at(0), args.at(1), QStringLiteral("lumacraft"), key);
        std::printf("lc_update_install: version %s installed in %s\n", qPrintable(version), qPrintable(args.at(1)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lc_update_install: %s\n", e.what());
        return 1;
    }
}
