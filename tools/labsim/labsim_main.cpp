// labsim: the laboratory simulator as a program. Prints the port it listens
// on, then serves until SIGINT or SIGTERM.
#include "tools/labsim/sim/file_transfer_page.h"
#include "tools/labsim/sim/lab_service_page.h"
#include "tools/labsim/sim/lab_shop.h"
#include "tools/labsim/sim/labsim_server.h"
#include "tools/labsim/sim/payment_pages.h"

#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {
// Writes to stderr, which leaves stdout to the port number alone. The caller picks the exit code:
// 0 when help was asked for, 2 after a mistake.
void usage()
{
    std::cerr << "usage: labsim --root DIR [--shop DIR] [--port N] [--host 127.0.0.1] [--login L]"
                 " [--password P] [--salt S]\n"
                 "  --root: the file-transfer folder; --shop: the web service's shop folder, seeded\n"
                 "  with the demonstration shop when empty (default: a temporary copy).\n"
                 "  --port 0 (the default) picks a free port; the port is printed on stdout.\n"
                 "  an empty --login turns the credential check off.\n"
                 "  --resources yes: the shop's catalogue pictures are copied into the root, under\n"
                 "  resource/Pictures/ and resource/ScrapPictures/, where a station fetches them.\n"
                 "  --payment accept|reject|cancel|alreadypaid|never|slow: the payment pages answer\n"
                 "  by themselves --payment-delay ms after they show (default: none, the customer's\n"
                 "  buttons only).\n"
                 "  --languages all: the shop's language list also offers every language the\n"
                 "  station has built in (default: shop, the shop's own list).\n";
}
} // namespace

// Returns 0 after a stop signal or a help request, 2 for a bad command line and 1 when an
// exception ends the set-up or the run.
int main(int argc, char** argv)
{
    // The map is both the defaults and the list of known options. --root is left out because it
    // has no default, so the option check below names it separately.
    std::map<std::string, std::string> args{
        {"--port", "0"},
        {"--host", "127.0.0.1"},
        {"--login", "demo"},
        {"--password", "demo"},
        {"--salt", std::string(TLabSimFileTransferPage::kDefaultSalt)},
        {"--shop", ""},
        {"--resources", "no"},
        {"--languages", "shop"},
        {"--payment", "none"},
        {"--payment-delay", "1500"},
    };
    for (int k = 1; k < argc; ++k) {
        const std::string key = argv[k];
        if (key == "--help" || key == "-h") {
            usage();
            return 0;
        }
        if (key != "--root" && !args.count(key)) {
            std::cerr << "labsim: unknown option " << key << "\n";
            usage();
            return 2;
        }
        if (k + 1 >= argc) {
            std::cerr << "labsim: " << key << " needs a value\n";
            return 2;
        }
        args[key] = argv[++k];
    }
    // Indexing adds an empty entry when --root was not given, so a missing and an empty root are
    // refused alike.
    if (args["--root"].empty()) {
        usage();
        return 2;
    }
    char* end = nullptr;
    const long port = std::strtol(args["--port"].c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "80x" leaves end on the x and is
    // refused. An empty value reads as 0, a free port.
    if (*end || port < 0 || port > 65535) {
        std::cerr << "labsim: invalid port " << args["--port"] << "\n";
        return 2;
    }

    // Signals are taken by sigwait below, never by a server thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A thread inherits the signal mask of its creator, so this must come before the server starts
    // any. A signal that arrives during the set-up stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        TLabSimFileTransferOptions options{args["--root"], {}, args["--salt"]};
        // With no account in the options, the page's admitted() skips the credential check.
        if (!args["--login"].empty())
            options.accounts.push_back({args["--login"], args["--password"]});
        TLabSimFileTransferPage page(std::move(options));
        // Deletes its folder when destroyed. It is declared before the shop that works in that
        // folder, and so outlives it.
        QTemporaryDir scratch;
        QString shopFolder = QString::fromStdString(args["--shop"]);
        if (shopFolder.isEmpty()) {
            if (!scratch.isValid())
                throw std::runtime_error("no temporary folder for the shop");
            shopFolder = scratch.path();
        }
        // Seeding and the language choice change the folder itself, so both are done before the
        // shop is built on it.
        TLabSimShop::SeedDemo(shopFolder);
        if (args["--languages"] == "all")
            TLabSimShop::OfferBuiltInLanguages(shopFolder);
        else if (args["--languages"] != "shop") {
            std::cerr << "labsim: invalid --languages " << args["--languages"] << "\n";
            return 2;
        }
        TLabSimShop shop(shopFolder);
        if (args["--resources"] == "yes")
            shop.PublishResources(QString::fromStdString(args["--root"]));
        TLabSimLabServicePage service(shop);
        TLabSimPaymentPages payments(shop);
        const long delay = std::strtol(args["--payment-delay"].c_str(), &end, 10);
        // The delay is checked first, so SetAutoAnswer is called only with a number that is whole
        // and not negative. It returns false for a mode it does not accept.
        if (*end || delay < 0 || !payments.SetAutoAnswer(QString::fromStdString(args["--payment"]),
                                                          std::chrono::milliseconds(delay))) {
            std::cerr << "labsim: invalid --payment " << args["--payment"] << " or --payment-delay "
                      << args["--payment-delay"] << "\n";
            return 2;
        }
        // Declared after the pages, whose routes call back into them, so that it is destroyed
        // first, also when an exception unwinds this block.
        TLabSimServer server;
        page.Register(server);
        service.Register(server);
        payments.Register(server);
        const int bound = server.Start(args["--host"], int(port));
        // With port 0 the real number is known only once the server has started, so the shop
        // learns its transfer address here and not at construction.
        shop.SetTransferServer(QStringLiteral("%1:%2").arg(QString::fromStdString(args["--host"])).arg(bound),
                               QString::fromStdString(args["--login"]), QString::fromStdString(args["--password"]));
        std::printf("%d\n", bound);
        // Stdout into a pipe is buffered, and a program waiting for the port would otherwise see
        // nothing until labsim exits.
        std::fflush(stdout);
        int sig = 0;
        // The main thread sleeps here while the server answers. sigwait needs the signals blocked,
        // as done above.
        sigwait(&stopSignals, &sig);
        payments.ReleaseSlow();
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "labsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
