// An IGM file: the first four bytes steer (the block's corners), the rest is
// an IGM file that is already there, and a block of a patterned map is
// extracted to it, the title asked for taken as offered. The file keeps
// every byte it held except a header that had no title, which gets one with
// the world's name; behind all of that comes exactly one entry: the block's
// corners, its hot-spot count and map number, its cells row by row as the
// screen and the grids hold them, and its hot spots.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "blocks/igm.h"
#include "editor/grids.h"
#include "fuzz_support.h"
#include "mapstore/mapfile.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

using namespace fuzzing;

namespace {

constexpr const char* IgmName = "FUZZ.IGM";

void PatternMap(uint8_t steer) {
    CreateDefaultWorld();
    WorldHeader.Name.SetClean("Fuzz World");
    CurRow = 7;
    CurCol = 201;
    FillPattern();
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const auto n = static_cast<uint8_t>(column * 5 + row * 11 + steer);
            ItemGrid(column, row) = n;
            SpecialGrid(column, row) = static_cast<uint8_t>(n % 6);
            HardGrid(column, row) = static_cast<uint8_t>(n % 2);
            HotSpot& spot = HotSpotGrid(column, row);
            spot = HotSpot{};
            // Now and then more hot spots than an entry can count.
            if (n % ((steer & 0x80) != 0 ? 5 : 9) == 0) spot.Command.SetClean("KRE SPOT" + std::to_string(column));
        }
    }
}

struct Corners {
    uint8_t C1, R1, C2, R2;
    bool Usable() const { return C1 >= 1 && R1 >= 1 && C1 <= C2 && R1 <= R2 && C2 <= 80 && R2 <= 20; }
};

// Corners mostly on the map; a byte past it now and then.
Corners CornersOf(const uint8_t* data) {
    auto on = [](uint8_t byte, int most) { return static_cast<uint8_t>(byte > 200 ? byte : byte % (most + 1)); };
    return {on(data[0], 80), on(data[1], 20), on(data[2], 80), on(data[3], 20)};
}

Bytes ExpectedEntry(const Corners& c) {
    const uint16_t number = MapNumberOf(CurRow, CurCol);
    Bytes entry{c.C1, c.R1, c.C2, c.R2, 0, static_cast<uint8_t>(number & 0xFF), static_cast<uint8_t>(number >> 8)};
    Bytes spots;
    for (int row = c.R1; row <= c.R2; ++row) {
        for (int column = c.C1; column <= c.C2; ++column) {
            entry.insert(entry.end(), {CharAt(column, row), AttrAt(column, row), ItemGrid(column, row),
                                       SpecialGrid(column, row), HardGrid(column, row)});
            HotSpot spot = HotSpotGrid(column, row);
            if (spot.Command.Length == 0) continue;
            entry[4] = static_cast<uint8_t>(entry[4] + 1);
            spot.Column = static_cast<uint8_t>(column);
            spot.Row = static_cast<uint8_t>(row);
            const Bytes raw = BytesOf(spot);
            spots.insert(spots.end(), raw.begin(), raw.end());
        }
    }
    entry.insert(entry.end(), spots.begin(), spots.end());
    return entry;
}

void CheckAppended(const Bytes& before, const Corners& corners, const Bytes& entry, bool appended) {
    const Bytes after = ReadBytes(IgmName);
    if (!corners.Usable()) {
        Require(!appended && after == before, "a block off the map is not extracted");
        return;
    }
    const size_t cells = size_t(corners.C2 - corners.C1 + 1) * (corners.R2 - corners.R1 + 1);
    if ((entry.size() - 7 - 5 * cells) / sizeof(HotSpot) > 255) {
        Require(!appended && after == before, "a block of more hot spots than an entry counts is refused");
        return;
    }
    Require(appended, "a block on the map is extracted");
    const bool titled = before.size() >= 61 && before[0] != 0;
    Bytes kept = before;
    if (!titled) {
        if (kept.size() < IgmHeaderBytes) kept.resize(IgmHeaderBytes);
        Require(after.size() >= IgmHeaderBytes && after[0] != 0 && after[0] <= 60,
                "a file without a title gets one");
        Require(std::memcmp(after.data() + 61, &WorldHeader.Name, sizeof WorldHeader.Name) == 0,
                "the new header names the world");
        std::copy(after.begin(), after.begin() + IgmHeaderBytes, kept.begin());
    } else if (kept.size() < IgmHeaderBytes) {
        // A titled header cut short is completed with this world's name.
        kept.resize(IgmHeaderBytes);
        std::memcpy(kept.data() + 61, &WorldHeader.Name, sizeof WorldHeader.Name);
    }
    Require(after.size() == kept.size() + entry.size(), "one entry is appended, nothing else");
    Require(std::equal(kept.begin(), kept.end(), after.begin()), "the bytes the file held are kept");
    Require(std::equal(entry.begin(), entry.end(), after.begin() + static_cast<std::ptrdiff_t>(kept.size())),
            "the entry holds the block's cells and hot spots");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    FuzzPc pc;
    const Bytes before(data + 4, data + size);
    WriteBytes(IgmName, before);
    RunProgram("extract", [&] {
        const Corners corners = CornersOf(data);
        PatternMap(data[0] ^ data[3]);
        const Bytes entry = corners.Usable() ? ExpectedEntry(corners) : Bytes{};
        pc.QueueKeys({KeyEnter, KeyEnter});
        const bool appended = ExtractToIgm(IgmName, corners.C1, corners.R1, corners.C2, corners.R2);
        CheckAppended(before, corners, entry, appended);
    });
    return 0;
}
