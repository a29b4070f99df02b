// The food file set: the nine files of ingredients, recipes, meals and plans,
// opened together for a food job and closed together after it, with the
// questions for missing files, the key rebuilds, the reopening after every
// stored change and the exit step that closes whatever is still open.
//
// The jobs that run on the open set (the record loop, the plan dispatcher,
// the sorted listings, the bulk update, the old-format conversion) belong to
// later modules; the shell plugs them into `Jobs`.  A job left empty does
// nothing: its letter opens the files, closes them again and returns to the
// opening screen.
#pragma once

#include <optional>
#include <string>

#include "food/file_table.h"
#include "food/records.h"
#include "platform/short_string.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace food {

// The files, one global each.
extern store::DataFile IngredientData;     // INGRED.DAT
extern store::KeyFile IngredientNameKey;   // INGRED.KEY
extern store::KeyFile IngredientComboKey;  // INGOVER.KEY (supplier, section, name)
extern store::DataFile RecipeData;         // RECIPE.DAT
extern store::KeyFile RecipeNameKey;       // RECIPE.KEY
extern store::DataFile MealData;           // MEAL.DAT
extern store::KeyFile MealNameKey;         // MEAL.KEY
extern store::DataFile PlanData;           // PLAN.DAT
extern store::KeyFile PlanNameKey;         // PLAN.KEY
// The reminder files are opened and closed by the reminder module, with its
// own two flags; they live here because ReopenFiles(FileKind::Reminder)
// reopens them.
extern store::DataFile ReminderData;       // REMINDER.DAT
extern store::KeyFile ReminderDateKey;     // REMINDER.KEY
extern bool ReminderDataOpen;
extern bool ReminderKeyOpen;

// The global of a file of the table: DataFileOf is null for a key file,
// KeyFileOf for a data file (and both for FileCount).
store::DataFile* DataFileOf(FileId id);
store::KeyFile* KeyFileOf(FileId id);
// The globals of a file kind's two files (FilesOf); both null for the
// shopping list.
struct KindGlobals {
  store::DataFile* Data = nullptr;
  store::KeyFile* NameKey = nullptr;
};
KindGlobals GlobalsOf(FileKind kind);

// One flag per food file (indexed by FileId, INGRED.DAT to PLAN.KEY): set
// when the file is opened or created, cleared when the set is closed.
extern bool FileOpen[FoodFileCount];
// The open flag of any file of the table: its FileOpen entry, or one of the
// two reminder flags.
bool& OpenFlag(FileId id);

// Handed over by a recipe, meal or plan line when the user asks (Alt-A) for
// the record the line names: the name and its file (ingredients, recipes or
// meals).  The dispatcher's 'a' state opens the editor of that file; with
// none handed over it returns to the opening screen.
extern platform::ShortString<20> HandedOverName;
extern std::optional<FileKind> HandedOverKind;
// The record whose line asked (a recipe, meal or plan, by its name): once
// the record handed over is added it is figured again with it.
extern platform::ShortString<20> AskedByName;
extern std::optional<FileKind> AskedByKind;

// Set by the ingredient editor when a cost or nutrient changed; after an
// ingredient visit the dispatcher then reminds the user to update the costs.
extern bool IngredientChanged;

// Set by the shopping-list screen when the user leaves the list with Esc
// ("all done"), as against a hot key or menu command that chose another job;
// the plan dispatcher then offers to print the list again.
extern bool ShoppingListDone;

// The jobs run on the open file set, plugged in by the shell.
struct FoodJobs {
  // The record loop for 'I', 'R', 'M' (and 'a').
  void (*EditFileRecords)(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile);
  // 'P': plans and the shopping list.
  void (*PlanDispatcher)();
  // 'i', 'r', 'm', 'p': the sorted listing of that file (reads StateLetter).
  void (*SortedListing)();
  // 'C': refigure exchanges, costs and nutrition.
  void (*BulkUpdate)();
  // The ingredient data file is of the previous format: convert it (and the
  // recipes); true when the ingredients were converted.
  bool (*ConvertVersion2)();

  // Jobs the record loop runs on the file it was opened on.
  // The pending merge: the whole file into the merge directory.
  void (*MergeFile)(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile);
  // Export: one record (by its name and number in dataFile) into the merge
  // directory.
  void (*ExportRecord)(FileKind kind, store::DataFile& dataFile, const std::string& name,
                       int recordNumber);
  // The pending query on this file.
  void (*RunQuery)(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile);
  // The pending import of plain-text recipes (the buffer is free to use).
  void (*ImportRecipes)(RecipeRecord& buffer);
};
extern FoodJobs Jobs;

// Set by the query menu: the next visit of the file runs Jobs.RunQuery
// instead of its editor.
extern bool PendingQuery;

// Called by the main loop for 'I', 'R', 'M', 'P', 'a', 'C', '1' to '4' and
// 'i', 'r', 'm', 'p'.
void FileSetDispatcher();

// Opens the groups the state letter needs ('1' to '4' one group for its key
// rebuild, anything else all four); false when a group could not be opened
// (or a rebuild letter finished its work).
bool OpenFileSet();
bool OpenIngredientFiles();
bool OpenRecipeFiles();
bool OpenMealFiles();
bool OpenPlanFiles();

// Closes every food file whose flag is set, in table order, and clears the
// flags.
void CloseFileSet();

// Key rebuilds: the key file is made anew from its data file (which must be
// open).  True = the new key file is open; false = it could not be created.
// When two live records have the same name the lowest record number keeps
// it and each of the others is given a new unique name (the name with a
// suffix "~2", "~3", ... cut to fit), which is written into its record; the
// number renamed is reported to the user and left in RecordsRenamed.
bool RebuildIngredientKey();
bool RebuildSupplierSectionKey();
bool RebuildRecipeKey();
bool RebuildMealKey();
bool RebuildPlanKey();
// Reminders: a reminder without complete dates has no key and is removed.
bool RebuildReminderKey();
extern int RecordsRenamed;

// Closes and opens again the files of one kind, so that the data, the key
// pages and both headers reach the disk (each file is flushed to stable
// storage before it is closed, the data file first).  Only files that are
// open are reopened; the open flags are not changed unless a file cannot be
// opened again.
void ReopenFiles(FileKind kind);

// A data file too short to hold even its header slot (cut short, or left
// by a crash as it was made) holds no record.  Asks, naming it, whether to
// keep it beside as NAME.BAD and make a new one; true when the user agreed
// and it was renamed (an older NAME.BAD is replaced): the caller then
// creates the file as for a missing one.  A rename the system refuses is
// reported and gives false.
bool SetDamagedFileAside(FileId id);

// What the record store asks of the file set (its hooks):
// the message when a data file cannot be created, after which the program
// returns to the opening screen unless a hot key on the message chose the
// next command; the comment character of look-ups from the settings.
void ReportCreateFailure();
char CommentCharacter();

// The module's start-up step (the picker's lists, the nutrition display
// from the settings) and its exit step (which the shell chains).
void InitFileSet();
void ExitFileSet();

}  // namespace food
