// The ingredient editor's field order, mouse targets and commands, and the
// shopping-list loop, run in-process on a small ingredient file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editors/ingredient_editor.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"

namespace {

class IngredientCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("", true);
    store::InitPagePool();
    food::ResetPicker();
    editors::ResetRecordLoop();
    shell::WireRecordEditors();
    measures::ClearConversionTable();
    ASSERT_TRUE(store::CreateDataFile(food::IngredientData, "INGRED.DAT", 423));
    ASSERT_TRUE(store::CreateKeyFile(food::IngredientNameKey, "INGRED.KEY", 20, false));
    ASSERT_TRUE(store::CreateKeyFile(food::IngredientComboKey, "INGOVER.KEY", 50, false));
    for (food::FileId id : {food::IngredientDataFile, food::IngredientKeyFile,
                            food::SupplierSectionKeyFile})
      food::FileOpen[id] = true;
    for (const char* name : {"APPLE", "BREAD", "CORN"}) Add(name);
  }
  void TearDown() override {
    food::CloseFileSet();
    CheckEveryFoodFile();
  }

  int Add(const std::string& name, const std::string& supplier = "", const std::string& section = "") {
    food::IngredientRecord r;
    food::ZeroRecord(r);
    r.Name = name;
    r.Measurement = "LB";
    r.Supplier = supplier;
    r.Section = section;
    int n = 0;
    store::StoreNewRecord(food::IngredientData, n, &r);
    std::string key = name, combo = food::SupplierSectionKey(r);
    store::InsertKey(food::IngredientNameKey, n, key);
    store::InsertKey(food::IngredientComboKey, n, combo);
    numbers_.push_back(n);
    return n;
  }

  // Edits a record of the file (as the record loop would hand it over) and
  // returns the field the editor ended on.
  int EditFrom(int field, const std::string& script, food::IngredientRecord* out = nullptr) {
    state::Settings.IngredientEditorField = static_cast<std::int16_t>(field);
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, numbers_[1], &r);
    std::string oldName = r.Name.str();
    platform::AppendScript(script);
    editors::EditIngredient(r, editors::IngredientMode::Editing, oldName, editors::BaseExitKeys());
    if (out) *out = r;
    return state::Settings.IngredientEditorField;
  }

  // The record loop on the file from the record named `at`, the editor on
  // `field`, running the script.
  static void RunLoop(const std::string& at, int field, const std::string& script) {
    state::Settings.LastFindNameIngredient = at;
    state::Settings.IngredientEditorField = static_cast<std::int16_t>(field);
    platform::AppendScript(script);
    editors::EditFileRecords(food::FileKind::Ingredient, food::IngredientNameKey, food::IngredientData);
  }

  static std::vector<KeyFileEntry> Entries(store::KeyFile& file) {
    std::vector<KeyFileEntry> entries;
    store::ResetKeyPosition(file);
    KeyFileEntry e;
    while (store::NextEntry(file, e.Record, e.Key)) entries.push_back(e);
    return entries;
  }

  testsupport::ScratchDir dir_;
  std::vector<int> numbers_;
};

TEST_F(IngredientCommands, FieldsFollowEachOtherPastTheClosedOnes) {
  struct Case {
    bool AutoFill;
    const char* User1;
    const char* User2;
    int From;
    const char* Script;
    int Ends;
  };
  const Case cases[] = {
      {true, "", "", 0, "Shift-Tab PgDn", 25},      // past both exchange lines
      {false, "", "", 0, "Shift-Tab PgDn", 27},
      {false, "", "", 27, "End Enter PgDn", 0},       // from the last exchange: the name
      {true, "", "", 25, "Ctrl-PgDn", 25},
      {true, "", "", 12, "Enter PgDn", 15},            // no user nutrients
      {true, "", "Iodine", 12, "Enter PgDn", 14},
      {true, "Iodine", "", 12, "Enter PgDn", 13},
      {true, "", "", 15, "Up PgDn", 12},
  };
  for (const Case& c : cases) {
    state::Settings.AutoFillExchanges = c.AutoFill;
    state::Settings.UserNutrientName1 = c.User1;
    state::Settings.UserNutrientName2 = c.User2;
    state::Settings.IngredientEditorPositions[2] = 8;
    EXPECT_EQ(EditFrom(c.From, c.Script), c.Ends) << c.From << " " << c.Script;
  }
}

TEST_F(IngredientCommands, AClickChoosesTheFieldUnderThePointer) {
  struct Case {
    int Line, Column;
    bool AutoFill;
    int Field;
    int Item;  // vitamin, mineral or exchange position; 0 = not looked at
  };
  const Case cases[] = {
      {5, 10, true, 0, 0},  {5, 40, true, 1, 0},   {5, 60, true, 2, 0},  {7, 10, true, 4, 0},
      {7, 20, true, 5, 0},  {7, 30, true, 6, 0},   {7, 50, true, 7, 0},  {8, 50, true, 10, 0},
      {9, 30, true, 3, 0},  {10, 60, true, 20, 0}, {11, 30, true, 16, 0}, {13, 30, true, 18, 0},
      {15, 40, true, 23, 2}, {16, 60, true, 24, 10}, {19, 44, true, 25, 5},
      {21, 45, false, 26, 2}, {22, 60, false, 27, 8}, {22, 60, true, 0, 0}, {21, 45, true, 3, 0},
  };
  for (const Case& c : cases) {
    state::Settings.AutoFillExchanges = c.AutoFill;
    const std::string script = "click " + std::to_string(c.Line) + " " + std::to_string(c.Column) + " PgDn";
    EXPECT_EQ(EditFrom(3, script), c.Field) << c.Line << "," << c.Column;
    const int line = c.Field == 25 ? 1 : c.Field >= 26 ? 2 : 0;  // minerals, exchanges, vitamins
    const int item = state::Settings.IngredientEditorPositions[line];
    if (c.Item != 0) {
      EXPECT_EQ(item, c.Item) << c.Line << "," << c.Column;
    }
  }
}

TEST_F(IngredientCommands, MultiplyRescalesToTheNewMeasurement) {
  food::IngredientRecord r;
  store::ReadRecord(food::IngredientData, numbers_[1], &r);
  r.Cost = "1.5";
  r.Fat = "10";
  food::InStock(r) = "4";
  r.Vitamins[5] = "6";
  r.VolumeQuantity = "2";
  store::WriteRecord(food::IngredientData, numbers_[1], &r);

  // Esc leaves everything as it was and stays in the record.
  platform::AppendScript("\"OZ\" Esc");
  bool changed = false;
  EXPECT_EQ(editors::MultiplyIngredient(r, changed), ui::key::Multiply);
  EXPECT_FALSE(changed);
  EXPECT_EQ(r.Measurement.str(), "LB");

  platform::AppendScript("\"OZ\" Enter \"2\" Enter");
  EXPECT_EQ(editors::MultiplyIngredient(r, changed), ui::key::Multiply);
  EXPECT_TRUE(changed);
  EXPECT_EQ(r.Measurement.str(), "OZ");
  EXPECT_EQ(r.Cost.str(), "3.00");
  EXPECT_EQ(r.Fat.str(), "20");
  EXPECT_EQ(food::InStock(r).str(), "2");
  EXPECT_EQ(r.Vitamins[5].str(), "12");
  EXPECT_EQ(r.VolumeQuantity.str(), "4");

  // No new measurement: the old one stays, the figures are still scaled.
  platform::AppendScript("Enter \"2\" Enter");
  editors::MultiplyIngredient(r, changed);
  EXPECT_EQ(r.Measurement.str(), "OZ");
  EXPECT_EQ(r.Fat.str(), "40");
}

// A recipe line's Alt-A asks for the ingredient it names: the loop starts a
// new record with that name, which is stored even when nothing is typed.
TEST_F(IngredientCommands, ARecordAskedForFromALineStartsNewWithItsName) {
  food::HandedOverName = "NEW THING";
  state::StateLetter = 'a';
  platform::AppendScript("Esc \"Y\"");
  editors::EditFileRecords(food::FileKind::Ingredient, food::IngredientNameKey, food::IngredientData);
  EXPECT_EQ(store::LiveRecords(food::IngredientData), 4);
  int ref = 0;
  std::string name = "NEW THING";
  EXPECT_TRUE(store::LookUpKey(food::IngredientNameKey, ref, name));
  EXPECT_EQ(state::Settings.LastFindNameIngredient.str(), "NEW THING");
  EXPECT_EQ(state::StateLetter, ' ');
}

// A deleted ingredient is gone from the lists opened after it, though they
// were loaded before: its name, and the supplier and section only it had.
TEST_F(IngredientCommands, ADeletedIngredientIsGoneFromEveryList) {
  Add("DATES", "Grocer", "Dried");
  Add("EGGS", "Farm", "Cold");
  Add("FETA", "Farm", "Cold");
  using Names = std::vector<std::string>;
  auto listed = [](food::PickerList list) {
    platform::AppendScript("Esc");
    food::PickRecord(list, "");
    Names names;
    for (int i = 0; i < food::Picker.Count; ++i) names.push_back(food::Picker.Names[i].str());
    return names;
  };
  EXPECT_EQ(listed(food::PickerList::Ingredients), (Names{"APPLE", "BREAD", "CORN", "DATES", "EGGS", "FETA"}));
  EXPECT_EQ(listed(food::PickerList::Suppliers), (Names{"FARM", "GROCER"}));
  EXPECT_EQ(listed(food::PickerList::Sections), (Names{"COLD", "DRIED"}));
  struct Case {
    const char* Deleted;
    Names Ingredients, Suppliers, Sections;
  };
  const Case cases[] = {
      {"DATES", {"APPLE", "BREAD", "CORN", "EGGS", "FETA"}, {"FARM"}, {"COLD"}},
      {"EGGS", {"APPLE", "BREAD", "CORN", "FETA"}, {"FARM"}, {"COLD"}},  // FETA has them too
      {"APPLE", {"BREAD", "CORN", "FETA"}, {"FARM"}, {"COLD"}},
  };
  for (const Case& c : cases) {
    state::Settings.LastFindNameIngredient = c.Deleted;
    state::StateLetter = 'I';
    platform::AppendScript("Ctrl-D \"Y\" Esc");
    editors::EditFileRecords(food::FileKind::Ingredient, food::IngredientNameKey, food::IngredientData);
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Deleted;
    EXPECT_EQ(listed(food::PickerList::Ingredients), c.Ingredients) << c.Deleted;
    EXPECT_EQ(listed(food::PickerList::Suppliers), c.Suppliers) << c.Deleted;
    EXPECT_EQ(listed(food::PickerList::Sections), c.Sections) << c.Deleted;
  }
}

TEST_F(IngredientCommands, TheShoppingListChangesQuantitiesAndDeletesEntries) {
  store::KeyFile list;
  ASSERT_TRUE(store::CreateKeyFile(list, "SHOPLIST.KEY", 50, false));
  for (int n : {numbers_[0], numbers_[2]}) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, n, &r);
    std::string key = food::SupplierSectionKey(r);
    store::InsertKey(list, n, key);
  }
  // APPLE gets 3; CORN is deleted from the list; Esc ends the list.
  platform::AppendScript("\"3\" PgDn Ctrl-D Esc");
  state::StateLetter = 'P';
  editors::EditFileRecords(food::FileKind::ShoppingList, list, food::IngredientData);
  EXPECT_EQ(state::LastExitKey, state::UnwindCode);
  food::IngredientRecord apple;
  store::ReadRecord(food::IngredientData, numbers_[0], &apple);
  EXPECT_FLOAT_EQ(apple.ShoppingQuantity, 3);
  EXPECT_EQ(apple.Name.str(), "APPLE");

  // An empty quantity keeps the stored one; deleting the last entry ends
  // the list.
  platform::AppendScript("Enter Ctrl-D");
  editors::EditFileRecords(food::FileKind::ShoppingList, list, food::IngredientData);
  EXPECT_EQ(state::PendingMessage.str(), "No more records on list");
  store::ReadRecord(food::IngredientData, numbers_[0], &apple);
  EXPECT_FLOAT_EQ(apple.ShoppingQuantity, 3);

  state::PendingMessage.clear();
  editors::EditFileRecords(food::FileKind::ShoppingList, list, food::IngredientData);
  EXPECT_EQ(state::PendingMessage.str(), "No records on list");
  EXPECT_EQ(state::StateLetter, 'P');
  store::CloseKeyFile(list);
}

TEST_F(IngredientCommands, DeletingARecordWhoseNameWasClearedRemovesItsStoredKeys) {
  // F4 on the name of BREAD, then Ctrl-D "Y": the record goes with both
  // its keys (those of BREAD as stored).
  RunLoop("BREAD", editors::field::Name, "F4 Ctrl-D \"Y\" Esc");
  EXPECT_EQ(store::LiveRecords(food::IngredientData), 2);
  for (store::KeyFile* key : {&food::IngredientNameKey, &food::IngredientComboKey}) {
    const std::vector<KeyFileEntry> entries = Entries(*key);
    ASSERT_EQ(entries.size(), 2u);
    for (const KeyFileEntry& e : entries) EXPECT_NE(e.Record, numbers_[1]) << e.Key;
  }
}

TEST_F(IngredientCommands, AnUpdateReplacesTheSupplierKeyOfTheStoredRecord) {
  // A record stored without a name (by an older program, or a damaged
  // file): the editor takes it for a new one, and the update that names it
  // must still take the old supplier key from the record as stored.
  food::IngredientRecord nameless;
  store::ReadRecord(food::IngredientData, numbers_[1], &nameless);
  std::string key = "BREAD";
  ASSERT_TRUE(store::RemoveKey(food::IngredientNameKey, numbers_[1], key));
  key = food::SupplierSectionKey(nameless);
  ASSERT_TRUE(store::RemoveKey(food::IngredientComboKey, numbers_[1], key));
  nameless.Name.clear();
  store::WriteRecord(food::IngredientData, numbers_[1], &nameless);
  key = "";
  store::InsertKey(food::IngredientNameKey, numbers_[1], key);
  key = food::SupplierSectionKey(nameless);
  store::InsertKey(food::IngredientComboKey, numbers_[1], key);

  RunLoop("", editors::field::Name, "\"PLANTAIN\" PgDn Esc");
  food::IngredientRecord named;
  store::ReadRecord(food::IngredientData, numbers_[1], &named);
  EXPECT_EQ(named.Name.str(), "PLANTAIN");
  int entries = 0;
  for (const KeyFileEntry& e : Entries(food::IngredientComboKey)) entries += e.Record == numbers_[1];
  EXPECT_EQ(entries, 1);
}

TEST_F(IngredientCommands, AChangedSupplierOrNameMovesTheShoppingListEntry) {
  store::KeyFile list;
  ASSERT_TRUE(store::CreateKeyFile(list, food::ShoppingListFile, food::ShoppingListKeyLength, false));
  for (int n : {numbers_[0], numbers_[1]}) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, n, &r);
    std::string key = food::SupplierSectionKey(r);
    store::InsertKey(list, n, key);
  }
  store::CloseKeyFile(list);

  // BREAD to another supplier, then APPLE renamed; CORN is not on the list.
  RunLoop("BREAD", editors::field::Supplier, "Ctrl-U \"Corner Shop\" PgDn Esc");
  RunLoop("APPLE", editors::field::Name, "Ctrl-U \"APPLES\" PgDn Esc");
  RunLoop("CORN", editors::field::Supplier, "Ctrl-U \"Corner Shop\" PgDn Esc");

  ASSERT_TRUE(store::OpenKeyFile(list, food::ShoppingListFile, food::ShoppingListKeyLength, false));
  const std::vector<KeyFileEntry> entries = Entries(list);
  store::CloseKeyFile(list);
  ASSERT_EQ(entries.size(), 2u);
  std::map<int, std::string> keyOf;
  for (const KeyFileEntry& e : entries) keyOf[e.Record] = e.Key;
  for (int n : {numbers_[0], numbers_[1]}) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, n, &r);
    EXPECT_EQ(keyOf[n], food::SupplierSectionKey(r));
  }
  EXPECT_EQ(keyOf.count(numbers_[2]), 0u);
}

TEST_F(IngredientCommands, ANameChosenFromTheListIsFoundWholeWhateverTheCommentCharacter) {
  // With 'R' as the comment character a typed BREAD is looked up as "B";
  // chosen from the list it is a key of the file, and Copy finds it.
  food::IngredientRecord bread;
  store::ReadRecord(food::IngredientData, numbers_[1], &bread);
  bread.Description = "baked daily";
  store::WriteRecord(food::IngredientData, numbers_[1], &bread);
  state::Settings.CommentChar = "R";
  shell::WireStore();  // look-ups ask the settings for it
  RunLoop("CORN", editors::field::Description, "Alt-C Down Enter PgDn Esc");
  food::IngredientRecord corn;
  store::ReadRecord(food::IngredientData, numbers_[2], &corn);
  EXPECT_EQ(corn.Name.str(), "CORN");
  EXPECT_EQ(corn.Description.str(), "baked daily");
}

}  // namespace
