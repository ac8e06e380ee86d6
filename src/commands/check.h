#pragma once
// `tessamir check`: is a world sound, and putting right what can be put right
// without guessing.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct WorldFinding {
    std::string File;  // the file's name in the world directory
    uint64_t Offset = 0;
    std::string What;
    // Worth a look, but no fault: the check of a world with only notes passes.
    bool Note = false;
};

// Every finding for the world in the directory (ending in the separator).
// Only reads.
std::vector<WorldFinding> CheckWorldFiles(const std::string& worldDir);

// Prints the findings as "WORLD/FILE: offset N: what", then the summary line;
// with repair, puts right what it can between the two and says what it did.
// Returns true when the world is sound at the end.
bool CheckWorld(const std::string& shownName, const std::string& worldDir, bool repair, std::ostream& out,
                std::ostream& err);

// The world directories below the directory, by name; "." itself when it is one.
std::vector<std::string> FindWorlds(const std::string& start);

// The subcommand; arguments after "check". Gives the exit code.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
