// Queries on small databases in scratch directories: the comparisons, the
// joint, the three modes and their kept result, text and ingredient
// criteria, the description, and the mended failure paths.  The criteria
// are set as a previous form of the run left them; the form is then only
// confirmed (Esc, Y) and the report's output question answered with Esc.
#include "reports/query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "nutrition/roll_up.h"
#include "reports/contains_ingredient.h"
#include "platform/files.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "ui/menu.h"

namespace {

using food::FileKind;

using nutritiontest::Joined;
using nutritiontest::Line;
using Names = std::set<std::string>;

// Checks which records a query keeps and what its report says. A test adds records, then Run fills
// the global reports::Query, scripts the answers and calls RunQuery, and Kept reads the names back
// from the result file. That file outlives the run, so an ADD or SUB query in the same test starts
// from what the query before it left. Ingredient and Figured build records holding just the
// figures a comparison needs.
class QueryTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    // The query state is global, so without this the criteria, joint and mode of one test would
    // carry over into the next.
    reports::Query.Reset();
  }

  // Runs a query of the file in the given mode with the criteria `set`
  // fills in; returns the report.
  std::vector<std::string> Run(FileKind kind, const char* mode,
                               const std::function<void(reports::QueryState&)>& set) {
    // The defaults are OR and greater than, with no criteria. The callback runs after them and may
    // change joint and operators, but the mode and the cleared flag are set after the callback and
    // override whatever it wrote there.
    reports::QueryState& q = reports::Query;
    food::ZeroRecord(q.Record);
    // The calories and the two ingredient texts are kept outside the record, so zeroing the record
    // does not clear them.
    q.Calories.clear();
    q.Ingredient1.clear();
    q.Ingredient2.clear();
    q.Joint = "O";
    q.CostOperator = q.StockOperator = q.NutritionOperator = q.VitaminOperator = q.MineralOperator =
        q.ExchangeOperator = "G";
    set(q);
    q.Mode = mode;
    // With the flag false, the form takes the criteria set above as those kept from an earlier
    // form.
    q.FormCleared = false;
    platform::UseScriptBackend("Esc \"Y\" Esc", false);
    // The last exit key is global too; a blank stands in for whatever key the run before ended
    // with.
    state::LastExitKey = ' ';
    const food::KindGlobals files = food::GlobalsOf(kind);
    reports::RunQuery(kind, *files.NameKey, *files.Data);
    // The run must have asked for all three keys. A key left over means that the form, its
    // confirmation or the output question did not come up as expected.
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
    return nutritiontest::ReportLines();
  }

  // The names kept in the file's result.
  static Names Kept(FileKind kind) {
    store::KeyFile file;
    // A missing file gives a name that no record has, so it cannot pass for an empty result: a
    // test that expects no names still needs the file to be there.
    if (!store::OpenKeyFile(file, food::QueryFileName(kind), food::QueryKeyLength, false))
      return {"<no result file>"};
    // A set loses order and repeats. A record kept twice would look right here, which is why the
    // test of the ADD mode also checks the total in the report.
    Names names;
    for (;;) {
      int ref = 0;
      std::string key;
      if (!store::NextEntry(file, ref, key)) break;
      names.insert(key);
    }
    store::CloseKeyFile(file);
    return names;
  }

  void Ingredient(const std::string& name, const std::string& cost, const std::string& sodium,
                  const std::string& fat = "") {
    // An ingredient holds its figures as texts, so they are given just as they would be typed. The
    // measure is EA throughout, which the tests of the measurement criterion rely on when they
    // expect these records to stay out.
    AddIngredient(name, "EA", [&](food::IngredientRecord& r) {
      r.Cost = cost;
      r.Sodium = sodium;
      r.Fat = fat;
    });
  }

  // A recipe whose stored figures per serving are those of fat, protein and
  // carbohydrate grams (calories and shares derived).
  void Figured(const std::string& name, float fat, float protein, float carbohydrate) {
    food::RecipeRecord r = Recipe(name, "1", {});
    nutrition::NutrientTotals t{};
    t.Basic[nutrition::slot::Cost] = 1;
    t.Basic[nutrition::slot::Fat] = fat;
    t.Basic[nutrition::slot::Protein] = protein;
    t.Basic[nutrition::slot::Carbohydrate] = carbohydrate;
    // The calories have to be figured from the grams before the totals are stored, since the share
    // of fat is a share of these calories. A gram of fat counts 9, protein and carbohydrate 4: 10
    // g of each make 90 + 40 + 40 = 170.
    nutrition::FigureCalories(t);
    nutrition::StoreTotals(r, t);
    AddRecipe(r);
  }
};

TEST_F(QueryTest, FatWithPercentComparesTheShareOfCaloriesAndWithoutItGrams) {
  Figured("CREAMY", 10, 10, 10);  // 170 calories, 53 % from fat
  // 2 x 9 = 18 of 18 + 80 + 80 = 178 calories.
  Figured("LEAN", 2, 20, 20);     // 10 % from fat
  // 40 x 9 = 360 of 360 + 800 + 800 = 1960 calories. This record has the most fat in grams but a
  // share below 30 %, so the two ways of asking give different answers.
  Figured("HEARTY", 40, 200, 200);  // 40 g of fat, 18 % from fat
  Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) { q.Record.Fat = "30%"; });
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"CREAMY"}));
  // Without the sign the same 30 means grams: 40 is above it, while CREAMY with its 10 g now falls
  // out.
  Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) { q.Record.Fat = "30"; });
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"HEARTY"}));
  const std::vector<std::string> lines = Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) {
    q.Record.Fat = "30%";
    q.NutritionOperator = "L";
  });
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"LEAN", "HEARTY"}));
  EXPECT_EQ(lines[1], "                   (Fat (%) is less than 30%)");
}

// The first and the last criterion of each figure group qualify records on
// their own, each by its group's operator: every record holds 5 in one field
// only, so a criterion that read another field, or took another group's
// operator, keeps the wrong records.  Recipes are tested on their stored
// figures (the stock is no criterion for them).
TEST_F(QueryTest, TheFirstAndLastFigureOfEveryGroupQualifyOnTheirOwn) {
  using Field = platform::ShortString<4>& (*)(food::IngredientRecord&);
  using Wide = platform::ShortString<6>& (*)(food::IngredientRecord&);
  using Operator = platform::ShortString<1> reports::QueryState::*;
  // One figure to test: how to reach its field in a record and which operator of the form belongs
  // to it. Basic and Other differ because the fields have different widths; one of the two is set
  // and the other is null.
  struct Case {
    const char* Name;
    // Counted from 1, so the figure stands at Criterion - 1 in a recipe's stored totals.
    int Criterion;
    Wide Basic;   // a field of the basic group, or
    Field Other;  // of the vitamin, mineral and exchange areas
    Operator How;
  };
  // The numbers run through the groups in order: 1 to 12 basic, 13 to 23 vitamins, 24 the stock,
  // 25 to 36 minerals, 37 to 44 exchanges. FIBER is the last entry of the mineral area, 25 + 11 =
  // 36, yet it goes by the nutrition operator and not by the mineral one.
  const Case cases[] = {
      {"COST", 1, [](food::IngredientRecord& r) -> auto& { return r.Cost; }, nullptr,
       &reports::QueryState::CostOperator},
      {"USER TWO", 12, [](food::IngredientRecord& r) -> auto& { return r.UserValue2; }, nullptr,
       &reports::QueryState::NutritionOperator},
      {"VITAMIN A", 13, nullptr, [](food::IngredientRecord& r) -> auto& { return r.Vitamins[0]; },
       &reports::QueryState::VitaminOperator},
      {"IN STOCK", 24, nullptr, [](food::IngredientRecord& r) -> auto& { return food::InStock(r); },
       &reports::QueryState::StockOperator},
      {"CALCIUM", 25, nullptr, [](food::IngredientRecord& r) -> auto& { return r.Minerals[0]; },
       &reports::QueryState::MineralOperator},
      {"FIBER", 36, nullptr, [](food::IngredientRecord& r) -> auto& { return r.Minerals[11]; },
       &reports::QueryState::NutritionOperator},
      {"MILK", 37, nullptr, [](food::IngredientRecord& r) -> auto& { return r.Exchanges[0]; },
       &reports::QueryState::ExchangeOperator},
      {"HIGH FAT MEAT", 44, nullptr, [](food::IngredientRecord& r) -> auto& { return r.Exchanges[7]; },
       &reports::QueryState::ExchangeOperator},
  };
  // Used both to fill a record and to set the criterion, so the two are sure to mean the same
  // field.
  auto put = [](const Case& c, food::IngredientRecord& r, const char* value) {
    if (c.Basic != nullptr) c.Basic(r) = value;
    else c.Other(r) = value;
  };
  for (FileKind kind : {FileKind::Ingredient, FileKind::Recipe}) {
    Names all;
    for (const Case& c : cases) {
      if (kind == FileKind::Recipe && c.Criterion == reports::criterion::InStock) continue;
      all.insert(c.Name);
      if (kind == FileKind::Ingredient) {
        AddIngredient(c.Name, "EA", [&](food::IngredientRecord& r) { put(c, r, "5"); });
      } else {
        food::RecipeRecord r = Recipe(c.Name, "1", {});
        float figures[food::TotalsCount] = {};
        figures[c.Criterion - 1] = 5;
        // The figures are copied as bytes over the stored totals, so the array must have their
        // length and order. USER TWO, criterion 12, goes into figures[11].
        std::memcpy(r.Totals, figures, sizeof figures);
        AddRecipe(r);
      }
    }
    for (const Case& c : cases) {
      // Passes over the stock in the round for recipes, where no such record was added.
      if (!all.count(c.Name)) continue;
      Run(kind, reports::NewQuery, [&](reports::QueryState& q) { put(c, q.Record, "2"); });
      // Only the named record holds 5 in this field; the others have nothing there, which does not
      // exceed 2.
      EXPECT_EQ(Kept(kind), Names{c.Name}) << c.Name << " greater than 2";
      Run(kind, reports::NewQuery, [&](reports::QueryState& q) {
        put(c, q.Record, "2");
        q.*c.How = "L";
      });
      // The reverse of the query before: an empty figure counts as 0 and so is less than 2, which
      // qualifies all records but the one holding 5.
      Names others = all;
      others.erase(c.Name);
      EXPECT_EQ(Kept(kind), others) << c.Name << " less than 2";
    }
  }
}

// The texts of the last group, each on its own: name, section (cuisine),
// measurement and supplier of ingredients, and the two ingredients a recipe
// must contain.
TEST_F(QueryTest, EachTextCriterionQualifiesOnItsOwn) {
  // Fields are in mixed case here and the criteria below in lower case, so a match shows that case
  // is ignored on both sides. The names come back from the result file in their own spelling.
  AddIngredient("Rye Flour", "LB");
  AddIngredient("SHELVED", "EA", [](food::IngredientRecord& r) { r.Section = "Baking"; });
  AddIngredient("BOXED", "Bx");
  AddIngredient("MILLED", "EA", [](food::IngredientRecord& r) { r.Supplier = "Corner Mill"; });
  AddIngredient("SEA SALT", "TSP");
  AddIngredient("BLACK PEPPER", "TSP");
  using Set = void (*)(reports::QueryState&);
  // A query of one file with a single criterion and the one name it should keep.
  struct Case {
    FileKind Kind;
    Set Criterion;
    Names Kept;
  };
  AddRecipe(Recipe("Onion Soup", "1", {}));
  food::RecipeRecord pasta = Recipe("PASTA", "1", {});
  pasta.Cuisine = "Italian";
  AddRecipe(pasta);
  AddRecipe(Recipe("BRINE", "1", {{"1", "TSP", "SEA SALT", "1"}}));
  AddRecipe(Recipe("PEPPERED", "1", {{"1", "TSP", "BLACK PEPPER", "1"}}));
  // For recipes the section criterion is looked up in the cuisine: "ital" finds PASTA, whose
  // Cuisine is Italian. The two ingredient texts are tried one at a time, so the second must work
  // with the first left empty.
  const Case cases[] = {
      {FileKind::Ingredient, [](reports::QueryState& q) { q.Record.Name = "flour"; }, {"Rye Flour"}},
      {FileKind::Ingredient, [](reports::QueryState& q) { q.Record.Section = "bak"; }, {"SHELVED"}},
      {FileKind::Ingredient, [](reports::QueryState& q) { q.Record.Measurement = "bx"; }, {"BOXED"}},
      {FileKind::Ingredient, [](reports::QueryState& q) { q.Record.Supplier = "mill"; }, {"MILLED"}},
      {FileKind::Recipe, [](reports::QueryState& q) { q.Record.Name = "soup"; }, {"Onion Soup"}},
      {FileKind::Recipe, [](reports::QueryState& q) { q.Record.Section = "ital"; }, {"PASTA"}},
      {FileKind::Recipe, [](reports::QueryState& q) { q.Ingredient1 = "salt"; }, {"BRINE"}},
      {FileKind::Recipe, [](reports::QueryState& q) { q.Ingredient2 = "pepper"; }, {"PEPPERED"}},
  };
  for (const Case& c : cases) {
    Run(c.Kind, reports::NewQuery, c.Criterion);
    // The expected set holds one name in all of the cases, so its first element exists and can
    // label a failure.
    EXPECT_EQ(Kept(c.Kind), c.Kept) << *c.Kept.begin();
  }
}

TEST_F(QueryTest, AValueEqualToTheQueryNeverQualifies) {
  Ingredient("TWO", "2.00", "");
  struct Case {
    const char* Operator;
    const char* Cost;
    bool Qualifies;
  };
  // Both comparisons are strict, so a cost of 2.00 is neither greater nor less than 2. The last
  // two cases write the operator in lower case and the value as a mixed fraction: 2 is not greater
  // than 2.5 but is less.
  const Case cases[] = {{"G", "2", false}, {"L", "2", false}, {"G", "1.99", true},
                        {"L", "2.01", true}, {"g", "2 1/2", false}, {"l", "2 1/2", true}};
  for (const Case& c : cases) {
    Run(FileKind::Ingredient, reports::NewQuery, [&](reports::QueryState& q) {
      q.Record.Cost = c.Cost;
      q.CostOperator = c.Operator;
    });
    EXPECT_EQ(Kept(FileKind::Ingredient), c.Qualifies ? Names{"TWO"} : Names{}) << c.Operator << " " << c.Cost;
  }
}

TEST_F(QueryTest, OrNeedsOneCriterionAndNeedsAll) {
  Ingredient("CHEAP SALTY", "1", "100");
  Ingredient("DEAR SALTY", "3", "100");
  Ingredient("DEAR BLAND", "3", "10");
  Ingredient("CHEAP BLAND", "1", "10");
  // Asks for cost above 2 and sodium above 50, with the operators left at greater than, so that
  // the two runs differ in nothing but the joint.
  auto both = [](const char* joint) {
    return [joint](reports::QueryState& q) {
      q.Record.Cost = "2";
      q.Record.Sodium = "50";
      q.Joint = joint;
    };
  };
  const std::vector<std::string> lines = Run(FileKind::Ingredient, reports::NewQuery, both("A"));
  // The four ingredients cover all combinations of the two criteria. Only DEAR SALTY, with 3 and
  // 100, meets both.
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"DEAR SALTY"}));
  // The joint is written after a criterion that another one follows, so the last criterion line
  // ends without it.
  const std::vector<std::string> expected = {
      "The following INGREDIENT records qualify where:",
      "                   (Cost is greater than 2)   and",
      "                   (Sodium is greater than 50)",
      "        DEAR SALTY",
      "",
      "Total of 1 records qualifying.",
      "For more complete output, \"LIST\" the records from last query.",
      "                (Files, Ingredient file, List records in file, From Query)",
  };
  EXPECT_EQ(Joined(lines), Joined(expected));
  Run(FileKind::Ingredient, reports::NewQuery, both("O"));
  // One met criterion is enough now, which leaves out only CHEAP BLAND with 1 and 10.
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"CHEAP SALTY", "DEAR SALTY", "DEAR BLAND"}));
}

TEST_F(QueryTest, AddKeepsEachRecordOnceAndCountsTheWholeResult) {
  Ingredient("A", "3", "100");
  Ingredient("B", "3", "10");
  Ingredient("C", "1", "100");
  Run(FileKind::Ingredient, reports::NewQuery, [](reports::QueryState& q) { q.Record.Cost = "2"; });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"A", "B"}));
  // Sodium above 50 holds for A and C. A is in the result already, so two old names and two new
  // ones make 3 and not 4.
  const std::vector<std::string> lines =
      Run(FileKind::Ingredient, reports::AddQuery, [](reports::QueryState& q) { q.Record.Sodium = "50"; });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"A", "B", "C"}));
  // The previous result is described as if it were the first criterion. ADD joins it with "or",
  // SUB with "and".
  EXPECT_EQ(lines[1], "                   (records qualifying from previous query) or");
  EXPECT_EQ(lines[2], "                   (Sodium is greater than 50)");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Total of 3 records qualifying."), lines.end());
}

TEST_F(QueryTest, SubtractLooksOnlyAtThePreviousResult) {
  Ingredient("CHICKEN SOUP", "1", "900");
  Ingredient("BAKED CHICKEN", "4", "80");
  // Meets the sodium criterion of the second query but not the name criterion of the first. A SUB
  // query that went through the whole ingredient file would keep it.
  Ingredient("SALT", "1", "9000");
  Ingredient("BEEF", "5", "60");
  Run(FileKind::Ingredient, reports::NewQuery, [](reports::QueryState& q) { q.Record.Name = "CHICK"; });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"CHICKEN SOUP", "BAKED CHICKEN"}));
  const std::vector<std::string> lines =
      Run(FileKind::Ingredient, reports::SubtractQuery, [](reports::QueryState& q) { q.Record.Sodium = "500"; });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"CHICKEN SOUP"})) << "SALT is outside the previous result";
  EXPECT_EQ(lines[1], "                   (records qualifying from previous query) and");
  EXPECT_TRUE(platform::FileExists(food::QueryWorkFile)) << "TEMP.KEY stays until the next SUB";
  // With OR the previous result is still the only source.
  Run(FileKind::Ingredient, reports::SubtractQuery, [](reports::QueryState& q) {
    q.Record.Sodium = "50";
    q.Record.Cost = "4.5";
  });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"CHICKEN SOUP"}));
}

TEST_F(QueryTest, TextCriteriaAreContainedInTheUpperCasedField) {
  Ingredient("Chicken Soup", "1", "");
  Ingredient("BAKED CHICKEN", "1", "");
  // Shares no more than CHIC with the text asked for, so it must stay out.
  Ingredient("CHICORY", "1", "");
  AddIngredient("FLOUR", "LB", [](food::IngredientRecord& r) {
    r.Supplier = "Corner Mill";
    r.Section = "Baking";
  });
  Run(FileKind::Ingredient, reports::NewQuery, [](reports::QueryState& q) { q.Record.Name = "CHICK"; });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"Chicken Soup", "BAKED CHICKEN"}));
  // Three criteria under AND, each a part of its field: MILL in Corner Mill, BAK in Baking and L
  // in LB. The other ingredients have no supplier or section and are measured in EA.
  Run(FileKind::Ingredient, reports::NewQuery, [](reports::QueryState& q) {
    q.Record.Supplier = "MILL";
    q.Record.Section = "BAK";
    q.Record.Measurement = "L";
    q.Joint = "A";
  });
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"FLOUR"}));
}

TEST_F(QueryTest, AnIngredientIsFoundThroughSubRecipesMealsAndPlanItems) {
  AddIngredient("SEA SALT", "TSP");
  AddIngredient("BUTTER", "TBS");
  AddRecipe("BRINE", "4", {{"1", "TSP", "SEA SALT", "1"}});
  // The line of its own names no salt; PICKLES can qualify only through BRINE.
  AddRecipe("PICKLES", "4", {{"2", "CUP", "CUCUMBER", "-1"}, {"1", "SER", "BRINE", ""}});
  AddRecipe("TOAST", "1", {{"1", "TBS", "BUTTER", "1"}});
  AddRecipe("ROCK", "1", {{"1", "TSP", "ROCK SALT", "-1"}});  // not in the ingredient file
  // The text asked for is only part of the name SEA SALT. ROCK has the same letters in its line,
  // but that line has no ingredient record behind it and does not count.
  Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) { q.Ingredient1 = "SALT"; });
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"BRINE", "PICKLES"}));

  // Salt is three steps away from this meal: LUNCH holds PICKLES, PICKLES holds BRINE, and BRINE
  // holds SEA SALT.
  AddMeal(Recipe("LUNCH", "1", {{"1", "SER", "PICKLES", ""}}));
  AddMeal(Recipe("TEA", "1", {{"1", "SER", "TOAST", ""}}));
  Run(FileKind::Meal, reports::NewQuery, [](reports::QueryState& q) { q.Ingredient1 = "SALT"; });
  EXPECT_EQ(Kept(FileKind::Meal), (Names{"LUNCH"}));

  // A plan's items may leave gaps: an empty breakfast does not end them.
  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "WEEK";
  // The fifth item is the first one filled; items 0 to 3 stay empty. The measure MLS makes the
  // item a meal, and LUNCH exists only in the meal file.
  plan.Quantities[4] = "1";
  plan.Measures[4] = "MLS";
  plan.ItemNames[4] = "LUNCH";
  AddPlan(plan);
  // A copy of the first plan, so only the name and the one item differ. TEA leads through TOAST to
  // BUTTER.
  food::PlanRecord other = plan;
  other.Name = "OTHER";
  other.ItemNames[4] = "TEA";
  AddPlan(other);
  Run(FileKind::Plan, reports::NewQuery, [](reports::QueryState& q) {
    q.Ingredient1 = "SALT";
    q.Ingredient2 = "BUTTER";
  });
  // Under OR, WEEK qualifies by the salt and OTHER by the butter.
  EXPECT_EQ(Kept(FileKind::Plan), (Names{"WEEK", "OTHER"}));
  Run(FileKind::Plan, reports::NewQuery, [](reports::QueryState& q) {
    q.Ingredient1 = "SALT";
    q.Ingredient2 = "BUTTER";
    q.Joint = "A";
  });
  // Neither plan holds both ingredients. The result file must exist and be empty, since Kept
  // returns a name of its own for a missing one.
  EXPECT_EQ(Kept(FileKind::Plan), Names{});
}

TEST_F(QueryTest, FieldsOfAnotherFilesFormAreNoCriteria) {
  AddRecipe(Recipe("SOUP", "1", {}));
  // Kept from an ingredient query of the run: stock, measurement, supplier.
  Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) {
    q.Record.Name = "SOUP";
    food::InStock(q.Record) = "5";
    q.Record.Measurement = "LB";
    q.Record.Supplier = "MILL";
    // AND makes the leftovers matter: if the stock, measurement or supplier were tested as well,
    // SOUP could not meet them and would drop out.
    q.Joint = "A";
  });
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"SOUP"}));
}

TEST_F(QueryTest, AnEmptyFormChangesNoFile) {
  Ingredient("A", "3", "");
  Ingredient("B", "1", "");
  // Leaves a known result of one name, so that a change made by the empty forms below can be seen.
  // It also leaves the calories and ingredient texts empty, and the loop therefore clears only the
  // record.
  Run(FileKind::Ingredient, reports::NewQuery, [](reports::QueryState& q) { q.Record.Cost = "2"; });
  ASSERT_EQ(Kept(FileKind::Ingredient), (Names{"A"}));
  for (const char* mode : {reports::SubtractQuery, reports::NewQuery}) {
    reports::QueryState& q = reports::Query;
    food::ZeroRecord(q.Record);
    q.Mode = mode;
    q.FormCleared = false;
    // Run is not used here because the dialogue ends differently: after the confirmation comes a
    // message to be answered with Enter, and the output question is not reached.
    platform::UseScriptBackend("Esc \"Y\" Enter", false);
    reports::RunQuery(FileKind::Ingredient, food::IngredientNameKey, food::IngredientData);
    EXPECT_NE(platform::ScreenLine(25).find("Must have some value to qualify records on"), std::string::npos);
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
    // A NEW query would normally replace the result and a SUB query narrow it, so both have to
    // notice the empty form before they touch the file.
    EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"A"})) << mode << ": the kept result is as it was";
  }
}

TEST_F(QueryTest, TheMenuOffersTheModesOnlyWhenAResultIsKept) {
  state::StateLetter = 'R';
  // The flag is put back by hand before each call of the menu, so an expectation cannot be met by
  // what an earlier call left.
  food::PendingQuery = false;
  // The script is empty: with no result kept there is nothing to choose, and the menu must take
  // NEW without asking for a key.
  platform::UseScriptBackend("", false);
  EXPECT_TRUE(reports::QueryMenu(2));
  EXPECT_TRUE(food::PendingQuery);
  EXPECT_EQ(reports::Query.Mode, reports::NewQuery);

  AddRecipe(Recipe("SOUP", "1", {}));
  // Leaves a recipe result on disk, which is what makes the menu offer its modes from here on.
  Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) { q.Record.Name = "SOUP"; });
  food::PendingQuery = false;
  // Two steps down from the first mode, NEW, lead to SUB.
  platform::UseScriptBackend("Down Down Enter", false);
  EXPECT_TRUE(reports::QueryMenu(2));
  EXPECT_TRUE(food::PendingQuery);
  EXPECT_EQ(reports::Query.Mode, reports::SubtractQuery);
  food::PendingQuery = false;
  platform::UseScriptBackend("Esc", false);
  EXPECT_FALSE(reports::QueryMenu(2)) << "Esc leaves the pull-down open";
  EXPECT_FALSE(food::PendingQuery);
}

// A search keeps what each sub-recipe holds while it runs.  Its answers
// must be those of looking again every time: sub-recipes count against the
// roll-up count wherever they are met (a chain longer than the count, met
// from different depths), a meal line starts the count again, recipes call
// each other, and several texts are asked for in one search.
TEST_F(QueryTest, ASearchThroughSubRecipesAnswersAsLookingAgainEveryTimeWould) {
  for (const char* name : {"BUTTER", "SUGAR", "FLOUR", "SALT"}) Ingredient(name, "1.00", "");
  // Pads the number to two digits, so chain(3) is CHAIN 03 and the chain sorts by number.
  auto chain = [](int k) { return std::string("CHAIN ") + (k < 10 ? "0" : "") + std::to_string(k); };
  for (int k = 1; k <= 12; ++k) {
    // BUTTER is only in CHAIN 01 and SUGAR is added only to CHAIN 06, while the rest hold FLOUR.
    // Whether BUTTER is found therefore tells whether a search got to the very end of the chain.
    std::vector<nutritiontest::Line> lines = {{"1", "EA", k == 1 ? "BUTTER" : "FLOUR", "1"}};
    if (k == 6) lines.push_back({"1", "EA", "SUGAR", "1"});
    if (k > 1) lines.push_back({"1", "SER", chain(k - 1), ""});
    AddRecipe(chain(k), "1", lines);
  }
  AddRecipe("A DEEP", "1", {{"1", "SER", chain(9), ""}});
  // Two links longer than A DEEP. CHAIN 01 is out of reach from here, but CHAIN 06 is still met on
  // the way, so SUGAR is found and BUTTER is not.
  AddRecipe("A DEEPER", "1", {{"1", "SER", chain(11), ""}});
  AddRecipe("B TWO", "1", {{"1", "SER", chain(4), ""}, {"1", "SER", chain(8), ""}});
  // Names CHAIN 03 twice, the second time in lower case, so one search meets the same sub-recipe
  // under two spellings.
  AddRecipe("B TWICE", "1", {{"1", "SER", chain(3), ""}, {"1", "SER", "chain 03", ""}, {"1", "SER", chain(7), ""}});
  // LOOP A and LOOP B call each other. A search for a text that neither holds can end only by the
  // limit on the count or by noticing the circle.
  AddRecipe("LOOP A", "1", {{"1", "SER", "LOOP B", ""}});
  AddRecipe("LOOP B", "1", {{"1", "EA", "FLOUR", "1"}, {"1", "SER", "LOOP A", ""}});
  AddRecipe("WITH MEAL", "1", {{"1", "SER", chain(8), ""}, {"1", "MLS", "LUNCH", ""}});
  AddRecipe("Z LAST", "1", {{"1", "SER", chain(2), ""}, {"1", "SER", chain(10), ""}, {"1", "SER", chain(6), ""}});
  AddMeal(Recipe("LUNCH", "1", {{"1", "SER", chain(9), ""}, {"1", "SER", chain(5), ""}}));
  // A meal inside a sub-recipe starts the count again: met with four
  // sub-recipes counted, M INNER leaves six counted, not ten, so SALTY is
  // still looked into.
  AddMeal(Recipe("LUNCH TWO", "1", {{"1", "SER", chain(2), ""}}));
  AddRecipe("M INNER", "1", {{"1", "MLS", "LUNCH TWO", ""}, {"1", "SER", chain(4), ""}});
  AddRecipe("SALTY", "1", {{"1", "EA", "SALT", "1"}});
  // Comes before Q SECOND in name order and meets M INNER with fewer sub-recipes counted. What was
  // kept from here must not be taken as the answer for the deeper meeting in Q SECOND.
  AddRecipe("P FIRST", "1", {{"1", "SER", "M INNER", ""}});
  AddRecipe("Q SECOND", "1", {{"1", "SER", chain(4), ""}, {"1", "SER", "M INNER", ""}, {"1", "SER", "SALTY", ""}});

  std::vector<food::RecipeRecord> recipes;
  int ref = 0;
  std::string at;
  // NextEntry goes on from where the key file stands, so it has to be set back to the start for
  // all recipes to be read.
  store::ResetKeyPosition(food::RecipeNameKey);
  while (store::NextEntry(food::RecipeNameKey, ref, at)) recipes.push_back(ReadRecipe(ref));
  // The function expects the text in upper case already: "butter" finds nothing where "BUTTER"
  // does, which is the fourth answer in the lines below. FLO checks that a part of a name is
  // enough.
  const std::vector<std::string> texts = {"BUTTER", "SUGAR", "FLO", "butter", "SALT"};
  auto answers = [&] {
    // One line for each recipe, its name and then Y or - for the texts in their order, for example
    // "A DEEP: Y Y Y - -".
    std::vector<std::string> found;
    for (const food::RecipeRecord& r : recipes) {
      std::string line = r.Name.str() + ":";
      for (const std::string& text : texts) line += reports::RecipeContainsIngredient(text, r) ? " Y" : " -";
      found.push_back(line);
    }
    return found;
  };
  const std::vector<std::string> alone = answers();
  std::vector<std::string> kept;
  {
    // The memo is active as long as this object lives, so all recipes and texts of the second
    // round share what was kept.
    const reports::ScopedContainsMemo memo;
    kept = answers();
    // Shows that the memo was really filled; otherwise the comparison would set two plain searches
    // against each other and prove nothing.
    EXPECT_FALSE(reports::ContainsMemo.Texts.empty());
  }
  EXPECT_FALSE(reports::ContainsMemo.Active);
  EXPECT_EQ(kept, alone);
  // The count at work: nine sub-recipes down BUTTER is found, eleven down
  // it is not.
  EXPECT_NE(std::find(alone.begin(), alone.end(), "A DEEP: Y Y Y - -"), alone.end());
  EXPECT_NE(std::find(alone.begin(), alone.end(), "A DEEPER: - Y Y - -"), alone.end());
  EXPECT_NE(std::find(alone.begin(), alone.end(), "Q SECOND: Y - Y - Y"), alone.end());

  // The query gives the same names.
  Run(FileKind::Recipe, reports::NewQuery, [](reports::QueryState& q) { q.Ingredient1 = "BUTTER"; });
  Names wanted;
  for (const std::string& line : alone)
    if (line[line.find(':') + 2] == 'Y') wanted.insert(line.substr(0, line.find(':')));
  EXPECT_EQ(Kept(FileKind::Recipe), wanted);
}

}  // namespace
