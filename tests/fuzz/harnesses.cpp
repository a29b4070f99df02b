#include "tests/fuzz/harnesses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/recipe_editor.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "maintenance/import.h"
#include "maintenance/version2.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/roll_up.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "reports/template.h"
#include "shell/custom_settings.h"
#include "shell/modules.h"
#include "ui/frame.h"
#include "shell/settings_file.h"
#include "state/state.h"
#include "store/check.h"
#include "store/data_file.h"
#include "store/free_chain.h"
#include "store/key_file.h"
#include "tests/support/food_scratch.h"
#include "tests/support/screen_session.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/output.h"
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
    const bool open = (choice & 0x80) != 0
                          ? store::OpenCurrentDataFile(Data, name, recordSize) == store::OpenResult::Opened
                          : store::OpenDataFile(Data, name, recordSize);
    if (open) {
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
    if (store::OpenKeyFile(Key, "FUZZ.KEY", keyLength, duplicates)) {
      std::vector<std::pair<int, std::string>> seen;
      int ref = 0;
      std::string key;
      store::ResetKeyPosition(Key);
      for (int i = 0; i < 400; ++i) {
        if (!store::NextEntry(Key, ref, key)) break;
        if (seen.size() < 12) seen.emplace_back(ref, key);
      }
      for (int i = 0; i < 40; ++i) {
        if (!store::PriorEntry(Key, ref, key)) break;
      }
      for (const auto& [r, k] : seen) {
        std::string text = k;
        (void)store::LookUpKey(Key, ref, text);
        text = k.substr(0, k.size() / 2);
        (void)store::SeekKey(Key, ref, text);
        (void)store::NextEntry(Key, ref, text);
        (void)store::PriorEntry(Key, ref, text);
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
        if (!store::NextEntry(Key, ref, key)) break;
      }
      for (char c : steps) {
        const auto step = static_cast<std::uint8_t>(c);
        std::string text = "K" + std::to_string(step >> 3);
        const int r = (step >> 3) + 1;
        switch (step % 8) {
          case 0: (void)store::NextEntry(Key, ref, key); break;
          case 1: (void)store::PriorEntry(Key, ref, key); break;
          case 2: (void)store::LookUpKey(Key, ref, text); break;
          case 3: (void)store::SeekKey(Key, ref, text); break;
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

// The checker on a data file and its key files, each key checked against
// the records: any problem ends the run with what was left after `what`.
// With versionAndRoot, the format version and root word of the data file
// (which no writer of the group owns) are let pass.
void RequireSoundGroup(food::FileId data, const std::vector<food::FileId>& keys, bool versionAndRoot,
                       const char* what) {
  const food::FileDescription& d = food::FileTable[data];
  std::vector<store::CheckProblem> problems;
  store::CheckDataFile(d.Name, d.RecordSize, problems);
  for (food::FileId id : keys) {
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
      case food::RecipeKeyFile: check.KeyOf = KeyOf<food::RecipeKeyFile>; break;
      case food::MealKeyFile: check.KeyOf = KeyOf<food::MealKeyFile>; break;
      case food::PlanKeyFile: check.KeyOf = KeyOf<food::PlanKeyFile>; break;
      default: check.KeyOf = KeyOf<food::ReminderKeyFile>; break;
    }
    check.EveryRecordKeyed = true;
    store::CheckKeyFile(check, problems);
  }
  for (const store::CheckProblem& p : problems) {
    if (versionAndRoot && (p.Text.rfind("format version", 0) == 0 || p.Text.rfind("root page", 0) == 0))
      continue;
    std::fprintf(stderr, "left after %s: %s\n", what, store::DescribeProblem(p).c_str());
    std::abort();
  }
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
      state::StateLetter = g.Letter;
      food::FileSetDispatcher();
    } else {
      if (store::OpenDataFile(food::ReminderData, d.Name, d.RecordSize)) {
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
  if (rebuilt) RequireSoundGroup(g.Data, g.Keys, true, "the rebuild");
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
  state::Settings.RdaSet = static_cast<std::int16_t>(low | high << 8);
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
    state::Settings.ProgramPath.assign("");
    state::Settings.UserEditor.assign("");
    measures::LoadConversionTable();
    state::SetAllowanceName();
    for (ui::FrameMode mode : {ui::FrameMode::Plain, ui::FrameMode::Help, ui::FrameMode::Processing,
                                ui::FrameMode::ProcessingNoAbort})
      ui::DrawScreenFrame(mode);
    ui::ShowMessage("A message", "", 0);
    for (food::FileKind kind : food::FoodFiles) (void)food::FileKindName(kind, food::KindNameForm::Capitalised);
    if (choice % 2 == 0) {
      shell::CustomSettings();
    } else {
      shell::WireMenuBar();
      ui::PullDownMenu("");
    }
  } catch (const Halted&) {
  }
  return 0;
}

namespace {

// The small food group the template harness writes through: an ingredient,
// two recipes (one with every line and direction in use), a meal and a plan,
// stored with the store's own calls in the current directory.
struct TemplateGroup {
  food::IngredientRecord Ingredient;
  food::RecipeRecord Recipes[2];
  food::RecipeRecord Meal;  // in recipe form
  food::PlanRecord Plan;
};

// The nine food files created empty in the current directory, open; false
// when one cannot be made.
bool CreateFoodFiles() {
  state::Settings.IngredientPath.clear();
  store::InitPagePool();
  for (int i = 0; i < food::FoodFileCount; ++i)
    if (!testsupport::PrepareFoodFile(static_cast<food::FileId>(i), true)) return false;
  return true;
}

// Adds an ingredient with its two keys, as the editor adds one; its number.
int StoreIngredient(const food::IngredientRecord& ing) {
  int n = 0;
  store::StoreNewRecord(food::IngredientData, n, &ing);
  std::string key = food::RecordKey(food::IngredientKeyFile, &ing);
  store::InsertKey(food::IngredientNameKey, n, key);
  key = food::RecordKey(food::SupplierSectionKeyFile, &ing);
  store::InsertKey(food::IngredientComboKey, n, key);
  return n;
}

bool BuildTemplateGroup(TemplateGroup& g) {
  if (!CreateFoodFiles()) return false;

  food::IngredientRecord ing;
  food::ZeroRecord(ing);
  ing.Name = "FLOUR";
  ing.Measurement = "LB";
  ing.Cost = ".5";
  ing.Fat = "4.5";
  ing.Vitamins[0] = "12";
  ing.Minerals[8] = "1.5";
  ing.Description = std::string(71, 'd');
  const int ingredientRef = StoreIngredient(ing);

  int recipeRefs[2] = {};
  for (int r = 0; r < 2; ++r) {
    food::RecipeRecord rec;
    food::ZeroRecord(rec);
    rec.Name = r == 0 ? "Soup" : std::string(20, 'R');
    rec.Cuisine = std::string(15, '&');
    rec.Servings = r == 0 ? "4" : "";
    const int lines = r == 0 ? 2 : food::RecipeLines;
    for (int i = 0; i < lines; ++i) {
      rec.Quantities[i] = r == 0 ? "1 1/2" : "99999";
      rec.Measures[i] = i % 3 == 0 ? "CUP" : i % 3 == 1 ? "SER" : "&MS";
      rec.ItemNames[i] = r == 0 ? "FLOUR" : "&INGRED01&QTY01&MM01";
      rec.ConversionTexts[i] = "-1";
    }
    for (int i = 0; i < (r == 0 ? 1 : food::DirectionLines); ++i) rec.Directions[i] = std::string(76, '&');
    nutrition::NutrientTotals t{};
    t.Basic[nutrition::slot::Cost] = r == 0 ? 1.25f : -1.0f;
    t.Basic[nutrition::slot::Fat] = r == 0 ? 10.0f : 1e30f;
    t.Vitamins[nutrition::slot::VitaminC] = 12.5f;
    nutrition::FigureCalories(t);
    nutrition::StoreTotals(rec, t);
    recipeRefs[r] = testsupport::StoreNamedRecord(food::RecipeData, food::RecipeNameKey, rec);
  }

  food::MealRecord meal;
  food::ZeroRecord(meal);
  meal.Name = "Lunch";
  meal.Category = "Light";
  meal.Quantities[0] = "1";
  meal.Measures[0] = "SER";
  meal.ItemNames[0] = "Soup";
  meal.Comment = "A &COMMENT of its own";
  const int mealRef = testsupport::StoreNamedRecord(food::MealData, food::MealNameKey, meal);

  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "Week";
  plan.Comment = std::string(30, 'c');
  for (int i = 0; i < food::PlanLines; i += 4) {
    plan.Quantities[i] = "2";
    plan.Measures[i] = "MLS";
    plan.ItemNames[i] = "Lunch";
  }
  const int planRef = testsupport::StoreNamedRecord(food::PlanData, food::PlanNameKey, plan);

  // The records as the listing reads them back.
  store::ReadRecord(food::IngredientData, ingredientRef, &g.Ingredient);
  for (int r = 0; r < 2; ++r) store::ReadRecord(food::RecipeData, recipeRefs[r], &g.Recipes[r]);
  food::MealRecord stored;
  store::ReadRecord(food::MealData, mealRef, &stored);
  food::ZeroRecord(g.Meal);
  std::memcpy(&g.Meal, &stored, food::MealHeadSize);
  std::memcpy(&g.Meal.Directions[0], &stored.Comment, sizeof stored.Comment);
  store::ReadRecord(food::PlanData, planRef, &g.Plan);
  return true;
}

// The template the settings name for the file kind.
void SetTemplateName(food::FileKind kind, const char* name) {
  switch (kind) {
    case food::FileKind::Ingredient: state::Settings.IngredientTemplate = name; break;
    case food::FileKind::Recipe: state::Settings.RecipeTemplate = name; break;
    case food::FileKind::Meal: state::Settings.MealTemplate = name; break;
    default: state::Settings.PlanTemplate = name; break;
  }
}

}  // namespace

int FuzzTemplate(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  const food::FileKind kind = food::FoodFiles[choice % 4];
  WriteBytes("TEMPLATE.TXT", in.Rest());
  // The template is chosen from its name in the settings, from a wildcard
  // list, or (the name typed not found) given up.
  static const char* scripts[] = {"Enter", "Enter \"N\" Enter \"Y\"", "Esc", "Enter Esc Esc Esc"};
  static const char* names[] = {"TEMPLATE.TXT", "TEMPL*.*", "TEMPLATE.TXT", "NOSUCH.TXT"};
  const int how = (choice >> 2) % 4;
  Prepare(scripts[how]);
  state::Settings.NutritionDecimals = static_cast<std::int16_t>((choice >> 4) % 4);
  measures::ClearConversionTable();
  TemplateGroup group;
  std::uintmax_t written = 0;
  try {
    if (!BuildTemplateGroup(group)) std::abort();
    SetTemplateName(kind, names[how]);
    // Cancelled or not found, the template in the settings is still read.
    (void)reports::ChooseTemplate(kind);
    SetTemplateName(kind, "TEMPLATE.TXT");
    if (reports::LoadTemplate(kind) == 0 && ui::OpenTempOutput()) {
      int records = 0;
      auto fill = [&](const void* record) {
        reports::FillTemplate(kind, record);
        ++records;
      };
      switch (kind) {
        case food::FileKind::Ingredient: fill(&group.Ingredient); break;
        case food::FileKind::Recipe: for (const food::RecipeRecord& r : group.Recipes) fill(&r); break;
        case food::FileKind::Meal: fill(&group.Meal); break;
        default: fill(&group.Plan); break;
      }
      ui::OutputToScreen();  // closes TAV.TMP
      written = platform::FileExists(ui::TempOutputName) ? std::filesystem::file_size(ui::TempOutputName) : 0;
      // Every template line gives one line of at most 132 characters and its
      // CR LF, or (a directions marker) the heading, the directions and an
      // empty line.
      const std::uintmax_t perLine = std::max<std::uintmax_t>(
          reports::TemplateLineLength + 2, 13 + food::DirectionLines * (76 + 2) + 2);
      const std::uintmax_t bound = static_cast<std::uintmax_t>(records) * reports::TemplateLines * perLine;
      if (written > bound) {
        std::fprintf(stderr, "template output of %ju bytes, more than %ju\n", written, bound);
        std::abort();
      }
    }
  } catch (const Halted&) {
  }
  try {
    food::CloseFileSet();
  } catch (const Halted&) {
  }
  store::InitPagePool();
  return 0;
}

namespace {

// The length of the first file, in two bytes, then its bytes; the second
// file is the rest.
std::pair<std::string, std::string> TwoFiles(Input& in) {
  std::size_t first = in.Take();
  first |= static_cast<std::size_t>(in.Take()) << 8;
  std::string a = in.Take(first);
  return {a, in.Rest()};
}

// The answers to the import's questions (add this recipe? go on
// confirming?) and to where the report goes.
const char* const ImportScripts[] = {
    // The first added, the rest without asking; the report left.
    "\"Y\" \"N\" Esc Esc",
    // Every recipe confirmed.
    "\"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" \"Y\" Esc Esc",
    // Declined, shown again, added, then the import stopped.
    "\"N\" \"Y\" Esc \"Y\" \"Y\" Esc Esc",
    // The program left at a question.
    "\"Y\" \"Y\" Alt-X",
};

// The import job on RECIPES.TXT (through IMPORT.RCP when it is not a
// MealMaster text) into empty food groups made with the store's own calls
// (the ingredient file holding one ingredient for the recipes' lines);
// afterwards the groups it wrote are sound.
void RunImport(std::uint8_t choice) {
  Prepare(ImportScripts[choice % 4]);
  state::Settings.ProgramPath.assign("");
  state::Settings.ImportFileName = "RECIPES.TXT";
  measures::ClearConversionTable();
  shell::WireImport();
  try {
    if (!CreateFoodFiles()) std::abort();
    food::IngredientRecord flour;
    food::ZeroRecord(flour);
    flour.Name = "FLOUR";
    flour.Measurement = "CUP";
    flour.Cost = "0.20";
    (void)StoreIngredient(flour);
    ui::Menu.PendingImport = true;
    food::RecipeRecord buffer;
    food::ZeroRecord(buffer);
    maintenance::ImportRecipes(buffer);
  } catch (const Halted&) {
  }
  try {
    food::CloseFileSet();
  } catch (const Halted&) {
  }
  store::InitPagePool();
  ui::Menu.PendingImport = false;
  ui::MenuOpen = false;
  RequireSoundGroup(food::RecipeDataFile, {food::RecipeKeyFile}, false, "the import");
  RequireSoundGroup(food::IngredientDataFile, {food::IngredientKeyFile, food::SupplierSectionKeyFile}, false,
                    "the import");
}

}  // namespace

int FuzzLayoutImport(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  const auto [layout, text] = TwoFiles(in);
  WriteBytes("IMPORT.RCP", layout);
  WriteBytes("RECIPES.TXT", text);
  RunImport(choice);
  return 0;
}

int FuzzMealMasterImport(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  // Now and then the text is made a MealMaster one by a header line first.
  std::string text = (choice & 0x80) != 0 ? "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n" : "";
  text += in.Rest();
  WriteBytes("RECIPES.TXT", text);
  std::remove("IMPORT.RCP");
  RunImport(choice);
  return 0;
}

int FuzzVersion2(const std::uint8_t* bytes, std::size_t size) {
  Input in{bytes, size};
  const std::uint8_t choice = in.Take();
  auto [ingredients, recipes] = TwoFiles(in);
  // Now and then the header is marked as the previous format, so that the
  // conversion is offered.
  if ((choice & 0x40) != 0 && ingredients.size() >= 10) {
    ingredients[8] = static_cast<char>(store::PreviousFormatVersion);
    ingredients[9] = 0;
  }
  for (int i = 0; i < food::FileCount; ++i) std::remove(food::FileTable[i].Name);
  std::remove("INGRED.V2");
  std::remove("RECIPE.V2");
  WriteBytes("INGRED.DAT", ingredients);
  if ((choice & 0x20) == 0) WriteBytes("RECIPE2.DAT", recipes);
  Prepare(Answers("\"Y\"", 12));
  state::Settings.IngredientPath.clear();
  food::Jobs = {};
  food::Jobs.ConvertVersion2 = maintenance::ConvertVersion2;
  store::InitPagePool();
  bool ended = false;
  try {
    // As the file set finds the old file, or the conversion by itself.
    if ((choice & 0x80) != 0) {
      if (food::OpenIngredientFiles()) (void)food::OpenRecipeFiles();
    } else {
      (void)maintenance::ConvertVersion2();
    }
  } catch (const Halted&) {
    ended = true;
  }
  try {
    food::CloseFileSet();
  } catch (const Halted&) {
    ended = true;
  }
  store::InitPagePool();

  // The old files are read, never written.
  const auto unchanged = [](const char* name, const std::string& was) {
    if (!platform::FileExists(name)) return;
    std::string now;
    if (!maintenance::ReadWholeFile(name, now) || now != was) {
      std::fprintf(stderr, "%s changed by the conversion\n", name);
      std::abort();
    }
  };
  unchanged("INGRED.V2", ingredients);
  if ((choice & 0x20) == 0) unchanged("RECIPE.V2", recipes);
  platform::TakeIoResult();
  // A group the conversion made to its end (its key files written) is sound.
  const auto made = [&](std::initializer_list<food::FileId> ids) {
    bool all = !ended;
    for (food::FileId id : ids) all = all && platform::FileExists(food::FileTable[id].Name);
    return all;
  };
  if (made({food::IngredientKeyFile, food::SupplierSectionKeyFile}) && platform::FileExists("INGRED.V2"))
    RequireSoundGroup(food::IngredientDataFile, {food::IngredientKeyFile, food::SupplierSectionKeyFile}, false,
                      "the conversion");
  if (made({food::RecipeKeyFile}) && platform::FileExists("RECIPE.V2"))
    RequireSoundGroup(food::RecipeDataFile, {food::RecipeKeyFile}, false, "the conversion");
  return 0;
}

const Harness Harnesses[] = {
    {"data_file", FuzzDataFile},       {"key_file", FuzzKeyFile},
    {"checker", FuzzChecker},          {"conversion_table", FuzzConversionTable},
    {"help", FuzzHelp},                {"viewer", FuzzViewer},
    {"settings", FuzzSettings},        {"key_rebuild", FuzzKeyRebuild},
    {"template", FuzzTemplate},        {"layout_import", FuzzLayoutImport},
    {"mealmaster_import", FuzzMealMasterImport}, {"version2", FuzzVersion2},
};
const int HarnessCount = static_cast<int>(sizeof Harnesses / sizeof Harnesses[0]);

}  // namespace fuzzing
