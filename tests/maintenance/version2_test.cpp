// The conversion of version 2 files: an old INGRED.DAT and RECIPE2.DAT,
// built here byte by byte at the offsets of the old layouts, converted when
// the file set opens the ingredient files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "maintenance/bulk_update.h"
#include "maintenance/version2.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"

namespace fs = std::filesystem;

namespace {

// An old record: texts put at their offsets with their length bytes.
struct OldRecord {
  // Starts as all zeros, so a text that is never put has length byte 0 and reads as empty.
  std::vector<std::uint8_t> Bytes;
  explicit OldRecord(int size) : Bytes(static_cast<std::size_t>(size), 0) {}
  // Put(56, "LB") writes the length 2 at offset 56 and the letters at 57 and 58. The text and its
  // length byte must fit inside the record. Returning the record lets calls be chained.
  OldRecord& Put(std::size_t offset, const std::string& text) {
    Bytes[offset] = static_cast<std::uint8_t>(text.size());
    std::memcpy(&Bytes[offset + 1], text.data(), text.size());
    return *this;
  }
};

// An old data file of these records (a freed one among them), marked as
// the old format.
void WriteOldFile(const std::string& name, int size, const std::vector<OldRecord>& records) {
  store::DataFile f;
  ASSERT_TRUE(store::CreateDataFile(f, name, size));
  for (const OldRecord& r : records) {
    int n = 0;
    store::StoreNewRecord(f, n, r.Bytes.data());
  }
  // Stored and then freed, so the file ends with a slot that has bytes but no live record. A
  // conversion that copied every slot would give one record too many.
  OldRecord freed(size);
  int n = 0;
  store::StoreNewRecord(f, n, freed.Bytes.data());
  store::FreeRecord(f, n);
  // Set after the records are stored and before the close, so that the file is left marked as
  // version 2.
  f.FormatVersion = 2;
  store::CloseDataFile(f);
}

// The eight exchange values, from offset 94 to 139, all differ, so a value that lands in the wrong
// place shows up in the test.
OldRecord OldIngredient(const std::string& name) {
  OldRecord r(maintenance::IngredientV2Size);
  r.Put(2, "FARM STAND").Put(18, "PRODUCE").Put(34, name).Put(56, "LB").Put(66, "1.25");
  r.Put(79, "0.5").Put(84, "12").Put(89, "2.5");
  r.Put(94, "0.1").Put(99, "0.2").Put(104, "0.3").Put(109, "0.4").Put(114, "0.5");
  r.Put(129, "0.6").Put(134, "0.7").Put(139, "0.8");
  r.Put(222, "bought by the pound in autumn");
  return r;
}

OldRecord OldRecipe() {
  OldRecord r(maintenance::RecipeV2Size);
  r.Put(2, "American").Put(18, "APPLE PIE").Put(2153, "6");
  auto line = [&](std::size_t k, const std::string& q, const std::string& m, const std::string& n,
                  const std::string& c) {
    r.Put(160 + 5 * k, q).Put(266 + 4 * k, m).Put(338 + 16 * k, n).Put(811 + 5 * k, c);
  };
  line(1, "1", "rcp", "*PIE CRUST", "");
  line(2, "2", "LB", "APPLES", "1");
  line(3, "2", "SER", "*CARAMEL SAUCE", "");
  line(20, "1", "TSP", "CINNAMON", "48");
  r.Put(844 + 77 * 1, "Peel and slice the apples.");
  r.Put(844 + 77 * 16, "Serve warm.");
  return r;
}

class Version2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("");
    store::InitPagePool();
    // An empty path keeps the ingredient files in the scratch directory, where the old ones are
    // written below.
    state::Settings.IngredientPath.clear();
    state::Settings.AutoFillExchanges = 0;
    state::StateLetter = 'I';
    // Clears the update flags, so that a flag found set afterwards comes from the conversion.
    maintenance::ResetBulkUpdate();
    // The file set reaches the conversion through this hook. TearDown takes it out again so that
    // it does not stay set for other tests in the process.
    food::Jobs.ConvertVersion2 = maintenance::ConvertVersion2;
    WriteOldFile("INGRED.DAT", maintenance::IngredientV2Size, {OldIngredient("APPLES"), OldIngredient("PEARS")});
    WriteOldFile("RECIPE2.DAT", maintenance::RecipeV2Size, {OldRecipe()});
  }
  void TearDown() override {
    food::CloseFileSet();
    food::Jobs.ConvertVersion2 = nullptr;
    CheckEveryFoodFile();
  }
  testsupport::ScratchDir dir_;
};

TEST_F(Version2Test, BothFilesConvertWithEveryFieldInPlace) {
  // One answer for each file, the ingredients first and then the recipes.
  platform::UseScriptBackend("\"Y\" \"Y\"", false);
  ASSERT_TRUE(food::OpenIngredientFiles());
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(state::StateLetter, 'C');
  EXPECT_TRUE(maintenance::UpdateFlags.UpdateNutrition);
  // The old data is kept under the .V2 names. INGRED.DAT is by now the new file, while the old
  // recipe name is gone.
  EXPECT_TRUE(fs::exists("INGRED.V2"));
  EXPECT_TRUE(fs::exists("RECIPE.V2"));
  EXPECT_FALSE(fs::exists("RECIPE2.DAT"));

  ASSERT_EQ(store::LiveRecords(food::IngredientData), 2);
  int ref = 0;
  std::string key = "PEARS";
  ASSERT_TRUE(store::LookUpKey(food::IngredientNameKey, ref, key));
  food::IngredientRecord i;
  store::ReadRecord(food::IngredientData, ref, &i);
  EXPECT_EQ(i.Status, 0);
  EXPECT_EQ(i.Supplier.str(), "FARM STAND");
  EXPECT_EQ(i.Section.str(), "PRODUCE");
  EXPECT_EQ(i.Measurement.str(), "LB");
  EXPECT_EQ(i.Cost.str(), "1.25");
  EXPECT_EQ(i.Fat.str(), "0.5");
  EXPECT_EQ(i.Carbohydrate.str(), "12");
  EXPECT_EQ(i.Protein.str(), "2.5");
  // The first and fifth old values change places: 0.1 moves to index 4 and 0.5 to index 0. The
  // other six stay where they were, and the last four have no old value and are empty.
  const char* exchanges[] = {"0.5", "0.2", "0.3", "0.4", "0.1", "0.6", "0.7", "0.8", "", "", "", ""};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(i.Exchanges[k].str(), exchanges[k]) << k;
  EXPECT_EQ(i.Comment.str(), "bought by the pound in autumn");
  EXPECT_TRUE(i.Description.empty());
  EXPECT_TRUE(i.Sodium.empty());
  const float shopping = i.ShoppingQuantity;
  EXPECT_EQ(shopping, 0.0f);
  // The shopping order must be built along with the name key, so the record is looked up there
  // too.
  std::string combo = food::SupplierSectionKey(i);
  EXPECT_TRUE(store::LookUpKey(food::IngredientComboKey, ref, combo));

  ASSERT_TRUE(testsupport::PrepareFoodFile(food::RecipeDataFile, false));
  ASSERT_TRUE(testsupport::PrepareFoodFile(food::RecipeKeyFile, false));
  ASSERT_EQ(store::LiveRecords(food::RecipeData), 1);
  key = "APPLE PIE";
  ASSERT_TRUE(store::LookUpKey(food::RecipeNameKey, ref, key));
  food::RecipeRecord r;
  store::ReadRecord(food::RecipeData, ref, &r);
  EXPECT_EQ(r.Cuisine.str(), "American");
  EXPECT_EQ(r.Servings.str(), "6");
  struct Expected {
    // Counted from 1 as in OldRecipe; the loop takes one off for the new record's arrays.
    int Line;
    const char *Quantity, *Measure, *Name, *Conversion;
  };
  const Expected lines[] = {{1, "0", "ser", "PIE CRUST", "-1"},
                            {2, "2", "LB", "APPLES", "1"},
                            {3, "2", "ser", "CARAMEL SAUCE", "-1"},
                            {4, "", "", "", ""},
                            {20, "1", "TSP", "CINNAMON", "48"}};
  for (const Expected& e : lines) {
    const int k = e.Line - 1;
    EXPECT_EQ(r.Quantities[k].str(), e.Quantity) << e.Line;
    EXPECT_EQ(r.Measures[k].str(), e.Measure) << e.Line;
    EXPECT_EQ(r.ItemNames[k].str(), e.Name) << e.Line;
    EXPECT_EQ(r.ConversionTexts[k].str(), e.Conversion) << e.Line;
  }
  EXPECT_EQ(r.Directions[0].str(), "Peel and slice the apples.");
  EXPECT_EQ(r.Directions[1].str(), "");
  EXPECT_EQ(r.Directions[15].str(), "Serve warm.");
  // Starts at 1, so the zero expected below can only have come from the record's bytes.
  float cost = 1;
  std::memcpy(&cost, &r.Totals[0], sizeof cost);
  EXPECT_EQ(cost, 0.0f);
}

TEST_F(Version2Test, DecliningLeavesTheOldFilesAndTheSetClosed) {
  // The ingredients declined: the old file stays as it is; the recipe file
  // is still offered.
  platform::UseScriptBackend("\"N\" \"N\"", false);
  // The open fails because INGRED.DAT is still in the old format.
  EXPECT_FALSE(food::OpenIngredientFiles());
  EXPECT_FALSE(fs::exists("INGRED.V2"));
  EXPECT_TRUE(fs::exists("INGRED.DAT"));
  EXPECT_TRUE(fs::exists("RECIPE.V2"));
  EXPECT_FALSE(fs::exists("RECIPE.DAT"));
  // Even a declined recipe file was renamed, which keeps it from being offered again. The old name
  // is put back so that the second round has a file to offer.
  fs::rename("RECIPE.V2", "RECIPE2.DAT");

  // The ingredients converted, the recipes declined: the next open finds
  // the new ingredient file, and the recipe file is not offered again.
  platform::UseScriptBackend("\"Y\" \"N\"", false);
  // This open fails although the ingredients were converted; only the next one finds the set
  // usable.
  EXPECT_FALSE(food::OpenIngredientFiles());
  EXPECT_TRUE(fs::exists("INGRED.V2"));
  EXPECT_TRUE(fs::exists("RECIPE.V2"));
  EXPECT_FALSE(fs::exists("RECIPE.DAT"));
  // With an empty script there is no answer for a question, so this open has to succeed without
  // asking one.
  platform::UseScriptBackend("", false);
  EXPECT_TRUE(food::OpenIngredientFiles());
  EXPECT_EQ(store::LiveRecords(food::IngredientData), 2);
}

TEST_F(Version2Test, WholeOldFilesReadWithoutAScreen) {
  const std::string ingredients = testsupport::ReadFileBytes("INGRED.DAT");
  const std::vector<food::IngredientRecord> read = maintenance::ReadIngredientsV2(ingredients);
  ASSERT_EQ(read.size(), 2u);  // the freed slot is left out
  EXPECT_EQ(read[1].Name.str(), "PEARS");
  const std::string recipes = testsupport::ReadFileBytes("RECIPE2.DAT");
  ASSERT_EQ(maintenance::ReadRecipesV2(recipes).size(), 1u);
  // Cut inside its record, or empty: what is whole is read.
  EXPECT_EQ(maintenance::ReadRecipesV2(recipes.substr(0, recipes.size() - 2247 - 10)).size(), 0u);
  // The first slot of 253 bytes holds no record, the second holds APPLES, and five bytes of PEARS
  // are left. Only the whole record is read.
  EXPECT_EQ(maintenance::ReadIngredientsV2(ingredients.substr(0, 253 * 2 + 5)).size(), 1u);
  EXPECT_TRUE(maintenance::ReadIngredientsV2("").empty());
  // Nothing was converted: the old files are not this version's.
  fs::remove("INGRED.DAT");
  fs::remove("RECIPE2.DAT");
}

TEST(Version2RecordTest, ShortOrDamagedSlotsStayInsideTheirBytes) {
  // Length bytes far past their fields and a slot cut short.
  std::vector<std::uint8_t> slot(maintenance::RecipeV2Size, 0xFF);
  food::RecipeRecord r;
  maintenance::RecipeFromV2(slot.data(), slot.size(), r);
  EXPECT_EQ(r.Name.size(), 20u);
  EXPECT_EQ(r.Directions[15].size(), 76u);
  // The cuisine lies within the first 100 bytes and is read in full. The servings at 2153 lie
  // beyond them and must come out empty, although r still holds the result of the first call.
  maintenance::RecipeFromV2(slot.data(), 100, r);
  EXPECT_EQ(r.Cuisine.size(), 15u);
  EXPECT_TRUE(r.Servings.empty());
  food::IngredientRecord i;
  // The name's length byte is at 34, so a slot of 40 bytes leaves it only bytes 35 to 39, five
  // characters. The section from 18 to 33 is whole, and the comment at 222 is out of reach.
  maintenance::IngredientFromV2(slot.data(), 40, i);
  EXPECT_EQ(i.Section.size(), 15u);
  EXPECT_EQ(i.Name.size(), 5u);
  EXPECT_TRUE(i.Comment.empty());
}

}  // namespace
