// The include check of the layers: the program's own sources pass it, and a
// tree with an include that points upward or sideways fails it, naming the
// file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch.h"
#include "tests/tools/source_check.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;
using toolstest::SourceCheck;

// Only the tree under check comes from root; RunSourceCheck takes the script from
// LARDERON_SOURCE_DIR, so a scratch tree needs no tools directory.
SourceCheck RunCheck(const std::string& root) { return toolstest::RunSourceCheck("check_layers.sh", root); }

TEST(LayerCheck, TheProgramsIncludesFollowTheLayers) {
  SourceCheck check = RunCheck(LARDERON_SOURCE_DIR);
  EXPECT_EQ(check.Code, 0) << check.Output;
  EXPECT_EQ(check.Output, "");
}

TEST(LayerCheck, AnIncludeUpwardOrSidewaysFails) {
  struct Case {
    const char* File;
    const char* Include;
    bool Passes;
    // The exact message without its newline, which the comparison at the end of the loop adds; a
    // passing case leaves it empty because silence is expected there.
    const char* Says;
  };
  const Case cases[] = {
      {"food/picker.cpp", "store/key_file.h", true, ""},
      {"food/picker.cpp", "food/file_set.h", true, ""},
      {"shell/main_loop.cpp", "reports/listing.h", true, ""},
      {"tools/builder_main.cpp", "shell/settings_file.h", true, ""},
      {"food/picker.cpp", "<vector>", true, ""},
      {"ui/menu.cpp", "shell/custom_settings.h",  false,
       "ui/menu.cpp:2: includes shell/custom_settings.h from a layer above ui/"},
      {"store/data_file.h", "food/records.h", false,
       "store/data_file.h:2: includes food/records.h from a layer above store/"},
      {"state/state.cpp", "ui/screen.h", false,
       "state/state.cpp:2: includes ui/screen.h from a layer above state/"},
      {"editors/recipe.cpp", "reports/listing.h", false,
       "editors/recipe.cpp:2: includes reports/listing.h from reports/, beside editors/ in the same layer"},
      {"food/picker.cpp", "tests/support/scratch.h", false,
       "food/picker.cpp:2: includes tests/support/scratch.h, which is not part of the program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " includes " + c.Include);
    ScratchDir dir;
    // These relative paths rely on dir having become the current directory, since dir.path() is
    // what RunCheck gets. The included headers are never created, so each verdict comes from the
    // paths alone.
    WriteFileBytes("CONTRIBUTING.md",
                   ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/CONTRIBUTING.md"));
    std::filesystem::path file = c.File;
    std::filesystem::create_directories(file.parent_path());
    const std::string include = c.Include[0] == '<' ? std::string(c.Include)
                                                    : "\"" + std::string(c.Include) + "\"";
    WriteFileBytes(c.File, "// a module file\n#include " + include + "\n");
    SourceCheck check = RunCheck(dir.path().string());
    EXPECT_EQ(check.Code, c.Passes ? 0 : 1) << check.Output;
    // The whole output is compared, so a second message about the same include would fail the case
    // too.
    EXPECT_EQ(check.Output, c.Passes ? std::string() : std::string(c.Says) + "\n");
  }
}

}  // namespace
