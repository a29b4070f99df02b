// Conversion values from the table and from an ingredient's equivalents,
// line kinds, the known-measurement rule, rescaling of a multiplied line and
// the table that ships with the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "food/records.h"
#include "store/data_file.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "tests/measures/table_support.h"
#include "tests/support/scratch.h"
#include "ui/field.h"

namespace {

using measures::ConversionTable;
using measures::EquivalentFactor;
using measures::LoadConversionTable;
using measures::TableFactor;
using measurestest::SetEntries;
using measurestest::TableTest;

float Value(std::string text) {
  float v = 0;
  ui::ParseNumber(text, v);
  EXPECT_NE(text, "err");
  return v;
}

food::IngredientRecord Ingredient(const std::string& measurement, const std::string& volumeQuantity,
                                  const std::string& volumeMeasure, const std::string& otherQuantity,
                                  const std::string& otherMeasure) {
  food::IngredientRecord r;
  std::memset(&r, 0, sizeof r);
  r.Name.assign("FLOUR");
  r.Measurement.assign(measurement);
  r.VolumeQuantity.assign(volumeQuantity);
  r.VolumeMeasure.assign(volumeMeasure);
  r.OtherQuantity.assign(otherQuantity);
  r.OtherMeasure.assign(otherMeasure);
  return r;
}

TEST(LineKind, FollowsTheMeasurementInAnyCase) {
  using measures::LineKind;
  const std::map<std::string, LineKind> cases = {
      {"SER", LineKind::SubRecipe}, {"ser", LineKind::SubRecipe}, {"MLS", LineKind::Meal},
      {"Mls", LineKind::Meal},      {"CMT", LineKind::Comment},   {"cmt", LineKind::Comment},
      {"CUP", LineKind::Ingredient}, {"SE", LineKind::Ingredient}, {"", LineKind::Ingredient}};
  for (const auto& [measure, kind] : cases) EXPECT_EQ(measures::KindOfLine(measure), kind) << measure;
}

TEST(KnownMeasurement, LooksForTheWholeNameInMeasureList) {
  SetEntries({{"16", "TBS", "CUP"}});
  EXPECT_TRUE(measures::IsKnownMeasurement("tbs"));
  EXPECT_TRUE(measures::IsKnownMeasurement("CUP"));
  EXPECT_TRUE(measures::IsKnownMeasurement("SER"));
  EXPECT_FALSE(measures::IsKnownMeasurement("TB"));  // part of a name
  EXPECT_FALSE(measures::IsKnownMeasurement("QRT"));
}

TEST(TableFactor, SameNameDirectAndReversedEntries) {
  measures::ClearConversionTable();
  EXPECT_EQ(TableFactor("cup", "CUP"), "1");  // without any entry

  SetEntries({{"16", "TBS", "CUP"}, {"4", "CUP", "QRT"}, {"2.2", "LB", "KG"}, {"1/2", "PNT", "EA"}});
  EXPECT_EQ(TableFactor("TBS", "CUP"), "16");
  EXPECT_EQ(TableFactor("tbs", "cup"), "16");
  // Reversed: the nearest 4-character text of 1/16, which is 1/16 itself.
  EXPECT_EQ(TableFactor("CUP", "TBS"), "1/16");
  EXPECT_FLOAT_EQ(Value(TableFactor("CUP", "TBS")), 0.0625f);
  EXPECT_FLOAT_EQ(Value(TableFactor("QRT", "CUP")), 0.25f);
  EXPECT_EQ(TableFactor("LB", "KG"), "2.2");
  EXPECT_NEAR(Value(TableFactor("KG", "LB")), 1 / 2.2f, 0.001f);
  // A fraction factor reversed.
  EXPECT_FLOAT_EQ(Value(TableFactor("EA", "PNT")), 2.0f);
  // Not chained: TBS to QRT needs an entry of its own.
  EXPECT_EQ(TableFactor("TBS", "QRT"), "");
  EXPECT_EQ(TableFactor("GAL", "CUP"), "");
}

TEST(TableFactor, ReversedFactorNeverCutsAFraction) {
  // 1 / 0.4 = 2.5 is "2 1/2" in width 5; cutting that to 4 characters would
  // give "2 1/", which is not 2.5.
  SetEntries({{"0.4", "QRT", "JAR"}, {"0", "CUP", "BAG"}});
  EXPECT_FLOAT_EQ(Value(TableFactor("JAR", "QRT")), 2.5f);
  EXPECT_LE(TableFactor("JAR", "QRT").size(), 4u);
  EXPECT_EQ(TableFactor("BAG", "CUP"), "");  // a zero factor gives nothing
}

TEST(TableFactorValue, ReversedEntriesKeepTheirPrecision) {
  // The cases of a 4-character text that read back far from the table: 1 LB
  // of an ingredient kept per OZ, 1 CUP of one kept per ML, 1 LB of one kept
  // per GR.
  SetEntries({{"16", "OZ", "LB"}, {"237", "ML", "CUP"}, {"454", "GR", "LB"}, {"2.2", "LB", "KG"}});
  struct Case {
    const char *line, *target;
    double factor;
    const char* text;  // what a line keeps of it
  } cases[] = {
      {"LB", "OZ", 1.0 / 16, "1/16"},   {"CUP", "ML", 1.0 / 237, ".42%"}, {"LB", "GR", 1.0 / 454, ".22%"},
      {"OZ", "LB", 16, "16"},           {"KG", "LB", 1 / 2.2, "5/11"},    {"kg", "kg", 1, "1"},
      {"GR", "OZ", 0, ""},  // not chained
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(measures::TableFactorValue(c.line, c.target), c.factor, 1e-7 * c.factor) << c.line << c.target;
    EXPECT_EQ(TableFactor(c.line, c.target), c.factor == 1 ? "1" : measures::ConversionText(c.factor));
    EXPECT_EQ(measures::ConversionText(c.factor), c.text) << c.line << c.target;
  }
}

TEST(ConversionText, TheNearestTextOfFourCharacters) {
  struct Case {
    double factor;
    const char* text;
  } cases[] = {
      {16, "16"},           {0.25, "1/4"},  {0.125, "1/8"},  {2.5, "2.5"},      {1.0 / 3, "1/3"},
      {67.6, "67.6"},       {3785, "3785"}, {1.012, "1.01"}, {0.0625, "1/16"},  {1.0 / 28.3, "3/85"},
      {0.004219, ".42%"},   {0.00514, ".51%"},  // percentages keep two more digits
      {28350, "28e3"},      {123456789, "12e7"},  // powers of ten for what 4 digits cannot hold
      {0, ""},              {-2, ""},
  };
  for (const Case& c : cases) {
    const std::string text = measures::ConversionText(c.factor);
    EXPECT_EQ(text, c.text) << c.factor;
    EXPECT_LE(text.size(), 4u);
  }
  // Whatever the factor, the text reads back within 1 per cent of it, within
  // a few where only two digits are left (below 0.01, a percentage; beyond
  // 9999, a power of ten), and never farther than the number text of 4
  // characters.
  for (double f = 0.0011; f < 2e5; f *= 1.37) {
    const std::string text = measures::ConversionText(f);
    ASSERT_LE(text.size(), 4u) << f;
    const double back = Value(text);
    EXPECT_LE(std::fabs(back - f), (f < 0.01 ? 0.03 : f < 1e4 ? 0.01 : 0.05) * f) << f << " " << text;
    const double plain = ui::NumberValue(ui::FormatNumber(static_cast<float>(f), 4));
    EXPECT_LE(std::fabs(back - f), std::fabs(plain - f) + 1e-9) << f << " " << text;
  }
}

TEST(EquivalentFactor, ThroughVolumeThenOtherEquivalent) {
  SetEntries({{"16", "TBS", "CUP"}, {"16", "OZ", "LB"}});
  // LB ingredient, other equivalent 2 CUP: a TBS line takes 32 TBS per LB.
  EXPECT_EQ(EquivalentFactor(Ingredient("LB", "", "", "2", "CUP"), "TBS"), "32");
  // Volume equivalent first: 4 CUP per LB gives 4 for a CUP line.
  EXPECT_EQ(EquivalentFactor(Ingredient("LB", "4", "CUP", "3", "EA"), "cup"), "4");
  EXPECT_EQ(EquivalentFactor(Ingredient("LB", "4", "CUP", "3", "EA"), "EA"), "3");
  // Fractions in the quantity; the table's reverse direction.
  EXPECT_FLOAT_EQ(Value(EquivalentFactor(Ingredient("LB", "1 1/2", "CUP", "", ""), "TBS")), 24.0f);
  EXPECT_FLOAT_EQ(Value(EquivalentFactor(Ingredient("EA", "8", "OZ", "", ""), "LB")), 0.5f);
  // Unknown: no equivalent reaches the line's measurement, or a zero quantity.
  EXPECT_EQ(EquivalentFactor(Ingredient("LB", "4", "CUP", "", ""), "ML"), "");
  EXPECT_EQ(EquivalentFactor(Ingredient("LB", "0", "CUP", "", ""), "CUP"), "");
  EXPECT_EQ(EquivalentFactor(Ingredient("LB", "", "", "", ""), "CUP"), "");
}

TEST(LineFactor, DerivedAfreshWheneverKnownElseTheTypedValue) {
  SetEntries({{"16", "OZ", "LB"}, {"16", "TBS", "CUP"}, {"237", "ML", "CUP"}});
  struct Case {
    const char* note;
    food::IngredientRecord ingredient;
    const char *line, *stored;
    double factor;
    const char* text;  // the line's text afterwards
  } cases[] = {
      // The ingredient moved from OZ (4 CUP) to LB (64 CUP): the stale "4"
      // gives way.
      {"stale equivalent", Ingredient("LB", "64", "CUP", "", ""), "CUP", "4", 64, "64"},
      {"changed other equivalent", Ingredient("OZ", "", "", "2", "SLC"), "SLC", "1.01", 2, "2"},
      // A 4-character text never stands in for the table's factor.
      {"reversed entry", Ingredient("OZ", "", "", "", ""), "LB", ".063", 1.0 / 16, "1/16"},
      {"per ML", Ingredient("ML", "", "", "", ""), "CUP", ".004", 1.0 / 237, ".42%"},
      {"through the table", Ingredient("LB", "2", "CUP", "", ""), "TBS", "", 32, "32"},
      {"same value, other form", Ingredient("LB", "", "", "4", "CUP"), "CUP", "4.0", 4, "4.0"},
      {"same measurement", Ingredient("CUP", "", "", "", ""), "cup", "-1", 1, "1"},
      // Neither knows one: the value the user typed counts as it stands.
      {"typed", Ingredient("LB", "", "", "", ""), "EA", "7/2", 3.5, "7/2"},
      {"none", Ingredient("LB", "", "", "", ""), "EA", "-1", 0, "-1"},
      {"none yet", Ingredient("LB", "", "", "", ""), "EA", "", 0, "-1"},
      {"zero typed", Ingredient("LB", "", "", "", ""), "EA", "0", 0, "-1"},
  };
  for (Case& c : cases) {
    platform::ShortString<4> text = platform::MakeShortString<4>(c.stored);
    bool changed = false;
    const double f = measures::LineFactor(c.ingredient, c.line, text, changed);
    EXPECT_NEAR(f, c.factor, 1e-6 * c.factor) << c.note;
    EXPECT_EQ(text.str(), c.text) << c.note;
    EXPECT_EQ(changed, std::string(c.stored) != c.text) << c.note;
  }
}

TEST(ScaleStandardMeasure, MovesToTheNextStandardMeasure) {
  struct Case {
    const char* measure;
    float q;
    const char* newMeasure;
    float newQ;
  } cases[] = {
      {"TSP", 6, "TBS", 2},      {"TBS", 8, "CUP", 0.5f},   {"CUP", 0.1f, "TBS", 1.6f},
      {"ML", 2500, "LTR", 2.5f}, {"KG", 0.5f, "GR", 500},   {"LTR", 2, "LTR", 2},
      {"tsp", 48, "CUP", 1},     {"CUP", 0.03125f, "TSP", 1.5f}, {"TBS", 0.5f, "TSP", 1.5f},
      {"GR", 1500, "KG", 1.5f},  {"LB", 3, "LB", 3},        {"ML", 0.5f, "ML", 0.5f},
  };
  for (const Case& c : cases) {
    platform::ShortString<3> measure = platform::MakeShortString<3>(c.measure);
    platform::ShortString<5> quantity = platform::MakeShortString<5>("1");
    measures::ScaleStandardMeasure(measure, quantity, c.q);
    EXPECT_EQ(measure.str(), c.newMeasure) << c.measure << " " << c.q;
    EXPECT_EQ(quantity.str(), ui::FormatNumber(c.newQ, 5)) << c.measure << " " << c.q;
  }

  // On a record: only the named line changes.
  food::RecipeRecord recipe;
  std::memset(&recipe, 0, sizeof recipe);
  recipe.Measures[0].assign("CUP");
  recipe.Measures[2].assign("TSP");
  recipe.Quantities[2].assign("1");
  measures::ScaleStandardMeasure(recipe, 3, 9);
  EXPECT_EQ(recipe.Measures[2].str(), "TBS");
  EXPECT_EQ(recipe.Quantities[2].str(), "3");
  EXPECT_EQ(recipe.Measures[0].str(), "CUP");
}

// A multiplied line that moves to another measurement still stands for the
// same amount of its ingredient: its conversion value moves with it.
TEST(ScaleStandardMeasure, TheConversionValueFollowsTheNewMeasurement) {
  struct Case {
    const char* measure;
    const char* conversion;
    float q;
    const char* newMeasure;
    const char* newConversion;
  } cases[] = {
      {"TBS", "16", 4, "CUP", "1"},      // 16 TBS per CUP: 4 TBS are 1/4 CUP
      {"TSP", "48", 6, "TBS", "16"},     // 6 TSP are 2 TBS
      {"CUP", "1", 0.125f, "TBS", "16"},  // 1/8 CUP is 2 TBS
      {"GR", "1000", 1500, "KG", "1"},
      {"TBS", "2", 8, "CUP", "1/8"},     // 2 TBS per ounce: 8 TBS are 1/2 CUP
      {"GR", "454", 1500, "KG", ".454"},  // 454 GR per LB: .454 KG per LB
      {"LB", "16", 4, "LB", "16"},        // no move: the value stays
      {"TBS", "-1", 8, "CUP", "-1"},      // not yet converted: found at the roll-up
  };
  for (const Case& c : cases) {
    food::RecipeRecord recipe;
    std::memset(&recipe, 0, sizeof recipe);
    recipe.Measures[1].assign(c.measure);
    recipe.ConversionTexts[1].assign(c.conversion);
    measures::ScaleStandardMeasure(recipe, 2, c.q);
    EXPECT_EQ(recipe.Measures[1].str(), c.newMeasure) << c.measure << " " << c.q;
    EXPECT_EQ(recipe.ConversionTexts[1].str(), c.newConversion) << c.measure << " " << c.q;
  }
}

TEST(ScaleStandardMeasure, AnOverflowedQuantityEndsInAFieldText) {
  // A quantity that overflowed (a line multiplied again and again) ends in
  // a text of the field instead of hanging.
  platform::ShortString<3> measure = platform::MakeShortString<3>("TSP");
  platform::ShortString<5> quantity = platform::MakeShortString<5>("1");
  measures::ScaleStandardMeasure(measure, quantity, std::numeric_limits<float>::infinity());
  EXPECT_EQ(quantity.str(), "err");
}

// The shipped TAV.TBL, loaded from a copy in the scratch directory.
class ShippedTable : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    testsupport::WriteFileBytes(scratch_.file("TAV.TBL"),
                                testsupport::ReadFileBytes(LARDERON_SOURCE_DIR "/data/TAV.TBL"));
  }
};

TEST_F(ShippedTable, LoadsForEverySetWithoutAQuestion) {
  for (int set = 1; set <= 4; ++set) {
    state::Settings.RdaSet = static_cast<std::int16_t>(set);
    LoadConversionTable();  // an unexpected question or wait ends the test program
    for (int slot = 1; slot <= 11; ++slot) {
      EXPECT_GT(measures::VitaminAllowance(slot), 0.0f) << "set " << set << " vitamin " << slot;
    }
    for (int slot : {1, 2, 3, 6, 7, 8}) {
      EXPECT_GT(measures::MineralAllowance(slot), 0.0f) << "set " << set << " mineral " << slot;
    }
    for (int slot : {4, 5, 9, 10, 11, 12}) EXPECT_EQ(measures::MineralAllowance(slot), 0.0f);
  }
  // Adults: vitamin A 5000 IU, C 60 mg, D 200 IU, calcium 800 mg, iron 10 mg.
  state::Settings.RdaSet = 3;
  LoadConversionTable();
  EXPECT_FLOAT_EQ(measures::VitaminAllowance(1), 5000.0f);
  EXPECT_FLOAT_EQ(measures::VitaminAllowance(6), 60.0f);
  EXPECT_FLOAT_EQ(measures::VitaminAllowance(7), 200.0f);
  EXPECT_FLOAT_EQ(measures::MineralAllowance(1), 800.0f);
  EXPECT_FLOAT_EQ(measures::MineralAllowance(7), 10.0f);
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

// Figures of the 1989 allowances that differ between the sets, each read
// from its own set's columns.
TEST_F(ShippedTable, EachSetHasItsOwnAllowances) {
  struct Case {
    int Set;
    bool Vitamin;
    int Slot;
    float Value;
  };
  const Case cases[] = {
      {1, true, 1, 1875},  {2, true, 1, 2500},  {4, true, 1, 4000},   // vitamin A, IU
      {1, true, 9, 35},    {2, true, 9, 75},    {4, true, 9, 400},    // folic acid, mcg
      {1, false, 1, 600},  {4, false, 1, 1200},                      // calcium
      {1, false, 2, 60},   {2, false, 2, 120},  {3, false, 2, 350},  {4, false, 2, 320},  // magnesium
      {2, false, 3, 10},   {4, false, 7, 30},                        // zinc, iron
  };
  for (const Case& c : cases) {
    state::Settings.RdaSet = static_cast<std::int16_t>(c.Set);
    LoadConversionTable();
    const float value = c.Vitamin ? measures::VitaminAllowance(c.Slot) : measures::MineralAllowance(c.Slot);
    EXPECT_FLOAT_EQ(value, c.Value) << "set " << c.Set << (c.Vitamin ? " vitamin " : " mineral ") << c.Slot;
  }
}

TEST_F(ShippedTable, KnowsEveryMeasurementOfTheIngredientDatabase) {
  LoadConversionTable();
  for (const char* name : {"TSP", "TBS", "CUP", "PNT", "QRT", "GAL", "OZ", "FOZ", "LB", "ML", "LTR",
                           "GR", "KG", "EA", "SLC", "SER"}) {
    EXPECT_TRUE(measures::IsKnownMeasurement(name)) << name;
  }
  EXPECT_LT(ConversionTable.ConversionCount, measures::MaxConversions);  // room for the user's own
}

// Every measurement the built ingredient databases use is known.
TEST_F(ShippedTable, CoversTheShippedIngredientDatabases) {
  LoadConversionTable();
  for (const char* variant : {"american", "metric"}) {
    const std::string built = std::string(LARDERON_BINARY_DIR) + "/ingredients/" + variant + "/INGRED.DAT";
    ASSERT_TRUE(std::filesystem::exists(built)) << built << " (built by the ingredient_database target)";
    const std::string copy = scratch_.file(std::string(variant) + ".DAT");
    testsupport::WriteFileBytes(copy, testsupport::ReadFileBytes(built));
    store::DataFile file;
    ASSERT_TRUE(store::OpenDataFile(file, copy, sizeof(food::IngredientRecord))) << variant;
    int ingredients = 0;
    for (int n = 1; n < store::RecordSlots(file); ++n) {
      food::IngredientRecord r;
      store::ReadRecord(file, n, &r);
      if (r.Status != 0) continue;
      ++ingredients;
      const std::string name = r.Name.str() + " (" + variant + ")";
      EXPECT_TRUE(measures::IsKnownMeasurement(r.Measurement.view())) << name << " " << r.Measurement.str();
      if (!r.VolumeQuantity.empty()) {
        EXPECT_TRUE(measures::IsKnownMeasurement(r.VolumeMeasure.view())) << name << " " << r.VolumeMeasure.str();
      }
      if (!r.OtherQuantity.empty()) {
        EXPECT_TRUE(measures::IsKnownMeasurement(r.OtherMeasure.view())) << name << " " << r.OtherMeasure.str();
      }
    }
    store::CloseDataFile(file);
    EXPECT_GT(ingredients, 100) << variant;
  }
}

TEST_F(ShippedTable, ConvertsBetweenEveryPairOfVolumesAndOfWeights) {
  LoadConversionTable();
  // Sizes in millilitres and in grams.
  const std::map<std::string, double> volumes = {
      {"ML", 1},          {"TSP", 4.92892},   {"TBS", 14.7868},  {"FOZ", 29.5735}, {"CUP", 236.588},
      {"PNT", 473.176},   {"QRT", 946.353},   {"LTR", 1000},     {"GAL", 3785.41}};
  const std::map<std::string, double> weights = {
      {"GR", 1}, {"OZ", 28.3495}, {"LB", 453.592}, {"KG", 1000}};
  for (const auto* group : {&volumes, &weights}) {
    for (const auto& [a, sizeA] : *group) {
      for (const auto& [b, sizeB] : *group) {
        if (a == b) continue;
        const double exact = sizeB / sizeA;  // how many a make one b
        const std::string factor = TableFactor(a, b);
        if (exact >= 1) {
          ASSERT_FALSE(factor.empty()) << a << " -> " << b;
          EXPECT_NEAR(Value(factor), exact, exact * 0.005) << a << " -> " << b;
        } else if (exact >= 0.01) {
          // The reverse of an entry, held in 4 characters.
          ASSERT_FALSE(factor.empty()) << a << " -> " << b;
          EXPECT_NEAR(Value(factor), exact, exact * 0.05) << a << " -> " << b;
        }
      }
    }
  }
  // Volume and weight never convert by the table alone; pieces only to
  // themselves.
  EXPECT_EQ(TableFactor("CUP", "LB"), "");
  EXPECT_EQ(TableFactor("EA", "SLC"), "");
  EXPECT_EQ(TableFactor("SLC", "slc"), "1");
}

}  // namespace
