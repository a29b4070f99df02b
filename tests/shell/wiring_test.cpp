// The hooks are wired in one place, and the start-up check of the debug and
// test builds names every hook left empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/record_loop.h"
#include "food/file_set.h"
#include "shell/modules.h"
#include "ui/screen.h"

namespace {

using Names = std::vector<std::string>;

TEST(Wiring, TheWiringLeavesNoHookEmpty) {
  shell::WireHooks();
  EXPECT_EQ(shell::EmptyHooks(), Names{});
  shell::CheckHooks();  // returns: the program goes on
}

TEST(Wiring, TheCheckNamesEachEmptyHook) {
  shell::WireHooks();
  food::Jobs.RunQuery = nullptr;
  ui::ShowHelpHook = nullptr;
  editors::RecordEditor half{};
  half.Edit = [](food::RecordBuffer&, food::FileKind, std::string&, const ui::KeySet&, std::uint8_t) {
    return ui::EditEnd{};
  };
  editors::SetRecordEditor(food::FileKind::Plan, half);  // a slot counts only with all four steps
  EXPECT_EQ(shell::EmptyHooks(),
            (Names{"food::Jobs.RunQuery", "ui::ShowHelpHook", "editors::SetRecordEditor(FileKind::Plan)"}));
#ifdef LARDERON_CHECK_HOOKS
  EXPECT_EXIT(shell::CheckHooks(), ::testing::ExitedWithCode(1),
              "tav: the hook food::Jobs.RunQuery is not wired\n"
              "tav: the hook ui::ShowHelpHook is not wired\n"
              "tav: the hook editors::SetRecordEditor\\(FileKind::Plan\\) is not wired\n");
#endif
  shell::WireHooks();
  EXPECT_EQ(shell::EmptyHooks(), Names{});
}

}  // namespace
