// The ingredient editor: the screen on which one ingredient is entered and
// changed, or only its quantity on the shopping list,
// with the commands that concern the record on screen (print, copy another
// record, multiply to a new measurement, mouse clicks), and the add and
// update steps of the ingredient file.
#pragma once

#include <string>

#include "editors/record_loop.h"
#include "food/records.h"
#include "nutrition/nutrition_display.h"

namespace editors {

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

// What the ingredient screen is for: entering and changing an ingredient, or
// only its quantity to buy on the shopping list.
enum class IngredientMode { Editing, ShoppingList };

// The fields end on exitKeys; enteredWith is the key that led to the record
// (RecordEditor::Edit).  Returns the command the editor ended with and
// whether the record changed.
ui::EditEnd EditIngredient(food::IngredientRecord& record, IngredientMode mode, std::string& oldName,
                           const ui::KeySet& exitKeys, std::uint8_t enteredWith = 0);
void AddIngredient(food::IngredientRecord& record);
// What UpdateIngredient writes back: the record and its keys (the ingredient
// editor), or the record alone (the shopping list, which changes only the
// quantity to buy).
enum class IngredientUpdate { WithKeys, RecordOnly };
// The keys replaced are those of the record as stored under recordNumber
// (the supplier-section key in INGOVER.KEY and, when the ingredient is on
// the shopping list, in SHOPLIST.KEY) and oldName in INGRED.KEY.
void UpdateIngredient(food::IngredientRecord& record, int& recordNumber, std::string& oldName,
                      IngredientUpdate what = IngredientUpdate::WithKeys);
// The editor's commands return the command the editor goes on with (their
// own code, or the unwind code) and set changed when they changed the record.
// Multiply Record Quantities: a new measurement and the factor to multiply by.
std::uint8_t MultiplyIngredient(food::IngredientRecord& record, bool& changed);
// Copy Other Record: every field but the name from another ingredient.
std::uint8_t CopyOtherIngredient(food::IngredientRecord& record, const std::string& oldName,
                                 bool& changed);

// Writes one ingredient to the current output: its name, cost per
// measurement and comment, description, equivalents, and the nutrition
// block of one measurement written as `display` says.
void PrintIngredient(const food::IngredientRecord& record, nutrition::Display display);

// The ingredient screen: the frame and labels, and the values of a record.
void DrawIngredientScreen(IngredientMode mode);
void DrawIngredientValues(const food::IngredientRecord& record, IngredientMode mode);

// The record loop's steps of the ingredient editor and of the shopping
// list, and the picker's Quick Look of an ingredient; the shell plugs them
// in.
extern const RecordEditor IngredientEditorSteps;
extern const RecordEditor ShoppingListEditorSteps;
void DrawIngredientQuickLook(int recordNumber);

}  // namespace editors
