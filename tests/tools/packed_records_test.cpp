// The check of the packed records: every packed record is declared
// [[gnu::packed]], with which the compiler refuses a reference or a pointer
// to one of its members (either may be misaligned).  The program's sources
// pass it; a record packed with #pragma pack, which the compiler lets pass,
// fails it, named by its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch.h"
#include "tests/tools/source_check.h"

namespace {

using toolstest::RunSourceCheck;
using toolstest::SourceCheck;

TEST(PackedRecordCheck, TheProgramsRecordsAreDeclaredPacked) {
  SourceCheck check = RunSourceCheck("check_packed.sh", LARDERON_SOURCE_DIR);
  EXPECT_EQ(check.Code, 0) << check.Output;
  EXPECT_EQ(check.Output, "");
}

TEST(PackedRecordCheck, ARecordPackedWithThePragmaFails) {
  const std::string says = ": #pragma pack: declare the record struct [[gnu::packed]] instead\n";
  struct Case {
    const char* File;
    const char* Text;
    std::string Says;  // empty: the tree passes
  };
  const Case cases[] = {
      {"food/records.h", "struct [[gnu::packed]] R {\n  float F;\n};\n", ""},
      {"food/records.h", "#pragma pack(push, 1)\nstruct R {\n  float F;\n};\n#pragma pack(pop)\n",
       "food/records.h:1" + says + "food/records.h:5" + says},
      {"tests/store/pages_test.cpp", "int a;\n  #  pragma pack(1)\n", "tests/store/pages_test.cpp:2" + says},
      {"food/records.h", "// not #pragma pack, the attribute\n", ""},
      {"build/test/generated.h", "#pragma pack(1)\n", ""},  // build output is not the program's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + ": " + c.Text);
    testsupport::ScratchDir dir;
    std::filesystem::path file = c.File;
    std::filesystem::create_directories(file.parent_path());
    testsupport::WriteFileBytes(c.File, c.Text);
    SourceCheck check = RunSourceCheck("check_packed.sh", dir.path().string());
    EXPECT_EQ(check.Code, c.Says.empty() ? 0 : 1) << check.Output;
    EXPECT_EQ(check.Output, c.Says);
  }
}

}  // namespace
