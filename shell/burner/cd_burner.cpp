#include "shell/burner/cd_burner.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "foundation/tools/station_clock.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <QDate>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// The library's C++ form puts its C interface into a namespace of its own.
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
            if (burn_initialize() != 1)
                throw ECdBurnerCode(QStringLiteral("CDBurner: the disc library cannot start"), TBurnCode::None);
            if (iso_init() < 0) {
                burn_finish();
                throw ECdBurnerCode(QStringLiteral("CDBurner: the image library cannot start"), TBurnCode::None);
            }
            // Failures are queued for the message of the exception; nothing
            // goes to standard error (a station without a recorder is normal).
            char failure[] = "FAILURE";
            char never[] = "NEVER";
            char id[] = "lumacraft : ";
            burn_msgs_set_severities(failure, never, id);
            iso_set_msgs_severities(never, never, id);
        }
        ++gBurnUsers;
    }
    ~TBurnLibrary()
    {
        if (--gBurnUsers == 0) {
            iso_finish();
            burn_finish();
        }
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

// The last failure the disc library queued, or fallback.
QString lastBurnFailure(const QString& fallback)
{
    QString last;
    char minimum[] = "FAILURE";
    char text[BURN_MSGS_MESSAGE_LEN] = {};
    char severity[80] = {};
    int code = 0;
    int osErrno = 0;
    while (burn_msgs_obtain(minimum, &code, text, &osErrno, severity) == 1)
        last = QString::fromLocal8Bit(text);
    return last.isEmpty() ? fallback : last;
}

// A recorder held for one operation, released (and its tray opened when
// asked) at the end.
class TGrabbedDrive
{
public:
    ~TGrabbedDrive()
    {
        if (fDrive)
            burn_drive_release(fDrive, fEject ? 1 : 0);
        if (fInfos)
            burn_drive_info_free(fInfos);
    }
    bool Grab(const QString& address)
    {
        QByteArray adr = address.toLocal8Bit();
        if (adr.size() >= BURN_DRIVE_ADR_LEN)
            return false;
        if (burn_drive_scan_and_grab(&fInfos, adr.data(), 1) != 1 || !fInfos) {
            fInfos = nullptr;
            return false;
        }
        fDrive = fInfos[0].drive;
        return fDrive != nullptr;
    }
    burn_drive* Drive() const { return fDrive; }
    void EjectAtRelease() { fEject = true; }

private:
    burn_drive_info* fInfos = nullptr;
    burn_drive* fDrive = nullptr;
    bool fEject = false;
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

} // namespace

// The image of one disc, ready to be written.
class TImageStream
{
public:
    // The image's thread needs the libraries started while it lives.
    explicit TImageStream(burn::burn_source* source) : fLibrary(std::make_unique<TBurnLibrary>()), fSource(source) {}
    ~TImageStream()
    {
        if (fSource)
            burn_source_free(fSource);
    }
    burn::burn_source* Source() const { return fSource; }

private:
    std::unique_ptr<TBurnLibrary> fLibrary;
    burn::burn_source* fSource;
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
    const QByteArray fileName = name.toUtf8();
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

private:
    void update(const QString& text, const QString& media, int elapsed, int left, int count, int value, int max)
    {
        if (fUpdateInterface)
            fUpdateInterface(text, media, elapsed, left, count, value, max);
    }
    void activeNextDrive();
    qint64 queuedBytes() const
    {
        qint64 total = 0;
        for (const TMediaPtr& media : fLstMedia)
            total += media->FileSize();
        return total;
    }
    void checkEveryFileFits() const;
    BurnRes CreateMediaFileSystem(TDrive& drive, std::shared_ptr<TImageStream>& dataStream) override;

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

bool TCDBurner::DetectMedia()
{
    TDrive* drive = GetActiveDrive();
    if (!drive) {
        fMediaFreeSize = 0;
        fmediaLabel = TBurnLibrary::Starts() ? QStringLiteral("No CD burner detected!")
                                             : QStringLiteral("Imapi2 not supported!");
        return false;
    }
    try {
        TBurnLibrary lib;
        TGrabbedDrive grabbed;
        if (!grabbed.Grab(drive->imapi2Id()))
            throw ECdBurnerCode(QStringLiteral("CDburner.DetectMedia: recorder unusable"),
                                TBurnCode::RecorderUnsupported);
        const burn_disc_status status = burn_disc_get_status(grabbed.Drive());
        if (status == BURN_DISC_EMPTY)
            throw ECdBurnerCode(QStringLiteral("CDburner.DetectMedia: no medium"), TBurnCode::NoMedium);
        if (status == BURN_DISC_UNREADY)
            throw ECdBurnerCode(QStringLiteral("CDburner.DetectMedia: medium not ready"),
                                TBurnCode::MediumBecomingReady);
        int profile = drive->Imapi2object().profile;
        if (profile < 0) {
            char name[80] = {};
            if (burn_disc_get_profile(grabbed.Drive(), &profile, name) != 1)
                profile = 0;
        }
        fmediaLabel = MediaTypeName(profile);
        if (status == BURN_DISC_FULL) {
            update(DefaultTexts().txImpossibleWriteMedia.Text(), fmediaLabel, -1, -1, -1, -1, -1);
            return false;
        }
        if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
            return false;
        // Every disc this station writes is closed; an appendable one comes
        // from elsewhere and its files would be hidden by a new session.
        fMediaBlank = status == BURN_DISC_BLANK;
        qint64 free = drive->Imapi2object().freeBytes;
        if (free < 0)
            free = qint64(burn_disc_available_space(grabbed.Drive(), nullptr));
        fMediaFreeSize = free / 2048 * 2048;
        fMediaCountRequired = -1;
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

int TCDBurner::MediaCountRequired()
{
    if (fMediaCountRequired != -1)
        return fMediaCountRequired;
    if (fMediaFreeSize <= 0)
        throw ECdBurnerCode(QStringLiteral("CDburner.MediaCountRequired: Media count required not yet available"),
                            TBurnCode::None);
    // The discs still needed for what is still queued: a total of exactly one
    // disc's free space is one disc.
    const qint64 bytes = queuedBytes();
    fMediaCountRequired = std::max<int>(1, int((bytes + fMediaFreeSize - 1) / fMediaFreeSize));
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

void TCDBurner::checkEveryFileFits() const
{
    for (const TMediaPtr& media : fLstMedia)
        if (media->FileSize() >= fMediaFreeSize)
            throw ECdBurnerCode(FormatText(DefaultTexts().txBurnFileTooLarge.Text(), {media->SourcePath()}),
                                TBurnCode::ImageFailed);
}

BurnRes TCDBurner::CreateMediaFileSystem(TDrive&, std::shared_ptr<TImageStream>& dataStream)
{
    // What fits is taken off the queue; a failure before the write puts it
    // back, so nothing of the order is lost.
    checkEveryFileFits();
    TBurnLibrary lib;
    const QByteArray volume = (fVolumeName.isEmpty() ? VolumeNameCalc() : fVolumeName).toUtf8();
    IsoImage* image = nullptr;
    int rc = iso_image_new(volume.constData(), &image);
    if (rc < 0)
        throw ECdBurnerCode(QStringLiteral("CDburner: image: ") + isoFailure(rc), TBurnCode::ImageFailed);
    struct TImageRef {
        IsoImage* image;
        ~TImageRef() { iso_image_unref(image); }
    } imageRef{image};
    iso_image_set_volume_id(image, volume.constData());
    TImageFolder root(image, iso_image_get_root(image));

    qint64 remaining = fMediaFreeSize;
    fLastBurnBusySize = 0;
    update(DefaultTexts().txWaitImageCreation.Text(), QString(), -1, -1, MediaCountRequired(), 0,
           int(fLstMedia.size()));
    std::vector<std::pair<size_t, TMediaPtr>> placed;
    try {
        int count = 0;
        for (size_t i = fLstMedia.size(); i-- > 0;) {
            TMediaPtr media = fLstMedia[i];
            remaining -= media->FileSize();
            if (remaining <= 0)
                continue;
            ++count;
            update(QString(), QString(), -1, -1, -1, count, -1);
            media->AddToFileSystem(root);
            fLastBurnBusySize += media->FileSize();
            fLstMedia.erase(fLstMedia.begin() + std::ptrdiff_t(i));
            placed.emplace_back(i, std::move(media));
        }

        IsoWriteOpts* opts = nullptr;
        rc = iso_write_opts_new(&opts, 0);
        if (rc < 0)
            throw ECdBurnerCode(QStringLiteral("CDburner: image: ") + isoFailure(rc), TBurnCode::ImageFailed);
        struct TOpts {
            IsoWriteOpts* opts;
            ~TOpts() { iso_write_opts_free(opts); }
        } optsRef{opts};
        iso_write_opts_set_iso_level(opts, 2);
        iso_write_opts_set_joliet(opts, 1);
        iso_write_opts_set_relaxed_vol_atts(opts, 1);
        struct ::burn_source* source = nullptr;
        rc = iso_image_create_burn_source(image, opts, &source);
        if (rc < 0 || !source)
            throw ECdBurnerCode(QStringLiteral("CDburner: image: ") + isoFailure(rc), TBurnCode::ImageFailed);
        // The image library's description of a data source is the disc
        // library's own, declared outside its namespace.
        dataStream = std::make_shared<TImageStream>(reinterpret_cast<burn::burn_source*>(source));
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
    TBurnLibrary lib;
    TGrabbedDrive grabbed;
    if (!grabbed.Grab(active->imapi2Id()))
        throw ECdBurnerCode(QStringLiteral("CDburner.Burn: recorder unusable ") + active->imapi2Id(),
                            TBurnCode::RecorderUnsupported);
    if (burn_disc_get_status(grabbed.Drive()) != BURN_DISC_BLANK)
        throw ECdBurnerCode(QStringLiteral("CDburner.Burn: the medium is not blank"), TBurnCode::WriteFailed);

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

    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
    burn_track_set_source(track, stream->Source());
    burn_session_add_track(session, track, BURN_POS_END);
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track_free(track);
    burn_session_free(session);
    burn_write_opts* opts = burn_write_opts_new(grabbed.Drive());
    struct TWriteRefs {
        burn_disc* disc;
        burn_write_opts* opts;
        ~TWriteRefs()
        {
            burn_write_opts_free(opts);
            burn_disc_free(disc);
        }
    } refs{disc, opts};
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_underrun_proof(opts, 1);
    // Every written disc is closed: nothing can be appended to it later.
    (void)fCloseMedia;
    burn_write_opts_set_multi(opts, 0);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_write_opts_auto_write_type(opts, disc, reasons, 0) == BURN_WRITE_NONE) {
        putBack();
        throw ECdBurnerCode(QStringLiteral("CDburner.Burn: ") + QString::fromLocal8Bit(reasons), TBurnCode::WriteFailed);
    }

    TDiscWriter writer(grabbed.Drive());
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
    burn_disc_write(opts, disc);
    burn_progress progress{};
    burn_drive_status status;
    while ((status = burn_drive_get_status(grabbed.Drive(), &progress)) != BURN_DRIVE_IDLE) {
        try {
            report(status, progress);
        } catch (...) {
            // The write must end before its image goes away.
            writer.CancelWrite();
            while (burn_drive_get_status(grabbed.Drive(), nullptr) != BURN_DRIVE_IDLE)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            putBack();
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool wroteWell = burn_drive_wrote_well(grabbed.Drive()) == 1;
    if (writer.Cancelled() || !wroteWell) {
        putBack();
        if (writer.Cancelled())
            throw ECdBurnerCode(QStringLiteral("CDburner.Burn: write cancelled"), TBurnCode::Cancelled);
        throw ECdBurnerCode(lastBurnFailure(QStringLiteral("CDburner.Burn: write failed")), TBurnCode::WriteFailed);
    }
    report(BURN_DRIVE_IDLE, progress);
    fPlacedInImage.clear();
    fTotalBurnSize += fLastBurnBusySize;
    fMediaCountRequired = 0;
    fLastBurnBusySize = 0;
    ++fMediaCountInBurn;
    grabbed.EjectAtRelease();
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
