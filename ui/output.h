// Output of reports: every listing is written to the temporary file TAV.TMP
// and then served, again and again until Esc, to the screen (the built-in
// viewer or the user's own editor), the printer or a disk file.  Existing
// text files (the documents, a file chosen with Output text file) take the
// same road under the name "TF-" + file name.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace ui {

// The name of the temporary report file and its source name.
inline constexpr const char* TempOutputName = "TAV.TMP";

// When set, the printer gets no form feeds of ours (template output).
extern bool NoPageBreaks;
// When set, the output is a file for other programs (a MealMaster export):
// a disk file gets the program's own bytes, CP437 with CR LF, in every
// locale.  Otherwise disk files and printers get text for people
// (platform::TextFor::People: UTF-8 with LF in a UTF-8 locale).
extern bool OutputForPrograms;

// Creates TAV.TMP for writing; false (after reporting) when it cannot.
bool OpenTempOutput();

// Closes TAV.TMP without serving it, for a producer that takes the text
// on itself; false (after reporting) when it could not be written whole.
bool CloseTempOutput();

// Asks for the name of a disk file (prompt, help keyword) and opens it for
// writing: a file that exists is overwritten (replaced whole once it is
// closed) or appended to, as the user answers.  False when the user gave
// no name or left, or the file cannot be written (said on the screen).
bool OpenDiskFile(platform::TextFile& target, std::string& name, const std::string& prompt,
                  const std::string& helpKeyword);

// Points the output at an existing text file, for OutputDestination("TF-" +
// name); false when it cannot be opened (nothing reported).
bool OpenTextForOutput(const std::string& name);

// Before a user's editor opens `fileName`: when it is the output file and
// texts for people are UTF-8, rewrites it in that form (UTF-8, LF line
// ends), so that the editor shows what the screen shows.  The copies to a
// printer or a disk file read either form.  Leaves the file as it was when
// the rewrite fails.
void PrepareOutputForEditor(const std::string& fileName);

// Points the output straight at the screen (at the cursor, in the current
// colours) until the next OpenTempOutput.
void OutputToScreen();

// Writers for producers.
void WriteToOutput(std::string_view text);
void WriteLineToOutput(std::string_view text = {});
// Writes count copies of c; returns the number written (1 when count <= 0).
int WriteRepeatedToOutput(int count, char c);

// Opens a printer port ("PRN", "LPT1"...) for writing; false (after
// reporting, with nothing left open) when the printer cannot be reached.
bool OpenPrinterPort(platform::TextFile& target, const std::string& port);

// Serves an existing text file (the documents, Output text file).
void OutputTextFile(const std::string& fileName);

// Closes the output file and serves it.  A sourceName that begins with "TF-"
// names an existing text file; any other name stands for TAV.TMP.
void OutputDestination(const std::string& sourceName);

}  // namespace ui
