#include "tests/fuzz/harnesses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "shell/custom_settings.h"
#include "ui/frame.h"
#include "shell/settings.h"
#include "state/state.h"
#include "store/check.h"
#include "store/data_file.h"
#include "store/free_chain.h"
#include "store/key_file.h"
#include "tests/support/screen_session.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/viewer.h"

namespace fuzzing {

namespace {

// A Halt inside a reader: the program would end here with its message.
struct Halted {
  int Code;
};

[[noreturn]] void ThrowHalt(int code) { throw Halted{code}; }

// The input, taken from the front: choices first, the file's bytes last.
struct Input {
  const std::uint8_t* Data;
  std::size_t Size;
  std::uint8_t Take() {
    if (Size == 0) return 0;
    --Size;
    return *Data++;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(Data), Size);
    Data += Size;
    Size = 0;
    return s;
  }
  std::string Take(std::size_t n) {
    n = std::min(n, Size);
    std::string s(reinterpret_cast<const char*>(Data), n);
    Data += n;
    Size -= n;
    return s;
  }
};

void WriteBytes(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A fresh start for each input: factory settings, a blank screen with the
// script's keys, an empty record store, no I/O result left over.
void Prepare(const std::string& script) {
  platform::SetHaltHandler(ThrowHalt);
  testsupport::StartScreen(script);
  store::InitRecordStore();
  ui::ViewerMemory = ui::DefaultViewerMemory;
  platform::TakeIoResult();
}

// A file a Halt left open is closed without writing anything.
void Drop(store::DataFile& file) {
  if (file.Handle.IsOpen()) platform::CloseFile(file.Handle);
  platform::TakeIoResult();
}

void Describe(const std::vector<store::CheckProblem>& problems) {
  for (const store::CheckProblem& p : problems) (void)store::DescribeProblem(p);
}

// The files stay global: a Halt leaves the page pool pointing at them.
store::DataFile Data;
store::KeyFile Key;

constexpr int RecordSizes[] = {93, 423, 1032, 1110, 2187, 227, 403, 883};

}  // namespace

void StartHarnesses() { platform::SetHaltHandler(ThrowHalt); }

int FuzzDataFile(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  const int recordSize = RecordSizes[choice % 8];
  // INGRED.DAT has its version checked; any other data file does not.
  const char* name = (choice & 0x80) != 0 ? "INGRED.DAT" : "FUZZ.DAT";
  WriteBytes(name, in.Rest());
  Prepare("");
  try {
    store::OpenDataFile(Data, name, recordSize);
    if (store::StoreOk && !store::OldIngredientFile) {
      std::vector<std::uint8_t> slot(static_cast<std::size_t>(recordSize));
      int live = 0;
      for (int n = 1; n < store::RecordSlots(Data); ++n) {
        store::ReadRecord(Data, n, slot.data());
        if (store::SlotStatus(slot.data()) == 0) live = n;
      }
      if ((choice & 0x40) != 0) store::RepairFreeChain(Data);
      std::fill(slot.begin(), slot.end(), 0);
      for (int i = 0; i < 3; ++i) {
        int n = 0;
        store::StoreNewRecord(Data, n, slot.data());
      }
      if (live > 0) store::FreeRecord(Data, live);
      (void)store::LiveRecords(Data);
      store::CloseDataFile(Data);
    }
  } catch (const Halted&) {
  }
  Drop(Data);
  std::vector<store::CheckProblem> problems;
  store::CheckDataFile(name, recordSize, problems);
  Describe(problems);
  return 0;
}

int FuzzKeyFile(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  const int keyLength = choice % 3 == 0 ? 9 : choice % 3 == 1 ? 20 : 50;
  const bool duplicates = (choice & 0x04) != 0;
  const int inserts = in.Take() % 48;
  // The last bytes are further steps, one a byte, run after the fixed ones.
  const std::size_t stepCount = std::min<std::size_t>(in.Take(), in.Size);
  WriteBytes("FUZZ.KEY", in.Take(in.Size - stepCount));
  const std::string steps = in.Rest();
  Prepare("");
  try {
    store::OpenKeyFile(Key, "FUZZ.KEY", keyLength, duplicates);
    if (store::StoreOk) {
      std::vector<std::pair<int, std::string>> seen;
      int ref = 0;
      std::string key;
      store::ResetKeyPosition(Key);
      for (int i = 0; i < 400; ++i) {
        store::NextEntry(Key, ref, key);
        if (!store::StoreOk) break;
        if (seen.size() < 12) seen.emplace_back(ref, key);
      }
      for (int i = 0; i < 40; ++i) {
        store::PriorEntry(Key, ref, key);
        if (!store::StoreOk) break;
      }
      for (const auto& [r, k] : seen) {
        std::string text = k;
        store::LookUpKey(Key, ref, text);
        text = k.substr(0, k.size() / 2);
        store::SeekKey(Key, ref, text);
        store::NextEntry(Key, ref, text);
        store::PriorEntry(Key, ref, text);
      }
      for (int i = 0; i < inserts; ++i) {
        std::string text = "K" + std::to_string((i * 7919) % 1000);
        store::InsertKey(Key, i + 1, text);
      }
      for (std::size_t i = 0; i < seen.size(); i += 2) {
        std::string text = seen[i].second;
        store::RemoveKey(Key, seen[i].first, text);
      }
      for (int i = 0; i < inserts; i += 3) {
        std::string text = "K" + std::to_string((i * 7919) % 1000);
        store::RemoveKey(Key, i + 1, text);
      }
      store::ResetKeyPosition(Key);
      for (int i = 0; i < 400; ++i) {
        store::NextEntry(Key, ref, key);
        if (!store::StoreOk) break;
      }
      for (char c : steps) {
        const auto step = static_cast<std::uint8_t>(c);
        std::string text = "K" + std::to_string(step >> 3);
        const int r = (step >> 3) + 1;
        switch (step % 8) {
          case 0: store::NextEntry(Key, ref, key); break;
          case 1: store::PriorEntry(Key, ref, key); break;
          case 2: store::LookUpKey(Key, ref, text); break;
          case 3: store::SeekKey(Key, ref, text); break;
          case 4:
          case 5: store::InsertKey(Key, r, text); break;
          case 6: store::RemoveKey(Key, r, text); break;
          default: store::ResetKeyPosition(Key); break;
        }
      }
      store::CloseKeyFile(Key);
    }
  } catch (const Halted&) {
  }
  Drop(Key.Data);
  store::InitPagePool();
  std::vector<store::CheckProblem> problems;
  store::KeyFileCheck check;
  check.KeyPath = "FUZZ.KEY";
  check.KeyLength = keyLength;
  check.AllowDuplicates = duplicates;
  store::CheckKeyFile(check, problems);
  Describe(problems);
  return 0;
}

namespace {

template <food::FileId Id>
std::string KeyOf(const std::uint8_t* record) {
  return food::RecordKey(Id, record);
}

}  // namespace

int FuzzChecker(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  struct Pair {
    food::FileId KeyFile;
    store::KeyOfRecord KeyOf;
  };
  static const Pair pairs[] = {
      {food::IngredientKeyFile, KeyOf<food::IngredientKeyFile>},
      {food::SupplierSectionKeyFile, KeyOf<food::SupplierSectionKeyFile>},
      {food::RecipeKeyFile, KeyOf<food::RecipeKeyFile>},
      {food::MealKeyFile, KeyOf<food::MealKeyFile>},
      {food::PlanKeyFile, KeyOf<food::PlanKeyFile>},
      {food::ReminderKeyFile, KeyOf<food::ReminderKeyFile>},
  };
  const std::uint8_t choice = in.Take();
  const Pair& pair = pairs[choice % 6];
  const food::FileDescription& k = food::FileTable[pair.KeyFile];
  const food::FileDescription& d = food::FileTable[k.DataFile];
  // The key file's length comes first, in two bytes.
  std::size_t keyBytes = in.Take();
  keyBytes = keyBytes | static_cast<std::size_t>(in.Take()) << 8;
  WriteBytes("FUZZ.KEY", in.Take(keyBytes));
  WriteBytes("FUZZ.DAT", in.Rest());
  Prepare("");
  std::vector<store::CheckProblem> problems;
  store::CheckDataFile("FUZZ.DAT", d.RecordSize, problems);
  store::KeyFileCheck check;
  check.KeyPath = "FUZZ.KEY";
  check.KeyLength = k.KeyLength;
  check.AllowDuplicates = k.AllowDuplicates;
  check.DataPath = "FUZZ.DAT";
  check.DataRecordSize = d.RecordSize;
  check.KeyOf = pair.KeyOf;
  check.EveryRecordKeyed = (choice & 0x80) == 0;
  check.UnkeyedRecordsAllowed = k.Key == food::KeyKind::Reminder;
  store::CheckKeyFile(check, problems);
  Describe(problems);
  return 0;
}

int FuzzKeyRebuild(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  struct Group {
    food::FileId Data;
    std::vector<food::FileId> Keys;
    char Letter;  // the dispatcher's rebuild letter; ' ' the reminders
  };
  static const Group groups[] = {
      {food::IngredientDataFile, {food::IngredientKeyFile, food::SupplierSectionKeyFile}, '1'},
      {food::MealDataFile, {food::MealKeyFile}, '3'},
      {food::PlanDataFile, {food::PlanKeyFile}, '4'},
      {food::ReminderDataFile, {food::ReminderKeyFile}, ' '},
  };
  const Group& g = groups[in.Take() % 4];
  const food::FileDescription& d = food::FileTable[g.Data];
  std::string file = in.Rest();
  WriteBytes(d.Name, file);
  Prepare("Enter Enter Enter Enter Enter Enter");
  food::Jobs = {};
  bool ended = false;
  try {
    if (g.Letter != ' ') {
      shell::StateLetter = g.Letter;
      food::FileSetDispatcher();
    } else {
      store::OpenDataFile(food::ReminderData, d.Name, d.RecordSize);
      if (store::StoreOk) {
        food::ReminderDataOpen = true;
        food::RebuildReminderKey();
      }
    }
  } catch (const Halted&) {
    ended = true;
  }
  try {
    food::CloseFileSet();
    if (food::ReminderKeyOpen) store::CloseKeyFile(food::ReminderDateKey);
    if (food::ReminderDataOpen) store::CloseDataFile(food::ReminderData);
  } catch (const Halted&) {
    ended = true;
  }
  Drop(food::ReminderDateKey.Data);
  Drop(food::ReminderData);
  food::ReminderDataOpen = food::ReminderKeyOpen = false;
  store::InitPagePool();

  // When the rebuild ran to its end, the group is sound: everything but the
  // version and root words of the data file is the rebuild's business.
  bool rebuilt = !ended;
  for (food::FileId id : g.Keys) rebuilt = rebuilt && platform::FileExists(food::FileTable[id].Name);
  std::vector<store::CheckProblem> problems;
  if (rebuilt) store::CheckDataFile(d.Name, d.RecordSize, problems);
  for (food::FileId id : g.Keys) {
    if (!rebuilt) break;
    const food::FileDescription& k = food::FileTable[id];
    store::KeyFileCheck check;
    check.KeyPath = k.Name;
    check.KeyLength = k.KeyLength;
    check.AllowDuplicates = k.AllowDuplicates;
    check.DataPath = d.Name;
    check.DataRecordSize = d.RecordSize;
    switch (id) {
      case food::IngredientKeyFile: check.KeyOf = KeyOf<food::IngredientKeyFile>; break;
      case food::SupplierSectionKeyFile: check.KeyOf = KeyOf<food::SupplierSectionKeyFile>; break;
      case food::MealKeyFile: check.KeyOf = KeyOf<food::MealKeyFile>; break;
      case food::PlanKeyFile: check.KeyOf = KeyOf<food::PlanKeyFile>; break;
      default: check.KeyOf = KeyOf<food::ReminderKeyFile>; break;
    }
    check.EveryRecordKeyed = true;
    store::CheckKeyFile(check, problems);
  }
  for (const store::CheckProblem& p : problems) {
    if (p.Text.rfind("format version", 0) == 0 || p.Text.rfind("root page", 0) == 0) continue;
    std::fprintf(stderr, "left after the rebuild: %s\n", store::DescribeProblem(p).c_str());
    std::abort();
  }
  for (food::FileId id : g.Keys) {
    std::string name = food::FileTable[id].Name;
    std::remove(name.c_str());
    name.back() = '$';
    std::remove(name.c_str());
  }
  return 0;
}

namespace {

// Enough answers for every question and wait the table can raise.
std::string Answers(const char* key, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(key) + " ";
  return s;
}

}  // namespace

int FuzzConversionTable(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t low = in.Take();
  const std::uint8_t high = in.Take();
  WriteBytes("TAV.TBL", in.Rest());
  Prepare(Answers("\"Y\"", 40));
  // Any allowance set a settings block can hold, in range or not.
  shell::Settings.RdaSet = static_cast<std::int16_t>(low | high << 8);
  try {
    measures::LoadConversionTable();
    static const char* measures[] = {"TSP", "TBS", "CUP", "OZ", "LB", "GR", "KG", "EA", "ML", "X"};
    for (const char* a : measures) {
      (void)measures::IsKnownMeasurement(a);
      for (const char* b : measures) (void)measures::TableFactor(a, b);
    }
    for (int slot = 0; slot <= 13; ++slot) {
      (void)measures::VitaminAllowance(slot);
      (void)measures::MineralAllowance(slot);
    }
  } catch (const Halted&) {
  }
  return 0;
}

int FuzzHelp(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  static const char* keywords[] = {"HELP", "TUTORIAL", "DATA FILES", "SCREEN OUTPUT", "A", "<<"};
  std::string file = in.Rest();
  std::string keyword = keywords[choice % 6];
  // Or a keyword taken from the file itself, so that markers are found.
  if ((choice & 0x80) != 0 && file.size() > 8) keyword = file.substr(choice % 7, 1 + choice % 5);
  WriteBytes("TAV.DOC", file);
  Prepare("PgDn PgDn Down Up Ctrl-PgDn Up PgUp F2 \"a\" Enter F2 \"<<\" Enter Down "
          "Ctrl-PgUp F1 Esc");
  try {
    ui::ShowHelp(keyword);
  } catch (const Halted&) {
  }
  return 0;
}

int FuzzViewer(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  WriteBytes("FUZZ.TXT", in.Rest());
  static const char* scripts[] = {
      // Typing, splitting and joining lines, deleting and restoring one.
      "\"abc\" Enter Del Backspace Tab \"x\" F3 Shift-F3 End \"yz\" Down Down Backspace "
      "Home Backspace PgDn Del Ctrl-PgDn Backspace Up End Del Esc \"N\"",
      // Overstrike, long lines, a search, saving.
      "Ins End \"0123456789012345678901234567890123456789\" Right Right \"q\" Enter Ins "
      "F2 \"1\" Enter F3 F3 Shift-F3 Ctrl-PgUp Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab "
      "\"t\" Esc \"Y\"",
      // Scrolling through and leaving unchanged.
      "PgDn PgDn PgDn PgUp Ctrl-PgDn Down Up Ctrl-PgUp End Home Right Left click 5 10 Esc",
  };
  Prepare(scripts[choice % 3]);
  // Now and then a small memory budget, so that texts and edits run out.
  if ((choice & 0x80) != 0) ui::ViewerMemory = ui::ViewerBudget{40, 1500};
  try {
    ui::ShowText("TF-FUZZ.TXT");
  } catch (const Halted&) {
  }
  return 0;
}

int FuzzSettings(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  WriteBytes("FUZZ.EXE", in.Rest());
  WriteBytes("TAV.TBL",
             "Vitamin A   IU     1875      2500      5000      4000\r\n!\r\n"
             "Calcium     mg     600       800       800       1200\r\n!\r\n"
             "16 * TBS = CUP\r\n3 * TSP = TBS\r\n");
  static const char* scripts[] = {
      // Custom Settings: each sub-menu opened and left.
      "Enter Esc Down Enter Esc Down Enter Esc Down Enter Esc Down Enter Esc Esc",
      // The menu bar and its menus.
      "F10 Right Right Right Down Down Esc Esc",
  };
  Prepare(scripts[choice % 2]);
  try {
    shell::LoadSettingsFrom("FUZZ.EXE");
    // Paths from the block would send the program to other directories;
    // the readers of the paths are the other harnesses' business.
    shell::Settings.ProgramPath.assign("");
    shell::Settings.UserEditor.assign("");
    measures::LoadConversionTable();
    shell::SetAllowanceName();
    for (char mode : {' ', 'B', 'H', 'P', 'p'}) shell::DrawScreenFrame(mode);
    ui::ShowMessage("A message", "", 0);
    for (char letter : {'I', 'R', 'M', 'P'}) (void)food::FileKindName(letter, 'C');
    if (choice % 2 == 0) {
      shell::CustomSettings();
    } else {
      ui::InstallMenus();
      ui::PullDownMenu("");
    }
  } catch (const Halted&) {
  }
  return 0;
}

const Harness Harnesses[] = {
    {"data_file", FuzzDataFile},       {"key_file", FuzzKeyFile},
    {"checker", FuzzChecker},          {"conversion_table", FuzzConversionTable},
    {"help", FuzzHelp},                {"viewer", FuzzViewer},
    {"settings", FuzzSettings},        {"key_rebuild", FuzzKeyRebuild},
};
const int HarnessCount = static_cast<int>(sizeof Harnesses / sizeof Harnesses[0]);

}  // namespace fuzzing
