// The record loop every file is edited through.  EditFileRecords owns the
// position in a file (a record number and the key text of that record), reads
// the current record, hands it to the editor of that file, stores it when
// the editor reports a change and then carries out the command the editor
// ended with: next or previous record (wrapping at both ends), begin or end
// of file, find, add, delete, export or leave.  The editors themselves never
// move through the file.
//
// The loop runs on a food::FileKind: the ingredients, recipes, meals, plans,
// reminders or the shopping list (ingredient records reached through
// SHOPLIST.KEY).  The shell plugs each file's editor into its kind's slot;
// a kind without an editor runs only the pending jobs (merge, query) and
// otherwise returns to the opening screen.
#pragma once

#include <cstdint>
#include <string>

#include "food/file_table.h"
#include "food/picker.h"
#include "food/records.h"
#include "platform/short_string.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"

namespace editors {

using food::FileKind;
using food::RecordBuffer;

// The editor of one file kind and its store steps.
struct RecordEditor {
  // Draws the file's screen (labels and frame) before the loop starts.
  void (*DrawScreen)(FileKind kind);
  // Shows and edits the record, its fields ending on exitKeys; an empty
  // oldName means a new record (the editor starts from zero bytes).
  // enteredWith is the key that led to the record (the command the editor
  // ended with on the record before, or the key that ended the question of
  // Find or Export).  Returns the command it ended with and whether the
  // record changed.
  ui::EditEnd (*Edit)(RecordBuffer& record, FileKind kind, std::string& oldName,
                      const ui::KeySet& exitKeys, std::uint8_t enteredWith);
  // Gives a new record its number and keys (message "... added to ...").
  void (*Add)(RecordBuffer& record);
  // Writes the record back under recordNumber, replaces its keys when its
  // name differs from oldName and sets oldName to the new key text.
  void (*Update)(RecordBuffer& record, int& recordNumber, std::string& oldName);
};
void SetRecordEditor(FileKind kind, const RecordEditor& editor);
// True when the kind's slot holds all four steps.
bool HasRecordEditor(FileKind kind);


// The exit keys of the record editors.
ui::KeySet BaseExitKeys();
// The keys a new record cannot end with (delete, paging, multiply, export).
ui::KeySet AddingRemovedKeys();

// The loop's state during one EditFileRecords call.
struct LoopState {
  FileKind Kind = FileKind::Ingredient;
  int RecordNumber = 0;
  std::string KeyText;         // the record's key in the loop's key file
  bool Positioned = false;     // the last key step found an entry
  store::KeyFile* KeyFile = nullptr;
  store::DataFile* DataFile = nullptr;
  ui::KeySet ExitKeys;         // the exit keys of the file's editor
  RecordBuffer Record{};
  // The last name (or date key) typed or picked in Find or Copy Other
  // Record; kept from one visit of a file to the next.
  platform::ShortString<20> FindText{};
};
extern LoopState Loop;
void ResetRecordLoop();

void EditFileRecords(FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile);

// Esc in an editor: leave the file, asking first whether to save a changed
// record ('N' clears changed).  Returns the unwind code (the file is left
// for the opening screen), or key::StayInRecord when the question was left
// with Esc.
std::uint8_t ConfirmLeaveRecord(bool& changed);

// Copy Other Record: the record to copy from, chosen from the list of
// names (opened at start) or, when the list is left with Esc, typed; the
// name is kept in Loop.FindText.  Returns its record number in keyFile, or
// 0 when no name was given, after an unwind, or when it is not there (the
// message "record not found" says so).
int PickRecordToCopy(food::PickerList list, const std::string& start, store::KeyFile& keyFile);

// How CheckRecordName answers: Ask the user, or Quietly: no question and no
// message about a name in use (the recipe import).
enum class NameCheck { Ask, Quietly };
// True when the editor must stay in the name field: an empty name left with
// a key that moves between fields (endedWith), or a name another record of
// keyFile has (the whole name, as its key will be stored: the comment
// character does not cut it).  An empty name left otherwise, and a name in use left with
// Esc when the user abandons the modifications, clear changed.
bool CheckRecordName(store::KeyFile& keyFile, const std::string& oldName, const std::string& newName,
                     std::uint8_t endedWith, bool& changed, NameCheck how = NameCheck::Ask);

}  // namespace editors
