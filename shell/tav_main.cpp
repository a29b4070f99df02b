// TAV, the food manager.
#include "platform/command_line.h"
#include "platform/runtime.h"
#include "shell/main_loop.h"
#include "shell/modules.h"

namespace {

constexpr platform::ProgramAbout About = {
    "tav", "[B] [I | R | M | P | Y]",
    "Larderon, the food manager: ingredients with nutrition and cost, recipes\n"
    "with sub-recipes, meals, weekly plans, a costed shopping list, reports,\n"
    "templates and reminders.  It needs a terminal of at least 80 x 25: F10\n"
    "opens the menu, F1 gives help, Alt-X leaves.\n"
    "\n"
    "The parameter (the second when there are two, else the first) is a\n"
    "command letter, in either case:\n"
    "  I, R, M, P   start in the ingredient, recipe, meal or plan editor\n"
    "  Y            play the reminders due today and end\n"
    "  other        start at the opening screen\n"
    "A first parameter that begins with B runs in black and white, so\n"
    "\"tav B R\" opens the recipe editor in black and white.\n"
    "\n"
    "The settings are kept inside the program file itself.  The manual page\n"
    "tav.1 says more (man -l tav.1).\n"};

}  // namespace

int main(int argc, char** argv) {
  // --help and --version are answered before anything else, without a
  // terminal.
  platform::CommandLine line = platform::ReadCommandLine(argc, argv, About);
  if (line.EndWith) return *line.EndWith;
  // Every hook is set before anything runs (and, in a debug or test build,
  // checked while the terminal is still the user's, so that what the check
  // says stays on it).
  shell::WireHooks();
  shell::CheckHooks();
  std::vector<std::string> parameters = platform::StartPlatform(line.Count(), line.Arguments.data());
  shell::RunProgram(parameters);
  platform::Halt(0);
}
