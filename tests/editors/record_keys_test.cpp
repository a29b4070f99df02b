// What the record loop stores, through the real program: a record never
// goes to its file without its name, whatever key or answer leaves it (on
// a scratch copy of the starter set), and a full file takes no new record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

const char* const StarterFiles[] = {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY",
                                    "MEAL.DAT",   "MEAL.KEY",   "PLAN.DAT",    "PLAN.KEY"};

// The name keys of the four food files with the bytes of the record each
// entry stands for.
using Snapshot = std::map<std::string, std::vector<std::pair<KeyFileEntry, std::string>>>;

Snapshot TakeSnapshot() {
  Snapshot snapshot;
  for (food::FileKind kind : food::FoodFiles) {
    const food::KindFiles files = food::FilesOf(kind);
    const food::FileDescription& key = food::FileTable[files.NameKey];
    const food::FileDescription& data = food::FileTable[files.Data];
    const std::string bytes = testsupport::ReadFileBytes(data.Name);
    for (const KeyFileEntry& e : KeyFileEntries(key.Name, key.KeyLength)) {
      const auto at = static_cast<std::size_t>(e.Record) * static_cast<std::size_t>(data.RecordSize);
      snapshot[key.Name].emplace_back(e, bytes.substr(at, static_cast<std::size_t>(data.RecordSize)));
    }
  }
  return snapshot;
}

class NoEmptyName : public ::testing::Test {
 protected:
  void SetUp() override { store::InitPagePool(); }

  // The starter files as shipped and a fresh program file with the shipped
  // settings.
  void Fresh() {
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / "american";
    for (const char* name : StarterFiles) {
      ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
      fs::copy_file(built / name, dir_.path() / name, fs::copy_options::overwrite_existing);
    }
    fs::remove(dir_.path() / "tav");
  }

  testsupport::ScratchDir dir_;
};

// Each script empties a name (Ctrl-U or F4 on the name field, or a new
// record that never had one) and leaves the record with a hot key, a
// command or a copy; the files must hold exactly what they held, and the
// hot key must still take the user where it asked.
TEST_F(NoEmptyName, NoKeyOrAnswerStoresARecordWithoutItsName) {
  struct Case {
    const char* Title;
    std::vector<std::string> Arguments;
    const char* Script;
    const char* ShownAfter;  // the screen the hot key leads to; "" = none dumped
  };
  const Case cases[] = {
      {"recipe, Ctrl-U, Alt-I", {"R"}, "Ctrl-U Alt-I dump Alt-X", "INGREDIENT FILE"},
      {"meal, F4, Alt-R", {"M"}, "F4 Alt-R dump Alt-X", "RECIPE FILE"},
      {"plan, F4, Alt-M", {"P"}, "F4 Alt-M dump Alt-X", "MEAL FILE"},
      {"ingredient 1% MILK, Ctrl-U on its name, Alt-R", {},
       "Alt-I Up Up Shift-Tab Shift-Tab Ctrl-U Alt-R dump Alt-X", "RECIPE FILE"},
      {"new ingredient, name typed and cleared, Alt-X", {}, "Alt-I Ins \"Q\" Home Ctrl-U Alt-X", ""},
      {"two new ingredients without names", {},
       "Alt-I Ins \"Q\" Home Ctrl-U Ins \"R\" Home Ctrl-U Alt-X", ""},
      {"new ingredient copied from another, Alt-X", {}, "Alt-I Ins Alt-C Enter Alt-X", ""},
      {"new plan copied from another, Alt-X", {}, "Alt-P Ins Alt-C Enter Alt-X", ""},
  };
  Fresh();
  const Snapshot before = TakeSnapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    Fresh();
    testsupport::TavOptions options;
    options.Arguments = c.Arguments;
    const testsupport::TavRun run = testsupport::RunTav(dir_, c.Script, options);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    if (*c.ShownAfter != '\0') {
      EXPECT_EQ(run.Dumps.size(), 1u) << run.Output;
      if (!run.Dumps.empty()) {
        EXPECT_NE(run.Dumps[0].All().find(c.ShownAfter), std::string::npos) << run.Dumps[0].All();
      }
    }
    const Snapshot after = TakeSnapshot();
    for (const auto& [file, entries] : before) {
      const auto& now = after.at(file);
      if (now.size() != entries.size()) {
        ADD_FAILURE() << file << " holds " << now.size() << " entries, not " << entries.size();
        continue;
      }
      for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(now[i].first.Key, entries[i].first.Key) << file;
        EXPECT_EQ(now[i].first.Record, entries[i].first.Record) << file;
        EXPECT_TRUE(now[i].second == entries[i].second) << file << " record of " << entries[i].first.Key;
      }
    }
    CheckEveryFoodFile();
  }
}

// A data file that holds a record under every number the file can give.
// Its data file is grown to every slot directly: the slots past APPLE are
// zero-filled live records that no key reaches, so the checker is not run.
TEST(FullFile, AddingToAFullFileIsRefusedAndTheRecordShownStays) {
  testsupport::ScratchDir dir;
  store::InitPagePool();
  store::DataFile data;
  store::KeyFile names, combos;
  ASSERT_TRUE(store::CreateDataFile(data, "INGRED.DAT", 423));
  ASSERT_TRUE(store::CreateKeyFile(names, "INGRED.KEY", 20, false));
  ASSERT_TRUE(store::CreateKeyFile(combos, "INGOVER.KEY", 50, false));
  food::IngredientRecord apple;
  food::ZeroRecord(apple);
  apple.Name = "APPLE";
  const int n = testsupport::StoreNamedRecord(data, names, apple);
  std::string key = food::SupplierSectionKey(apple);
  store::InsertKey(combos, n, key);
  store::CloseKeyFile(combos);
  store::CloseKeyFile(names);
  store::CloseDataFile(data);
  const auto size = static_cast<std::uintmax_t>(store::MaxSlots) * 423;
  fs::resize_file("INGRED.DAT", size);

  testsupport::TavOptions options;
  options.Arguments = {"I"};
  // Ctrl-A: the message waits (Esc), and the editor is on APPLE again.
  const testsupport::TavRun run =
      testsupport::RunTav(dir, "\"Y\" \"Y\" \"Y\" Ctrl-A dump Esc dump Alt-X", options);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_NE(run.Dumps[0].Line(25).find("The Ingredient file is full: it holds at most 32767 records."),
            std::string::npos)
      << run.Dumps[0].All();
  EXPECT_EQ(run.Dumps[1].Text(5, 8, 20), "APPLE               ") << run.Dumps[1].All();
  EXPECT_EQ(fs::file_size("INGRED.DAT"), size);
  const std::vector<KeyFileEntry> entries = KeyFileEntries("INGRED.KEY", 20);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Key, "APPLE");
}

}  // namespace
