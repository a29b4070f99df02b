#include <gtest/gtest.h>

#include <string>

#include "ui/errors.h"

namespace {

TEST(ErrorText, KnownCodesAndTheFallback) {
  const struct {
    int Code;
    const char* Text;
  } cases[] = {
      {0, ""},
      {2, "File not found"},
      {4, "Low \"files=\" number in CONFIG.SYS. Increase + reboot(min=16)"},
      {5, "Directory Full or Read Only File"},
      {7, "DOS Error #7"},
      {100, "read past EOF. Key not in synch with data file? Rebuild Key"},
      {101, "Disk write error - disk is full"},
      {158, "Sector not found."},
      {159, "Printer not Ready"},
      {204, "Invalid pointer operation"},
      {255, "User interupt ^C"},
      {1000, "DOS Error #1000"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ErrorText(c.Code), c.Text) << c.Code;
}

}  // namespace
