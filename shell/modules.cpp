// Where the modules meet the spine.  A module that has a start-up step, a
// state letter to run or the conversion table adds its one line here.
#include "shell/modules.h"

#include <cstring>
#include <string>

#include "editors/ingredient_editor.h"
#include "editors/plan_editor.h"
#include "editors/recipe_editor.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "maintenance/bulk_update.h"
#include "maintenance/import.h"
#include "maintenance/merge.h"
#include "maintenance/version2.h"
#include "measures/conversion_table.h"
#include "nutrition/plan_roll_up.h"
#include "plans/plan_dispatcher.h"
#include "reports/listing.h"
#include "reports/query.h"
#include "reports/template.h"
#include "reminders/reminders.h"
#include "shell/custom_settings.h"
#include "shell/main_loop.h"
#include "state/state.h"
#include "store/key_file.h"
#include "ui/menu.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace shell {

namespace {

// The reminder editor in the record loop's slot for 'D' (the reminder module
// reaches the loop itself through food::Jobs), and the loop's Esc check in
// the reminder editor.
void InstallReminderEditor() {
  editors::RecordEditor editor{};
  editor.DrawScreen = [](char) { reminders::DrawReminderScreen(); };
  editor.Edit = [](food::RecordBuffer& record, char, std::string& oldKey) {
    reminders::EditReminder(oldKey, record.Reminder);
  };
  editor.Add = [](food::RecordBuffer& record) { reminders::AddReminder(record.Reminder); };
  editor.Update = [](food::RecordBuffer& record, int& recordNumber, std::string& oldKey) {
    reminders::UpdateReminder(oldKey, recordNumber, record.Reminder);
  };
  editors::SetRecordEditor(reminders::ReminderFileLetter, editor);
  reminders::ConfirmLeaveHook = editors::ConfirmLeaveRecord;
}

}  // namespace

void InitModules() {
  // Record store, file set (chains its exit step), reminders (chains its
  // exit step), in this order.
  store::InitRecordStore();
  food::InitFileSet();
  state::MarkCachedListsStale = food::MarkPickerListsStale;
  editors::InstallRecordLoop();
  editors::InstallIngredientEditor();
  editors::InstallRecipeEditor();
  editors::InstallPlanEditor();
  plans::InstallPlans();
  maintenance::ResetMerge();
  food::Jobs.MergeFile = maintenance::MergeFile;
  food::Jobs.ExportRecord = maintenance::ExportRecord;
  maintenance::ResetImport();
  maintenance::ImportUses.AddRecipe = editors::AddRecipe;
  maintenance::ImportUses.DrawRecipeLabels = editors::DrawRecipeLabels;
  maintenance::ImportUses.DrawRecipeFields = editors::DrawRecipeFields;
  maintenance::ImportUses.NameInUse = [](const std::string& name) {
    return editors::CheckRecordName(food::RecipeNameKey, "", name);
  };
  food::Jobs.ImportRecipes = maintenance::ImportRecipes;
  maintenance::ResetBulkUpdate();
  food::Jobs.BulkUpdate = maintenance::BulkUpdate;
  food::Jobs.ConvertVersion2 = maintenance::ConvertVersion2;
  reminders::InitReminders();
  InstallReminderEditor();
}

void InitInterface() {
  ui::SelectBoxCharacters(true);
  ui::InstallMenus();
  ui::MergeAvailable = true;
  ui::ImportAvailable = true;
  ui::UpdateMenuHook = maintenance::UpdateMenu;
  ui::CustomSettingsHook = &CustomSettings;
  ui::LetterHandledHook = [](char upperLetter) { return FindDispatcher(upperLetter) != nullptr; };
  ui::InstallOutput();
  reports::InstallListings();
  reports::Hooks.PrintIngredient = &editors::PrintIngredient;
  editors::RecipeHooks.PrintLinesWithMultiplier =
      static_cast<void (*)(const food::RecipeRecord&, char)>(&reports::PrintLinesWithMultiplier);
  editors::PlanHooks.PrintLinesWithMultiplier =
      static_cast<void (*)(const food::PlanRecord&)>(&reports::PrintLinesWithMultiplier);
  // The complete form of a plan in the listings: the day-by-day list with
  // the nutrition, the days named from Sunday.
  reports::Hooks.PrintPlan = [](food::PlanRecord& plan) {
    nutrition::PlanRollUp(plan, 1, nutrition::planmode::List);
  };
  reports::InstallTemplates();
  reports::InstallQueries();
  reports::QueryScreen.DrawIngredientScreen = &editors::DrawIngredientScreen;
}

void LoadConversionTable() { measures::LoadConversionTable(); }

namespace {

struct Dispatcher {
  const char* Letters;  // upper-cased state letters
  DispatchStep Run;
};

const Dispatcher Dispatchers[] = {
    {" ", MainScreenLoop},
    {"D", ApplyDirectoryChange},
    {"1234IRMPAC", food::FileSetDispatcher},
    {"5ELY", reminders::ReminderDispatcher},
};

}  // namespace

DispatchStep FindDispatcher(char upperLetter) {
  for (const Dispatcher& d : Dispatchers) {
    if (upperLetter != '\0' && std::strchr(d.Letters, upperLetter) != nullptr) return d.Run;
  }
  return nullptr;
}

}  // namespace shell
