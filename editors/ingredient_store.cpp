// The ingredient file's add and update steps, and the commands of the
// editor that change the whole record: Multiply Record Quantities and Copy
// Other Record.
#include <cstring>
#include <string>

#include "editors/ingredient_editor.h"
#include "editors/ingredient_fields.h"
#include "editors/quick_look.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/refigure.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace editors {

namespace {

namespace key = ui::key;

// A store of the ingredient group that failed (a key the file refused).
void ReportKeyRefused(const std::string& name) {
  ui::ShowMessage("Cannot store the key of " + name + ", rebuild the key files", "", 100);
}

void AddRecordKeys(const food::IngredientRecord& record, int n) {
  std::string name = record.Name.str();
  if (!store::InsertKey(food::IngredientNameKey, n, name)) ReportKeyRefused(record.Name.str());
  std::string combo = food::SupplierSectionKey(record);
  store::InsertKey(food::IngredientComboKey, n, combo);
}

// The shopping list files an ingredient under its supplier-section key: an
// entry of the record under its old key moves to the new one (keeping the
// quantity to buy, which is in the record).
void MoveOnShoppingList(int recordNumber, const std::string& oldKey, const std::string& newKey) {
  store::KeyFile list;
  if (!store::OpenKeyFile(list, food::ShoppingListFile, food::ShoppingListKeyLength, false)) return;
  int ref = 0;
  std::string key = oldKey;
  if (store::ExactSearch(list, ref, key) && ref == recordNumber) {
    key = oldKey;
    store::RemoveKey(list, recordNumber, key);
    key = newKey;
    store::InsertKey(list, recordNumber, key);
    list.Data.SyncAtClose = true;
  }
  store::CloseKeyFile(list);
}

void DrawRecord(food::IngredientRecord& record) {
  DrawIngredientValues(record, IngredientMode::Editing);
}

// More records than this to refigure take more than a moment: they are
// refigured on the processing frame, where Esc stops them.
constexpr long QuietRefigures = 40;

// Refigures the recipes, meals and plans that use the ingredient just
// stored (`before`: as it was stored until now, null for a new one), when
// its figures changed; those that named it by its old name too.  Returns
// how many were refigured for line 25 ("3 records", "5 of 12 records"),
// empty when none.  Stopped by Esc, it leaves the reminder to update the
// costs.
std::string RefigureUsers(const food::IngredientRecord* before, const food::IngredientRecord& after) {
  if (before != nullptr && nutrition::SameFigures(*before, after)) return "";
  std::vector<std::string> names{after.Name.str()};
  if (before != nullptr) names.push_back(before->Name.str());
  const nutrition::FigureUsers users = nutrition::FindUsers(names);
  const long total = users.Count();
  if (total == 0) return "";
  const bool framed = total > QuietRefigures;
  ui::SavedScreen screen;
  if (framed) {
    ui::SaveScreen(screen);
    ui::DrawScreenFrame(ui::FrameMode::Processing);
  }
  const nutrition::Refigured done = nutrition::RefigureUsers(
      users, framed ? nutrition::RefigureProgress::Shown : nutrition::RefigureProgress::Quiet);
  if (framed) ui::RestoreScreen(screen);
  if (done.Stopped) food::IngredientChanged = true;
  const std::string counted = done.Stopped ? std::to_string(done.Records) + " of " + std::to_string(total)
                                           : std::to_string(done.Records);
  return counted + (total == 1 ? " record" : " records");
}

}  // namespace

void AddIngredient(food::IngredientRecord& record) {
  nutrition::FillExchangesWhenOn(record);
  const std::string combo = food::SupplierSectionKey(record);
  int n = 0;
  store::StoreNewRecord(food::IngredientData, n, &record);
  AddRecordKeys(record, n);
  food::AddToSortedList(food::Picker.Suppliers, combo.substr(0, 15));
  food::AddToSortedList(food::Picker.Sections, combo.substr(15, 15));
  food::ReopenFiles(FileKind::Ingredient);
  food::MarkPickerListsStale();
  // Recipes that named it before it was there are figured now.
  const std::string refigured = RefigureUsers(nullptr, record);
  const std::string added = record.Name.str() + " added to ingredient file";
  ui::ShowMessage(refigured.empty() ? added : added + "; " + refigured + " refigured", "", 0);
}

void UpdateIngredient(food::IngredientRecord& record, int& recordNumber, std::string& oldName,
                      IngredientUpdate what) {
  if (what == IngredientUpdate::RecordOnly) {
    store::WriteRecord(food::IngredientData, recordNumber, &record);
    return;
  }
  nutrition::FillExchangesWhenOn(record);
  // The record as stored: its keys are the ones replaced, whatever the
  // editor's buffer was taken for, and its figures tell what the users of
  // the ingredient must refigure.
  food::IngredientRecord before;
  store::ReadRecord(food::IngredientData, recordNumber, &before);
  const std::string oldCombo = food::SupplierSectionKey(before);
  store::WriteRecord(food::IngredientData, recordNumber, &record);

  const std::string combo = food::SupplierSectionKey(record);
  if (combo != oldCombo) {
    std::string old = oldCombo;
    store::RemoveKey(food::IngredientComboKey, recordNumber, old);
    std::string fresh = combo;
    store::InsertKey(food::IngredientComboKey, recordNumber, fresh);
    MoveOnShoppingList(recordNumber, oldCombo, combo);
    food::MarkPickerListsStale();
  }
  const std::string name = record.Name.str();
  if (name != oldName) {
    std::string old = oldName;
    store::RemoveKey(food::IngredientNameKey, recordNumber, old);
    std::string fresh = name;
    if (!store::InsertKey(food::IngredientNameKey, recordNumber, fresh)) ReportKeyRefused(name);
    food::MarkPickerListsStale();
  }
  food::ReopenFiles(FileKind::Ingredient);
  oldName = name;
  // The recipes, meals and plans that use it take its new figures at once.
  const std::string refigured = RefigureUsers(&before, record);
  int ref = 0;
  std::string at = name;
  (void)store::SeekKey(food::IngredientNameKey, ref, at);  // the position only
  ui::ShowMessage(refigured.empty() ? name + " updated in ingredient file"
                                     : refigured + " refigured with the new figures of " + name,
                  "", 0);
}

std::uint8_t MultiplyIngredient(food::IngredientRecord& record, bool& changed) {
  ui::SavedPromptLine savedLine;
  ui::SavePromptLine(savedLine);
  ui::ClearPromptLine();
  ui::SetColours(ui::White, ui::Blue, ui::Mono::Normal);
  ui::WriteAt(3, 23, "New measurement:          Number to multiply old values:");
  const ui::KeySet keys =
      ui::MakeKeySet({key::PreviousField, key::NextField, key::Quit, state::UnwindCode, key::Click});
  // The dialog's own answers are no change of the record.
  std::string measure, factor;
  int at = 0;
  std::uint8_t k = key::Multiply;
  for (;;) {
    ui::SetColours(ui::White, ui::Brown, ui::Mono::Reverse);
    if (at == 0) {
      ui::WriteAt(19, 23, "   ");
      k = ui::EditField(measure, 19, 23, 3, ui::PrintableChars(), "Multiply Information", keys, k).Key;
      if (k != key::Quit && k != state::UnwindCode) {
        const std::string proposed =
            measures::TableFactor(ui::Trim(record.Measurement.view()), ui::Trim(measure));
        if (!proposed.empty() && proposed.size() <= 4) {
          factor = proposed;
          ui::WriteAt(59, 23, factor + std::string(4 - factor.size(), ' '));
        }
      }
    } else {
      k = ui::EditField(factor, 59, 23, 4, ui::NumberChars(), "Multiply Information", keys, k).Key;
    }
    if (k == key::NextField && at == 0) at = 1;
    else if (k == key::PreviousField && at == 1) at = 0;
    else if (k == key::Click && (ui::MouseRow == 23 || ui::MouseRow == 24)) at = ui::MouseColumn < 38 ? 0 : 1;
    else break;
  }
  ui::RestorePromptLine(savedLine);
  if (k == state::UnwindCode) return k;
  if (k == key::Quit || ui::Trim(factor).empty()) return key::Multiply;
  std::string checked = factor;
  float f = 0;
  ui::ParseNumber(checked, f);
  if (checked == "err" || f == 0) {
    ui::ShowMessage("illegal real number, please re-enter", "", 10);
    return key::Multiply;
  }
  changed = true;
  // An empty answer keeps the measurement: figures without one could not be
  // converted at all.
  if (!ui::Trim(measure).empty()) record.Measurement = ui::Trim(measure);
  nutrition::ConvertedIngredient converted;
  nutrition::IngredientToTotals(record, converted);
  // The figures lie unaligned in the packed record: worked on as a copy.
  float values[food::TotalsCount];
  static_assert(sizeof values == sizeof converted.Totals);
  std::memcpy(values, &converted.Totals, sizeof values);
  const int stockSlot = 12 + nutrition::slot::InStock;
  const float stock = values[stockSlot];
  for (float& v : values) v *= f;
  // The stock counts measurements: fewer of them when each is larger.
  values[stockSlot] = stock / f;
  std::memcpy(&converted.Totals, values, sizeof values);
  const float volume = converted.VolumeAmount;
  const float other = converted.OtherAmount;
  converted.VolumeAmount = volume * f;
  converted.OtherAmount = other * f;
  nutrition::TotalsToIngredient(converted, record);
  DrawRecord(record);
  return key::Multiply;
}

std::uint8_t CopyOtherIngredient(food::IngredientRecord& record, const std::string& oldName,
                                 bool& changed) {
  if (const int ref =
          PickRecordToCopy(food::PickerList::Ingredients, Loop.FindText.str(), food::IngredientNameKey)) {
    const platform::ShortString<20> kept = record.Name;
    store::ReadRecord(food::IngredientData, ref, &record);
    record.Name = kept;
    changed = true;
    ui::ShowMessage("Information copied from " + Loop.FindText.str(), "", 0);
    DrawRecord(record);
  }
  if (!oldName.empty()) {
    int ref = 0;
    std::string name = oldName;
    (void)store::LookUpKey(food::IngredientNameKey, ref, name);  // back onto it
  }
  return state::Unwinding() ? state::UnwindCode : key::CopyRecord;
}

void DrawIngredientQuickLook(int recordNumber) {
  food::IngredientRecord record;
  store::ReadRecord(food::IngredientData, recordNumber, &record);
  DrawInsideQuickLook([&] {
    DrawIngredientScreen(IngredientMode::Editing);
    DrawIngredientValues(record, IngredientMode::Editing);
  });
}

namespace {

IngredientMode ModeOf(FileKind kind) {
  return kind == FileKind::ShoppingList ? IngredientMode::ShoppingList : IngredientMode::Editing;
}

void DrawScreen(FileKind kind) {
  DrawIngredientScreen(ModeOf(kind));
}

ui::EditEnd Edit(RecordBuffer& record, FileKind kind, std::string& oldName, const ui::KeySet& exitKeys,
                 std::uint8_t enteredWith) {
  return EditIngredient(record.Ingredient, ModeOf(kind),
                        oldName, exitKeys, enteredWith);
}

void Add(RecordBuffer& record) { AddIngredient(record.Ingredient); }

void Update(RecordBuffer& record, int& recordNumber, std::string& oldName) {
  UpdateIngredient(record.Ingredient, recordNumber, oldName);
}

void UpdateOnList(RecordBuffer& record, int& recordNumber, std::string& oldName) {
  UpdateIngredient(record.Ingredient, recordNumber, oldName, IngredientUpdate::RecordOnly);
}

}  // namespace

const RecordEditor IngredientEditorSteps{DrawScreen, Edit, Add, Update};
const RecordEditor ShoppingListEditorSteps{DrawScreen, Edit, Add, UpdateOnList};

}  // namespace editors
