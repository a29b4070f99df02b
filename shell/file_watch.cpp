#include "shell/file_watch.h"

#include <string>
#include <vector>

#include "food/file_check.h"
#include "food/file_table.h"
#include "platform/files.h"
#include "platform/run_marker.h"
#include "platform/runtime.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "ui/errors.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace shell {

namespace {

struct WatchState {
  bool Watching = false;
  // A marker of an unclean end was found: the files are checked at the next
  // pass of the main loop.
  bool CheckPending = false;
  // The end came while a file was in the middle of a change.
  bool EndedInChange = false;
  // Damage found and left as it is: the next start is to find the markers.
  bool KeepMarkers = false;
};

WatchState Watch;

// Tells the platform layer whether a termination signal is to leave the
// markers: a check after an unclean end not made yet, or damage left.
void PublishKept() { platform::SetMarkersKept(Watch.CheckPending || Watch.KeepMarkers); }

constexpr const char* QuestionHelp = "Key Files";

// The ingredient directory as the settings name it ("" = the current one).
std::string IngredientDirectory() { return state::Settings.IngredientPath.str(); }

// Says that another copy runs there.
void SayInUse(const std::string& where, const std::string& helpKeyword) {
  ui::ShowMessage("Another copy of TAV is running " + where, helpKeyword, 10);
}

// Marks a directory; false when another copy holds it.  An unclean end found
// there leaves the check pending.
bool Mark(const std::string& directory) {
  switch (platform::MarkDirectory(directory)) {
    case platform::MarkResult::InUse:
      return false;
    case platform::MarkResult::MarkedAfterUncleanEnd:
      Watch.CheckPending = true;
      PublishKept();
      return true;
    case platform::MarkResult::Marked:
    case platform::MarkResult::NotMarked:
      return true;
  }
  return true;
}

// Marks the directories of the start, or ends the program.
void MarkAtStart(const std::vector<std::string>& directories, const std::string& refusal) {
  Watch.Watching = true;
  for (const std::string& d : directories) {
    if (Mark(d)) continue;
    // The markers this start made go with it, unless one was left by an
    // unclean end: then all stay, for the next start to check.
    if (!Watch.CheckPending) platform::UnmarkAllDirectories();
    Watch.KeepMarkers = true;
    PublishKept();
    Watch.Watching = false;
    ui::ShowMessage(refusal + (d.empty() ? "in this directory" : "on the ingredients in " + d), "", 10);
    platform::Halt(SharingViolation);
  }
}

// The files of each kind found damaged, by kind in table order.
struct Damage {
  food::FileKind Kind;
  std::vector<std::string> Names;
};

std::vector<Damage> DamagedFiles(bool remindersOnly) {
  const std::string ingredients = IngredientDirectory();
  std::vector<Damage> damage;
  for (const food::CheckedFile& f : food::CheckFiles(".", ingredients.empty() ? "." : ingredients)) {
    if (f.Problems.empty()) continue;
    if (remindersOnly && f.Kind != food::FileKind::Reminder) continue;
    if (damage.empty() || damage.back().Kind != f.Kind) damage.push_back({f.Kind, {}});
    damage.back().Names.push_back(f.Name);
  }
  return damage;
}

// "RECIPE.DAT, RECIPE.KEY", or the first and "and others" where the whole
// list would not fit the question's box.
std::string NamesOf(const Damage& d, std::size_t room) {
  std::string names;
  for (const std::string& n : d.Names) names += (names.empty() ? "" : ", ") + n;
  if (names.size() <= room) return names;
  return d.Names.front() + " and others";
}

// The state letter of the key rebuild of a kind's files.
char RebuildLetter(food::FileKind kind) {
  switch (kind) {
    case food::FileKind::Ingredient: return '1';
    case food::FileKind::Recipe: return '2';
    case food::FileKind::Meal: return '3';
    case food::FileKind::Plan: return '4';
    case food::FileKind::Reminder: return '5';
    default: return ' ';
  }
}

// The check after an unclean end: for each kind damaged, the question and,
// on Y, its rebuild (the shopping list, which no rebuild makes, is offered
// for removal: posting a plan makes it anew).  A hot key at a question ends
// the offers and leaves its state letter for the main loop.
void CheckAfterUncleanEnd() {
  Watch.CheckPending = false;
  // A termination signal during the questions and rebuilds leaves the
  // markers; after them the end decides as usual.
  struct PublishAfter {
    ~PublishAfter() { PublishKept(); }
  } publish;
  const char letter = state::StateLetter;
  // The question's box holds 62 characters of prompt.
  constexpr std::size_t Room = 62;
  const std::string damaged = " damaged after an unclean end; ";
  const std::vector<Damage> damage = DamagedFiles(false);
  if (damage.empty()) return;
  ui::DrawScreenFrame(ui::FrameMode::Plain);
  for (const Damage& d : damage) {
    const bool shoppingList = d.Kind == food::FileKind::ShoppingList;
    const std::string offer = shoppingList ? "Delete it" : "Rebuild";
    const std::string names = NamesOf(d, Room - damaged.size() - offer.size());
    const char answer = ui::AskChoice(names + damaged + offer, ui::Choices::YesNo, QuestionHelp);
    if (state::Unwinding()) return;
    if (answer != 'Y') continue;
    if (shoppingList) {
      platform::EraseFile(food::ShoppingListFile);
      ui::CheckIO(ui::IoReport::WaitForKey);
      continue;
    }
    const char rebuild = RebuildLetter(d.Kind);
    DispatchStep run = FindDispatcher(rebuild);
    if (run == nullptr) continue;
    state::StateLetter = rebuild;
    state::LastExitKey = ' ';
    run();
    if (state::Unwinding() && state::StateLetter != ' ') return;
    state::StateLetter = letter;
    state::LastExitKey = ' ';
  }
}

}  // namespace

void WatchAtStart() { MarkAtStart({"", IngredientDirectory()}, "Another copy of TAV is running "); }

bool WatchForReminders() {
  MarkAtStart({""}, "Reminders not played: another copy of TAV is running ");
  if (!Watch.CheckPending) return true;
  Watch.CheckPending = false;
  PublishKept();
  const std::vector<Damage> damage = DamagedFiles(true);
  if (damage.empty()) return true;
  ui::ShowMessage(NamesOf(damage.front(), 30) + " damaged after an unclean end; reminders not played", "",
                  10);
  Watch.KeepMarkers = true;
  PublishKept();
  return false;
}

bool WatchCurrentDirectory(const std::string& typed) {
  if (!Watch.Watching) return true;
  if (Mark("")) return true;
  SayInUse("in " + typed, "Data Files");
  return false;
}

bool WatchIngredientDirectory(const std::string& path) {
  if (!Watch.Watching || path.empty()) return true;
  if (Mark(path)) return true;
  SayInUse("on the ingredients in " + path, "Data Files");
  return false;
}

void KeepWatch() {
  if (!Watch.Watching) return;
  platform::UnmarkDirectoriesBut({"", IngredientDirectory()});
  if (Watch.CheckPending) CheckAfterUncleanEnd();
}

void NoteHowTheRunEnds() { Watch.EndedInChange = store::FilesInChange() > 0; }

void EndWatch() {
  // A close that failed (an I/O error in the exit steps) leaves its file
  // changed: the next start checks it.
  if (Watch.EndedInChange || Watch.KeepMarkers || store::FilesInChange() > 0) return;
  platform::UnmarkAllDirectories();
}

bool Watching() { return Watch.Watching; }

void ResetWatch() {
  Watch = WatchState{};
  PublishKept();
}

}  // namespace shell
