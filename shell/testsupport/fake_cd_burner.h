#pragma once

#include "foundation/texts/exceptions.h"
#include "shell/burner/cd_burner.h"

#include <functional>
#include <memory>
#include <optional>

// Disc recorders for tests: the drive a scan finds (none unless set), a scan
// that fails, and how many scans were made.
class TFakeCDburners
{
public:
    struct TState
    {
        std::optional<TCDburnerDrive> drive;
        bool failScan = false;
        int scans = 0;
    };

    void SetDrive(std::optional<TCDburnerDrive> drive) { fState->drive = std::move(drive); }
    void SetFailScan(bool fail) { fState->failScan = fail; }
    int Scans() const { return fState->scans; }

    // The factory the window takes; each object made is one scan.
    std::function<std::unique_ptr<ICDburner>()> Factory() const
    {
        return [state = fState]() -> std::unique_ptr<ICDburner> { return std::make_unique<TScan>(state); };
    }

private:
    class TScan final : public ICDburner
    {
    public:
        explicit TScan(std::shared_ptr<TState> state) : fState(std::move(state)) {}
        std::optional<TCDburnerDrive> GetActiveDrive() override
        {
            ++fState->scans;
            if (fState->failScan)
                throw Exception(QStringLiteral("drive scan broke"));
            return fState->drive;
        }

    private:
        std::shared_ptr<TState> fState;
    };

    std::shared_ptr<TState> fState = std::make_shared<TState>();
};
