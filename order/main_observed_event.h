#pragma once

#include <cstdint>

// The main window's events that screens observe; the ordinal is what the
// log shows, so the order is fixed.
enum TMainObservedEvent : std::uint8_t {
    moe_language,
    moe_devices,
    moe_thumbnailsSize,
    moe_templateVandrelInfoLoaded,
    moe_observedStart,
    moe_observedEnd,
    moe_cartEmptiedOrReloaded,
    moe_imagesLoading,
    moe_imagesWorking,
    moe_KZTdesign,
    moe_orderChanged,
    moe_debugMode,
    moe_frontPrint,
    moe_productVisibility,
    moe_actionVisibility,
};
