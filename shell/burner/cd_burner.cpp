#include "shell/burner/cd_burner.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <libburn.h>
#include <mutex>

// The library's C++ form puts its C interface into a namespace of its own.
using namespace burn;

namespace {

// libburn keeps one state for the whole process.
std::mutex gBurnLock;

QString fixedText(const char* text, size_t size)
{
    return QString::fromLatin1(text, qsizetype(strnlen(text, size))).trimmed();
}

bool writesDiscs(const burn_drive_info& info)
{
    return info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram;
}

class TLibBurnRecorders final : public ICDburner
{
public:
    std::optional<TCDburnerDrive> GetActiveDrive() override
    {
        std::lock_guard g(gBurnLock);
        if (burn_initialize() != 1)
            throw Exception(QStringLiteral("CDBurner: the disc library cannot start"));
        // Its messages go nowhere: a drive scan on a station without a
        // recorder is normal, not worth a line on standard error.
        char never[] = "NEVER";
        char id[] = "lumacraft : ";
        burn_msgs_set_severities(never, never, id);
        struct TFinish {
            burn_drive_info* drives = nullptr;
            ~TFinish()
            {
                if (drives)
                    burn_drive_info_free(drives);
                burn_finish();
            }
        } scan;
        unsigned int count = 0;
        int rc = 0;
        while ((rc = burn_drive_scan(&scan.drives, &count)) == 0) {
        }
        if (rc < 0) {
            LogDebug(QStringLiteral("CDBurner.GetActiveDrive: drive scan failed"));
            return std::nullopt;
        }
        for (unsigned int i = 0; i < count; ++i) {
            const burn_drive_info& info = scan.drives[i];
            if (!writesDiscs(info))
                continue;
            TCDburnerDrive drive;
            drive.Vendor = fixedText(info.vendor, sizeof(info.vendor));
            drive.Product = fixedText(info.product, sizeof(info.product));
            char adr[BURN_DRIVE_ADR_LEN] = {};
            if (burn_drive_get_adr(&scan.drives[i], adr) > 0)
                drive.Address = QString::fromLocal8Bit(adr);
            return drive;
        }
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<ICDburner> CDBurner()
{
    return std::make_unique<TLibBurnRecorders>();
}
