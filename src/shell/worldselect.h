#pragma once
// Choosing a world among the subdirectories of the start directory, or
// creating a new one.
#include <string>
#include <vector>

inline constexpr size_t MaxWorlds = 15;

struct WorldEntry {
    std::string Name;  // from the world file, or the directory's name; at most 50
    std::string Dir;   // the directory's name as found, without a trailing separator
};

// The worlds below the current directory, in name order, at most fifteen.
std::vector<WorldEntry> ScanWorlds();
// Sets WorldDir to the chosen or new world's directory; "Quit" ends the program.
void SelectWorld();

// The directory a create-answer names (separators unified, trailing ones
// removed); false when it names none or would leave the start directory.
bool NewWorldDirectory(const std::string& answer, std::string& directory);
