#pragma once
// Where the program itself lives, so that files installed with it (the help
// file) are found whatever directory it was started in.
#include <string>

namespace platform {

// The directory that holds the running executable, without a trailing
// separator; the installation's program directory when the system cannot tell,
// or an empty text when neither is known.
std::string ProgramDirectory();
// The folder of the files installed with the program (help file, sample
// world), found from the program's own folder; empty when that is unknown.
std::string DataDirectory();
// The folder of the installed user's guide, found the same way.
std::string DocDirectory();

}  // namespace platform
