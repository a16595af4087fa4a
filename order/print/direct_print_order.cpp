// The order's side of the direct print: which entries are printed on the
// station, and with what.

#include "order/print/direct_print.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/main_thread_guard.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "platform/print/printer.h"

#include <QCoreApplication>
#include <atomic>
#include <exception>

std::vector<TDirectPrintJob> TDirectPrint::OrderJobs(IMainFrame* main, const TPrintOrder& order)
{
    std::vector<TDirectPrintJob> jobs;
    const TOwnerList<TImageTirageGroupData>& groups = order.ImagesSelectionneesTirage();
    for (int g = 0; g < groups.Count(); ++g) {
        for (const auto& entry : groups[g]->LstFormats()) {
            // The one rule for "printed on the station".
            if (!entry->IsDirectPrint())
                continue;
            const TTirageProduct* product = entry->Product();
            if (!product || !product->Tirage() || !entry->Image())
                throw Exception(QStringLiteral("TPrintOrder.SendDirectPrint: incomplete print entry ")
                                + entry->DebugLabel());
            TDirectPrintJob job;
            job.PrinterName = product->Tirage()->ImprimanteBorneNomWindows();
            job.Quantity = entry->Quantity();
            job.ImageLabelWithoutExtension = entry->Image()->ImageLabelWithoutExtension();
            job.DebugLabel = entry->DebugLabel();
            TImageTirageData* e = entry.get();
            job.Render = [main, e](qint32 pageWidth, qint32 pageHeight, std::unique_ptr<TBitmapSurface>& surface,
                                   std::unique_ptr<TKZTbitmap>& bitmap) {
                e->onAsyncBitmapBuild(main, pageWidth, pageHeight, obm_sizeMax, surface, bitmap);
            };
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}

namespace {

// An entry renders its picture through the bitmap cache, which loads the
// picture at once only on a task queue's worker; on the main thread it
// would answer "not ready" for any picture not cached at that size. So the
// rendering runs on a worker while the main thread waits, serving the
// worker's main-thread calls.
TDirectPrintJob::TRender OnWorker(TThreadTaskQueue& worker, TDirectPrintJob::TRender render)
{
    return [&worker, render = std::move(render)](qint32 w, qint32 h, std::unique_ptr<TBitmapSurface>& surface,
                                                  std::unique_ptr<TKZTbitmap>& bitmap) {
        std::exception_ptr failure;
        std::atomic<bool> done{false};
        worker.AddCall([&] {
            try {
                render(w, h, surface, bitmap);
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
            TMainThread::NotifyWaiters();
        });
        TMainThread::WaitUntil([&done] { return done.load(); });
        if (failure)
            std::rethrow_exception(failure);
    };
}

} // namespace

void SendDirectPrint(TPrintOrder& order, const QString& PathToSave, TPrinter& printer)
{
    // The order is read here too: the main thread is its only writer.
    CheckMainThreadOnly();
    std::vector<TDirectPrintJob> jobs = TDirectPrint::OrderJobs(order.MainFrame(), order);
    if (jobs.empty())
        return;
    auto worker = TThreadTaskQueue::Create(QCoreApplication::instance(), order.MainFrame(),
                                           QStringLiteral("DirectPrint Queue"));
    for (TDirectPrintJob& job : jobs)
        job.Render = OnWorker(*worker, std::move(job.Render));
    TDirectPrint(printer).Print(jobs, PathToSave);
}

void SendDirectPrint(TPrintOrder& order, const QString& PathToSave)
{
    SendDirectPrint(order, PathToSave, TPrinter::Printer());
}
