// The record loop every file is edited through.  EditFileRecords owns the
// position in a file (a record number and the key text of that record), reads
// the current record, hands it to the editor of that file, stores it when
// the editor reports a change and then carries out the command the editor
// ended with: next or previous record (wrapping at both ends), begin or end
// of file, find, add, delete, export or leave.  The editors themselves never
// move through the file.
//
// File letters: 'I' ingredients, 'R' recipes, 'M' meals, 'P' plans,
// 'D' reminders, 'K' the shopping list (ingredient records reached through
// SHOPLIST.KEY).  The shell plugs each file's editor into its letter's
// slot; a letter without an editor runs only the pending jobs (merge,
// query) and otherwise returns to the opening screen.
#pragma once

#include <cstdint>
#include <string>

#include "food/records.h"
#include "platform/short_string.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"

namespace editors {

using food::RecordBuffer;

// The editor of one file letter and its store steps.
struct RecordEditor {
  // Draws the file's screen (labels and frame) before the loop starts.
  void (*DrawScreen)(char letter);
  // Shows and edits the record; an empty oldName means a new record (the
  // editor starts from zero bytes).  Sets ui::RecordChanged when a field
  // changed and leaves the ending command in state::LastExitKey.
  void (*Edit)(RecordBuffer& record, char letter, std::string& oldName);
  // Gives a new record its number and keys (message "... added to ...").
  void (*Add)(RecordBuffer& record);
  // Writes the record back under recordNumber, replaces its keys when its
  // name differs from oldName and sets oldName to the new key text.
  void (*Update)(RecordBuffer& record, int& recordNumber, std::string& oldName);
};
void SetRecordEditor(char letter, const RecordEditor& editor);
// True when the letter's slot holds all four steps.
bool HasRecordEditor(char letter);

// The marker UpdateIngredient gets as old name in the shopping-list loop.
inline constexpr const char* ShoppingListMarker = "fROMzSHOPPINGzLIST";

// What an editor finds in LastExitKey when it must stay in the record (the
// user cancelled the question of ConfirmLeaveRecord).
constexpr std::uint8_t StayInRecord = ui::key::Nutrition;
// LastExitKey of a caller of CheckRecordName that wants the answer without
// any question or message (the recipe import).
constexpr std::uint8_t CheckNameQuietly = 100;

// The exit keys of the record editors.
ui::KeySet BaseExitKeys();
// The keys a new record cannot end with (delete, paging, multiply, export).
ui::KeySet AddingRemovedKeys();

// The loop's state during one EditFileRecords call.
struct LoopState {
  char Letter = ' ';
  int RecordNumber = 0;
  std::string KeyText;         // the record's key in the loop's key file
  bool Positioned = false;     // the last key step found an entry
  store::KeyFile* KeyFile = nullptr;
  store::DataFile* DataFile = nullptr;
  RecordBuffer Record{};
  // The last name (or date key) typed or picked in Find or Copy Other
  // Record; kept from one visit of a file to the next.
  platform::ShortString<20> FindText{};
};
extern LoopState Loop;
void ResetRecordLoop();

void EditFileRecords(char letter, store::KeyFile& keyFile, store::DataFile& dataFile);

// Esc in an editor: leave the file, asking first whether to save a changed
// record (Esc there leaves LastExitKey 14: stay in the record).
void ConfirmLeaveRecord();

// True when the editor must stay in the name field: an empty name while
// moving between fields, or a name another record of keyFile has.
bool CheckRecordName(store::KeyFile& keyFile, const std::string& oldName,
                     const std::string& newName);

}  // namespace editors
