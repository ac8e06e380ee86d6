/*
 * Runs a framed pick list with scripted keys, clicks and wheel turns, and checks the number of the
 * chosen item and what was drawn around it. Tests first fill the global PickItems and PickCount,
 * then queue the input, then call RunPickList, which blocks until a choice is made. The list is
 * gone when the call returns, so its looks are checked on screens recorded at the key waits. Tests
 * on the surroundings compare state before and after the call. The mouse cases reuse the same
 * fixture and world menu.
 */
#include "toolkit/picklist.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/mouse.h"
#include "support/scenario.h"
#include "toolkit/screen.h"

namespace {

constexpr uint16_t Up = 0x4800;
constexpr uint16_t Down = 0x5000;
constexpr uint16_t Right = 0x4D00;
constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Esc = 0x011B;

class PickListTest : public testing_support::Scenario {
protected:
    // Items are numbered from 1, as is the result of RunPickList, so slot 0 is not filled. Slots
    // behind the new count keep what an earlier list put there.
    void SetItems(std::initializer_list<const char*> items) {
        int i = 0;
        for (const char* item : items) PickItems[++i] = item;
        PickCount = static_cast<uint8_t>(i);
    }

    void WorldMenu() {
        // The empty string is the separator, item 3, which can't be chosen. The last item begins
        // with a colour code of two characters.
        SetItems({"Edit World!", "World Information", "", "`3Select another world"});
    }


};

TEST_F(PickListTest, FramesTheWorldMenuAroundTheLongestItem) {
    WorldMenu();
    Keys.PushKey(Enter);
    RecordScreens();
    RunPickList();
    ASSERT_EQ(Screens.size(), 1u);
    // The longest item counts 22 characters, its two-character colour code included. Two more
    // cells inside and two for the frame make 26, columns 29 to 54. Four items and the two frame
    // lines take rows 9 to 14.
    EXPECT_EQ(ShotChar(0, 29, 9), 0xDA);
    EXPECT_EQ(ShotChar(0, 54, 9), 0xBF);
    EXPECT_EQ(ShotChar(0, 29, 14), 0xC0);
    EXPECT_EQ(ShotChar(0, 54, 14), 0xD9);
    EXPECT_EQ(ShotChar(0, 29, 11), 0xB3);
    EXPECT_EQ(ShotChar(0, 54, 12), 0xB3);
    EXPECT_EQ(ShotAttr(0, 29, 9), 0x19);
    EXPECT_EQ(ShotAttr(0, 54, 14), 0x19);
    // Nothing is drawn outside the frame.
    EXPECT_EQ(ShotChar(0, 28, 10), ' ');
    EXPECT_EQ(ShotChar(0, 55, 10), ' ');
    EXPECT_EQ(ShotChar(0, 30, 8), ' ');
}

TEST_F(PickListTest, DrawsItemsSeparatorAndHighlight) {
    WorldMenu();
    Keys.PushKeys({Down, Enter});
    RecordScreens();
    RunPickList();
    // Screen 0 is the list as opened with item 1 highlighted, and screen 1 is the state after
    // Down.
    ASSERT_EQ(Screens.size(), 2u);
    // Item 1 highlighted: a blank, then the text padded over the 24 inner cells.
    EXPECT_EQ(ShotChar(0, 30, 10), ' ');
    EXPECT_EQ(ShotAttr(0, 30, 10), 0x4F);
    std::string row10;
    // Column 30 is the leading blank, so the text area is 23 cells: 11 for "Edit World!" and 12 of
    // padding.
    for (int c = 31; c <= 53; ++c) row10 += static_cast<char>(ShotChar(0, c, 10));
    EXPECT_EQ(row10, "Edit World!            ");
    EXPECT_EQ(ShotAttr(0, 53, 10), 0x4F);
    EXPECT_EQ(ShotAttr(0, 31, 11), 0x1F);
    // The separator: 24 lines in light blue on blue.
    for (int c = 30; c <= 53; ++c) {
        EXPECT_EQ(ShotChar(0, c, 12), 0xC4) << c;
        EXPECT_EQ(ShotAttr(0, c, 12), 0x19) << c;
    }
    // A colour code colours the rest of its item, the code itself is not shown.
    EXPECT_EQ(ShotAttr(0, 30, 13), 0x1F);
    EXPECT_EQ(ShotChar(0, 31, 13), 'S');
    // The code `3 changes just the foreground: 1Fh becomes 13h with the blue background kept. It
    // also covers the padding up to column 53, but not the blank in front of the text.
    EXPECT_EQ(ShotAttr(0, 31, 13), 0x13);
    EXPECT_EQ(ShotAttr(0, 53, 13), 0x13);
    // After Down the bar is on item 2 and item 1 is back to normal.
    EXPECT_EQ(ShotAttr(1, 31, 10), 0x1F);
    EXPECT_EQ(ShotAttr(1, 30, 11), 0x4F);
    EXPECT_EQ(ShotAttr(1, 53, 11), 0x4F);
}

struct PickCase {
    const char* Name;
    std::vector<uint16_t> Keys;
    uint8_t Expected;
};

class PickListKeys : public PickListTest, public testing::WithParamInterface<PickCase> {};

TEST_P(PickListKeys, ChoosesTheExpectedItem) {
    WorldMenu();
    // All keys are queued before the list opens, since RunPickList does not return in between.
    for (uint16_t key : GetParam().Keys) Keys.PushKey(key);
    EXPECT_EQ(RunPickList(), GetParam().Expected);
    // Esc and Enter must end the list at once, and keys without a meaning must still be consumed.
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

// Moves wrap at both ends and pass over item 3, so two Downs lead from 1 to 4. Esc returns the
// last item wherever the bar is. Capital H and P move because their codes, 48h and 50h, equal the
// scan codes of Up and Down; the small letters have other codes and are ignored. Cases with
// ignored keys end in Enter and expect 1, which shows that the bar has not moved.
INSTANTIATE_TEST_SUITE_P(
    Moves, PickListKeys,
    testing::Values(PickCase{"EnterTakesTheFirst", {Enter}, 1},
                    PickCase{"DownThenEnter", {Down, Enter}, 2},
                    PickCase{"DownSkipsTheSeparator", {Down, Down, Enter}, 4},
                    PickCase{"UpFromTheFirstWrapsToTheLast", {Up, Enter}, 4},
                    PickCase{"UpSkipsTheSeparator", {Up, Up, Enter}, 2},
                    PickCase{"DownFromTheLastWrapsToTheFirst", {Down, Down, Down, Enter}, 1},
                    PickCase{"EscTakesTheLast", {Esc}, 4},
                    PickCase{"EscWhateverIsHighlighted", {Down, Esc}, 4},
                    PickCase{"CapitalHMovesUp", {'H', Enter}, 4},
                    PickCase{"CapitalPMovesDown", {'P', Enter}, 2},
                    PickCase{"SmallLettersDoNothing", {'h', 'p', Enter}, 1},
                    PickCase{"OtherExtendedKeysDoNothing", {Right, Enter}, 1}),
    [](const testing::TestParamInfo<PickCase>& p) { return p.param.Name; });

TEST_F(PickListTest, LeavesScreenCursorAndColourAsTheyWere) {
    // A pattern is used instead of a blank screen so that a cell which is not restored would show.
    FillPattern();
    platform::ConGotoXY(5, 7);
    SetCursorShape(0x76);
    CurColour = 0x2A;
    const auto before = Snapshot();
    uint16_t shapeWhileOpen = 0;
    // The shape can be seen just while the list waits for input, because it is restored before the
    // call returns.
    Keys.OnWaitKey = [&] { shapeWhileOpen = GetCursorShape(); };
    WorldMenu();
    Keys.PushKeys({Down, Enter});
    EXPECT_EQ(RunPickList(), 2);
    EXPECT_EQ(shapeWhileOpen, HiddenCursor);
    // Comparing whole snapshots covers characters and attributes of all cells, including those
    // under the list.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GetCursorShape(), 0x76);
    EXPECT_EQ(platform::ConWhereX(), 5);
    EXPECT_EQ(platform::ConWhereY(), 7);
    EXPECT_EQ(CurColour, 0x2A);
}

TEST_F(PickListTest, KeepsTheCallersConsoleWindow) {
    // The list is placed on the screen as a whole, so it must put the caller's window back, and
    // with it a cursor position that is relative to that window.
    platform::ConWindow(10, 5, 60, 20);
    platform::ConGotoXY(3, 4);
    WorldMenu();
    Keys.PushKey(Enter);
    RunPickList();
    EXPECT_EQ(platform::ConWindowLeft(), 10);
    EXPECT_EQ(platform::ConWindowBottom(), 20);
    EXPECT_EQ(platform::ConWhereX(), 3);
    EXPECT_EQ(platform::ConWhereY(), 4);
}

TEST_F(PickListTest, LargestListStaysWithinItsBounds) {
    // This is the largest size in both directions: 50 characters give columns 15 to 68, and 20
    // items give rows 1 to 22.
    for (int i = 1; i <= MaxPickItems; ++i) PickItems[i] = std::string(50, 'x');
    PickCount = MaxPickItems;
    Keys.PushKeys({Up, Enter});
    RecordScreens();
    // Up from the first item wraps to the last, which also proves that the highest slot can be
    // chosen.
    EXPECT_EQ(RunPickList(), 20);
    EXPECT_EQ(ShotChar(0, 15, 1), 0xDA);
    EXPECT_EQ(ShotChar(0, 68, 22), 0xD9);
    EXPECT_EQ(ShotChar(0, 14, 2), ' ');
    EXPECT_EQ(ShotChar(0, 69, 2), ' ');
}

TEST_F(PickListTest, ItemsLongerThanTheLimitAreCutToTheFrame) {
    SetItems({"short", "[Back]"});
    // The item is replaced after SetItems, which leaves the count at 2.
    PickItems[1] = std::string(70, 'y');
    Keys.PushKey(Enter);
    RecordScreens();
    RunPickList();
    // Sized as for 50 characters: columns 15 to 68.
    EXPECT_EQ(ShotChar(0, 15, 10), 0xDA);
    EXPECT_EQ(ShotChar(0, 68, 11), 0xB3);
    // The text runs up to the last inner cell, column 67, and the rest of the 70 characters is
    // dropped in front of the frame.
    EXPECT_EQ(ShotChar(0, 67, 11), 'y');
    EXPECT_EQ(ShotChar(0, 69, 11), ' ');
}

TEST_F(PickListTest, ControlCharactersInAnItemStayInsideTheList) {
    FillPattern();
    const auto before = Snapshot();
    // Carriage return, line feed and backspace would move the cursor if they took effect across
    // the whole screen, and the text after them would land outside the list. They still count
    // towards the length of 11.
    SetItems({"ab\rcd\nef\x08gh", "[Back]"});
    Keys.PushKeys({Down, Enter});
    RecordScreens();
    EXPECT_EQ(RunPickList(), 2);
    // L = 11: the frame runs from column 35, row 10 to column 49, row 13.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (column >= 35 && column <= 49 && row >= 10 && row <= 13) continue;
            // Offset of the cell's character byte, with its attribute in the byte after it. Column
            // 35, row 10 is at (720 + 34) * 2 = 1508.
            const size_t at = ((row - 1) * 80 + column - 1) * 2;
            // ASSERT ends the test at the first wrong cell instead of reporting hundreds of them.
            ASSERT_EQ(Screens[1][at], before[at]) << column << "," << row;
            ASSERT_EQ(Screens[1][at + 1], before[at + 1]) << column << "," << row;
        }
    }
    EXPECT_EQ(ShotChar(1, 49, 11), 0xB3);
    EXPECT_EQ(ShotAttr(1, 49, 11), 0x19);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PickListTest, SeparatorsAtTheEndsAreSkippedWithoutLeavingTheList) {
    SetItems({"", "Only", ""});
    // Slot 4 lies behind the count of 3. A move that looked for the next non-empty slot without
    // wrapping at the count would stop here and return 4.
    PickItems[4] = "left over from an earlier list";
    Keys.PushKeys({Down, Down, Enter});
    EXPECT_EQ(RunPickList(), 2);
    Keys.PushKeys({Up, Up, Enter});
    EXPECT_EQ(RunPickList(), 2);
}

TEST_F(PickListTest, ListOfSeparatorsOnlyDoesNotHang) {
    SetItems({"", "", ""});
    // With no item to stop at, the search for the next one must still end. Esc then returns the
    // count, 3, even though that item is a separator.
    Keys.PushKeys({Down, Up, Esc});
    EXPECT_EQ(RunPickList(), 3);
}

TEST_F(PickListTest, CountOutOfRangeNeverGivesZeroOrLeavesTheItems) {
    PickItems[1] = "Only";
    // A count of 0 is treated as 1, so that the result is a valid item number.
    PickCount = 0;
    Keys.PushKey(Esc);
    EXPECT_EQ(RunPickList(), 1);
    for (int i = 1; i <= MaxPickItems; ++i) PickItems[i] = "item";
    // 200 fits the type of PickCount but not the array. The count is limited to 20, which is where
    // Up from the first item must lead.
    PickCount = 200;
    Keys.PushKeys({Up, Enter});
    EXPECT_EQ(RunPickList(), 20);
}

}  // namespace

namespace {

// Keys and mouse events in the order the author gives them.
struct PointerStep {
    // What decides which other fields matter: Value for a key, Column and Row for a click. The
    // wheel steps use none of them.
    enum Kind { Key, Click, RightClick, WheelUp, WheelDown } What;
    uint16_t Value = 0;
    int Column = 0, Row = 0;
};

PointerStep Press(uint16_t key) { return {PointerStep::Key, key}; }
PointerStep ClickAt(int column, int row) { return {PointerStep::Click, 0, column, row}; }

struct PointerCase {
    const char* Name;
    std::vector<PointerStep> Steps;
    uint8_t Expected;
};

class PickListMouse : public PickListTest, public testing::WithParamInterface<PointerCase> {};

// The world menu's items are rows 10-13 (12 the separator), columns 30-53
// inside the frame of columns 29 and 54.
TEST_P(PickListMouse, ChoosesTheExpectedItem) {
    WorldMenu();
    for (const PointerStep& step : GetParam().Steps) {
        switch (step.What) {
        case PointerStep::Key: Keys.PushKey(step.Value); break;
        case PointerStep::Click: Keys.PushClick(step.Column, step.Row); break;
        case PointerStep::RightClick: {
            platform::MouseEvent event;
            event.Button = platform::MouseButton::Right;
            event.Column = step.Column;
            event.Row = step.Row;
            Keys.PushMouse(event);
            break;
        }
        // The wheel is turned over item 2, but the result depends on the direction and not on the
        // pointer's position.
        case PointerStep::WheelUp: Keys.PushWheel(true, 40, 11); break;
        case PointerStep::WheelDown: Keys.PushWheel(false, 40, 11); break;
        }
    }
    EXPECT_EQ(RunPickList(), GetParam().Expected);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

// A left click on an item chooses it at once, so those cases need no Enter. Ignored clicks are
// followed by Enter, since the list would otherwise keep waiting, and the expected 1 shows that
// they did not move the bar. The frame case tries all four sides. Wheel turns move the bar like Up
// and Down, with the same wrapping and skipping, and still need Enter.
INSTANTIATE_TEST_SUITE_P(
    Pointer, PickListMouse,
    testing::Values(
        PointerCase{"ClickOnTheSecond", {ClickAt(40, 11)}, 2},
        PointerCase{"ClickOnTheLast", {ClickAt(53, 13)}, 4},
        PointerCase{"ClickOnTheFirstAfterMoving", {Press(Down), ClickAt(30, 10)}, 1},
        PointerCase{"ClickOnTheSeparatorDoesNothing", {ClickAt(40, 12), Press(Enter)}, 1},
        PointerCase{"ClickOnTheFrameDoesNothing", {ClickAt(29, 11), ClickAt(54, 11), ClickAt(40, 9),
                                                   ClickAt(40, 14), Press(Enter)}, 1},
        PointerCase{"ClickOutsideDoesNothing", {ClickAt(10, 5), Press(Enter)}, 1},
        PointerCase{"RightClickDoesNothing", {{PointerStep::RightClick, 0, 40, 11}, Press(Enter)}, 1},
        PointerCase{"WheelDownMovesDown", {{PointerStep::WheelDown}, Press(Enter)}, 2},
        PointerCase{"WheelSkipsTheSeparator", {{PointerStep::WheelDown}, {PointerStep::WheelDown}, Press(Enter)}, 4},
        PointerCase{"WheelUpWraps", {{PointerStep::WheelUp}, Press(Enter)}, 4},
        // A typed character 0FFh is no mouse event, whatever the last one was.
        PointerCase{"TypedFFIsNoClick", {ClickAt(10, 5), Press(0x00FF), Press(Enter)}, 1}),
    [](const testing::TestParamInfo<PointerCase>& p) { return p.param.Name; });

}  // namespace
