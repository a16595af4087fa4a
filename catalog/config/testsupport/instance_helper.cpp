// The other station of the single-instance tests.
//   lc_instance_helper <cfg file> hold   takes the marker, prints "held", serves
//                                        bring-to-front requests ("activated")
//                                        until its input closes
//   lc_instance_helper <cfg file> ask    prints "running=1" or "running=0"
#include "catalog/config/config.h"
#include "catalog/config/single_instance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    TConfig::TEnvironment env;
    env.args = {QStringLiteral("cfg=") + QString::fromLocal8Bit(argv[1])};
    env.registerFileTypes = false;
    TConfig config(env);
    const QByteArray mode = argv[2];
    if (mode == "ask") {
        const bool running = config.KZTalreadyRunning();
        std::printf("running=%d\n", running ? 1 : 0);
        return 0;
    }
    TSingleInstance::SetActivateHandler([] {
        std::printf("activated\n");
        std::fflush(stdout);
        return true;
    });
    if (config.KZTalreadyRunning())
        return 3;
    std::printf("held\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[64];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
            app.quit();
    });
    return app.exec();
}
