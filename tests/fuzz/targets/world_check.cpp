// `tessamir check` and `check --repair` on a fuzzed world: the first two bytes
// give the length of VWORLD.DAT, the next byte the length of ITEMS.DAT in
// records, then come the world file, the item file and the map file. The
// check only reads; a repair leaves a world that a second repair has nothing
// more to do to; a world the repair calls sound is one the check calls sound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "commands/check.h"
#include "fuzz_support.h"

using namespace fuzzing;

namespace {

using Folder = std::map<std::string, Bytes>;

// Every file of the world folder with its bytes.
Folder FolderBytes(const std::filesystem::path& world) {
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(world)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

bool CheckWithoutRepair(const std::string& world, std::string& printed) {
    std::ostringstream out, err;
    const bool sound = CheckWorld("WORLD1", world, false, out, err);
    printed = out.str();
    return sound;
}

bool Repair(const std::string& world) {
    std::ostringstream out, err;
    return CheckWorld("WORLD1", world, true, out, err);
}

void WriteWorld(const FuzzPc& pc, const uint8_t* data, size_t size) {
    const size_t wanted = data[0] | size_t{data[1]} << 8;
    const size_t records = data[2];
    const uint8_t* at = data + 3;
    size -= 3;
    const size_t worldBytes = std::min(size, wanted);
    WriteBytes(pc.World() / "VWORLD.DAT", at, worldBytes);
    at += worldBytes;
    size -= worldBytes;
    const size_t itemBytes = std::min(size, records * 28);
    if (itemBytes > 0) WriteBytes(pc.World() / "ITEMS.DAT", at, itemBytes);
    WriteBytes(pc.World() / "VMAP.DAT", at + itemBytes, size - itemBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 200000) return 0;
    FuzzPc pc;
    WriteWorld(pc, data, size);
    const std::string world = pc.World().string() + "/";
    RunProgram("the check and its repair", [&] {
        const Folder before = FolderBytes(pc.World());
        std::string first;
        CheckWithoutRepair(world, first);
        Require(FolderBytes(pc.World()) == before, "the check only reads");
        const bool repaired = Repair(world);
        const Folder afterRepair = FolderBytes(pc.World());
        const bool again = Repair(world);
        Require(FolderBytes(pc.World()) == afterRepair, "a second repair has nothing more to do");
        Require(again == repaired, "a second repair sees the world as the first left it");
        std::string second;
        const bool sound = CheckWithoutRepair(world, second);
        Require(!repaired || sound, "a world the repair calls sound passes the check");
    });
    return 0;
}
