#pragma once

#include <cstdint>

// How the station reaches its laboratory; the numbers are stored and
// compared as they are.
enum TKVConnectionMode : std::uint8_t {
    kcm_none = 0, // before the first connection
    kcm_userOnline = 10,
    kcm_userOffline = 11, // also without shop information
    kcm_kioskOnline = 20,
    kcm_kioskLocal = 21, // local order folders for the intercom companion
    kcm_kioskOffline = 22, // offline order packages
};

inline bool IsKioskConnectionMode(TKVConnectionMode mode)
{
    return mode == kcm_kioskOnline || mode == kcm_kioskLocal || mode == kcm_kioskOffline;
}
