/*
 * Pins the settings block to the 600 bytes stored in the program file.
 */
#include <gtest/gtest.h>

#include "state/settings.h"

TEST(SettingsLayout, BlockIsSixHundredBytes) {
  EXPECT_EQ(sizeof(shell::SettingsBlock), 600u);
}
