#include <gtest/gtest.h>

#include "shell/settings.h"

TEST(SettingsLayout, BlockIsSixHundredBytes) {
  EXPECT_EQ(sizeof(shell::SettingsBlock), 600u);
}
