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

RecipeEditorState RecipeEditor;
RecipeEditorHooks RecipeHooks{};

void ResetRecipeEditor() {
  RecipeEditor.Letter = RecipeLetter;
  RecipeEditor.UndoLine.clear();
  RecipeEditor.Importing = false;
}

int RecipePosition(RecipePlace place) {
  const state::SettingsBlock& s = state::Settings;
  return RecipeEditor.Letter == MealLetter ? s.MealEditorPositions[place] : s.RecipeEditorPositions[place];
}

void SetRecipePosition(RecipePlace place, int value) {
  const auto v = static_cast<std::int16_t>(value);
  if (RecipeEditor.Letter == MealLetter)
    state::Settings.MealEditorPositions[place] = v;
  else
    state::Settings.RecipeEditorPositions[place] = v;
}

namespace {

namespace key = ui::key;
using state::Unwinding;

bool IsMeal(char letter) { return ui::UpperCase(letter) == MealLetter; }

store::KeyFile& NameKey(char letter) {
  return *food::GlobalsOf(IsMeal(letter) ? MealLetter : RecipeLetter).NameKey;
}

void ValueColours() { ui::SetColours(ui::White, ui::Black, 'N'); }

template <std::size_t N>
void EditText(platform::ShortString<N>& text, int column, int line, const ui::FieldChars& chars,
              const std::string& help) {
  std::string s = text.str();
  ValueColours();
  ui::EditField(s, column, line, static_cast<int>(N), chars, help);
  text.clear();
  text = s;
}

// Puts the name key file on the record's own name again (the commands look
// other records up).
void PositionOn(char letter, const std::string& name) {
  if (name.empty()) return;
  int ref = 0;
  std::string at = name;
  (void)store::SeekKey(NameKey(letter), ref, at);  // the position only
}

// After an output or a window over the screen: the whole screen again (the
// viewer leaves nothing of the frame).
void Redraw(const food::RecipeRecord& record, char letter) {
  DrawRecipeLabels(letter);
  DrawRecipeFields(record, letter);
}

void EditName(food::RecipeRecord& record, char letter, const std::string& oldName,
              const std::string& help) {
  do {
    EditText(record.Name, 8, 5, ui::PrintableChars(), help);
    if (Unwinding() && record.Name.empty()) break;
  } while (CheckRecordName(NameKey(letter), oldName, record.Name.str()));
}

void EditCuisine(food::RecipeRecord& record, char letter) {
  const ui::KeySet saved = ui::ExitKeys;
  ui::ExitKeys.set(key::GetList);
  ui::ShowMessage("press ^G to Get a list", "", 5);
  EditText(record.Cuisine, 38, 5, ui::PrintableChars(), IsMeal(letter) ? "Meal File" : "Recipe File");
  ui::ShowMessage("", "", 0);
  ui::ExitKeys = saved;
  if (state::LastExitKey != key::GetList) return;
  const std::string picked = food::PickRecord(IsMeal(letter) ? 'c' : 'C', record.Cuisine.str());
  if (!picked.empty()) {
    record.Cuisine.clear();
    record.Cuisine = picked;
    ValueColours();
    std::string shown = record.Cuisine.str();
    shown.resize(15, ' ');
    ui::WriteAt(38, 5, shown);
  }
  if (!Unwinding()) state::LastExitKey = key::NextField;
}

void PrintCommand(food::RecipeRecord& record, char letter) {
  std::string answer;
  ui::PromptLine(answer, "Multiply before outputing by", 4, ui::NumberChars(), "1",
                 "PRINT RECORD");
  if (state::LastExitKey == key::PromptAbandoned) {
    state::LastExitKey = key::Print;
    return;
  }
  if (Unwinding()) return;
  float m = ui::NumberValue(answer);
  if (m == 1.0f) m = 0.0f;
  const float s = ui::NumberValue(record.Servings.view());
  char shown = 'N';
  if (state::Settings.NutritionAsk) {
    shown = ui::AskChoice("Display Nutritional Information", 'Y', "Display Nutrition");
    if (shown != key::Quit && !Unwinding()) state::DisplayNutrition = shown == 'Y';
  }
  if (shown != key::Quit && !Unwinding() && ui::OpenTempOutput()) {
    nutrition::PrintRecipe(record, m * s, IsMeal(letter) ? 'M' : 'R', 'N');
    ui::OutputDestination("");
  }
  Redraw(record, letter);
  if (!Unwinding()) state::LastExitKey = key::Print;
}

void NutritionCommand(food::RecipeRecord& record, char letter) {
  nutrition::RollUp.Reset();
  if (nutrition::StoredTotals(record).Basic[0] < 0 || ui::RecordChanged) {
    nutrition::StartRollUp(record);
    int error = 0;
    nutrition::RollUpRecipe(record, error, IsMeal(letter) ? nutrition::MealMode : nutrition::RecipeMode);
    if (!IsMeal(letter)) {
      Loop.FindText.clear();
      Loop.FindText = record.Name.str();
      PositionOn(letter, Loop.FindText.str());
    }
  }
  DrawRecipeFields(record, letter);
  nutrition::NutritionScreen(record, letter);
  Redraw(record, letter);
  if (!Unwinding()) state::LastExitKey = key::Nutrition;
}

void FieldNutritionCommand(food::RecipeRecord& record, char letter, int field) {
  if (field != recipefield::Lines) {
    ui::ShowMessage("Must be on an ingredient field", "", 10);
    return;
  }
  const int i = std::clamp(RecipePosition(PlaceLine), 1, food::RecipeLines) - 1;
  nutrition::LineNutrition(record.Quantities[i].str(), record.Measures[i].str(), record.ItemNames[i].str(),
                           record.ConversionTexts[i].str(), IsMeal(letter) ? 'm' : 'r');
  Redraw(record, letter);
  if (!Unwinding()) state::LastExitKey = key::FieldNutrition;
}

void ConversionPrintoutCommand(food::RecipeRecord& record, char letter) {
  if (RecipeHooks.PrintLinesWithMultiplier != nullptr && ui::OpenTempOutput()) {
    RecipeHooks.PrintLinesWithMultiplier(record, IsMeal(letter) ? 'M' : 'R');
    ui::OutputDestination("");
  }
  Redraw(record, letter);
  if (!Unwinding()) state::LastExitKey = key::OutputWithConversion;
}

void CopyCommand(food::RecipeRecord& record, char letter) {
  std::string chosen = food::PickRecord(IsMeal(letter) ? 'M' : 'R', record.Name.str());
  if (state::LastExitKey == key::Quit)
    ui::PromptLine(chosen, "Enter name of record to copy from", 20, ui::PrintableChars(), "",
                   "Copy Record");
  Loop.FindText.clear();
  Loop.FindText = chosen;
  if (!Loop.FindText.empty() && !Unwinding()) {
    int ref = 0;
    std::string name = Loop.FindText.str();
    if (store::LookUpKey(NameKey(letter), ref, name)) {
      const platform::ShortString<20> kept = record.Name;
      if (IsMeal(letter))
        nutrition::ReadMealAsRecipe(ref, record);
      else
        store::ReadRecord(food::RecipeData, ref, &record);
      record.Name = kept;
      ui::RecordChanged = true;
      ui::ShowMessage("Information copied from " + Loop.FindText.str(), "", 0);
      Redraw(record, letter);
    } else {
      ui::ShowMessage("record not found", "", 10);
    }
  }
  if (!Unwinding()) state::LastExitKey = key::CopyRecord;
}

// The field a click selects (unchanged for a row that has none).
int ClickedField(int field) {
  const int row = ui::MouseRow, column = ui::MouseColumn;
  if (row >= 2 && row <= 5) return column < 29 ? recipefield::Name : column < 54 ? recipefield::Cuisine : recipefield::Servings;
  if (row >= 7 && row <= 9) return recipefield::Directions;
  if (row >= 10) return recipefield::Lines;
  return field;
}

}  // namespace

void MultiplyRecipe(food::RecipeRecord& record, char letter) {
  std::string answer;
  ui::PromptLine(answer, "Number to multiply old values", 4, ui::NumberChars(), "",
                 "Multiply Information");
  if (state::LastExitKey == key::PromptAbandoned) {
    state::LastExitKey = key::Multiply;
    return;
  }
  if (Unwinding()) return;
  const float m = ui::NumberValue(answer);
  if (m <= 0.0f) {
    state::LastExitKey = key::Multiply;
    return;
  }
  ui::RecordChanged = true;
  float servings = ui::NumberValue(record.Servings.view());
  if (servings == 0.0f) servings = 1.0f;  // empty servings count as one
  record.Servings.clear();
  record.Servings = ui::FormatNumber(servings * m, 3);
  for (int line = 1; line <= food::RecipeLines && !ui::Trim(record.Quantities[line - 1].view()).empty();
       ++line) {
    const float q = nutrition::LineQuantity(record, line);
    Loop.FindText.clear();
    Loop.FindText = record.Name.str();
    PositionOn(letter, Loop.FindText.str());
    measures::ScaleStandardMeasure(record, line, q * m);
  }
  DrawRecipeFields(record, letter);
  state::LastExitKey = key::Multiply;
}

void EditRecipe(food::RecipeRecord& record, char letter, std::string& oldName) {
  letter = IsMeal(letter) ? MealLetter : RecipeLetter;
  RecipeEditor.Letter = letter;
  const std::string help = IsMeal(letter) ? "Meal File" : "Recipe File";
  int field = std::clamp<int>(RecipePosition(PlaceField), recipefield::Name, recipefield::Directions);
  if (oldName.empty()) {
    food::ZeroRecord(record);
    for (auto& conversion : record.ConversionTexts) conversion.assign("-1");
    field = recipefield::Name;
    if (state::StateLetter == 'a') {
      record.Name = food::HandedOverName.str();
      ui::RecordChanged = true;
      state::StateLetter = ' ';
    }
  }
  DrawRecipeFields(record, letter);

  do {
    SetRecipePosition(PlaceField, field);
    switch (field) {
      case recipefield::Name:
        EditName(record, letter, oldName, help);
        break;
      case recipefield::Cuisine:
        EditCuisine(record, letter);
        break;
      case recipefield::Servings:
        EditText(record.Servings, 64, 5, ui::NumberChars(), "Servings");
        DrawRecipeFields(record, letter);  // the cost shown is for all servings
        break;
      case recipefield::Lines:
        EditRecipeLines(record);
        for (std::uint8_t k : {key::GetList, key::Locate, key::RejectConversion, key::EditLineRecord})
          ui::ExitKeys.reset(k);
        break;
      default:
        if (IsMeal(letter))
          EditText(food::MealComment(record), 3, 8, ui::PrintableChars(), "Meal FILE");
        else
          EditDirections(record.Directions);
        break;
    }
    const std::uint8_t k = state::LastExitKey;
    switch (k) {
      case key::NextField:
        field = field == recipefield::Directions ? recipefield::Name : field + 1;
        break;
      case key::PreviousField:
        field = field == recipefield::Name ? recipefield::Directions : field - 1;
        break;
      case key::Click:
        field = ClickedField(field);
        break;
      case key::Print: PrintCommand(record, letter); break;
      case key::Nutrition: NutritionCommand(record, letter); break;
      case key::FieldNutrition: FieldNutritionCommand(record, letter, field); break;
      case key::OutputWithConversion: ConversionPrintoutCommand(record, letter); break;
      case key::Multiply: MultiplyRecipe(record, letter); break;
      case key::CopyRecord: CopyCommand(record, letter); break;
      case key::Quit: ConfirmLeaveRecord(); break;
      default: break;
    }
  } while (key::StaysInRecord(state::LastExitKey));

  if (!oldName.empty()) PositionOn(letter, oldName);
  SetRecipePosition(PlaceField, field);
}

}  // namespace editors
