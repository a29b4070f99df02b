// Key rebuilds: a key file made anew from the live records of its data file.
// This is also the repair for a key file that was not closed, or damaged.
#include <map>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "platform/files.h"
#include "store/free_chain.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace food {

int RecordsRenamed = 0;

namespace {

// The record a rebuild looks at.
RecordBuffer Record;

platform::ShortString<20>& NameField(FileId dataFile, RecordBuffer& record) {
  switch (dataFile) {
    case IngredientDataFile: return record.Ingredient.Name;
    case MealDataFile: return record.Meal.Name;
    case PlanDataFile: return record.Plan.Name;
    default: return record.Recipe.Name;
  }
}

// Whether the key is in the file (exactly, without the comment rule).
bool KeyTaken(store::KeyFile& file, const std::string& key) {
  int ref = 0;
  std::string k = key;
  return store::ExactSearch(file, ref, k);
}

// The n-th candidate for a new name: the old name with "~n", cut to fit.
std::string Candidate(const std::string& name, int n) {
  std::string suffix(1, '~');
  suffix += std::to_string(n);
  const std::size_t room = 20 - suffix.size();
  return name.substr(0, std::min(name.size(), room)) + suffix;
}

// The next suffix to try for each name renamed in this rebuild (by the name
// as the key file compares it), so that many records of one name (a
// zero-filled tail is thousands of nameless records) are renamed in one pass
// instead of trying "~2", "~3", ... from the start for each.
using NextSuffixes = std::map<std::string, int>;

int& NextSuffix(NextSuffixes& next, const std::string& name) {
  auto it = next.try_emplace(ui::UpperCase(name), 2).first;
  return it->second;
}

// The name given to a record without one (a name of blanks too).
constexpr const char* NoName = "NO NAME";
// Records given NoName (or a name after it) in this rebuild, among
// RecordsRenamed.
int RecordsNamed = 0;

// A new name in the name key file: base itself when tryBase and it is free,
// else the first free candidate after it.
std::string FreeName(store::KeyFile& key, const std::string& base, bool tryBase, NextSuffixes& next) {
  if (tryBase && !KeyTaken(key, base)) return base;
  for (int& n = NextSuffix(next, base);; ++n) {
    std::string candidate = Candidate(base, n);
    if (KeyTaken(key, candidate)) continue;
    ++n;
    return candidate;
  }
}

// A record whose name another record (with a lower number) already holds in
// the name key file, or one without a name (nameless), which the key file
// could not reach: it gets the first free candidate name (NoName, "NO
// NAME~2", ... for one without), written into the record, and that name's
// key.
void RenameInNameKey(FileId keyId, store::KeyFile& key, store::DataFile& data, int slot,
                     NextSuffixes& next, bool nameless) {
  const FileDescription& d = FileTable[keyId];
  store::ReadRecord(data, slot, &Record);
  platform::ShortString<20>& name = NameField(d.DataFile, Record);
  std::string fresh = nameless ? FreeName(key, NoName, true, next) : FreeName(key, name.str(), false, next);
  name.assign(fresh);
  store::WriteRecord(data, slot, &Record);
  store::InsertKey(key, slot, fresh);
  ++RecordsRenamed;
  if (nameless) ++RecordsNamed;
}

// The same for the supplier-section key file: the new name must be free in
// both ingredient key files, and the name key (when open) follows.
void RenameInComboKey(int slot, NextSuffixes& next) {
  store::ReadRecord(IngredientData, slot, &Record);
  IngredientRecord& record = Record.Ingredient;
  const std::string old = record.Name.str();
  const std::string base = ui::Trim(old).empty() ? NoName : old;
  const bool nameKeyOpen = FileOpen[IngredientKeyFile];
  for (int& n = NextSuffix(next, base);; ++n) {
    std::string candidate = Candidate(base, n);
    if (nameKeyOpen && KeyTaken(IngredientNameKey, candidate)) continue;
    record.Name.assign(candidate);
    std::string combo = SupplierSectionKey(record);
    if (KeyTaken(IngredientComboKey, combo)) continue;
    ++n;
    store::WriteRecord(IngredientData, slot, &Record);
    store::InsertKey(IngredientComboKey, slot, combo);
    if (nameKeyOpen) {
      // The old name's entry goes only when it is this record's.
      int ref = 0;
      std::string k = old;
      if (store::ExactSearch(IngredientNameKey, ref, k) && ref == slot) {
        k = old;
        store::RemoveKey(IngredientNameKey, slot, k);
      }
      store::InsertKey(IngredientNameKey, slot, candidate);
    }
    ++RecordsRenamed;
    return;
  }
}

void ReportRenamed(FileKind kind) {
  const int duplicates = RecordsRenamed - RecordsNamed;
  if (duplicates > 0)
    ui::ShowMessage("Renamed " + std::to_string(duplicates) + " " + KindInMessages(kind) +
                        " records with duplicate names",
                    "Key Files", 10);
  if (RecordsNamed > 0)
    ui::ShowMessage(std::to_string(RecordsNamed) + " " + KindInMessages(kind) +
                        " records without a name are named " + NoName,
                    "Key Files", 10);
}

// The name a key file is built under: the key file's name with the last
// letter of its extension made '$' (RECIPE.KE$).  Only a complete key file
// is renamed into place, so an interrupted rebuild leaves the old key file
// or none, and the next open offers the rebuild again.
std::string BuildingName(const std::string& keyName) {
  std::string name = keyName;
  name.back() = '$';
  return name;
}

// The rebuild's changes to the data file (a repaired free chain, freed
// reminders, renamed records) go first through here: the old key file goes
// before the data file changes under it, so that whatever interrupts the
// rebuild leaves no key file that disagrees with the records.
struct DataWrites {
  const std::string& KeyName;
  bool Started = false;
  void Begin() {
    if (Started) return;
    Started = true;
    if (platform::EntryExists(KeyName)) platform::EraseFile(KeyName);
    platform::TakeIoResult();
  }
};

// The complete key file takes the place of the old one: it is closed and
// put over the old name (ReplaceFile flushes it to stable storage first and
// the directory after), and opened again under that name (true = open).
bool PutInPlace(FileId keyId, store::KeyFile& key, const std::string& keyName) {
  const FileDescription& d = FileTable[keyId];
  store::CloseKeyFile(key);
  const std::string building = key.Data.Name;
  platform::ReplaceFile(building, keyName);
  store::LastIoError = static_cast<std::int16_t>(platform::TakeIoResult());
  store::AbortOnIoError(key.Data, 0);
  return store::OpenKeyFile(key, keyName, d.KeyLength, d.AllowDuplicates);
}

void ReportRepairedHeader(FileKind kind, store::HeaderRepair repair) {
  if (repair == store::HeaderRepair::None) return;
  const std::string what =
      repair == store::HeaderRepair::Header ? "the header of the " : "the list of free slots in the ";
  ui::ShowMessage("Rebuilt " + what + KindInMessages(kind) + " data file", "Key Files", 10);
}

bool RebuildKey(FileId keyId, store::KeyFile& key, store::DataFile& data, const char* label) {
  const FileDescription& d = FileTable[keyId];
  RecordsRenamed = 0;
  RecordsNamed = 0;
  const std::string keyName = FilePath(keyId);
  if (!store::CreateKeyFile(key, BuildingName(keyName), d.KeyLength, d.AllowDuplicates)) return false;
  OpenFlag(keyId) = true;
  DataWrites writes{keyName};

  // A header left damaged by a crash, a bad copy or a zeroed slot (its free
  // chain, its version) is made again from the slots' status words, before
  // any record is freed below.
  store::HeaderRepair repaired = store::HeaderRepair::None;
  if (!store::FreeChainSound(data) || !store::HeaderWordsSound(data)) {
    writes.Begin();
    repaired = store::RepairHeader(data);
    // The repaired header goes to stable storage at once (a close and an
    // open), before the new key file can take the old one's place.
    const std::string name = data.Name;
    const int size = data.RecordSize;
    data.SyncAtClose = true;
    store::CloseDataFile(data);
    if (!store::OpenDataFile(data, name, size)) {
      // Gone since the close: the records below cannot be read.
      store::LastIoError = 2;  // file not found
      store::AbortOnIoError(data, 0);
    }
  }

  const int n = store::RecordSlots(data) - 1;
  ui::DrawScreenFrame(ui::FrameMode::ProcessingNoAbort);
  std::vector<int> duplicates, nameless;
  for (int i = 1; i <= n; ++i) {
    ui::ShowProgress(label, i, n);
    store::ReadRecord(data, i, &Record);
    if (store::SlotStatus(&Record) != 0) continue;
    std::string k = RecordKey(keyId, &Record);
    if (d.Key == KeyKind::Reminder && k.empty()) {
      // Without complete dates a reminder cannot be stored at all.
      writes.Begin();
      store::FreeRecord(data, i);
      continue;
    }
    if (d.Key == KeyKind::Name && ui::Trim(k).empty()) {
      nameless.push_back(i);
      continue;
    }
    if (!store::InsertKey(key, i, k)) duplicates.push_back(i);
  }
  // Every original name is in the key file now, so a new name never takes
  // the name of a record further on.
  NextSuffixes next;
  if (!duplicates.empty()) writes.Begin();
  for (int slot : duplicates) {
    if (d.Key == KeyKind::SupplierSection)
      RenameInComboKey(slot, next);
    else
      RenameInNameKey(keyId, key, data, slot, next, false);
  }
  if (!nameless.empty()) writes.Begin();
  for (int slot : nameless) RenameInNameKey(keyId, key, data, slot, next, true);
  if (!PutInPlace(keyId, key, keyName)) {
    OpenFlag(keyId) = false;
    return false;
  }
  ReportRepairedHeader(d.Kind, repaired);
  ReportRenamed(d.Kind);
  return true;
}

}  // namespace

bool RebuildIngredientKey() {
  const bool rebuilt =
      RebuildKey(IngredientKeyFile, IngredientNameKey, IngredientData, "Rebuilding Ingredient Key");
  MarkPickerListsStale();
  return rebuilt;
}

bool RebuildSupplierSectionKey() {
  const bool rebuilt = RebuildKey(SupplierSectionKeyFile, IngredientComboKey, IngredientData,
                                  "Rebuilding Ingred Combo Key");
  MarkPickerListsStale();
  return rebuilt;
}

bool RebuildRecipeKey() {
  return RebuildKey(RecipeKeyFile, RecipeNameKey, RecipeData, "Rebuilding Recipe Key");
}

bool RebuildMealKey() {
  return RebuildKey(MealKeyFile, MealNameKey, MealData, "Rebuilding Meal Key");
}

bool RebuildPlanKey() {
  return RebuildKey(PlanKeyFile, PlanNameKey, PlanData, "Rebuilding Plan Key");
}

bool RebuildReminderKey() {
  return RebuildKey(ReminderKeyFile, ReminderDateKey, ReminderData, "Rebuilding Reminder Key");
}

}  // namespace food
