// Where the modules meet the spine.  A module that has a start-up step, a
// hook, a state letter to run or the conversion table adds its line here.
#include "shell/modules.h"

#include <cstdio>
#include <cstdlib>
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
#include "platform/runtime.h"
#include "plans/plan_dispatcher.h"
#include "plans/shopping_list.h"
#include "reports/listing.h"
#include "reports/mealmaster_export.h"
#include "reports/query.h"
#include "reports/template.h"
#include "reminders/reminders.h"
#include "shell/custom_settings.h"
#include "shell/file_watch.h"
#include "shell/main_loop.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace shell {

// Fills the function pointers through which lower layers call code above them, starts the modules
// and maps state letters to the functions that run them. WireHooks calls the Wire groups, and
// EmptyHooks then reports, from a list of its own, what is still unset. InitModules and
// InitInterface run during RunProgram's start-up, with LoadConversionTable following once the
// command letter is settled. From then on MainLoop asks FindDispatcher at each pass which function
// serves the current letter, and the menus reach the same table through LetterHandledHook.
void WireStore() {
  store::CreateFailureHook = &food::ReportCreateFailure;
  store::CommentCharHook = &food::CommentCharacter;
}

void WireFileSet() {
  // ApplyDirectoryChange calls this after a change of directory when no ingredient path is set. It
  // tests for null first, so without this line the change would still succeed but the lists would
  // not be marked.
  state::MarkCachedListsStale = &food::MarkPickerListsStale;
  food::Jobs.EditFileRecords = &editors::EditFileRecords;
  food::Jobs.PlanDispatcher = &plans::PlanDispatcher;
  food::Jobs.SortedListing = &reports::ListRecords;
  food::Jobs.BulkUpdate = &maintenance::BulkUpdate;
  food::Jobs.ConvertVersion2 = &maintenance::ConvertVersion2;
  food::Jobs.MergeFile = &maintenance::MergeFile;
  food::Jobs.ExportRecord = &maintenance::ExportRecord;
  food::Jobs.RunQuery = &reports::RunQuery;
  food::Jobs.ImportRecipes = &maintenance::ImportRecipes;
}

void WireMenuBar() { ui::PullDownMenuHook = &ui::PullDownMenu; }

void WireMenuCommands() {
  ui::ListingMenuHook = &reports::ListingMenu;
  ui::QueryMenuHook = &reports::QueryMenu;
  ui::UpdateMenuHook = &maintenance::UpdateMenu;
  ui::CustomSettingsHook = &CustomSettings;
  // Asks the table MainLoop dispatches from, so the answer follows the Dispatchers entries. 'X'
  // gives false, because MainLoop handles it itself and it has no entry.
  ui::LetterHandledHook = [](char upperLetter) { return FindDispatcher(upperLetter) != nullptr; };
}

void WireOutput() {
  ui::ShowHelpHook = &ui::ShowHelp;
  ui::OutputTextFileHook = &ui::OutputTextFile;
  ui::PrintManualHook = &ui::PrintManual;
}

// Five kinds take a ready-made set of steps. The reminder's set is put together here, with lambdas
// that fit the loop's signatures to the reminder module's functions.
void WireRecordEditors() {
  using food::FileKind;
  editors::SetRecordEditor(FileKind::Ingredient, editors::IngredientEditorSteps);
  editors::SetRecordEditor(FileKind::ShoppingList, editors::ShoppingListEditorSteps);
  editors::SetRecordEditor(FileKind::Recipe, editors::RecipeEditorSteps);
  editors::SetRecordEditor(FileKind::Meal, editors::MealEditorSteps);
  editors::SetRecordEditor(FileKind::Plan, editors::PlanEditorSteps);
  // The reminder editor (the reminder module reaches the loop itself through
  // food::Jobs), with the loop's Esc check.
  editors::RecordEditor reminder{};
  reminder.DrawScreen = [](FileKind) { reminders::DrawReminderScreen(); };
  // The loop hands over the whole record buffer, while the reminder functions take only its
  // Reminder part and want the old key first. The file kind is dropped, as this editor serves one
  // kind.
  reminder.Edit = [](food::RecordBuffer& record, FileKind, std::string& oldKey, const ui::KeySet& exitKeys,
                     std::uint8_t enteredWith) {
    return reminders::EditReminder(oldKey, record.Reminder, exitKeys, enteredWith);
  };
  reminder.Add = [](food::RecordBuffer& record) { reminders::AddReminder(record.Reminder); };
  reminder.Update = [](food::RecordBuffer& record, int& recordNumber, std::string& oldKey) {
    reminders::UpdateReminder(oldKey, recordNumber, record.Reminder);
  };
  editors::SetRecordEditor(FileKind::Reminder, reminder);
  reminders::ConfirmLeaveHook = &editors::ConfirmLeaveRecord;

  food::SetQuickLookScreen(FileKind::Ingredient, &editors::DrawIngredientQuickLook);
  // Recipe and Meal share one drawing function. The slot passes only a number, so each lambda
  // fixes the kind; it captures nothing.
  food::SetQuickLookScreen(FileKind::Recipe,
                           [](int n) { editors::DrawRecipeQuickLook(FileKind::Recipe, n); });
  food::SetQuickLookScreen(FileKind::Meal, [](int n) { editors::DrawRecipeQuickLook(FileKind::Meal, n); });
  food::SetQuickLookScreen(FileKind::Plan, &editors::DrawPlanQuickLook);
}

void WireImport() {
  maintenance::ImportUses.AddRecipe = &editors::AddRecipeUnflushed;
  maintenance::ImportUses.DrawRecipeLabels = &editors::DrawRecipeLabels;
  maintenance::ImportUses.DrawRecipeFields = &editors::DrawRecipeFields;
  maintenance::ImportUses.NameInUse = &editors::RecipeNameInUse;
}

void WireListings() {
  reports::Hooks.PrintIngredient = &editors::PrintIngredient;
  // The complete form of a plan in the listings: the day-by-day list with
  // the nutrition, the days named from Sunday.
  reports::Hooks.PrintPlan = [](food::PlanRecord& plan) {
    nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::List);
  };
  // PrintLinesWithMultiplier is overloaded. The cast picks the version taking a recipe and its
  // file kind, and the one below for PlanHooks picks the version taking a plan.
  editors::RecipeHooks.PrintLinesWithMultiplier =
      static_cast<void (*)(const food::RecipeRecord&, food::FileKind)>(&reports::PrintLinesWithMultiplier);
  editors::RecipeHooks.ExportMealMaster = &reports::ExportMealMaster;
  editors::PlanHooks.PrintLinesWithMultiplier =
      static_cast<void (*)(const food::PlanRecord&)>(&reports::PrintLinesWithMultiplier);
}

void WireTemplates() {
  reports::Hooks.ChooseTemplate = &reports::ChooseTemplate;
  reports::Hooks.LoadTemplate = &reports::LoadTemplateForListing;
  reports::Hooks.WriteTemplate = &reports::FillTemplate;
}

void WireQueries() {
  reports::QueryScreen.DrawIngredientScreen = [] {
    editors::DrawIngredientScreen(editors::IngredientMode::Editing);
  };
}

// A new group has to be called here, and its hooks added to the list in EmptyHooks; a hook absent
// from that list can stay null without CheckHooks noticing.
void WireHooks() {
  WireStore();
  WireFileSet();
  WireMenuBar();
  WireMenuCommands();
  WireOutput();
  WireRecordEditors();
  WireImport();
  WireListings();
  WireTemplates();
  WireQueries();
}

std::vector<std::string> EmptyHooks() {
  struct Hook {
    const char* Name;
    bool Set;
  };
  // Every hook of the program, by the name it is set by.
#define LARDERON_HOOK(hook) Hook{#hook, (hook) != nullptr}
  // The record loop's editor slots and the picker's Quick Look screens.
#define LARDERON_EDITOR(kind) Hook{"editors::SetRecordEditor(" #kind ")", editors::HasRecordEditor(kind)}
// The kind is turned into text as written, so an empty Meal slot is reported as
// "food::SetQuickLookScreen(FileKind::Meal)".
#define LARDERON_LOOK(kind) Hook{"food::SetQuickLookScreen(" #kind ")", food::HasQuickLookScreen(kind)}
  using food::FileKind;
  // Not static on purpose of the result: each call builds the table again and so reads the hooks
  // as they stand at that moment. Quick Look is listed for the four kinds WireRecordEditors gives
  // a screen; ShoppingList and Reminder have none.
  const Hook hooks[] = {
      LARDERON_HOOK(store::CreateFailureHook),
      LARDERON_HOOK(store::CommentCharHook),
      LARDERON_HOOK(state::MarkCachedListsStale),
      LARDERON_HOOK(food::Jobs.EditFileRecords),
      LARDERON_HOOK(food::Jobs.PlanDispatcher),
      LARDERON_HOOK(food::Jobs.SortedListing),
      LARDERON_HOOK(food::Jobs.BulkUpdate),
      LARDERON_HOOK(food::Jobs.ConvertVersion2),
      LARDERON_HOOK(food::Jobs.MergeFile),
      LARDERON_HOOK(food::Jobs.ExportRecord),
      LARDERON_HOOK(food::Jobs.RunQuery),
      LARDERON_HOOK(food::Jobs.ImportRecipes),
      LARDERON_HOOK(ui::PullDownMenuHook),
      LARDERON_HOOK(ui::ListingMenuHook),
      LARDERON_HOOK(ui::QueryMenuHook),
      LARDERON_HOOK(ui::UpdateMenuHook),
      LARDERON_HOOK(ui::CustomSettingsHook),
      LARDERON_HOOK(ui::LetterHandledHook),
      LARDERON_HOOK(ui::ShowHelpHook),
      LARDERON_HOOK(ui::OutputTextFileHook),
      LARDERON_HOOK(ui::PrintManualHook),
      LARDERON_EDITOR(FileKind::Ingredient),
      LARDERON_EDITOR(FileKind::ShoppingList),
      LARDERON_EDITOR(FileKind::Recipe),
      LARDERON_EDITOR(FileKind::Meal),
      LARDERON_EDITOR(FileKind::Plan),
      LARDERON_EDITOR(FileKind::Reminder),
      LARDERON_HOOK(reminders::ConfirmLeaveHook),
      LARDERON_LOOK(FileKind::Ingredient),
      LARDERON_LOOK(FileKind::Recipe),
      LARDERON_LOOK(FileKind::Meal),
      LARDERON_LOOK(FileKind::Plan),
      LARDERON_HOOK(maintenance::ImportUses.AddRecipe),
      LARDERON_HOOK(maintenance::ImportUses.DrawRecipeLabels),
      LARDERON_HOOK(maintenance::ImportUses.DrawRecipeFields),
      LARDERON_HOOK(maintenance::ImportUses.NameInUse),
      LARDERON_HOOK(reports::Hooks.PrintIngredient),
      LARDERON_HOOK(reports::Hooks.PrintPlan),
      LARDERON_HOOK(editors::RecipeHooks.PrintLinesWithMultiplier),
      LARDERON_HOOK(editors::RecipeHooks.ExportMealMaster),
      LARDERON_HOOK(editors::PlanHooks.PrintLinesWithMultiplier),
      LARDERON_HOOK(reports::Hooks.ChooseTemplate),
      LARDERON_HOOK(reports::Hooks.LoadTemplate),
      LARDERON_HOOK(reports::Hooks.WriteTemplate),
      LARDERON_HOOK(reports::QueryScreen.DrawIngredientScreen),
  };
#undef LARDERON_HOOK
#undef LARDERON_EDITOR
#undef LARDERON_LOOK
  std::vector<std::string> empty;
  for (const Hook& h : hooks)
    if (!h.Set) empty.emplace_back(h.Name);
  return empty;
}

// Has to run after WireHooks. Without LARDERON_CHECK_HOOKS defined the body is empty and the call
// does nothing.
void CheckHooks() {
#ifdef LARDERON_CHECK_HOOKS
  bool any = false;
  for (const std::string& name : EmptyHooks()) {
    std::fprintf(stderr, "tav: the hook %s is not wired\n", name.c_str());
    any = true;
  }
  // The exit waits until the loop is over, so one run names all the empty hooks.
  if (any) std::exit(1);
#endif
}

// RunProgram chains EndWatch before this call, and NoteHowTheRunEnds and ExitHandler after it. As
// the steps run in reverse, an end goes through ExitHandler, NoteHowTheRunEnds, ExitReminders,
// ExitFileSet and EndWatch. Moving a ChainExitStep call changes that order, and with it whether
// the markers are judged before the files close and removed after.
void InitModules() {
  // Record store, file set, reminders, in this order; the exit steps run
  // the other way round (the reminders' first).
  store::InitRecordStore();
  food::InitFileSet();
  platform::ChainExitStep(&food::ExitFileSet);
  editors::ResetRecordLoop();
  editors::ResetRecipeEditor();
  plans::ResetShopping();
  maintenance::ResetMerge();
  maintenance::ResetImport();
  maintenance::ResetBulkUpdate();
  reports::Listing.Reset();
  reports::Query.Reset();
  reminders::InitReminders();
  platform::ChainExitStep(&reminders::ExitReminders);
  // Must stay ahead of WatchForReminders and WatchAtStart, which RunProgram calls later to mark
  // the directories.
  ResetWatch();
}

// RunProgram loads the settings and sets up the screen toolkit before this; the allowance name
// depends on the settings.
void InitInterface() {
  ui::SelectBoxCharacters(true);
  state::SetAllowanceName();
  ui::MergeAvailable = true;
  ui::ImportAvailable = true;
}

// The 'Y' command halts before RunProgram gets here, so a run for the reminders alone does without
// the table.
void LoadConversionTable() { measures::LoadConversionTable(); }

namespace {

// One row serves several letters: each character of Letters is a state letter of its own.
struct Dispatcher {
  const char* Letters;  // upper-cased state letters
  // Takes no argument, so a function serving several letters has to tell them apart from shared
  // state such as state::StateLetter.
  DispatchStep Run;
};

// No letter stands in two rows, so the order of the rows does not matter; a repeated letter would
// go to the earlier row. The space is a real entry, the opening screen.
const Dispatcher Dispatchers[] = {
    {" ", MainScreenLoop},
    {"D", ApplyDirectoryChange},
    {"1234IRMPAC", food::FileSetDispatcher},
    {"5ELY", reminders::ReminderDispatcher},
};

}  // namespace

// Expects an upper-case letter, as the comparison is exact: 'M' finds food::FileSetDispatcher, 'm'
// finds nothing.
DispatchStep FindDispatcher(char upperLetter) {
  for (const Dispatcher& d : Dispatchers) {
    // strchr also matches the terminating zero of a string, so without the first test '\0' would
    // match the first row and run MainScreenLoop.
    if (upperLetter != '\0' && std::strchr(d.Letters, upperLetter) != nullptr) return d.Run;
  }
  // MainLoop answers null by setting the letter back to ' ', unless it is 'X', which ends the
  // loop.
  return nullptr;
}

}  // namespace shell
