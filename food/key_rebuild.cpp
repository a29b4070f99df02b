// Key rebuilds: a key file made anew from the live records of its data file.
// This is also the repair for a key file that was not closed, or damaged.
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace food {

int RecordsRenamed = 0;

namespace {

// Room for the largest record.
std::uint8_t RecordBuffer[sizeof(RecipeRecord)];

platform::ShortString<20>& NameField(FileId dataFile, std::uint8_t* record) {
  switch (dataFile) {
    case IngredientDataFile: return reinterpret_cast<IngredientRecord*>(record)->Name;
    case MealDataFile: return reinterpret_cast<MealRecord*>(record)->Name;
    case PlanDataFile: return reinterpret_cast<PlanRecord*>(record)->Name;
    default: return reinterpret_cast<RecipeRecord*>(record)->Name;
  }
}

// Whether the key is in the file (exactly, without the comment rule).
bool KeyTaken(store::KeyFile& file, const std::string& key) {
  int ref = 0;
  std::string k = key;
  store::ExactSearch(file, ref, k);
  return store::StoreOk;
}

// The n-th candidate for a new name: the old name with "~n", cut to fit.
std::string Candidate(const std::string& name, int n) {
  std::string suffix(1, '~');
  suffix += std::to_string(n);
  const std::size_t room = 20 - suffix.size();
  return name.substr(0, std::min(name.size(), room)) + suffix;
}

// A record whose name another record (with a lower number) already holds in
// the name key file: it gets the first free candidate name, written into the
// record, and that name's key.
void RenameInNameKey(FileId keyId, store::KeyFile& key, store::DataFile& data, int slot) {
  const FileDescription& d = FileTable[keyId];
  store::ReadRecord(data, slot, RecordBuffer);
  platform::ShortString<20>& name = NameField(d.DataFile, RecordBuffer);
  const std::string old = name.str();
  for (int n = 2;; ++n) {
    std::string candidate = Candidate(old, n);
    if (KeyTaken(key, candidate)) continue;
    name.assign(candidate);
    store::WriteRecord(data, slot, RecordBuffer);
    store::InsertKey(key, slot, candidate);
    ++RecordsRenamed;
    return;
  }
}

// The same for the supplier-section key file: the new name must be free in
// both ingredient key files, and the name key (when open) follows.
void RenameInComboKey(int slot) {
  store::ReadRecord(IngredientData, slot, RecordBuffer);
  IngredientRecord& record = *reinterpret_cast<IngredientRecord*>(RecordBuffer);
  const std::string old = record.Name.str();
  const bool nameKeyOpen = FileOpen[IngredientKeyFile];
  for (int n = 2;; ++n) {
    std::string candidate = Candidate(old, n);
    if (nameKeyOpen && KeyTaken(IngredientNameKey, candidate)) continue;
    record.Name.assign(candidate);
    std::string combo = SupplierSectionKey(record);
    if (KeyTaken(IngredientComboKey, combo)) continue;
    store::WriteRecord(IngredientData, slot, RecordBuffer);
    store::InsertKey(IngredientComboKey, slot, combo);
    if (nameKeyOpen) {
      // The old name's entry goes only when it is this record's.
      int ref = 0;
      std::string k = old;
      store::ExactSearch(IngredientNameKey, ref, k);
      if (store::StoreOk && ref == slot) {
        k = old;
        store::RemoveKey(IngredientNameKey, slot, k);
      }
      store::InsertKey(IngredientNameKey, slot, candidate);
    }
    ++RecordsRenamed;
    return;
  }
}

void ReportRenamed(char letter) {
  if (RecordsRenamed == 0) return;
  ui::ShowMessage("Renamed " + std::to_string(RecordsRenamed) + " " + FileKindName(letter, 'C') +
                      " records with duplicate names",
                  "Key Files", 10);
}

void RebuildKey(FileId keyId, store::KeyFile& key, store::DataFile& data, const char* label) {
  const FileDescription& d = FileTable[keyId];
  RecordsRenamed = 0;
  store::CreateKeyFile(key, FilePath(keyId), d.KeyLength, d.AllowDuplicates);
  if (!store::StoreOk) return;
  OpenFlag(keyId) = true;

  const int n = store::RecordSlots(data) - 1;
  shell::DrawScreenFrame('p');
  std::vector<int> duplicates;
  for (int i = 1; i <= n; ++i) {
    ui::ShowProgress(label, i, n);
    store::ReadRecord(data, i, RecordBuffer);
    if (store::SlotStatus(RecordBuffer) != 0) continue;
    std::string k = RecordKey(keyId, RecordBuffer);
    if (d.Key == KeyKind::Reminder && k.empty()) {
      // Without complete dates a reminder cannot be stored at all.
      store::FreeRecord(data, i);
      continue;
    }
    store::InsertKey(key, i, k);
    if (!store::StoreOk) duplicates.push_back(i);
  }
  // Every original name is in the key file now, so a new name never takes
  // the name of a record further on.
  for (int slot : duplicates) {
    if (d.Key == KeyKind::SupplierSection)
      RenameInComboKey(slot);
    else
      RenameInNameKey(keyId, key, data, slot);
  }
  store::StoreOk = true;
  ReportRenamed(d.Letter);
}

}  // namespace

void RebuildIngredientKey() {
  RebuildKey(IngredientKeyFile, IngredientNameKey, IngredientData, "Rebuilding Ingredient Key");
  MarkPickerListsStale();
}

void RebuildSupplierSectionKey() {
  RebuildKey(SupplierSectionKeyFile, IngredientComboKey, IngredientData,
             "Rebuilding Ingred Combo Key");
  MarkPickerListsStale();
}

void RebuildRecipeKey() {
  RebuildKey(RecipeKeyFile, RecipeNameKey, RecipeData, "Rebuilding Recipe Key");
}

void RebuildMealKey() { RebuildKey(MealKeyFile, MealNameKey, MealData, "Rebuilding Meal Key"); }

void RebuildPlanKey() { RebuildKey(PlanKeyFile, PlanNameKey, PlanData, "Rebuilding Plan Key"); }

void RebuildReminderKey() {
  RebuildKey(ReminderKeyFile, ReminderDateKey, ReminderData, "Rebuilding Reminder Key");
}

}  // namespace food
