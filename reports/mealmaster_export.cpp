// The MealMaster export: the recipes found, written through the template
// into TAV.TMP, and TAV.TMP copied into the user's file.
#include "reports/mealmaster_export.h"

#include <set>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "reports/template.h"
#include "ui/errors.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reports {

namespace {

constexpr const char* HelpKeyword = "MEALMASTER EXPORT";

// A line of the template's output without the blanks at its end that the
// template's fields leave.
std::string TrimmedRight(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::vector<food::RecipeRecord> RecipesToExport(const food::RecipeRecord& record, std::vector<std::string>& missing) {
  std::vector<food::RecipeRecord> out;
  std::set<std::string> seen{ui::UpperCase(record.Name.str())};
  std::set<std::string> notFound;
  // Depth first, each recipe written once its sub-recipes are: a stack of
  // the recipes being gone through and the line each is at (held off the
  // call stack, so a long chain of sub-recipes is no matter).
  struct Visit {
    food::RecipeRecord Record;
    int Line = 0;
  };
  std::vector<Visit> stack;
  stack.push_back({record, 0});
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.Line == food::RecipeLines) {
      out.push_back(top.Record);
      stack.pop_back();
      continue;
    }
    const int i = top.Line++;
    if (top.Record.ItemNames[i].empty() ||
        measures::KindOfLine(top.Record.Measures[i].view()) != measures::LineKind::SubRecipe)
      continue;
    const std::string name = top.Record.ItemNames[i].str();
    if (seen.count(ui::UpperCase(name)) != 0) continue;
    int ref = 0;
    std::string key = name;
    if (!store::LookUpKey(food::RecipeNameKey, ref, key)) {
      if (notFound.insert(ui::UpperCase(name)).second) missing.push_back(name);
      continue;
    }
    Visit sub;
    store::ReadRecord(food::RecipeData, ref, &sub.Record);
    if (!seen.insert(ui::UpperCase(sub.Record.Name.str())).second) continue;
    stack.push_back(sub);  // `top` is not used after this
  }
  return out;
}

bool WriteMealMasterRecipes(const std::vector<food::RecipeRecord>& recipes, platform::TextFile& target) {
  // The report file's failures are said by its own steps.
  if (!ui::OpenTempOutput()) return false;
  for (const food::RecipeRecord& r : recipes) FillTemplate(food::FileKind::Recipe, &r);
  if (!ui::CloseTempOutput()) return false;
  platform::TextFile source;
  if (!platform::OpenText(source, ui::TempOutputName, platform::TextMode::Read)) return false;
  std::string line;
  bool written = true;
  while (written && platform::ReadLine(source, line)) written = platform::WriteLine(target, TrimmedRight(line));
  const int failure = platform::TakeIoResult();
  platform::CloseText(source);
  const int closeFailure = platform::TakeIoResult();
  platform::SetIoResult(failure != 0 ? failure : closeFailure);
  return written && failure == 0 && closeFailure == 0;
}

void ExportMealMaster(const food::RecipeRecord& record) {
  const std::string templateName = state::Settings.ProgramPath.str() + MealMasterTemplate;
  if (LoadTemplateFile(templateName) != 0) {
    ui::ShowMessage(std::string("Error reading ") + MealMasterTemplate, HelpKeyword, 10);
    return;
  }
  std::vector<std::string> missing;
  const std::vector<food::RecipeRecord> recipes = RecipesToExport(record, missing);
  platform::TextFile target;
  std::string name;
  // A file for other programs: the program's own bytes and CR LF in every
  // locale, as the listing through the same template writes it.
  ui::OutputForPrograms = true;
  const bool opened = ui::OpenDiskFile(target, name, "MealMaster file name", HelpKeyword);
  ui::OutputForPrograms = false;
  if (!opened) return;
  if (!WriteMealMasterRecipes(recipes, target)) {
    // What was written of a file being replaced is dropped: the old one
    // stays as it was.  (A failure of the report file was said already.)
    const int failure = platform::TakeIoResult();
    platform::AbandonText(target);
    platform::TakeIoResult();
    if (failure != 0) {
      platform::SetIoResult(failure);
      ui::CheckIO(ui::IoReport::WaitForKey);
    }
    return;
  }
  platform::CloseText(target);
  if (ui::CheckIO(ui::IoReport::WaitForKey) != 0) return;
  std::string said = std::to_string(recipes.size()) + (recipes.size() == 1 ? " recipe" : " recipes") +
                     " written to " + name;
  if (!missing.empty()) {
    said += "; not found:";
    for (const std::string& m : missing) said += " " + m;
  }
  state::PendingMessage = said;
}

}  // namespace reports
