#pragma once
// The command line: the editor without arguments, subcommands with them.
#include <iosfwd>
#include <string>
#include <vector>

// True when the arguments (after the program's name) ask for the editor.
bool StartsEditor(const std::vector<std::string>& args);

// Runs what the arguments ask for other than the editor; gives the exit code:
// 0 all well, 1 problems found or the work not done, 2 a wrong command line.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
