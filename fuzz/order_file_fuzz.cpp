// Any bytes as an order file, loaded as the station loads its backup at
// start. What must hold for every input: no crash, leak or undefined
// behaviour (a refusal is an exception, and fine); and an order that loaded
// saves a file that loads again.
#include "foundation/tasks/main_thread.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "order/orderfile/order_file.h"
#include "order/orderfile/testsupport/order_file_fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

namespace {

// The formats the seed files name: prints 10 and 11, template 30, media
// save 20.
struct TCatalogue {
    TCatalogue()
    {
        glossy.SetId(10);
        glossy.SetLargeur(102);
        glossy.SetLongueur(152);
        matte.SetId(11);
        card.SetId(30);
        card.SetTemplate(true);
        cardTemplate.SetId(300);
        usb.SetId(20);
    }
    void Offer(TOrderFileMainFrame& main)
    {
        main.printProducts.Add(&glossy);
        main.printProducts.Add(&matte);
        main.templateProducts.Add(&card);
        main.templatesVandrel.Add(&cardTemplate);
        main.mediaSaveProducts.Add(&usb);
    }
    Tirage2 glossy, matte, card;
    KZTtemplateVandrel2 cardTemplate;
    ProductMediaSave2 usb;
};

struct TWorld {
    TWorld() : app(argc, argv) { TMainThread::SetMainThreadId(std::this_thread::get_id()); }
    int argc = 1;
    char name[16] = "order_file_fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app;
    QTemporaryDir dir;
    TCatalogue catalogue;
};

TWorld& World()
{
    static TWorld* w = new TWorld; // never destroyed: static destruction order is no part of an input
    return *w;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TWorld& w = World();
    const QString file = w.dir.filePath(QStringLiteral("OrderBackup.kvo"));
    WriteFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TOrderFileMainFrame main;
    w.catalogue.Offer(main);
    std::unique_ptr<TPrintOrder> order;
    try {
        order = OrderFileTryLoadCreate(&main, file);
    } catch (const std::exception&) {
        return 0; // refused
    }
    if (!order)
        return 0;
    // What loaded is written so that it loads again.
    const QString again = w.dir.filePath(QStringLiteral("again.kvo"));
    try {
        OrderFileForceSave(*order, again);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "a loaded order does not save: %s\n", e.what());
        std::abort();
    }
    try {
        std::unique_ptr<TPrintOrder> back = OrderFileTryLoadCreate(&main, again);
        if (!back) {
            std::fprintf(stderr, "a saved order is gone\n");
            std::abort();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "a saved order does not load: %s\n", e.what());
        std::abort();
    }
    return 0;
}
