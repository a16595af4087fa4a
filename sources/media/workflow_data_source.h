#pragma once

#include "order/base/workflow_data.h"
#include "sources/media/data_source_feed.h"
#include "sources/media/media_task_queues.h"
#include "sources/tree/kvfs_media_root.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IAutoPrintMrk;
class IThreadTask;
class TOrderImageBase;
class TTirageProduct;
enum TMainObservedEvent : std::uint8_t;

enum TPhotoSourceChoice : std::uint8_t {
    psc_none,
    psc_phone,
    psc_usb,
    psc_cameraCard,
    psc_disc,
    psc_demo,
    psc_tessarine,
    psc_bluetooth
};
enum TPhotoSourcePhone : std::uint8_t { psp_iphone, psp_android, psp_windows };
enum TPhotoSourcePhoneChoice : std::uint8_t { pspc_app, pspc_usb, pspc_airPrint, pspc_bluetooth };

// The main-window events raised here, by their ordinals (the enumeration
// itself belongs to the main window).
inline constexpr TMainObservedEvent kMoeImagesLoading = static_cast<TMainObservedEvent>(7);
inline constexpr TMainObservedEvent kMoeImagesWorking = static_cast<TMainObservedEvent>(8);

// The picture sources of one customer: the source chosen, one repository per
// present medium, the registered picture lists fed from them, the four
// queues that do that work, and the counters the screens show.
//
// One recursive lock (MTlock) guards the lists, the grouping, the counters
// and the print order; it is shared by the repositories and registrations
// and never held while a task is queued, a repository browses or a list is
// called (but for the closing call of unregisterControlToFeed).
class TWorkflowDataSource : public TWorkflowData
{
public:
    explicit TWorkflowDataSource(IMainFrame* main);
    ~TWorkflowDataSource() override;

    void Reset();

    // --- media
    // Rescans when the root changed (null: rescan the last root); true when
    // a new medium was added.
    bool OnDevicesChangesDetected(IKVfsMediaRoot* root);
    void deviceBrowseStart();
    bool deviceBrowseAdd(const IKVfsFolderPtr& folder);
    void deviceBrowseEnd();
    void OnBluetoothRecvFileEnd(const QString& fileName);
    bool HasDevicesDetected();
    bool HasDevicesDetectedWithImages();

    // --- pictures across repositories
    TOrderImageBase* imageLoaded(int& index, IDataSourceImgRepositoryPtr& repository);
    TOrderImageBase* imageToUseForPreview(int& index, IDataSourceImgRepositoryPtr& repository);
    IDataSourceImgRepositoryPtr setImageOwnedByRepository(TOrderImageBase* picture, bool back);
    // Gives each picture back to its repository; frees those none takes.
    void imageOwnershipRecup(std::vector<std::unique_ptr<TOrderImageBase>> pictures);
    std::vector<IDataSourceImgRepositoryPtr> Repositories();

    // --- fed lists
    void registerControlToFeed(const IDataSourceImgTargetPtr& list);
    void unregisterControlToFeed(const IDataSourceImgTargetPtr& list);
    TPhotoSourceGroupBy ImageGroupBy();
    void SetImageGroupBy(TPhotoSourceGroupBy value);
    // Every list empties and is fed again from the first picture.
    void resetAllControlsToFeed();
    // A repository added a picture: lists that reached the end go on.
    void onImagesAdded();

    // --- counters
    bool ImagesLoading();
    bool ImagesWorking();
    void onImagesLoadingInc();
    void onImagesLoadingDec();
    void onImagesWorkingInc();
    void onImagesWorkingDec();

    // --- camera print orders
    // A repository's browse ended with an order; the first one is kept and
    // its pictures are taken from that repository only.
    void onAutoPrintMrkLoaded(const std::shared_ptr<IAutoPrintMrk>& order,
                              const IDataSourceImgRepositoryPtr& repository);
    // The print workflow set its current product or ended its pause: an
    // order not applied yet is checked again.
    void updateCurrentPrintProduct();
    std::shared_ptr<IAutoPrintMrk> AutoPrintMrk();

    // --- properties
    TPhotoSourceChoice photoSourceChoice();
    // Rescans the media.
    void SetphotoSourceChoice(TPhotoSourceChoice value);
    TPhotoSourcePhone photoSourcePhone() const { return fPhotoSourcePhone; }
    void SetphotoSourcePhone(TPhotoSourcePhone value) { fPhotoSourcePhone = value; }
    TPhotoSourcePhoneChoice photoSourcePhoneChoice() const { return fPhotoSourcePhoneChoice; }
    void SetphotoSourcePhoneChoice(TPhotoSourcePhoneChoice value) { fPhotoSourcePhoneChoice = value; }
    bool ShowFileNames() const { return fShowFileNames; }
    void SetShowFileNames(bool value) { fShowFileNames = value; }
    bool queuesPaused();
    void SetqueuesPaused(bool value);

    TThreadTaskQueueWkSource& bitmapTaskQueue() { return *fBitmapTaskQueue; }
    // The threads that decode the thumbnails of a list side by side: the
    // bitmap queue and as many more as the cores the process may use allow
    // (one left to the window), at most three.
    static int DecodingThreads();
    TThreadTaskQueueWkSource& decodingTaskQueue(int index);
    // The pictures a medium carries ready-made (Exif thumbnails), shown while
    // the decoding queues make the sharp ones: their own queue, never behind
    // a decode.
    TThreadTaskQueueWkSource& thumbnailTaskQueue() { return *fThumbnailTaskQueue; }
    // Every queue that reads pictures for the screen.
    std::vector<TThreadTaskQueueWkSource*> pictureTaskQueues();
    void pictureTaskQueuesCancelAll();
    TThreadTaskQueue& repositoryTaskQueue() { return *fRepositoryTaskQueue; }
    TThreadTaskQueue& feedCtrlTaskQueue() { return *fFeedCtrlTaskQueue; }
    TThreadTaskQueueImgCopy& imgCopyTaskQueue() { return *fImgCopyTaskQueue; }

    std::recursive_mutex& MTsection() { return fSect; }
    void MTlock() { fSect.lock(); }
    bool tryMTlock() { return fSect.try_lock(); }
    void MTunlock() { fSect.unlock(); }

private:
    IDataSourceImgRepositoryPtr repositoryOf(const IKVfsFolderPtr& folder, bool& created);
    void startControlToFeed();
    void controlToFeedTaskCb();
    int imageCountLocked();
    bool endOfPicturesLocked(int index);
    void raiseLater(TMainObservedEvent event);
    void clearAutoPrintMrk();
    void onAutoPrintMrkToLoadCheck();
    void onAutoPrintMrkToLoadCheckCb();
    void autoPrintMrkApply(IAutoPrintMrk& order, const IDataSourceImgRepositoryPtr& repository,
                           TTirageProduct& product);
    IKVfsMediaRoot* mainRoot();

    friend class TDataSourceImgTargetReg;

    TPhotoSourceChoice fPhotoSourceChoice = psc_none;
    TPhotoSourcePhone fPhotoSourcePhone = psp_iphone;
    TPhotoSourcePhoneChoice fPhotoSourcePhoneChoice = pspc_app;
    std::recursive_mutex fSect;
    std::vector<IDataSourceImgRepositoryPtr> fRepositoryList;
    std::vector<IDataSourceImgTargetRegPtr> fTargetList;
    TPhotoSourceGroupBy fGroupBy = psgb_date;
    bool fTargetEnded = false;
    // The feed task: queued and not yet past its decision to stop.
    std::shared_ptr<IThreadTask> fFeedTask;
    bool fFeedRunning = false;
    bool fFeedAgain = false;
    bool fShowFileNames = false;
    int fImagesLoadingCount = 0;
    int fImagesWorkingCount = 0;
    IKVfsMediaRoot* fRootFolder = nullptr;
    quint32 fRootFolderTick = 0;
    std::shared_ptr<IAutoPrintMrk> fAutoPrintMrk;
    std::weak_ptr<IDataSourceImgRepository> fAutoPrintRepository;
    // The pending check on the GUI queue.
    std::shared_ptr<IThreadTask> fAutoPrintTask;
    // Declared last: freed first, in the order the destructor states.
    TThreadTaskQueue::TOwner<TThreadTaskQueue> fRepositoryTaskQueue;
    TThreadTaskQueue::TOwner<TThreadTaskQueueWkSource> fBitmapTaskQueue;
    std::vector<TThreadTaskQueue::TOwner<TThreadTaskQueueWkSource>> fDecodingTaskQueues; // beside the bitmap queue
    TThreadTaskQueue::TOwner<TThreadTaskQueueWkSource> fThumbnailTaskQueue;
    TThreadTaskQueue::TOwner<TThreadTaskQueue> fFeedCtrlTaskQueue;
    TThreadTaskQueue::TOwner<TThreadTaskQueueImgCopy> fImgCopyTaskQueue;
};
