#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "tests/support/screen_session.h"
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
  // Codes 7 and 1000 show the fallback, "DOS Error #" with the number; 0 gives an empty text.
  for (const auto& c : cases) EXPECT_EQ(ui::ErrorText(c.Code), c.Text) << c.Code;
}

}  // namespace

namespace {

TEST(CheckIO, ReportsTakesAndResetsTheResult) {
  testsupport::StartScreen("Enter");
  // The name carries its own comma and space, as the line is put together without adding any: 5
  // characters of name, 14 of error text, ". " and "Press Key. " make the 32 read below.
  state::Settings.UserName = "ZEV, ";
  platform::SetIoResult(2);
  EXPECT_EQ(ui::CheckIO(ui::IoReport::WaitForKey), 2);
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "style Y waits for a key";
  EXPECT_EQ(testsupport::ScreenText(25, 1, 32), "ZEV, File not found. Press Key. ");
  EXPECT_EQ(ui::CheckIO(ui::IoReport::WaitForKey), 0) << "the first call took the result";

  testsupport::StartScreen("");
  platform::SetIoResult(7);
  EXPECT_EQ(ui::CheckIO(ui::IoReport::NoWait), 7);
  EXPECT_EQ(testsupport::ScreenText(25, 1, 14), "DOS Error #7. ");

  platform::SetIoResult(0);
  testsupport::FillScreen('x', 0x07);
  EXPECT_EQ(ui::CheckIO(ui::IoReport::NoWait), 0);
  EXPECT_EQ(platform::ScreenLine(25), std::string(80, 'x')) << "nothing to report, nothing shown";
}

}  // namespace
