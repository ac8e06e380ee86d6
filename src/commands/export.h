#pragma once
// `tessamir export`: a map as ANSI art, a PNG picture or a web page, and the
// whole world from above as one PNG picture.
#include <iosfwd>
#include <string>
#include <vector>

// The subcommand; arguments after "export". Gives the exit code.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The font folders searched for the PNG pictures; tests point them elsewhere.
void SetFontFolders(const std::vector<std::string>& folders);
