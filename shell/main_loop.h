// The spine of the program: start-up, the command letter, the main loop on
// the state letter and the exit handler.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Runs the program on its command parameters (argv[1..]); returns when the
// state letter became 'X' and the settings were saved.
void RunProgram(const std::vector<std::string>& parameters);

// The parameter that carries the command letter: the second when there are
// two or more, else the first; a single space when there is none.
std::string ChooseCommandText(const std::vector<std::string>& parameters);

// The main loop: dispatches on the state letter until it is 'X'.
void MainLoop();

// The ' ' state: the opening screen.
void MainScreenLoop();

// The 'D' state: changes to the directory held in DirectoryDisplay.
void ApplyDirectoryChange();

// Runs first among the exit steps at every end of the program.
void ExitHandler();

}  // namespace shell
