// The shipped ingredient database, as the build wrote it into
// ingredients/american and ingredients/metric, checked against the USDA
// source lines themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/nutrient_block.h"
#include "platform/exec.h"
#include "state/settings_block.h"
#include "store/check.h"
#include "store/data_file.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "tests/tools/source_check.h"

namespace {

using food::IngredientRecord;
namespace slot = nutrition::slot;

const std::string kSource = std::string(LARDERON_SOURCE_DIR) + "/data/usda/";
const std::string kStaples = std::string(LARDERON_SOURCE_DIR) + "/data/staples.txt";
const std::string kBuilt = std::string(LARDERON_BINARY_DIR) + "/ingredients/";
const std::string kBuilder = std::string(LARDERON_BINARY_DIR) + "/ingredient_db";

// ---------------------------------------------------------------------------
// The source tables, read here on their own.

std::vector<std::string> Fields(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '^') out.emplace_back();
    else if (c != '~') out.back() += c;
  }
  return out;
}

// Lines of one source file by food number.
std::multimap<std::string, std::vector<std::string>> ReadTable(const std::string& file) {
  std::multimap<std::string, std::vector<std::string>> rows;
  std::ifstream in(kSource + file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    auto f = Fields(line);
    rows.emplace(f[0], f);
  }
  return rows;
}

struct Source {
  std::multimap<std::string, std::vector<std::string>> abbrev = ReadTable("ABBREV.txt");
  std::multimap<std::string, std::vector<std::string>> foods = ReadTable("FOOD_DES.txt");
  std::multimap<std::string, std::vector<std::string>> weights = ReadTable("WEIGHT.txt");

  // Field n (1-based) of the ABBREV line, per 100 g; 0 when empty.
  double Per100g(const std::string& number, int field) const {
    const std::string& text = abbrev.find(number)->second.at(field - 1);
    return text.empty() ? 0 : std::atof(text.c_str());
  }
  std::string Description(const std::string& number) const {
    return foods.find(number)->second.at(2);
  }
  // Grams of one of the first household measure whose description starts so.
  double Grams(const std::string& number, const std::string& measure) const {
    auto [from, to] = weights.equal_range(number);
    std::vector<std::vector<std::string>> lines;
    for (auto it = from; it != to; ++it) lines.push_back(it->second);
    std::sort(lines.begin(), lines.end(),
              [](const auto& a, const auto& b) { return std::atoi(a[1].c_str()) < std::atoi(b[1].c_str()); });
    for (const auto& w : lines)
      if (w[3].compare(0, measure.size(), measure) == 0)
        return std::atof(w[4].c_str()) / std::atof(w[2].c_str());
    ADD_FAILURE() << number << " has no household measure " << measure;
    return 0;
  }
};

const Source& Usda() {
  static const Source source;
  return source;
}

// ---------------------------------------------------------------------------
// The built files.

std::vector<IngredientRecord> ReadIngredients(const std::string& dir) {
  std::vector<IngredientRecord> records;
  store::DataFile file;
  const store::OpenResult opened =
      store::OpenCurrentDataFile(file, dir + "/INGRED.DAT", sizeof(IngredientRecord));
  // Of another version, the program would take it for a file to convert.
  EXPECT_EQ(opened, store::OpenResult::Opened) << dir;
  if (opened != store::OpenResult::Opened) return records;
  for (int n = 1; n < store::RecordSlots(file); ++n) {
    IngredientRecord r;
    store::ReadRecord(file, n, &r);
    if (r.Status == 0) records.push_back(r);
  }
  store::CloseDataFile(file);
  return records;
}

const std::vector<IngredientRecord>& Variant(const std::string& variant) {
  static std::map<std::string, std::vector<IngredientRecord>> cache;
  auto it = cache.find(variant);
  if (it == cache.end()) it = cache.emplace(variant, ReadIngredients(kBuilt + variant)).first;
  return it->second;
}

// The USDA description in a record's description field: a staple's field
// may go on with other words for it ("Egg, whole, raw, fresh; also eggs").
std::string UsdaPart(const std::string& description) {
  return description.substr(0, description.find("; also "));
}

const IngredientRecord* ByDescription(const std::string& variant, const std::string& description) {
  for (const IngredientRecord& r : Variant(variant))
    if (UsdaPart(r.Description.str()) == description.substr(0, 71)) return &r;
  return nullptr;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A figure text against the value it should stand for: the editor's number
// forms round to what the field holds (two-digit mantissas of wide values,
// kitchen fractions, two decimals in four characters).
void ExpectFigure(const std::string& text, double expected, const std::string& what) {
  const double value = nutrition::NumberValue(text);
  const bool mantissa = text.find_first_of("eE") != std::string::npos;
  const double tolerance = std::max(0.011, std::abs(expected) * (mantissa ? 0.05 : 0.012));
  EXPECT_NEAR(value, expected, tolerance) << what << ": text \"" << text << "\"";
}

// ---------------------------------------------------------------------------

TEST(IngredientDatabase, NamesAreUniqueReadableAndBothVariantsAgree) {
  for (const std::string variant : {"american", "metric"}) {
    const auto& records = Variant(variant);
    ASSERT_GT(records.size(), 5000u) << variant;
    EXPECT_LE(records.size(), 6000u) << variant;  // the record picker's limit
    std::set<std::string> seen;
    for (const IngredientRecord& r : records) {
      const std::string name = r.Name.str();
      EXPECT_FALSE(name.empty());
      EXPECT_LE(r.Name.Length, 20) << name;
      EXPECT_EQ(name.front() != ' ' && name.back() != ' ', true) << "\"" << name << "\"";
      for (char c : name) EXPECT_TRUE(c >= 32 && c <= 126) << name;
      EXPECT_TRUE(seen.insert(Upper(name)).second) << variant << ": " << name << " twice";
      EXPECT_FALSE(r.Section.empty()) << name;
      EXPECT_TRUE(r.Supplier.empty()) << name;
      EXPECT_TRUE(r.Cost.empty()) << name;
      EXPECT_TRUE(food::InStock(r).empty()) << name;
      EXPECT_FALSE(r.Measurement.empty()) << name;
    }
  }
  // The same foods under the same names in both.
  const auto& american = Variant("american");
  const auto& metric = Variant("metric");
  ASSERT_EQ(american.size(), metric.size());
  for (std::size_t i = 0; i < american.size(); ++i) {
    EXPECT_EQ(american[i].Name.str(), metric[i].Name.str());
    EXPECT_EQ(american[i].Description.str(), metric[i].Description.str());
  }
}

TEST(IngredientDatabase, LeavesOutBabyFastAndBrandedFoods) {
  std::set<std::string> descriptions;
  for (const IngredientRecord& r : Variant("american")) descriptions.insert(r.Description.str());
  struct Case {
    const char* number;
    bool kept;
  };
  const Case cases[] = {
      {"03002", false},  // a baby food
      {"21002", false},  // fast food
      {"06427", false},  // a branded soup
      {"01001", true},   // butter
      {"11090", true},   // broccoli
  };
  for (const Case& c : cases) {
    ASSERT_NE(Usda().foods.find(c.number), Usda().foods.end()) << c.number;
    const std::string d = Usda().Description(c.number).substr(0, 71);
    EXPECT_EQ(descriptions.count(d) == 1, c.kept) << c.number << " " << d;
  }
}

TEST(IngredientDatabase, BuildsTheSameFilesEveryTime) {
  testsupport::ScratchDir scratch;
  int status = -1;
  ASSERT_EQ(platform::ExecProgram(kBuilder, {kSource, kStaples, "american", scratch.file("a")}, status), 0);
  ASSERT_EQ(status, 0);
  for (const char* f : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY"}) {
    EXPECT_TRUE(testsupport::ReadFileBytes(scratch.file(std::string("a/") + f)) ==
                testsupport::ReadFileBytes(kBuilt + "american/" + f))
        << f << " differs from run to run";
  }
}

TEST(IngredientDatabase, StoreFilesPassTheIntegrityCheck) {
  for (const std::string variant : {"american", "metric"}) {
    const std::string dir = kBuilt + variant + "/";
    std::vector<store::CheckProblem> problems;
    EXPECT_TRUE(store::CheckDataFile(dir + "INGRED.DAT", sizeof(IngredientRecord), problems));
    for (food::FileId key : {food::IngredientKeyFile, food::SupplierSectionKeyFile}) {
      const food::FileDescription& d = food::FileTable[key];
      store::KeyFileCheck check;
      check.KeyPath = dir + d.Name;
      check.KeyLength = d.KeyLength;
      check.AllowDuplicates = d.AllowDuplicates;
      check.DataPath = dir + "INGRED.DAT";
      check.DataRecordSize = sizeof(IngredientRecord);
      check.KeyOf = key == food::IngredientKeyFile
                        ? +[](const std::uint8_t* r) { return food::RecordKey(food::IngredientKeyFile, r); }
                        : +[](const std::uint8_t* r) {
                            return food::RecordKey(food::SupplierSectionKeyFile, r);
                          };
      check.EveryRecordKeyed = true;
      EXPECT_TRUE(store::CheckKeyFile(check, problems)) << d.Name;
    }
    for (const auto& p : problems) ADD_FAILURE() << variant << ": " << store::DescribeProblem(p);
    // And the checker program itself, as a user runs it on the directory.
    int status = -1;
    ASSERT_EQ(platform::ExecProgram(std::string(LARDERON_BINARY_DIR) + "/tavcheck", {dir}, status), 0);
    EXPECT_EQ(status, 0) << "tavcheck " << dir;
  }
}

// Fields of ABBREV.txt (SR21) used by the spot checks.
constexpr int kProtein = 5, kFat = 6, kCarbohydrate = 8, kSodium = 16, kVitaminC = 21,
              kThiamin = 22, kFolate = 27, kVitaminB12 = 32, kVitaminA = 33, kVitaminE = 41;

struct Vitamin {
  int field;         // in ABBREV.txt
  int slot;          // in the record's vitamins
  double factor;     // to the record's unit
};

constexpr double kIuPerMgE = 1 / 0.67;
constexpr double kMlPerCup = 236.5882365;

struct SpotCheck {
  const char* number;
  const char* food;
  Vitamin vitamin;
  const char* americanMeasure;
  const char* household;  // the USDA household measure it stands for ("" = a weight)
  double americanGrams;   // for weights
  const char* metricMeasure;
  // Metric: grams of one measurement, from the household measure above (a
  // litre from the cup or spoon weight), or this fixed weight.
  const char* metricFrom;
  double metricGrams;
};

const SpotCheck kSpotChecks[] = {
    {"01001", "butter", {kVitaminA, slot::VitaminA, 1}, "TBS", "tbsp", 0, "KG", "", 1000},
    {"01077", "whole milk", {kVitaminA, slot::VitaminA, 1}, "CUP", "cup", 0, "LTR", "cup", 0},
    {"20081", "all-purpose flour", {kFolate, slot::FolicAcid, 1}, "CUP", "cup", 0, "KG", "", 1000},
    {"01123", "raw egg", {kVitaminB12, slot::VitaminB12, 1}, "EA", "large", 0, "EA", "large", 0},
    {"09003", "apple", {kVitaminC, slot::VitaminC, 1}, "EA", "medium", 0, "EA", "medium", 0},
    {"20045", "cooked rice", {kThiamin, slot::VitaminB1, 1}, "CUP", "cup", 0, "KG", "", 1000},
    {"04053", "olive oil", {kVitaminE, slot::VitaminE, kIuPerMgE}, "TBS", "tablespoon", 0, "LTR", "cup", 0},
    {"23572", "ground beef", {kVitaminB12, slot::VitaminB12, 1}, "LB", "", 453.59237, "KG", "", 1000},
    // Cream is measured fluid, not whipped (its first cup in the tables).
    {"01053", "heavy cream", {kVitaminA, slot::VitaminA, 1}, "CUP", "cup, fluid", 0, "LTR", "cup, fluid", 0},
    {"18372", "baking soda", {kVitaminC, slot::VitaminC, 1}, "TSP", "tsp", 0, "KG", "", 1000},
    // A potato is a medium one, whose size the tables give after its name.
    {"11352", "potato", {kVitaminC, slot::VitaminC, 1}, "EA", "Potato medium", 0, "EA", "Potato medium", 0},
};

double GramsOfOne(const SpotCheck& c, bool metric) {
  if (!metric) return c.household[0] ? Usda().Grams(c.number, c.household) : c.americanGrams;
  if (!c.metricFrom[0]) return c.metricGrams;
  const double grams = Usda().Grams(c.number, c.metricFrom);
  if (std::string(c.metricMeasure) != "LTR") return grams;
  const double millilitres = std::string(c.metricFrom).compare(0, 3, "cup") == 0 ? kMlPerCup : kMlPerCup / 16;
  return grams / millilitres * 1000;
}

TEST(IngredientDatabase, SpotChecksAgainstTheSourceLines) {
  for (const SpotCheck& c : kSpotChecks) {
    for (const bool metric : {false, true}) {
      const std::string variant = metric ? "metric" : "american";
      const std::string what = std::string(c.food) + " (" + variant + ")";
      const IngredientRecord* r = ByDescription(variant, Usda().Description(c.number));
      ASSERT_NE(r, nullptr) << what << " is missing";
      EXPECT_EQ(r->Measurement.str(), metric ? c.metricMeasure : c.americanMeasure) << what;
      const double scale = GramsOfOne(c, metric) / 100;
      const auto& u = Usda();
      const double fat = u.Per100g(c.number, kFat) * scale;
      const double protein = u.Per100g(c.number, kProtein) * scale;
      const double carbohydrate = u.Per100g(c.number, kCarbohydrate) * scale;
      ExpectFigure(r->Fat.str(), fat, what + " fat");
      ExpectFigure(r->Protein.str(), protein, what + " protein");
      ExpectFigure(r->Carbohydrate.str(), carbohydrate, what + " carbohydrate");
      ExpectFigure(r->Sodium.str(), u.Per100g(c.number, kSodium) * scale, what + " sodium");
      ExpectFigure(r->Vitamins[c.vitamin.slot].str(),
                   u.Per100g(c.number, c.vitamin.field) * c.vitamin.factor * scale,
                   what + " vitamin");
      // Calories are worked out from the three texts as the program does.
      nutrition::ConvertedIngredient converted;
      nutrition::IngredientToTotals(*r, converted);
      const double calories = 4 * (protein + carbohydrate) + 9 * fat;
      EXPECT_NEAR(converted.Totals.Basic[slot::Calories], calories, std::max(1.0, calories * 0.015))
          << what << " calories";
      EXPECT_FALSE(r->Exchanges[slot::FatExchange].empty() && fat > 1) << what << " exchanges";
    }
  }
}

// Recipe lines through the conversion table and the ingredient's own
// equivalents: quantity, measurement, and the grams they stand for.
struct LineCase {
  const char* number;
  const char* food;
  double quantity;
  const char* measure;
  const char* household;  // the source measure the line is in ("" = grams below)
  double grams;           // grams of one line measurement when no household
};

const LineCase kLines[] = {
    {"20081", "all-purpose flour", 2, "CUP", "cup", 0},
    {"01001", "butter", 2, "TBS", "tbsp", 0},
    {"01077", "whole milk", 1, "CUP", "cup", 0},
    {"01123", "raw egg", 2, "EA", "large", 0},
    {"23572", "ground beef", 1, "LB", "", 453.59237},
    {"20081", "all-purpose flour", 250, "GR", "", 1},
};

// How many line measurements make one of the ingredient's, as a recipe line
// gets it (the table first, then the ingredient's equivalents).
double Factor(const IngredientRecord& r, const std::string& line) {
  std::string f = measures::TableFactor(line, r.Measurement.str());
  if (f.empty()) f = measures::EquivalentFactor(r, line);
  return f.empty() ? 0 : nutrition::NumberValue(f);
}

// The shipped conversion table, read as the program reads it.
void LoadShippedTable() {
  testsupport::StartScreen("");
  testsupport::ScratchDir scratch;
  testsupport::WriteFileBytes(scratch.file("TAV.TBL"),
                              testsupport::ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL"));
  state::Settings.ProgramPath.clear();
  state::Settings.RdaSet = 3;
  measures::LoadConversionTable();
  ASSERT_GT(measures::ConversionTable.ConversionCount, 0);
}

TEST(IngredientDatabase, RecipeLinesConvertToTheRightGrams) {
  LoadShippedTable();

  for (const LineCase& c : kLines) {
    for (const std::string variant : {"american", "metric"}) {
      const std::string what = std::string(c.food) + " (" + variant + ")";
      const IngredientRecord* r = ByDescription(variant, Usda().Description(c.number));
      ASSERT_NE(r, nullptr) << what;
      const double lineFactor = Factor(*r, c.measure);
      ASSERT_GT(lineFactor, 0) << what << ": " << c.measure << " does not convert to "
                               << r->Measurement.str();
      const double amount = c.quantity / lineFactor;  // in the ingredient's measurement
      // Grams of one ingredient measurement, through the same conversions.
      const double gramsFactor = Factor(*r, "GR");
      ASSERT_GT(gramsFactor, 0) << what << ": no grams for " << r->Measurement.str();
      const double grams = amount * gramsFactor;
      const double expected =
          c.quantity * (c.household[0] ? Usda().Grams(c.number, c.household) : c.grams);
      EXPECT_NEAR(grams, expected, expected * 0.03)
          << what << ": " << c.quantity << " " << c.measure << " per " << r->Measurement.str();
    }
  }
}

// Every figure of every food, against its source line: the grams of one
// measurement come from the record itself (its measurement through the table
// or its equivalents), the figures per 100 g from ABBREV.txt.  Catches a
// nutrient taken from the wrong field, in the wrong unit, or cut in its
// field.
TEST(IngredientDatabase, EveryFigureMatchesItsSourceLine) {
  LoadShippedTable();
  using Text = std::string (*)(const IngredientRecord&);
  struct Figure {
    const char* what;
    int field;  // of ABBREV.txt
    double factor;
    Text text;
  };
#define TEXT(member) [](const IngredientRecord& r) { return r.member.str(); }
  const Figure figures[] = {
      {"fat", 6, 1, TEXT(Fat)},
      {"protein", 5, 1, TEXT(Protein)},
      {"carbohydrate", 8, 1, TEXT(Carbohydrate)},
      {"sodium", 16, 1, TEXT(Sodium)},
      {"cholesterol", 46, 1, TEXT(Cholesterol)},
      {"vitamin A iu", 33, 1, TEXT(Vitamins[slot::VitaminA])},
      {"thiamin", 22, 1, TEXT(Vitamins[slot::VitaminB1])},
      {"riboflavin", 23, 1, TEXT(Vitamins[slot::VitaminB2])},
      {"vitamin B6", 26, 1, TEXT(Vitamins[slot::VitaminB6])},
      {"vitamin B12", 32, 1, TEXT(Vitamins[slot::VitaminB12])},
      {"vitamin C", 21, 1, TEXT(Vitamins[slot::VitaminC])},
      {"vitamin E iu", 41, kIuPerMgE, TEXT(Vitamins[slot::VitaminE])},
      {"folate", 27, 1, TEXT(Vitamins[slot::FolicAcid])},
      {"niacin", 24, 1, TEXT(Vitamins[slot::Niacin])},
      {"pantothenic acid", 25, 1, TEXT(Vitamins[slot::PantothenicAcid])},
      {"calcium", 11, 1, TEXT(Minerals[slot::Calcium])},
      {"magnesium", 13, 1, TEXT(Minerals[slot::Magnesium])},
      {"zinc", 17, 1, TEXT(Minerals[slot::Zinc])},
      {"manganese", 19, 1, TEXT(Minerals[slot::Manganese])},
      {"potassium", 15, 1, TEXT(Minerals[slot::Potassium])},
      {"phosphorus", 14, 1, TEXT(Minerals[slot::Phosphorus])},
      {"iron", 12, 1, TEXT(Minerals[slot::Iron])},
      {"copper", 18, 1, TEXT(Minerals[slot::Copper])},
      {"mono-unsaturated fat", 44, 1, TEXT(Minerals[slot::MonoUnsaturatedFat])},
      {"poly-unsaturated fat", 45, 1, TEXT(Minerals[slot::PolyUnsaturatedFat])},
      {"saturated fat", 43, 1, TEXT(Minerals[slot::SaturatedFat])},
      {"fiber", 9, 1, TEXT(Minerals[slot::Fiber])},
  };
#undef TEXT
  // Descriptions cut to 71 characters that name one food only.
  std::map<std::string, std::string> numberOf;
  std::set<std::string> ambiguous;
  for (const auto& [number, f] : Usda().foods) {
    const std::string d = f[2].substr(0, 71);
    if (!numberOf.emplace(d, number).second) ambiguous.insert(d);
  }
  const std::set<std::string> known = {"TSP", "TBS", "CUP", "PNT", "QRT", "GAL", "OZ", "FOZ",
                                       "LB",  "ML",  "LTR", "GR",  "KG",  "EA",  "SLC"};
  for (const std::string variant : {"american", "metric"}) {
    int checked = 0;
    for (const IngredientRecord& r : Variant(variant)) {
      const std::string name = variant + " " + r.Name.str();
      EXPECT_EQ(known.count(r.Measurement.str()), 1u) << name;
      for (const std::string& m : {r.VolumeMeasure.str(), r.OtherMeasure.str()}) {
        EXPECT_TRUE(m.empty() || known.count(m) == 1) << name << ": " << m;
      }
      // What the tables do not have stays empty.
      EXPECT_TRUE(r.Vitamins[slot::VitaminD].empty()) << name << " vitamin D";
      EXPECT_TRUE(r.UserValue1.empty() && r.UserValue2.empty()) << name << " user nutrients";
      const std::string d = UsdaPart(r.Description.str());
      if (ambiguous.count(d)) continue;
      auto it = numberOf.find(d);
      ASSERT_NE(it, numberOf.end()) << name << ": no source line";
      const double grams = Factor(r, "GR");
      ASSERT_GT(grams, 0) << name << ": " << r.Measurement.str() << " does not convert to grams";
      for (const Figure& f : figures) {
        const double expected = Usda().Per100g(it->second, f.field) * f.factor * grams / 100;
        const std::string text = f.text(r);
        const double value = nutrition::NumberValue(text);
        EXPECT_NEAR(value, expected, std::max(0.011, expected * 0.08))
            << name << " " << f.what << ": \"" << text << "\" per " << r.Measurement.str();
      }
      ++checked;
    }
    EXPECT_GT(checked, 4500) << variant;
  }
}

}  // namespace

namespace {

// The exchanges stored are those the program itself works out from the
// record's own figures (as the editor does when exchanges are filled in
// automatically), so that refiguring a shipped ingredient changes nothing.
TEST(IngredientDatabase, ExchangesAreThoseOfTheStoredFigures) {
  for (const std::string variant : {"american", "metric"}) {
    int withExchanges = 0;
    for (const IngredientRecord& r : Variant(variant)) {
      IngredientRecord again = r;
      nutrition::FillExchanges(again);
      bool any = false;
      for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(r.Exchanges[k].str(), again.Exchanges[k].str())
            << variant << " " << r.Name.str() << " exchange " << k;
        any = any || !r.Exchanges[k].empty();
      }
      if (any) ++withExchanges;
    }
    EXPECT_GT(withExchanges, 4500) << variant;
  }
}

}  // namespace

namespace {

// Grams of one household measure of a food whose description starts with
// `measure` and goes on with a blank or a comma ("cup", "cup, chopped"),
// for every such line of WEIGHT.txt.
std::vector<double> HouseholdGrams(const std::string& number, const std::string& measure) {
  std::vector<double> grams;
  auto [from, to] = Usda().weights.equal_range(number);
  for (auto it = from; it != to; ++it) {
    const std::vector<std::string>& w = it->second;
    const std::string& d = w[3];
    if (d.compare(0, measure.size(), measure) != 0) continue;
    if (d.size() > measure.size() && d[measure.size()] != ' ' && d[measure.size()] != ',') continue;
    const double amount = std::atof(w[2].c_str());
    if (amount > 0) grams.push_back(std::atof(w[4].c_str()) / amount);
  }
  return grams;
}

// A recipe line in cups or spoons of any shipped food that the tables give a
// cup or spoon weight for converts to its measurement, and weighs what that
// volume of the food weighs by one of its own household measures (a cup of
// chopped celery and a tablespoon of it need not agree to the gram): the
// volume equivalents are not only there for the foods measured by volume.
TEST(IngredientDatabase, EveryFoodWithASpoonOrCupWeightTakesSuchLines) {
  LoadShippedTable();
  std::map<std::string, std::string> numberOf;
  std::set<std::string> ambiguous;
  for (const auto& [number, f] : Usda().foods) {
    const std::string d = f[2].substr(0, 71);
    if (!numberOf.emplace(d, number).second) ambiguous.insert(d);
  }
  const struct {
    const char* line;
    const char* household;
    double millilitres;
  } measures[] = {{"CUP", "cup", kMlPerCup}, {"TBS", "tbsp", kMlPerCup / 16}, {"TSP", "tsp", kMlPerCup / 48}};
  for (const std::string variant : {"american", "metric"}) {
    int checked = 0;
    for (const IngredientRecord& r : Variant(variant)) {
      const std::string d = UsdaPart(r.Description.str());
      if (ambiguous.count(d)) continue;
      auto it = numberOf.find(d);
      ASSERT_NE(it, numberOf.end()) << r.Name.str();
      // Grams per millilitre by each of the food's cup and spoon measures.
      std::vector<double> densities;
      for (const auto& m : measures)
        for (double grams : HouseholdGrams(it->second, m.household)) densities.push_back(grams / m.millilitres);
      if (densities.empty()) continue;
      const double gramsFactor = Factor(r, "GR");
      for (const auto& m : measures) {
        const std::string what = variant + " " + r.Name.str() + ": 1 " + m.line + " per " +
                                 r.Measurement.str();
        const double lineFactor = Factor(r, m.line);
        EXPECT_GT(lineFactor, 0) << what << " does not convert";
        // A line measure more than ten times the food's (a cup of one
        // cracker) has a conversion value that four characters cannot state
        // closely.
        if (lineFactor < 0.1 || gramsFactor <= 0) continue;
        const double grams = gramsFactor / lineFactor;
        double nearest = densities[0] * m.millilitres;
        for (double density : densities)
          if (std::abs(density * m.millilitres - grams) < std::abs(nearest - grams)) nearest = density * m.millilitres;
        // Below 10 a conversion value is good to half a hundredth.
        const double slack = 0.03 + 0.006 / lineFactor;
        EXPECT_NEAR(grams, nearest, std::max(0.1, nearest * slack)) << what << " is " << lineFactor;
        ++checked;
      }
    }
    EXPECT_GT(checked, 6000) << variant;
  }
}

}  // namespace

namespace {

// One line of data/staples.txt, read here on its own.
struct StapleLine {
  int line;
  std::string name;
  std::string number;
  std::vector<std::string> others;  // after "also"
  std::string comment;              // after "#"
};

std::string TrimBlanks(const std::string& s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

std::vector<StapleLine> ReadStapleList() {
  std::vector<StapleLine> lines;
  std::ifstream in(kStaples);
  EXPECT_TRUE(in) << kStaples;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    const std::size_t hash = text.find('#');
    std::istringstream words(text.substr(0, hash));
    StapleLine s;
    s.line = number;
    s.comment = hash == std::string::npos ? "" : TrimBlanks(text.substr(hash + 1));
    std::string word;
    while (words >> word && !(word.size() == 5 && word.find_first_not_of("0123456789") == std::string::npos))
      s.name += (s.name.empty() ? "" : " ") + word;
    if (s.name.empty() && word.empty()) continue;
    EXPECT_EQ(word.size(), 5u) << "line " << number << ": " << text;
    s.number = word;
    std::string others;
    if (words >> word && word == "also") std::getline(words, others);
    std::istringstream list(others);
    while (std::getline(list, word, ',')) s.others.push_back(TrimBlanks(word));
    lines.push_back(s);
  }
  return lines;
}

std::map<std::string, const IngredientRecord*> ByName(const std::string& variant) {
  std::map<std::string, const IngredientRecord*> byName;
  for (const IngredientRecord& r : Variant(variant)) byName[Upper(r.Name.str())] = &r;
  return byName;
}

// The plain names of a home cook's staples go to the food a cook means by
// them, so that recipe lines such as "2 CUP FLOUR" or "1 TSP BAKING SODA"
// find it: the generic raw or as-bought form (CHICKEN is broiler-fryer meat
// and skin, raw; BEEF BROTH the ready-to-serve broth; PARSLEY fresh).
TEST(IngredientDatabase, StaplesHaveTheirPlainNames) {
  const struct {
    const char* name;
    const char* number;
    const char* american;  // its measurement, or "" where any will do
  } cases[] = {
      {"FLOUR", "20081", "CUP"},          {"SUGAR", "19335", "CUP"},         {"BROWN SUGAR", "19334", "CUP"},
      {"SALT", "02047", "TSP"},           {"BLACK PEPPER", "02030", "TSP"},  {"EGG", "01123", "EA"},
      {"BUTTER", "01001", "TBS"},         {"MILK", "01077", "CUP"},          {"HEAVY CREAM", "01053", "CUP"},
      {"SOUR CREAM", "01056", "CUP"},     {"BAKING SODA", "18372", "TSP"},   {"BAKING POWDER", "18369", "TSP"},
      {"YEAST", "18375", "TSP"},          {"RICE", "20044", "CUP"},          {"ONION", "11282", "EA"},
      {"CARROT", "11124", "EA"},          {"TOMATO", "11529", "EA"},         {"LEMON JUICE", "09152", "CUP"},
      {"APPLE", "09003", "EA"},           {"BANANA", "09040", "EA"},         {"POTATO", "11352", "EA"},
      {"ORANGE", "09200", "EA"},          {"GROUND BEEF", "23572", "LB"},    {"CHICKEN BREAST", "05062", "LB"},
      // Names a new user typed that found nothing.
      {"MARGARINE", "04610", "TBS"},      {"BUTTERMILK", "01088", "CUP"},    {"SHORTENING", "04031", "TBS"},
      {"GREEN ONION", "11291", ""},       {"SWEET POTATO", "11507", "EA"},   {"GREEN BEANS", "11052", "CUP"},
      {"KIDNEY BEANS", "16027", "CUP"},   {"LENTILS", "16069", "CUP"},       {"BROWN RICE", "20036", "CUP"},
      {"NOODLES", "20109", "CUP"},        {"BREAD CRUMBS", "18079", ""},     {"BASIL", "02044", "TSP"},
      {"THYME", "02049", "TSP"},          {"PARSLEY", "11297", ""},          {"CHICKEN", "05006", "LB"},
      {"CHICKEN BROTH", "06413", "CUP"},  {"BEEF BROTH", "06008", "CUP"},    {"BEEF", "13795", "LB"},
      {"HAM", "10182", "LB"},             {"BACON", "10123", ""},            {"TURKEY", "05165", "LB"},
      {"SALMON", "15236", "LB"},          {"TUNA", "15121", "LB"},           {"SHRIMP", "15149", "LB"},
      {"MAYONNAISE", "04025", "TBS"},     {"COFFEE", "14209", "CUP"},        {"TEA", "14355", "CUP"},
      {"KETCHUP", "11935", ""},           {"OLIVE OIL", "04053", "TBS"},     {"VEGETABLE OIL", "04044", "TBS"},
      {"CHEDDAR CHEESE", "01009", "OZ"},  {"GARLIC", "11215", ""},           {"CINNAMON", "02010", "TSP"},
      {"VANILLA", "02050", "TSP"},        {"HONEY", "19296", "TBS"},         {"OATS", "08120", "CUP"},
      {"RAISINS", "09298", "CUP"},        {"PORK CHOPS", "10036", "LB"},     {"CORN OIL", "04518", "TBS"},
      {"WATER", "14429", "CUP"},          {"CILANTRO", "11165", ""},         {"DRIED PARSLEY", "02029", "TSP"},
  };
  for (const std::string variant : {"american", "metric"}) {
    const auto byName = ByName(variant);
    for (const auto& c : cases) {
      auto it = byName.find(c.name);
      ASSERT_NE(it, byName.end()) << variant << ": no " << c.name;
      EXPECT_EQ(UsdaPart(it->second->Description.str()), Usda().Description(c.number).substr(0, 71))
          << variant << " " << c.name;
      if (variant == "american" && c.american[0]) {
        EXPECT_EQ(it->second->Measurement.str(), c.american) << c.name;
      }
    }
  }
}

// A food that would have had a staple's name, or one of its other words (a
// recipe line "2 EA EGGS" must not find frozen scrambled eggs), keeps one of
// its own that says what it is, made from its description, not the staple's
// name with a number.
TEST(IngredientDatabase, FoodsDisplacedByAStapleAreNamedFromTheirDescription) {
  std::set<std::string> staples;
  for (const StapleLine& s : ReadStapleList()) {
    staples.insert(s.name);
    for (const std::string& other : s.others) staples.insert(Upper(other));
  }
  const struct {
    const char* number;
    const char* was;  // the name it would have had
  } displaced[] = {
      {"11683", "CARROT"},         // dehydrated carrots
      {"14150", "ORANGE"},         // orange soda
      {"20038", "OATS"},           // the grain, whose whole description is "Oats"
      {"14555", "WATER"},          // bottled water
      {"09297", "RAISINS"},        // golden raisins
      {"44005", "CORN OIL"},       // corn, peanut and olive oil
      {"04506", "VEGETABLE OIL"},  // sunflower oil
      {"43285", "EGGS"},           // frozen scrambled eggs, by the other word for EGG
  };
  for (const std::string variant : {"american", "metric"}) {
    for (const auto& d : displaced) {
      const IngredientRecord* other = ByDescription(variant, Usda().Description(d.number));
      ASSERT_NE(other, nullptr) << d.number;
      const std::string name = Upper(other->Name.str());
      EXPECT_NE(name, d.was) << variant << " " << d.number;
      EXPECT_EQ(staples.count(name), 0u) << variant << " " << d.number << " is named " << name;
      EXPECT_EQ(name.find_first_of("0123456789"), std::string::npos) << name << " is numbered";
    }
    // Nowhere a staple's name with a number after it.
    for (const IngredientRecord& r : Variant(variant)) {
      const std::string name = Upper(r.Name.str());
      const std::size_t blank = name.find_last_of(' ');
      if (blank == std::string::npos || name.find_first_not_of("0123456789", blank + 1) != std::string::npos)
        continue;
      EXPECT_EQ(staples.count(name.substr(0, blank)), 0u) << variant << ": " << name;
    }
  }
}

// Every line of the staple list, against the built files and the source: the
// record of its name is the food of its number; the comment that lets a
// reader check the line by eye is that food's USDA description; and the other
// words a cook writes for the food are in the record's description, where
// looking up a text finds them.
TEST(IngredientDatabase, EveryStapleLineNamesItsFood) {
  const std::vector<StapleLine> lines = ReadStapleList();
  ASSERT_GT(lines.size(), 300u);
  std::set<std::string> numbers;
  for (const StapleLine& s : lines) {
    const std::string where = "line " + std::to_string(s.line) + " " + s.name;
    EXPECT_TRUE(numbers.insert(s.number).second) << where << ": " << s.number << " twice";
    ASSERT_NE(Usda().foods.find(s.number), Usda().foods.end()) << where;
    EXPECT_EQ(s.comment, Usda().Description(s.number)) << where;
  }
  for (const std::string variant : {"american", "metric"}) {
    const auto byName = ByName(variant);
    for (const StapleLine& s : lines) {
      const std::string where = variant + " line " + std::to_string(s.line) + " " + s.name;
      auto it = byName.find(s.name);
      ASSERT_NE(it, byName.end()) << where << " is not a record";
      const std::string description = it->second->Description.str();
      EXPECT_EQ(UsdaPart(description), Usda().Description(s.number).substr(0, 71)) << where;
      for (const std::string& other : s.others) {
        EXPECT_NE(Upper(description).find(Upper(other)), std::string::npos)
            << where << ": \"" << other << "\" is not in \"" << description << "\"";
      }
    }
    // A staple's description holds the other words the USDA one lacks, and
    // nothing more.
    const IngredientRecord* egg = byName.at("EGG");
    EXPECT_EQ(egg->Description.str(), "Egg, whole, raw, fresh; also eggs");
    EXPECT_EQ(byName.at("KETCHUP")->Description.str(), "Catsup");
  }
}

// The builder refuses a staple list it cannot follow, says why and where,
// and writes no database.
TEST(IngredientDatabase, BuilderRefusesABadStapleList) {
  const struct {
    const char* what;
    const char* list;
    const char* message;
  } cases[] = {
      {"no number", "FLOUR\n", "line 1: no NDB number"},
      {"no name", "20081\n", "line 1: no name before the number"},
      {"a long name", "ALL-PURPOSE WHITE FLOUR 20081\n", "longer than 20 characters"},
      {"lower case", "Flour 20081\n", "not in capitals"},
      {"a name twice", "FLOUR 20081\nFLOUR 20080\n", "line 2: the name FLOUR is given twice"},
      {"a food twice", "FLOUR 20081\nWHITE FLOUR 20081\n", "line 2: food 20081 is given twice"},
      {"words after the number", "FLOUR 20081 bleached\n", "only \"also\""},
      {"an empty other word", "KETCHUP 11935 also CATSUP,\n", "an empty other word"},
      {"an unknown food", "# comment\nFLOUR 99999\n", "line 2: food 99999 of FLOUR is unknown or left out"},
      {"a food left out", "BABY FOOD 03002\n", "food 03002 of BABY FOOD is unknown or left out"},
      {"a description too long",
       "CHICKEN BREAST 05062 also CHICKEN BREASTS\n",
       "the description of CHICKEN BREAST with its other words is longer than 71"},
      {"nothing", "# only a comment\n\n", "names no staples"},
  };
  for (const auto& c : cases) {
    testsupport::ScratchDir scratch;
    testsupport::WriteFileBytes(scratch.file("staples.txt"), c.list);
    const toolstest::SourceCheck run = toolstest::RunShellCommand(
        kBuilder + " " + kSource + " " + scratch.file("staples.txt") + " american " + scratch.file("out"));
    EXPECT_EQ(run.Code, 1) << c.what << ": " << run.Output;
    EXPECT_NE(run.Output.find(c.message), std::string::npos) << c.what << ": " << run.Output;
    EXPECT_FALSE(std::filesystem::exists(scratch.file("out/INGRED.DAT"))) << c.what;
  }
}

}  // namespace
