#pragma once
// What `tessamir check --repair` can put right without guessing: the leftovers
// of a save that was cut short, settled as loading a world settles them, and a
// map index whose offsets disagree with the records VMAP.DAT really holds.
#include <string>
#include <vector>

struct RepairNote {
    std::string File;
    std::string What;
};

struct RepairResult {
    std::vector<RepairNote> Done;
    std::vector<RepairNote> LeftAlone;
};

// Every file replaced is first kept as a copy beside it.
RepairResult RepairWorldFiles(const std::string& worldDir);
