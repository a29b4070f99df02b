// The record store when the disk fails: a write that runs out of room, a
// read error, a flush or a close that fails.  Each ends the program with the
// store's abort line naming the file and the slot and the DOS code as exit
// code (a failed create says so and goes back to the opening screen), and
// nothing that was on disk before is lost.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "food/records.h"
#include "platform/faults.h"
#include "platform/script.h"
#include "store_support.h"
#include "tests/support/program_end.h"
#include "tests/support/screen_session.h"

using namespace store;

namespace {

std::string Recipe(const std::string& name) {
  food::RecipeRecord r;
  std::memset(&r, 0, sizeof r);
  r.Name.assign(name);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class StoreFaults : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    testsupport::StartScreen("Enter");
    // Three recipes and their keys, closed as the program leaves them.
    ASSERT_TRUE(CreateDataFile(data_, "RECIPE.DAT", 2187));
    ASSERT_TRUE(CreateKeyFile(key_, "RECIPE.KEY", 20, false));
    for (const char* name : {"Bread", "Soup", "Stew"}) {
      int n = 0;
      StoreNewRecord(data_, n, Recipe(name).data());
      std::string k = name;
      InsertKey(key_, n, k);
    }
    CloseDataFile(data_);
    CloseKeyFile(key_);
    before_ = testsupport::ReadFileBytes("RECIPE.DAT");
    ASSERT_TRUE(OpenDataFile(data_, "RECIPE.DAT", 2187));
    ASSERT_TRUE(OpenKeyFile(key_, "RECIPE.KEY", 20, false));
  }
  void TearDown() override {
    platform::ClearFaults();
    for (platform::FileHandle* h : {&data_.Handle, &key_.Data.Handle})
      if (h->IsOpen()) platform::CloseFile(*h);
    platform::TakeIoResult();
    InitPagePool();
  }
  std::string AbortLine() {
    std::string screen = platform::ScreenText();
    std::size_t at = screen.find("TAV I/O error: Program aborted on File ");
    return at == std::string::npos ? "" : screen.substr(at, screen.find('\n', at) - at);
  }

  DataFile data_;
  KeyFile key_;
  std::string before_;
};

TEST_F(StoreFaults, EachFailureEndsTheProgramNamingTheFileAndKeepsWhatWasOnDisk) {
  struct Case {
    const char* What;
    platform::Fault Fault;
    const char* File;
    int After;
    std::function<void(DataFile&, KeyFile&)> Step;
    int Code;
    const char* Line;
  };
  const Case cases[] = {
      {"disk full while a record is appended", platform::Fault::DiskFull, "RECIPE.DAT", 1000,
       [](DataFile& d, KeyFile&) {
         int n = 0;
         StoreNewRecord(d, n, Recipe("Pie").data());
       },
       101, "RECIPE.DAT  record 4"},
      {"read error in a record", platform::Fault::ReadError, "RECIPE.DAT", 2 * 2187,
       [](DataFile& d, KeyFile&) {
         std::string buffer(2187, '\0');
         for (int n = 1; n <= 3; ++n) ReadRecord(d, n, buffer.data());
       },
       162, "RECIPE.DAT  record 3"},
      {"the close fails", platform::Fault::CloseFails, "RECIPE.DAT", 0,
       [](DataFile& d, KeyFile&) { CloseDataFile(d); }, 162, "RECIPE.DAT  record 0"},
      {"the flush fails", platform::Fault::SyncFails, "RECIPE.DAT", 0,
       [](DataFile& d, KeyFile&) {
         d.SyncAtClose = true;
         CloseDataFile(d);
       },
       162, "RECIPE.DAT  record 0"},
      {"disk full while key pages are written back", platform::Fault::DiskFull, "RECIPE.KEY", 0,
       [](DataFile&, KeyFile& k) {
         for (int i = 0; i < 40; ++i) {
           std::string key = "Cake " + std::to_string(i);
           InsertKey(k, 1, key);
         }
         CloseKeyFile(k);
       },
       101, "RECIPE.KEY  record "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TearDown();
    SetUp();
    const std::string keyBefore = testsupport::ReadFileBytes("RECIPE.KEY");
    int code = testsupport::RunUntilTheProgramEnds([&] {
      platform::ScopedFault fault(c.Fault, c.File, c.After);
      c.Step(data_, key_);
    });
    EXPECT_EQ(code, c.Code);
    EXPECT_NE(AbortLine().find(c.Line), std::string::npos) << AbortLine();
    EXPECT_FALSE(data_.Handle.IsOpen() && c.Fault == platform::Fault::SyncFails)
        << "a file whose flush failed is not left open";
    // The records stored before are all there, byte for byte.
    const std::string after = testsupport::ReadFileBytes("RECIPE.DAT");
    ASSERT_GE(after.size(), before_.size());
    EXPECT_EQ(after.substr(2187, 3 * 2187), before_.substr(2187));
    if (std::string(c.File) == "RECIPE.DAT") {
      EXPECT_EQ(testsupport::ReadFileBytes("RECIPE.KEY"), keyBefore);
    }
  }
}

// A create that finds the disk full is the one failure the program goes on
// from: the message, the half-made file erased, back to the opening screen.
TEST_F(StoreFaults, ACreateOnAFullDiskSaysSoAndErasesTheHalfMadeFile) {
  DataFile plan;
  {
    platform::ScopedFault full(platform::Fault::DiskFull, "PLAN.DAT", 100);
    EXPECT_FALSE(CreateDataFile(plan, "PLAN.DAT", 1110));
  }
  EXPECT_FALSE(platform::FileExists("PLAN.DAT"));
  EXPECT_NE(platform::ScreenLine(25).find("Unable to create file, disk/dir is full"), std::string::npos);
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
  EXPECT_EQ(testsupport::ReadFileBytes("RECIPE.DAT"), before_);
}

}  // namespace
