// Where the modules meet the spine.  A module that has a start-up step, a
// state letter to run or the conversion table adds its one line here.
#include "shell/modules.h"

#include <cstring>

#include "measures/conversion_table.h"
#include "shell/main_loop.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace shell {

void (*MarkCachedListsStale)() = nullptr;

void InitModules() {
  // Record store, file set (chains its exit step), reminders (chains its
  // exit step), in this order.
}

void InitInterface() {
  ui::SelectBoxCharacters(true);
  ui::InstallMenus();
}

void LoadConversionTable() { measures::LoadConversionTable(); }

namespace {

struct Dispatcher {
  const char* Letters;  // upper-cased state letters
  DispatchStep Run;
};

const Dispatcher Dispatchers[] = {
    {" ", MainScreenLoop},
    {"D", ApplyDirectoryChange},
    // file set:  {"1234IRMPAC", food::FileSetDispatcher},
    // reminders: {"5ELY", reminders::ReminderDispatcher},
};

}  // namespace

DispatchStep FindDispatcher(char upperLetter) {
  for (const Dispatcher& d : Dispatchers) {
    if (upperLetter != '\0' && std::strchr(d.Letters, upperLetter) != nullptr) return d.Run;
  }
  return nullptr;
}

}  // namespace shell
