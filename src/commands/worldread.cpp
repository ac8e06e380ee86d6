#include "commands/worldread.h"

#include <cstring>

#include "platform/dosfile.h"
#include "shell/safefile.h"
#include "toolkit/text.h"

namespace {

constexpr uint32_t HeaderBytes = sizeof(WorldHeaderRecord);
constexpr uint32_t EntryBytes = sizeof(MapIndexEntry);
// The editor holds at most this many entries; a longer file is no world file.
constexpr uint32_t MaxWorldFileBytes = HeaderBytes + EntryBytes * (UINT16_MAX + 1u);

}  // namespace

StoredWorld ReadStoredWorld(const std::string& path) {
    StoredWorld world;
    world.Exists = FileExists(path);
    if (!world.Exists) return world;
    world.Result = ReadWholeFile(path, world.Bytes, MaxWorldFileBytes);
    if (world.Result != platform::DosOk) return world;
    const size_t size = world.Bytes.size();
    // An empty file has no bytes to copy, and no buffer behind data() either.
    if (size > 0) std::memcpy(&world.Header, world.Bytes.data(), std::min<size_t>(size, HeaderBytes));
    world.HeaderWhole = size >= HeaderBytes;
    if (!world.HeaderWhole) return world;
    // The same reading of the entries as opening the world's.
    if (!IndexOfWorldBytes(world.Bytes, world.Index, world.StrayBytes)) world.Result = platform::DosNotEnoughMemory;
    return world;
}

std::string CurrentWorldFileName(const std::string& worldDir) {
    WorldDir = worldDir;
    return MovedWorldFileIsWaiting() ? MovedWorldName : WorldFileName;
}

void OpenStoredWorld(const std::string& worldDir, const StoredWorld& world) {
    WorldDir = worldDir;
    WorldHeader = world.Header;
    FreeMapIndex();
    for (const MapIndexEntry& entry : world.Index) AppendMapEntry(entry);
}
