#pragma once

#include "foundation/tasks/main_thread.h"
#include "order/base/ctrl_screen_base.h"
#include "labservice/contract/records.h"
#include "order/workflow/print_workflow_data.h"
#include "order/images/order_image.h"
#include "order/products/print_product.h"
#include "order/testsupport/order_test_main_frame.h"
#include "sources/disk/kvfs_folder_disk.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// The main window as the media-source tests see it: the order model's frame
// plus the warning box of the picture-copy queue (kept open until the test
// presses a button or the queue closes it), the events raised, and the
// media root it holds.
class TMediaTestFrame : public TOrderTestMainFrame, public IKVfsMediaRootContainer
{
public:
    struct TBox {
        QString title;
        QString message;
        TProc retry, cancel, close;
        std::shared_ptr<IMainPopupController> ctrl;
        bool open = true;
    };

    std::shared_ptr<IMainPopupController> MessageDlgCusto(const QString& icon, const QString& title,
                                                          const QString& msg, const QString& btnText1, TProc btnProc1,
                                                          const QString& btnText2, TProc btnProc2, bool bBtn2IfClickOut,
                                                          TProc closeProc, TMainPopupSize size) override
    {
        TFakeMainFrame::MessageDlgCusto(icon, title, msg, btnText1, {}, btnText2, {}, bBtn2IfClickOut, {}, size);
        static int token;
        std::lock_guard g(fBoxLock);
        // Only its address matters: the controller stays opaque here.
        auto ctrl = std::shared_ptr<IMainPopupController>(std::shared_ptr<void>(),
                                                          reinterpret_cast<IMainPopupController*>(&token + fBoxes.size()));
        fBoxes.push_back({title, msg, std::move(btnProc1), std::move(btnProc2), std::move(closeProc), ctrl});
        return ctrl;
    }
    // As the message box does: closing runs its close procedure.
    void popupClose(const std::shared_ptr<IMainPopupController>& ctrl) override
    {
        TFakeMainFrame::popupClose(ctrl);
        TProc close;
        {
            std::lock_guard g(fBoxLock);
            for (auto& b : fBoxes)
                if (b.ctrl == ctrl && b.open) {
                    b.open = false;
                    close = b.close;
                }
        }
        if (close)
            close();
    }
    void EventObservedRaise(TMainObservedEvent evtype, void* data) override
    {
        TFakeMainFrame::EventObservedRaise(evtype, data);
        std::lock_guard g(fBoxLock);
        fEvents.push_back(static_cast<int>(evtype));
    }
    std::shared_ptr<IThreadTask> GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data) override
    {
        std::function<void()> hook;
        {
            std::lock_guard g(fBoxLock);
            hook = fOnGuiQueueAdd;
        }
        if (hook)
            hook();
        return TOrderTestMainFrame::GuiQueueAddCall(std::move(proc), bGuiLock, std::move(data));
    }
    // Called on the adding thread before each GUI-queue task is added.
    void SetOnGuiQueueAdd(std::function<void()> hook)
    {
        std::lock_guard g(fBoxLock);
        fOnGuiQueueAdd = std::move(hook);
    }

    // Cards carry camera print orders beside their pictures.
    QStringList imageSupportedAndMrkExtList() override
    {
        return TOrderTestMainFrame::imageSupportedAndMrkExtList() << QStringLiteral("*.mrk");
    }

    IKVfsMediaRoot* MediaRoot() override { return fRoot; }
    void SetMediaRoot(IKVfsMediaRoot* root) { fRoot = root; }

    std::vector<TBox> Boxes()
    {
        std::lock_guard g(fBoxLock);
        return fBoxes;
    }
    // Presses a button of the last box (1 retry, 2 cancel) and closes it.
    void Press(int button)
    {
        TProc proc;
        {
            std::lock_guard g(fBoxLock);
            TBox& b = fBoxes.back();
            b.open = false;
            proc = button == 1 ? b.retry : b.cancel;
        }
        proc();
    }
    std::vector<int> Events()
    {
        std::lock_guard g(fBoxLock);
        return fEvents;
    }

private:
    std::mutex fBoxLock;
    std::vector<TBox> fBoxes;
    std::vector<int> fEvents;
    IKVfsMediaRoot* fRoot = nullptr;
    std::function<void()> fOnGuiQueueAdd;
};

// A top root over the drives (a ghost: they are listed directly), with a
// demonstration folder and a Bluetooth inbox; each of the three may be null.
class TTestMediaRoot : public TKVfsFolderAdvWithFolderDicoBase, public IKVfsMediaRoot
{
public:
    TTestMediaRoot(IMainFrame* main, std::shared_ptr<TKVfsWinDrivesRoot> drives, IKVfsFolderPtr demo,
                   IKVfsFolderPtr bt)
        : TKVfsFolderAdvWithFolderDicoBase(main, nullptr, QString()), fDemo(std::move(demo))
    {
        fDrives = std::move(drives);
        fBt = std::move(bt);
    }
    // Sub-folders join once the root is shared.
    void Build()
    {
        if (fBt)
            subFolderAdd(fBt);
        if (fDemo)
            subFolderAdd(fDemo);
        if (fDrives)
            subFolderAdd(fDrives);
    }
    // Another branch under the root (a social-network root).
    void AddBranch(const IKVfsFolderPtr& branch) { subFolderAdd(branch); }
    QString fmxStyle() const override { return {}; }
    bool HasImagesInSubFolders() override { return true; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    IKVfsFolderPtr FolderDemo() override { return fDemo; }
    IKVfsFolderPtr FolderTessarine() override { return nullptr; }

private:
    std::shared_ptr<TKVfsWinDrivesRoot> fDrives;
    IKVfsFolderPtr fDemo;
    IKVfsFolderPtr fBt;
};

// The print workflow as the media-source data sees it: the current print
// product and the pause of camera print orders.

// A picture list that writes down what it is fed.
class TRecordingTarget : public IDataSourceImgTarget
{
public:
    void ImageFeedStart() override { add(QStringLiteral("start")); }
    void ImageFeedReset(TPhotoSourceGroupBy) override
    {
        std::lock_guard g(fLock);
        fLog << QStringLiteral("reset");
        fPictures.clear();
    }
    void ImageFeed(const IDataSourceImgRepositoryPtr&, TOrderImageBase* picture) override
    {
        std::lock_guard g(fLock);
        fLog << QStringLiteral("feed");
        fPictures << picture->ImageLabelWithExtension();
    }
    void ImageFeedEnd() override { add(QStringLiteral("end")); }

    QStringList Log()
    {
        std::lock_guard g(fLock);
        return fLog;
    }
    QStringList Pictures()
    {
        std::lock_guard g(fLock);
        return fPictures;
    }
    void ClearLog()
    {
        std::lock_guard g(fLock);
        fLog.clear();
    }

private:
    void add(const QString& what)
    {
        std::lock_guard g(fLock);
        fLog << what;
    }
    std::mutex fLock;
    QStringList fLog;
    QStringList fPictures;
};

// The main thread waits for a worker's result, serving its main-thread calls
// and the GUI queue meanwhile.
inline bool WaitFor(TMediaTestFrame& frame, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        frame.RunQueuedTasks();
        if (done())
            return true;
        TMainThread::WaitUntil(done, std::chrono::milliseconds(20));
    }
    frame.RunQueuedTasks();
    return done();
}

// The media-source data of a frame, over a root with a fake mount table, a
// demonstration folder and a Bluetooth inbox, all in one temporary folder.
class TMediaFixture
{
public:
    TMediaFixture()
    {
        drives = std::make_shared<TKVfsWinDrivesRoot>(&frame, path("cache"), QStringLiteral("root:"), true, table);
        QDir().mkpath(path("demo"));
        QDir().mkpath(path("bt"));
        demo = std::make_shared<TKVfsFolderDiskRoot>(&frame, QStringLiteral("demo:"), path("demo"), nullptr, 12);
        bt = std::make_shared<TKVfsFolderDiskRoot>(&frame, QStringLiteral("bt:"), path("bt"), nullptr, 1);
        root = std::make_shared<TTestMediaRoot>(&frame, drives, demo, bt);
        root->Build();
        frame.SetMediaRoot(root.get());
        source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&frame);
    }
    ~TMediaFixture()
    {
        frame.SetOnGuiQueueAdd(nullptr);
        frame.setWorkflowData(typeid(TWorkflowDataSource), nullptr);
        frame.setWorkflowData(typeid(TWorkflowDataProductPrint), nullptr);
        source.reset();
        frame.RunQueuedTasks();
    }

    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // A stick at "<name>" in the fake table.
    QString stick(const QString& name, const QString& serial, unsigned minor = 1)
    {
        const QString mp = path(name);
        QDir().mkpath(mp);
        table->insert(mp, name.toUpper(), serial, minor);
        return mp;
    }
    // A camera's print order on the card at `mp`: "MISC/AUTPRINT.MRK" with
    // one standard-print job per (IMG SRC, quantity).
    static void printOrder(const QString& mp, const std::vector<std::pair<QString, int>>& jobs)
    {
        QByteArray text = "[HDR]\r\nGEN REV = 01.10\r\n";
        for (size_t i = 0; i < jobs.size(); ++i)
            text += "[JOB]\r\nPRT PID = " + QByteArray::number(int(i) + 1) + "\r\nPRT TYP = STD\r\nPRT QTY = " +
                    QByteArray::number(jobs[i].second) + "\r\n<IMG SRC = \"" + jobs[i].first.toLatin1() + "\">\r\n";
        QDir().mkpath(mp + QStringLiteral("/MISC"));
        QFile f(mp + QStringLiteral("/MISC/AUTPRINT.MRK"));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    // The print workflow data with `product` current (or none).
    std::shared_ptr<TWorkflowDataProductPrint> printWorkflow(TTirageProduct* product)
    {
        auto data = std::make_shared<TWorkflowDataProductPrint>(&frame);
        data->SetcurrentPrintProduct(product);
        frame.setWorkflowData(typeid(TWorkflowDataProductPrint), data);
        return data;
    }
    // Pictures of 200 x 150 pixels under `folder` of a medium.
    void pictures(const QString& folder, const QStringList& names, QSize size = QSize(200, 150))
    {
        for (const QString& n : names)
            PictureFixtures::Save(folder + QLatin1Char('/') + n, PictureFixtures::Plain(size.width(), size.height(),
                                                                                       Qt::darkGreen),
                                  "JPG");
    }
    // The station notices what the mount table says, then the data rescans.
    bool poll()
    {
        root->refreshNow();
        return source->OnDevicesChangesDetected(root.get());
    }
    // Browses, removals and feeds have all ended.
    bool settle()
    {
        return WaitFor(frame, [this] {
            return !source->ImagesLoading() && !source->repositoryTaskQueue().Busy() &&
                   !source->feedCtrlTaskQueue().Busy() && !source->imgCopyTaskQueue().Busy();
        });
    }
    QStringList labels(const IDataSourceImgRepositoryPtr& repo)
    {
        QStringList out;
        for (int i = 0; i < repo->GetImageCount(); ++i)
            out << repo->GetImage(i)->ImageLabelWithExtension();
        return out;
    }

    QTemporaryDir tmp;
    TMediaTestFrame frame;
    std::shared_ptr<TFakeMountTable> table = std::make_shared<TFakeMountTable>();
    std::shared_ptr<TKVfsWinDrivesRoot> drives;
    IKVfsFolderPtr demo;
    IKVfsFolderPtr bt;
    std::shared_ptr<TTestMediaRoot> root;
    std::shared_ptr<TWorkflowDataSource> source;
};
