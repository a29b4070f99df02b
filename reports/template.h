// Template output: the listings can write every record through a template,
// a plain text file in which field markers beginning with '&' are replaced
// by the record's values, with a justification chosen per block of lines.
//
// Directive lines begin with '!' and are not printed.  One holding JUSTIFY
// sets the justification of the lines after it: the words NONE, RIGHT, LEFT
// and TRUE are looked for in that order and the last one found wins (NONE:
// values as they are; RIGHT: padded on the left to the marker's width;
// LEFT: padded on the right and cut to the width; TRUE: as LEFT, with the
// quantities of the lines right-aligned).  One holding SKIP EMPTY makes the
// lines after it that refer to recipe or plan lines (&QTYnn, &MSnn, &MMnn,
// &INGREDnn) vanish when every line they refer to is empty; KEEP EMPTY
// prints them again.  Any other '!' line is a comment.  At most 100 lines
// of 132 characters are kept.
//
// The template of each file kind is named in the settings block
// (IngredientTemplate, RecipeTemplate, MealTemplate, PlanTemplate).
#pragma once

#include <string>

#include "food/file_table.h"
#include "food/records.h"

namespace reports {

using food::FileKind;

constexpr int TemplateLines = 100;
constexpr int TemplateLineLength = 132;

// How a value takes its marker's place ("!JUSTIFY NONE", "RIGHT", "LEFT" or
// "TRUE" in the template): as it is, right-aligned or left-aligned in its
// width, or true (left-aligned, the line quantities right-aligned).
enum class Justification { None, Right, Left, True };

struct TemplateLine {
  std::string Text;
  reports::Justification Justification;
  bool SkipEmpty;
  // Found once as the line is read: whether it holds an '&' (a marker may
  // begin there) and "&DIRECTIONS".
  bool HasMarker;
  bool HasDirections;
};

// The template of the listing in progress.
struct TemplateText {
  TemplateLine Lines[TemplateLines];
  int Count;
  void Reset();
};
extern TemplateText LoadedTemplate;

// Asks for the template of the food file, offering the one
// in the settings; a wildcard lists the matching files.  The choice is kept
// in the settings; false when the user cancelled.
bool ChooseTemplate(FileKind kind);

// Reads the file's template; the I/O result (0 = read).
int LoadTemplate(FileKind kind);
// The same for the template of that name.
int LoadTemplateFile(const std::string& name);
// The same before a listing in template form: false when it could not be
// read; the output then has no page breaks (the template lays out the page),
// and a MealMaster template's output is a file for other programs
// (ui::OutputForPrograms).
bool LoadTemplateForListing(FileKind kind);

// Writes one record (as read from its file, meals in recipe form) through
// the template to the report output.
void FillTemplate(FileKind kind, const void* record);

// Replaces the marker of markerLength characters at position p of line by
// value as the justification says (width is the value's width); with
// zeroForEmpty an empty value is written "0".  The line stays at most 132
// characters.  Returns the length of the value put in (before that cut).
std::size_t ReplaceMarker(std::string& line, std::size_t p, int markerLength, int width, std::string value,
                   Justification justification, bool zeroForEmpty);

// The template name kept for the file kind.
std::string TemplateName(FileKind kind);

}  // namespace reports
