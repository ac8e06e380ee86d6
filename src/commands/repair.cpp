#include "commands/repair.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "commands/worldread.h"
#include "mapstore/maplayout.h"
#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "toolkit/text.h"

namespace {

constexpr uint32_t HeaderBytes = sizeof(WorldHeaderRecord);

std::string TwoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// Keeps the file's present bytes under the first free name VWORLD.R01 ...
// VWORLD.R99; an earlier copy is never written over.
bool KeepCopy(const std::string& dir, const std::string& name, std::string& copyName) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(dir + name, bytes, UINT32_MAX) != platform::DosOk) return false;
    const std::string stem = name.substr(0, name.find('.'));
    for (int n = 1; n <= 99; ++n) {
        copyName = stem + ".R" + TwoDigits(n);
        // The copy is written beside itself first, never through a file that may be someone's.
        const std::string temporary = copyName + "$";
        if (FileExists(dir + copyName) || FileExists(dir + temporary)) continue;
        return ReplaceFileWhole(dir + copyName, dir + temporary,
                                {{bytes.data(), static_cast<uint32_t>(bytes.size())}}) == platform::DosOk;
    }
    return false;
}

// Settles the leftovers of a save cut short as opening the world does: the
// waiting world file put in place (the one it replaces kept as a copy), a
// shift journal that proves which index goes with VMAP.DAT settled (finished
// or taken back, then removed), every other leftover moved aside under a name
// of its own.
void SettleLeftovers(const std::string& dir, RepairResult& result) {
    WorldDir = dir;
    std::string copy;
    if (MovedWorldFileIsWaiting() && FileExists(dir + WorldFileName) && !KeepCopy(dir, WorldFileName, copy)) {
        result.LeftAlone.push_back({MovedWorldName, "VWORLD.DAT could not be kept as a copy, so it was not replaced"});
        return;
    }
    for (const LeftoverOutcome& outcome : RecoverWorldFilesQuietly()) {
        if (!outcome.Settled.empty()) {
            (outcome.Stuck ? result.LeftAlone : result.Done).push_back({outcome.Name, outcome.Settled});
        } else if (outcome.Finished) {
            result.Done.push_back({outcome.Name, "the cut-short save finished: it is now VWORLD.DAT" +
                                                     (copy.empty() ? std::string() : ", the old one kept as " + copy)});
        } else if (!outcome.KeptAs.empty()) {
            result.Done.push_back({outcome.Name, "moved aside as " + outcome.KeptAs + ", as opening the world does"});
        } else {
            result.LeftAlone.push_back({outcome.Name, "could not be moved aside"});
        }
    }
}

int CountChanged(const std::list<MapIndexEntry>& before, const std::list<MapIndexEntry>& after) {
    int changed = 0;
    auto a = after.begin();
    for (const MapIndexEntry& entry : before) {
        if (a != after.end() && a->Number == entry.Number) {
            changed += a->Offset != entry.Offset ? 1 : 0;
            ++a;
        }
    }
    return changed;
}

std::string EntriesText(size_t n, const char* what) {
    return IntToGroupedText(static_cast<uint32_t>(n)) + (n == 1 ? " entry " : " entries ") + what;
}

void WriteRebuiltIndex(const std::string& dir, const StoredWorld& world, const std::list<MapIndexEntry>& rebuilt,
                       RepairResult& result) {
    std::string copy;
    if (FileExists(dir + WorldTempName)) {
        result.LeftAlone.push_back({WorldFileName, "VWORLD.TMP is in the way, so the index was not rebuilt"});
        return;
    }
    if (!KeepCopy(dir, WorldFileName, copy)) {
        result.LeftAlone.push_back({WorldFileName, "could not be kept as a copy, so the index was not rebuilt"});
        return;
    }
    const std::vector<uint8_t> index = IndexBytes(rebuilt);
    if (ReplaceFileWhole(dir + WorldFileName, dir + WorldTempName,
                         {{world.Bytes.data(), HeaderBytes},
                          {index.data(), static_cast<uint32_t>(index.size())}}) != platform::DosOk) {
        result.LeftAlone.push_back({WorldFileName, "could not be written; it is as it was"});
        return;
    }
    std::string what = "the map index rebuilt from the records VMAP.DAT holds: " +
                       EntriesText(static_cast<size_t>(CountChanged(world.Index, rebuilt)), "moved");
    const size_t dropped = world.Index.size() - rebuilt.size();
    if (dropped > 0) what += ", " + EntriesText(dropped, "that repeated another dropped");
    if (world.StrayBytes > 0) what += ", the cut-short entry behind the last one dropped";
    result.Done.push_back({WorldFileName, what + "; the old file kept as " + copy});
}

bool ListsANumberTwice(const std::list<MapIndexEntry>& index) {
    std::set<uint16_t> seen;
    for (const MapIndexEntry& entry : index) {
        if (!seen.insert(uint16_t{entry.Number}).second) return true;
    }
    return false;
}

bool OnlyLooseBytes(const MapLayout& layout) {
    const std::vector<LayoutFinding>& faults = layout.Faults();
    return !faults.empty() && std::all_of(faults.begin(), faults.end(), [](const LayoutFinding& f) {
        return f.Fault == LayoutFault::LooseBytes;
    });
}

// An index whose every map is whole in its own place, with bytes between that
// no map claims, is not shown wrong by them: moving its entries to where a walk
// from the start puts records is a guess unless the walk accounts for every
// byte of the file.
bool MovesWholeMapsOnAGuess(const std::list<MapIndexEntry>& index, const std::list<MapIndexEntry>& rebuilt,
                            MapFileReader& file) {
    if (CountChanged(index, rebuilt) == 0) return false;
    return OnlyLooseBytes(CheckMapLayout(index, file, LayoutDepth::Filled)) &&
           !CheckMapLayout(rebuilt, file, LayoutDepth::Filled).Fits();
}

void RepairIndex(const std::string& dir, RepairResult& result) {
    if (!FileExists(dir + WorldFileName)) return;
    const StoredWorld world = ReadStoredWorld(dir + WorldFileName);
    if (world.Result != platform::DosOk || !world.HeaderWhole) {
        result.LeftAlone.push_back({WorldFileName, "its header cannot be read whole"});
        return;
    }
    MapFileReader file;
    if (FileExists(dir + "VMAP.DAT") && file.Open(dir + "VMAP.DAT") != platform::DosOk) {
        result.LeftAlone.push_back({"VMAP.DAT", "could not be read"});
        return;
    }
    if (CheckMapLayout(world.Index, file, LayoutDepth::Filled).Fits() && !ListsANumberTwice(world.Index) &&
        world.StrayBytes == 0) {
        return;
    }
    std::list<MapIndexEntry> rebuilt;
    std::string reason;
    if (!RebuildMapIndex(world.Index, file, rebuilt, reason)) {
        result.LeftAlone.push_back({WorldFileName, "the index cannot be rebuilt without a guess: " + reason});
        return;
    }
    if (MovesWholeMapsOnAGuess(world.Index, rebuilt, file)) {
        result.LeftAlone.push_back({WorldFileName,
                                    "the index cannot be rebuilt without a guess: every map it lists is whole where it "
                                    "begins, and the records walked from the start leave bytes over too"});
        return;
    }
    if (!reason.empty()) result.LeftAlone.push_back({"VMAP.DAT", reason});
    const bool same = rebuilt.size() == world.Index.size() && CountChanged(world.Index, rebuilt) == 0;
    if (!same || world.StrayBytes > 0) WriteRebuiltIndex(dir, world, rebuilt, result);
}

}  // namespace

RepairResult RepairWorldFiles(const std::string& worldDir) {
    RepairResult result;
    SettleLeftovers(worldDir, result);
    RepairIndex(worldDir, result);
    return result;
}
