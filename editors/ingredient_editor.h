// The ingredient editor: the screen on which one ingredient is entered and
// changed (mode 'R'), or only its quantity on the shopping list (mode 'K'),
// with the commands that concern the record on screen (print, copy another
// record, multiply to a new measurement, mouse clicks), and the add and
// update steps of the ingredient file.
#pragma once

#include <string>

#include "editors/record_loop.h"
#include "food/records.h"

namespace editors {

// The editor's state besides the remembered positions of the settings
// block: the supplier-section key of the record as loaded.
struct IngredientEditorState {
  std::string LoadedComboKey;
};
extern IngredientEditorState IngredientEditor;
void ResetIngredientEditor();

// Fields 0 to 27 (see the screen table in ingredient_screen.cpp).
constexpr int IngredientFields = 28;
namespace field {
constexpr int Name = 0, Section = 1, Supplier = 2, Description = 3, Cost = 4, Measurement = 5,
              InStock = 6, Comment = 7, VolumeQuantity = 8, VolumeMeasure = 9,
              OtherQuantity = 10, OtherMeasure = 11, Sodium = 12, User1 = 13, User2 = 14,
              MonoFat = 15, PolyFat = 16, SaturatedFat = 17, Cholesterol = 18, Fiber = 19,
              Fat = 20, Protein = 21, Carbohydrate = 22, VitaminsLine1 = 23,
              VitaminsLine2 = 24, Minerals = 25, Exchanges1 = 26, Exchanges2 = 27;
}

// Editor modes.
constexpr char IngredientMode = 'R';
constexpr char ShoppingListMode = 'K';

void EditIngredient(food::IngredientRecord& record, char mode, std::string& oldName);
void AddIngredient(food::IngredientRecord& record);
void UpdateIngredient(food::IngredientRecord& record, int& recordNumber, std::string& oldName);
// Multiply Record Quantities: a new measurement and the factor to multiply by.
void MultiplyIngredient(food::IngredientRecord& record);
// Copy Other Record: every field but the name from another ingredient.
void CopyOtherIngredient(food::IngredientRecord& record, const std::string& oldName);

// Writes one ingredient to the current output: its name, cost per
// measurement and comment, description, equivalents, and the nutrition
// block of one measurement in display mode `mode`.
void PrintIngredient(const food::IngredientRecord& record, char mode);

// The ingredient screen: the frame and labels ('K' for the shopping list),
// and the values of a record.
void DrawIngredientScreen(char mode);
void DrawIngredientValues(const food::IngredientRecord& record, char mode);

// The record loop's steps of the ingredient editor (for 'I' and 'K') and
// the picker's Quick Look of an ingredient; the shell plugs them in.
extern const RecordEditor IngredientEditorSteps;
void DrawIngredientQuickLook(int recordNumber);

}  // namespace editors
