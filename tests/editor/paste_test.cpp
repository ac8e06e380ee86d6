// Ctrl+P: the clipboard file put down at the cursor.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

class Paste : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        DrawWithWindow(1, 1, 80, 20);
    }
    // A block of h rows and w columns; cell k (row by row) has character 'a' + k,
    // attribute 0x10 + k, item k + 1, special 2, hard 1 and the command "C<k>".
    static std::vector<uint8_t> Clipboard(uint8_t h, uint8_t w) {
        // Height and width come first, then character and attribute of all cells, and only then 26
        // bytes for each cell: item, special, hard and the raw HotSpot of 23 bytes. A block of 2
        // by 3 has 2 + 6 * 28 = 170 bytes.
        std::vector<uint8_t> bytes{h, w};
        const int cells = h * w;
        for (int k = 0; k < cells; ++k) {
            bytes.push_back(static_cast<uint8_t>('a' + k));
            bytes.push_back(static_cast<uint8_t>(0x10 + k));
        }
        for (int k = 0; k < cells; ++k) {
            bytes.insert(bytes.end(), {static_cast<uint8_t>(k + 1), 2, 1});
            HotSpot spot;
            spot.Column = 77;  // carries no meaning in the clipboard
            spot.Command.SetClean("C" + std::to_string(k));
            const auto* raw = reinterpret_cast<const uint8_t*>(&spot);
            bytes.insert(bytes.end(), raw, raw + sizeof(HotSpot));
        }
        return bytes;
    }
    void WriteClipboard(const std::vector<uint8_t>& bytes) {
        testing_support::WriteFileBytes(Dir / "CLIPBORD.$$$", bytes);
    }
};

TEST_F(Paste, BlockLandsWithItsTopLeftCellAtTheCursor) {
    WriteClipboard(Clipboard(2, 3));
    EditorState state = StateAt(10, 5);
    Press(state, key::CtrlP);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // For r = 1 and c = 1, k is 4: cell 11,6 must hold 'e', attribute 0x14, item 5 and the
            // command C4.
            const int k = r * 3 + c;
            EXPECT_EQ(CharAt(10 + c, 5 + r), 'a' + k);
            EXPECT_EQ(AttrAt(10 + c, 5 + r), 0x10 + k);
            EXPECT_EQ(ItemGrid(10 + c, 5 + r), k + 1);
            EXPECT_EQ(SpecialGrid(10 + c, 5 + r), 2);
            EXPECT_EQ(HardGrid(10 + c, 5 + r), 1);
            EXPECT_EQ(GridCommand(10 + c, 5 + r), "C" + std::to_string(k));
        }
    }
    EXPECT_EQ(CharAt(13, 5), ' ');
    EXPECT_EQ(ItemGrid(13, 5), 0);
    EXPECT_EQ(RowText(24), "");
    EXPECT_EQ(Keys.Bells, 0);
    EXPECT_EQ(state.CursorColumn, 10);
    // A paste must count as an edit of the map.
    EXPECT_FALSE(IsUnchanged(false, Rect, state.Name, state.RandomKre, state.Chance));
}

TEST_F(Paste, BlockThatDoesNotFitRingsTheBellAndPastesNothing) {
    WriteClipboard(Clipboard(5, 10));
    const auto before = Snapshot();
    // Ten columns from 75 would end at 84, beyond 80. From 71,16, tried below, the block of 5 rows
    // ends exactly at 80,20, where its last cell, k = 49, must lie.
    EditorState state = StateAt(75, 5);
    Press(state, key::CtrlP);
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ItemGrid(75, 5), 0);
    // At the very edge it fits.
    EditorState fits = StateAt(71, 16);
    Press(fits, key::CtrlP);
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_EQ(CharAt(80, 20), 'a' + 49);
}

TEST_F(Paste, BlockMustFitTheWindowNotJustTheScreen) {
    WriteClipboard(Clipboard(2, 2));
    Rect = {10, 5, 30, 15};
    // The second column would be 31, still on the screen but past the window's right edge of 30.
    EditorState state = StateAt(30, 10);
    Press(state, key::CtrlP);
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_EQ(CharAt(31, 10), ' ');
}

TEST_F(Paste, ShortClipboardRingsTheBellAndPastesNothing) {
    const std::vector<uint8_t> whole = Clipboard(2, 3);
    // Of 170 bytes these keep 1, which lacks the width; 13, which lacks the last attribute; 14,
    // which has all characters and attributes but no grid data; and 169, which lacks only the
    // final byte.
    const size_t cuts[] = {1, 2 + 2 * 6 - 1, 2 + 2 * 6, whole.size() - 1};
    for (size_t cut : cuts) {
        Keys.Bells = 0;
        WriteClipboard({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)});
        const auto before = Snapshot();
        EditorState state = StateAt(10, 5);
        Press(state, key::CtrlP);
        EXPECT_EQ(Keys.Bells, 1) << cut;
        EXPECT_EQ(Snapshot(), before) << cut;
        EXPECT_EQ(ItemGrid(10, 5), 0) << cut;
        EXPECT_EQ(GridCommand(10, 5), "") << cut;
    }
}

// Unlike a broken clipboard, an absent one is no error and rings no bell.
TEST_F(Paste, NoClipboardDoesNothing) {
    const auto before = Snapshot();
    EditorState state = StateAt(10, 5);
    Press(state, key::CtrlP);
    EXPECT_EQ(Keys.Bells, 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Paste, LowerCaseClipboardNameIsFound) {
    // Where the file system tells case apart, the upper-case name does not match this file.
    testing_support::WriteFileBytes(Dir / "clipbord.$$$", Clipboard(1, 1));
    EditorState state = StateAt(10, 5);
    Press(state, key::CtrlP);
    EXPECT_EQ(CharAt(10, 5), 'a');
}

TEST_F(Paste, OverlongCommandLengthIsCutToTwenty) {
    std::vector<uint8_t> bytes = Clipboard(1, 1);
    // Index 9: 2 bytes of block size, 2 of character and attribute, 3 of grids and the first 2 of
    // the HotSpot come before it. The file keeps its right size, so it is still pasted, and the
    // length must come down to the 20 characters a command holds.
    bytes[2 + 2 + 3 + 2] = 200;  // the command's length byte
    WriteClipboard(bytes);
    EditorState state = StateAt(10, 5);
    Press(state, key::CtrlP);
    EXPECT_EQ(HotSpotGrid(10, 5).Command.Length, 20);
}

// Only a file of exactly 2 + 28 * h * w bytes, h 1..20 and w 1..80, is a
// clipboard a Move could have written.
TEST_F(Paste, ClipboardOfAnotherShapeRingsTheBellAndPastesNothing) {
    // The blocks of 21 rows and 81 columns have the size their own header asks for, 590 and 2270
    // bytes, so the size check alone would let them through. The same goes for the blocks without
    // rows or columns: 2 bytes is right for 0 cells.
    std::vector<uint8_t> tooLong = Clipboard(2, 3);
    tooLong.push_back(0);
    std::vector<uint8_t> tooHigh = Clipboard(21, 1);
    std::vector<uint8_t> tooWide = Clipboard(1, 81);
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"empty block", {0, 0}},
        {"no rows", {0, 3}},
        {"no columns", {2, 0}},
        {"one byte too many", tooLong},
        {"21 rows", tooHigh},
        {"81 columns", tooWide},
    };
    for (const auto& c : cases) {
        Keys.Bells = 0;
        WriteClipboard(c.Bytes);
        const auto before = Snapshot();
        EditorState state = StateAt(1, 1);
        Press(state, key::CtrlP);
        EXPECT_EQ(Keys.Bells, 1) << c.Name;
        EXPECT_EQ(Snapshot(), before) << c.Name;
        EXPECT_EQ(ItemGrid(1, 1), 0) << c.Name;
    }
    // The largest block a Move can write still pastes.
    WriteClipboard(Clipboard(20, 80));
    EditorState state = StateAt(1, 1);
    Keys.Bells = 0;
    Press(state, key::CtrlP);
    EXPECT_EQ(Keys.Bells, 0);
    // 1600 wraps to 64, which still differs from the 0 of an untouched cell.
    EXPECT_EQ(ItemGrid(80, 20), static_cast<uint8_t>(1600));
}

TEST_F(Paste, CursorLeftOfOrAboveTheWindowPastesNothing) {
    WriteClipboard(Clipboard(1, 1));
    Rect = {10, 5, 30, 15};
    // One column too far left, one row too high, and both at once. A single cell keeps clear of
    // the right and bottom edges, so only the left and top ones can refuse it.
    const struct {
        uint8_t Column, Row;
    } cursors[] = {{9, 10}, {20, 4}, {1, 1}};
    for (const auto& at : cursors) {
        Keys.Bells = 0;
        EditorState state = StateAt(at.Column, at.Row);
        Press(state, key::CtrlP);
        // Without int{} the uint8_t values would be printed as characters.
        EXPECT_EQ(Keys.Bells, 1) << int{at.Column} << "," << int{at.Row};
        EXPECT_EQ(CharAt(at.Column, at.Row), ' ');
        EXPECT_EQ(ItemGrid(at.Column, at.Row), 0);
    }
}

}  // namespace
}  // namespace editor_testing
