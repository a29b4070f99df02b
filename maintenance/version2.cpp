/*
 * Turns version 2 ingredient and recipe files into version 3 records. The slot converters pick
 * length-prefixed texts out of fixed offsets; they serve both the readers that work on a file held
 * in memory and the interactive conversions that go from disk to disk. Those conversions rename
 * the old file, write a new data file slot by slot, then build the keys from it and close
 * everything. Ingredients go first, because the recipe step looks at the Converted flag they leave
 * behind.
 */
#include "maintenance/version2.h"

#include "maintenance/bulk_update.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/roll_up.h"
#include "platform/files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/errors.h"
#include "ui/screen.h"

namespace maintenance {

namespace {

// The text at `offset` of an old slot: its length byte, at most `limit`
// characters, never past the slot.
std::string OldText(const std::uint8_t* slot, std::size_t size, std::size_t offset, std::size_t limit) {
  // The length byte is not taken at its word. With a limit of 4, a byte of 200 gives 4 characters;
  // at offset 94 of a 98-byte slot only 3 are left after the length byte, so 3 are taken. An
  // offset outside the slot gives an empty text, which also keeps the subtraction for room from
  // wrapping round.
  if (offset >= size) return {};
  const std::size_t room = size - offset - 1;
  const std::size_t length = std::min<std::size_t>({slot[offset], limit, room});
  return std::string(reinterpret_cast<const char*>(slot + offset + 1), length);
}

// The status is the slot's first two bytes, low byte first: 1 and 2 make 1 + 2 * 256 = 513. A slot
// too short to hold it counts as status 0.
std::int16_t OldStatus(const std::uint8_t* slot, std::size_t size) {
  if (size < 2) return 0;
  return static_cast<std::int16_t>(slot[0] | (slot[1] << 8));
}

// Cuts the text to the N characters the new field holds, so an old text longer than its new field
// loses its end.
template <std::size_t N>
void Put(platform::ShortString<N>& field, const std::string& text) {
  field = text.substr(0, N);
}

// Old ingredient exchanges: offset and the exchange (1-based) it becomes.
struct ExchangeOffset {
  std::size_t Offset;
  int Exchange;
};
// The old order differs from the new one, hence the pairs: the text at offset 94 is exchange 5 and
// lands in Exchanges[4], the one at 114 is exchange 1 and lands in Exchanges[0].
constexpr ExchangeOffset IngredientExchanges[] = {{94, 5}, {99, 2}, {104, 3}, {109, 4},
                                                  {114, 1}, {129, 6}, {134, 7}, {139, 8}};

constexpr const char* ConvertHelp = "CONVERT";

}  // namespace

// The record is zeroed first, so fields with no counterpart among these offsets stay zero. The
// status is carried over as it stands; leaving out slots with another status than 0 is the
// callers' work.
void IngredientFromV2(const std::uint8_t* slot, std::size_t size, food::IngredientRecord& record) {
  food::ZeroRecord(record);
  record.Status = OldStatus(slot, size);
  Put(record.Supplier, OldText(slot, size, 2, 15));
  Put(record.Section, OldText(slot, size, 18, 15));
  Put(record.Name, OldText(slot, size, 34, 20));
  Put(record.Measurement, OldText(slot, size, 56, 3));
  Put(record.Cost, OldText(slot, size, 66, 6));
  Put(record.Fat, OldText(slot, size, 79, 6));
  Put(record.Carbohydrate, OldText(slot, size, 84, 6));
  Put(record.Protein, OldText(slot, size, 89, 6));
  for (const ExchangeOffset& e : IngredientExchanges)
    Put(record.Exchanges[e.Exchange - 1], OldText(slot, size, e.Offset, 4));
  Put(record.Comment, OldText(slot, size, 222, 31));
  record.ShoppingQuantity = 0;
}

void RecipeFromV2(const std::uint8_t* slot, std::size_t size, food::RecipeRecord& record) {
  food::ZeroRecord(record);
  // Every line starts at "-1"; an ordinary line then gets its old conversion text, even an empty
  // one, so the "-1" remains only on lines whose name begins with '*'.
  for (auto& c : record.ConversionTexts) c = "-1";
  record.Status = OldStatus(slot, size);
  Put(record.Cuisine, OldText(slot, size, 2, 15));
  Put(record.Name, OldText(slot, size, 18, 20));
  // The offsets are written for a count from 1: the first line is at 844 + 77 = 921, and each
  // takes 77 bytes, a length byte and 76 characters.
  for (std::size_t j = 1; j <= food::DirectionLines; ++j)
    Put(record.Directions[j - 1], OldText(slot, size, 844 + 77 * j, 76));
  Put(record.Servings, OldText(slot, size, 2153, 3));
  for (std::size_t k = 1; k <= food::RecipeLines; ++k) {
    const std::size_t i = k - 1;
    Put(record.Quantities[i], OldText(slot, size, 160 + 5 * k, 5));
    const std::string measure = OldText(slot, size, 266 + 4 * k, 3);
    const std::string name = OldText(slot, size, 338 + 16 * k, 20);
    // A leading '*' marks a line that is counted in servings: "*SOUP" becomes the item SOUP with
    // the measure "ser". If its old measure was RCP, in either case of letters, the quantity
    // becomes "0"; otherwise the old quantity stands.
    if (!name.empty() && name[0] == '*') {
      Put(record.ItemNames[i], name.substr(1));
      if (ui::UpperCase(measure) == "RCP") record.Quantities[i] = "0";
      record.Measures[i] = "ser";
    } else {
      Put(record.Measures[i], measure);
      Put(record.ItemNames[i], name);
      Put(record.ConversionTexts[i], OldText(slot, size, 811 + 5 * k, 4));
    }
  }
}

namespace {

// Both kinds of file are walked alike; only the slot size and the converter differ.
template <typename Record>
std::vector<Record> ReadOldFile(std::string_view file, std::size_t size,
                                void (*convert)(const std::uint8_t*, std::size_t, Record&)) {
  std::vector<Record> records;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  // Slot 0 is passed over, as it is in the interactive conversions, and an incomplete slot at the
  // end is not read. With three slots and 10 bytes more, slots 1 and 2 are converted.
  for (std::size_t at = size; at + size <= file.size(); at += size) {
    if (store::SlotStatus(bytes + at) != 0) continue;
    Record r;
    convert(bytes + at, size, r);
    records.push_back(r);
  }
  return records;
}

}  // namespace

std::vector<food::IngredientRecord> ReadIngredientsV2(std::string_view file) {
  return ReadOldFile<food::IngredientRecord>(file, IngredientV2Size, IngredientFromV2);
}

std::vector<food::RecipeRecord> ReadRecipesV2(std::string_view file) {
  return ReadOldFile<food::RecipeRecord>(file, RecipeV2Size, RecipeFromV2);
}

namespace {

// Tells ConvertRecipesV2 whether the ingredient conversion ran to its end. It is cleared at each
// start, so an earlier success does not count for a later refusal.
bool Converted = false;

// Renames an old file out of the way; false (after the DOS error text) when
// it cannot be.
bool RenameOld(const std::string& from, const std::string& to) {
  // CheckIO reports on the rename just made, so no other file operation may come between the two.
  platform::RenameFile(from, to);
  return ui::CheckIO(ui::IoReport::WaitForKey) == 0;
}

// The old file is only read: it is closed without the header the store
// writes at its close, so that it stays as it was.
void CloseOld(store::DataFile& old) {
  platform::CloseFile(old.Handle);
  platform::TakeIoResult();
}

// Does nothing for a file not flagged as open. The flag is cleared together with the close so that
// the two agree.
void CloseFoodFile(food::FileId id) {
  if (!food::FileOpen[id]) return;
  food::FileOpen[id] = false;
  switch (id) {
    case food::IngredientDataFile: store::CloseDataFile(food::IngredientData); break;
    case food::IngredientKeyFile: store::CloseKeyFile(food::IngredientNameKey); break;
    case food::SupplierSectionKeyFile: store::CloseKeyFile(food::IngredientComboKey); break;
    case food::RecipeDataFile: store::CloseDataFile(food::RecipeData); break;
    case food::RecipeKeyFile: store::CloseKeyFile(food::RecipeNameKey); break;
    default: break;
  }
}

}  // namespace

bool ConvertIngredientsV2() {
  Converted = false;
  if (ui::AskChoice("Convert version 2 ingredient file to version 3", ui::Choices::YesNo, ConvertHelp) != 'Y')
    return false;
  const std::string path = state::Settings.IngredientPath.str();
  const std::string oldName = path + "INGRED.V2";
  // The old file has to give up its name first, since the new one is created under the same path.
  // If a later step fails, the old data remains as INGRED.V2.
  if (!RenameOld(food::FilePath(food::IngredientDataFile), oldName)) return false;
  store::DataFile old;
  if (!store::OpenDataFile(old, oldName, IngredientV2Size)) return false;
  if (!store::CreateDataFile(food::IngredientData, food::FilePath(food::IngredientDataFile),
                             static_cast<int>(food::IngredientRecordSize))) {
    CloseOld(old);
    return false;
  }
  food::FileOpen[food::IngredientDataFile] = true;
  std::vector<std::uint8_t> slot(IngredientV2Size);
  // Slot 0 is no record, so the last one is the slot count less 1; a file with slot 0 alone gives
  // 0 and the loop does not run.
  const int slots = store::RecordSlots(old) - 1;
  for (int i = 1; i <= slots; ++i) {
    store::ReadRecord(old, i, slot.data());
    if (store::SlotStatus(slot.data()) != 0) continue;
    food::IngredientRecord record;
    IngredientFromV2(slot.data(), slot.size(), record);
    nutrition::FillExchangesWhenOn(record);
    int n = 0;
    store::StoreNewRecord(food::IngredientData, n, &record);
    ui::ShowMessage(record.Name.str() + " converted from Ingredient file", "", 0);
  }
  CloseOld(old);
  ui::ShowMessage("Making ingredient key files", "", 0);
  // No keys are inserted while records are stored; both key files are built here in one go, while
  // the new data file is still open.
  food::RebuildIngredientKey();
  food::RebuildSupplierSectionKey();
  CloseFoodFile(food::IngredientKeyFile);
  CloseFoodFile(food::SupplierSectionKeyFile);
  CloseFoodFile(food::IngredientDataFile);
  Converted = true;
  return true;
}

bool ConvertRecipesV2() {
  if (!RenameOld("RECIPE2.DAT", "RECIPE.V2")) return false;
  if (ui::AskChoice("Convert version 2 recipe file to version 3", ui::Choices::YesNo, ConvertHelp) != 'Y')
    return false;
  // A recipe file of this version is never written over.
  if (platform::FileExists(food::FilePath(food::RecipeDataFile))) {
    ui::ShowMessage("RECIPE.DAT is there already, RECIPE.V2 not converted", ConvertHelp, 10);
    return false;
  }
  store::DataFile old;
  if (!store::OpenDataFile(old, "RECIPE.V2", RecipeV2Size)) return false;
  if (!store::CreateDataFile(food::RecipeData, food::FilePath(food::RecipeDataFile),
                             static_cast<int>(food::RecipeRecordSize))) {
    CloseOld(old);
    return false;
  }
  food::FileOpen[food::RecipeDataFile] = true;
  std::vector<std::uint8_t> slot(RecipeV2Size);
  const int slots = store::RecordSlots(old) - 1;
  for (int i = 1; i <= slots; ++i) {
    store::ReadRecord(old, i, slot.data());
    if (store::SlotStatus(slot.data()) != 0) continue;
    food::RecipeRecord record;
    RecipeFromV2(slot.data(), slot.size(), record);
    // Calories are worked out from the totals read out of the new record and put back before it is
    // stored, so the record on disk already has them.
    nutrition::NutrientTotals totals = nutrition::StoredTotals(record);
    nutrition::FigureCalories(totals);
    nutrition::StoreTotals(record, totals);
    int n = 0;
    store::StoreNewRecord(food::RecipeData, n, &record);
    ui::ShowMessage(record.Name.str() + " converted from Recipe file", "", 0);
  }
  CloseOld(old);
  ui::ShowMessage("Making recipe key file", "", 0);
  food::RebuildRecipeKey();
  CloseFoodFile(food::RecipeKeyFile);
  CloseFoodFile(food::RecipeDataFile);
  // The recipe file is finished and closed by now. Without converted ingredients the function
  // still returns false, and neither the bulk update flag nor the state letter is touched.
  if (!Converted) return false;
  // The converted recipes carry no figures yet: the bulk update that follows
  // refigures them.
  UpdateFlags.UpdateNutrition = true;
  state::StateLetter = 'C';
  return true;
}

bool ConvertVersion2() {
  // Both calls are made before the results are joined: written as one && expression, a refused
  // ingredient conversion would keep the recipes from being offered at all.
  const bool ingredients = ConvertIngredientsV2();
  const bool recipes = ConvertRecipesV2();
  return ingredients && recipes;
}

}  // namespace maintenance
