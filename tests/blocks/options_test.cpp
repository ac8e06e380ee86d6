// The block mode's options: fill, erase, move into the clipboard, the option
// and fill menus with their help, and the name of an IGM file.
#include <gtest/gtest.h>

#include <filesystem>

#include "blocks/block_fixture.h"
#include "blocks/options.h"
#include "editor/modes.h"
#include "platform/dosfile.h"

namespace block_testing {
namespace {

// Tests that queue their keys before the mode runs and then read the recorded screens. Shots are
// counted from 0, one for each wait for a key, so shot 2 is what stood on the screen when the
// third key was about to be read.
class BlockOptionsTest : public BlockScenario {};

TEST_F(BlockOptionsTest, AltBOpensBlockModeInTheMapAndTheTemplateEditor) {
    for (const bool isTemplate : {false, true}) {
        SCOPED_TRACE(isTemplate ? "template" : "map");
        // The count of 3 asserted below is for one pass, so the shots of the map pass must be gone
        // before the template pass starts.
        Screens.clear();
        RecordScreens();
        PutCell(10, 5, Sample(0));
        EditorState state = StateAt(10, 5);
        // Two Space keys without a move between them mark a block of one cell. Esc then answers
        // the option menu, which makes shot 2 the menu waiting for that Esc.
        Push({Space, Space, key::Esc});
        RunBlockMode(state, isTemplate);
        ASSERT_EQ(Screens.size(), 3u);
        // The option menu waits in block mode with the block marked red.
        EXPECT_EQ(ShotText(2, 17, 25, 17), "   Block mode    ");
        EXPECT_EQ(ShotText(2, 1, 24, 74),
                  "Block Options:  Copy Fill Erase (M)ove into clipboard e(X)tract (TAB) Help");
        EXPECT_EQ(ShotAttr(2, 10, 5), 0x04);
        // Afterwards the editor's own mode, the block as it was, the cursor kept.
        EXPECT_EQ(CurMode, isTemplate ? 1 : 0);
        // The mark had put 0x04 in this cell's attribute. Comparing the whole cell, not just its
        // character, shows that the sample's own attribute is back.
        EXPECT_EQ(CellOf(10, 5), Sample(0));
        EXPECT_EQ(CharAt(11, 5), ' ');
        EXPECT_EQ(state.CursorColumn, 10);
        EXPECT_EQ(RowText(24), "");
    }
}

TEST_F(BlockOptionsTest, CancelledSelectionChangesNothing) {
    FillSamples(10, 5, 3, 2);
    const auto before = MapArea();
    EditorState state = StateAt(10, 5);
    // Space fixes the first corner and Right stretches the mark to two cells. Esc comes before a
    // second Space has closed the selection, so the option menu is not reached, and the comparison
    // with the earlier map shows that the red mark was taken off.
    Push({Space, key::Right, key::Esc});
    RunBlockMode(state);
    EXPECT_EQ(MapArea(), before);
    EXPECT_EQ(CurMode, 0);
}

// Esc or any key that is no option leaves the block as it was; an extended
// key is taken whole, so nothing of it is left for the next read.
TEST_F(BlockOptionsTest, KeyThatIsNoOptionLeavesTheBlockAsItWas) {
    const uint16_t keys[] = {key::Esc, Letter('q'), key::F1, key::Enter};
    for (const uint16_t k : keys) {
        SCOPED_TRACE(k);
        FillSamples(10, 5, 3, 2);
        const auto before = MapArea();
        EditorState state = StateAt(10, 5);
        Push(Mark(3, 2));
        Push({k});
        RunBlockMode(state);
        EXPECT_EQ(MapArea(), before);
        // Samples are numbered row by row across the block's three columns: sample 4 is at column
        // 10 + 4 % 3 = 11, row 5 + 4 / 3 = 6.
        for (int k2 = 0; k2 < 6; ++k2) EXPECT_EQ(CellOf(10 + k2 % 3, 5 + k2 / 3), Sample(k2));
        EXPECT_EQ(PendingScan, 0);
    }
}

// One row of the fill table. Foreground, Background and CharSet are set in the editor state before
// the run, StartAttr is what the cells hold beforehand, and the last two fields are what a cell of
// the block must show afterwards.
struct FillCase {
    const char* Name;
    std::vector<uint16_t> Keys;  // after the fill menu's "F"
    uint8_t Foreground, Background, CharSet;
    uint8_t StartAttr;
    uint8_t WantChar, WantAttr;
};

TEST_F(BlockOptionsTest, FillMenuChangesEveryCellOfTheBlock) {
    // An attribute holds the foreground in its low four bits and the background in the high four,
    // where bit 7 is also the blink bit. Fore replaces the low half, so colour 2 turns 0x9E into
    // 0x92. bacK replaces the high half, so colour 9 turns 0x2C into 0x9C. Attribute replaces
    // both, so 15 on 4 gives 0x4F.
    const FillCase cases[] = {
        {"bacK with background 1", {Letter('k')}, 15, 1, 6, 0x0E, 'q', 0x1E},
        {"bacK in capitals", {Letter('K')}, 15, 1, 6, 0x0E, 'q', 0x1E},
        {"Fore with foreground 12", {Letter('f')}, 12, 0, 6, 0x1E, 'q', 0x1C},
        {"Fore keeps the blink bit", {Letter('f')}, 2, 0, 6, 0x9E, 'q', 0x92},
        {"bacK keeps the foreground", {Letter('k')}, 15, 9, 6, 0x2C, 'q', 0x9C},
        {"Attribute white on red", {Letter('a')}, 15, 4, 6, 0x1E, 'q', 0x4F},
        {"Character F1 of set 6", {Letter('c'), key::F1}, 15, 4, 6, 0x1E, 0xB0, 0x1E},
        {"Character F10 of set 1", {Letter('c'), 0x4400}, 15, 4, 1, 0x1E, 0xC2, 0x1E},
        {"Character typed", {Letter('c'), Letter('#')}, 15, 4, 6, 0x1E, '#', 0x1E},
        {"Character as a scan code", {Letter('c'), key::Home}, 15, 4, 6, 0x1E, 0x47, 0x1E},
        {"Both", {Letter('b'), Letter('z')}, 14, 1, 6, 0x07, 'z', 0x1E},
        {"Both with F2 of set 2", {Letter('b'), 0x3C00}, 14, 1, 2, 0x07, 0xBB, 0x1E},
        {"Esc", {key::Esc}, 14, 1, 6, 0x07, 'q', 0x07},
        {"another key", {Letter('z')}, 14, 1, 6, 0x07, 'q', 0x07},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < 3; ++i) {
            // Three rows of four equal cells from 9, 4, while the marked block is just 10 and 11
            // in row 5. That leaves a ring of neighbours in which a fill one cell too wide or too
            // high would show.
            for (int j = 0; j < 4; ++j) PutCell(9 + j, 4 + i, {'q', c.StartAttr, 3, 1, 1, "HOT"});
        }
        EditorState state = StateAt(10, 5);
        state.Foreground = c.Foreground;
        state.Background = c.Background;
        state.CharSet = c.CharSet;
        Push(Mark(2, 1));
        Push({Letter('f')});
        // After Character or Both the next key supplies the character. A function key picks it
        // from the current set, so F1 with set 6 gives 0xB0. Home, an extended key too, is stored
        // as its scan code 0x47, and a typed key stands for itself.
        Push(c.Keys);
        RunBlockMode(state);
        for (int column : {10, 11}) {
            // The 3, 1, 1 and "HOT" are the starting values: a fill changes the picture of a cell
            // and must leave its item, special, hard and command alone.
            EXPECT_EQ(CellOf(column, 5), (CellContent{c.WantChar, c.WantAttr, 3, 1, 1, "HOT"})) << column;
        }
        // The cells around the block are untouched.
        for (const auto& [column, row] : {std::pair{9, 5}, {12, 5}, {10, 4}, {11, 6}}) {
            EXPECT_EQ(CellOf(column, row), (CellContent{'q', c.StartAttr, 3, 1, 1, "HOT"}))
                << column << "," << row;
        }
        EXPECT_EQ(CurMode, 0);
    }
}

TEST_F(BlockOptionsTest, FillMenuAsksInItsOwnModeAndTheCharacterWithItsPrompt) {
    RecordScreens();
    EditorState state = StateAt(10, 5);
    Push(Mark(1, 1));
    // Marking one cell takes two keys, so F is read at shot 2, B at shot 3 and the z at shot 4.
    // The fill menu and the character prompt are therefore looked for in shots 3 and 4.
    Push({Letter('f'), Letter('b'), Letter('z')});
    RunBlockMode(state);
    ASSERT_EQ(Screens.size(), 5u);
    EXPECT_EQ(ShotText(3, 17, 25, 17), "   Block Fill    ");
    EXPECT_EQ(ShotText(3, 1, 24, 55), "Block Fill Options:  Attribute Fore bacK Character Both");
    EXPECT_EQ(ShotText(4, 1, 24, 38), "Enter Character to fill block with .. ");
    EXPECT_EQ(CharAt(10, 5), 'z');
}

TEST_F(BlockOptionsTest, TabShowsTheHelpOfTheMenuAndReadsAgain) {
    std::filesystem::copy_file(TESSAMIR_HELP_FILE, Dir / "tessamir.hlp");
    RecordScreens();
    PutCell(10, 5, {'q', 0x07, 0, 0, 0, ""});
    EditorState state = StateAt(10, 5);
    state.Background = 1;
    // Tab in the option menu, a key closes the help, Tab in the fill menu,
    // a key closes it, then bacK.
    Push(Mark(1, 1));
    // After the two marking keys these six are read at shots 2 to 7. The block help must show in
    // shot 3 and be gone in shot 4, and the fill help must show in shot 6 and be gone in shot 7,
    // where the fill menu waits for its answer.
    Push({key::Tab, Space, Letter('f'), key::Tab, Space, Letter('k')});
    RunBlockMode(state);
    ASSERT_EQ(Screens.size(), 8u);
    EXPECT_FALSE(ShotShows(2, "Block mode - working on a rectangle of the map"));
    EXPECT_TRUE(ShotShows(3, "Block mode - working on a rectangle of the map"));
    EXPECT_FALSE(ShotShows(4, "Block mode - working on a rectangle of the map"));
    EXPECT_FALSE(ShotShows(5, "Block Fill - filling the marked block"));
    EXPECT_TRUE(ShotShows(6, "Block Fill - filling the marked block"));
    EXPECT_FALSE(ShotShows(7, "Block Fill - filling the marked block"));
    // The last key still reached the fill menu after its help was closed: background 1 turned 0x07
    // into 0x17.
    EXPECT_EQ(AttrAt(10, 5), 0x17);
}

TEST_F(BlockOptionsTest, EraseEmptiesTheBlockAndNothingElse) {
    FillSamples(9, 4, 5, 4);
    EditorState state = StateAt(10, 5);
    Push(Mark(3, 2));
    Push({Letter('e')});
    RunBlockMode(state);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            // The samples cover five columns and four rows from 9, 4, and the block is three by
            // two from 10, 5. Counted from the samples' corner, the block is rows 1 to 2 and
            // columns 1 to 3, which leaves a border of samples that must survive on all four
            // sides.
            const bool inside = i >= 1 && i <= 2 && j >= 1 && j <= 3;
            const CellContent want = inside ? CellContent{' ', 0x0F, 0, 0, 0, ""} : Sample(i * 5 + j);
            EXPECT_EQ(CellOf(9 + j, 4 + i), want) << j << "," << i;
        }
    }
    // The hot spot is an all-zero record, not only an empty command.
    const auto* raw = reinterpret_cast<const uint8_t*>(&HotSpotGrid(10, 5));
    // 23 bytes is also what a 26-byte cell record of the clipboard has left after its item,
    // special and hard bytes.
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + 23), std::vector<uint8_t>(23, 0));
}

// --- The clipboard -------------------------------------------------------------

class Clipboard : public BlockScenario {
protected:
    std::vector<uint8_t> ClipboardFileBytes() const { return testing_support::ReadFileBytes(Dir / "CLIPBORD.$$$"); }
    // Moves the block of w columns and h rows whose top left cell is at column, row. The keys must
    // be queued before RunBlockMode is called, because that one call reads them all, from the
    // marking to the M.
    void MoveBlock(uint8_t column, uint8_t row, int w, int h) {
        EditorState state = StateAt(column, row);
        Push(Mark(w, h));
        Push({Letter('m')});
        RunBlockMode(state);
    }
};

TEST_F(Clipboard, MoveWritesHeightWidthPictureAndCellRecords) {
    FillSamples(10, 5, 3, 2);
    HotSpotGrid(10, 5).Column = 33;  // kept as it stands, though it means nothing here
    const auto before = MapArea();
    MoveBlock(10, 5, 3, 2);
    const std::vector<uint8_t> bytes = ClipboardFileBytes();
    // Two size bytes, two bytes of picture for each cell and a 26-byte record for each cell: for
    // six cells 2 + 12 + 156 = 170. A block of one cell gives 2 + 2 + 26 = 30, the size the next
    // tests expect.
    ASSERT_EQ(bytes.size(), 170u);
    EXPECT_EQ(bytes[0], 2);  // rows
    EXPECT_EQ(bytes[1], 3);  // columns
    for (int k = 0; k < 6; ++k) {
        const CellContent cell = Sample(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(bytes[2 + 2 * k], cell.Char);
        EXPECT_EQ(bytes[3 + 2 * k], cell.Attr);  // the block's own colours, not the red mark
        // The records follow the whole picture, so the first starts at 2 + 6 * 2 = 14 and the
        // record of cell 4 at 14 + 26 * 4 = 118.
        const uint8_t* record = bytes.data() + 14 + 26 * k;
        EXPECT_EQ(record[0], cell.Item);
        EXPECT_EQ(record[1], cell.Special);
        EXPECT_EQ(record[2], cell.Hard);
        EXPECT_EQ(record[3], k == 0 ? 33 : 0);
        // The command is stored with its length in front: byte 5 is the count and the characters
        // start at byte 6. The bytes after the command are not checked.
        EXPECT_EQ(record[5], cell.Command.size());
        EXPECT_EQ(std::string(record + 6, record + 6 + cell.Command.size()), cell.Command);
    }
    // The block on the map is not changed.
    EXPECT_EQ(MapArea(), before);
    EXPECT_EQ(CellOf(12, 6), Sample(5));
    // The new clipboard is built under this name and then renamed, so after a successful move no
    // file of that name may remain.
    EXPECT_FALSE(std::filesystem::exists(Dir / "CLIPBORD.NEW"));
}

TEST_F(Clipboard, MoveReplacesALargerClipboardWhole) {
    testing_support::WriteFileBytes(Dir / "CLIPBORD.$$$", std::vector<uint8_t>(5000, 7));
    MoveBlock(10, 5, 1, 1);
    // Writing over the start of the old file without cutting it off would leave 5000 bytes here.
    EXPECT_EQ(ClipboardFileBytes().size(), 30u);
}

TEST_F(Clipboard, MoveReplacesAClipboardNamedInLowerCase) {
    testing_support::WriteFileBytes(Dir / "clipbord.$$$", std::vector<uint8_t>(5000, 7));
    PutCell(10, 5, Sample(3));
    MoveBlock(10, 5, 1, 1);
    // The existing file is found although its name differs in case, and it is replaced under the
    // name it has. Where file names are case-sensitive, a fixed upper-case name would leave two
    // clipboards side by side.
    EXPECT_EQ(testing_support::ReadFileBytes(Dir / "clipbord.$$$").size(), 30u);
    EXPECT_FALSE(std::filesystem::exists(Dir / "CLIPBORD.$$$"));
}

TEST_F(Clipboard, MoveThenPasteElsewhereGivesTheSameCells) {
    FillSamples(10, 5, 3, 2);
    MoveBlock(10, 5, 3, 2);
    EditorState state = StateAt(50, 15);
    Press(state, key::CtrlP);
    EXPECT_EQ(Keys.Bells, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(CellOf(50 + k % 3, 15 + k / 3), Sample(k)) << k;
    // The cell right of the pasted block is still blank, so the paste took its width of three from
    // the file.
    EXPECT_EQ(CellOf(53, 15), CellContent{});
}

// A Move that fails at any step (creating, writing, flushing or renaming the
// new file) leaves the clipboard there was, and no stray file, and says so.
TEST_F(Clipboard, FailedMoveKeepsTheEarlierClipboard) {
    // Moving this two by two block would write 2 + 8 + 104 = 114 bytes. A file of 170 nines cannot
    // be mistaken for that, nor for a half-written one.
    const std::vector<uint8_t> earlier(170, 9);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        testing_support::WriteFileBytes(Dir / "CLIPBORD.$$$", earlier);
        FillSamples(10, 5, 2, 2);
        EditorState state = StateAt(10, 5);
        RecordScreens();
        Screens.clear();
        Push(Mark(2, 2));
        Push({Letter('m'), key::Enter});
        // The fault is armed after the old clipboard and the samples are in place and disarmed
        // before the checks read files, so the step counts file operations of the move itself.
        platform::ArmFileFault(platform::FileFaultKind::Fail, step);
        RunBlockMode(state);
        platform::DisarmFileFault();
        EXPECT_EQ(ClipboardFileBytes(), earlier);
        EXPECT_FALSE(std::filesystem::exists(Dir / "CLIPBORD.NEW"));
        // Marking two by two takes four keys (Space, two arrows, Space), then come M and Enter.
        // Shot 5 is the failure message waiting for that Enter.
        ASSERT_EQ(Screens.size(), 6u);
        EXPECT_EQ(ShotText(5, 1, 24, 65), "Could not write CLIPBORD.$$$; the clipboard is as it was. [Enter]");
        EXPECT_EQ(CellOf(11, 6), Sample(3));
    }
}

// --- The name of an IGM file ---------------------------------------------------

TEST(IgmFileNameTest, ExtensionAddedWhenNoneIsTypedAndUpperCased) {
    // A dot anywhere in these names means that an extension was typed, even with nothing after it:
    // "a." gets no IGM. Upper-casing covers the directory part as well.
    const struct {
        const char* Typed;
        const char* Used;
    } cases[] = {
        {"town", "TOWN.IGM"},
        {"town.dat", "TOWN.DAT"},
        {"NEW.IGM", "NEW.IGM"},
        {"a.", "A."},
        {"sub/cave", "SUB/CAVE.IGM"},
    };
    for (const auto& c : cases) EXPECT_EQ(IgmFileName(c.Typed), c.Used) << c.Typed;
}

TEST_F(BlockOptionsTest, ExtractAsksForTheFileNameAndWritesThere) {
    for (const auto& [typed, file] : {std::pair{"town", "TOWN.IGM"}, {"town.dat", "TOWN.DAT"}}) {
        SCOPED_TRACE(typed);
        RecordScreens();
        Screens.clear();
        PutCell(10, 5, Sample(0));
        EditorState state = StateAt(10, 5);
        Push(Mark(1, 1));
        Push({Letter('x')});
        // Clear the offered name, type the new one; then Enter for the title
        // and for the closing message.
        for (int i = 0; i < 7; ++i) Push({key::Backspace});
        for (const char* p = typed; *p; ++p) Push({Letter(*p)});
        // Both names are new in the directory, so a title is asked for each time. A file that
        // already has its title would need one Enter less, and the key left over would go to a
        // later read.
        Push({key::Enter, key::Enter, key::Enter});
        RunBlockMode(state);
        EXPECT_TRUE(std::filesystem::exists(Dir / file));
        EXPECT_TRUE(AnyShotShows("Extract to which IGM: NEW.IGM"));
        EXPECT_TRUE(AnyShotShows(std::string("Extracted to ") + file + ". [Enter]"));
        EXPECT_EQ(CellOf(10, 5), Sample(0));
        EXPECT_EQ(RowText(24), "");
    }
}

TEST_F(BlockOptionsTest, HotSpotCommandIsShownAgainAfterAnExtraction) {
    AddStoredHotSpot(40, 10, "KRE GATE 1");
    DrawWithWindow(1, 1, 80, 20);
    RecordScreens();
    // Alt+B, the cell under the cursor, extract, name, title, closing message, leave.
    RunEditor({0x3000, Space, Space, Letter('x'), key::Enter, key::Enter, key::Enter, key::Esc});
    // Eight keys give eight shots. Shot 7 is the wait for the final Esc, after the extraction's
    // prompts, one of which uses the same row 23, so the command must have been written again by
    // then.
    ASSERT_EQ(Screens.size(), 8u);
    EXPECT_EQ(ShotText(7, 36, 23, 12), " KRE GATE 1 ");
    EXPECT_TRUE(std::filesystem::exists(Dir / "NEW.IGM"));
}

// Row 23 is cleared in yellow for the file name; a title prompt on it is then
// cleared in the colour the line editor leaves, white on black.
TEST_F(BlockOptionsTest, RowOfTheTitlePromptIsClearedInTheLineEditorsColour) {
    const struct {
        const char* Name;
        bool Titled;
        uint8_t Attr;
    } cases[] = {{"new file", false, 0x0F}, {"titled file", true, 0x0E}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first pass leaves a NEW.IGM behind. Each pass removes it and, if the case needs a
        // titled file, writes one of 82 bytes, so that whether the title is asked depends on the
        // case alone.
        std::filesystem::remove(Dir / "NEW.IGM");
        if (c.Titled) testing_support::WriteFileBytes(Dir / "NEW.IGM", std::vector<uint8_t>(82, 3));
        CurColour = 0x5F;
        // Row 23 starts full of Q in 0x5F, a colour neither case expects, so a cell that was not
        // cleared shows by its character and its attribute.
        WriteAt(1, 23, std::string(80, 'Q'));
        RecordScreens();
        Screens.clear();
        EditorState state = StateAt(10, 5);
        Push(Mark(1, 1));
        Push({Letter('x'), key::Enter});
        if (!c.Titled) Push({key::Enter});
        Push({key::Enter});
        RunBlockMode(state);
        ASSERT_TRUE(ShotShows(Screens.size() - 1, "Extracted to NEW.IGM. [Enter]"));
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(ShotChar(Screens.size() - 1, column, 23), ' ') << column;
            EXPECT_EQ(ShotAttr(Screens.size() - 1, column, 23), c.Attr) << column;
        }
    }
}

TEST_F(BlockOptionsTest, EscInTheFileNameExtractsToNewIgm) {
    PutCell(10, 5, Sample(0));
    EditorState state = StateAt(10, 5);
    Push(Mark(1, 1));
    // The q is added to the offered name, making NEW.IGMq, and the first Esc discards that edit
    // without stopping the extraction. The second Esc answers the title prompt and Enter the
    // closing message.
    Push({Letter('x'), Letter('q'), key::Esc, key::Esc, key::Enter});
    RunBlockMode(state);
    EXPECT_TRUE(std::filesystem::exists(Dir / "NEW.IGM"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "NEW.IGMQ"));
}

}  // namespace
}  // namespace block_testing
