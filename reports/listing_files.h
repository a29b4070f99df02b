// What the listing steps share: reading a record of the listed kind (its
// files are food::GlobalsOf(kind)) and its figures, and the scratch and
// query key files of one listing.
#pragma once

#include <string>

#include "food/file_set.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace reports {

using food::FileKind;
using food::RecordBuffer;

// Reads record ref of the listed file; false for a number outside the file
// or a slot that holds no record.  A meal is read into recipe form.
bool ReadListed(const food::KindGlobals& files, int ref, RecordBuffer& buffer);
std::string RecordName(FileKind kind, const RecordBuffer& buffer);
// The figures of a record as read from its file (meals in recipe form): an
// ingredient's made from its texts, the stored ones of the other files.
nutrition::NutrientTotals RecordTotals(FileKind kind, const void* record);

// Opens the saved query file of the listed kind; false (after the message)
// when there is none.
bool OpenQueryFile();
long CountEntries(store::KeyFile& file);

// Puts a walk of a key file back on key (after look-ups moved it).
void RestorePosition(store::KeyFile& file, const std::string& key);

// Closes TAVSORT.KEY and the query file when they are open.
void CloseListingFiles();

}  // namespace reports
