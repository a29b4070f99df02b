// The import job: the recipes read from the text file, each shown and asked
// for in confirm mode, added or refused, and the report.
#include "maintenance/import.h"

#include <string>
#include <utility>
#include <vector>

#include "food/file_set.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "ui/errors.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace maintenance {

// Runs one recipe import from the text file named in the settings to the totals in the report.
// ImportRecipes opens the source, pulls recipes through NextRecipe, which picks the reader for the
// kind of text, and hands the accepted ones to AddImportedRecipe, which writes the outcome. The
// recipe editor is reached only through the hooks in ImportUses, each tested for null before its
// call. Import is reset at the start of a run, and every way out of ImportRecipes clears
// PendingImport and MenuOpen.
ImportHooks ImportUses{};
ImportState Import;

void ResetImport() { Import = ImportState{}; }

namespace {

constexpr const char* HelpKeyword = "IMPORT ASCII RECIPES";
constexpr int ShowRecipeMs = 2000;

void EndWithoutImport(const std::string& message) {
  ui::Menu.PendingImport = false;
  ui::MenuOpen = false;
  ui::ShowMessage(message, HelpKeyword, 10);
}

// The text file being imported, read a block at a time and one recipe at
// a time.
struct RecipeSource {
  bool MealMaster = false;
  ImportLayout Layout;
  MealMasterCursor Text;  // the layout reader uses its lines alone
};

bool NextRecipe(RecipeSource& source, ReadRecipe& recipe) {
  return source.MealMaster ? NextMealMasterRecipe(source.Text, recipe)
                           : NextLayoutRecipe(source.Layout, source.Text.Text, recipe);
}

// Opens the text file and its layout; false (after saying why) when there
// is nothing to work on.
bool OpenSource(RecipeSource& source) {
  const std::string textName = state::Settings.ImportFileName.str();
  auto unreadable = [&] {
    ui::CheckIO(ui::IoReport::NoWait);
    EndWithoutImport("Error reading " + textName);
    return false;
  };
  // Whether it is a MealMaster text decides the reader: a first look
  // through the file for a recipe header.
  TextCursor scan;
  const bool opened = OpenTextLines(scan, textName, 255);
  source.MealMaster = opened && IsMealMasterText(scan);
  if (!CloseTextLines(scan) || !opened) return unreadable();
  if (!source.MealMaster) {
    std::string layoutBytes;
    if (!ReadWholeFile(state::Settings.ProgramPath.str() + "IMPORT.RCP", layoutBytes)) {
      ui::CheckIO(ui::IoReport::NoWait);
      EndWithoutImport("Error reading IMPORT.RCP");
      return false;
    }
    std::string message;
    // The layout may have been saved in UTF-8: its columns count characters.
    const std::string layoutText = platform::Cp437FromEitherForm(layoutBytes);
    if (ParseImportLayout(SplitTextLines(layoutText, 255), source.Layout, message) != LayoutProblem::None) {
      EndWithoutImport(message);
      return false;
    }
  }
  if (!OpenTextLines(source.Text.Text, textName, 255)) return unreadable();
  return true;
}

void WriteNotes(const ReadRecipe& recipe) {
  for (const std::string& note : recipe.Notes) ui::WriteLineToOutput(note);
}

// A recipe file that can take no more records ends the import: the report
// says why, and so does a message that waits.
bool RecipeFileFull() {
  if (!store::FileFull(food::RecipeData)) return false;
  const std::string text = food::FileFullText(food::FileKind::Recipe);
  ui::WriteLineToOutput(text + ".");
  ui::ShowMessage(text, HelpKeyword, 10);
  return true;
}

void ShowRecipe(const food::RecipeRecord& record) {
  if (ImportUses.DrawRecipeLabels != nullptr) ImportUses.DrawRecipeLabels(food::FileKind::Recipe);
  if (ImportUses.DrawRecipeFields != nullptr) ImportUses.DrawRecipeFields(record, food::FileKind::Recipe);
  platform::Delay(ShowRecipeMs);
}

}  // namespace

void AddImportedRecipe(food::RecipeRecord& record, long recordCount) {
  const std::string name = record.Name.str();
  const std::string number = "Record number " + std::to_string(recordCount);
  if (name.empty()) {
    ui::WriteLineToOutput(number + " not added. NAME is blank.");
    return;
  }
  const bool inUse = ImportUses.NameInUse != nullptr && ImportUses.NameInUse(name);
  if (inUse) {
    ui::WriteLineToOutput(number + " not added. " + name + " is already in file.");
    return;
  }
  if (ImportUses.AddRecipe == nullptr) return;
  ImportUses.AddRecipe(record, food::FileKind::Recipe);
  ui::WriteLineToOutput(number + " added. " + name);
  ui::ShowMessage(name + " added to recipe file", "", 0);
  ++Import.Added;
  // The store step leaves its files to the import: they are reopened (and
  // so put on the disk) once a batch.
  if (Import.Added % ImportBatch == 0) food::ReopenFiles(food::FileKind::Recipe);
}

void ImportRecipes(food::RecipeRecord& record) {
  ResetImport();
  ui::HideCursor();
  ui::MenuOpen = true;
  RecipeSource source;
  if (!OpenSource(source)) return;
  if (!ui::OpenTempOutput()) {
    (void)CloseTextLines(source.Text.Text);
    platform::TakeIoResult();
    ui::Menu.PendingImport = false;
    ui::MenuOpen = false;
    return;
  }
  // One recipe read ahead: the questions end with the last one.
  ReadRecipe current;
  bool have = NextRecipe(source, current);
  while (have && !RecipeFileFull()) {
    ReadRecipe following;
    const bool more = NextRecipe(source, following);
    record = current.Record;
    ++Import.Read;
    if (!Import.Confirm) {
      AddImportedRecipe(record, Import.Read);
      WriteNotes(current);
    } else {
      bool stop = false;
      for (;;) {
        ShowRecipe(record);
        const char answer = ui::AskChoice("Add this to recipe file", ui::Choices::YesNo, HelpKeyword);
        if (state::Unwinding()) {
          stop = true;
          break;
        }
        if (answer == 'Y') {
          AddImportedRecipe(record, Import.Read);
          break;
        }
        if (answer == 'N') {
          ui::WriteLineToOutput("Record number " + std::to_string(Import.Read) + " NOT added as requested. " +
                                record.Name.str());
          break;
        }
        // Esc: the same recipe again.
      }
      if (stop) break;
      WriteNotes(current);
      if (!more) break;
      const char goOn = ui::AskChoice("Continue to confirm each recipe (N=add the rest, <Esc>=Quit)",
                                      ui::Choices::YesNo, HelpKeyword);
      if (state::Unwinding() || goOn == ui::key::Escape) break;
      if (goOn == 'N') Import.Confirm = false;
    }
    current = std::move(following);
    have = more;
  }
  // The recipes added since the last batch reach the disk.
  if (Import.Added % ImportBatch != 0) food::ReopenFiles(food::FileKind::Recipe);
  if (!CloseTextLines(source.Text.Text)) {
    ui::WriteLineToOutput("The text could not be read to its end: " + ui::ErrorText(platform::TakeIoResult()));
  }
  ui::WriteLineToOutput();
  ui::WriteLineToOutput("Total records  read: " + std::to_string(Import.Read));
  ui::WriteLineToOutput("Total records added: " + std::to_string(Import.Added));
  ui::Menu.PendingImport = false;
  ui::MenuOpen = false;
  ui::OutputDestination("");
}

}  // namespace maintenance
