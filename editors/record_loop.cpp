#include "editors/record_loop.h"

#include <cstring>
#include <string>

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

// Editors by letter: I, R, M, P, D, K.
constexpr char EditorLetters[] = "IRMPDK";
RecordEditor Editors[6] = {};

int EditorIndex(char letter) {
  const char* at = std::strchr(EditorLetters, letter);
  return letter != '\0' && at != nullptr ? static_cast<int>(at - EditorLetters) : -1;
}

const RecordEditor* EditorFor(char letter) {
  const int i = EditorIndex(letter);
  if (i < 0 || Editors[i].Edit == nullptr) return nullptr;
  return &Editors[i];
}

namespace key = ui::key;

using state::Unwinding;

ui::KeySet LoopExitKeys(char letter) {
  switch (letter) {
    case 'R': case 'M': case 'P': {
      ui::KeySet set = BaseExitKeys();
      set |= ui::MakeKeySet({key::Nutrition, key::FieldNutrition, key::OutputWithConversion});
      return set;
    }
    case 'D': {
      ui::KeySet set = BaseExitKeys();
      set.reset(key::Multiply);
      set.reset(key::ExportRecord);
      return set;
    }
    case 'K':
      return ui::MakeKeySet({key::BeginOfFile, key::DeleteRecord, key::EndOfFile,
                             key::PreviousField, key::NextField, key::Quit, state::UnwindCode,
                             key::Click, key::NextRecord, key::PreviousRecord});
    default:
      return BaseExitKeys();
  }
}

// Where the next visit of a file starts: the last record visited.
platform::ShortString<20>* PositionSetting(char letter) {
  state::SettingsBlock& s = state::Settings;
  switch (letter) {
    case 'I': return &s.LastFindNameIngredient;
    case 'R': return &s.LastFindNameRecipe;
    case 'M': return &s.LastFindNameMeal;
    case 'P': return &s.LastFindNamePlan;
    default: return nullptr;
  }
}

std::string PositionText(char letter) {
  if (letter == 'D') return state::Settings.LastReminderKey.str();
  if (platform::ShortString<20>* s = PositionSetting(letter)) return s->str();
  return "";
}

// The key a record has in the letter's own key file.
std::string RecordKeyText(char letter, const RecordBuffer& record) {
  const food::LetterFiles files = food::FilesOf(letter);
  return files.Known() ? food::RecordKey(files.NameKey, &record) : std::string();
}

void RememberPosition(char letter, const std::string& text) {
  if (letter == 'D') {
    state::Settings.LastReminderKey = text;
  } else if (platform::ShortString<20>* s = PositionSetting(letter)) {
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
  Step(!last, false);
}

void StoreChanged(const RecordEditor& editor) {
  if (!ui::RecordChanged || state::LastExitKey == key::Quit) return;
  if (Loop.Letter == 'K') {
    std::string marker = ShoppingListMarker;
    editor.Update(Loop.Record, Loop.RecordNumber, marker);
    return;
  }
  editor.Update(Loop.Record, Loop.RecordNumber, Loop.KeyText);
  if (Loop.Letter == 'D') Loop.KeyText = RecordKeyText('D', Loop.Record);
}

void AddNewRecords(const RecordEditor& editor) {
  const ui::KeySet saved = ui::ExitKeys;
  ui::ExitKeys &= ~AddingRemovedKeys();
  do {
    ui::RecordChanged = false;
    std::memset(&Loop.Record, 0, sizeof Loop.Record);
    std::string oldName;
    editor.Edit(Loop.Record, Loop.Letter, oldName);
    if (ui::RecordChanged && state::LastExitKey != key::Quit) {
      editor.Add(Loop.Record);
      const std::string name = RecordKeyText(Loop.Letter, Loop.Record);
      RememberPosition(Loop.Letter, name);
      // The new record is where the loop goes on from.
      const std::uint8_t command = state::LastExitKey;
      SeekOrLast(name);
      state::LastExitKey = command;
    }
  } while (state::LastExitKey != key::BeginOfFile && state::LastExitKey != key::EndOfFile &&
           state::LastExitKey != key::Find && !Unwinding());
  ui::ExitKeys = saved;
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
  if (Loop.Letter == 'K') return DeleteFromShoppingList();
  if (ui::AskChoice("Delete this record", 'Y', "Delete Record") != 'Y') return;
  if (Loop.Letter == 'I') {
    std::string combo = food::SupplierSectionKey(Loop.Record.Ingredient);
    store::RemoveKey(food::IngredientComboKey, Loop.RecordNumber, combo);
    food::MarkPickerListsStale();
    EmptyShoppingList();
  }
  std::string removed = Loop.KeyText;
  store::RemoveKey(*Loop.KeyFile, Loop.RecordNumber, removed);
  store::FreeRecord(*Loop.DataFile, Loop.RecordNumber);
  food::ReopenFiles(Loop.Letter);
  ui::ShowMessage(Loop.KeyText + " deleted from file", "", 0);
  store::ResetKeyPosition(*Loop.KeyFile);
  SeekOrLast(Loop.KeyText);
}

void FindRecord() {
  std::string answer;
  if (Loop.Letter == 'D') {
    ui::PromptLine(answer, "Enter month, day of record to look up (e.g.0105)", 4,
                   ui::PrintableChars(), "", "Finding Reminders");
  } else {
    answer = food::PickRecord(Loop.Letter, Loop.KeyText);
    if (state::LastExitKey == key::Quit)
      ui::PromptLine(answer, "Enter name of record to look up", 20, ui::PrintableChars(), "",
                     "Find Record");
  }
  Loop.FindText.clear();
  Loop.FindText = answer;
  if (!Loop.FindText.empty() && !Unwinding()) {
    SeekOrLast(Loop.FindText.str());
  } else {
    Reposition();
  }
}

void ExportRecord() {
  if (food::Jobs.ExportRecord == nullptr) return;
  if (!ui::ChangeDirectory(ui::DirectoryUse::MergeTarget)) return;
  food::Jobs.ExportRecord(Loop.Letter, *Loop.DataFile, Loop.KeyText, Loop.RecordNumber);
}

void Act(const RecordEditor& editor, std::uint8_t command) {
  switch (command) {
    case key::AddRecord:
      AddNewRecords(editor);
      if (!Unwinding()) Act(editor, state::LastExitKey);
      break;
    case key::DeleteRecord: DeleteRecord(); break;
    case key::NextRecord: Step(true); break;
    case key::PreviousRecord: Step(false); break;
    case key::BeginOfFile: ToEnd(false); break;
    case key::EndOfFile: ToEnd(true); break;
    case key::Find: FindRecord(); break;
    case key::ExportRecord: ExportRecord(); break;
    default: break;
  }
}

// A pending merge or query runs on the file instead of its editor.
bool RunPendingJob(char letter, store::KeyFile& keyFile, store::DataFile& dataFile) {
  void (*job)(char, store::KeyFile&, store::DataFile&) = nullptr;
  if (ui::Menu.PendingMerge) {
    ui::Menu.PendingMerge = false;
    job = food::Jobs.MergeFile;
  } else if (food::PendingQuery) {
    food::PendingQuery = false;
    job = food::Jobs.RunQuery;
  } else {
    return false;
  }
  if (job != nullptr) job(letter, keyFile, dataFile);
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

ui::KeySet AddingRemovedKeys() {
  return ui::MakeKeySet({key::DeleteRecord, key::NextRecord, key::PreviousRecord, key::Multiply,
                         key::ExportRecord});
}

void SetRecordEditor(char letter, const RecordEditor& editor) {
  const int i = EditorIndex(letter);
  if (i >= 0) Editors[i] = editor;
}

bool HasRecordEditor(char letter) {
  const int i = EditorIndex(letter);
  if (i < 0) return false;
  const RecordEditor& e = Editors[i];
  return e.DrawScreen != nullptr && e.Edit != nullptr && e.Add != nullptr && e.Update != nullptr;
}

void ResetRecordLoop() {
  Loop.Letter = ' ';
  Loop.RecordNumber = 0;
  Loop.KeyText.clear();
  Loop.Positioned = false;
  Loop.KeyFile = nullptr;
  Loop.DataFile = nullptr;
  std::memset(&Loop.Record, 0, sizeof Loop.Record);
  Loop.FindText.clear();
}

void EditFileRecords(char letter, store::KeyFile& keyFile, store::DataFile& dataFile) {
  if (RunPendingJob(letter, keyFile, dataFile)) return;
  const RecordEditor* editor = EditorFor(letter);
  if (editor == nullptr) {
    // No editor for this file yet: back to the opening screen.
    state::StateLetter = ' ';
    return;
  }

  Loop.Letter = letter;
  Loop.KeyFile = &keyFile;
  Loop.DataFile = &dataFile;
  const ui::KeySet savedExitKeys = ui::ExitKeys;
  ui::ExitKeys = LoopExitKeys(letter);
  food::IngredientChanged = false;
  state::InRecordEditor = true;
  editor->DrawScreen(letter);
  Loop.KeyText = PositionText(letter);
  state::LastExitKey = ' ';

  if (ui::Menu.PendingImport) {
    ui::Menu.PendingImport = false;
    state::StateLetter = ' ';
    if (food::Jobs.ImportRecipes != nullptr) food::Jobs.ImportRecipes(Loop.Record.Recipe);
    ui::MenuOpen = false;
    state::InRecordEditor = false;
    ui::ExitKeys = savedExitKeys;
    return;
  }

  SeekOrLast(Loop.KeyText);
  do {
    ui::RecordChanged = false;
    std::uint8_t command;
    const bool empty = letter == 'K' ? false : store::LiveRecords(dataFile) == 0 || !Loop.Positioned;
    if (empty || state::StateLetter == 'a') {
      command = key::AddRecord;
    } else if (letter == 'K' && !Loop.Positioned) {
      state::LastExitKey = state::UnwindCode;
      state::StateLetter = 'P';
      state::PendingMessage = "No records on list";
      break;
    } else {
      store::ReadRecord(dataFile, Loop.RecordNumber, &Loop.Record);
      std::string oldName = Loop.KeyText;
      editor->Edit(Loop.Record, letter, oldName);
      StoreChanged(*editor);
      if (letter != 'K') RememberPosition(letter, RecordKeyText(letter, Loop.Record));
      command = state::LastExitKey;
    }
    Act(*editor, command);
  } while (!Unwinding());

  state::InRecordEditor = false;
  ui::ExitKeys = savedExitKeys;
}

void ConfirmLeaveRecord() {
  state::StateLetter = ' ';
  state::LastExitKey = ' ';
  if (ui::RecordChanged) {
    const char answer =
        ui::AskChoice("Modifications were made to this record. Save Modifications", 'Y',
                      "Record Editing");
    if (Unwinding()) return;
    if (answer == 'N') {
      ui::RecordChanged = false;
    } else if (answer == key::Quit) {
      state::LastExitKey = StayInRecord;
      return;
    }
  }
  state::LastExitKey = state::UnwindCode;
}

bool CheckRecordName(store::KeyFile& keyFile, const std::string& oldName,
                     const std::string& newName) {
  const std::string name = ui::Trim(newName);
  if (name.empty()) {
    const std::uint8_t k = state::LastExitKey;
    if (k == key::NextField || k == key::PreviousField || k == key::Click) {
      ui::ShowMessage("Name field must be filled in", "", 10);
      return true;
    }
    ui::RecordChanged = false;
    return false;
  }
  if (ui::UpperCase(name) == ui::UpperCase(ui::Trim(oldName))) {
    ui::ShowMessage("", "", 0);
    return false;
  }
  int ref = 0;
  std::string lookedUp = name;
  if (!store::LookUpKey(keyFile, ref, lookedUp)) {
    ui::ShowMessage("", "", 0);
    return false;
  }
  switch (state::LastExitKey) {
    case CheckNameQuietly:
      return true;
    case key::Quit:
      if (ui::AskChoice("This record name is in use. Abandon all modifications", 'Y',
                        "Record Editing") == 'Y') {
        ui::RecordChanged = false;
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
