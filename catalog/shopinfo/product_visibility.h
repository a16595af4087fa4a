#pragma once

#include <cstdint>

// The loading state of each product kind, which the shop information reports
// to the main window and the screens read. The one-byte underlying types are
// those the main frame declares.
enum TProductVisibilityType : std::uint8_t {
    pvt_common,
    pvt_print,
    pvt_mediaSave,
    pvt_card,
    pvt_photoprod,
    pvt_calendar,
    pvt_book,
    pvt_all,
    pvt_otherproducts
};

enum TProductVisibilityMode : std::uint8_t { pvm_hidden, pvm_loading, pvm_visible, pvm_error };
