// Conversion of the previous version's ingredient and recipe files into the
// present layouts.  It runs when the file set finds an INGRED.DAT of the old
// format: INGRED.DAT becomes INGRED.V2 and RECIPE2.DAT becomes RECIPE.V2,
// and new INGRED.DAT and RECIPE.DAT are written from them (with their key
// files).  The old files stay beside the new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "food/records.h"

namespace maintenance {

constexpr int IngredientV2Size = 253;
constexpr int RecipeV2Size = 2247;

// One old record (its whole slot, `size` bytes; fewer bytes read as empty
// fields) in the present layout.  Texts are taken by their length byte, cut
// to the field and never past the slot.
void IngredientFromV2(const std::uint8_t* slot, std::size_t size, food::IngredientRecord& record);
// A line named "*NAME" is a sub-recipe line: NAME in servings ("ser"), all
// of them (quantity "0") when the old measurement was RCP.
void RecipeFromV2(const std::uint8_t* slot, std::size_t size, food::RecipeRecord& record);

// The live records of a whole old file (its bytes: the header slot, then
// one slot after another; a partial last slot is not read), converted; for
// harnesses and checks without a screen.
std::vector<food::IngredientRecord> ReadIngredientsV2(std::string_view file);
std::vector<food::RecipeRecord> ReadRecipesV2(std::string_view file);

// The conversion the file set runs; true when the ingredient file was
// converted and the recipe conversion ran to its end.
bool ConvertIngredientsV2();
bool ConvertRecipesV2();
bool ConvertVersion2();

}  // namespace maintenance
