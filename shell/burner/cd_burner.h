#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ICDburner;

// The phase a progress record describes.
enum class TaskType { Noop, imageCreation, ImageBurn };
// How an image creation or a burn ended.
enum class BurnRes { Ok, CanceledByUser };

// What the burner shows its owner: a prompt, a medium text, the elapsed and
// remaining seconds, the discs required, a progress value and maximum. An
// empty text or a negative number leaves that control as it is; the text "?"
// stands for the owner's insert-a-disc prompt.
using TUpdateInteface = std::function<void(const QString& Texte, const QString& Media, int elapsed, int left,
                                           int NbMedia, int PrgBarValue, int PrgBarMax)>;

// The writer's current action during a write.
enum TWriteAction {
    waValidatingMedia = 0,
    waFormattingMedia = 1,
    waInitializingHardware = 2,
    waCalibratingPower = 3,
    waWritingData = 4,
    waFinalization = 5,
    waCompleted = 6,
    waVerifyingData = 7,
};

// The disc writer of one write, as its progress event sees it.
class IDiscDataWriter
{
public:
    virtual ~IDiscDataWriter() = default;
    // Asks the running write to stop; it then ends with the cancelled code.
    virtual void CancelWrite() = 0;
};

// One progress report of the writer (seconds).
struct TDataWriterEventArgs
{
    int CurrentAction = waValidatingMedia;
    int ElapsedTime = 0;
    int RemainingTime = 0;
    int TotalTime = 0;
};

// The write-progress event: the writer and its report (null for another kind
// of report, which the receiver ignores). Called on the thread that burns.
using TDataWriterUpdate = std::function<void(IDiscDataWriter* sender, const TDataWriterEventArgs* progress)>;

// Failure codes of the disc library, carried by ECdBurner.
enum class TBurnCode {
    None = 0,
    Cancelled,          // the write was stopped on request
    NoMedium,           // the recorder holds no disc
    MediumBecomingReady,
    RecorderUnsupported,
    WriteFailed,
    ImageFailed,
    // A disc that holds data has no room for the next file: a blank one is
    // needed.
    NoRoom,
};

// The burner's failures: a plain or translatable text, and the library's code.
class ECdBurnerCode : public ECdBurner
{
public:
    ECdBurnerCode(const QString& message, TBurnCode code) : ECdBurner(message), fCode(code) {}
    QString ClassName() const override { return QStringLiteral("ECdBurner"); }
    TBurnCode Code() const { return fCode; }

private:
    TBurnCode fCode;
};

// One progress report of a burn.
class TProgressData
{
public:
    TProgressData(TaskType tasktype, const QString& filepath, double percent)
        : ftasktype(tasktype), ffilepath(filepath), fpercent(percent)
    {
    }
    TProgressData(TaskType tasktype, int writeAction, int elapsedTime, int remainingTime, int totalTime)
        : ftasktype(tasktype),
          fwriteAction(writeAction),
          felapsedTime(elapsedTime),
          fremainingTime(remainingTime),
          ftotalTime(totalTime)
    {
    }
    TaskType tasktype() const { return ftasktype; }
    int writeAction() const { return fwriteAction; }
    const QString& filepath() const { return ffilepath; }
    double percent() const { return fpercent; }
    int elapsedTime() const { return felapsedTime; }
    int remainingTime() const { return fremainingTime; }
    int totalTime() const { return ftotalTime; }

private:
    TaskType ftasktype = TaskType::Noop;
    int fwriteAction = waValidatingMedia;
    QString ffilepath;
    double fpercent = 0;
    int felapsedTime = 0;
    int fremainingTime = 0;
    int ftotalTime = 0;
};

// A folder of the image being built, and the image of one disc.
class TImageFolder;
class TImageStream;

// One file to burn.
class IMedia
{
public:
    virtual ~IMedia() = default;
    virtual ICDburner* GetmediaParent() const = 0;
    virtual void SetMediaParent(ICDburner* value) = 0;
    virtual QString SourcePath() const = 0;
    virtual QString Destname() const = 0;
    virtual QString DestPath() const = 0;
    virtual qint64 FileSize() const = 0;
    virtual void AddToFileSystem(TImageFolder& rootItem) = 0;
};
using TMediaPtr = std::shared_ptr<IMedia>;

// A file of the station to burn under a name on disc, relative to the disc's
// root with "\" between folders. It never remembers its burner.
class TMediaFile final : public IMedia
{
public:
    TMediaFile(const QString& filePath, const QString& fileName, qint64 fileSize)
        : ffilePath(filePath), ffileName(fileName), ffileSize(fileSize)
    {
    }
    ICDburner* GetmediaParent() const override { return nullptr; }
    void SetMediaParent(ICDburner*) override {}
    QString SourcePath() const override { return ffilePath; }
    QString Destname() const override { return ffileName; }
    QString DestPath() const override { return ffileName; }
    qint64 FileSize() const override { return ffileSize; }
    // Raises "File to burn (%s) is inaccessible (error code: %x)" for a file
    // that cannot be opened for reading.
    void AddToFileSystem(TImageFolder& rootItem) override;

private:
    QString ffilePath;
    QString ffileName;
    qint64 ffileSize;
};

// A recorder as the list gives it: its address for the disc library
// ("/dev/sr0", or "stdio:/path" for a file standing for a disc). A medium
// type (a profile number of the drive's kind) or the bytes of the whole disc
// set here replace what the recorder reports, for a file that has neither;
// what earlier sessions hold is taken off that capacity.
struct TRecorderSpec
{
    QString address;
    int profile = -1;
    qint64 capacity = -1;
};
using TRecorderLister = std::function<std::vector<TRecorderSpec>()>;

// One recorder of the station.
class TDrive
{
public:
    explicit TDrive(TRecorderSpec rec) : m_rec(std::move(rec)) {}
    const TRecorderSpec& Imapi2object() const { return m_rec; }
    QString imapi2Id() const { return m_rec.address; }
    // Releases the recorder with its tray opened.
    void EjectMedia();

private:
    TRecorderSpec m_rec;
};

// What holds files to burn.
class ICDburnerMediaParent
{
public:
    virtual ~ICDburnerMediaParent() = default;
    virtual void onMediaAdded(const TMediaPtr& media) = 0;
    virtual std::vector<TMediaPtr>& MediaList() = 0;
};

// Writes files onto discs in a recorder of the station, as many discs as the
// queue needs: detection, disc count, the image of what fits, write, eject.
class ICDburner : public ICDburnerMediaParent
{
public:
    virtual TDataWriterUpdate GetUpdate() const = 0;
    virtual void SetUpdate(TDataWriterUpdate value) = 0;
    virtual void SetUpdateInterface(TUpdateInteface value) = 0;
    virtual TUpdateInteface GetUpdateInterface() const = 0;
    // Writes one disc from the queue's end; a failed or stopped write raises
    // ECdBurnerCode (TBurnCode::Cancelled when stopped).
    virtual BurnRes Burn() = 0;
    virtual QString GetmediaLabel() const = 0;
    virtual void SetmediaLabel(const QString& value) = 0;
    virtual const std::vector<std::unique_ptr<TDrive>>& RecorderList() = 0;
    // The active recorder; the first of the list at the first call; none
    // without a recorder.
    virtual TDrive* GetActiveDrive() = 0;
    virtual void setActiveDrive(TDrive* value) = 0;
    virtual ICDburnerMediaParent* GetMediaParent() const = 0;
    virtual void SetMediaParent(ICDburnerMediaParent* value) = 0;
    virtual TMediaPtr MediaAdd(const TMediaPtr& media) = 0;
    // True when the active recorder holds a writable disc; meant to be polled.
    virtual bool DetectMedia() = 0;
    // Takes from the queue's end what fits on the disc in `drive`, its file
    // system's own room counted, into the image of that disc (a new session
    // after those already on it); a file too large for a blank disc and a
    // disc holding data without room for the next file are refused.
    virtual BurnRes CreateMediaFileSystem(TDrive& drive, std::shared_ptr<TImageStream>& dataStream) = 0;
    virtual QString VolumeNameCalc() = 0;
    // The discs still needed for the queue, the detected one first and then
    // blank discs of its kind, each holding what its image can.
    virtual int MediaCountRequired() = 0;
    // Discs written for this burn, earlier burners' included when set.
    virtual int MediaCountInBurn() const = 0;
    virtual void SetMediaCountInBurn(int value) = 0;
    virtual bool MediaBlank() const = 0;
    virtual bool MediaAlreadyAdd(const TMediaPtr& media) const = 0;
};

// The station's burner over the disc library; the recorders are those the
// drive scan finds that write CDs or DVDs, or those the lister gives.
std::unique_ptr<ICDburner> CDBurner();
std::unique_ptr<ICDburner> CDBurner(TRecorderLister lister);

// The medium name of a drive profile number.
QString MediaTypeName(int profile);
