// The crash test: a child process stores recipes the way the program's add,
// update and delete steps do (the record, its key, then the reopen of the
// group that puts both on stable storage) and is killed at a random moment,
// hundreds of times over the same files.  After every kill tavcheck either
// passes or names the damage, the program's key rebuild repairs it, and
// every change whose store had returned is there: no record is lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "platform/runtime.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"

namespace {

constexpr int Kills = 300;
constexpr int Names = 120;

void Say(int fd, const std::string& line) {
  std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(4);
}

std::string Version(int v) { return "version " + std::to_string(v); }

// A recipe carries its version at both ends of its slot: in its first field
// (the cuisine, before the name) and in its first and last direction lines.
// A kill can cut a write short wherever a page of the file ends, which in a
// 2187-byte slot may fall anywhere, between the name and the directions too
// (slot 28: at byte 204), so a record written only in part shows as marks
// that differ, whatever part of it is new.
void MarkVersion(food::RecipeRecord& r, int version) {
  r.Cuisine = std::to_string(version);
  r.Directions[0] = Version(version);
  r.Directions[food::DirectionLines - 1] = Version(version);
}

food::RecipeRecord Recipe(const std::string& name, int version) {
  food::RecipeRecord r;
  food::ZeroRecord(r);
  r.Name = name;
  MarkVersion(r, version);
  return r;
}

// The child: stores until it is killed.  Each change is announced before it
// starts ("B ...") and confirmed when its store has returned ("E").
[[noreturn]] void StoreUntilKilled(int fd, unsigned seed) {
  platform::SetHaltHandler([](int code) { ::_exit(code); });
  std::mt19937 rng(seed);
  store::InitRecordStore();
  if (!store::OpenDataFile(food::RecipeData, "RECIPE.DAT", 2187) ||
      !store::OpenKeyFile(food::RecipeNameKey, "RECIPE.KEY", 20, false))
    ::_exit(3);
  food::FileOpen[food::RecipeDataFile] = food::FileOpen[food::RecipeKeyFile] = true;
  int version = static_cast<int>(seed % 1000) * 100000;
  for (;;) {
    std::string name = "R" + std::to_string(rng() % Names);
    int ref = 0;
    std::string key = name;
    const bool there = store::LookUpKey(food::RecipeNameKey, ref, key);
    ++version;
    if (!there) {
      food::RecipeRecord r = Recipe(name, version);
      const int n = store::NewRecordNumber(food::RecipeData);
      Say(fd, "B A " + name + " " + std::to_string(version) + " " + std::to_string(n));
      store::WriteRecord(food::RecipeData, n, &r);
      key = name;
      store::InsertKey(food::RecipeNameKey, n, key);
    } else if (rng() % 3 == 0) {
      Say(fd, "B D " + name + " 0 " + std::to_string(ref));
      key = name;
      store::RemoveKey(food::RecipeNameKey, ref, key);
      store::FreeRecord(food::RecipeData, ref);
    } else {
      // An update, now and then under a new name that is free.
      std::string renamed = name;
      if (rng() % 4 == 0) {
        std::string candidate = "R" + std::to_string(rng() % Names);
        int other = 0;
        std::string k = candidate;
        if (!store::LookUpKey(food::RecipeNameKey, other, k)) renamed = candidate;
      }
      Say(fd, "B U " + name + " " + renamed + " " + std::to_string(version) + " " +
                  std::to_string(ref));
      food::RecipeRecord r = Recipe(renamed, version);
      store::WriteRecord(food::RecipeData, ref, &r);
      if (renamed != name) {
        key = name;
        store::RemoveKey(food::RecipeNameKey, ref, key);
        key = renamed;
        store::InsertKey(food::RecipeNameKey, ref, key);
      }
    }
    food::ReopenFiles(food::FileKind::Recipe);
    Say(fd, "E");
  }
}

struct Change {
  char Kind = ' ';  // 'A', 'U', 'D'
  std::string Name, NewName;
  int Version = 0;
  int Slot = 0;     // the slot it writes
};

// A live record as found on disk.  Torn: its marks of the version differ (a
// write that the kill cut short where a page of the file ends: the part
// before it new, the rest as it was).
struct Found {
  int Slot;
  std::string Name;
  int Version;
  bool Torn;
};

std::vector<Found> ReadRecords() {
  std::vector<Found> records;
  store::DataFile data;
  const bool open = store::OpenDataFile(data, "RECIPE.DAT", 2187);
  EXPECT_TRUE(open);
  if (!open) return records;
  for (int n = 1; n < store::RecordSlots(data); ++n) {
    food::RecipeRecord r;
    store::ReadRecord(data, n, &r);
    if (r.Status != 0) continue;
    const std::string first = r.Directions[0].str();
    const int version = std::atoi(first.c_str() + std::min<std::size_t>(8, first.size()));
    const bool torn = first != Version(version) || r.Directions[food::DirectionLines - 1].str() != first ||
                      r.Cuisine.str() != std::to_string(version);
    records.push_back(Found{n, r.Name.str(), version, torn});
  }
  store::CloseDataFile(data);
  return records;
}

// A torn record stored again whole, as its user would on seeing it.
void StoreAgain(const Found& f) {
  store::DataFile data;
  ASSERT_TRUE(store::OpenDataFile(data, "RECIPE.DAT", 2187));
  food::RecipeRecord r;
  store::ReadRecord(data, f.Slot, &r);
  MarkVersion(r, f.Version);
  store::WriteRecord(data, f.Slot, &r);
  store::CloseDataFile(data);
}

// Every record is found by its key, at a slot holding it.
bool KeysFindEveryRecord(const std::map<std::string, int>& records, std::string& fault) {
  store::DataFile data;
  store::KeyFile key;
  store::InitPagePool();
  EXPECT_TRUE(store::OpenDataFile(data, "RECIPE.DAT", 2187));
  EXPECT_TRUE(store::OpenKeyFile(key, "RECIPE.KEY", 20, false));
  for (const auto& [name, version] : records) {
    int ref = 0;
    std::string k = name;
    const bool found = store::LookUpKey(key, ref, k);
    food::RecipeRecord r;
    if (found) store::ReadRecord(data, ref, &r);
    if (!found || r.Name.str() != name || r.Directions[0].str() != Version(version)) {
      fault = "the key of " + name + " does not lead to it";
      break;
    }
  }
  store::CloseKeyFile(key);
  store::CloseDataFile(data);
  return fault.empty();
}

struct CheckRun {
  int Code = -1;
  std::vector<std::string> Lines;
};

CheckRun Tavcheck(const std::string& dir) {
  CheckRun run;
  std::string command = "timeout 60 " + std::string(LARDERON_BINARY_DIR) + "/tavcheck " + dir;
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return run;
  std::array<char, 512> line;
  while (std::fgets(line.data(), line.size(), out) != nullptr) run.Lines.push_back(line.data());
  int status = ::pclose(out);
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The program's repair: the key rebuild of the recipe group.
void RebuildRecipeKey() {
  testsupport::StartScreen("Enter Enter Enter Enter Enter Enter");
  store::InitPagePool();
  ASSERT_TRUE(store::OpenDataFile(food::RecipeData, "RECIPE.DAT", 2187));
  food::FileOpen[food::RecipeDataFile] = true;
  ASSERT_TRUE(food::RebuildRecipeKey());
  food::CloseFileSet();
}

TEST(CrashTest, KilledWhileStoringNothingStoredIsLost) {
  testsupport::ScratchDir dir;
  {
    store::InitPagePool();
    ASSERT_TRUE(store::CreateDataFile(food::RecipeData, "RECIPE.DAT", 2187));
    ASSERT_TRUE(store::CreateKeyFile(food::RecipeNameKey, "RECIPE.KEY", 20, false));
    store::CloseDataFile(food::RecipeData);
    store::CloseKeyFile(food::RecipeNameKey);
  }
  std::map<std::string, int> model;  // what the returned stores left
  std::mt19937 rng(20261220);
  int damaged = 0, changes = 0, lost = 0, torn = 0;
  for (int round = 0; round < Kills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    unsigned seed = static_cast<unsigned>(rng());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      StoreUntilKilled(pipeFds[1], seed);
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, code " << WEXITSTATUS(status);

    // The changes whose stores returned, and the one under way.
    std::string log;
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
      log.append(buffer.data(), static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    std::istringstream lines(log);
    std::string line;
    Change pending;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string b;
      words >> b;
      if (b == "B") {
        pending = Change{};
        words >> pending.Kind >> pending.Name;
        if (pending.Kind == 'U') words >> pending.NewName;
        words >> pending.Version >> pending.Slot;
        continue;
      }
      // "E": the store returned.
      ++changes;
      if (pending.Kind == 'A') model[pending.Name] = pending.Version;
      if (pending.Kind == 'D') model.erase(pending.Name);
      if (pending.Kind == 'U') {
        model.erase(pending.Name);
        model[pending.NewName] = pending.Version;
      }
      pending = Change{};
    }

    CheckRun check = Tavcheck(dir.path().string());
    ASSERT_TRUE(check.Code == 0 || check.Code == 1) << "tavcheck ended with " << check.Code;
    if (check.Code == 1) {
      // Damage, and it is named: the problem lines, then the summary.
      ASSERT_GE(check.Lines.size(), 2u);
      ++damaged;
      RebuildRecipeKey();
      CheckRun again = Tavcheck(dir.path().string());
      ASSERT_EQ(again.Code, 0) << (again.Lines.empty() ? "" : again.Lines[0]);
    }

    // Only the record the change under way was writing may be torn (a write
    // cut short by the kill where a page of the file ends; in an update under
    // a new name, say, the new name over the old directions); it is stored
    // again whole.
    std::vector<Found> live = ReadRecords();
    bool writtenTorn = false;
    for (Found& f : live) {
      if (!f.Torn) continue;
      ASSERT_TRUE(pending.Kind != ' ' && f.Slot == pending.Slot)
          << "record " << f.Slot << " is torn, and no change was writing it";
      ++torn;
      writtenTorn = true;
      StoreAgain(f);
      f.Torn = false;
    }
    std::map<std::string, int> found, others;
    const Found* written = nullptr;
    for (const Found& f : live) {
      ASSERT_TRUE(found.emplace(f.Name, f.Version).second) << f.Name << " is there twice";
      if (pending.Kind != ' ' && f.Slot == pending.Slot) {
        written = &f;
      } else {
        others.emplace(f.Name, f.Version);
      }
    }
    std::string fault;
    ASSERT_TRUE(KeysFindEveryRecord(found, fault)) << fault;
    // Every other record is as the returned stores left it: none lost, none
    // changed.
    std::map<std::string, int> expected = model;
    if (pending.Kind != ' ') {
      expected.erase(pending.Name);
      expected.erase(pending.NewName);
    }
    if (others != expected) {
      std::string differences;
      for (const auto& [name, version] : expected) {
        auto it = others.find(name);
        if (it == others.end()) {
          differences += " " + name + " lost;";
          ++lost;
        } else if (it->second != version) {
          differences += " " + name + " at version " + std::to_string(it->second) + " for " +
                         std::to_string(version) + ";";
        }
      }
      for (const auto& [name, version] : others)
        if (!expected.count(name)) differences += " " + name + " is there unexpectedly;";
      FAIL() << "records other than the one being changed differ:" << differences;
    }
    // The record being changed is as before the change or as after it (or
    // was torn, above); an update never loses it.
    if (pending.Kind == 'U') {
      ASSERT_NE(written, nullptr) << pending.Name << " lost while updated";
    }
    if (written != nullptr && !writtenTorn) {
      auto old = model.find(pending.Name);
      bool asBefore = old != model.end() && written->Name == pending.Name && written->Version == old->second;
      bool asAfter = written->Version == pending.Version &&
                     written->Name == (pending.Kind == 'U' ? pending.NewName : pending.Name);
      ASSERT_TRUE(asBefore || asAfter) << "record " << written->Slot << " (" << written->Name << ", "
                                       << written->Version << ") is neither as before nor as after "
                                       << pending.Kind << " " << pending.Name;
    }
    model = found;
  }
  EXPECT_EQ(lost, 0);
  std::printf("crash test: %d kills, %d changes stored, %d times damage named and rebuilt, "
              "%d records torn by the change under way, %zu recipes at the end, %d records lost\n",
              Kills, changes, damaged, torn, model.size(), lost);
}

// The key rebuild killed at random: RECIPE.KEY is afterwards the old key
// file as it was, or none (once the rebuild had begun to repair the data
// file), or the complete new one; never a part of it.  When there is none,
// opening the recipes offers the rebuild, which completes.
TEST(CrashTest, AKilledKeyRebuildLeavesTheOldKeyFileOrNone) {
  testsupport::ScratchDir dir;
  constexpr int Records = 400;
  {
    store::InitPagePool();
    ASSERT_TRUE(store::CreateDataFile(food::RecipeData, "RECIPE.DAT", 2187));
    ASSERT_TRUE(store::CreateKeyFile(food::RecipeNameKey, "RECIPE.KEY", 20, false));
    for (int i = 1; i <= Records; ++i) {
      food::RecipeRecord r = Recipe("R" + std::to_string(i), i);
      int n = 0;
      store::StoreNewRecord(food::RecipeData, n, &r);
      // The old key file knows every other recipe only.
      std::string k = r.Name.str();
      if (i % 2 == 0) store::InsertKey(food::RecipeNameKey, n, k);
    }
    store::CloseDataFile(food::RecipeData);
    store::CloseKeyFile(food::RecipeNameKey);
  }
  const std::string data = testsupport::ReadFileBytes("RECIPE.DAT");
  std::string damaged = data;
  damaged[2] = 7;  // FreeCount 7 with no slot free: the rebuild repairs it
  const std::string oldKey = testsupport::ReadFileBytes("RECIPE.KEY");
  std::mt19937 rng(1220);
  int kept = 0, none = 0, complete = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    const bool repair = round % 2 == 1;
    testsupport::WriteFileBytes("RECIPE.DAT", repair ? damaged : data);
    testsupport::WriteFileBytes("RECIPE.KEY", oldKey);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::SetHaltHandler([](int code) { ::_exit(code); });
      testsupport::StartScreen("Enter Enter Enter");
      store::InitRecordStore();
      if (!store::OpenDataFile(food::RecipeData, "RECIPE.DAT", 2187)) ::_exit(3);
      food::FileOpen[food::RecipeDataFile] = true;
      const bool rebuilt = food::RebuildRecipeKey();
      food::CloseFileSet();
      ::_exit(rebuilt ? 0 : 3);
    }
    // The rebuild takes a few milliseconds: the kill falls anywhere in it.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 6000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the rebuild ended with " << WEXITSTATUS(status);
    std::filesystem::remove("RECIPE.KE$");

    if (!std::filesystem::exists("RECIPE.KEY")) {
      ASSERT_TRUE(repair) << "the old key file went although the data file needed no repair";
      ++none;
      // The next open offers the rebuild.
      testsupport::StartScreen("\"Y\" Enter Enter");
      store::InitPagePool();
      state::StateLetter = 'R';
      ASSERT_TRUE(food::OpenRecipeFiles());
      food::CloseFileSet();
      ASSERT_EQ(Tavcheck(dir.path().string()).Code, 0);
    } else if (testsupport::ReadFileBytes("RECIPE.KEY") == oldKey) {
      ++kept;
    } else {
      ++complete;
      CheckRun check = Tavcheck(dir.path().string());
      ASSERT_EQ(check.Code, 0) << "RECIPE.KEY is neither the old key file nor a complete new one: "
                               << (check.Lines.empty() ? "" : check.Lines[0]);
    }
  }
  std::printf("killed key rebuild: 120 kills, old key file kept %d times, none left %d times, "
              "complete new one %d times\n",
              kept, none, complete);
}

}  // namespace
