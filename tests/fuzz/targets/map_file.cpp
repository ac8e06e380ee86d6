// VMAP.DAT: the bytes are the map file, and the world file gets an index that
// matches it (maps back to back from the start, each as long as its record
// and the hot spots it counts, at grid row 1 from column 1 on). Every map is
// read as the editor and the aerial view read it; then the first map is saved
// with one hot spot more or less, a map is removed and a new map is made. Each
// write must leave every other map's bytes as they were, and a write that is
// refused must leave both files as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "fuzz_support.h"
#include "mapstore/aerial.h"
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

using namespace fuzzing;

namespace {

constexpr size_t RecordBytes = sizeof(MapRecord);
constexpr size_t SpotBytes = sizeof(HotSpot);
constexpr size_t MostMaps = 6;

// The count is copied out with memcpy because a map may start at any byte, aligned or not. Nothing
// is checked here: the caller must already know that the whole record at this offset lies inside
// the file.
int16_t StoredCount(const Bytes& file, size_t offset) {
    int16_t count = 0;
    std::memcpy(&count, file.data() + offset + offsetof(MapRecord, HotSpotCount), sizeof count);
    return count;
}

// The count is signed, so the bytes FF FF read as -1 and are refused, just as 1601 is.
bool CountIsUsable(int16_t count) { return count >= 0 && count <= 1600; }

// The index that matches the file: a map whose count no map can have ends the walk.
std::list<MapIndexEntry> MatchingIndex(const Bytes& file) {
    std::list<MapIndexEntry> index;
    size_t offset = 0;
    // A whole record is needed here, but not whole hot spots: a map whose count runs past the end
    // of the file is still listed, and the offset it leads to then stops the loop. Input shorter
    // than one record gives an empty index.
    while (offset + RecordBytes <= file.size() && index.size() < MostMaps) {
        const auto number = static_cast<uint16_t>(index.size() + 1);
        // Numbers run 1, 2, 3 and on, so in grid row 1 a map's number is also its column. The
        // entry goes in before its count is judged, which makes a map with an impossible count the
        // last one listed.
        index.push_back({number, static_cast<int32_t>(offset), static_cast<uint8_t>(number % 3)});
        const int16_t count = StoredCount(file, offset);
        if (!CountIsUsable(count)) break;
        offset += RecordBytes + SpotBytes * static_cast<size_t>(count);
    }
    return index;
}

// The bytes of every map the index places, by map number.
std::map<uint16_t, Bytes> StoredMaps(const Bytes& file, const std::list<MapIndexEntry>& index) {
    std::map<uint16_t, Bytes> maps;
    for (auto entry = index.begin(); entry != index.end(); ++entry) {
        const auto start = static_cast<size_t>(entry->Offset);
        size_t end = start + RecordBytes;
        // A map with a successor reaches up to that one's offset, so the entries must stand in
        // file order. The last map reaches as far as its record and counted hot spots; if its
        // count is impossible, only the record is taken.
        const auto next = std::next(entry);
        if (next != index.end()) {
            end = static_cast<size_t>(next->Offset);
        } else if (start + RecordBytes <= file.size() && CountIsUsable(StoredCount(file, start))) {
            end = std::min(file.size(), start + RecordBytes + SpotBytes * size_t(StoredCount(file, start)));
        }
        end = std::min(end, file.size());
        // A start beyond the file is pulled back to the end, which gives an empty range instead of
        // iterators outside the buffer or in the wrong order.
        maps[entry->Number] = Bytes(file.begin() + static_cast<std::ptrdiff_t>(std::min(start, end)),
                                    file.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return maps;
}

struct Files {
    Bytes Map;
    Bytes World;
};

Files Take(const FuzzPc& pc) { return {ReadBytes(pc.World() / "VMAP.DAT"), ReadBytes(pc.World() / "VWORLD.DAT")}; }

void CheckIndexOnDisk(const FuzzPc& pc) {
    const Bytes world = ReadBytes(pc.World() / "VWORLD.DAT");
    Require(world.size() >= sizeof(WorldHeaderRecord) &&
                Bytes(world.begin() + sizeof(WorldHeaderRecord), world.end()) == IndexBytes(MapIndex),
            "the world file holds the index the program holds");
}

// After a write that succeeded: every map but `changed` holds its old bytes
// where the index now places it.
void CheckOthersKept(const FuzzPc& pc, const std::map<uint16_t, Bytes>& before, uint16_t changed, uint16_t removed) {
    CheckIndexOnDisk(pc);
    const Bytes file = ReadBytes(pc.World() / "VMAP.DAT");
    for (const auto& [number, bytes] : before) {
        if (number == changed || number == removed) continue;
        MapIndexEntry entry;
        Require(FindMapEntry(number, entry), "a write keeps every other map in the index");
        const auto at = static_cast<size_t>(entry.Offset);
        Require(entry.Offset >= 0 && at + bytes.size() <= file.size() &&
                    std::equal(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at)),
                "a write leaves every other map's bytes as they were");
    }
}

void CheckUntouched(const FuzzPc& pc, const Files& before) {
    const Files now = Take(pc);
    Require(now.Map == before.Map && now.World == before.World, "a refused write leaves both files as they were");
}

void CheckReads(const Bytes& file) {
    // The loop runs over a copy, so nothing the reads do to the global index can disturb the
    // iteration.
    for (const MapIndexEntry& entry : std::list<MapIndexEntry>(MapIndex)) {
        const auto at = static_cast<size_t>(entry.Offset);
        const bool whole = at + RecordBytes <= file.size();
        Require(ReadMapRecord(entry.Number) == whole, "a record is read when the file holds it whole");
        if (whole) Require(std::memcmp(&CurMap, file.data() + at, RecordBytes) == 0, "the record read is the file's");
        const bool usable = whole && CountIsUsable(StoredCount(file, at));
        Require(ReadMap(entry.Number) == usable, "a map is read when its record is whole and its count possible");
        if (!usable) continue;
        // This needs the check above: without a whole record the unsigned subtraction would wrap
        // to a huge value. With a count of 5 but bytes for only two and a half spots, room is 2
        // and two spots are expected.
        const size_t room = (file.size() - at - RecordBytes) / SpotBytes;
        const size_t spots = std::min(room, size_t(StoredCount(file, at)));
        Require(HotSpotList.size() == spots, "every whole hot spot the record counts is read");
        size_t spotAt = at + RecordBytes;
        for (const HotSpot& spot : HotSpotList) {
            Require(std::memcmp(&spot, file.data() + spotAt, SpotBytes) == 0, "the hot spots read are the file's");
            spotAt += SpotBytes;
        }
    }
}

void WalkAerialView(FuzzPc& pc) {
    Config.ShowMapNames = 1;
    CurRow = 1;
    CurCol = 1;
    // Six steps right from column 1 are enough to pass over columns 1 to 6, where the matching
    // index can place maps. The letter key is a BIOS-style word, with the scan code in the high
    // byte and the character in the low one.
    std::vector<uint16_t> keys(MostMaps, KeyRight);
    keys.push_back('s' | 0x1F00);
    keys.push_back(KeyLeft);
    keys.push_back(KeyEsc);
    pc.QueueKeys(keys);
    AerialViewState view;
    Require(!AerialView(1, 1, 80, 20, view), "Esc leaves the aerial view");
}

void SaveFirstMap(const FuzzPc& pc, bool addSpot) {
    const Files before = Take(pc);
    const auto maps = StoredMaps(before.Map, MapIndex);
    CurRow = 1;
    CurCol = 1;
    if (ReadMap(1)) {
        // An empty list has no spot to lose, so it gains one even when addSpot is false. Either
        // way the list's length changes by one, so the map is saved at a different size from the
        // one just read.
        if (addSpot || HotSpotList.empty()) {
            HotSpot spot;
            spot.Column = 3;
            spot.Row = 4;
            spot.Command.SetClean("KRE ADDED");
            AppendHotSpot(spot);
        } else {
            HotSpotList.pop_back();
        }
        CurMap.Cells[2][3].Char = '#';
    }
    // The expected bytes are the record followed by its spots. The count comes from the list,
    // since the pop_back above leaves the number in CurMap as it was read.
    auto heldImage = [] {
        MapRecord record = CurMap;
        record.HotSpotCount = static_cast<int16_t>(HotSpotListCount());
        Bytes bytes = BytesOf(record);
        for (const HotSpot& spot : HotSpotList) {
            const Bytes more = BytesOf(spot);
            bytes.insert(bytes.end(), more.begin(), more.end());
        }
        return bytes;
    };
    MapIndexEntry entry;
    const bool existed = FindMapEntry(1, entry);
    // The image is taken before the write, so a WriteMap that altered the held map could not pass
    // by changing both sides of the comparison.
    Bytes image = heldImage();
    if (!WriteMap()) {
        CheckUntouched(pc, before);
        return;
    }
    CheckOthersKept(pc, maps, 1, 0);
    // A position without a map gets a blank one, which is what is written.
    if (!existed) image = heldImage();
    Require(FindMapEntry(1, entry), "the saved map stays in the index");
    const Bytes file = ReadBytes(pc.World() / "VMAP.DAT");
    const auto at = static_cast<size_t>(entry.Offset);
    Require(at + image.size() <= file.size() &&
                std::equal(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(at)),
            "the saved map is stored as it was held");
}

void RemoveOneMap(const FuzzPc& pc) {
    if (MapIndex.empty()) return;
    // The second map is preferred because it has a neighbour in front and, with three or more
    // maps, one behind as well; both must keep their bytes. A lone map is removed itself.
    const uint16_t number = MapIndex.size() > 1 ? std::next(MapIndex.begin())->Number : MapIndex.front().Number;
    const Files before = Take(pc);
    const auto maps = StoredMaps(before.Map, MapIndex);
    CurRow = 1;
    CurCol = number;
    if (!RemoveMap()) {
        CheckUntouched(pc, before);
        return;
    }
    MapIndexEntry entry;
    Require(!FindMapEntry(number, entry), "the removed map leaves the index");
    CheckOthersKept(pc, maps, 0, number);
}

void MakeNewMap(const FuzzPc& pc) {
    const Files before = Take(pc);
    const auto maps = StoredMaps(before.Map, MapIndex);
    // Row 60, column 240 is number 59 * 240 + 240 = 14400, far above the six numbers the matching
    // index can give, so the position is free.
    CurRow = 60;
    CurCol = 240;
    Require(!ReadMap(14400), "no map lies at the grid's last position");
    if (!SaveMap()) {
        CheckUntouched(pc, before);
        return;
    }
    CheckOthersKept(pc, maps, 14400, 0);
    Require(!MapIndex.empty() && MapIndex.back().Number == 14400 &&
                MapIndex.back().Offset == static_cast<int32_t>(before.Map.size()),
            "a new map is appended behind everything in the file");
    // This call is made for the blank record it leaves in CurMap, which the comparison below uses;
    // the entry is not looked at. The file may grow by one record only, so a new map has no hot
    // spots.
    MapIndexEntry entry;
    MakeDefaultMap(entry);
    const Bytes file = ReadBytes(pc.World() / "VMAP.DAT");
    Require(file.size() == before.Map.size() + RecordBytes &&
                std::memcmp(file.data() + before.Map.size(), &CurMap, RecordBytes) == 0,
            "a new map is a blank map");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPc pc;
    const Bytes input(data, data + size);
    WriteBytes(pc.World() / "VMAP.DAT", input);
    const std::list<MapIndexEntry> index = MatchingIndex(input);
    Bytes world = BytesOf(WorldHeaderRecord{});
    const Bytes entries = IndexBytes(index);
    world.insert(world.end(), entries.begin(), entries.end());
    WriteBytes(pc.World() / "VWORLD.DAT", world);
    RunProgram("load", [&] {
        LoadWorld();
        Require(IndexBytes(MapIndex) == entries, "the matching index is loaded");
    });
    // The reads are compared with the raw input, so they must run before the first write. The
    // later steps work on what the step before left, and each takes its own snapshot of the files.
    RunProgram("map reads", [&] { CheckReads(input); });
    RunProgram("aerial view", [&] { WalkAerialView(pc); });
    // The input has no steering byte: an odd length asks for a spot to be added, an even one for a
    // spot to be dropped.
    RunProgram("save with another hot-spot count", [&] { SaveFirstMap(pc, size % 2 == 1); });
    RunProgram("removal", [&] { RemoveOneMap(pc); });
    RunProgram("new map", [&] { MakeNewMap(pc); });
    return 0;
}
