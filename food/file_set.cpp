#include "food/file_set.h"

#include <initializer_list>
#include <string>

#include "food/picker.h"
#include "food/records.h"
#include "platform/files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace food {

store::DataFile IngredientData;
store::KeyFile IngredientNameKey;
store::KeyFile IngredientComboKey;
store::DataFile RecipeData;
store::KeyFile RecipeNameKey;
store::DataFile MealData;
store::KeyFile MealNameKey;
store::DataFile PlanData;
store::KeyFile PlanNameKey;
store::DataFile ReminderData;
store::KeyFile ReminderDateKey;
bool ReminderDataOpen = false;
bool ReminderKeyOpen = false;

bool FileOpen[FoodFileCount] = {};
platform::ShortString<20> HandedOverName{};
std::optional<FileKind> HandedOverKind;
platform::ShortString<20> AskedByName{};
std::optional<FileKind> AskedByKind;
bool IngredientChanged = false;
bool ShoppingListDone = false;
FoodJobs Jobs = {};
bool PendingQuery = false;

bool& OpenFlag(FileId id) {
  if (id == ReminderDataFile) return ReminderDataOpen;
  if (id == ReminderKeyFile) return ReminderKeyOpen;
  return FileOpen[id];
}

store::DataFile* DataFileOf(FileId id) {
  switch (id) {
    case IngredientDataFile: return &IngredientData;
    case RecipeDataFile: return &RecipeData;
    case MealDataFile: return &MealData;
    case PlanDataFile: return &PlanData;
    case ReminderDataFile: return &ReminderData;
    default: return nullptr;
  }
}

store::KeyFile* KeyFileOf(FileId id) {
  switch (id) {
    case IngredientKeyFile: return &IngredientNameKey;
    case SupplierSectionKeyFile: return &IngredientComboKey;
    case RecipeKeyFile: return &RecipeNameKey;
    case MealKeyFile: return &MealNameKey;
    case PlanKeyFile: return &PlanNameKey;
    case ReminderKeyFile: return &ReminderDateKey;
    default: return nullptr;
  }
}

KindGlobals GlobalsOf(FileKind kind) {
  const KindFiles files = FilesOf(kind);
  if (!files.Known()) return {};
  return {DataFileOf(files.Data), KeyFileOf(files.NameKey)};
}

namespace {

bool IsOpen(FileId id) {
  if (store::DataFile* d = DataFileOf(id)) return d->Handle.IsOpen();
  return KeyFileOf(id)->Data.Handle.IsOpen();
}

void CloseOne(FileId id) {
  if (store::DataFile* d = DataFileOf(id))
    store::CloseDataFile(*d);
  else
    store::CloseKeyFile(*KeyFileOf(id));
}

// The ingredient data file under its own name is opened only when it is of
// this version (OpenIngredientFiles hands an older one to the conversion).
store::OpenResult OpenIngredientData(const std::string& name) {
  const int size = FileTable[IngredientDataFile].RecordSize;
  if (name == FilePath(IngredientDataFile)) return store::OpenCurrentDataFile(IngredientData, name, size);
  return store::OpenDataFileResult(IngredientData, name, size);
}

// Opens a file by the name given; true = it is open.
bool OpenOne(FileId id, const std::string& name) {
  const FileDescription& f = FileTable[id];
  if (id == IngredientDataFile) return OpenIngredientData(name) == store::OpenResult::Opened;
  if (store::DataFile* d = DataFileOf(id)) return store::OpenDataFile(*d, name, f.RecordSize);
  return store::OpenKeyFile(*KeyFileOf(id), name, f.KeyLength, f.AllowDuplicates);
}

bool CreateOne(FileId id) {
  const FileDescription& f = FileTable[id];
  if (store::DataFile* d = DataFileOf(id)) return store::CreateDataFile(*d, FilePath(id), f.RecordSize);
  return store::CreateKeyFile(*KeyFileOf(id), FilePath(id), f.KeyLength, f.AllowDuplicates);
}

// A key file of an opened group: opened, or when missing rebuilt on request.
bool OpenOrRebuildKey(FileId id, const char* question, bool (*rebuild)()) {
  if (!OpenOne(id, FilePath(id))) {
    if (ui::AskChoice(question, ui::Choices::YesNo, "Key Files") != 'Y') return false;
    if (!rebuild()) return false;
  }
  FileOpen[id] = true;
  return true;
}

// A missing data file: on request (a question, or none when the user has
// answered already) an empty data file and its key files.
bool CreateGroup(const char* question, std::initializer_list<FileId> files) {
  if (question != nullptr && ui::AskChoice(question, ui::Choices::YesNo, "Data Files") != 'Y') return false;
  for (FileId id : files) {
    if (!CreateOne(id)) return false;
    FileOpen[id] = true;
  }
  // The new names reach stable storage with their directory; the contents
  // follow at the first stored change.  A file system that cannot flush a
  // directory is no reason to refuse the new files.
  platform::SyncDirectoryOf(FilePath(*files.begin()));
  platform::TakeIoResult();
  return true;
}

// The recipe, meal and plan groups: one data file and its name key.
bool OpenNameGroup(FileId data, FileId key, char rebuildLetter, bool (*rebuild)(),
                   const char* dataQuestion, const char* keyQuestion) {
  const FileDescription& f = FileTable[data];
  switch (store::OpenDataFileResult(*DataFileOf(data), FilePath(data), f.RecordSize)) {
    case store::OpenResult::Opened: break;
    case store::OpenResult::TooShort:
      return SetDamagedFileAside(data) && CreateGroup(nullptr, {data, key});
    default: return CreateGroup(dataQuestion, {data, key});
  }
  FileOpen[data] = true;
  if (state::StateLetter == rebuildLetter) {
    rebuild();
    return false;
  }
  return OpenOrRebuildKey(key, keyQuestion, rebuild);
}

// Unless the user is asked each time, nutrition is shown as the settings say.
void SetDisplayNutrition() {
  if (!state::Settings.NutritionAsk) state::DisplayNutrition = state::Settings.NutritionYes != 0;
}

}  // namespace

bool OpenIngredientFiles() {
  store::OpenResult opened;
  for (bool converted = false;; converted = true) {
    opened = OpenIngredientData(FilePath(IngredientDataFile));
    if (opened != store::OpenResult::OtherVersion) break;
    // Only the previous version can be converted; any other version (a
    // damaged header word, a file of another program) is said to be what it
    // is, and nothing that writes is offered.
    if (converted || IngredientData.FormatVersion != store::PreviousFormatVersion ||
        Jobs.ConvertVersion2 == nullptr) {
      ui::ShowMessage(FilePath(IngredientDataFile) + " is not a TAV data file of this version",
                      "Data Files", 10);
      return false;
    }
    if (!Jobs.ConvertVersion2()) return false;
  }
  if (opened == store::OpenResult::Missing)
    return CreateGroup("Ingredient Data file missing. Create new file",
                       {IngredientDataFile, IngredientKeyFile, SupplierSectionKeyFile});
  if (opened == store::OpenResult::TooShort)
    return SetDamagedFileAside(IngredientDataFile) &&
           CreateGroup(nullptr, {IngredientDataFile, IngredientKeyFile, SupplierSectionKeyFile});
  FileOpen[IngredientDataFile] = true;
  if (state::StateLetter == '1') {
    RebuildIngredientKey();
    RebuildSupplierSectionKey();
    return false;
  }
  RecordsRenamed = 0;
  if (!OpenOrRebuildKey(IngredientKeyFile, "Ingredient name key file missing; Rebuild",
                        RebuildIngredientKey))
    return false;
  if (RecordsRenamed > 0) {
    // The renamed records' supplier-section keys still hold the old names.
    return RebuildSupplierSectionKey();
  }
  return OpenOrRebuildKey(SupplierSectionKeyFile,
                          "Combination Ingredient key file missing; Rebuild",
                          RebuildSupplierSectionKey);
}

bool OpenRecipeFiles() {
  return OpenNameGroup(RecipeDataFile, RecipeKeyFile, '2', RebuildRecipeKey,
                       "Recipe Data file missing. Create new file",
                       "Recipe name key file missing; Rebuild");
}

bool OpenMealFiles() {
  return OpenNameGroup(MealDataFile, MealKeyFile, '3', RebuildMealKey,
                       "Meal Data file missing. Create new file",
                       "Meal name key file missing; Rebuild");
}

bool OpenPlanFiles() {
  return OpenNameGroup(PlanDataFile, PlanKeyFile, '4', RebuildPlanKey,
                       "Plan Data file missing. Create new file",
                       "Plan name key file missing; Rebuild");
}

bool OpenFileSet() {
  store::InitPagePool();
  const char s = state::StateLetter;
  const bool rebuild = s >= '1' && s <= '4';
  if ((!rebuild || s == '1') && !OpenIngredientFiles()) return false;
  if ((!rebuild || s == '2') && !OpenRecipeFiles()) return false;
  if ((!rebuild || s == '3') && !OpenMealFiles()) return false;
  if ((!rebuild || s == '4') && !OpenPlanFiles()) return false;
  SetDisplayNutrition();
  ui::ShowCursor();
  return true;
}

void CloseFileSet() {
  for (int i = 0; i < FoodFileCount; ++i) {
    const FileId id = static_cast<FileId>(i);
    if (!FileOpen[i]) continue;
    // Cleared first: a failure while closing ends the program, and the exit
    // step must not try this file again.
    FileOpen[i] = false;
    if (IsOpen(id)) CloseOne(id);
  }
}

namespace {

bool IsFoodJobLetter(char c) {
  switch (ui::UpperCase(c)) {
    case 'A': case 'C': case 'I': case 'M': case 'P': case 'R': return true;
    default: return false;
  }
}

// A job that is not there leaves for the opening screen.
void NoJob() { state::StateLetter = ' '; }

// The record loop on a food file (ingredients, recipes, meals, plans).
void EditFile(std::optional<FileKind> kind) {
  const KindFiles files = kind ? FilesOf(*kind) : KindFiles{};
  if (Jobs.EditFileRecords == nullptr || !files.Known() || files.Data >= FoodFileCount)
    return NoJob();
  Jobs.EditFileRecords(*kind, *KeyFileOf(files.NameKey), *DataFileOf(files.Data));
}

}  // namespace

void FileSetDispatcher() {
  const char requested = state::StateLetter;
  if (!OpenFileSet()) {
    // A hot key or a menu command at one of the questions (Alt-X, Alt-R, a
    // change of directory...) has set the letter the user asked for: the main
    // loop runs that next.  Otherwise back to the opening screen.  No job runs
    // on a set that did not open.
    if (!state::Unwinding() || state::StateLetter == requested)
      state::StateLetter = ' ';
    CloseFileSet();
    return;
  }
  do {
    state::LastExitKey = ' ';
    state::PendingMessage.assign("");
    switch (state::StateLetter) {
      case 'a':
        EditFile(HandedOverKind);
        break;
      case 'R':
        EditFile(FileKind::Recipe);
        break;
      case 'M':
        EditFile(FileKind::Meal);
        break;
      case 'I':
        EditFile(FileKind::Ingredient);
        if (IngredientChanged)
          state::PendingMessage.assign(
              "Update costs for all recipes, meals, and plans to reflect changes");
        break;
      case 'C':
        if (Jobs.BulkUpdate) Jobs.BulkUpdate(); else NoJob();
        break;
      case 'P':
        // Until plans have their dispatcher, the record loop runs the jobs
        // pending on the plan file (a merge).
        if (Jobs.PlanDispatcher) Jobs.PlanDispatcher(); else EditFile(FileKind::Plan);
        break;
      case 'i':
      case 'r':
      case 'm':
      case 'p':
        if (Jobs.SortedListing) Jobs.SortedListing(); else NoJob();
        break;
      case ' ':
        break;
      default:
        // 'A' and 'c' are no jobs of their own.
        NoJob();
        break;
    }
  } while (IsFoodJobLetter(state::StateLetter));
  CloseFileSet();
}

void ReopenFiles(FileKind kind) {
  // The kind's files in table order: the data file first.
  FileId group[3];
  int count = 0;
  for (int i = 0; i < FileCount && count < 3; ++i)
    if (FileTable[i].Kind == kind) group[count++] = static_cast<FileId>(i);
  // Each file is opened again by the name it was opened under, so that a
  // change of the ingredient directory in the middle of a job cannot put
  // another database under it.
  std::string names[3];
  bool reopen[3] = {};
  for (int i = 0; i < count; ++i) {
    const FileId id = group[i];
    if (!IsOpen(id)) continue;
    reopen[i] = true;
    store::DataFile& file = DataFileOf(id) ? *DataFileOf(id) : KeyFileOf(id)->Data;
    names[i] = file.Name;
    // The close writes the header; the change reaches stable storage only
    // through a flush (the data file first, so a crash between leaves
    // records whose keys the rebuild makes again).
    file.SyncAtClose = true;
    CloseOne(id);
  }
  for (int i = 0; i < count; ++i) {
    if (!reopen[i]) continue;
    if (!OpenOne(group[i], names[i])) OpenFlag(group[i]) = false;
  }
}

bool SetDamagedFileAside(FileId id) {
  const std::string name = FilePath(id);
  const std::string bare = FileTable[id].Name;
  const std::string badBare = bare.substr(0, bare.find('.')) + ".BAD";
  const std::string bad = name.substr(0, name.size() - bare.size()) + badBare;
  if (ui::AskChoice(name + " damaged. Keep as " + badBare + ", create new file", ui::Choices::YesNo,
                    "Data Files") != 'Y')
    return false;
  // An older copy kept the same way gives way to this one.
  if (platform::EntryExists(bad) && !platform::EraseFile(bad)) {
    ui::CheckIO(ui::IoReport::WaitForKey);
    return false;
  }
  platform::TakeIoResult();
  if (!platform::RenameFile(name, bad)) {
    ui::CheckIO(ui::IoReport::WaitForKey);
    return false;
  }
  platform::TakeIoResult();
  return true;
}

void ReportCreateFailure() {
  ui::ShowMessage("Unable to create file, disk/dir is full", "I/O ERRORS", 10);
  // A hot key on the message (Alt-X, Alt-R...) has set the next command.
  if (!state::Unwinding()) state::StateLetter = ' ';
}

char CommentCharacter() {
  const auto& comment = state::Settings.CommentChar;
  return comment.size() == 1 ? comment.Text[0] : ' ';
}

void InitFileSet() {
  ResetPicker();
  state::DisplayNutrition = state::Settings.NutritionYes != 0;
}

void ExitFileSet() { CloseFileSet(); }

}  // namespace food
