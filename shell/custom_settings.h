// The Custom Settings dialogs: the one place where the user changes the
// settings block.  Every change is made in memory at once and reaches the
// program file at the next normal end of the program.
#pragma once

#include <cstdint>
#include <string>

#include "ui/field.h"

namespace shell {

void CustomSettings();
// Edits one value in place on a menu line, with Tab, Enter, Esc and the unwind code as the exit
// keys; Esc gives the old value back.  Returns the key that ended the edit.  A path or a
// program name takes ui::NameChars.
std::uint8_t EditSettingText(std::string& text, int column, int line, int maxLength, int rightColumn,
                             const std::string& helpKeyword,
                             const ui::FieldChars& chars = ui::PrintableChars());
void NutritionOptions();
void PrinterSetup();
void FileColours();

// Whether a User Editor setting has the form of a program name: it holds
// ".EXE" or ".COM" (any case), or it names an executable file that has no
// extension at all.
bool NamesEditorProgram(const std::string& path);

}  // namespace shell
