// Wherever a key loop has no use for a mouse event, the event is no key: it
// is never drawn or typed, it ends no menu or prompt and moves nothing. Each
// loop runs once with its keys alone and once with mouse events between the
// keys; both runs must end alike and show the same screen at every key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "editor/modes.h"
#include "editor/status.h"
#include "items/itemeditor.h"
#include "items/itemfile.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/config.h"
#include "shell/configdialog.h"
#include "shell/worldfile.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;

// Key codes carry the scan code in the high byte and the character in the low one: Space is 0x39
// with 0x20, Digit3 is 0x04 with 0x33. The Alt keys and ShiftTab yield no character, so their low
// byte is 0.
constexpr uint16_t AltB = 0x3000, AltH = 0x2300, AltM = 0x3200, AltP = 0x1900, AltO = 0x1800, AltS = 0x1F00;
constexpr uint16_t Space = 0x3920, ShiftTab = 0x0F00, Digit3 = 0x0433;

// The cast keeps a char above 127 from being sign-extended where char is signed.
uint16_t Letter(char c) { return platform::BiosKeyForAscii(static_cast<uint8_t>(c)); }

MouseEvent Event(MouseAction action, MouseButton button, int column, int row, bool shift = false) {
    MouseEvent event;
    event.Action = action;
    event.Button = button;
    event.Column = column;
    event.Row = row;
    event.Shift = shift;
    return event;
}

// None of these means anything to the loops below: the left click falls on
// the status line, below every map window and on the frame of full-screen
// dialogs; the others are no plain click.
const std::vector<MouseEvent>& NoCommandEvents() {
    // The order matters, since RunLoop deals the events out from the front: a case with two keys
    // meets only the first two. The points 12,6, 13,6 and 40,12 lie inside the window 5,3 to 60,18
    // that Reset draws, so over the map these events must be refused for their kind and not for
    // their place.
    static const std::vector<MouseEvent> events = {
        Event(MouseAction::Press, MouseButton::Left, 80, 25),
        Event(MouseAction::Press, MouseButton::Right, 12, 6),
        Event(MouseAction::WheelUp, MouseButton::None, 12, 6),
        Event(MouseAction::Press, MouseButton::Left, 13, 6, true),
        Event(MouseAction::WheelDown, MouseButton::None, 12, 6),
        Event(MouseAction::Press, MouseButton::Middle, 40, 12),
    };
    return events;
}

// One key loop, to be run twice. The keys must be exactly what the loop reads: RunLoop expects
// none to be left over.
struct LoopCase {
    const char* Name;
    std::vector<uint16_t> Keys;
    // Checked on the run without mouse events, so that two runs that go wrong in the same way do
    // not pass as equal.
    const char* Want;                          // part of what the loop must end with
    std::function<std::string()> Run;          // the loop; what it ended with, as text
    // Called after the blank map has got its pattern and before it is drawn; left empty, nothing
    // more is prepared.
    std::function<void()> Prepare = nullptr;   // the map and files before it
};

// Screens holds one snapshot per wait for input, taken before that input acts. What the last key
// draws is therefore seen only in Final.
struct LoopRun {
    std::string Result;
    std::vector<std::vector<uint8_t>> Screens;
    std::vector<uint8_t> Final;
};

class MouseInKeyLoops : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        RecordScreens();
    }

    // Both runs of a case start from here, and anything left from an earlier run could show up as
    // a difference between them. The item file goes because an earlier case may have written one.
    void Reset(const LoopCase& c) {
        ResetEditorState();
        // Rows the map does not draw keep what an earlier run left there.
        CurColour = 7;
        FillBox(1, 1, 80, 25, ' ');
        platform::ConGotoXY(1, 1);
        Config = ConfigRecord{};
        CurItem = 1;
        std::filesystem::remove(World / "ITEMS.DAT");
        MakeBlankMap();
        for (int column = 1; column <= 80; ++column) {
            for (int row = 1; row <= 20; ++row) {
                MapCell& cell = CurMap.Cells[column - 1][row - 1];
                // Neighbouring cells differ in letter, so a shift by one cell is visible. Cell
                // 20,10 gets 30 % 26 = 4, an 'e', and columns 19 to 23 of row 10 read defgh, those
                // of row 11 efghi. The attribute's low digit stays within 8 to 14, so the 15
                // wanted of the block fill cannot come from the pattern.
                cell.Char = static_cast<uint8_t>('a' + (column + row) % 26);
                cell.Attr = static_cast<uint8_t>(0x10 * (row % 7) + 0x08 + column % 7);
            }
        }
        if (c.Prepare) c.Prepare();
        DrawWithWindow(5, 3, 60, 18);
        ShowMode(0);
        Screens.clear();
        Keys.Bells = 0;
    }

    LoopRun RunLoop(const LoopCase& c, bool withMouse) {
        Reset(c);
        size_t next = 0;
        for (const uint16_t k : c.Keys) {
            // One event goes in front of each key, so the queue never ends with an event, and a
            // run with the mouse has two waits per key.
            if (withMouse) Keys.PushMouse(NoCommandEvents()[next++ % NoCommandEvents().size()]);
            Keys.PushKey(k);
        }
        LoopRun run;
        run.Result = c.Run();
        // A loop that ended too early, for instance because an event closed a menu, leaves keys
        // behind.
        EXPECT_EQ(Keys.KeysLeft(), 0u);
        run.Result += " bells " + std::to_string(Keys.Bells);
        run.Screens = Screens;
        run.Final = Snapshot();
        return run;
    }

    // The editor's loop over the window until the keys are used up.
    std::string Edit() {
        EditorState state = StateAt(20, 10);
        while (Keys.KeysLeft() > 0) EditOneKey(false, state, Rect);
        return "cursor " + std::to_string(state.CursorColumn) + "," + std::to_string(state.CursorRow) + " name " +
               state.Name + " chance " + std::to_string(state.Chance) + " cells " + TextAt(19, 10, 5) + "/" +
               TextAt(19, 11, 5) + " attr " + std::to_string(AttrAt(20, 10)) + GridsText();
    }

    // Every grid byte and command of the map that is not the blank default.
    static std::string GridsText() {
        std::string text;
        for (int row = 1; row <= 20; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const std::string command = GridCommand(column, row);
                // Cells at their defaults are left out, so a case can name the few that matter. A
                // hard cell without a command at 22,10 gives [22,10 i0 s0 h1 ], with the blank
                // before the bracket.
                if (ItemGrid(column, row) == 0 && SpecialGrid(column, row) == 0 && HardGrid(column, row) == 0 &&
                    command.empty()) {
                    continue;
                }
                text += " [" + std::to_string(column) + "," + std::to_string(row) + " i" +
                        std::to_string(ItemGrid(column, row)) + " s" + std::to_string(SpecialGrid(column, row)) +
                        " h" + std::to_string(HardGrid(column, row)) + " " + command + "]";
            }
        }
        return text;
    }
};

void SpecialsAround() {
    // Index 9 is row 10. In the item mode case column 19 keeps its 2, the digit makes column 20 a
    // 3, and the block option clears columns 21 and 22.
    for (int column = 19; column <= 22; ++column) CurMap.Cells[column - 1][9].Special = 2;
}

std::string RecordText(bool accepted, const ItemRecord& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    std::string text = accepted ? "accepted" : "abandoned";
    for (size_t i = 0; i < sizeof record; ++i) text += " " + std::to_string(p[i]);
    return text;
}

// Where two screens first differ, for the message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        // Two bytes make a cell, the character first, and 80 cells a row. Index 1803 is odd and so
        // an attribute; its cell 901 is 11 * 80 + 21, which gives column 22, row 12.
        const size_t cell = i / 2;
        return std::string(i % 2 == 0 ? "character" : "attribute") + " at column " + std::to_string(cell % 80 + 1) +
               ", row " + std::to_string(cell / 80 + 1) + ": " + std::to_string(a[i]) + " against " +
               std::to_string(b[i]);
    }
    return a.size() == b.size() ? "none" : "the sizes";
}

TEST_F(MouseInKeyLoops, AMouseEventIsNoKeyWhereTheLoopHasNoUseForIt) {
    // The wanted texts follow from the pattern of Reset. Typing puts 'a' over the 'e' of defgh and
    // inserts 'b' and 'c' before the 'f', which gives dabcf; F1 and Backspace leave nothing
    // behind. The block menu erases 20,10 to 21,11, so defgh becomes d, two blanks, gh. Where a
    // text runs on to the word bells, no further grid cell may follow.
    const std::vector<LoopCase> cases = {
        {"typing on the map", {Letter('a'), key::Insert, Letter('b'), key::F1, key::Backspace, Letter('c')}, "cursor 23,10 name Test chance 0 cells dabcf/efghi",
         [this] { return Edit(); }},
        {"a text field", {key::Delete, Letter('q'), key::Left, Letter('r'), key::Home, Letter('s'), key::Enter}, "srq",
         [] {
             // EditLine is given no position, so the cursor is set first. Delete as the first key
             // drops the old text; then 'r' goes before 'q' and 's' to the front, which gives srq.
             platform::ConGotoXY(10, 23);
             return EditLine("old text", 12);
         }},
        {"a text field whose first key keeps the old text", {key::End, Letter('z'), key::Enter}, "keepz",
         [] {
             platform::ConGotoXY(10, 23);
             return EditLine("keep", 12);
         }},
        {"an input box", {Letter('4'), Letter('2'), key::Enter}, "42", [] { return InputBox("Go Where?", "Map #", "7", 5); }},
        {"the map's name and chance", {key::CtrlN, Letter('x'), key::Enter, Letter('9'), key::Enter, key::Enter}, "name x chance 9",
         [this] { return Edit(); }},
        {"the hot-spot command", {AltM, Letter('g'), Letter('n'), key::Enter}, "[20,10 i0 s0 h0 gn]", [this] { return Edit(); }},
        {"the block menu", {AltB, Space, key::Right, key::Down, Space, Letter('e')}, "cells d  gh/e  hi", [this] { return Edit(); }},
        {"the block fill menu", {AltB, Space, key::Right, Space, Letter('f'), Letter('a')}, "attr 15", [this] { return Edit(); }},
        {"the block fill character", {AltB, Space, key::Right, Space, Letter('f'), Letter('c'), Letter('z')}, "cells dzzgh/efghi",
         [this] { return Edit(); }},
        {"the spot mode and its block option",
         {AltH, Space, Letter('b'), Space, key::Right, Space, Letter('h'), key::Enter, Letter('k'), key::Enter,
          key::Esc}, "[21,10 i0 s0 h1 k] [22,10 i0 s0 h1 ] bells",
         [this] { return Edit(); }},
        {"the item mode and its block option",
         {AltP, Digit3, Letter('b'), Space, key::Right, Space, Letter('n'), key::Esc}, "[19,10 i0 s2 h0 ] [20,10 i0 s3 h0 ] bells", [this] { return Edit(); },
         SpecialsAround},
        {"the item picker's keys", {AltP, key::Enter, key::Right, key::Right, key::Left, key::Enter, key::Esc}, "[20,10 i2 s0 h0 ]",
         [this] { return Edit(); }, WriteThreeItems},
        {"waiting for Enter under the items", {AltO, Letter('x'), key::Enter}, "[19,10 i0 s2 h0 ]", [this] { return Edit(); },
         SpecialsAround},
        {"waiting for Enter without spots", {AltS, key::Enter}, "cursor 20,10 name Test chance 0", [this] { return Edit(); }},
        {"the item editor",
         {Letter('a'), key::Enter, ShiftTab, key::Right, key::Enter, key::Down, key::Enter, key::Down, Space,
          key::Enter, Space, key::Enter, Letter('k'), key::Enter}, "accepted 17 15 2 1 5 1 107 0",
         [] {
             ItemRecord record = DefaultItem;
             const bool accepted = EditItem(record);
             return RecordText(accepted, record);
         }},
        {"the settings dialog", {key::Enter, key::Down, key::Down, key::Enter, key::Up, key::Esc}, "0001 bells 0",
         [] {
             // The dialog works on the global Config, which Reset has put back to its defaults, so
             // the outcome is read from there.
             ConfigDialog();
             return std::to_string(Config.ShowArrows) + std::to_string(Config.BackupAtStartup) +
                    std::to_string(Config.PromptSave) + std::to_string(Config.PromptCreate);
         }},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const LoopRun plain = RunLoop(c, false);
        const LoopRun mouse = RunLoop(c, true);
        EXPECT_NE(plain.Result.find(c.Want), std::string::npos) << plain.Result;
        EXPECT_EQ(mouse.Result, plain.Result);
        EXPECT_TRUE(mouse.Final == plain.Final) << "the screen at the end: " << FirstDifference(mouse.Final, plain.Final);
        if (mouse.Screens.size() != 2 * plain.Screens.size()) {
            ADD_FAILURE() << "a mouse event ended a wait: " << mouse.Screens.size() << " waits against "
                          << 2 * plain.Screens.size();
            // The pairing below reads up to index 2 * k + 1 and holds only when the counts match.
            continue;
        }
        // Only the first screen that differs is told; the rest would follow from it.
        for (size_t k = 0; k < plain.Screens.size(); ++k) {
            // Screen 2 * k was taken before the event and shows what the keys so far have done;
            // screen 2 * k + 1 was taken after it, before key k. Both must equal the plain screen
            // k. For k = 1 these are screens 2 and 3.
            if (mouse.Screens[2 * k] != plain.Screens[k]) {
                ADD_FAILURE() << "the screen before key " << k << ": "
                              << FirstDifference(mouse.Screens[2 * k], plain.Screens[k]);
                break;
            }
            if (mouse.Screens[2 * k + 1] != plain.Screens[k]) {
                ADD_FAILURE() << "a mouse event drew before key " << k << ": "
                              << FirstDifference(mouse.Screens[2 * k + 1], plain.Screens[k]);
                break;
            }
        }
    }
}

}  // namespace
}  // namespace editor_testing
