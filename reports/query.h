// Queries: the records of one food file whose fields meet the criteria of a
// query form, kept as a key file of their names ("Q" + the file's base name
// + ".KEY", for example QRECIPE.KEY) that the listings can print in full.
//
// The form looks like the ingredient screen.  An empty field is ignored; a
// filled number is compared "greater than" or "less than" by the operator of
// its group (strictly); a filled text must be contained in the record's
// field; Ingred 1 and Ingred 2 name an ingredient the record must use,
// directly or through its sub-recipes and meals.  The criteria are joined
// all by AND or all by OR.  A new query replaces the kept result (NEW), is
// added to it (ADD) or narrows it (SUB: the previous result, renamed to
// TEMP.KEY, is the only source).  The description of the query and the
// names that qualify go to the report output.
//
// QueryMenu (Files, a file, "Query records in file") chooses the mode and
// sets food::PendingQuery; the record loop then runs RunQuery on the open
// files.  The form keeps its values within a run: the first form is empty,
// the next one shows the last query.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "platform/short_string.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace reports {

using food::FileKind;

using platform::ShortString;

// Criterion numbers: 1 to 44 compare figures (k - 1 is the index of the
// figure in a nutrient block: 1 cost, 2 calories, 3-5 fat, protein and
// carbohydrate grams, 6-8 their percentages of calories, 9 sodium, 10
// cholesterol, 11-12 user nutrients, 13-23 vitamins, 24 in stock, 25-32
// minerals, 33-36 mono-unsaturated, poly-unsaturated, saturated fat and
// fiber, 37-44 exchanges); 45 to 50 look for texts.
namespace criterion {
constexpr int Cost = 1, Calories = 2, FatGrams = 3, FatPercent = 6, Sodium = 9, Cholesterol = 10,
              User1 = 11, FirstVitamin = 13, InStock = 24, FirstMineral = 25, MonoFat = 33,
              FirstExchange = 37, LastFigure = 44, Name = 45, SectionField = 46, Measurement = 47,
              Supplier = 48, Ingredient1 = 49, Ingredient2 = 50;
}
constexpr int CriterionCount = 50;
// The groups the evaluator visits: 1-12, 13-24, 25-36, 37-44, 45-50.
constexpr int CriterionGroups = 5;

// Query modes.
inline constexpr const char* NewQuery = "NEW";
inline constexpr const char* AddQuery = "ADD";
inline constexpr const char* SubtractQuery = "SUB";
// Fields of the query form.
constexpr int QueryFields = 30;

// What a record is tested on.
struct Candidate {
  float Figures[food::TotalsCount];  // criterion k at k - 1
  std::string Name, Field, Supplier, Measurement;  // upper-cased
  // Its lines (recipes and meals up to the first empty name, plans all 24).
  const ShortString<3>* Measures = nullptr;
  const ShortString<20>* Names = nullptr;
  int LineCount = 0;
  bool SkipEmptyLines = false;  // plans: an empty item does not end the list
};

// The query of the run: the criteria (texts in the places of an
// ingredient's fields, the section standing for the comment, cuisine or
// category of the other files), the operators, the joint and the mode; and
// what OpenQuery makes of them.
struct QueryState {
  food::IngredientRecord Record;
  ShortString<6> Calories;
  ShortString<20> Ingredient1, Ingredient2;
  // "A"/"O"; the operators "G"/"L" (empty counts as G).
  ShortString<1> Joint, CostOperator, StockOperator, NutritionOperator, VitaminOperator,
      MineralOperator, ExchangeOperator;
  std::string Mode;
  bool FormCleared;  // the next form starts empty
  std::int16_t MenuEntry;
  // The form's position within the run.
  int Field, Vitamin, Mineral, Exchange;

  // Made by OpenQuery.
  FileKind Kind;
  std::bitset<CriterionCount + 1> Given;
  bool Groups[CriterionGroups];
  float Values[food::TotalsCount];
  bool And;
  store::KeyFile ResultFile;
  store::KeyFile WorkFile;  // TEMP.KEY (SUB)
  bool ResultOpen, WorkOpen;

  void Reset();
};
extern QueryState Query;

// The screen hook: the ingredient screen's frame and labels (the ingredient
// editor's), over which the query form draws its own.  Unset: the frame only.
struct QueryHooks {
  void (*DrawIngredientScreen)();
};
extern QueryHooks QueryScreen;

// The query menu of food file n (1 ingredients .. 4 plans), called with the
// state letter set to the file's letter: the mode (NEW at once when there is
// no kept result) and the pending query; true when the menus may close.
bool QueryMenu(int fileNumber);

// The pending query on the open file: form, search, output.
void RunQuery(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile);

// The form: true when the user confirms the query (its texts upper-cased).
bool QueryForm(FileKind kind);
void DrawQueryScreen(FileKind kind);
void DrawQueryValues(FileKind kind);
// Empties the criteria (not the operators and the joint) and redraws them.
void ClearQuery(FileKind kind);

// The description of the query, one text per output line (filling the
// given-set and the group flags); the first line is the heading.
std::vector<std::string> DescribeQuery(FileKind kind);

// The figures and texts of a record of the file (meals in recipe form).
void MakeCandidate(FileKind kind, const void* record, Candidate& candidate);
// Whether the candidate meets the query described last.
bool Qualifies(const Candidate& candidate);

}  // namespace reports
