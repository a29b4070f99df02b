// The query engine: the description of a query (which also tells the
// evaluator what to test), the candidate made of each record, Qualifies, the
// kept result with its three modes, and the query menu.
#include <cstring>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "measures/conversion.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "platform/files.h"
#include "reports/contains_ingredient.h"
#include "reports/listing_files.h"
#include "reports/query.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "store/slot_cache.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reports {

// The one query of the run, shared by the menu, the form and the engine. It starts zeroed; the
// working defaults, such as the cleared form and the item positions of 1, come from Reset.
QueryState Query{};
QueryHooks QueryScreen{};

// Marks both key files as closed without closing them, so it must not run while a query has them
// open. Field 0 is the name field, while the vitamin, mineral and exchange positions count from 1.
void QueryState::Reset() {
  food::ZeroRecord(Record);
  Calories.clear();
  Ingredient1.clear();
  Ingredient2.clear();
  Joint = "O";
  CostOperator = StockOperator = NutritionOperator = VitaminOperator = MineralOperator =
      ExchangeOperator = "G";
  Mode = NewQuery;
  FormCleared = true;
  MenuEntry = 1;
  Field = 0;
  Vitamin = Mineral = Exchange = 1;
  Kind = FileKind::Ingredient;
  Given.reset();
  for (bool& g : Groups) g = false;
  for (float& v : Values) v = 0;
  And = false;
  ResultOpen = WorkOpen = false;
}

namespace {

using nutrition::PadLeft;

// The names of the description (the program's name tables).
constexpr const char* VitaminLabels[] = {"Vitamin A",  "Vitamin B1", "Vitamin B2", "Vitamin B6",
                                         "Vitamin B12", "Vitamin C", "Vitamin D",  "Vitamin E",
                                         "Folic Acid", "Niacin",     "Pant. Acid"};
constexpr const char* MineralLabels[] = {"Calcium",   "Magnesium",  "Zinc", "Manganese",
                                         "Potassium", "Phosphorus", "Iron", "Copper"};
constexpr const char* FatLabels[] = {"Mono UnSat Fat Acids", "Poly UnSat Fat Acids", "Saturated Fat Acids",
                                     "Fiber"};
constexpr const char* ExchangeLabels[] = {"Milk", "Bread", "Vegetable", "Fruit", "Fat", "LoFat Meat/Prot",
                                          "MedFat Meat/Prot", "HiFat Meat/Prot"};

// The upper bounds are those of the tables in Qualifies and must change together with them: a
// criterion flagged under the wrong group would be given but not tested.
int GroupOf(int k) {
  if (k <= 12) return 0;
  if (k <= 24) return 1;
  if (k <= 36) return 2;
  if (k <= 44) return 3;
  return 4;
}

// How a figure criterion compares, by the operator typed for its group on
// the form ("L" less than, anything else greater than).
enum class Comparison { LessThan, GreaterThan };
// Starts from the nutrition operator and replaces it for the groups that have their own. The fats
// and fiber (33 to 36) therefore follow the nutrition operator, although the evaluator visits them
// in one group with the minerals. Meant for figure criteria only; both callers test k against
// LastFigure first.
Comparison ComparisonOf(int k) {
  const ShortString<1>* op = &Query.NutritionOperator;
  if (k == criterion::Cost)
    op = &Query.CostOperator;
  else if (k >= criterion::FirstVitamin && k < criterion::InStock)
    op = &Query.VitaminOperator;
  else if (k == criterion::InStock)
    op = &Query.StockOperator;
  else if (k >= criterion::FirstMineral && k < criterion::MonoFat)
    op = &Query.MineralOperator;
  else if (k >= criterion::FirstExchange)
    op = &Query.ExchangeOperator;
  return !op->empty() && ui::UpperCase(op->Text[0]) == 'L' ? Comparison::LessThan : Comparison::GreaterThan;
}

std::string SectionLabel(FileKind kind) {
  switch (kind) {
    case FileKind::Ingredient: return "Section";
    case FileKind::Plan: return "Comment";
    case FileKind::Meal: return "Category";
    default: return "Cuisine";
  }
}

// The tests run upwards, each relying on the ranges before it being used up, and the offset within
// a range picks the label: 14 is past User1 + 1 and below InStock, so 14 - 13 = 1 gives "Vitamin
// B1".
std::string LabelOf(int k, FileKind kind) {
  static const char* const basic[] = {"Cost",    "Calorie",          "Fat (g)", "Protein (g)",
                                      "Carbohydrate (g)", "Fat (%)", "Protein (%)", "Carbohydrate (%)",
                                      "Sodium",  "Cholestrol"};
  if (k <= criterion::Cholesterol) return basic[k - 1];
  if (k == criterion::User1) return state::Settings.UserNutrientName1.str();
  if (k == criterion::User1 + 1) return state::Settings.UserNutrientName2.str();
  if (k < criterion::InStock) return VitaminLabels[k - criterion::FirstVitamin];
  if (k == criterion::InStock) return "Inventory";
  if (k < criterion::MonoFat) return MineralLabels[k - criterion::FirstMineral];
  if (k < criterion::FirstExchange) return FatLabels[k - criterion::MonoFat];
  if (k <= criterion::LastFigure) return std::string(ExchangeLabels[k - criterion::FirstExchange]) + " Exchange";
  switch (k) {
    case criterion::Name: return "Name";
    case criterion::SectionField: return SectionLabel(kind);
    case criterion::Measurement: return "measurement";
    case criterion::Supplier: return "supplier";
    default: return "an ingred/rec/meal";
  }
}

// Writes the description of the criteria one by one.
struct Describer {
  FileKind Kind;
  std::vector<std::string>& Lines;

  // Criterion k with the value text typed for it; nothing when it is empty.
  void Add(int k, const std::string& typed) {
    // Only a blank text is no criterion. A typed 0 is one, and asks for figures above or below
    // zero.
    const std::string value = ui::Trim(typed);
    if (value.empty()) return;
    // The last line is kept open for the next criterion. If one was given before, that line is
    // finished with the joint and a new one begun; before the first criterion of an ADD or SUB,
    // the earlier result is named instead. Given must be set after this test, or the first
    // criterion would take itself for a later one.
    if (Query.Given.any()) {
      Lines.back() += Query.And ? "   and" : "   or";
      Lines.emplace_back();
    } else if (Query.Mode != NewQuery) {
      Lines.back() += PadLeft("(", 20) + "records qualifying from previous query) " +
                      (Query.Mode == SubtractQuery ? "and" : "or");
      Lines.emplace_back();
    }
    Query.Given.set(static_cast<std::size_t>(k));
    Query.Groups[GroupOf(k)] = true;
    std::string verb = " contains ";
    if (k <= criterion::LastFigure)
      verb = ComparisonOf(k) == Comparison::LessThan ? " is less than " : " is greater than ";
    Lines.back() += PadLeft("(", 20) + ui::Trim(LabelOf(k, Kind)) + verb + value + ")";
  }
};

bool HasPercent(const ShortString<6>& text) { return text.view().find('%') != std::string_view::npos; }

// The figures of the query: the values of its texts, the calories text, and
// a fat, protein or carbohydrate typed with '%' as a percentage of calories.
void MakeQueryValues() {
  // The texts of the query go through the same conversion as an ingredient record, so value k - 1
  // lines up with figure k - 1 of a candidate. The copy relies on the totals being laid out as
  // TotalsCount floats in that order.
  nutrition::ConvertedIngredient c;
  nutrition::IngredientToTotals(Query.Record, c);
  std::memcpy(Query.Values, &c.Totals, sizeof Query.Values);
  // Calories have a text of their own outside the record, so the converted figure is replaced.
  Query.Values[criterion::Calories - 1] = ui::NumberValue(Query.Calories.view());
  const ShortString<6>* shares[] = {&Query.Record.Fat, &Query.Record.Protein, &Query.Record.Carbohydrate};
  for (int i = 0; i < 3; ++i) {
    // Without '%' the percentage is 0 and goes untested, because DescribeQuery then gives the gram
    // criterion. With '%' it is the gram figure that goes untested.
    Query.Values[criterion::FatPercent - 1 + i] = HasPercent(*shares[i]) ? ui::NumberValue(shares[i]->view()) * 100 : 0;
  }
}

// The field a text criterion looks in.
const std::string* TextOf(int k, const Candidate& c) {
  // For criteria 45 to 48 only; Passes has dealt with the two ingredient criteria before it asks.
  switch (k) {
    case criterion::Name: return &c.Name;
    case criterion::SectionField: return &c.Field;
    case criterion::Measurement: return &c.Measurement;
    default: return &c.Supplier;
  }
}

// A recipe or meal is handed over as one list. A plan is handed over line by line with the empty
// items left out, so that a gap does not hide the items after it.
bool UsesIngredient(const std::string& text, const Candidate& c) {
  if (!c.SkipEmptyLines) return ContainsIngredient(text, c.Measures, c.Names, c.LineCount, c.Name);
  for (int i = 0; i < c.LineCount; ++i)
    if (!c.Names[i].empty() && ContainsIngredient(text, &c.Measures[i], &c.Names[i], 1, c.Name)) return true;
  return false;
}

bool Passes(int k, const Candidate& c) {
  nutrition::RollUp.Count = 0;
  if (k <= criterion::LastFigure) {
    // Both comparisons are strict: a record with exactly 10 meets neither "greater than 10" nor
    // "less than 10".
    const float have = c.Figures[k - 1], want = Query.Values[k - 1];
    return ComparisonOf(k) == Comparison::LessThan ? have < want : have > want;
  }
  if (k == criterion::Ingredient1) return UsesIngredient(Query.Ingredient1.str(), c);
  if (k == criterion::Ingredient2) return UsesIngredient(Query.Ingredient2.str(), c);
  // The search is case-sensitive. It works because QueryForm has upper-cased the wanted texts and
  // MakeCandidate the record's.
  const std::string wanted = k == criterion::Name            ? Query.Record.Name.str()
                             : k == criterion::SectionField  ? Query.Record.Section.str()
                             : k == criterion::Measurement   ? Query.Record.Measurement.str()
                                                             : Query.Record.Supplier.str();
  return TextOf(k, c)->find(wanted) != std::string::npos;
}

// The flags tell which files are open and are cleared here, so a second call does nothing.
void CloseQueryFiles() {
  if (Query.WorkOpen) store::CloseKeyFile(Query.WorkFile);
  if (Query.ResultOpen) store::CloseKeyFile(Query.ResultFile);
  Query.WorkOpen = Query.ResultOpen = false;
}

// The files of the query: the source to search (the file's own key file, or
// the previous result for SUB) and the result.  False when the query must
// end; a SUB that fails after renaming puts the previous result back.
bool OpenQueryFiles(store::KeyFile& ownKey, store::KeyFile*& source) {
  // Sets `source` to the file's own key file for NEW and ADD and to TEMP.KEY for SUB. ADD opens
  // the kept result and inserts into it; the other two go on to create an empty one, which for SUB
  // takes the name the rename has just freed.
  const std::string result = food::QueryFileName(Query.Kind);
  source = &ownKey;
  if (Query.Mode == AddQuery) {
    Query.ResultOpen = store::OpenKeyFile(Query.ResultFile, result, food::QueryKeyLength, false);
    return Query.ResultOpen;
  }
  if (Query.Mode == SubtractQuery) {
    // A TEMP.KEY left by an earlier SUB would be in the way of the rename. There may be none, so
    // the outcome of the erase is dropped before the rename is judged.
    platform::EraseFile(food::QueryWorkFile);
    platform::TakeIoResult();
    if (!platform::RenameFile(result, food::QueryWorkFile)) {
      ui::CheckIO(ui::IoReport::WaitForKey);
      return false;
    }
    Query.WorkOpen = store::OpenKeyFile(Query.WorkFile, food::QueryWorkFile, food::QueryKeyLength, false);
    if (!Query.WorkOpen) {
      platform::RenameFile(food::QueryWorkFile, result);
      platform::TakeIoResult();
      return false;
    }
    source = &Query.WorkFile;
  }
  Query.ResultOpen = store::CreateKeyFile(Query.ResultFile, result, food::QueryKeyLength, false);
  // The work file is closed before it is renamed, and whatever was created under the result's name
  // goes first, since the old result needs that name back.
  if (!Query.ResultOpen && Query.WorkOpen) {
    store::CloseKeyFile(Query.WorkFile);
    Query.WorkOpen = false;
    platform::EraseFile(result);
    platform::RenameFile(food::QueryWorkFile, result);
    platform::TakeIoResult();
  }
  return Query.ResultOpen;
}

// After a failure past OpenQueryFiles: the result as it was before.
void AbandonQueryFiles() {
  // Read before CloseQueryFiles, which clears the flag. Only SUB has moved the old result away;
  // for NEW and ADD closing the files is all there is to do.
  const bool sub = Query.WorkOpen;
  CloseQueryFiles();
  if (!sub) return;
  const std::string result = food::QueryFileName(Query.Kind);
  platform::EraseFile(result);
  platform::RenameFile(food::QueryWorkFile, result);
  platform::TakeIoResult();
}

long CountKeys(store::KeyFile& file) { return CountEntries(file); }

// Searches the source and fills the result; the number of entries visited.
void Search(store::KeyFile& source, const food::KindGlobals& files, bool restoreWalk) {
  const long total = CountKeys(source);
  // The memo lives until this function returns, so what it remembers about ingredients does not
  // outlast the search.
  const ScopedContainsMemo memo;  // the search writes no record
  store::ExpectWholeFileRead(*files.Data);
  RecordBuffer buffer;
  Candidate candidate;
  long done = 0;
  store::ResetKeyPosition(source);
  for (;;) {
    int ref = 0;
    std::string name;
    if (!store::NextEntry(source, ref, name)) break;
    ++done;
    ui::ShowProgress("Searching", done, total);
    // An entry whose record cannot be read is passed over, though it has counted for the progress
    // display.
    if (ReadListed(files, ref, buffer)) {
      // For recipes, meals and plans the candidate points into `buffer`, so it is good only until
      // the next record is read there.
      MakeCandidate(Query.Kind, &buffer, candidate);
      if (Qualifies(candidate)) {
        // InsertKey gets a copy, because `name` is needed unchanged to find the place in the
        // source again.
        std::string key = name;
        store::InsertKey(Query.ResultFile, ref, key);
      }
      // Look-ups of ingredients and sub-recipes move the name key files.
      if (restoreWalk) RestorePosition(source, name);
    }
    // Stopping ends the search but does not undo it: the names inserted so far stay in the result
    // and are listed by RunQuery.
    if (ui::PollKey("QUERY") == ui::Polled::Stop) break;
  }
}

}  // namespace

std::vector<std::string> DescribeQuery(FileKind kind) {
  Query.Kind = kind;
  // The sets are emptied first because Describer.Add fills them and takes an empty Given as the
  // sign of the first criterion. Qualifies later works from what is left here, so this must run
  // before any record is tested.
  Query.Given.reset();
  for (bool& g : Query.Groups) g = false;
  Query.And = ui::UpperCase(Query.Joint.empty() ? 'O' : Query.Joint.Text[0]) == 'A';
  MakeQueryValues();
  std::vector<std::string> lines;
  lines.push_back("The following " + food::FileKindName(kind, food::KindNameForm::UpperCase) +
                  " records qualify where:");
  // The open line that the first criterion is written on.
  lines.emplace_back();
  Describer d{kind, lines};
  const food::IngredientRecord& q = Query.Record;
  d.Add(criterion::Name, q.Name.str());
  d.Add(criterion::SectionField, q.Section.str());
  // Query keeps its texts when the user goes on to another file. Only those that the form of this
  // kind shows are added, so a supplier left from an ingredient query does not restrict recipes.
  if (kind == FileKind::Ingredient) {
    d.Add(criterion::Measurement, q.Measurement.str());
    d.Add(criterion::Supplier, q.Supplier.str());
  } else {
    d.Add(criterion::Ingredient1, Query.Ingredient1.str());
    d.Add(criterion::Ingredient2, Query.Ingredient2.str());
  }
  d.Add(criterion::Cost, q.Cost.str());
  d.Add(criterion::Sodium, q.Sodium.str());
  d.Add(criterion::Cholesterol, q.Cholesterol.str());
  d.Add(criterion::User1, q.UserValue1.str());
  d.Add(criterion::User1 + 1, q.UserValue2.str());
  // The '%' picks between two runs of three criteria in the same order. For protein, i = 1: "20%"
  // becomes 6 + 1 = 7, "20" becomes 3 + 1 = 4.
  const ShortString<6>* shares[] = {&q.Fat, &q.Protein, &q.Carbohydrate};
  for (int i = 0; i < 3; ++i)
    d.Add((HasPercent(*shares[i]) ? criterion::FatPercent : criterion::FatGrams) + i, shares[i]->str());
  d.Add(criterion::Calories, Query.Calories.str());
  // Both arrays have twelve places with something extra at the end: Vitamins[11] is the stock (13
  // + 11 = 24), and Minerals[8] to [11] are the fats and fiber (33 to 36).
  for (int i = 0; i < 12; ++i) {
    // The stock is on the ingredient form only (a value kept from an
    // ingredient query is no criterion for the other files).
    if (criterion::FirstVitamin + i != criterion::InStock || kind == FileKind::Ingredient)
      d.Add(criterion::FirstVitamin + i, q.Vitamins[i].str());
    d.Add(criterion::FirstMineral + i, q.Minerals[i].str());
  }
  for (int i = 0; i < 8; ++i) d.Add(criterion::FirstExchange + i, q.Exchanges[i].str());
  // Without a criterion the open line is still empty and is dropped, leaving just the heading.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// The texts are upper-cased copies, but Measures and Names point into the record, which must stay
// in place as long as the candidate is used.
void MakeCandidate(FileKind kind, const void* record, Candidate& c) {
  const nutrition::NutrientTotals t = RecordTotals(kind, record);
  switch (kind) {
    case FileKind::Ingredient: {
      const auto& r = *static_cast<const food::IngredientRecord*>(record);
      c.Name = ui::UpperCase(r.Name.view());
      c.Field = ui::UpperCase(r.Section.view());
      c.Supplier = ui::UpperCase(r.Supplier.view());
      c.Measurement = ui::UpperCase(r.Measurement.view());
      c.Measures = nullptr;
      c.Names = nullptr;
      c.LineCount = 0;
      break;
    }
    case FileKind::Plan: {
      const auto& p = *static_cast<const food::PlanRecord*>(record);
      c.Name = ui::UpperCase(p.Name.view());
      c.Field = ui::UpperCase(p.Comment.view());
      c.Supplier.clear();
      c.Measurement.clear();
      c.Measures = p.Measures;
      c.Names = p.ItemNames;
      c.LineCount = food::PlanLines;
      c.SkipEmptyLines = true;
      break;
    }
    // Recipes and meals share the record type, so a meal's category is read from Cuisine.
    default: {
      const auto& r = *static_cast<const food::RecipeRecord*>(record);
      c.Name = ui::UpperCase(r.Name.view());
      c.Field = ui::UpperCase(r.Cuisine.view());
      c.Supplier.clear();
      c.Measurement.clear();
      c.Measures = r.Measures;
      c.Names = r.ItemNames;
      c.LineCount = food::RecipeLines;
      c.SkipEmptyLines = false;
      break;
    }
  }
  // Search uses one candidate for all its records, so a flag left from other use must not remain.
  if (kind == FileKind::Ingredient) c.SkipEmptyLines = false;
  std::memcpy(c.Figures, &t, sizeof c.Figures);
}

// Stops as soon as the answer is settled: AND at the first failure, OR at the first success. The
// ingredient criteria come last in the order, so their look-ups through sub-recipes are spared
// when a figure or a text has already decided. With nothing given the answer would be that of the
// joint, a case RunQuery turns away.
bool Qualifies(const Candidate& c) {
  static constexpr int first[CriterionGroups] = {1, 13, 25, 37, 45};
  static constexpr int last[CriterionGroups] = {12, 24, 36, 44, 50};
  for (int g = 0; g < CriterionGroups; ++g) {
    if (!Query.Groups[g]) continue;
    for (int k = first[g]; k <= last[g]; ++k) {
      if (!Query.Given.test(static_cast<std::size_t>(k))) continue;
      const bool pass = Passes(k, c);
      if (Query.And && !pass) return false;
      if (!Query.And && pass) return true;
    }
  }
  return Query.And;
}

void RunQuery(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile) {
  (void)dataFile;
  Query.Kind = kind;
  DrawQueryScreen(kind);
  if (Query.FormCleared)
    ClearQuery(kind);
  else
    DrawQueryValues(kind);
  // Cleared before the form is run, so the values are shown again next time even if the user
  // abandons this one.
  Query.FormCleared = false;
  if (!QueryForm(kind)) return;

  // The description first: a query without a criterion changes no file.
  const std::vector<std::string> description = DescribeQuery(kind);
  if (Query.Given.none()) {
    ui::ShowMessage("Must have some value to qualify records on", "QUERY", 100);
    return;
  }
  store::KeyFile* source = nullptr;
  // OpenQueryFiles has already put a renamed result back; what may still be open is closed here.
  if (!OpenQueryFiles(keyFile, source)) return CloseQueryFiles();
  if (!ui::OpenTempOutput()) return AbandonQueryFiles();
  for (const std::string& line : description) ui::WriteLineToOutput(line);

  // The walk must be restored only when it runs over the file's own key file, which the look-ups
  // of ingredients and sub-recipes also move. TEMP.KEY is not used by them.
  Search(*source, food::GlobalsOf(kind), source == &keyFile);

  long count = 0;
  // The names are read back from the result file, not collected during the search, so after an ADD
  // the list and its total include the records kept before.
  store::ResetKeyPosition(Query.ResultFile);
  for (;;) {
    int ref = 0;
    std::string name;
    if (!store::NextEntry(Query.ResultFile, ref, name)) break;
    ui::WriteLineToOutput(std::string(8, ' ') + name);
    ++count;
    if (ui::PollKey("QUERY") == ui::Polled::Stop) break;
  }
  CloseQueryFiles();
  ui::WriteLineToOutput();
  ui::WriteLineToOutput("Total of " + std::to_string(count) + " records qualifying.");
  ui::WriteLineToOutput("For more complete output, \"LIST\" the records from last query.");
  // Where that is in the menus.
  ui::WriteLineToOutput("                (Files, " + food::FileKindName(kind, food::KindNameForm::Capitalised) +
                        " file, List records in file, From Query)");
  ui::OutputDestination("");
}

bool QueryMenu(int fileNumber) {
  if (fileNumber < 1 || fileNumber > 4) return false;
  const FileKind kind = food::FoodFiles[fileNumber - 1];
  // ADD and SUB need an earlier result. Without one there is nothing to choose, and NEW is set
  // without showing the menu.
  if (!platform::FileExists(food::QueryFileName(kind))) {
    Query.Mode = NewQuery;
    food::PendingQuery = true;
    ui::Menu.Quit = true;
    return true;
  }
  // Copied before the entries below are set, as they reuse the menu's labels.
  const std::string opener = ui::Menu.Labels[2];
  ui::SetMenuEntry(1, " Make NEW Query (Overwrite)   ", "QUERY");
  ui::SetMenuEntry(2, " ADD to existing query        ", "QUERY");
  ui::SetMenuEntry(3, " SUBTRACT from existing query ", "QUERY");
  ui::Menu.Count = 3;
  const int r = ui::SubMenuBox(ui::SubMenuColumn() + 3, ui::SubMenuLine() + 2, opener, 3, Query.MenuEntry);
  // Leaving the menu without a choice keeps the mode as it was and sets no query pending.
  if (r < 1 || r > 3) return false;
  // Remembered so that the menu opens on the same entry next time.
  Query.MenuEntry = static_cast<std::int16_t>(r);
  static const char* const modes[] = {NewQuery, AddQuery, SubtractQuery};
  Query.Mode = modes[r - 1];
  food::PendingQuery = true;
  ui::Menu.Quit = true;
  return true;
}


}  // namespace reports
