// Merging: the records of one food file copied into the file of the same
// kind in another directory (the target, Settings.LastDirectory), skipping
// every record whose name the target already has.  The whole file through
// the file menu's "Merge TAV Data Files", one record through the editors'
// Export command.
#pragma once

#include <string>

#include "food/file_table.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace maintenance {

// The target of the merge under way.
struct MergeState {
  food::FileKind Kind = food::FileKind::Ingredient;
  store::DataFile* Source = nullptr;
  store::DataFile TargetData;
  store::KeyFile TargetKey;
  std::string Directory;  // the target directory, ending in a separator
  long SourceRecords = 0;
  bool TargetFull = false;  // the target data file holds all the slots it can
};
extern MergeState Merge;
void ResetMerge();

// Opens the target data and key file of the kind (ingredients, recipes,
// meals or plans) beside the source data file; offers to create them when
// the data file is missing.  False when there is no target to merge into.
bool OpenMergeTarget(food::FileKind kind, store::DataFile& source);
// Copies source record recordNumber under name into the open target unless
// the target has that name (looked up whole) or is full (TargetFull is then
// set); the message says which and is shown, a full target's waiting for a
// key.  A record whose key the target refuses is not kept there.
bool MergeRecord(const std::string& name, int recordNumber, std::string& message);
void CloseMergeTarget();

// The whole file, in key order, with a report of every record.
void MergeFile(food::FileKind kind, store::KeyFile& keyFile, store::DataFile& dataFile);
// One record (the editors' Export).
void ExportRecord(food::FileKind kind, store::DataFile& dataFile, const std::string& name,
                  int recordNumber);

}  // namespace maintenance
