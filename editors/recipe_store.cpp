// The recipe screen (labels and field contents), the add and update steps of
// the recipe and meal files, and the editor's place in the record loop.
#include <string>

#include "editors/quick_look.h"
#include "editors/recipe_editor.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace editors {

namespace {

bool IsMeal(FileKind file) { return file == FileKind::Meal; }

// The recipe or the meal file.
food::KindGlobals Files(bool meal) { return food::GlobalsOf(meal ? FileKind::Meal : FileKind::Recipe); }

int Colour(FileKind file) {
  return IsMeal(file) ? state::Settings.MealColour : state::Settings.RecipeColour;
}

// Field texts never pass their widths.
std::string Padded(const std::string& text, int width) {
  return nutrition::PadRight(text, static_cast<std::size_t>(width));
}
// Trimming first means blanks stored with the text do not count towards the width, so " 4" and "4"
// end in the same column.
std::string RightAligned(const std::string& text, int width) {
  return nutrition::PadLeft(ui::Trim(text), static_cast<std::size_t>(width));
}

// The cost shown: for all servings when it was figured, else the stored
// value itself (0, or the error marker).  Six columns: a cost too large for
// two decimals loses decimals first, then is written with its power of ten.
std::string CostText(const food::RecipeRecord& record) {
  constexpr int Width = 6;
  float cost = nutrition::StoredTotals(record).Basic[0];
  // The stored total is per serving: 0.75 with 4 servings shows as 3.00. Servings that read as 0
  // count as 1. Zero and the negative error marker skip this step, so the marker is never scaled.
  if (cost > 0) {
    float servings = ui::NumberValue(record.Servings.view());
    if (servings == 0) servings = 1;
    cost *= servings;
  }
  // 1234.56 needs seven characters with two decimals, so the second pass writes it as 1234.6. Only
  // a number too wide even without decimals reaches the line below the loop.
  for (int decimals = 2; decimals >= 0; --decimals) {
    const std::string text = nutrition::FixedNumber(cost, Width, decimals);
    if (static_cast<int>(text.size()) <= Width) return text;
  }
  return RightAligned(ui::FormatNumber(cost, Width), Width);
}

// By the time this is shown the record is already written to the data file and only its name key
// is lacking, hence the advice to rebuild.
void ReportKeyRefused(const std::string& name) {
  ui::ShowMessage("Cannot store the key of " + name + ", rebuild the key files", "", 100);
}

}  // namespace

void DrawRecipeLabels(FileKind file) {
  const bool meal = IsMeal(file);
  ui::DrawRecordFrame(meal ? "MEAL FILE" : "RECIPE FILE", Colour(file));
  ui::SetColours(Colour(file) + 8, ui::Black, ui::Mono::Dim);
  ui::WriteAt(3, 5, "Name:");
  // Both labels end in column 37, so the one value position in DrawRecipeFields, column 38, serves
  // either file.
  if (meal)
    ui::WriteAt(29, 5, "Category:");
  else
    ui::WriteAt(30, 5, "Cuisine:");
  // The gap after "Servings:" holds the three-column value at 64, and "Cost:" ends at 72, just
  // before the cost at 73. Moving a label means moving its value in DrawRecipeFields too.
  ui::WriteAt(55, 5, "Servings:    Cost:");
  // The blanks after "Comment:" bring it to the 11 characters of "Directions:".
  ui::WriteAt(3, 7, meal ? "Comment:   " : "Directions:");
  ui::DrawSeparator(9);
  ui::SetColours(Colour(file) + 8, ui::Black, ui::Mono::Dim);
  ui::WriteAt(6, 10, "Qty  Meas Ingredient/Recipe            Qty  Meas Ingredient/Recipe");
  ui::DrawSeparator(21);
}

void DrawRecipeFields(const food::RecipeRecord& record, FileKind file) {
  ui::HideMouse();
  store::DataFile& data = *Files(IsMeal(file)).Data;
  // The count is asked only of an open data file; a closed one shows 0.
  const int count = data.Handle.IsOpen() ? store::LiveRecords(data) : 0;
  ui::SetColours(ui::Black, Colour(file), ui::Mono::Reverse);
  ui::WriteAt(40, 3, RightAligned(std::to_string(count), 5));
  ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
  ui::WriteAt(8, 5, Padded(record.Name.str(), 20));
  // For a meal this field holds the category, because meals are handled in recipe form.
  ui::WriteAt(38, 5, Padded(record.Cuisine.str(), 15));
  ui::WriteAt(64, 5, RightAligned(record.Servings.str(), 3));
  ui::WriteAt(73, 5, CostText(record));
  // Only the first of the 16 direction lines has room here; for a meal it is the comment.
  ui::WriteAt(3, 8, Padded(record.Directions[0].str(), DirectionWidth));
  DrawRecipeLines(record);
}

void AddRecipe(food::RecipeRecord& record, FileKind file) {
  const bool meal = IsMeal(file);
  AddRecipeUnflushed(record, file);
  food::ReopenFiles(meal ? FileKind::Meal : FileKind::Recipe);
  ui::ShowMessage(record.Name.str() + (meal ? " added to Meal file" : " added to Recipe file"), "", 0);
}

void AddRecipeUnflushed(food::RecipeRecord& record, FileKind file) {
  const bool meal = IsMeal(file);
  // The totals are figured before the record is written, so that it is stored with them and not
  // with those of its earlier lines.
  nutrition::StartRollUp(record);
  int error = 0;
  nutrition::RollUpRecipe(record, error, meal ? FileKind::Meal : FileKind::Recipe);
  store::DataFile& data = *Files(meal).Data;
  store::KeyFile& names = *Files(meal).NameKey;
  // A meal file's records are the first part of the buffer and the comment
  // in the place of the first direction line: the meal form.
  int n = 0;
  // StoreNewRecord gives n the new record's number, which the name key must point to, so the
  // record goes in before its key.
  store::StoreNewRecord(data, n, &record);
  std::string name = record.Name.str();
  if (!store::InsertKey(names, n, name)) ReportKeyRefused(record.Name.str());
}

// The empty old name keeps the search from being skipped as an unchanged name. An empty name
// counts as not in use, and the changed flag is a throwaway.
bool RecipeNameInUse(const std::string& name) {
  bool changed = false;
  return CheckRecordName(food::RecipeNameKey, "", name, 0, changed, NameCheck::Quietly);
}

void UpdateRecipe(food::RecipeRecord& record, FileKind file, int& recordNumber, std::string& oldName) {
  const bool meal = IsMeal(file);
  nutrition::StartRollUp(record);
  int error = 0;
  nutrition::RollUpRecipe(record, error, meal ? FileKind::Meal : FileKind::Recipe);
  store::DataFile& data = *Files(meal).Data;
  store::KeyFile& names = *Files(meal).NameKey;
  store::WriteRecord(data, recordNumber, &record);
  const std::string name = record.Name.str();
  // The record keeps its number, so the key is replaced only when the name differs. The comparison
  // is exact: "soup" changed to "Soup" also gets a new key. The old key must go out under the name
  // it was filed with.
  if (name != oldName) {
    std::string old = oldName;
    store::RemoveKey(names, recordNumber, old);
    std::string fresh = name;
    if (!store::InsertKey(names, recordNumber, fresh)) ReportKeyRefused(name);
  }
  food::ReopenFiles(meal ? FileKind::Meal : FileKind::Recipe);
  int ref = 0;
  // Sets the key file on this record's name again after the reopening; the number and text found
  // are not used.
  std::string at = name;
  (void)store::SeekKey(names, ref, at);  // the position only
  if (nutrition::StoredTotals(record).Basic[0] < 0)
    ui::ShowMessage(name + " updated in with errors", "", 10);
  else
    ui::ShowMessage(name + " updated in file", "", 0);
  // The record loop passes its own key text here, and it must follow a rename, or the loop would
  // look for the record under a key just removed.
  oldName = name;
}

// Quick Look: the recipe screen.
void DrawRecipeQuickLook(FileKind file, int recordNumber) {
  // A local record is filled, so the one being edited in the loop's buffer stays untouched.
  food::RecipeRecord record;
  nutrition::ReadAsRecipe(file, recordNumber, record);
  DrawInsideQuickLook([&] {
    DrawRecipeLabels(file);
    DrawRecipeFields(record, file);
  });
}

namespace {

void DrawScreen(FileKind file) { DrawRecipeLabels(IsMeal(file) ? FileKind::Meal : FileKind::Recipe); }

ui::EditEnd Edit(RecordBuffer& record, FileKind file, std::string& oldName, const ui::KeySet& exitKeys,
                 std::uint8_t enteredWith) {
  // Both files use the buffer's Recipe member; only the file kind tells EditRecipe which form to
  // show.
  return EditRecipe(record.Recipe, file, oldName, exitKeys, enteredWith);
}

// The loop calls Add and Update without a file kind, so each file has its own small functions that
// supply it.
void AddRecipeRecord(RecordBuffer& record) { AddRecipe(record.Recipe, FileKind::Recipe); }
void AddMealRecord(RecordBuffer& record) { AddRecipe(record.Recipe, FileKind::Meal); }

void UpdateRecipeRecord(RecordBuffer& record, int& recordNumber, std::string& oldName) {
  UpdateRecipe(record.Recipe, FileKind::Recipe, recordNumber, oldName);
}
void UpdateMealRecord(RecordBuffer& record, int& recordNumber, std::string& oldName) {
  UpdateRecipe(record.Recipe, FileKind::Meal, recordNumber, oldName);
}

}  // namespace

// The steps are given by position: draw, edit, add, update. HasRecordEditor reports an editor only
// when all four are set.
const RecordEditor RecipeEditorSteps{DrawScreen, Edit, AddRecipeRecord, UpdateRecipeRecord};
const RecordEditor MealEditorSteps{DrawScreen, Edit, AddMealRecord, UpdateMealRecord};

}  // namespace editors
