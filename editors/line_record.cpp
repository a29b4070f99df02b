// Alt-A on a recipe, meal or plan line whose record is not there opens the
// add screen of that record; once it is added, the record whose line asked
// is figured again with it, so that its cost no longer carries the marker of
// a name not found (a new ingredient's add step does that for every record
// naming it).
#include <string>

#include "editors/line_columns.h"
#include "editors/plan_editor.h"
#include "editors/recipe_editor.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/roll_up.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/screen.h"

namespace editors {

void RefigureRecordThatAsked(FileKind added, const std::string& name) {
  if (!food::AskedByKind || food::HandedOverKind != added ||
      ui::UpperCase(ui::Trim(name)) != ui::UpperCase(ui::Trim(food::HandedOverName.view())))
    return;
  const FileKind by = *food::AskedByKind;
  food::AskedByKind.reset();
  // A new ingredient's add step has figured every stored record naming it,
  // the one that asked among them, and said so.
  if (added == FileKind::Ingredient) return;
  const food::KindFiles files = food::FilesOf(by);
  if (!files.Known() || !food::FileOpen[files.NameKey] || !food::FileOpen[files.Data]) return;
  int ref = 0;
  std::string asking = food::AskedByName.str();
  if (asking.empty() || !store::LookUpKey(*food::KeyFileOf(files.NameKey), ref, asking)) return;

  const std::string saidOnAdding = ui::StandingMessage;  // the add step's message
  std::string oldName = asking;
  bool errors = false;
  if (by == FileKind::Plan) {
    food::PlanRecord plan;
    store::ReadRecord(food::PlanData, ref, &plan);
    UpdatePlan(plan, ref, oldName);
    errors = nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost] < 0;
  } else {
    food::RecipeRecord record;
    nutrition::ReadAsRecipe(by, ref, record);
    UpdateRecipe(record, by, ref, oldName);
    errors = nutrition::StoredTotals(record).Basic[nutrition::slot::Cost] < 0;
  }
  const std::string refigured = asking + (errors ? " refigured, still with errors" : " refigured");
  ui::ShowMessage(saidOnAdding.empty() ? refigured : saidOnAdding + "; " + refigured, "", 0);
}

}  // namespace editors
