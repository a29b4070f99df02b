#include "editors/record_loop.h"

#include <cstring>
#include <iterator>
#include <string>

#include "editors/line_columns.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/picker.h"
#include "food/records.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace editors {

LoopState Loop;

namespace {

// Editors by file kind.
constexpr FileKind EditorKinds[] = {FileKind::Ingredient, FileKind::Recipe, FileKind::Meal,
                                    FileKind::Plan, FileKind::Reminder, FileKind::ShoppingList};
RecordEditor Editors[std::size(EditorKinds)] = {};

int EditorIndex(FileKind kind) {
  for (std::size_t i = 0; i < std::size(EditorKinds); ++i)
    if (EditorKinds[i] == kind) return static_cast<int>(i);
  return -1;
}

const RecordEditor* EditorFor(FileKind kind) {
  const int i = EditorIndex(kind);
  if (i < 0 || Editors[i].Edit == nullptr) return nullptr;
  return &Editors[i];
}

namespace key = ui::key;

using state::Unwinding;

ui::KeySet LoopExitKeys(FileKind kind) {
  switch (kind) {
    case FileKind::Recipe: case FileKind::Meal: case FileKind::Plan: {
      ui::KeySet set = BaseExitKeys();
      set |= ui::MakeKeySet({key::Nutrition, key::FieldNutrition, key::OutputWithConversion});
      if (kind == FileKind::Recipe) set.set(key::ExportMealMaster);
      return set;
    }
    case FileKind::Reminder: {
      ui::KeySet set = BaseExitKeys();
      set.reset(key::Multiply);
      set.reset(key::ExportRecord);
      return set;
    }
    case FileKind::ShoppingList:
      return ui::MakeKeySet({key::BeginOfFile, key::DeleteRecord, key::EndOfFile,
                             key::PreviousField, key::NextField, key::Quit, state::UnwindCode,
                             key::Click, key::NextRecord, key::PreviousRecord});
    default:
      return BaseExitKeys();
  }
}

// Where the next visit of a file starts: the last record visited.
platform::ShortString<20>* PositionSetting(FileKind kind) {
  state::SettingsBlock& s = state::Settings;
  switch (kind) {
    case FileKind::Ingredient: return &s.LastFindNameIngredient;
    case FileKind::Recipe: return &s.LastFindNameRecipe;
    case FileKind::Meal: return &s.LastFindNameMeal;
    case FileKind::Plan: return &s.LastFindNamePlan;
    default: return nullptr;
  }
}

std::string PositionText(FileKind kind) {
  if (kind == FileKind::Reminder) return state::Settings.LastReminderKey.str();
  if (platform::ShortString<20>* s = PositionSetting(kind)) return s->str();
  return "";
}

// The key a record has in the kind's own key file.
std::string RecordKeyText(FileKind kind, const RecordBuffer& record) {
  const food::KindFiles files = food::FilesOf(kind);
  return files.Known() ? food::RecordKey(files.NameKey, &record) : std::string();
}

void RememberPosition(FileKind kind, const std::string& text) {
  if (kind == FileKind::Reminder) {
    state::Settings.LastReminderKey = text;
  } else if (platform::ShortString<20>* s = PositionSetting(kind)) {
    s->clear();
    *s = text;
  }
}

// The first key not below text, else the last key: the record found becomes
// current.
void SeekOrLast(const std::string& text) {
  int ref = 0;
  std::string found = text;
  Loop.Positioned = store::SeekKey(*Loop.KeyFile, ref, found);
  if (!Loop.Positioned) {
    found.clear();
    Loop.Positioned = store::PriorEntry(*Loop.KeyFile, ref, found);
  }
  if (Loop.Positioned) {
    Loop.RecordNumber = ref;
    Loop.KeyText = found;
  }
}

// Puts the key position back on the current record (the editors look names
// up, which moves it).  With duplicate keys the entry of this record number.
void Reposition() {
  if (!Loop.Positioned) return;
  int ref = 0;
  std::string found = Loop.KeyText;
  bool onEntry = store::SeekKey(*Loop.KeyFile, ref, found);
  while (onEntry && ref != Loop.RecordNumber && Loop.KeyFile->AllowDuplicates &&
         ui::UpperCase(found) == ui::UpperCase(Loop.KeyText))
    onEntry = store::NextEntry(*Loop.KeyFile, ref, found);
}

// One step in key order; the step after the last key comes round to the
// first (and before the first, to the last).
void Step(bool forward, bool fromCurrent = true) {
  if (fromCurrent) Reposition();
  for (int tries = 0; tries < 2; ++tries) {
    int ref = 0;
    std::string found;
    const bool stepped = forward ? store::NextEntry(*Loop.KeyFile, ref, found)
                                 : store::PriorEntry(*Loop.KeyFile, ref, found);
    if (stepped) {
      Loop.RecordNumber = ref;
      Loop.KeyText = found;
      Loop.Positioned = true;
      return;
    }
  }
  Loop.Positioned = false;
}

void ToEnd(bool last) {
  store::ResetKeyPosition(*Loop.KeyFile);
  // The position was just reset and must not be put back on the current record, hence false. From
  // there a forward step gives the first key and a backward step the last.
  Step(!last, false);
}

// Whether the record may be stored: a record of a file whose key is its
// name needs a name.  A name emptied and left with a hot key, a command or
// a question's answer drops the changes (the record keeps its old name and
// everything else it had); a new record without one is not added.
bool HasItsName(FileKind kind, const RecordBuffer& record) {
  const food::KindFiles files = food::FilesOf(kind);
  if (!files.Known() || food::FileTable[files.NameKey].Key != food::KeyKind::Name) return true;
  return !ui::Trim(food::RecordKey(files.NameKey, &record)).empty();
}

// Stores the record when it changed.  Otherwise the buffer may still hold
// edits that are not stored (a name emptied before a command, changes the
// user declined to save): it is read again, so that what follows (the
// position kept, a delete and the keys it removes) works on the record as
// it is stored.
void StoreChanged(const RecordEditor& editor, const ui::EditEnd& end) {
  if (!end.Changed || end.Key == key::Quit || !HasItsName(Loop.Kind, Loop.Record)) {
    store::ReadRecord(*Loop.DataFile, Loop.RecordNumber, &Loop.Record);
    return;
  }
  editor.Update(Loop.Record, Loop.RecordNumber, Loop.KeyText);
  if (Loop.Kind == FileKind::Reminder) Loop.KeyText = RecordKeyText(FileKind::Reminder, Loop.Record);
}

// A full data file takes no new record: the user is told (the message
// waits) before a blank record is offered, so that nothing typed is lost,
// and stays on the record shown.  With no record to show, the file is left.
bool RoomForARecord() {
  if (!store::FileFull(*Loop.DataFile)) return true;
  ui::ShowMessage(food::FileFullText(Loop.Kind), "Data Files", 10);
  // A line's request for its record (Alt-A) is answered.
  if (state::StateLetter == 'a') state::StateLetter = ' ';
  if (!Loop.Positioned && !Unwinding()) {
    state::StateLetter = ' ';
    state::LastExitKey = state::UnwindCode;
  }
  return false;
}

// Adds records until the editor ends with a command that goes elsewhere in
// the file; returns that command.
std::uint8_t AddNewRecords(const RecordEditor& editor) {
  const ui::KeySet adding = Loop.ExitKeys & ~AddingRemovedKeys();
  const ui::OfferedKeys offered(adding);
  ui::EditEnd end{key::AddRecord, false};
  do {
    if (!RoomForARecord()) return key::StayInRecord;
    std::memset(&Loop.Record, 0, sizeof Loop.Record);
    std::string oldName;
    end = editor.Edit(Loop.Record, Loop.Kind, oldName, adding, end.Key);
    if (end.Changed && end.Key != key::Quit && HasItsName(Loop.Kind, Loop.Record)) {
      editor.Add(Loop.Record);
      const std::string name = RecordKeyText(Loop.Kind, Loop.Record);
      RememberPosition(Loop.Kind, name);
      RefigureRecordThatAsked(Loop.Kind, name);
      // The new record is where the loop goes on from.
      SeekOrLast(name);
    }
  } while (end.Key != key::BeginOfFile && end.Key != key::EndOfFile && end.Key != key::Find &&
           !Unwinding());
  return end.Key;
}

void DeleteFromShoppingList() {
  std::string removed = Loop.KeyText;
  store::RemoveKey(*Loop.KeyFile, Loop.RecordNumber, removed);
  const std::string name = Loop.KeyText.size() > 30 ? Loop.KeyText.substr(30, 20) : "";
  ui::ShowMessage(ui::Trim(name) + " deleted from shopping list", "", 0);
  store::ResetKeyPosition(*Loop.KeyFile);
  SeekOrLast(Loop.KeyText);
  if (!Loop.Positioned) {
    state::LastExitKey = state::UnwindCode;
    state::PendingMessage = "No more records on list";
  }
}

// Empties SHOPLIST.KEY, so that it holds no entry of a deleted ingredient.
void EmptyShoppingList() {
  store::KeyFile list;
  if (store::CreateKeyFile(list, food::ShoppingListFile, food::ShoppingListKeyLength, false))
    store::CloseKeyFile(list);
}

void DeleteRecord() {
  if (Loop.Kind == FileKind::ShoppingList) return DeleteFromShoppingList();
  if (ui::AskChoice("Delete this record", ui::Choices::YesNo, "Delete Record") != 'Y') return;
  if (Loop.Kind == FileKind::Ingredient) {
    std::string combo = food::SupplierSectionKey(Loop.Record.Ingredient);
    store::RemoveKey(food::IngredientComboKey, Loop.RecordNumber, combo);
    food::MarkPickerListsStale();
    EmptyShoppingList();
  }
  std::string removed = Loop.KeyText;
  store::RemoveKey(*Loop.KeyFile, Loop.RecordNumber, removed);
  store::FreeRecord(*Loop.DataFile, Loop.RecordNumber);
  food::ReopenFiles(Loop.Kind);
  ui::ShowMessage(Loop.KeyText + " deleted from file", "", 0);
  store::ResetKeyPosition(*Loop.KeyFile);
  SeekOrLast(Loop.KeyText);
}

// The commands that ask something return the key the question ended with:
// the editor is entered with it on the record shown next.
std::uint8_t FindRecord() {
  std::string answer;
  std::uint8_t ended = 0;
  if (Loop.Kind == FileKind::Reminder) {
    ended = ui::PromptLine(answer, "Enter month, day of record to look up (e.g.0105)", 4,
                           ui::PrintableChars(), "", "Finding Reminders");
  } else {
    const food::Picked picked = food::PickRecord(food::NamesOf(Loop.Kind), Loop.KeyText);
    answer = picked.Name;
    ended = picked.Key;
    if (picked.Key == key::Quit)
      ended = ui::PromptLine(answer, "Enter name of record to look up", 20, ui::PrintableChars(), "",
                             "Find Record");
  }
  Loop.FindText.clear();
  Loop.FindText = answer;
  if (!Loop.FindText.empty() && !Unwinding()) {
    SeekOrLast(Loop.FindText.str());
  } else {
    Reposition();
  }
  return ended;
}

std::uint8_t ExportRecord() {
  if (food::Jobs.ExportRecord == nullptr) return key::ExportRecord;
  std::uint8_t ended = 0;
  if (!ui::ChangeDirectory(ui::DirectoryUse::MergeTarget, &ended)) return ended;
  food::Jobs.ExportRecord(Loop.Kind, *Loop.DataFile, Loop.KeyText, Loop.RecordNumber);
  return ended;
}

// Carries out the command an editor ended with; returns the key the editor
// is entered with on the record shown next (the command, or the key that
// ended its question).
std::uint8_t Act(const RecordEditor& editor, std::uint8_t command) {
  switch (command) {
    case key::AddRecord: {
      const std::uint8_t next = AddNewRecords(editor);
      return Unwinding() ? next : Act(editor, next);
    }
    case key::DeleteRecord: DeleteRecord(); break;
    case key::NextRecord: Step(true); break;
    case key::PreviousRecord: Step(false); break;
    case key::BeginOfFile: ToEnd(false); break;
    case key::EndOfFile: ToEnd(true); break;
    case key::Find: return FindRecord();
    case key::ExportRecord: return ExportRecord();
    default: break;
  }
  return command;
}

// A pending merge or query runs on the file instead of its editor.
bool RunPendingJob(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile) {
  void (*job)(FileKind, store::KeyFile&, store::DataFile&) = nullptr;
  if (ui::Menu.PendingMerge) {
    ui::Menu.PendingMerge = false;
    job = food::Jobs.MergeFile;
  } else if (food::PendingQuery) {
    food::PendingQuery = false;
    job = food::Jobs.RunQuery;
  } else {
    return false;
  }
  if (job != nullptr) job(kind, keyFile, dataFile);
  if (!Unwinding()) state::StateLetter = ' ';
  return true;
}

}  // namespace

ui::KeySet BaseExitKeys() {
  return ui::MakeKeySet({key::AddRecord, key::BeginOfFile, key::DeleteRecord, key::EndOfFile,
                         key::Find, key::PreviousField, key::NextField, key::Print, key::Quit,
                         state::UnwindCode, key::Click, key::NextRecord, key::PreviousRecord,
                         key::Multiply, key::CopyRecord, key::ExportRecord});
}

// These act on a record that is already in the file, or step away from one, which makes no sense
// before the new record is stored.
ui::KeySet AddingRemovedKeys() {
  return ui::MakeKeySet({key::DeleteRecord, key::NextRecord, key::PreviousRecord, key::Multiply,
                         key::ExportRecord});
}

void SetRecordEditor(FileKind kind, const RecordEditor& editor) {
  const int i = EditorIndex(kind);
  if (i >= 0) Editors[i] = editor;
}

bool HasRecordEditor(FileKind kind) {
  const int i = EditorIndex(kind);
  if (i < 0) return false;
  const RecordEditor& e = Editors[i];
  return e.DrawScreen != nullptr && e.Edit != nullptr && e.Add != nullptr && e.Update != nullptr;
}

void ResetRecordLoop() {
  Loop.Kind = FileKind::Ingredient;
  Loop.RecordNumber = 0;
  Loop.KeyText.clear();
  Loop.Positioned = false;
  Loop.KeyFile = nullptr;
  Loop.DataFile = nullptr;
  Loop.ExitKeys.reset();
  std::memset(&Loop.Record, 0, sizeof Loop.Record);
  Loop.FindText.clear();
}

void EditFileRecords(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile) {
  if (RunPendingJob(kind, keyFile, dataFile)) return;
  const RecordEditor* editor = EditorFor(kind);
  if (editor == nullptr) {
    // No editor for this file yet: back to the opening screen.
    state::StateLetter = ' ';
    return;
  }

  Loop.Kind = kind;
  Loop.KeyFile = &keyFile;
  Loop.DataFile = &dataFile;
  Loop.ExitKeys = LoopExitKeys(kind);
  const ui::OfferedKeys offered(Loop.ExitKeys);
  food::IngredientChanged = false;
  state::InRecordEditor = true;
  editor->DrawScreen(kind);
  Loop.KeyText = PositionText(kind);
  state::LastExitKey = ' ';

  if (ui::Menu.PendingImport) {
    ui::Menu.PendingImport = false;
    state::StateLetter = ' ';
    if (food::Jobs.ImportRecipes != nullptr) food::Jobs.ImportRecipes(Loop.Record.Recipe);
    ui::MenuOpen = false;
    state::InRecordEditor = false;
    return;
  }

  SeekOrLast(Loop.KeyText);
  std::uint8_t entered = ' ';  // the key that led to the record shown
  do {
    std::uint8_t command;
    const bool shoppingList = kind == FileKind::ShoppingList;
    const bool empty = shoppingList ? false : store::LiveRecords(dataFile) == 0 || !Loop.Positioned;
    if (empty || state::StateLetter == 'a') {
      command = key::AddRecord;
    } else if (shoppingList && !Loop.Positioned) {
      state::LastExitKey = state::UnwindCode;
      state::StateLetter = 'P';
      state::PendingMessage = "No records on list";
      break;
    } else {
      store::ReadRecord(dataFile, Loop.RecordNumber, &Loop.Record);
      std::string oldName = Loop.KeyText;
      const ui::EditEnd end = editor->Edit(Loop.Record, kind, oldName, Loop.ExitKeys, entered);
      StoreChanged(*editor, end);
      if (!shoppingList) RememberPosition(kind, RecordKeyText(kind, Loop.Record));
      command = end.Key;
    }
    if (!Unwinding()) entered = Act(*editor, command);
  } while (!Unwinding());

  state::InRecordEditor = false;
}

std::uint8_t ConfirmLeaveRecord(bool& changed) {
  state::StateLetter = ' ';
  if (changed) {
    const char answer = ui::AskChoice("Modifications were made to this record. Save Modifications",
                                      ui::Choices::YesNo, "Record Editing");
    if (Unwinding()) return state::UnwindCode;
    if (answer == 'N') {
      changed = false;
    } else if (answer == key::Quit) {
      return key::StayInRecord;
    }
  }
  state::LastExitKey = state::UnwindCode;
  return state::UnwindCode;
}

int PickRecordToCopy(food::PickerList list, const std::string& start, store::KeyFile& keyFile) {
  const food::Picked picked = food::PickRecord(list, start);
  std::string chosen = picked.Name;
  if (picked.Key == key::Quit)
    ui::PromptLine(chosen, "Enter name of record to copy from", 20, ui::PrintableChars(), "",
                   "Copy Record");
  Loop.FindText.clear();
  Loop.FindText = chosen;
  if (Loop.FindText.empty() || Unwinding()) return 0;
  int ref = 0;
  if (food::FindPickedName(keyFile, picked, Loop.FindText.str(), ref)) return ref;
  ui::ShowMessage("record not found", "", 10);
  return 0;
}

bool CheckRecordName(store::KeyFile& keyFile, const std::string& oldName, const std::string& newName,
                     std::uint8_t endedWith, bool& changed, NameCheck how) {
  // A hot key or menu command cannot take a name in use out of the editor:
  // the name was edited again (below), and the key that ended that edit
  // drops the hot key.
  if (how == NameCheck::Ask && endedWith != state::UnwindCode && Unwinding()) state::LastExitKey = ' ';
  const std::string name = ui::Trim(newName);
  if (name.empty()) {
    if (how == NameCheck::Ask &&
        (endedWith == key::NextField || endedWith == key::PreviousField || endedWith == key::Click)) {
      ui::ShowMessage("Name field must be filled in", "", 10);
      return true;
    }
    changed = false;
    return false;
  }
  if (ui::UpperCase(name) == ui::UpperCase(ui::Trim(oldName))) {
    ui::ShowMessage("", "", 0);
    return false;
  }
  // The name as it will be filed: the comment character, which cuts a
  // look-up of a typed name, plays no part in whether the key can be stored.
  int ref = 0;
  std::string lookedUp = name;
  if (!store::ExactSearch(keyFile, ref, lookedUp)) {
    ui::ShowMessage("", "", 0);
    return false;
  }
  if (how == NameCheck::Quietly) return true;
  switch (endedWith) {
    case key::Quit:
      if (ui::AskChoice("This record name is in use. Abandon all modifications", ui::Choices::YesNo,
                        "Record Editing") == 'Y') {
        changed = false;
        return false;
      }
      return true;
    default:
      ui::ShowMessage("Cannot proceed, this record name is in use, try another name or <Esc>", "",
                      100);
      return true;
  }
}

}  // namespace editors
