// The editing loop and the drawing of a map onto the screen and the grids.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/modes.h"
#include "editor/status.h"
#include "platform/video.h"
#include "shell/config.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

// Each cell's values follow from its position, so a cell drawn in the wrong place or a grid filled
// from the wrong field shows up as a wrong number.
class DrawingAMap : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        for (int c = 0; c < 80; ++c) {
            for (int r = 0; r < 20; ++r) {
                // Cells counts from 0 and the screen from 1, so screen cell (10,5) is Cells[9][4]:
                // letter 'A' + 13 = 'N', attribute 0x14, item 9, special 4, hard 1.
                CurMap.Cells[c][r] = {static_cast<uint8_t>('A' + (c + r) % 26), static_cast<uint8_t>(0x10 + r),
                                      static_cast<uint8_t>(c), static_cast<uint8_t>(r % 6),
                                      static_cast<uint8_t>(c % 2)};
            }
        }
    }
};

TEST_F(DrawingAMap, CellsInsideTheWindowAreDrawnAndEveryGridIsFilled) {
    CurColour = 0x0F;
    FillBox(1, 1, 80, 20, '.');
    DrawWithWindow(10, 5, 30, 15);
    EXPECT_EQ(CharAt(10, 5), 'A' + (9 + 4) % 26);
    EXPECT_EQ(AttrAt(10, 5), 0x14);
    EXPECT_EQ(CharAt(30, 15), 'A' + (29 + 14) % 26);
    EXPECT_EQ(CharAt(9, 5), '.');
    EXPECT_EQ(CharAt(31, 15), '.');
    EXPECT_EQ(CharAt(10, 16), '.');
    // The samples are columns 1, 14 ... 79 and rows 1, 4 ... 19, so many lie outside the window:
    // the grids cover the whole map, whatever part of it is drawn.
    for (int c = 1; c <= 80; c += 13) {
        for (int r = 1; r <= 20; r += 3) {
            EXPECT_EQ(ItemGrid(c, r), c - 1);
            EXPECT_EQ(SpecialGrid(c, r), (r - 1) % 6);
            EXPECT_EQ(HardGrid(c, r), (c - 1) % 2);
        }
    }
}

TEST_F(DrawingAMap, HotSpotsArePlacedByTheirCellAndTheLastOneWins) {
    // Written straight into the grid and not into the list, so the draw has to empty old commands
    // before it places the stored ones.
    HotSpotGrid(50, 5).Command.Set("stale");
    AddStoredHotSpot(3, 4, "KRE ONE");
    AddStoredHotSpot(3, 4, "KRE TWO");
    AddStoredHotSpot(80, 20, "GN 1,1,1");
    // Columns 0 and 81 and row 21 lie outside the 80 by 20 map and must be passed over. The count
    // of 2 below confirms it: the doubled (3,4) and the corner (80,20).
    AddStoredHotSpot(0, 4, "nowhere");
    AddStoredHotSpot(81, 4, "nowhere");
    AddStoredHotSpot(5, 21, "nowhere");
    DrawWithWindow(1, 1, 80, 20);
    EXPECT_EQ(GridCommand(3, 4), "KRE TWO");
    EXPECT_EQ(GridCommand(80, 20), "GN 1,1,1");
    EXPECT_EQ(GridCommand(50, 5), "");
    int hot = 0;
    for (int c = 1; c <= 80; ++c)
        for (int r = 1; r <= 20; ++r) hot += IsHotCell(c, r) ? 1 : 0;
    EXPECT_EQ(hot, 2);
}

TEST_F(DrawingAMap, OverlongCommandIsCutToTwenty) {
    HotSpot spot;
    spot.Column = 2;
    spot.Row = 2;
    spot.Command.Set("12345678901234567890");
    // Overwriting the length after Set gives a record that claims 250 characters; the copy in the
    // grid may claim no more than 20.
    spot.Command.Length = 250;
    HotSpotList.push_back(spot);
    DrawWithWindow(1, 1, 80, 20);
    EXPECT_EQ(HotSpotGrid(2, 2).Command.Length, 20);
}

TEST_F(DrawingAMap, TooManyHotSpotsLeavesEverythingAsItWas) {
    // One more than the 80 * 20 = 1600 cells. The list stays empty, so it is the count alone that
    // must stop the draw before it touches the screen or a grid.
    CurMap.HotSpotCount = 1601;
    ItemGrid(1, 1) = 99;
    FillPattern();
    const auto before = Snapshot();
    DrawWithWindow(1, 1, 80, 20);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ItemGrid(1, 1), 99);
}

TEST_F(DrawingAMap, WindowFromAFileIsBroughtIntoTheMapArea) {
    DrawWithWindow(200, 0, 5, 90);  // a broken VWORLD.DAT
    // The window becomes columns 5..80 and rows 1..20: 200 comes down to 80, and the left and
    // right edges change places.
    EXPECT_EQ(CharAt(5, 1), 'A' + 4);
    EXPECT_EQ(CharAt(80, 20), 'A' + (79 + 19) % 26);
    EXPECT_EQ(RowText(21).substr(6, 4), "Test");
}

TEST_F(DrawingAMap, MapLineShowsTheMap) {
    CurMap.Chance = 7;
    CurMap.RandomKre.Set("WOLF");
    DrawWithWindow(1, 1, 80, 20);
    EXPECT_EQ(RowText(21).substr(6), "Test (Map 7080), 1:7 of WOLF. TAB = Help.");
}

class EditingLoop : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        OpenMap(30, 120);
    }
};

TEST_F(EditingLoop, StartsInTheMiddleWithItsStatusRows) {
    // Cleared first, so that finding it set after the run shows that the editor did it.
    RedrawTitle = false;
    Keys.OnWaitKey = [&] {
        Keys.OnWaitKey = nullptr;
        EXPECT_EQ(TextAt(1, 25, 7), "(40,10)");
        EXPECT_EQ(platform::HardwareCursorColumn(), 40);
        EXPECT_EQ(platform::HardwareCursorRow(), 10);
        EXPECT_EQ(TextAt(10, 25, 5), "Color");
        EXPECT_EQ(AttrAt(10, 25), 0x0F);
        EXPECT_EQ(TextAt(17, 25, 17), "    Edit Map     ");
        EXPECT_EQ(TextAt(34, 25, 6), "Set:6 ");
        EXPECT_EQ(CurMode, 0);
        EXPECT_EQ(GetCursorShape(), static_cast<uint16_t>(Config.OverwriteCursorShape));
    };
    RunEditor({key::Esc});
    EXPECT_TRUE(RedrawTitle);
}

TEST_F(EditingLoop, TheHotSpotUnderTheCursorIsShownAsItMoves) {
    AddStoredHotSpot(41, 10, "KRE BELL");
    DrawMap();
    // One row is noted per wait: at the start in column 40, then on the hot spot in column 41,
    // then in column 42, where the text must be gone again.
    std::vector<std::string> rows;
    Keys.OnWaitKey = [&] { rows.push_back(RowText(23)); };
    RunEditor({key::Right, key::Right, key::Esc});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], std::string(36, ' ') + " KRE BELL");
    EXPECT_EQ(rows[2], "");
}

TEST_F(EditingLoop, ArrowsMarkAHiddenCursorWhileAKeyIsAwaitedAndLeaveNoTrace) {
    // This is screen cell (40,10), where the loop starts, so the cursor is hidden from the first
    // wait on.
    CurMap.Cells[39][9].Attr = 0x77;  // grey on grey
    DrawMap();
    bool seen = false;
    Keys.OnWaitKey = [&] {
        if (!seen) {
            seen = true;
            // In code page 437 0x1F points down and 0x1E points up, so both arrows point at the
            // cell between them.
            EXPECT_EQ(CharAt(40, 9), 0x1F);
            EXPECT_EQ(CharAt(40, 11), 0x1E);
        }
    };
    RunEditor({key::Right, key::Esc});
    EXPECT_TRUE(seen);
    EXPECT_EQ(CharAt(40, 9), ' ');
    EXPECT_EQ(AttrAt(40, 9), 0x0F);
    EXPECT_EQ(CharAt(40, 11), ' ');
    // The arrows never count as a change of the map: nothing was asked.
    EXPECT_TRUE(Keys.Tones.empty());
}

TEST_F(EditingLoop, TemplateEditorShowsTheStoredTemplateAndTheWorldName) {
    WorldHeader.Name.SetClean("Vale");
    WorldHeader.Template[0][0] = {'#', 0x1C};
    ASSERT_TRUE(SaveWorldHeader());
    Keys.OnWaitKey = [&] {
        Keys.OnWaitKey = nullptr;
        EXPECT_EQ(CharAt(1, 1), '#');
        EXPECT_EQ(AttrAt(1, 1), 0x1C);
        EXPECT_EQ(CurMode, 1);
    };
    RunTemplateEditor({key::Esc});
}

}  // namespace
}  // namespace editor_testing

namespace editor_testing {
namespace {

// A help file with one line for the map editor and one for the template editor.
std::vector<uint8_t> TwoTopicHelpFile() {
    std::vector<uint8_t> file(25, 0);
    const std::string texts = "Map help\r\nTpl help\r\n";
    // The 25 zero bytes and this 4-byte offset, lowest byte first, put the texts at byte 29. With
    // 20 bytes of text and the closing 0, the index starts at 29 + 20 + 1 = 50.
    const uint32_t index = 29 + static_cast<uint32_t>(texts.size()) + 1;
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(index >> (8 * i)));
    file.insert(file.end(), texts.begin(), texts.end());
    file.push_back(0);
    // An entry takes 11 bytes: the key's length, the key padded with zeros to 8, and the position,
    // low byte first. A key longer than 8 would make the resize cut bytes off.
    auto entry = [&](const std::string& key, uint16_t position) {
        file.push_back(static_cast<uint8_t>(key.size()));
        file.insert(file.end(), key.begin(), key.end());
        file.resize(file.size() + 8 - key.size(), 0);
        file.push_back(static_cast<uint8_t>(position));
        file.push_back(static_cast<uint8_t>(position >> 8));
    };
    // Positions count from 1 within the texts: "Map help" and its line end take 10 bytes, so the
    // second topic starts at 11.
    entry("EDITMAP", 1);
    entry("EDITTEMP", 11);
    return file;
}

using HelpKey = EditingLoop;

TEST_F(HelpKey, TabShowsTheTopicOfTheModeAndPutsTheScreenBack) {
    testing_support::WriteFileBytes(Dir / "tessamir.hlp", TwoTopicHelpFile());
    std::vector<std::string> shown;
    // The help waits for its own key inside the Tab command, so the hook sees row 2 while the help
    // is up, and the Esc must be queued before Tab is pressed.
    Keys.OnWaitKey = [&] { shown.push_back(RowText(2)); };
    const auto before = Snapshot();
    EditorState state = StateAt(40, 10);
    Keys.PushKey(key::Esc);  // closes the help
    Press(state, key::Tab);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Map help"), std::string::npos) << shown[0];
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CharAt(40, 10), ' ');  // Tab draws nothing
    shown.clear();
    ShowMode(1);
    Keys.PushKey(key::Esc);
    Press(state, key::Tab, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Tpl help"), std::string::npos) << shown[0];
}

}  // namespace
}  // namespace editor_testing
