// The installer from the distribution disk of this build, in a real terminal
// (tmux): a new metric installation into a directory of the home directory
// that is not there yet, the installed program finding its food files, an
// update that leaves the data files and the user's template alone, and the
// two messages of a missing README and a destination that cannot be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/exec.h"
#include "tests/support/scratch.h"
#include "tests/support/tmux.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::TmuxSession;
using testsupport::WriteFileBytes;

const std::string Dist = LARDERON_DIST_DIR;
const std::vector<std::string> Environment = {"TAV_NOMOUSE=1"};

// Runs the installer in the directory (also its home directory) until it
// shows its menu.
std::unique_ptr<TmuxSession> StartInstaller(const ScratchDir& dir) {
  std::vector<std::string> environment = Environment;
  environment.push_back("HOME=" + dir.path().string());
  auto tmux = std::make_unique<TmuxSession>(std::vector<std::string>{Dist + "/install"},
                                            dir.path().string(), environment);
  EXPECT_TRUE(tmux->WaitForText("Install Destination Dr/Dir >")) << tmux->Capture();
  return tmux;
}

// Types a new value into entry 1 (destination) or 2 (source), from entry 1.
void TypeValue(TmuxSession& tmux, int entryNumber, const std::string& text) {
  if (entryNumber == 2) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  tmux.SendText(text);
  tmux.SendKeys({"Enter"});
}

void Install(TmuxSession& tmux, int downsFromCurrent) {
  for (int i = 0; i < downsFromCurrent; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Do you have a proper backup and are the above correct (Y/N):"))
      << tmux.Capture();
  tmux.SendText("Y");
}

std::map<std::string, std::string> DataFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY",
                           "MEAL.DAT", "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"})
    if (fs::exists(dir / name)) files[name] = ReadFileBytes((dir / name).string());
  return files;
}

TEST(InstallEndToEnd, NewMetricInstallationThenAnUpdateThatKeepsTheData) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  // A path in the home directory, longer than the 20 columns it shows in.
  const std::string typed = "~/kitchen-of-alexandra/tav4";
  const fs::path dest = dir.path() / "kitchen-of-alexandra" / "tav4";
  ASSERT_FALSE(fs::exists(dest.parent_path()));
  {
    auto tmux = StartInstaller(dir);
    TypeValue(*tmux, 1, typed);
    ASSERT_TRUE(tmux->WaitForText("Install Destination Dr/Dir >" + typed.substr(typed.size() - 20)))
        << tmux->Capture();
    tmux->SendKeys({"Down", "Down", "Enter"});  // entry 3: metric
    ASSERT_TRUE(tmux->WaitForText("(Extract data with Measurements set to  >Metric")) << tmux->Capture();
    Install(*tmux, 1);
    ASSERT_TRUE(tmux->WaitForText("Enter \"TAV\" to start program.", 20000)) << tmux->Capture();
    int code = -1;
    EXPECT_TRUE(tmux->WaitForExit(code));
    // Written again on the normal screen once the installer has ended.
    EXPECT_NE(tmux->Capture().find("Enter \"TAV\" to start program."), std::string::npos);
  }
  // The metric ingredient files, priced, with the starter set.
  const std::string metric = std::string(LARDERON_INGREDIENTS_DIR) + "/metric/";
  const std::string starter = std::string(LARDERON_STARTER_DIR) + "/metric/";
  for (const char* name : {"INGRED.KEY", "INGOVER.KEY"})
    EXPECT_EQ(ReadFileBytes((dest / name).string()), ReadFileBytes(metric + name)) << name;
  for (const char* name : {"INGRED.DAT", "RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT", "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"})
    EXPECT_EQ(ReadFileBytes((dest / name).string()), ReadFileBytes(starter + name)) << name;
  for (const char* name : {"tav", "tavcheck", "TAV.TBL", "TAV.DOC", "HISTORY.DOC", "SHARWARE.DOC",
                           "README.TAV"})
    EXPECT_TRUE(fs::exists(dest / name)) << name;
  int status = -1;
  ASSERT_EQ(platform::ExecProgram(LARDERON_TAVCHECK, {dest.string()}, status), 0);
  EXPECT_EQ(status, 0) << "the installed ingredient files do not pass tavcheck";

  // The installed program finds every food file: no file is missing, and
  // the recipe editor opens on a starter recipe.
  {
    TmuxSession tav({(dest / "tav").string()}, dest.string(), Environment);
    ASSERT_TRUE(tav.WaitForText("Press F10 for Menu")) << tav.Capture();
    tav.SendKeys({"M-r"});
    ASSERT_TRUE(tav.WaitForText("RECIPE FILE")) << tav.Capture();
    EXPECT_EQ(tav.Capture().find("missing"), std::string::npos) << tav.Capture();
    tav.SendKeys({"M-x"});
    int code = -1;
    EXPECT_TRUE(tav.WaitForExit(code));
  }
  std::map<std::string, std::string> before = DataFiles(dest);
  ASSERT_EQ(before.size(), 9u);
  EXPECT_EQ(before["RECIPE.DAT"], ReadFileBytes(starter + "RECIPE.DAT"));

  // An update (in American measures: it does not matter, it brings no data).
  fs::remove(dest / "TAV.DOC");
  fs::remove(dest / "tav");
  WriteFileBytes((dest / "TAV.TBL").string(), "old table\r\n");
  WriteFileBytes((dest / "TEMPLATE.RCP").string(), "my own template\r\n");
  {
    auto tmux = StartInstaller(dir);
    TypeValue(*tmux, 1, typed);
    Install(*tmux, 4);
    ASSERT_TRUE(tmux->WaitForText("Enter \"TAV\" to start program.", 20000)) << tmux->Capture();
    EXPECT_NE(tmux->Capture().find("The conversion table (TAV.TBL) is included"), std::string::npos);
    int code = -1;
    EXPECT_TRUE(tmux->WaitForExit(code));
    // The end of the installation names the kept copy, on the normal screen too.
    EXPECT_NE(tmux->Capture().find("Your TEMPLATE.RCP is kept; the new one is TEMPLATE.RCP.NEW."),
              std::string::npos)
        << tmux->Capture();
  }
  EXPECT_EQ(ReadFileBytes((dest / "TEMPLATE.RCP").string()), "my own template\r\n");
  EXPECT_EQ(ReadFileBytes((dest / "TEMPLATE.RCP.NEW").string()),
            ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/TEMPLATE.RCP"));
  EXPECT_EQ(DataFiles(dest), before) << "the update changed a data file";
  EXPECT_TRUE(fs::exists(dest / "TAV.DOC"));
  EXPECT_TRUE(fs::exists(dest / "tav"));
  EXPECT_EQ(ReadFileBytes((dest / "TAV.TBL").string()),
            ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL"));
}

TEST(InstallEndToEnd, MissingReadmeAndADestinationThatCannotBeMade) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  WriteFileBytes(dir.file("afile"), "a file, not a directory");
  auto tmux = StartInstaller(dir);
  TypeValue(*tmux, 2, "nowhere");
  for (int i = 0; i < 5; ++i) tmux->SendKeys({"Down"});
  tmux->SendKeys({"Enter"});  // Type README.TAV
  EXPECT_TRUE(tmux->WaitForText("nowhere\\README.TAV  <<  file not found.")) << tmux->Capture();
  EXPECT_TRUE(tmux->WaitForText("Press Key to continue.")) << tmux->Capture();
  tmux->SendKeys({"Space"});
  for (int i = 0; i < 6; ++i) tmux->SendKeys({"Up"});
  TypeValue(*tmux, 1, "afile/dest");
  Install(*tmux, 3);
  EXPECT_TRUE(tmux->WaitForText("Unable to change to or create detination drive.")) << tmux->Capture();
  EXPECT_TRUE(tmux->WaitForText("Press Key to continue.")) << tmux->Capture();
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Press <Ret> here to install all TAV Files.")) << tmux->Capture();
  tmux->SendKeys({"Escape"});
  int code = -1;
  EXPECT_TRUE(tmux->WaitForExit(code));
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "afile"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
