/*
 * Copies food records one at a time from an open source file into a file of the same kind
 * elsewhere, passing over names already there. The single Merge state ties the functions together:
 * opening fills it, MergeRecord works on it, and closing releases the two target files. A
 * whole-file merge walks the source's key file and puts each record's message in a report, while
 * an export runs the same open, copy and close for one record. MergeRecord therefore needs a
 * successful OpenMergeTarget before it.
 */
#include "maintenance/merge.h"

#include <string>

#include "food/file_table.h"
#include "food/records.h"
#include "platform/files.h"
#include "ui/frame.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/menu.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace maintenance {

// One merge at a time: the state is global. Source is borrowed from the caller and not closed
// here; only the two target files belong to the merge.
MergeState Merge;

void ResetMerge() {
  CloseMergeTarget();
  Merge.Kind = food::FileKind::Ingredient;
  Merge.Source = nullptr;
  Merge.Directory.clear();
  Merge.SourceRecords = 0;
  Merge.TargetFull = false;
}

namespace {

// The files of the merged kind in the target directory (the ingredient
// files for the shopping list, which has none of its own).
food::KindFiles TargetFiles() {
  const food::KindFiles files = food::FilesOf(Merge.Kind);
  return files.Known() ? files : food::FilesOf(food::FileKind::Ingredient);
}
const food::FileDescription& TargetData() { return food::FileTable[TargetFiles().Data]; }
const food::FileDescription& TargetKey() { return food::FileTable[TargetFiles().NameKey]; }
const food::FileDescription& ComboKey() { return food::FileTable[food::SupplierSectionKeyFile]; }

std::string Caption() { return food::FileKindName(Merge.Kind, food::KindNameForm::Capitalised); }
std::string InTarget(const food::FileDescription& file) { return Merge.Directory + file.Name; }

}  // namespace

// On success both target files are open. Where the key file fails after the data file was opened
// or created, the data file is closed again, so a caller that gets false has nothing to close.
bool OpenMergeTarget(food::FileKind kind, store::DataFile& source) {
  CloseMergeTarget();
  // Kind has to be set before TargetData() and TargetKey() are called below, since both choose
  // their file description by it.
  Merge.Kind = kind;
  Merge.TargetFull = false;
  Merge.Source = &source;
  // A directory already in the settings is used without asking; the question comes only when there
  // is none.
  if (state::Settings.LastDirectory.empty() && !ui::ChangeDirectory(ui::DirectoryUse::MergeTarget))
    return false;
  Merge.Directory = platform::WithSeparator(state::Settings.LastDirectory.str());
  const food::FileDescription& data = TargetData();
  const food::FileDescription& key = TargetKey();

  if (store::OpenDataFile(Merge.TargetData, InTarget(data), data.RecordSize)) {
    // A missing key file beside an existing data file ends the attempt instead of being created:
    // with an empty key no name would be found, and records already there would be copied again.
    if (!store::OpenKeyFile(Merge.TargetKey, InTarget(key), key.KeyLength, key.AllowDuplicates)) {
      store::CloseDataFile(Merge.TargetData);
      ui::ShowMessage("Unable to locate " + InTarget(key), "", 10);
      return false;
    }
  } else {
    if (ui::AskChoice("Unable to locate " + InTarget(data) + ", create empty one", ui::Choices::YesNo,
                      "MERGING DATA FILES") != 'Y')
      return false;
    if (!store::CreateDataFile(Merge.TargetData, InTarget(data), data.RecordSize)) return false;
    if (!store::CreateKeyFile(Merge.TargetKey, InTarget(key), key.KeyLength, key.AllowDuplicates)) {
      store::CloseDataFile(Merge.TargetData);
      return false;
    }
    // Ingredients have a second key, by supplier and section. It is made empty here and closed at
    // once, because MergeRecord opens it itself for each record.
    if (kind == food::FileKind::Ingredient) {
      store::KeyFile combo;
      if (store::CreateKeyFile(combo, InTarget(ComboKey()), ComboKey().KeyLength, false))
        store::CloseKeyFile(combo);
    }
  }
  Merge.SourceRecords = store::LiveRecords(source);
  return true;
}

// Each handle is tested first, so this may be called twice or with nothing open; OpenMergeTarget
// and ResetMerge rely on that.
void CloseMergeTarget() {
  if (Merge.TargetKey.Data.Handle.IsOpen()) store::CloseKeyFile(Merge.TargetKey);
  if (Merge.TargetData.Handle.IsOpen()) store::CloseDataFile(Merge.TargetData);
}

// Returns true only when the record went in. The name is tested before the room: with a full
// target, a name already there is just skipped, and only a new name sets TargetFull and so ends
// the merge.
bool MergeRecord(const std::string& name, int recordNumber, std::string& message) {
  // The name is looked up whole, as it is filed: the comment character that
  // cuts a typed name short must not let a name already there be copied.
  int ref = 0;
  std::string lookedUp = name;
  bool added = false;
  const std::string present = name + " NOT ADDED; Already in target " + Caption() + " file";
  if (store::ExactSearch(Merge.TargetKey, ref, lookedUp)) {
    message = present;
  } else if (store::FileFull(Merge.TargetData)) {
    Merge.TargetFull = true;
    message = name + " NOT ADDED; " + food::FileFullText(Merge.Kind);
  } else {
    food::RecordBuffer record;
    food::ZeroRecord(record);
    store::ReadRecord(*Merge.Source, recordNumber, &record);
    int n = 0;
    // The data goes in before the key because the key entry needs the slot number n that storing
    // gives.
    store::StoreNewRecord(Merge.TargetData, n, &record);
    std::string key = name;
    if (!store::InsertKey(Merge.TargetKey, n, key)) {
      // A record the target cannot find by its name is not kept there.
      store::FreeRecord(Merge.TargetData, n);
      message = present;
      ui::ShowMessage(message, "", 0);
      return false;
    }
    if (Merge.Kind == food::FileKind::Ingredient) {
      store::KeyFile combo;
      if (store::OpenKeyFile(combo, InTarget(ComboKey()), ComboKey().KeyLength, false)) {
        std::string comboKey = food::SupplierSectionKey(record.Ingredient);
        store::InsertKey(combo, n, comboKey);
        store::CloseKeyFile(combo);
      }
    }
    message = name + " added to target " + Caption() + " file";
    added = true;
  }
  // A full target waits for a key: the merge ends there.
  if (Merge.TargetFull)
    ui::ShowMessage(food::FileFullText(Merge.Kind), "Data Files", 10);
  else
    ui::ShowMessage(message, "", 0);
  return added;
}

void MergeFile(food::FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile) {
  ui::DrawScreenFrame(ui::FrameMode::Processing);
  if (!OpenMergeTarget(kind, dataFile)) return;
  if (!ui::OpenTempOutput()) {
    CloseMergeTarget();
    return;
  }
  long added = 0, done = 0;
  // The walk must begin at the first entry, wherever earlier use of the key file left its
  // position.
  store::ResetKeyPosition(keyFile);
  int ref = 0;
  std::string name;
  bool more = store::NextEntry(keyFile, ref, name);
  while (more) {
    ++done;
    ui::ShowProgress("Merging", done, Merge.SourceRecords);
    std::string message;
    if (MergeRecord(name, ref, message)) ++added;
    // Written before the TargetFull test, so that the record that found no room still has its line
    // in the report.
    ui::WriteLineToOutput(message + ".");
    if (Merge.TargetFull) break;
    more = store::NextEntry(keyFile, ref, name);
    if (ui::PollKey("Merging Data Files") == ui::Polled::Stop) break;
  }
  CloseMergeTarget();
  ui::WriteLineToOutput();
  ui::WriteLineToOutput(std::to_string(added) + " record(s) added to target " + Caption() + " file.");
  // Closes the report; after an unwind it is not offered.
  ui::OutputDestination("");
}

// Both results are dropped: MergeRecord has already shown its message to the user.
void ExportRecord(food::FileKind kind, store::DataFile& dataFile, const std::string& name,
                  int recordNumber) {
  if (!OpenMergeTarget(kind, dataFile)) return;
  std::string message;
  MergeRecord(name, recordNumber, message);
  CloseMergeTarget();
}

}  // namespace maintenance
