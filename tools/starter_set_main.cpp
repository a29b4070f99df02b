// starter_set: builds the starter recipes, meals and plan that ship with the
// ingredient database, from the readable text data/starter/starter.txt.
//
//   starter_set SOURCE-TEXT INGREDIENT-DIR TABLE-DIR OUT-DIR
//
// INGREDIENT-DIR holds the built INGRED.DAT, INGRED.KEY and INGOVER.KEY;
// TABLE-DIR the conversion table TAV.TBL.  OUT-DIR receives the ingredient
// files with the prices of the text filled in and new RECIPE, MEAL and PLAN
// data and key files.  The prices go in through the ingredient file's update
// step and the recipes and meals through their add steps, which figure the
// stored nutrition and cost exactly as the program does; the plan goes in
// through the plan editor's add step, which figures it with the plan
// roll-up.
//
// Prices are given per the American measurement of each ingredient; where
// the database measures it otherwise (metric), the price is converted through
// the conversion table or the ingredient's equivalents.
//
// The build stops (exit code 1, a line on standard error) when a name is not
// in its file, a price's measurement does not convert to the ingredient's, a
// line's measurement does not convert, or a record figures with an error: a
// new user must see every cost and every nutrient.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "editors/ingredient_editor.h"
#include "editors/plan_editor.h"
#include "editors/recipe_editor.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

using measures::LineKind;

int Failures = 0;

void Fail(int lineNumber, const std::string& what) {
  std::fprintf(stderr, "starter_set: line %d: %s\n", lineNumber, what.c_str());
  ++Failures;
}

std::string Trim(const std::string& s) { return ui::Trim(s); }

// The degree sign of the text (UTF-8) as the screen's character.
std::string ScreenCharacters(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
        static_cast<unsigned char>(s[i + 1]) == 0xB0) {
      out += '\xF8';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> SplitBars(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = s.find('|', from);
    parts.push_back(Trim(s.substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
    if (bar == std::string::npos) return parts;
    from = bar + 1;
  }
}

struct Line {
  int Number;
  std::string Quantity, Measure, Name;
};

// One record of the text: a recipe, a meal or the plan.
struct Entry {
  food::FileKind Kind = food::FileKind::Recipe;  // recipes, meals or the plan
  int Number = 0;
  std::string Name, Cuisine, Servings, Comment;
  std::vector<Line> Lines;
  std::vector<std::string> Directions;
};

struct Price {
  int Number;
  std::string Name, Cost, Measure;
};

bool ReadSource(const std::string& path, std::vector<Price>& prices, std::vector<Entry>& entries) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "starter_set: cannot read %s\n", path.c_str());
    return false;
  }
  std::string text;
  int number = 0;
  Entry* open = nullptr;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (Trim(text).empty() || text[0] == '#') continue;
    if (text[0] == ' ') {
      const std::vector<std::string> p = SplitBars(text);
      if (open == nullptr || p.size() != 3) {
        Fail(number, "a line QUANTITY | MEASUREMENT | NAME belongs inside a record");
        continue;
      }
      open->Lines.push_back({number, p[0], p[1], p[2]});
      continue;
    }
    const std::size_t colon = text.find(':');
    const std::string word = Trim(text.substr(0, colon));
    const std::string value = colon == std::string::npos ? "" : ScreenCharacters(Trim(text.substr(colon + 1)));
    if (word == "Price") {
      const std::vector<std::string> p = SplitBars(value);
      if (p.size() != 3) Fail(number, "Price: NAME | COST | MEASUREMENT");
      else prices.push_back({number, p[0], p[1], p[2]});
    } else if (word == "Recipe" || word == "Meal" || word == "Plan") {
      if (open != nullptr) Fail(number, "End missing before " + word);
      entries.push_back({});
      open = &entries.back();
      open->Kind = *food::FileKindOf(word[0]);  // 'R', 'M' or 'P'
      open->Number = number;
      open->Name = value;
    } else if (open == nullptr) {
      Fail(number, "unknown line outside a record: " + text);
    } else if (word == "Cuisine" || word == "Category") {
      open->Cuisine = value;
    } else if (word == "Servings") {
      open->Servings = value;
    } else if (word == "Directions") {
      open->Directions.push_back(value);
    } else if (word == "Comment") {
      open->Comment = value;
    } else if (word == "End") {
      open = nullptr;
    } else {
      Fail(number, "unknown line: " + text);
    }
  }
  if (open != nullptr) Fail(number, "End missing at the end of the text");
  return Failures == 0;
}

// The nine food files in the current directory: the ingredient files opened
// (copies of the built ones), the others made anew.
bool OpenFiles() {
  store::InitPagePool();
  for (int i = 0; i < food::FoodFileCount; ++i) {
    const auto id = static_cast<food::FileId>(i);
    const food::FileDescription& f = food::FileTable[id];
    const std::string path = food::FilePath(id);
    const bool ingredient = f.Kind == food::FileKind::Ingredient;
    store::DataFile* data = nullptr;
    store::KeyFile* key = nullptr;
    switch (id) {
      case food::IngredientDataFile: data = &food::IngredientData; break;
      case food::IngredientKeyFile: key = &food::IngredientNameKey; break;
      case food::SupplierSectionKeyFile: key = &food::IngredientComboKey; break;
      case food::RecipeDataFile: data = &food::RecipeData; break;
      case food::RecipeKeyFile: key = &food::RecipeNameKey; break;
      case food::MealDataFile: data = &food::MealData; break;
      case food::MealKeyFile: key = &food::MealNameKey; break;
      case food::PlanDataFile: data = &food::PlanData; break;
      case food::PlanKeyFile: key = &food::PlanNameKey; break;
      default: break;
    }
    bool open = false;
    if (data != nullptr) {
      open = ingredient ? store::OpenDataFile(*data, path, f.RecordSize)
                        : store::CreateDataFile(*data, path, f.RecordSize);
    } else if (key != nullptr) {
      open = ingredient ? store::OpenKeyFile(*key, path, f.KeyLength, f.AllowDuplicates)
                        : store::CreateKeyFile(*key, path, f.KeyLength, f.AllowDuplicates);
    }
    if (!open) {
      std::fprintf(stderr, "starter_set: cannot open or create %s\n", path.c_str());
      return false;
    }
    food::FileOpen[id] = true;
  }
  return true;
}

void SetPrices(const std::vector<Price>& prices) {
  for (const Price& p : prices) {
    const int ref = nutrition::FindFoodRecord(food::FileKind::Ingredient, p.Name);
    if (ref == 0) {
      Fail(p.Number, p.Name + " is not in the ingredient file");
      continue;
    }
    food::IngredientRecord record;
    store::ReadRecord(food::IngredientData, ref, &record);
    std::string checked = p.Cost;
    float value = 0;
    ui::ParseNumber(checked, value);
    if (checked == "err" || value <= 0 || p.Cost.size() > 6) {
      Fail(p.Number, "the cost of " + p.Name + " is no price: " + p.Cost);
      continue;
    }
    const std::string own = Trim(record.Measurement.str());
    if (ui::UpperCase(own) == ui::UpperCase(p.Measure)) {
      record.Cost = p.Cost;
    } else {
      // A database in other measurements (metric): the price of one of its
      // measurements is that many of the measurement priced.
      const double factor = measures::KnownFactor(record, p.Measure);
      if (factor <= 0) {
        Fail(p.Number, p.Name + " is measured in " + own + ", which " + p.Measure + " does not convert to");
        continue;
      }
      record.Cost = nutrition::FixedNumber(static_cast<float>(value * factor), 6, 2).substr(0, 6);
      record.Cost = Trim(record.Cost.str());
    }
    std::string oldName = record.Name.str();
    int number = ref;
    editors::UpdateIngredient(record, number, oldName);
  }
}

// The lines of a recipe, meal or plan into its record texts, each
// ingredient line with its conversion found as a line editor finds it.
template <typename Record>
bool FillLines(const Entry& e, Record& r, int capacity) {
  if (static_cast<int>(e.Lines.size()) > capacity) {
    Fail(e.Number, e.Name + " has more than " + std::to_string(capacity) + " lines");
    return false;
  }
  bool sound = true;
  for (std::size_t i = 0; i < e.Lines.size(); ++i) {
    const Line& l = e.Lines[i];
    r.Quantities[i] = l.Quantity;
    r.Measures[i] = l.Measure;
    r.ItemNames[i] = l.Name;
    r.ConversionTexts[i] = "-1";
    if (l.Quantity.size() > 5 || l.Measure.size() > 3 || l.Name.size() > 20) {
      Fail(l.Number, "a text is too long for its field");
      sound = false;
      continue;
    }
    const LineKind kind = measures::KindOfLine(l.Measure);
    if (kind == LineKind::SubRecipe || kind == LineKind::Meal) {
      if (nutrition::FindFoodRecord(measures::FileOfLine(kind), l.Name) == 0) {
        Fail(l.Number,
             l.Name + (kind == LineKind::SubRecipe ? " is no recipe given before" : " is no meal given before"));
        sound = false;
      }
      continue;
    }
    if (nutrition::FindFoodRecord(food::FileKind::Ingredient, l.Name) == 0) {
      Fail(l.Number, l.Name + " is not in the ingredient file");
      sound = false;
      continue;
    }
    measures::LineConversion(l.Name, l.Measure, r.ConversionTexts[i], false);
    if (r.ConversionTexts[i] == "-1") {
      Fail(l.Number, l.Measure + " of " + l.Name + " does not convert to its measurement");
      sound = false;
    }
  }
  return sound;
}

void AddRecipeOrMeal(const Entry& e) {
  food::RecipeRecord r;
  food::ZeroRecord(r);
  for (auto& c : r.ConversionTexts) c = "-1";
  if (e.Name.empty() || e.Name.size() > 20 || e.Cuisine.size() > 15 || e.Servings.size() > 3) {
    Fail(e.Number, "name, cuisine or servings missing or too long");
    return;
  }
  r.Name = e.Name;
  r.Cuisine = e.Cuisine;
  r.Servings = e.Servings;
  if (!FillLines(e, r, food::RecipeLines)) return;
  if (e.Kind == food::FileKind::Recipe) {
    editors::DirectionText text;
    for (std::size_t p = 0; p < e.Directions.size(); ++p) {
      if (p > 0) {
        if (text.Line == food::DirectionLines) {
          Fail(e.Number, "the directions of " + e.Name + " do not fit 16 lines");
          return;
        }
        ++text.Line;
        text.Column = 1;
      }
      for (char c : e.Directions[p]) editors::TypeDirectionCharacter(text, c);
    }
    // Nothing may have been pushed off the last line.
    std::string typed, kept;
    for (const std::string& p : e.Directions)
      for (char c : p) if (c != ' ') typed += c;
    for (const std::string& l : text.Lines)
      for (char c : l) if (c != ' ') kept += c;
    if (typed != kept) {
      Fail(e.Number, "the directions of " + e.Name + " do not fit 16 lines");
      return;
    }
    for (int l = 0; l < food::DirectionLines; ++l) r.Directions[l] = text.Lines[static_cast<std::size_t>(l)];
  } else {
    if (e.Comment.size() > 76) {
      Fail(e.Number, "the comment of " + e.Name + " is longer than 76 characters");
      return;
    }
    food::MealComment(r) = e.Comment;
  }
  editors::AddRecipe(r, e.Kind);
  const nutrition::NutrientTotals totals = nutrition::StoredTotals(r);
  if (totals.Basic[nutrition::slot::Cost] <= 0) {
    const nutrition::ErrorLines why = nutrition::ExplainError(r);
    Fail(e.Number, e.Name + " figures no cost: " + why.First + " " + why.Second);
  }
}

// The plan goes in through the plan editor's own add step, which figures
// its totals with the plan roll-up.
void AddPlan(const Entry& e) {
  food::PlanRecord plan;
  food::ZeroRecord(plan);
  for (auto& c : plan.ConversionTexts) c = "-1";
  if (e.Name.empty() || e.Name.size() > 20 || e.Comment.size() > 30) {
    Fail(e.Number, "the plan's name or comment is missing or too long");
    return;
  }
  plan.Name = e.Name;
  plan.Comment = e.Comment;
  if (!FillLines(e, plan, food::PlanLines)) return;
  editors::AddPlan(plan);
  const float cost = nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost];
  if (!(cost > 0)) Fail(e.Number, e.Name + " figures no cost");
}

// The files made here; the ingredient files are the built ones.
constexpr std::initializer_list<food::FileKind> MadeKinds = {food::FileKind::Recipe, food::FileKind::Meal,
                                                             food::FileKind::Plan};

// The names of the table's files of the given kinds.
std::vector<const char*> FileNames(std::initializer_list<food::FileKind> kinds) {
  std::vector<const char*> names;
  for (const food::FileDescription& f : food::FileTable)
    if (std::find(kinds.begin(), kinds.end(), f.Kind) != kinds.end()) names.push_back(f.Name);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: starter_set SOURCE-TEXT INGREDIENT-DIR TABLE-DIR OUT-DIR\n");
    return 2;
  }
  const fs::path source = fs::absolute(argv[1]);
  const fs::path ingredients = fs::absolute(argv[2]);
  const fs::path table = fs::absolute(argv[3]);
  const fs::path out = fs::absolute(argv[4]);

  std::vector<Price> prices;
  std::vector<Entry> entries;
  if (!ReadSource(source.string(), prices, entries)) return 1;

  std::error_code error;
  fs::create_directories(out, error);
  for (const char* name : FileNames(MadeKinds)) fs::remove(out / name, error);
  for (const char* name : FileNames({food::FileKind::Ingredient})) {
    fs::copy_file(ingredients / name, out / name, fs::copy_options::overwrite_existing, error);
    if (error) {
      std::fprintf(stderr, "starter_set: cannot copy %s: %s\n", name, error.message().c_str());
      return 1;
    }
  }
  if (!fs::exists(table / "TAV.TBL")) {
    std::fprintf(stderr, "starter_set: no TAV.TBL in %s\n", table.string().c_str());
    return 1;
  }
  fs::current_path(out, error);
  if (error) {
    std::fprintf(stderr, "starter_set: cannot work in %s\n", out.string().c_str());
    return 1;
  }

  // The program's steps run on a screen of their own that nobody sees.
  platform::UseScriptBackend("", false);
  state::Settings = state::DefaultSettings();
  state::ResetSharedState();
  ui::ResetFieldState();
  ui::InitScreenToolkit(false);
  state::Settings.IngredientPath.clear();
  // The settings hold a program path of 30 characters: a table directory
  // deeper than that is named from the output directory instead.
  std::string tablePath = table.string() + "/";
  if (tablePath.size() > decltype(state::Settings.ProgramPath)::Capacity)
    tablePath = fs::relative(table, out, error).string() + "/";
  if (error || tablePath.size() > decltype(state::Settings.ProgramPath)::Capacity) {
    std::fprintf(stderr, "starter_set: the path of %s is too long\n", table.string().c_str());
    return 1;
  }
  state::Settings.ProgramPath.assign(tablePath.c_str());
  measures::LoadConversionTable();
  if (!OpenFiles()) return 1;

  SetPrices(prices);
  for (const Entry& e : entries) {
    if (e.Kind == food::FileKind::Plan) AddPlan(e);
    else AddRecipeOrMeal(e);
  }
  food::CloseFileSet();
  if (Failures != 0) {
    std::fprintf(stderr, "starter_set: %d problem(s); nothing is shipped\n", Failures);
    for (const char* name : FileNames(MadeKinds)) fs::remove(out / name, error);
    return 1;
  }
  std::printf("starter_set: %zu prices, %zu records\n", prices.size(), entries.size());
  return 0;
}
