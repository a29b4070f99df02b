/*
 * Supplies the settings in force and finds the program's own files. The global block starts out as
 * the factory defaults, so a program file without a marker still leaves usable values. The file
 * lookup reads ProgramPath from that same block, so its answer can change once the settings are
 * loaded.
 */
#include <cstring>

#include "state/settings_block.h"

#include "platform/files.h"
#include "platform/runtime.h"

namespace state {

SettingsBlock DefaultSettings() {
  SettingsBlock s;
  // Clears the padding and Reserved too, so the 600 bytes that get saved hold no stray memory.
  // Fields not set below stay zero.
  std::memset(&s, 0, sizeof s);
  s.IngredientTemplate = "TEMPLATE.ING";
  s.RecipeTemplate = "TEMPLATE.RCP";
  s.MealTemplate = "TEMPLATE.ML";
  s.PlanTemplate = "TEMPLATE.PLN";
  s.CommentChar = " ";
  s.NutritionAsk = 1;
  s.NutritionYes = 1;
  s.ShowVitamins = 1;
  s.ShowMinerals = 1;
  s.ShowExchanges = 1;
  s.AutoFillExchanges = 1;
  s.RdaSet = 3;
  s.NutritionDecimals = 1;
  s.PrinterLinesPerPage = 66;
  s.ReminderEditorField = 1;
  s.PlanEditorPosition1 = 1;
  s.PlanEditorPosition2 = 1;
  s.PlanEditorLine = 1;
  for (int i = 0; i < 3; ++i) {
    s.MealEditorPositions[i] = 1;
    s.RecipeEditorPositions[i] = 1;
    s.IngredientEditorPositions[i] = 1;
  }
  s.IngredientEditorField = 4;
  s.StartDay = 1;
  s.ListingMenuEntry = 1;
  s.ListingSortEntry = 1;
  s.ListingOrderText = " Low First>  ";
  s.ListingFormText = "<Summary ";
  s.ScreenColour = 1;
  s.IngredientColour = 2;
  s.RecipeColour = 5;
  s.MealColour = 7;
  s.PlanColour = 3;
  s.ReminderColour = 4;
  s.CustomSettingsEntry = 1;
  s.SettingsSubMenuEntry = 1;
  s.FileMenuEntry = 1;
  s.ReminderMenuEntry = 1;
  s.PrinterPort = '1';
  s.IbmPrinter = 1;
  return s;
}

SettingsBlock Settings = DefaultSettings();

std::string ProgramDirectoryFile(std::string_view name) {
  // ProgramPath brings its own trailing separator, so the name is simply appended; whether the
  // file exists is not looked at here.
  if (!Settings.ProgramPath.empty()) return Settings.ProgramPath.str() + std::string(name);
  const std::string program = platform::ProgramFile();
  const std::size_t slash = program.rfind(platform::PathSeparator);
  if (slash != std::string::npos) {
    std::string beside = program.substr(0, slash + 1) + std::string(name);
    if (platform::FileExists(beside)) return beside;
  }
  return std::string(name);
}

}  // namespace state
