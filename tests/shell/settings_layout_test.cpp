/*
 * Pins the settings block at the 600 bytes stored in TAV.EXE.
 */
#include <gtest/gtest.h>

#include "state/settings_block.h"

TEST(SettingsLayout, BlockIsSixHundredBytes) {
  EXPECT_EQ(sizeof(state::SettingsBlock), 600u);
}
