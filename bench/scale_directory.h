// The program directories of the scale benchmark: every food file filled
// with n records (up to the format's limit of 32 766) through the program's
// own add steps, as a user's additions fill them, and checked with
// tavcheck.  Each is built once, in a child process, and kept under the
// build tree; one whose stamp is not MadeBy is built again.
//
//   ingredients  the shipped database's records as models (nutrients,
//                measurements, equivalents), each under a name of its own,
//                with a supplier, a price and stock on hand
//   recipes      20 lines: the first eighth of the file 20 ingredient lines
//                each, every later recipe 18 ingredient lines and two of
//                those first recipes as sub-recipes; a few direction lines
//   meals        3 recipes and 3 ingredients
//   plans        21 day items (recipes and meals by turns), 3 ingredients
//
// Names are made so that key order has nothing to do with the order the
// records were added in (slot order), as in files a user has built up.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/ingredient_editor.h"
#include "editors/plan_editor.h"
#include "editors/recipe_editor.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/food_scratch.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace scalebench {

namespace fs = std::filesystem;

constexpr const char* MadeBy = "scale directory 2";
// The word of the ingredient query.
inline constexpr const char* QueryWord = "BUTTER";

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "scale_bench: %s\n", what.c_str());
  std::exit(1);
}

// Four characters that differ for every i below 36^4, spread so that
// neighbours in slot order land far apart in key order.
inline std::string Code(long i, long salt) {
  constexpr long Span = 36L * 36 * 36 * 36;
  long v = (i * 1000003L + salt) % Span;
  std::string s(4, '0');
  for (int k = 3; k >= 0; --k) {
    s[static_cast<std::size_t>(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
    v /= 36;
  }
  return s;
}

// The name of model ingredient text cut to 15, a space and the code.
inline std::string IngredientName(const std::string& model, long i) {
  std::string base = ui::Trim(model).substr(0, 15);
  return ui::Trim(base) + " " + Code(i, 17);
}

inline std::string RecipeName(long i) {
  static const char* const How[] = {"BAKED", "FRIED", "SPICY", "CREAMY", "SMOKED", "GRILLED", "SWEET", "HOT"};
  static const char* const What[] = {"CHICKEN", "PASTA", "SOUP", "STEW", "PIE", "SALAD", "BREAD", "RICE"};
  const long h = (i * 7 + 3) % 8;
  const long w = (i * 5 + 1) % 8;
  return std::string(How[h]) + " " + What[w] + " " + Code(i, 29);
}

inline std::string MealName(long i) { return "MEAL " + Code(i, 41); }
inline std::string PlanName(long i) { return "WEEK " + Code(i, 53); }

// The live records of the shipped ingredient database.
inline std::vector<food::IngredientRecord> Models(const std::string& shipped) {
  std::vector<food::IngredientRecord> models;
  store::DataFile f;
  if (!store::OpenDataFile(f, shipped + "/INGRED.DAT", food::FileTable[food::IngredientDataFile].RecordSize))
    Fail("no shipped ingredient file in " + shipped);
  for (int n = 1; n < store::RecordSlots(f); ++n) {
    food::IngredientRecord r;
    store::ReadRecord(f, n, &r);
    if (r.Status == 0) models.push_back(r);
  }
  store::CloseDataFile(f);
  if (models.empty()) Fail("the shipped ingredient file is empty");
  return models;
}

struct Made {
  std::vector<std::string> Ingredients;  // name, by number
  std::vector<std::string> Measures;     // its measurement
};

inline void AddIngredients(long n, const std::vector<food::IngredientRecord>& models, Made& made) {
  static const char* const Suppliers[] = {"GROCER", "MARKET", "FARM STAND", "BUTCHER", "BAKERY", "DAIRY",
                                          "CO-OP", "WHOLESALE"};
  for (long i = 0; i < n; ++i) {
    food::IngredientRecord r = models[static_cast<std::size_t>((i * 7919 + 13) % static_cast<long>(models.size()))];
    r.Status = 0;
    const std::string name = IngredientName(r.Name.str(), i);
    r.Name = name;
    r.Supplier = Suppliers[i % 8];
    if (r.Section.empty()) r.Section = "GENERAL";
    char price[8];
    std::snprintf(price, sizeof price, "%ld.%02ld", 1 + i % 9, (i * 37) % 100);
    r.Cost = price;
    food::InStock(r) = std::to_string(i % 5);
    r.ShoppingQuantity = 0;
    editors::AddIngredient(r);
    made.Ingredients.push_back(name);
    made.Measures.push_back(ui::Trim(r.Measurement.str()));
  }
}

// Line k of a record: an ingredient, in its own measurement or (every third
// line) in one the conversion table turns into it.
template <typename Record>
void IngredientLine(Record& r, int k, long pick, const Made& made) {
  const std::size_t at = static_cast<std::size_t>(pick % static_cast<long>(made.Ingredients.size()));
  const std::string& own = made.Measures[at];
  std::string measure = own;
  if (k % 3 == 2 && own == "LB") measure = "OZ";
  if (k % 3 == 2 && own == "CUP") measure = "TBS";
  r.Quantities[k] = std::to_string(1 + pick % 3);
  r.Measures[k] = measure;
  r.ItemNames[k] = made.Ingredients[at];
  r.ConversionTexts[k] = "-1";
  measures::LineConversion(made.Ingredients[at], measure, r.ConversionTexts[k], false);
  if (r.ConversionTexts[k] == "-1") {
    r.Measures[k] = own;
    r.ConversionTexts[k] = "-1";
    measures::LineConversion(made.Ingredients[at], own, r.ConversionTexts[k], false);
  }
}

template <typename Record>
void SubRecordLine(Record& r, int k, const std::string& name, const char* measure) {
  r.Quantities[k] = "1";
  r.Measures[k] = measure;
  r.ItemNames[k] = name;
  r.ConversionTexts[k] = "-1";
}

inline long BaseRecipes(long n) { return n / 8 > 0 ? n / 8 : 1; }

inline void AddRecipes(long n, const Made& made) {
  static const char* const Cuisines[] = {"ITALIAN", "FRENCH", "MEXICAN", "CHINESE", "AMERICAN", "GREEK"};
  const long base = BaseRecipes(n);
  for (long i = 0; i < n; ++i) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    for (auto& c : r.ConversionTexts) c = "-1";
    r.Name = RecipeName(i);
    r.Cuisine = Cuisines[i % 6];
    r.Servings = std::to_string(2 + i % 5);
    const int ingredients = i < base ? food::RecipeLines : food::RecipeLines - 2;
    for (int k = 0; k < ingredients; ++k) IngredientLine(r, k, i * 131 + k * 977 + 5, made);
    for (int k = ingredients; k < food::RecipeLines; ++k)
      SubRecordLine(r, k, RecipeName((i * 17 + k * 31) % base), "SER");
    r.Directions[0] = "Mix everything together in a large bowl and let it stand";
    r.Directions[1] = "for ten minutes, then bake it in a moderate oven until done.";
    r.Directions[2] = "Serve hot.";
    editors::AddRecipe(r, food::FileKind::Recipe);
  }
}

inline void AddMeals(long n, const Made& made) {
  static const char* const Categories[] = {"BREAKFAST", "LUNCH", "DINNER", "SNACK"};
  for (long i = 0; i < n; ++i) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    for (auto& c : r.ConversionTexts) c = "-1";
    r.Name = MealName(i);
    r.Cuisine = Categories[i % 4];
    r.Servings = "2";
    for (int k = 0; k < 3; ++k) SubRecordLine(r, k, RecipeName((i * 7 + k * 101) % n), "SER");
    for (int k = 3; k < 6; ++k) IngredientLine(r, k, i * 53 + k * 311 + 1, made);
    food::MealComment(r) = "A meal of three dishes and a few things beside them";
    editors::AddRecipe(r, food::FileKind::Meal);
  }
}

inline void AddPlans(long n, const Made& made) {
  for (long i = 0; i < n; ++i) {
    food::PlanRecord p;
    food::ZeroRecord(p);
    for (auto& c : p.ConversionTexts) c = "-1";
    p.Name = PlanName(i);
    p.Comment = "A week of meals";
    for (int k = 0; k < food::PlanDayLines; ++k) {
      if (k % 2 == 0)
        SubRecordLine(p, k, RecipeName((i * 11 + k * 13) % n), "SER");
      else
        SubRecordLine(p, k, MealName((i * 3 + k * 19) % n), "MLS");
    }
    for (int k = food::PlanDayLines; k < food::PlanLines; ++k) IngredientLine(p, k, i * 29 + k * 7 + 3, made);
    editors::AddPlan(p);
  }
}

// The program as the jobs and the add steps run it: the script backend, the
// factory settings with every file in the current directory, all hooks.
inline void StartProgramState() {
  platform::UseScriptBackend("", false);
  state::Settings = state::DefaultSettings();
  state::ResetSharedState();
  ui::ResetFieldState();
  ui::InitScreenToolkit(false);
  shell::WireHooks();
  state::Settings.IngredientPath.clear();
  state::Settings.ProgramPath.clear();
}

// Builds the files of n records in the current directory (which holds
// TAV.TBL), in this process.
inline void BuildHere(long n, const std::string& shipped) {
  const std::vector<food::IngredientRecord> models = Models(shipped);
  StartProgramState();
  measures::LoadConversionTable();
  store::InitRecordStore();
  store::InitPagePool();
  for (int i = 0; i < food::FoodFileCount; ++i)
    if (!testsupport::PrepareFoodFile(static_cast<food::FileId>(i), true)) Fail("cannot create the food files");
  Made made;
  AddIngredients(n, models, made);
  AddRecipes(n, made);
  AddMeals(n, made);
  AddPlans(n, made);
  food::CloseFileSet();
}

inline std::string Stamp(long n) { return std::string(MadeBy) + ", " + std::to_string(n) + " records\n"; }

inline bool Current(const fs::path& dir, long n) {
  std::ifstream in(dir / "MADE.BY");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text == Stamp(n);
}

// The directory of n records under root, built when missing or stale.
inline std::string Directory(const std::string& root, long n, const std::string& sourceDir,
                             const std::string& shipped, const std::string& tavcheck) {
  const fs::path dir = fs::path(root) / ("n" + std::to_string(n));
  if (Current(dir, n)) return dir.string();
  std::fprintf(stderr, "scale_bench: building the directory of %ld records in %s\n", n, dir.c_str());
  std::error_code error;
  fs::remove_all(dir, error);
  fs::create_directories(dir, error);
  if (error) Fail("cannot make " + dir.string());
  for (const char* name : {"TAV.TBL", "TEMPLATE.RCP", "TEMPLATE.ING", "TEMPLATE.ML", "TEMPLATE.PLN"}) {
    fs::copy_file(fs::path(sourceDir) / "data" / name, dir / name, error);
    if (error) Fail("cannot copy " + std::string(name) + " into " + dir.string());
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) Fail("cannot start the builder");
  if (child == 0) {
    fs::current_path(dir);
    BuildHere(n, shipped);
    std::fflush(nullptr);
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail("building the directory of " + std::to_string(n) + " records failed");
  const std::string check = "'" + tavcheck + "' '" + dir.string() + "' > '" + (dir / "TAVCHECK.TXT").string() + "'";
  if (std::system(check.c_str()) != 0)
    Fail("tavcheck finds problems in " + dir.string() + " (see TAVCHECK.TXT there)");
  std::ofstream(dir / "MADE.BY") << Stamp(n);
  return dir.string();
}

}  // namespace scalebench
