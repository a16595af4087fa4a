#include "shell/burner/cd_burner.h"

#include <gtest/gtest.h>

// Each question is a scan of its own: a scan that left the library started
// or a drive held would make the next one fail or differ.
TEST(CDBurner, ScansInARowReleaseTheLibraryAndAgree)
{
    std::optional<TCDburnerDrive> first;
    ASSERT_NO_THROW(first = CDBurner()->GetActiveDrive());
    for (int i = 0; i < 2; ++i) {
        std::optional<TCDburnerDrive> again;
        ASSERT_NO_THROW(again = CDBurner()->GetActiveDrive());
        ASSERT_EQ(again.has_value(), first.has_value());
        if (first) {
            EXPECT_EQ(again->Address, first->Address);
            EXPECT_FALSE(first->Address.isEmpty());
        }
    }
}
