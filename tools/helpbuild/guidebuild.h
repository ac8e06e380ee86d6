#pragma once
// Builds the user's guide TESSAMIR.DOC from its source and the help topics:
// a line "@help KEY" in the source stands for the topic KEY as plain text
// (its colour codes taken out), so the key lists of the guide and of the help
// can never disagree.
#include <map>
#include <string>
#include <string_view>

namespace helpbuild {

// The guide's widest line, in characters: it is read in terminals and text
// editors of 80 columns.
inline constexpr size_t MaxGuideWidth = 78;

// A help source line with its colour codes taken out (UTF-8 kept as it is).
std::string WithoutColourCodes(std::string_view line);

// topics: key -> help source (UTF-8, colour codes). Refuses an unknown key, a
// topic that the guide leaves out, and lines wider than MaxGuideWidth; on
// failure, error names the line and the fault. The guide is written with LF.
bool BuildGuide(std::string_view source, const std::map<std::string, std::string>& topics,
                std::string& guide, std::string& error);

}  // namespace helpbuild
