// CLIPBORD.$$$: the bytes are the clipboard file in the start directory. It is
// pasted with Ctrl+P into a patterned map at a cursor that depends on the
// input's length, and the map is saved. A paste changes nothing but the block
// the file describes, which gets exactly the file's cells; a refused one (a
// file of another shape, a block that does not fit) changes nothing at all;
// and the saved map holds what the editor showed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "editor/grids.h"
#include "editor/keys.h"
#include "fuzz_support.h"
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

using namespace fuzzing;

namespace {

constexpr uint16_t KeyCtrlP = 0x1910;
// A cell's record is one byte each for item, special and hardness, then its hot spot from byte 3
// on. The block's characters and colours are not in it: they stand in the picture before the
// records.
constexpr size_t CellRecordBytes = 26;
// Columns 3 to 76 and rows 2 to 19, counted from 1 with both ends included, so at most 74 x 18
// cells fit. A file of an 80-column block has a legal shape and is still refused.
constexpr EditRect Window{3, 2, 76, 19};

struct Grids {
    CellGrid<uint8_t> Item, Special, Hard;
    CellGrid<HotSpot> Spots;
};

// Copies the four grids by value, so the copy keeps the state from before the paste while the
// globals change.
Grids TakeGrids() { return {ItemGrid, SpecialGrid, HardGrid, HotSpotGrid}; }

void MakePatternedMap() {
    CreateDefaultWorld();
    WorldHeader.MapWindow = {Window.X1, Window.Y1, Window.X2, Window.Y2};
    CurRow = 30;
    CurCol = 120;
    // ReadMap has to fail first, which shows that the fresh world has no map at this position yet.
    Require(!ReadMap(MapNumberOf(CurRow, CurCol)) && SaveMap(), "a new map is made");
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            // The value wraps at 256. Column 1, row 1 gives 10 and the letter 'k'; column 80, row
            // 20 gives 620, kept as 108, and the letter 'e'.
            const auto n = static_cast<uint8_t>(column * 7 + row * 3);
            CurMap.Cells[column - 1][row - 1] = MapCell{static_cast<uint8_t>('a' + n % 26), n, n, 0,
                                                        static_cast<uint8_t>(n % 2)};
        }
    }
    // This spot lies within reach of the cursor positions used, so some blocks cover it and others
    // must leave it alone.
    HotSpot spot;
    spot.Column = 10;
    spot.Row = 5;
    spot.Command.SetClean("KRE KEPT");
    AppendHotSpot(spot);
    Require(WriteMap(), "the patterned map is stored");
    DrawMap();
}

struct Block {
    bool Pasted = false;
    int Column = 0, Row = 0, Height = 0, Width = 0;
    // The far ends are exclusive: a block at column 4 of width 2 holds columns 4 and 5. A refused
    // block holds no cell.
    bool Holds(int column, int row) const {
        return Pasted && column >= Column && column < Column + Width && row >= Row && row < Row + Height;
    }
};

// The paste takes only a file a Move could have written: a block of 1 to 20
// rows and 1 to 80 columns, and the file exactly as long as its picture and
// cell records; and only with the cursor in the window and the block inside it.
Block ExpectedBlock(const Bytes& input, const EditorState& state) {
    Block block{false, state.CursorColumn, state.CursorRow, 0, 0};
    if (input.size() < 2) return block;
    block.Height = input[0];
    block.Width = input[1];
    const size_t cells = size_t(block.Height) * block.Width;
    // Each cell takes 2 picture bytes and 26 record bytes, so a 1 x 2 block needs a file of
    // exactly 2 + 28 * 2 = 58 bytes. One byte more or less makes it a refusal.
    const bool shaped = block.Height >= 1 && block.Height <= 20 && block.Width >= 1 && block.Width <= 80 &&
                        input.size() == 2 + (2 + CellRecordBytes) * cells;
    block.Pasted = shaped && block.Column >= Window.X1 && block.Row >= Window.Y1 &&
                   block.Column + block.Width - 1 <= Window.X2 && block.Row + block.Height - 1 <= Window.Y2;
    return block;
}

void CheckRefused(const Bytes& screenBefore, const Grids& before) {
    // This compares all 25 rows, while the grids below cover only the 20 rows of a map.
    Require(ScreenCells() == screenBefore, "a refused paste leaves the whole screen as it was");
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            Require(ItemGrid(column, row) == before.Item(column, row) &&
                        SpecialGrid(column, row) == before.Special(column, row) &&
                        HardGrid(column, row) == before.Hard(column, row) &&
                        std::memcmp(&HotSpotGrid(column, row), &before.Spots(column, row), sizeof(HotSpot)) == 0,
                    "a refused paste leaves every cell's contents as they were");
        }
    }
}

void CheckPasted(const Bytes& input, const Block& block, const Bytes& screenBefore, const Grids& before) {
    const size_t cells = size_t(block.Height) * block.Width;
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            // The screen copy runs row by row with two bytes a cell, so column 1 of row 2 is at
            // 160.
            const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
            if (!block.Holds(column, row)) {
                Require(CharAt(column, row) == screenBefore[at] && AttrAt(column, row) == screenBefore[at + 1] &&
                            ItemGrid(column, row) == before.Item(column, row) &&
                            SpecialGrid(column, row) == before.Special(column, row) &&
                            HardGrid(column, row) == before.Hard(column, row) &&
                            std::memcmp(&HotSpotGrid(column, row), &before.Spots(column, row), sizeof(HotSpot)) == 0,
                        "a paste changes nothing outside its block");
                continue;
            }
            // Cells count row by row within the block. In a 1 x 2 block the second cell has k = 1:
            // its picture is at byte 4 and its record at 2 + 4 + 26 = 32, which ends with the file
            // at 58.
            const size_t k = size_t(row - block.Row) * block.Width + size_t(column - block.Column);
            const uint8_t* picture = input.data() + 2 + 2 * k;
            const uint8_t* record = input.data() + 2 + 2 * cells + CellRecordBytes * k;
            HotSpot spot;
            std::memcpy(&spot, record + 3, sizeof spot);
            // The file's length byte can be up to 255, but the pasted hot spot must hold at most
            // 20. The other bytes are expected just as the file has them, column and row included.
            if (spot.Command.Length > 20) spot.Command.Length = 20;
            Require(CharAt(column, row) == picture[0] && AttrAt(column, row) == picture[1],
                    "a pasted cell shows the file's character and colour");
            Require(ItemGrid(column, row) == record[0] && SpecialGrid(column, row) == record[1] &&
                        HardGrid(column, row) == record[2] &&
                        std::memcmp(&HotSpotGrid(column, row), &spot, sizeof spot) == 0,
                    "a pasted cell holds the file's item, special, hardness and hot spot");
        }
    }
}

void CheckSaved(const EditorState& state) {
    // What the editor holds is collected before saving, because reading the map back replaces
    // CurMap and HotSpotList.
    MapCell shown[80][20];
    CollectMap(shown, Window);
    std::vector<HotSpot> spots;
    for (int row = Window.Y1; row <= Window.Y2; ++row)
        for (int column = Window.X1; column <= Window.X2; ++column)
            if (IsHotCell(column, row)) spots.push_back(HotSpotGrid(column, row));
    Config.PromptSave = 0;
    // When nothing is saved there is no stored map to compare, so the check ends here.
    if (!SaveChanges(false, Window, state.Name, state.RandomKre, state.Chance)) return;
    Require(ReadMap(MapNumberOf(CurRow, CurCol)), "the saved map reads back");
    for (int column = Window.X1; column <= Window.X2; ++column) {
        for (int row = Window.Y1; row <= Window.Y2; ++row) {
            const MapCell& stored = CurMap.Cells[column - 1][row - 1];
            const MapCell& held = shown[column - 1][row - 1];
            Require(stored.Char == held.Char && stored.Attr == held.Attr && stored.Item == held.Item &&
                        stored.Special == held.Special && stored.Hard == held.Hard,
                    "the saved map holds the cells the editor showed");
        }
    }
    // The counts must agree before the loop, which steps through the list without testing for its
    // end.
    Require(HotSpotList.size() == spots.size(), "the saved map holds every hot spot of its window");
    auto spot = HotSpotList.begin();
    for (const HotSpot& held : spots) {
        // A pasted hot spot can carry any column and row from the file, so only its command is
        // compared with the held one; the saved position need only lie in the window.
        Require(spot->Command.Get() == held.Command.Get() && spot->Column >= Window.X1 && spot->Column <= Window.X2 &&
                    spot->Row >= Window.Y1 && spot->Row <= Window.Y2,
                "the saved hot spots are the window's, row by row");
        ++spot;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // This comes before the clipboard file is written, since creating the PC empties the working
    // directory.
    FuzzPc pc;
    const Bytes input(data, data + size);
    WriteBytes(ClipboardFile, input);
    RunProgram("paste and save", [&] {
        MakePatternedMap();
        EditorState state;
        // Now and then left of or above the window, where the cursor can stand too.
        state.CursorColumn = static_cast<uint8_t>(Window.X1 - 2 + size % 11);
        // Columns run from 1 to 11 and rows from 1 to 5. A file of 58 bytes puts the cursor at
        // column 4, row 4, where a 1 x 2 block fits; one of 30 bytes puts it at column 9, row 1,
        // above the window, so a 1 x 1 block is refused.
        state.CursorRow = static_cast<uint8_t>(Window.Y1 - 1 + size % 5);
        state.Name = CurMap.Name.Get();
        state.RandomKre = CurMap.RandomKre.Get();
        // The forecast and both snapshots have to be taken before the key is handled, as the
        // checks measure the result against them.
        const Block block = ExpectedBlock(input, state);
        const Bytes screenBefore = ScreenCells();
        const Grids before = TakeGrids();
        HandleKey(KeyCtrlP, false, state, Window);
        if (block.Pasted) {
            CheckPasted(input, block, screenBefore, before);
        } else {
            CheckRefused(screenBefore, before);
        }
        // The save is checked after a refused paste too, where the untouched pattern must come
        // back.
        CheckSaved(state);
    });
    return 0;
}
