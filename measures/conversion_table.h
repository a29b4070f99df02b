// The conversion table: the daily allowances of the chosen allowance set and
// the conversions between measurements, read from TAV.TBL in the program
// directory, and the list of measurement names the program knows.
//
// TAV.TBL is a text file of lines of up to 80 characters:
//   - leading lines beginning with '!' are comments;
//   - vitamin lines (slot 1 first), ended by one '!' line;
//   - mineral lines filling slots 1, 2, 3, 6, 7, ... (4 and 5 are never read
//     from the file), ended by a '!' line;
//   - conversion lines "factor * FROM = TO" (factor FROM make one TO), in any
//     spacing and case; '!' lines are skipped; at most 100 are read.
// The allowance of set n is the text of the 9 characters from column
// 10 x n + 10 of an allowance line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/short_string.h"

namespace measures {

using platform::ShortString;

constexpr int AllowanceSlots = 12;
constexpr int MaxConversions = 100;

struct [[gnu::packed]] ConversionEntry {
  ShortString<4> Factor;       // kept as typed; empty = unused entry
  ShortString<3> FromMeasure;  // Factor of these ...
  ShortString<3> ToMeasure;    // ... make one of these
};

struct [[gnu::packed]] ConversionTableData {
  float VitaminAllowances[AllowanceSlots];  // slot k at index k - 1; 0 = none
  float MineralAllowances[AllowanceSlots];  // slots 4 and 5 stay 0
  ConversionEntry ConversionEntries[MaxConversions];  // 0 .. ConversionCount-1
  std::int16_t ConversionCount;
  ShortString<255> MeasureList;  // "*SER*TBS*CUP*..."
};

static_assert(sizeof(ConversionEntry) == 13);
static_assert(offsetof(ConversionEntry, Factor) == 0);
static_assert(offsetof(ConversionEntry, FromMeasure) == 5);
static_assert(offsetof(ConversionEntry, ToMeasure) == 9);
static_assert(sizeof(ConversionTableData) == 48 + 48 + 1300 + 2 + 256);
static_assert(offsetof(ConversionTableData, VitaminAllowances) == 0);
static_assert(offsetof(ConversionTableData, MineralAllowances) == 48);
static_assert(offsetof(ConversionTableData, ConversionEntries) == 96);
static_assert(offsetof(ConversionTableData, ConversionCount) == 1396);
static_assert(offsetof(ConversionTableData, MeasureList) == 1398);

// The table in force; written only by LoadConversionTable and
// StoreConversion.
extern ConversionTableData ConversionTable;

// Allowances by slot number (1 to 12); 0 outside the slots.
float VitaminAllowance(int slot);
float MineralAllowance(int slot);

// TAV.TBL in the program's directory (state::ProgramDirectoryFile).
std::string TablePath();

// Fills ConversionTable from TAV.TBL for the current RdaSet.  A missing file
// asks for the program's directory; an incomplete file or one with too many
// allowance lines ends the program; on return the table is complete.
void LoadConversionTable();

// Empties the table: no allowances, no conversions, MeasureList "*SER*".
void ClearConversionTable();

// Adds a measurement name to MeasureList ("NAME*") unless "*NAME*" is in it
// already; the list is cut at 255 characters.
void AddToMeasureList(std::string_view name);

// Splits a conversion line into its entry (upper-cased, factor cut to 4,
// names to 3).  False for a line without '*' before '=' or with an empty
// factor or name.
bool ParseConversionLine(std::string_view line, ConversionEntry& entry);

// The line the program appends for an entry: one space, the factor padded to
// 5, "*  ", the from name padded to 5, "=  ", the to name.
std::string FormatConversionLine(std::string_view factor, std::string_view from,
                                 std::string_view to);

// The allowance of set `set` on an allowance line (0 when missing).
float AllowanceValue(std::string_view line, int set);

}  // namespace measures
