// The settings block: 600 bytes of settings, remembered positions and last
// answers, stored inside the program file directly after the marker "QQQQQ"
// and written back at every normal end of the program.  In memory it is one
// structure with the stored layout, so saving it is a plain copy of 600 bytes.
// Loading and saving it are the start-up's and the exit's business
// (shell/settings_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/short_string.h"

namespace state {

using platform::ShortString;

struct [[gnu::packed]] SettingsBlock {
  std::uint8_t Reserved[164];          // written back exactly as read
  std::uint8_t ViewerOverstrike;       // viewer typing mode: 0 insert, 1 overstrike
  std::uint8_t Pad165;
  ShortString<15> IngredientTemplate;  // "TEMPLATE.ING"
  ShortString<15> RecipeTemplate;      // "TEMPLATE.RCP"
  ShortString<15> MealTemplate;        // "TEMPLATE.ML"
  ShortString<15> PlanTemplate;        // "TEMPLATE.PLN"
  ShortString<30> ProgramPath;         // "" or ends with a separator
  std::uint8_t Pad261;
  ShortString<30> IngredientPath;      // "" or ends with a separator
  std::uint8_t Pad293;
  ShortString<10> UserName;            // name + ", " or ""
  std::uint8_t Pad305;
  ShortString<10> UserNutrientName1;
  std::uint8_t Pad317;
  ShortString<10> UserNutrientName2;
  std::uint8_t Pad329;
  ShortString<20> LastDirectory;       // last directory accepted for merging
  std::uint8_t Pad351;
  ShortString<1> CommentChar;          // " "
  std::uint8_t DeleteOnFirstChar;      // 0
  std::uint8_t NutritionAsk;           // 1
  std::uint8_t NutritionYes;           // 1
  std::uint8_t ShowVitamins;           // 1
  std::uint8_t ShowMinerals;           // 1
  std::uint8_t ShowExchanges;          // 1
  std::uint8_t AutoFillExchanges;      // 1
  std::uint8_t Pad361;
  std::int16_t RdaSet;                 // 3: 1 INFANT, 2 CHILD, 3 ADULT, 4 PREGNANT
  std::int16_t NutritionDecimals;      // 1
  std::int16_t PrinterLinesPerPage;    // 66
  ShortString<30> UserEditor;          // ""
  std::uint8_t Pad399;
  ShortString<9> LastReminderKey;      // ""
  std::int16_t ReminderEditorField;    // 1
  ShortString<20> LastFindNamePlan;    // ""
  std::uint8_t Pad433;
  std::int16_t PlanEditorPosition1;    // 1 (1 to 3)
  std::int16_t PlanEditorPosition2;    // 1 (1 to 3)
  std::int16_t PlanEditorLine;         // 1 (1 to 24)
  ShortString<20> LastFindNameMeal;    // ""
  std::uint8_t Pad461;
  std::int16_t MealEditorPositions[3];    // field, line, column: 1, 1, 1
  ShortString<20> LastFindNameRecipe;  // ""
  std::uint8_t Pad489;
  std::int16_t RecipeEditorPositions[3];  // 1, 1, 1
  ShortString<20> LastFindNameIngredient;  // ""
  std::uint8_t Pad517;
  std::int16_t IngredientEditorField;  // 4 (1 to 27)
  std::int16_t IngredientEditorPositions[3];  // 1, 1, 1
  std::int16_t StartDay;               // 1 Sunday to 7 Saturday
  std::int16_t ListingMenuEntry;       // 1
  std::int16_t ListingSortEntry;       // 1
  ShortString<13> ListingOrderText;    // " Low First>  "
  ShortString<9> ListingFormText;      // "<Summary "
  ShortString<20> ImportFileName;      // ""
  std::uint8_t Pad577;
  std::int16_t ScreenColour;           // 1
  std::int16_t IngredientColour;       // 2
  std::int16_t RecipeColour;           // 5
  std::int16_t MealColour;             // 7
  std::int16_t PlanColour;             // 3
  std::int16_t ReminderColour;         // 4
  std::int16_t CustomSettingsEntry;    // 1
  std::int16_t SettingsSubMenuEntry;   // 1
  std::int16_t FileMenuEntry;          // 1
  std::int16_t ReminderMenuEntry;      // 1
  char PrinterPort;                    // '1'
  std::uint8_t IbmPrinter;             // 1
};

static_assert(sizeof(SettingsBlock) == 600);
static_assert(offsetof(SettingsBlock, ViewerOverstrike) == 164);
static_assert(offsetof(SettingsBlock, IngredientTemplate) == 166);
static_assert(offsetof(SettingsBlock, RecipeTemplate) == 182);
static_assert(offsetof(SettingsBlock, MealTemplate) == 198);
static_assert(offsetof(SettingsBlock, PlanTemplate) == 214);
static_assert(offsetof(SettingsBlock, ProgramPath) == 230);
static_assert(offsetof(SettingsBlock, IngredientPath) == 262);
static_assert(offsetof(SettingsBlock, UserName) == 294);
static_assert(offsetof(SettingsBlock, UserNutrientName1) == 306);
static_assert(offsetof(SettingsBlock, UserNutrientName2) == 318);
static_assert(offsetof(SettingsBlock, LastDirectory) == 330);
static_assert(offsetof(SettingsBlock, CommentChar) == 352);
static_assert(offsetof(SettingsBlock, DeleteOnFirstChar) == 354);
static_assert(offsetof(SettingsBlock, NutritionAsk) == 355);
static_assert(offsetof(SettingsBlock, NutritionYes) == 356);
static_assert(offsetof(SettingsBlock, ShowVitamins) == 357);
static_assert(offsetof(SettingsBlock, ShowMinerals) == 358);
static_assert(offsetof(SettingsBlock, ShowExchanges) == 359);
static_assert(offsetof(SettingsBlock, AutoFillExchanges) == 360);
static_assert(offsetof(SettingsBlock, RdaSet) == 362);
static_assert(offsetof(SettingsBlock, NutritionDecimals) == 364);
static_assert(offsetof(SettingsBlock, PrinterLinesPerPage) == 366);
static_assert(offsetof(SettingsBlock, UserEditor) == 368);
static_assert(offsetof(SettingsBlock, LastReminderKey) == 400);
static_assert(offsetof(SettingsBlock, ReminderEditorField) == 410);
static_assert(offsetof(SettingsBlock, LastFindNamePlan) == 412);
static_assert(offsetof(SettingsBlock, PlanEditorPosition1) == 434);
static_assert(offsetof(SettingsBlock, PlanEditorPosition2) == 436);
static_assert(offsetof(SettingsBlock, PlanEditorLine) == 438);
static_assert(offsetof(SettingsBlock, LastFindNameMeal) == 440);
static_assert(offsetof(SettingsBlock, MealEditorPositions) == 462);
static_assert(offsetof(SettingsBlock, LastFindNameRecipe) == 468);
static_assert(offsetof(SettingsBlock, RecipeEditorPositions) == 490);
static_assert(offsetof(SettingsBlock, LastFindNameIngredient) == 496);
static_assert(offsetof(SettingsBlock, IngredientEditorField) == 518);
static_assert(offsetof(SettingsBlock, IngredientEditorPositions) == 520);
static_assert(offsetof(SettingsBlock, StartDay) == 526);
static_assert(offsetof(SettingsBlock, ListingMenuEntry) == 528);
static_assert(offsetof(SettingsBlock, ListingSortEntry) == 530);
static_assert(offsetof(SettingsBlock, ListingOrderText) == 532);
static_assert(offsetof(SettingsBlock, ListingFormText) == 546);
static_assert(offsetof(SettingsBlock, ImportFileName) == 556);
static_assert(offsetof(SettingsBlock, ScreenColour) == 578);
static_assert(offsetof(SettingsBlock, IngredientColour) == 580);
static_assert(offsetof(SettingsBlock, RecipeColour) == 582);
static_assert(offsetof(SettingsBlock, MealColour) == 584);
static_assert(offsetof(SettingsBlock, PlanColour) == 586);
static_assert(offsetof(SettingsBlock, ReminderColour) == 588);
static_assert(offsetof(SettingsBlock, CustomSettingsEntry) == 590);
static_assert(offsetof(SettingsBlock, SettingsSubMenuEntry) == 592);
static_assert(offsetof(SettingsBlock, FileMenuEntry) == 594);
static_assert(offsetof(SettingsBlock, ReminderMenuEntry) == 596);
static_assert(offsetof(SettingsBlock, PrinterPort) == 598);
static_assert(offsetof(SettingsBlock, IbmPrinter) == 599);

// The block in force (loaded from the program file at start).
extern SettingsBlock Settings;

// The factory defaults.
SettingsBlock DefaultSettings();

// Where one of the program's own files (TAV.EXE, TAV.TBL, TAV.DOC, the
// documents) is: in ProgramPath when that is set; otherwise in the directory
// of the running program file when the file is there, else in the current
// directory (the name as given).
std::string ProgramDirectoryFile(std::string_view name);

}  // namespace state
