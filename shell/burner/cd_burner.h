#pragma once

#include <QString>
#include <memory>
#include <optional>

// A disc drive that can write discs, as the drive scan saw it.
struct TCDburnerDrive
{
    QString Vendor;
    QString Product;
    // The device file address ("/dev/sr0").
    QString Address;
};

// The station's disc recorders. Each object is one scan: made, asked and
// released for each question.
class ICDburner
{
public:
    virtual ~ICDburner() = default;
    // The first drive that writes CDs or DVDs; none when there is no such drive.
    virtual std::optional<TCDburnerDrive> GetActiveDrive() = 0;
};

// The recorders through libburn's drive scan. The scan is serialised within
// the process (the library is process-wide) and leaves no drive locked.
std::unique_ptr<ICDburner> CDBurner();
