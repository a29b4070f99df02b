// The field loop of the recipe and meal editor and the commands that concern
// the record on screen.
#include "editors/recipe_editor.h"

#include <algorithm>
#include <string>

#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/roll_up.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace editors {

// Shared by the editor's functions outside this file as well: EditDirections loads its undo line
// from here and stores it back, so a deleted line can be brought back in a later visit. File must
// be set before positions are read or saved, because it chooses which set of settings is used.
RecipeEditorState RecipeEditor;
// Value-initialised, so a hook stays null until it is set. The commands that use hooks test for
// null and then just redraw the record.
RecipeEditorHooks RecipeHooks{};

// Leaves the saved field and line positions alone, since those live in the settings and not in
// RecipeEditor.
void ResetRecipeEditor() {
  RecipeEditor.File = FileKind::Recipe;
  RecipeEditor.UndoLine.clear();
  RecipeEditor.Importing = false;
}

// Meals and recipes remember their places separately, so moving about in one does not shift the
// cursor of the other.
int RecipePosition(RecipePlace place) {
  const state::SettingsBlock& s = state::Settings;
  return RecipeEditor.File == FileKind::Meal ? s.MealEditorPositions[place] : s.RecipeEditorPositions[place];
}

void SetRecipePosition(RecipePlace place, int value) {
  const auto v = static_cast<std::int16_t>(value);
  if (RecipeEditor.File == FileKind::Meal)
    state::Settings.MealEditorPositions[place] = v;
  else
    state::Settings.RecipeEditorPositions[place] = v;
}

namespace {

namespace key = ui::key;
using state::Unwinding;

bool IsMeal(FileKind file) { return file == FileKind::Meal; }

// Whatever is not a meal is looked up among the recipes, the same rule EditRecipe uses to
// normalise its file.
store::KeyFile& NameKey(FileKind file) {
  return *food::GlobalsOf(IsMeal(file) ? FileKind::Meal : FileKind::Recipe).NameKey;
}

void ValueColours() { ui::SetColours(ui::White, ui::Black, ui::Mono::Normal); }

// What the field steps share while the editor is on one record: the exit
// keys of its fields and whether the record changed.
struct Session {
  // A reference, so the caller's key set must outlive the session. A field that needs more keys
  // makes a copy, as EditCuisine does.
  const ui::KeySet& Keys;
  bool Changed = false;
};

// Edits one text in its place, the field ending on keys; returns the key it
// ended with.
template <std::size_t N>
std::uint8_t EditText(platform::ShortString<N>& text, int column, int line, const ui::FieldChars& chars,
                      const std::string& help, Session& session, std::uint8_t enteredWith,
                      const ui::KeySet& keys) {
  // The field works on a copy, and the capacity N of the record's text is passed as its length, so
  // the column width on screen follows the record's type.
  std::string s = text.str();
  ValueColours();
  const ui::EditEnd end = ui::EditField(s, column, line, static_cast<int>(N), chars, help, keys, enteredWith);
  text.clear();
  text = s;
  // Set but not assigned from end.Changed, otherwise passing through an untouched field would
  // forget an earlier change.
  if (end.Changed) session.Changed = true;
  return end.Key;
}

template <std::size_t N>
std::uint8_t EditText(platform::ShortString<N>& text, int column, int line, const ui::FieldChars& chars,
                      const std::string& help, Session& session, std::uint8_t enteredWith) {
  return EditText(text, column, line, chars, help, session, enteredWith, session.Keys);
}

// Puts the name key file on the record's own name again (the commands look
// other records up).
void PositionOn(FileKind file, const std::string& name) {
  // A new record has no name to seek yet, so the key file stays where it is.
  if (name.empty()) return;
  int ref = 0;
  std::string at = name;
  (void)store::SeekKey(NameKey(file), ref, at);  // the position only
}

// After an output or a window over the screen: the whole screen again (the
// viewer leaves nothing of the frame).
void Redraw(const food::RecipeRecord& record, FileKind file) {
  DrawRecipeLabels(file);
  DrawRecipeFields(record, file);
}

std::uint8_t EditName(food::RecipeRecord& record, FileKind file, const std::string& oldName,
                      const std::string& help, Session& s, std::uint8_t enteredWith) {
  std::uint8_t key = enteredWith;
  // The field is entered again for as long as CheckRecordName returns true, each time with the key
  // that last ended it.
  do {
    key = EditText(record.Name, 8, 5, ui::PrintableChars(), help, s, key);
    // While unwinding, an empty name skips the check, so leaving the program's screens is not held
    // up by a record that was never named.
    if (key == state::UnwindCode && record.Name.empty()) break;
  } while (CheckRecordName(NameKey(file), oldName, record.Name.str(), key, s.Changed));
  return key;
}

std::uint8_t EditCuisine(food::RecipeRecord& record, FileKind file, Session& s, std::uint8_t enteredWith) {
  // Ctrl-G is added to a copy, so it ends this field without becoming an exit key of the others.
  ui::KeySet withList = s.Keys;
  withList.set(key::GetList);
  ui::ShowHint("press ^G to Get a list", 5);
  const std::uint8_t ended = EditText(record.Cuisine, 38, 5, ui::PrintableChars(),
                                      IsMeal(file) ? "Meal File" : "Recipe File", s, enteredWith, withList);
  ui::ShowMessage("", "", 0);
  if (ended != key::GetList) return ended;
  const food::PickerList list = IsMeal(file) ? food::PickerList::Categories : food::PickerList::Cuisines;
  const food::Picked picked = food::PickRecord(list, record.Cuisine.str());
  if (picked.Chosen()) s.Changed = true;
  if (!picked.Name.empty()) {
    record.Cuisine.clear();
    record.Cuisine = picked.Name;
    ValueColours();
    std::string shown = record.Cuisine.str();
    // Padded to the 15 columns of the field, so a shorter name wipes out the rest of a longer one.
    shown.resize(15, ' ');
    ui::WriteAt(38, 5, shown);
  }
  // Closing the list without a pick also goes on to the next field, with the old text kept.
  return Unwinding() ? state::UnwindCode : key::NextField;
}

// The commands return the command the editor goes on with: their own code,
// or the unwind code.
std::uint8_t PrintCommand(food::RecipeRecord& record, FileKind file) {
  std::string answer;
  const std::uint8_t ended = ui::PromptLine(answer, "Multiply before outputing by", 4, ui::NumberChars(),
                                            "1", "PRINT RECORD");
  // Returns the print code and not Quit, so Esc at the question ends the command without being
  // handed on as a wish to leave the record.
  if (ended == key::Quit) return key::Print;
  if (Unwinding()) return state::UnwindCode;
  float m = ui::NumberValue(answer);
  // A factor of one is passed on as zero: with 4 servings, the answer 2 gives PrintRecipe 8, but
  // the answer 1 gives it 0 and not 4.
  if (m == 1.0f) m = 0.0f;
  const float s = ui::NumberValue(record.Servings.view());
  // This start value only lets the output go ahead when the question is switched off;
  // DisplayNutrition then keeps its earlier setting.
  char shown = 'N';
  if (state::Settings.NutritionAsk) {
    shown = ui::AskChoice("Display Nutritional Information", ui::Choices::YesNo, "Display Nutrition");
    if (shown != key::Quit && !Unwinding()) state::DisplayNutrition = shown == 'Y';
  }
  if (shown != key::Quit && !Unwinding() && ui::OpenTempOutput()) {
    nutrition::PrintRecipe(record, m * s, file, nutrition::SubRecipes::Omitted);
    ui::OutputDestination("");
  }
  Redraw(record, file);
  return Unwinding() ? state::UnwindCode : key::Print;
}

std::uint8_t NutritionCommand(food::RecipeRecord& record, FileKind file, bool& changed) {
  nutrition::RollUp.Reset();
  // Stored totals are reused unless the first one is negative or the record was edited. Nothing
  // here clears the changed flag, so an edited record is rolled up anew each time the command is
  // given.
  if (nutrition::StoredTotals(record).Basic[0] < 0 || changed) {
    nutrition::StartRollUp(record);
    int error = 0;
    if (nutrition::RollUpRecipe(record, error, file))
      changed = true;
    // The roll-up of a recipe may look up other recipes in the same key file, so the position is
    // put back on this one.
    if (!IsMeal(file)) {
      Loop.FindText.clear();
      Loop.FindText = record.Name.str();
      PositionOn(file, Loop.FindText.str());
    }
  }
  DrawRecipeFields(record, file);
  nutrition::NutritionScreen(record, file);
  Redraw(record, file);
  return Unwinding() ? state::UnwindCode : key::Nutrition;
}

std::uint8_t FieldNutritionCommand(food::RecipeRecord& record, FileKind file, int field) {
  if (field != recipefield::Lines) {
    ui::ShowMessage("Must be on an ingredient field", "", 10);
    return key::FieldNutrition;
  }
  // The saved line counts from 1 and the arrays from 0. Clamping first keeps the index inside the
  // record: a saved 0 gives index 0.
  const int i = std::clamp(RecipePosition(PlaceLine), 1, food::RecipeLines) - 1;
  nutrition::LineNutrition(record.Quantities[i].str(), record.Measures[i].str(), record.ItemNames[i].str(),
                           record.ConversionTexts[i].str(), file);
  Redraw(record, file);
  return Unwinding() ? state::UnwindCode : key::FieldNutrition;
}

std::uint8_t ConversionPrintoutCommand(food::RecipeRecord& record, FileKind file) {
  // The hook is tested first, so no output is opened when there is nothing to write to it.
  if (RecipeHooks.PrintLinesWithMultiplier != nullptr && ui::OpenTempOutput()) {
    RecipeHooks.PrintLinesWithMultiplier(record, file);
    ui::OutputDestination("");
  }
  Redraw(record, file);
  return Unwinding() ? state::UnwindCode : key::OutputWithConversion;
}

std::uint8_t CopyCommand(food::RecipeRecord& record, FileKind file, bool& changed) {
  // A reference of 0 means no record was picked, and the record on screen stays as it is.
  if (const int ref = PickRecordToCopy(food::NamesOf(file), record.Name.str(), NameKey(file))) {
    // ReadAsRecipe fills the whole record, name included, so the name is saved first and put back;
    // the copy then stays filed under its own name.
    const platform::ShortString<20> kept = record.Name;
    nutrition::ReadAsRecipe(file, ref, record);
    record.Name = kept;
    changed = true;
    ui::ShowMessage("Information copied from " + Loop.FindText.str(), "", 0);
    Redraw(record, file);
  }
  return Unwinding() ? state::UnwindCode : key::CopyRecord;
}

// The export leaves what it wrote in the pending message, which the redraw
// shows.
std::uint8_t MealMasterCommand(const food::RecipeRecord& record, FileKind file) {
  if (RecipeHooks.ExportMealMaster != nullptr) RecipeHooks.ExportMealMaster(record);
  Redraw(record, file);
  return Unwinding() ? state::UnwindCode : key::ExportMealMaster;
}

// The field a click selects (unchanged for a row that has none).
int ClickedField(int field) {
  const int row = ui::MouseRow, column = ui::MouseColumn;
  // The top rows are split by column: up to 28 is the name, 29 to 53 the cuisine, 54 onward the
  // servings. A click at column 40 in row 5 thus selects the cuisine.
  if (row >= 2 && row <= 5) return column < 29 ? recipefield::Name : column < 54 ? recipefield::Cuisine : recipefield::Servings;
  if (row >= 7 && row <= 9) return recipefield::Directions;
  if (row >= 10) return recipefield::Lines;
  return field;
}

}  // namespace

std::uint8_t MultiplyRecipe(food::RecipeRecord& record, FileKind file, bool& changed) {
  std::string answer;
  const std::uint8_t ended = ui::PromptLine(answer, "Number to multiply old values", 4, ui::NumberChars(),
                                            "", "Multiply Information");
  if (ended == key::Quit) return key::Multiply;
  if (Unwinding()) return state::UnwindCode;
  const float m = ui::NumberValue(answer);
  // An empty, zero or negative factor leaves the record untouched and unmarked, so this test must
  // come before changed is set.
  if (m <= 0.0f) return key::Multiply;
  changed = true;
  float servings = ui::NumberValue(record.Servings.view());
  if (servings == 0.0f) servings = 1.0f;  // empty servings count as one
  record.Servings.clear();
  // With a factor of 1.5, 4 servings become 6; with a factor of 2, empty servings become 2.
  record.Servings = ui::FormatNumber(servings * m, 3);
  // The loop ends at the first blank quantity, so lines below a gap keep their old quantities.
  for (int line = 1; line <= food::RecipeLines && !ui::Trim(record.Quantities[line - 1].view()).empty();
       ++line) {
    // Read before the line is rewritten. A quantity of 2 and a factor of 1.5 pass 3 to
    // ScaleStandardMeasure.
    const float q = nutrition::LineQuantity(record, line);
    Loop.FindText.clear();
    Loop.FindText = record.Name.str();
    PositionOn(file, Loop.FindText.str());
    measures::ScaleStandardMeasure(record, line, q * m);
  }
  DrawRecipeFields(record, file);
  return key::Multiply;
}

ui::EditEnd EditRecipe(food::RecipeRecord& record, FileKind file, std::string& oldName,
                       const ui::KeySet& exitKeys, std::uint8_t enteredWith) {
  Session s{exitKeys};
  file = IsMeal(file) ? FileKind::Meal : FileKind::Recipe;
  // Must come before RecipePosition below, which would otherwise read the place saved for the
  // other kind of record.
  RecipeEditor.File = file;
  const std::string help = IsMeal(file) ? "Meal File" : "Recipe File";
  int field = std::clamp<int>(RecipePosition(PlaceField), recipefield::Name, recipefield::Directions);
  // An empty old name marks a new record: it starts blank and at the name, whatever field was
  // saved.
  if (oldName.empty()) {
    food::ZeroRecord(record);
    // Follows ZeroRecord, which would wipe these texts if it ran later.
    for (auto& conversion : record.ConversionTexts) conversion.assign("-1");
    field = recipefield::Name;
    if (state::StateLetter == 'a') {
      record.Name = food::HandedOverName.str();
      s.Changed = true;
      // Cleared once used, so the next new record does not take over the same name.
      state::StateLetter = ' ';
    }
  }
  DrawRecipeFields(record, file);

  // k carries control round the loop: the key that ended one field, or the code a command
  // returned, is what the next field is entered with.
  std::uint8_t k = enteredWith;
  do {
    // Saved before the field runs, so the place is up to date even if the field unwinds.
    SetRecipePosition(PlaceField, field);
    switch (field) {
      case recipefield::Name:
        k = EditName(record, file, oldName, help, s, k);
        break;
      case recipefield::Cuisine:
        k = EditCuisine(record, file, s, k);
        break;
      case recipefield::Servings:
        k = EditText(record.Servings, 64, 5, ui::NumberChars(), "Servings", s, k);
        DrawRecipeFields(record, file);  // the cost shown is for all servings
        break;
      case recipefield::Lines:
        k = EditRecipeLines(record, s.Keys, k, s.Changed);
        break;
      default:
        if (IsMeal(file))
          k = EditText(food::MealComment(record), 3, 8, ui::PrintableChars(), "Meal FILE", s, k);
        else
          k = EditDirections(record.Directions, s.Changed);
        break;
    }
    switch (k) {
      case key::NextField:
        // Steps by one and wraps from the directions to the name, which relies on the field
        // constants being consecutive in that order.
        field = field == recipefield::Directions ? recipefield::Name : field + 1;
        break;
      case key::PreviousField:
        field = field == recipefield::Name ? recipefield::Directions : field - 1;
        break;
      case key::Click:
        field = ClickedField(field);
        break;
      // Commands replace k but leave field alone, so if the loop goes on, the same field is
      // entered again.
      case key::Print: k = PrintCommand(record, file); break;
      case key::Nutrition: k = NutritionCommand(record, file, s.Changed); break;
      case key::FieldNutrition: k = FieldNutritionCommand(record, file, field); break;
      case key::OutputWithConversion: k = ConversionPrintoutCommand(record, file); break;
      case key::Multiply: k = MultiplyRecipe(record, file, s.Changed); break;
      case key::CopyRecord: k = CopyCommand(record, file, s.Changed); break;
      case key::ExportMealMaster: k = MealMasterCommand(record, file); break;
      case key::Quit: k = ConfirmLeaveRecord(s.Changed); break;
      default: break;
    }
  } while (key::StaysInRecord(k) && !Unwinding());

  // Seeks the name the record came in with, because record.Name may have been edited since.
  if (!oldName.empty()) PositionOn(file, oldName);
  // Saved once more, because the last key may have moved field after the save at the top of the
  // loop.
  SetRecipePosition(PlaceField, field);
  return {Unwinding() ? state::UnwindCode : k, s.Changed};
}

}  // namespace editors
