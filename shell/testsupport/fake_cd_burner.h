/*
 * Simulates disc recorders in memory, so that the window's drive check and a whole burn run
 * without hardware. One shared state holds both the script a test writes (drive, detection
 * answers, progress events, failures) and the record of what happened (scans, writes, discs). Each
 * burner the factory makes keeps a pointer to that state, while its queue, label and drive list
 * are its own. A burn takes files from the burner's queue, plays the scripted progress to the
 * update callback, and then either records the disc or raises.
 */
#pragma once

#include "foundation/texts/exceptions.h"
#include "shell/burner/cd_burner.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// A recorder a fake scan finds.
struct TCDburnerDrive
{
    QString Vendor;
    QString Product;
    // The value a scan hands on to the TRecorderSpec of the drive it lists.
    QString Address;
};

// Disc recorders for tests. For the window's presence check: the drive a scan
// finds (none unless set), a scan that fails, and how many scans were made.
// For a burn: what each detection answers (the last answer repeats), how
// many files fit on a disc, a write that fails, and what each disc received.
class TFakeCDburners
{
public:
    // One scripted answer of DetectMedia. Left as it is, it is a blank DVD+R that is ready.
    struct TDetection
    {
        bool ready = true;
        QString label = QStringLiteral("DVD+R");
        bool blank = true;
        // Raised by the detection instead of an answer, when not empty.
        QString fail;

        static TDetection Medium(const QString& label, bool blank = true)
        {
            TDetection d;
            d.label = label;
            d.blank = blank;
            return d;
        }
        static TDetection NoDisc()
        {
            TDetection d;
            d.ready = false;
            return d;
        }
    };
    struct TState
    {
        std::optional<TCDburnerDrive> drive;
        bool failScan = false;
        int scans = 0;
        // Must keep at least one entry, because DetectMedia takes the last one once the script
        // runs out and does not check for an empty list.
        std::vector<TDetection> detections{TDetection{}};
        // Counts over all burners of this state, so a second burner goes on in the script where
        // the first one stopped.
        int detected = 0;
        int filesPerDisc = 1000;
        // Progress events of a write; each gives the writer's report.
        std::vector<TDataWriterEventArgs> progress{{waWritingData, 1, 2, 3}, {waFinalization, 3, 0, 3}};
        bool failWrite = false;
        // A pause after each progress event, so that a test acts during a write.
        std::chrono::milliseconds stepDelay{0};
        // Names on disc of each disc written, and the writes tried.
        std::vector<QStringList> discs;
        int writes = 0;
        int burners = 0;
    };

    // Seen by burners that have not listed their drives yet; one that has keeps the list it made.
    void SetDrive(std::optional<TCDburnerDrive> drive) { fState->drive = std::move(drive); }
    void SetFailScan(bool fail) { fState->failScan = fail; }
    int Scans() const { return fState->scans; }
    TState& State() { return *fState; }

    // The factory the window takes; each object made is one burner.
    std::function<std::unique_ptr<ICDburner>()> Factory() const
    {
        // The state is captured by shared pointer, so burners stay usable after the fake itself is
        // gone.
        return [state = fState]() -> std::unique_ptr<ICDburner> { return std::make_unique<TBurner>(state); };
    }

private:
    // Passed to the update callback as the writer. A cancel only sets the flag; Burn reads it
    // after each progress event.
    class TWriter final : public IDiscDataWriter
    {
    public:
        void CancelWrite() override { cancelled = true; }
        bool cancelled = false;
    };

    class TBurner final : public ICDburner
    {
    public:
        explicit TBurner(std::shared_ptr<TState> state) : fState(std::move(state)) { ++fState->burners; }

        TDataWriterUpdate GetUpdate() const override { return fUpdate; }
        void SetUpdate(TDataWriterUpdate value) override { fUpdate = std::move(value); }
        void SetUpdateInterface(TUpdateInteface value) override { fUpdateInterface = std::move(value); }
        TUpdateInteface GetUpdateInterface() const override { return fUpdateInterface; }
        QString GetmediaLabel() const override { return fLabel; }
        void SetmediaLabel(const QString& value) override { fLabel = value; }
        ICDburnerMediaParent* GetMediaParent() const override { return fParent; }
        void SetMediaParent(ICDburnerMediaParent* value) override { fParent = value; }
        std::vector<TMediaPtr>& MediaList() override { return fQueue; }
        void onMediaAdded(const TMediaPtr&) override {}
        bool MediaBlank() const override { return fBlank; }
        int MediaCountInBurn() const override { return fInBurn; }
        void SetMediaCountInBurn(int value) override { fInBurn = value; }

        // Scans once per burner, however often it is called, so the scan count tells how many
        // burners looked for drives.
        const std::vector<std::unique_ptr<TDrive>>& RecorderList() override
        {
            if (!fListed) {
                // Set before the scan can fail: after a failed scan, the same burner's next call
                // returns an empty list instead of raising again.
                fListed = true;
                ++fState->scans;
                if (fState->failScan)
                    throw Exception(QStringLiteral("drive scan broke"));
                if (fState->drive)
                    fDrives.push_back(std::make_unique<TDrive>(TRecorderSpec{fState->drive->Address}));
            }
            return fDrives;
        }
        TDrive* GetActiveDrive() override
        {
            const auto& list = RecorderList();
            // The pointer stays owned by this burner's drive list; null when the scan found
            // nothing.
            return list.empty() ? nullptr : list.front().get();
        }
        void setActiveDrive(TDrive*) override {}
        TMediaPtr MediaAdd(const TMediaPtr& media) override
        {
            fQueue.push_back(media);
            return media;
        }
        // Compares source paths. MediaAdd queues whatever it is given, so a caller that wants no
        // duplicates asks here first.
        bool MediaAlreadyAdd(const TMediaPtr& media) const override
        {
            for (const TMediaPtr& queued : fQueue)
                if (queued->SourcePath() == media->SourcePath())
                    return true;
            return false;
        }
        bool DetectMedia() override
        {
            const auto& list = fState->detections;
            // Answers in order, then repeats the last. With two entries, the calls take index 0,
            // 1, 1 and so on.
            const TDetection d = list[size_t(std::min<int>(fState->detected, int(list.size()) - 1))];
            // Moves on before the answer is acted on, so a detection that raises is used up and
            // the next call gets the following answer.
            ++fState->detected;
            if (!d.fail.isEmpty())
                throw ECdBurner(d.fail);
            // Without a disc, the label and blank flag keep what the last successful detection
            // set.
            if (!d.ready)
                return false;
            fLabel = d.label;
            fBlank = d.blank;
            return true;
        }
        int MediaCountRequired() override
        {
            const int per = std::max(1, fState->filesPerDisc);
            // Rounds up: 5 files at 2 per disc give (5 + 2 - 1) / 2 = 3 discs. An empty queue
            // still asks for one disc, and the lower limit on the files per disc keeps the
            // division from a zero.
            return std::max(1, int((fQueue.size() + size_t(per) - 1) / size_t(per)));
        }
        QString VolumeNameCalc() override { return QStringLiteral("KZT fake"); }
        BurnRes CreateMediaFileSystem(TDrive&, std::shared_ptr<TImageStream>&) override { return BurnRes::Ok; }
        // Writes one disc per call, from the back of the queue. What does not fit stays queued for
        // the next call.
        BurnRes Burn() override
        {
            ++fState->writes;
            QStringList disc;
            std::vector<TMediaPtr> placed;
            while (!fQueue.empty() && disc.size() < fState->filesPerDisc) {
                disc << fQueue.back()->Destname();
                placed.push_back(fQueue.back());
                fQueue.pop_back();
            }
            TWriter writer;
            // The writer lives on this call's stack, so a callback may use its pointer only until
            // Burn returns.
            for (const TDataWriterEventArgs& args : fState->progress) {
                if (fUpdate)
                    fUpdate(&writer, &args);
                std::this_thread::sleep_for(fState->stepDelay);
                // Checked after the pause, so a cancel made in the callback or during the pause
                // stops the write at this event.
                if (writer.cancelled) {
                    // Puts the files back in their old order. From A, B, C with two per disc, C
                    // and B were taken; reversed, they go back after A as B, C.
                    fQueue.insert(fQueue.end(), placed.rbegin(), placed.rend());
                    throw ECdBurnerCode(QStringLiteral("write cancelled"), TBurnCode::Cancelled);
                }
            }
            // Fails only after all progress was reported. No disc is recorded, and the files taken
            // are not queued again.
            if (fState->failWrite)
                throw ECdBurnerCode(QStringLiteral("the laser broke"), TBurnCode::WriteFailed);
            fState->discs.push_back(disc);
            ++fInBurn;
            return BurnRes::Ok;
        }

    private:
        std::shared_ptr<TState> fState;
        TDataWriterUpdate fUpdate;
        TUpdateInteface fUpdateInterface;
        QString fLabel;
        bool fBlank = false;
        int fInBurn = 0;
        ICDburnerMediaParent* fParent = nullptr;
        std::vector<TMediaPtr> fQueue;
        bool fListed = false;
        // Held by pointer, so that a drive's address stays the same if the list grows.
        std::vector<std::unique_ptr<TDrive>> fDrives;
    };

    std::shared_ptr<TState> fState = std::make_shared<TState>();
};
