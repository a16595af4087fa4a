#include "shell/burner/cd_burner.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "foundation/tools/station_clock.h"

#include <cstdint>
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>
// Its declarations name the disc library's types, which that library's C++
// form keeps in a namespace of its own.
namespace burn {
#include <libisoburn/libisoburn.h>
}

#include <QDate>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace burn;

// The image library's handle on a folder of the image being built.
class TImageFolder
{
public:
    TImageFolder(IsoImage* image, IsoDir* dir) : fImage(image), fDir(dir) {}
    IsoImage* Image() const { return fImage; }
    IsoDir* Dir() const { return fDir; }

private:
    IsoImage* fImage;
    IsoDir* fDir;
};

namespace {

// Both libraries keep one state for the whole process: started by the first
// user, finished by the last, one user at a time.
std::recursive_mutex gBurnLock;
int gBurnUsers = 0;

class TBurnLibrary
{
public:
    TBurnLibrary() : fGuard(gBurnLock)
    {
        if (gBurnUsers == 0) {
            char reason[1024] = {};
            if (isoburn_initialize(reason, 0) != 1)
                throw ECdBurnerCode(QStringLiteral("CDBurner: the disc libraries cannot start: ") +
                                        QString::fromLocal8Bit(reason),
                                    TBurnCode::None);
            // Failures are queued for the message of the exception; nothing
            // goes to standard error (a station without a recorder is normal).
            char failure[] = "SORRY";
            char never[] = "NEVER";
            char id[] = "lumacraft : ";
            burn_msgs_set_severities(failure, never, id);
            iso_set_msgs_severities(never, never, id);
        }
        ++gBurnUsers;
    }
    ~TBurnLibrary()
    {
        if (--gBurnUsers == 0)
            isoburn_finish();
    }
    TBurnLibrary(const TBurnLibrary&) = delete;
    TBurnLibrary& operator=(const TBurnLibrary&) = delete;

    static bool Starts()
    {
        try {
            TBurnLibrary lib;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    std::lock_guard<std::recursive_mutex> fGuard;
};

// The failures the disc library queued since the last call, oldest first.
QStringList burnFailures()
{
    QStringList texts;
    char minimum[] = "SORRY";
    char text[BURN_MSGS_MESSAGE_LEN] = {};
    char severity[80] = {};
    int code = 0;
    int osErrno = 0;
    while (burn_msgs_obtain(minimum, &code, text, &osErrno, severity) == 1)
        texts << QString::fromLocal8Bit(text);
    return texts;
}

// The last failure the disc library queued, or fallback.
QString lastBurnFailure(const QString& fallback)
{
    const QStringList texts = burnFailures();
    return texts.isEmpty() ? fallback : texts.last();
}

// A recorder held for one operation, released (and its tray opened when
// asked) at the end. Held through the image library's layer, which reads
// what a disc already holds and grows it by a session.
class TGrabbedDrive
{
public:
    ~TGrabbedDrive() { release(fEject); }
    // The recorder for reading the disc's tree: the library keeps what it
    // read for the recorder held and loses it when it reads again, so a
    // second reading takes the recorder anew.
    burn_drive* ForRead()
    {
        if (fRead) {
            release(false);
            if (!Grab(fAddress))
                throw ECdBurnerCode(QStringLiteral("CDburner: recorder lost ") + fAddress, TBurnCode::RecorderUnsupported);
        }
        fRead = true;
        return fDrive;
    }
    bool Grab(const QString& address)
    {
        fAddress = address;
        QByteArray adr = address.toLocal8Bit();
        if (adr.size() >= BURN_DRIVE_ADR_LEN)
            return false;
        if (isoburn_drive_aquire(&fInfos, adr.data(), 0) != 1 || !fInfos) {
            fInfos = nullptr;
            return false;
        }
        fDrive = fInfos[0].drive;
        return fDrive != nullptr;
    }
    burn_drive* Drive() const { return fDrive; }
    void EjectAtRelease() { fEject = true; }

private:
    void release(bool eject)
    {
        if (fDrive)
            isoburn_drive_release(fDrive, eject ? 1 : 0);
        if (fInfos)
            burn_drive_info_free(fInfos);
        fDrive = nullptr;
        fInfos = nullptr;
    }

    QString fAddress;
    burn_drive_info* fInfos = nullptr;
    burn_drive* fDrive = nullptr;
    bool fEject = false;
    bool fRead = false;
};

bool writesDiscs(const burn_drive_info& info)
{
    return info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram;
}

std::vector<TRecorderSpec> scannedRecorders()
{
    TBurnLibrary lib;
    burn_drive_info* drives = nullptr;
    unsigned int count = 0;
    int rc = 0;
    while ((rc = burn_drive_scan(&drives, &count)) == 0) {
    }
    std::vector<TRecorderSpec> found;
    if (rc < 0)
        throw ECdBurnerCode(lastBurnFailure(QStringLiteral("drive scan failed")), TBurnCode::None);
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {};
        if (writesDiscs(drives[i]) && burn_drive_get_adr(&drives[i], adr) > 0)
            found.push_back({QString::fromLocal8Bit(adr)});
    }
    if (drives)
        burn_drive_info_free(drives);
    return found;
}

QString isoFailure(int code)
{
    const char* text = iso_error_to_msg(code);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("image error %1").arg(code);
}

// The write running on the disc library's own thread; a cancel asks it to stop.
class TDiscWriter final : public IDiscDataWriter
{
public:
    explicit TDiscWriter(burn_drive* drive) : fDrive(drive) {}
    void CancelWrite() override
    {
        if (!fCancelled) {
            fCancelled = true;
            burn_drive_cancel(fDrive);
        }
    }
    bool Cancelled() const { return fCancelled; }

private:
    burn_drive* fDrive;
    bool fCancelled = false;
};

int writeAction(burn_drive_status status)
{
    switch (status) {
    case BURN_DRIVE_SPAWNING:
    case BURN_DRIVE_GRABBING:
        return waInitializingHardware;
    case BURN_DRIVE_FORMATTING:
    case BURN_DRIVE_ERASING:
        return waFormattingMedia;
    case BURN_DRIVE_WRITING:
    case BURN_DRIVE_WRITING_LEADIN:
    case BURN_DRIVE_WRITING_PREGAP:
    case BURN_DRIVE_WRITING_SYNC:
        return waWritingData;
    case BURN_DRIVE_WRITING_LEADOUT:
    case BURN_DRIVE_CLOSING_TRACK:
    case BURN_DRIVE_CLOSING_SESSION:
        return waFinalization;
    case BURN_DRIVE_READING:
    case BURN_DRIVE_READING_SYNC:
        return waVerifyingData;
    case BURN_DRIVE_IDLE:
        return waCompleted;
    }
    return waValidatingMedia;
}

// Image options of every session written here: ISO 9660 level 2 and Joliet.
class TImageOptions
{
public:
    explicit TImageOptions(bool sizeOnly)
    {
        if (isoburn_igopt_new(&fOpts, 0) != 1 || !fOpts)
            throw ECdBurnerCode(QStringLiteral("CDburner: image options unavailable"), TBurnCode::ImageFailed);
        isoburn_igopt_set_level(fOpts, 2);
        // Only the size is asked: the session is dropped before any of it
        // is produced.
        isoburn_igopt_set_extensions(fOpts, isoburn_igopt_joliet | (sizeOnly ? isoburn_igopt_will_cancel : 0));
    }
    ~TImageOptions() { isoburn_igopt_destroy(&fOpts, 0); }
    TImageOptions(const TImageOptions&) = delete;
    TImageOptions& operator=(const TImageOptions&) = delete;
    isoburn_imgen_opts* Get() const { return fOpts; }

private:
    isoburn_imgen_opts* fOpts = nullptr;
};

} // namespace

// The image of one disc, ready to be written: the recorder stays held and the
// image library's thread produces the session until it is written or dropped.
class TImageStream
{
public:
    TImageStream(std::unique_ptr<TBurnLibrary> library, std::unique_ptr<TGrabbedDrive> drive,
                 std::unique_ptr<TImageOptions> opts, burn_disc* disc, int sectors)
        : fLibrary(std::move(library)), fDrive(std::move(drive)), fOpts(std::move(opts)), fDisc(disc), fSectors(sectors)
    {
    }
    ~TImageStream()
    {
        // The image library's thread ends before the drive goes: stopped
        // when no write took its session, waited for when one did.
        if (!fWriteStarted || !fWritten)
            isoburn_cancel_prepared_write(fDrive->Drive(), nullptr, 0);
        isoburn_sync_after_write(fDrive->Drive(), nullptr, 0);
        burn_disc_free(fDisc);
        fOpts.reset();
        fDrive.reset();
    }
    TGrabbedDrive& Drive() const { return *fDrive; }
    burn_disc* Disc() const { return fDisc; }
    // The session's size in 2 KiB sectors.
    int Sectors() const { return fSectors; }
    void WriteStarted() { fWriteStarted = true; }
    void Written() { fWritten = true; }

private:
    std::unique_ptr<TBurnLibrary> fLibrary;
    std::unique_ptr<TGrabbedDrive> fDrive;
    // Held by the session being produced until it is written.
    std::unique_ptr<TImageOptions> fOpts;
    burn_disc* fDisc;
    int fSectors;
    bool fWriteStarted = false;
    bool fWritten = false;
};

// ------------------------------------------------------------------ media names

QString MediaTypeName(int profile)
{
    switch (profile) {
    case 0x00:
        return QStringLiteral("Unknown Media Type");
    case 0x08:
        return QStringLiteral("CD-ROM");
    case 0x09:
        return QStringLiteral("CD-R");
    case 0x0a:
        return QStringLiteral("CD-RW");
    case 0x10:
        return QStringLiteral("DVD ROM");
    case 0x12:
        return QStringLiteral("DVD-RAM");
    case 0x1b:
        return QStringLiteral("DVD+R");
    case 0x1a:
        return QStringLiteral("DVD+RW");
    case 0x2b:
        return QStringLiteral("DVD+R Dual Layer");
    case 0x11:
        return QStringLiteral("DVD-R");
    case 0x13:
    case 0x14:
        return QStringLiteral("DVD-RW");
    case 0x15:
    case 0x16:
        return QStringLiteral("DVD-R Dual Layer");
    case 0x01:
    case 0x02:
        return QStringLiteral("random-access writes");
    case 0x2a:
        return QStringLiteral("DVD+RW DL");
    case 0x50:
        return QStringLiteral("HD DVD-ROM");
    case 0x51:
        return QStringLiteral("HD DVD-R");
    case 0x52:
        return QStringLiteral("HD DVD-RAM");
    case 0x40:
        return QStringLiteral("Blu-ray DVD (BD-ROM)");
    case 0x41:
    case 0x42:
        return QStringLiteral("Blu-ray media");
    case 0x43:
        return QStringLiteral("Blu-ray Rewritable media");
    default:
        return QStringLiteral("Unsupported Media Type");
    }
}

// ------------------------------------------------------------------ files

void TMediaFile::AddToFileSystem(TImageFolder& rootItem)
{
    const QByteArray path = ffilePath.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        throw ECdBurnerCode(FormatText(QStringLiteral("File to burn (%s) is inaccessible (error code: %x)"),
                                       {ffilePath, code}),
                            TBurnCode::ImageFailed);
    }
    ::close(fd);

    QStringList parts = ffileName.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        throw ECdBurnerCode(QStringLiteral("CDburner: no name on disc for ") + ffilePath, TBurnCode::ImageFailed);
    const QString name = parts.takeLast();
    IsoDir* dir = rootItem.Dir();
    for (const QString& part : parts) {
        const QByteArray folder = part.toUtf8();
        IsoNode* node = nullptr;
        if (iso_dir_get_node(dir, folder.constData(), &node) == 1 && node && ISO_NODE_IS_DIR(node)) {
            dir = reinterpret_cast<IsoDir*>(node);
            continue;
        }
        IsoDir* made = nullptr;
        const int rc = iso_tree_add_new_dir(dir, folder.constData(), &made);
        if (rc < 0 || !made)
            throw ECdBurnerCode(QStringLiteral("CDburner: folder ") + part + QStringLiteral(": ") + isoFailure(rc),
                                TBurnCode::ImageFailed);
        dir = made;
    }
    // A disc that holds data may have the name already: the earlier file
    // stays and this one takes the first free "name(n).ext".
    QString free = name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        IsoNode* existing = nullptr;
        if (iso_dir_get_node(dir, free.toUtf8().constData(), &existing) != 1)
            break;
        free = QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(ext);
    }
    const QByteArray fileName = free.toUtf8();
    const int rc = iso_tree_add_new_node(rootItem.Image(), dir, fileName.constData(), path.constData(), nullptr);
    if (rc < 0)
        throw ECdBurnerCode(QStringLiteral("CDburner: ") + ffileName + QStringLiteral(": ") + isoFailure(rc),
                            TBurnCode::ImageFailed);
}

void TDrive::EjectMedia()
{
    TBurnLibrary lib;
    TGrabbedDrive drive;
    if (drive.Grab(m_rec.address))
        drive.EjectAtRelease();
}

// ------------------------------------------------------------------ the burner

namespace {

// The tree already on the disc in `drive` (an empty one for a blank disc, or
// when the disc is taken as if blank), held by the drive for the next session.
IsoImage* loadTree(TGrabbedDrive& grabbed, bool asBlank)
{
    burn_drive* drive = grabbed.ForRead();
    isoburn_read_opts* opts = nullptr;
    if (isoburn_ropt_new(&opts, 0) != 1 || !opts)
        throw ECdBurnerCode(QStringLiteral("CDburner: read options unavailable"), TBurnCode::ImageFailed);
    isoburn_ropt_set_extensions(opts, isoburn_ropt_noiso1999 | isoburn_ropt_noaaip | isoburn_ropt_noacl |
                                          isoburn_ropt_noea | (asBlank ? isoburn_ropt_pretend_blank : 0));
    IsoImage* image = nullptr;
    const int rc = isoburn_read_image(drive, opts, &image);
    isoburn_ropt_destroy(&opts, 0);
    if (rc <= 0 || !image)
        throw ECdBurnerCode(lastBurnFailure(QStringLiteral("CDburner: the disc's file system cannot be read")),
                            TBurnCode::NoRoom);
    return image;
}

int trackSectors(burn_disc* disc)
{
    int sessions = 0;
    burn_session** s = burn_disc_get_sessions(disc, &sessions);
    int sectors = 0;
    for (int i = 0; i < sessions; ++i) {
        int tracks = 0;
        burn_track** t = burn_session_get_tracks(s[i], &tracks);
        for (int j = 0; j < tracks; ++j)
            sectors += burn_track_get_sectors(t[j]);
    }
    return sectors;
}

struct TImageRef
{
    IsoImage* image;
    ~TImageRef() { iso_image_unref(image); }
};

// Adds files[begin, end) from the last on, as the image creation does.
void addFiles(IsoImage* image, const std::vector<TMediaPtr>& files, size_t begin, size_t end)
{
    TImageFolder root(image, iso_image_get_root(image));
    for (size_t i = end; i-- > begin;)
        files[i]->AddToFileSystem(root);
}

// The 2 KiB sectors of the session that would hold files[begin, end) on the
// disc in `drive`, as the image library lays it out: directory records, path
// tables, Joliet names, descriptors and each file in whole sectors.
int sessionSectors(TGrabbedDrive& grabbed, bool asBlank, const std::vector<TMediaPtr>& files, size_t begin, size_t end)
{
    TImageRef image{loadTree(grabbed, asBlank)};
    burn_drive* drive = grabbed.Drive();
    addFiles(image.image, files, begin, end);
    TImageOptions opts(true);
    burn_disc* disc = nullptr;
    if (isoburn_prepare_disc(drive, &disc, opts.Get()) <= 0 || !disc)
        throw ECdBurnerCode(lastBurnFailure(QStringLiteral("CDburner: image layout failed")), TBurnCode::ImageFailed);
    const int sectors = trackSectors(disc);
    isoburn_cancel_prepared_write(drive, nullptr, 0);
    burn_disc_free(disc);
    return sectors;
}

// How many files from the end of files[0, end) one disc of `free` bytes
// holds: the longest such tail whose session fits.
size_t tailThatFits(TGrabbedDrive& drive, bool asBlank, const std::vector<TMediaPtr>& files, size_t end, qint64 free)
{
    auto fits = [&](size_t count) {
        return qint64(sessionSectors(drive, asBlank, files, end - count, end)) * 2048 <= free;
    };
    size_t low = 0;
    size_t high = end;
    if (high > 0 && fits(high))
        return high;
    // fits(low) holds and fits(high) does not; a longer tail never takes less.
    while (high - low > 1) {
        const size_t mid = low + (high - low) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid;
    }
    return low;
}

class TCDBurner final : public ICDburner
{
public:
    explicit TCDBurner(TRecorderLister lister) : fLister(std::move(lister)) {}
    ~TCDBurner() override
    {
        for (const TMediaPtr& media : fLstMedia)
            media->SetMediaParent(nullptr);
    }

    TDataWriterUpdate GetUpdate() const override { return fUpdate; }
    void SetUpdate(TDataWriterUpdate value) override { fUpdate = std::move(value); }
    void SetUpdateInterface(TUpdateInteface value) override { fUpdateInterface = std::move(value); }
    TUpdateInteface GetUpdateInterface() const override { return fUpdateInterface; }
    QString GetmediaLabel() const override { return fmediaLabel; }
    void SetmediaLabel(const QString& value) override { fmediaLabel = value; }
    ICDburnerMediaParent* GetMediaParent() const override { return fMediaParent; }
    void SetMediaParent(ICDburnerMediaParent* value) override { fMediaParent = value; }
    std::vector<TMediaPtr>& MediaList() override { return fLstMedia; }
    bool MediaBlank() const override { return fMediaBlank; }
    int MediaCountInBurn() const override { return fMediaCountInBurn; }
    void SetMediaCountInBurn(int value) override
    {
        fMediaCountInBurn = std::max(0, value);
        if (fMediaCountRequired == 0)
            fMediaCountRequired = -1;
    }

    void onMediaAdded(const TMediaPtr& media) override { fTotalFileSize += media->FileSize(); }

    const std::vector<std::unique_ptr<TDrive>>& RecorderList() override
    {
        if (fListed)
            return flstDrive;
        std::vector<std::unique_ptr<TDrive>> list;
        try {
            for (TRecorderSpec& spec : fLister ? fLister() : scannedRecorders())
                list.push_back(std::make_unique<TDrive>(std::move(spec)));
        } catch (const std::exception& e) {
            throw ECdBurnerCode(FormatText(QStringLiteral("CD burner drives listing failed: %s"),
                                           {QString::fromUtf8(e.what())}),
                                TBurnCode::None);
        }
        flstDrive = std::move(list);
        fListed = true;
        return flstDrive;
    }

    TDrive* GetActiveDrive() override
    {
        if (!fActiveDrive) {
            const auto& list = RecorderList();
            if (!list.empty()) {
                fActiveDriveNo = 0;
                setActiveDrive(list.front().get());
            }
        }
        return fActiveDrive;
    }

    void setActiveDrive(TDrive* value) override
    {
        fActiveDrive = value;
        factiveDriveId = value ? value->imapi2Id() : QString();
    }

    TMediaPtr MediaAdd(const TMediaPtr& media) override
    {
        if (media->GetmediaParent())
            throw ECdBurnerCode(QStringLiteral("CDburner.MediaAdd : media has already a parent"), TBurnCode::None);
        media->SetMediaParent(this);
        try {
            fLstMedia.push_back(media);
        } catch (...) {
            media->SetMediaParent(nullptr);
            throw;
        }
        onMediaAdded(media);
        // The count was for a shorter queue.
        if (fMediaCountRequired > 0)
            fMediaCountRequired = -1;
        return media;
    }

    bool MediaAlreadyAdd(const TMediaPtr& media) const override
    {
        for (const TMediaPtr& queued : fLstMedia)
            if (queued->SourcePath() == media->SourcePath())
                return true;
        return false;
    }

    bool DetectMedia() override;
    int MediaCountRequired() override;
    QString VolumeNameCalc() override;
    BurnRes Burn() override;
    BurnRes CreateMediaFileSystem(TDrive& drive, std::shared_ptr<TImageStream>& dataStream) override;

private:
    void update(const QString& text, const QString& media, int elapsed, int left, int count, int value, int max)
    {
        if (fUpdateInterface)
            fUpdateInterface(text, media, elapsed, left, count, value, max);
    }
    void activeNextDrive();
    // The discs the queue needs from the disc in `drive` on.
    int discsFor(TGrabbedDrive& drive);
    std::unique_ptr<TGrabbedDrive> grab(TDrive& drive, const QString& where);

    TRecorderLister fLister;
    QString fmediaLabel;
    QString factiveDriveId;
    int fActiveDriveNo = 0;
    bool fListed = false;
    std::vector<std::unique_ptr<TDrive>> flstDrive;
    TDrive* fActiveDrive = nullptr;
    ICDburnerMediaParent* fMediaParent = nullptr;
    std::vector<TMediaPtr> fLstMedia;
    bool fCloseMedia = false;
    QString fVolumeName;
    qint64 fTotalFileSize = 0;
    int fMediaCountInBurn = 0;
    int fMediaCountRequired = -1;
    qint64 fMediaFreeSize = 0;
    // What a blank disc of the detected kind offers, for the discs after it.
    qint64 fBlankFreeSize = 0;
    bool fMediaBlank = false;
    TDataWriterUpdate fUpdate;
    TUpdateInteface fUpdateInterface;
    qint64 fLastBurnBusySize = 0;
    qint64 fTotalBurnSize = 0;
    // What the image being written took off the queue, at its place there.
    std::vector<std::pair<size_t, TMediaPtr>> fPlacedInImage;
};

void TCDBurner::activeNextDrive()
{
    const auto& list = RecorderList();
    if (list.empty())
        return;
    const int next = (fActiveDriveNo + 1) % int(list.size());
    if (next != fActiveDriveNo) {
        fActiveDriveNo = next;
        setActiveDrive(list[size_t(next)].get());
    }
}

std::unique_ptr<TGrabbedDrive> TCDBurner::grab(TDrive& drive, const QString& where)
{
    auto grabbed = std::make_unique<TGrabbedDrive>();
    if (!grabbed->Grab(drive.imapi2Id()))
        throw ECdBurnerCode(where + QStringLiteral(": recorder unusable ") + drive.imapi2Id(),
                            TBurnCode::RecorderUnsupported);
    return grabbed;
}

bool TCDBurner::DetectMedia()
{
    TDrive* drive = GetActiveDrive();
    if (!drive) {
        fMediaFreeSize = 0;
        fmediaLabel = TBurnLibrary::Starts() ? QStringLiteral("No CD burner detected!")
                                             : QStringLiteral("Imapi2 not supported!");
        return false;
    }
    const QString cannotWrite = DefaultTexts().txImpossibleWriteMedia.Text();
    try {
        TBurnLibrary lib;
        std::unique_ptr<TGrabbedDrive> grabbed = grab(*drive, QStringLiteral("CDburner.DetectMedia"));
        burn_drive* d = grabbed->Drive();
        const burn_disc_status status = isoburn_disc_get_status(d);
        if (status == BURN_DISC_EMPTY)
            throw ECdBurnerCode(QStringLiteral("CDburner.DetectMedia: no medium"), TBurnCode::NoMedium);
        if (status == BURN_DISC_UNREADY)
            throw ECdBurnerCode(QStringLiteral("CDburner.DetectMedia: medium not ready"),
                                TBurnCode::MediumBecomingReady);
        int profile = drive->Imapi2object().profile;
        if (profile < 0) {
            char name[80] = {};
            if (burn_disc_get_profile(d, &profile, name) != 1)
                profile = 0;
        }
        fmediaLabel = MediaTypeName(profile);
        if (status == BURN_DISC_FULL) {
            update(cannotWrite, fmediaLabel, -1, -1, -1, -1, -1);
            return false;
        }
        if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
            return false;
        const bool blank = status == BURN_DISC_BLANK;
        // A disc that holds data is grown by a session that keeps its files;
        // one whose file system cannot be read cannot be.
        if (!blank) {
            try {
                iso_image_unref(loadTree(*grabbed, false));
            } catch (const ECdBurnerCode&) {
                update(cannotWrite, fmediaLabel, -1, -1, -1, -1, -1);
                return false;
            }
        }
        d = grabbed->Drive();
        int lba = 0;
        int nwa = 0;
        if (isoburn_disc_track_lba_nwa(d, nullptr, 0, &lba, &nwa) != 1)
            nwa = 0;
        // Where the first session of a blank disc of this kind starts.
        const int blankStart = blank ? nwa : (isoburn_needs_emulation(d) == 1 ? 32 : 0);
        const qint64 capacity = drive->Imapi2object().capacity;
        qint64 free = 0;
        qint64 blankFree = 0;
        if (capacity >= 0) {
            free = capacity - qint64(nwa) * 2048;
            blankFree = capacity - qint64(blankStart) * 2048;
        } else {
            free = qint64(isoburn_disc_available_space(d, nullptr));
            blankFree = free + qint64(nwa - blankStart) * 2048;
        }
        fMediaBlank = blank;
        fMediaFreeSize = std::max<qint64>(0, free / 2048 * 2048);
        fBlankFreeSize = std::max<qint64>(0, blankFree / 2048 * 2048);
        fMediaCountRequired = -1;
        if (fMediaFreeSize <= 0) {
            update(cannotWrite, fmediaLabel, -1, -1, -1, -1, -1);
            return false;
        }
        // Files wait for a disc: one holding data must take the next of them.
        if (!blank && !fLstMedia.empty() &&
            tailThatFits(*grabbed, false, fLstMedia, fLstMedia.size(), fMediaFreeSize) == 0) {
            update(cannotWrite, fmediaLabel, -1, -1, -1, -1, -1);
            return false;
        }
        return true;
    } catch (const ECdBurnerCode& e) {
        const TBurnCode code = e.Code();
        if (code != TBurnCode::NoMedium && code != TBurnCode::MediumBecomingReady &&
            code != TBurnCode::RecorderUnsupported)
            throw;
        update(QStringLiteral("?"), QStringLiteral(" "), 0, 0, 0, 0, 0);
        if (code != TBurnCode::MediumBecomingReady)
            activeNextDrive();
        return false;
    }
}

int TCDBurner::discsFor(TGrabbedDrive& drive)
{
    size_t end = fLstMedia.size();
    int discs = 0;
    if (end > 0 && !fMediaBlank) {
        // A disc holding data without room for the next file is passed over
        // for a blank one.
        const size_t here = tailThatFits(drive, false, fLstMedia, end, fMediaFreeSize);
        end -= here;
        discs += here > 0 ? 1 : 0;
    }
    bool first = fMediaBlank;
    while (end > 0) {
        const qint64 free = first ? fMediaFreeSize : fBlankFreeSize;
        first = false;
        const size_t here = tailThatFits(drive, true, fLstMedia, end, free);
        if (here == 0)
            throw ECdBurnerCode(FormatText(DefaultTexts().txBurnFileTooLarge.Text(), {fLstMedia[end - 1]->SourcePath()}),
                                TBurnCode::ImageFailed);
        end -= here;
        ++discs;
    }
    return discs;
}

int TCDBurner::MediaCountRequired()
{
    if (fMediaCountRequired != -1)
        return fMediaCountRequired;
    if (fMediaFreeSize <= 0)
        throw ECdBurnerCode(QStringLiteral("CDburner.MediaCountRequired: Media count required not yet available"),
                            TBurnCode::None);
    if (fLstMedia.empty()) {
        fMediaCountRequired = fMediaCountInBurn > 0 ? 0 : 1;
        return fMediaCountRequired;
    }
    TDrive* drive = GetActiveDrive();
    if (!drive)
        throw ECdBurnerCode(QStringLiteral("CDburner.MediaCountRequired: no recorder"), TBurnCode::RecorderUnsupported);
    TBurnLibrary lib;
    std::unique_ptr<TGrabbedDrive> grabbed = grab(*drive, QStringLiteral("CDburner.MediaCountRequired"));
    fMediaCountRequired = discsFor(*grabbed);
    return fMediaCountRequired;
}

QString TCDBurner::VolumeNameCalc()
{
    const QDate today = TStationClock::Today();
    QString name = QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day());
    const int required = MediaCountRequired();
    if (required > 1 || fMediaCountInBurn > 0)
        name = QStringLiteral("%1.%2 ").arg(fMediaCountInBurn + 1).arg(fMediaCountInBurn + required) + name;
    return QStringLiteral("KZT ") + name;
}

BurnRes TCDBurner::CreateMediaFileSystem(TDrive& drive, std::shared_ptr<TImageStream>& dataStream)
{
    auto lib = std::make_unique<TBurnLibrary>();
    std::unique_ptr<TGrabbedDrive> grabbed = grab(drive, QStringLiteral("CDburner.CreateMediaFileSystem"));
    burn_drive* d = grabbed->Drive();
    const burn_disc_status status = isoburn_disc_get_status(d);
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
        throw ECdBurnerCode(QStringLiteral("CDburner.CreateMediaFileSystem: the medium cannot be written"),
                            TBurnCode::WriteFailed);
    if ((status == BURN_DISC_BLANK) != fMediaBlank)
        throw ECdBurnerCode(QStringLiteral("CDburner.CreateMediaFileSystem: the medium changed since its detection"),
                            TBurnCode::WriteFailed);
    // The same count as the one shown, taken before the queue shrinks, on
    // the recorder held here (a recorder is held once at a time).
    if (fMediaCountRequired == -1 && fMediaFreeSize > 0 && !fLstMedia.empty())
        fMediaCountRequired = discsFor(*grabbed);
    const QString volumeName = fVolumeName.isEmpty() ? VolumeNameCalc() : fVolumeName;
    const size_t here = tailThatFits(*grabbed, false, fLstMedia, fLstMedia.size(), fMediaFreeSize);
    if (here == 0 && !fLstMedia.empty()) {
        if (!fMediaBlank)
            throw ECdBurnerCode(DefaultTexts().txImpossibleWriteMedia.Text(), TBurnCode::NoRoom);
        throw ECdBurnerCode(FormatText(DefaultTexts().txBurnFileTooLarge.Text(), {fLstMedia.back()->SourcePath()}),
                            TBurnCode::ImageFailed);
    }

    TImageRef image{loadTree(*grabbed, false)};
    d = grabbed->Drive();
    const QByteArray volume = volumeName.toUtf8();
    iso_image_set_volume_id(image.image, volume.constData());
    TImageFolder root(image.image, iso_image_get_root(image.image));
    fLastBurnBusySize = 0;
    update(DefaultTexts().txWaitImageCreation.Text(), QString(), -1, -1, MediaCountRequired(), 0,
           int(fLstMedia.size()));
    // What fits is taken off the queue; a failure before the write puts it
    // back, so nothing of the order is lost.
    std::vector<std::pair<size_t, TMediaPtr>> placed;
    try {
        for (size_t i = fLstMedia.size(), count = 0; count < here; ++count) {
            --i;
            TMediaPtr media = fLstMedia[i];
            update(QString(), QString(), -1, -1, -1, int(count + 1), -1);
            media->AddToFileSystem(root);
            fLastBurnBusySize += media->FileSize();
            fLstMedia.erase(fLstMedia.begin() + std::ptrdiff_t(i));
            placed.emplace_back(i, std::move(media));
        }
        auto opts = std::make_unique<TImageOptions>(false);
        burn_disc* disc = nullptr;
        if (isoburn_prepare_disc(d, &disc, opts->Get()) <= 0 || !disc)
            throw ECdBurnerCode(lastBurnFailure(QStringLiteral("CDburner: image creation failed")),
                                TBurnCode::ImageFailed);
        const int sectors = trackSectors(disc);
        dataStream = std::make_shared<TImageStream>(std::move(lib), std::move(grabbed), std::move(opts), disc, sectors);
        // A file that grew since it was queued: its session would not fit.
        if (qint64(sectors) * 2048 > fMediaFreeSize) {
            dataStream.reset();
            throw ECdBurnerCode(QStringLiteral("CDburner: the files changed since they were queued: %1 bytes do not fit in %2")
                                    .arg(qint64(sectors) * 2048)
                                    .arg(fMediaFreeSize),
                                TBurnCode::ImageFailed);
        }
    } catch (...) {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            fLstMedia.insert(fLstMedia.begin() + std::ptrdiff_t(it->first), it->second);
        fLastBurnBusySize = 0;
        throw;
    }
    fPlacedInImage = std::move(placed);
    return BurnRes::Ok;
}

BurnRes TCDBurner::Burn()
{
    TDrive* active = GetActiveDrive();
    if (!active)
        throw ECdBurnerCode(QStringLiteral("CDburner.Burn: no recorder"), TBurnCode::RecorderUnsupported);
    std::shared_ptr<TImageStream> stream;
    const BurnRes made = CreateMediaFileSystem(*active, stream);
    if (made != BurnRes::Ok)
        return made;

    auto putBack = [this] {
        for (auto it = fPlacedInImage.rbegin(); it != fPlacedInImage.rend(); ++it)
            fLstMedia.insert(fLstMedia.begin() + std::ptrdiff_t(it->first), it->second);
        fPlacedInImage.clear();
        fLastBurnBusySize = 0;
    };

    burn_drive* drive = stream->Drive().Drive();
    burn_write_opts* opts = burn_write_opts_new(drive);
    struct TWriteOpts {
        burn_write_opts* opts;
        ~TWriteOpts() { burn_write_opts_free(opts); }
    } optsRef{opts};
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_underrun_proof(opts, 1);
    // Every written disc is closed where the medium can be: a disc that is
    // overwritable (and a file standing for one) stays growable.
    (void)fCloseMedia;
    burn_write_opts_set_multi(opts, 0);

    TDiscWriter writer(drive);
    const auto start = std::chrono::steady_clock::now();
    auto report = [&](burn_drive_status status, const burn_progress& p) {
        TDataWriterEventArgs args;
        args.CurrentAction = writeAction(status);
        args.ElapsedTime = int(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
        args.TotalTime = args.ElapsedTime;
        if (p.sectors > 0 && p.sector > 0 && p.sector < p.sectors)
            args.TotalTime = int(qint64(args.ElapsedTime) * p.sectors / p.sector);
        args.RemainingTime = std::max(0, args.TotalTime - args.ElapsedTime);
        if (fUpdate)
            fUpdate(&writer, &args);
    };
    burnFailures();
    stream->WriteStarted();
    isoburn_disc_write(opts, stream->Disc());
    burn_progress progress{};
    burn_drive_status status;
    while ((status = burn_drive_get_status(drive, &progress)) != BURN_DRIVE_IDLE) {
        try {
            report(status, progress);
        } catch (...) {
            // The write must end before its image goes away.
            writer.CancelWrite();
            while (burn_drive_get_status(drive, nullptr) != BURN_DRIVE_IDLE)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            putBack();
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A write the library refused or broke off may still say it went well:
    // any failure it reported on the way counts.
    QStringList failures = burnFailures();
    bool wroteWell = isoburn_drive_wrote_well(drive) == 1 && failures.isEmpty();
    // A grown disc shows its new session only once it is made the current one.
    if (wroteWell && !writer.Cancelled())
        wroteWell = isoburn_activate_session(drive) == 1;
    if (writer.Cancelled() || !wroteWell) {
        // The library's write thread outlives the drive's idle state when a
        // write fails; a recorder taken again before it ends refuses to
        // write. Its last word ends the wait.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!writer.Cancelled() && !failures.join(QLatin1Char('\n')).contains(QLatin1String("Burn run failed")) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            failures << burnFailures();
        }
        putBack();
        if (writer.Cancelled())
            throw ECdBurnerCode(QStringLiteral("CDburner.Burn: write cancelled"), TBurnCode::Cancelled);
        throw ECdBurnerCode(failures.isEmpty() ? QStringLiteral("CDburner.Burn: write failed") : failures.first(),
                            TBurnCode::WriteFailed);
    }
    stream->Written();
    report(BURN_DRIVE_IDLE, progress);
    fPlacedInImage.clear();
    fTotalBurnSize += fLastBurnBusySize;
    fMediaCountRequired = 0;
    fLastBurnBusySize = 0;
    ++fMediaCountInBurn;
    stream->Drive().EjectAtRelease();
    return BurnRes::Ok;
}

} // namespace

std::unique_ptr<ICDburner> CDBurner()
{
    return std::make_unique<TCDBurner>(nullptr);
}

std::unique_ptr<ICDburner> CDBurner(TRecorderLister lister)
{
    return std::make_unique<TCDBurner>(std::move(lister));
}
