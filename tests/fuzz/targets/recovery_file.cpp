// The recovery file of a map or of the template. The first byte steers: its
// low bit picks the template, the next two bits whether the rest is the file
// as it stands, or a body the target frames as the program would (right
// signature, kind, number, length, fingerprint and check sum), framed with a
// fingerprint of another map, or framed and then damaged in one byte. The
// editor then opens the stored map or template and is offered the file, and
// the author answers "Restore them". A file that is not whole and good is
// never restored: nothing on the screen, in the grids or in the state
// changes, and the file is kept under another name with its bytes. A good
// one restores exactly what it holds, and is gone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "editor/grids.h"
#include "editor/keys.h"
#include "editor/recovery.h"
#include "fuzz_support.h"
#include "mapstore/mapfile.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"

using namespace fuzzing;

namespace {

// The window is smaller than the 80 by 20 grid on each side, so cells lie both inside and outside
// it and a restore that draws too much shows up.
constexpr EditRect Window{3, 2, 76, 19};
// The body starts here: 16 signature bytes, two single bytes, a two-byte number, then fingerprint
// and length of four bytes each make 28.
constexpr size_t HeadBytes = 28;
// A name of 21 bytes (a length byte and 20 characters), then two bytes for each of the 1600 cells:
// 3221 in all.
constexpr size_t TemplateBody = 21 + 80 * 20 * 2;

// Works out the usual reflected CRC-32 bit by bit. It serves twice: over the stored image as the
// fingerprint, and over head and body as the check sum. Empty input gives 0.
uint32_t Crc32(const Bytes& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

template <typename T>
void Append(Bytes& bytes, const T& value) {
    const Bytes raw = BytesOf(value);
    bytes.insert(bytes.end(), raw.begin(), raw.end());
}

// Builds the state the offer starts from, in memory, on disk and on the screen. StoredImage later
// reads the same globals, so the fingerprint belongs to what is stored here.
void OpenStored(bool isTemplate) {
    CreateDefaultWorld();
    WorldHeader.MapWindow = {Window.X1, Window.Y1, Window.X2, Window.Y2};
    WorldHeader.Name.SetClean("Stored world");
    // Letters and attributes both vary with the position, so a cell drawn in the wrong place is
    // likely to differ. Column 1, row 1 gets 'C' with attribute 17.
    for (int column = 1; column <= 80; ++column)
        for (int row = 1; row <= 20; ++row)
            WorldHeader.Template[column - 1][row - 1] = {static_cast<uint8_t>('A' + (column + row) % 26),
                                                         static_cast<uint8_t>(column % 16 + 16)};
    CurRow = 12;
    CurCol = 34;
    // The read has to fail first: SaveMap runs only when there is no map at this position yet.
    Require(!ReadMap(MapNumberOf(CurRow, CurCol)) && SaveMap(), "a new map is made");
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            // The cast wraps: column 80, row 20 gives 340, kept as 84, and so the letter 'g'.
            const auto n = static_cast<uint8_t>(column * 3 + row * 5);
            CurMap.Cells[column - 1][row - 1] = MapCell{static_cast<uint8_t>('a' + n % 26), n, n, 1, 0};
        }
    }
    HotSpot spot;
    spot.Column = 9;
    spot.Row = 4;
    spot.Command.SetClean("KRE STORED");
    AppendHotSpot(spot);
    Require(WriteMap(), "the stored map is written");
    if (isTemplate) {
        DrawTemplate();
    } else {
        DrawMap();
    }
}

// The bytes the fingerprint is taken over: name and cells for the template, the record and then
// its hot spots in list order for a map. Call it before the offer, while the globals still hold
// what OpenStored made.
Bytes StoredImage(bool isTemplate) {
    Bytes image;
    if (isTemplate) {
        Append(image, WorldHeader.Name);
        Append(image, WorldHeader.Template);
        return image;
    }
    Append(image, CurMap);
    for (const HotSpot& spot : HotSpotList) Append(image, spot);
    return image;
}

// Lays out head, body and check sum in file order. Multi-byte values go in as they lie in memory.
// IsGood builds its comparison with this too, so a change of layout here changes what counts as
// good.
Bytes Framed(const Bytes& body, bool isTemplate, uint32_t fingerprint) {
    Bytes file{'T', 'e', 's', 's', 'a', 'm', 'i', 'r', ' ', 'r', 'e', 'c', 'o', 'v', 'e', 'r'};
    file.push_back(1);
    file.push_back(isTemplate ? 1 : 0);
    Append(file, static_cast<uint16_t>(isTemplate ? 0 : MapNumberOf(CurRow, CurCol)));
    Append(file, fingerprint);
    Append(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    // The sum is worked out before Append adds it, so it covers head and body but not itself.
    Append(file, Crc32(file));
    return file;
}

bool BodyFits(const Bytes& body, bool isTemplate) {
    if (isTemplate) return body.size() == TemplateBody;
    // The count lies inside the record, so a shorter body must be turned away before it is read.
    if (body.size() < MapRecordBytes) return false;
    int16_t count = 0;
    std::memcpy(&count, body.data() + offsetof(MapRecord, HotSpotCount), sizeof count);
    // The limit of 1600 is one hot spot for each cell of the grid. The size must match exactly: a
    // count of 2 needs the record and two spots, with no byte left over.
    return count >= 0 && count <= 1600 && body.size() == MapRecordBytes + size_t(count) * sizeof(HotSpot);
}

// Whole and good, and made from the map or template that is stored now.
bool IsGood(const Bytes& file, bool isTemplate) {
    // Head and check sum alone take 32 bytes. With fewer, the iterators for the body below would
    // cross.
    if (file.size() < HeadBytes + 4) return false;
    const Bytes body(file.begin() + HeadBytes, file.end() - 4);
    // Framing the body afresh and comparing whole files tests every head field, the length and the
    // check sum in one step.
    const Bytes framed = Framed(body, isTemplate, Crc32(StoredImage(isTemplate)));
    return framed == file && BodyFits(body, isTemplate);
}

// A copy of all that an offer could change, taken before and after it so that the two can be
// compared.
struct Held {
    Bytes Screen;
    CellGrid<uint8_t> Item, Special, Hard;
    CellGrid<HotSpot> Spots;
    EditorState State;
};

Held TakeHeld(const EditorState& state) { return {ScreenCells(), ItemGrid, SpecialGrid, HardGrid, HotSpotGrid, state}; }

bool SameGrids(const Held& a, const Held& b) {
    return std::memcmp(&a.Item, &b.Item, sizeof a.Item) == 0 && std::memcmp(&a.Special, &b.Special, sizeof a.Special) == 0 &&
           std::memcmp(&a.Hard, &b.Hard, sizeof a.Hard) == 0 && std::memcmp(&a.Spots, &b.Spots, sizeof a.Spots) == 0;
}

bool InWindow(int column, int row) {
    return column >= Window.X1 && column <= Window.X2 && row >= Window.Y1 && row <= Window.Y2;
}

// Works out from the body what a restore must give and compares screen, grids and state with it.
// The body must have passed BodyFits, as the hot spot count in it steers the reads.
void CheckMapRestored(const Bytes& body, const Held& before, const EditorState& state) {
    MapRecord record;
    std::memcpy(&record, body.data(), MapRecordBytes);
    CellGrid<HotSpot> spots{};
    for (int16_t i = 0; i < record.HotSpotCount; ++i) {
        HotSpot spot;
        std::memcpy(&spot, body.data() + MapRecordBytes + size_t(i) * sizeof spot, sizeof spot);
        // A spot off the grid is expected to be dropped and a command length above 20 cut to 20,
        // while the file still counts as good. Of two spots on one cell the later one stands.
        if (spot.Column < 1 || spot.Column > 80 || spot.Row < 1 || spot.Row > 20) continue;
        if (spot.Command.Length > 20) spot.Command.Length = 20;
        spots(spot.Column, spot.Row) = spot;
    }
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            const MapCell& cell = record.Cells[column - 1][row - 1];
            // The screen copy runs row by row with character and attribute side by side: column 3,
            // row 2 is at (80 + 2) * 2 = 164.
            const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
            const bool shown = InWindow(column, row) ? CharAt(column, row) == cell.Char && AttrAt(column, row) == cell.Attr
                                                     : CharAt(column, row) == before.Screen[at] &&
                                                           AttrAt(column, row) == before.Screen[at + 1];
            Require(shown, "a restored map shows its cells in the window and nothing else");
            Require(ItemGrid(column, row) == cell.Item && SpecialGrid(column, row) == cell.Special &&
                        HardGrid(column, row) == cell.Hard &&
                        std::memcmp(&HotSpotGrid(column, row), &spots(column, row), sizeof(HotSpot)) == 0,
                    "a restored map holds the file's items, specials, hardness and hot spots");
        }
    }
    Require(state.Name == record.Name.Get() && state.RandomKre == record.RandomKre.Get() &&
                state.Chance == record.Chance,
            "a restored map has the file's name, random KRE and chance");
}

void CheckTemplateRestored(const Bytes& body, const Held& before, const EditorState& state) {
    PString<20> name;
    std::memcpy(&name, body.data(), sizeof name);
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            // The body holds the cells column by column, the screen row by row. Column 2, row 1 is
            // at 21 + 40 = 61 in the body but at 2 on the screen.
            const uint8_t* cell = body.data() + 21 + ((column - 1) * 20 + (row - 1)) * 2;
            const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
            const uint8_t* expected = InWindow(column, row) ? cell : before.Screen.data() + at;
            Require(CharAt(column, row) == expected[0] && AttrAt(column, row) == expected[1],
                    "a restored template shows its cells in the window and nothing else");
        }
    }
    Require(SameGrids(TakeHeld(state), before), "a restored template leaves the grids alone");
    Require(state.Name == name.Get(), "a restored template has the file's name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzPc pc;
    const bool isTemplate = (data[0] & 1) != 0;
    const int form = (data[0] >> 1) & 3;
    const Bytes rest(data + 1, data + size);
    RunProgram("offer", [&] {
        OpenStored(isTemplate);
        Bytes file = rest;
        // Flipping a bit of the fingerprint before framing leaves the check sum right, so form 2
        // is refused for its fingerprint alone.
        if (form != 0) file = Framed(rest, isTemplate, Crc32(StoredImage(isTemplate)) ^ (form == 2 ? 1u : 0u));
        // The upper five bits pick the place, in steps of 7. A first byte of 0x0E gives offset 7,
        // where 'r' becomes 'R'. A framed file has at least 32 bytes, so the remainder is always
        // defined.
        if (form == 3) file[size_t(data[0] >> 3) * 7 % file.size()] ^= 0x20;
        const bool good = IsGood(file, isTemplate);
        // Form 0 is exempt because raw input may happen to be a good file. Form 1 must be good
        // exactly when its body fits, and forms 2 and 3 must not be.
        Require(good == (form == 1 && BodyFits(rest, isTemplate)) || form == 0, "the target frames as it means to");
        const std::string path = RecoveryFilePath(isTemplate, isTemplate ? 0 : MapNumberOf(CurRow, CurCol));
        WriteBytes(path, file);
        EditorState state;
        state.Name = isTemplate ? WorldHeader.Name.Get() : CurMap.Name.Get();
        state.RandomKre = CurMap.RandomKre.Get();
        state.Chance = CurMap.Chance;
        // Taken once the state is filled and the map or template drawn, so any later difference
        // comes from the offer.
        const Held before = TakeHeld(state);
        pc.QueueKeys({KeyEnter});
        OfferRecovery(isTemplate, Window, state);
        if (!good) {
            const Held after = TakeHeld(state);
            Require(after.Screen == before.Screen && SameGrids(after, before) && state.Name == before.State.Name &&
                        state.RandomKre == before.State.RandomKre && state.Chance == before.State.Chance,
                    "a recovery file that is not good changes nothing");
            Require(!Exists(path) && ReadBytes(path + ".1") == file, "a recovery file not used is kept aside whole");
            return;
        }
        Require(!Exists(path), "a restored recovery file is gone");
        const Bytes body(file.begin() + HeadBytes, file.end() - 4);
        if (isTemplate) {
            CheckTemplateRestored(body, before, state);
        } else {
            CheckMapRestored(body, before, state);
        }
    });
    return 0;
}
