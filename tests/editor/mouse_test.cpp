// The mouse in the map editor: a click in the map window puts the cursor
// there; any other mouse event is no command and draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "items/itemmode.h"
#include "platform/mouse.h"
#include "shell/worldfile.h"
#include "spots/hardhot.h"
#include "toolkit/screen.h"

namespace editor_testing {
namespace {

using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;

MouseEvent Event(MouseAction action, MouseButton button, int column, int row) {
    MouseEvent event;
    event.Action = action;
    event.Button = button;
    event.Column = column;
    event.Row = row;
    return event;
}

MouseEvent Held(MouseEvent event, bool MouseEvent::*modifier) {
    event.*modifier = true;
    return event;
}

// Mouse events over the window 10,5 - 30,15 with the cursor on 20,10, and the
// cell the cursor is on afterwards: only a plain left click in the window
// moves it, in the editor and in every mode over the map window alike.
struct Click {
    const char* Name;
    MouseEvent Mouse;
    int Column, Row;
};

const std::vector<Click>& ClicksAroundTheWindow() {
    static const std::vector<Click> clicks = {
        {"inside", Event(MouseAction::Press, MouseButton::Left, 12, 6), 12, 6},
        {"top left corner", Event(MouseAction::Press, MouseButton::Left, 10, 5), 10, 5},
        {"bottom right corner", Event(MouseAction::Press, MouseButton::Left, 30, 15), 30, 15},
        {"left of the window", Event(MouseAction::Press, MouseButton::Left, 9, 6), 20, 10},
        {"right of the window", Event(MouseAction::Press, MouseButton::Left, 31, 6), 20, 10},
        {"above the window", Event(MouseAction::Press, MouseButton::Left, 12, 4), 20, 10},
        {"below the window", Event(MouseAction::Press, MouseButton::Left, 12, 16), 20, 10},
        {"on the status lines", Event(MouseAction::Press, MouseButton::Left, 12, 25), 20, 10},
        {"right button", Event(MouseAction::Press, MouseButton::Right, 12, 6), 20, 10},
        {"Shift held", Held(Event(MouseAction::Press, MouseButton::Left, 12, 6), &MouseEvent::Shift), 20, 10},
        {"Alt held", Held(Event(MouseAction::Press, MouseButton::Left, 12, 6), &MouseEvent::Alt), 20, 10},
        {"wheel down", Event(MouseAction::WheelDown, MouseButton::None, 12, 6), 20, 10},
        {"wheel up", Event(MouseAction::WheelUp, MouseButton::None, 12, 6), 20, 10},
    };
    return clicks;
}

class EditorMouse : public EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        DrawWithWindow(1, 1, 80, 20);
    }
};

TEST_F(EditorMouse, AClickInTheRectangleMovesTheCursorThere) {
    Rect = {10, 5, 30, 15};
    for (const Click& c : ClicksAroundTheWindow()) {
        EditorState state = StateAt(20, 10);
        const std::vector<uint8_t> before = Snapshot();
        platform::RecordMouseEvent(c.Mouse);
        Press(state, platform::MouseKey);
        EXPECT_EQ(state.CursorColumn, c.Column) << c.Name;
        EXPECT_EQ(state.CursorRow, c.Row) << c.Name;
        EXPECT_EQ(Snapshot(), before) << c.Name << ": the mouse drew on the screen";
    }
}

// Through the editor's loop: a click places the cursor, typing lands there,
// and a click on the save prompt's first item saves.
TEST_F(EditorMouse, ClickTypeAndSaveByClicking) {
    OpenMap(30, 120);
    const uint16_t number = MapNumberOf(30, 120);
    Keys.PushClick(12, 7);
    Keys.PushKeys({0x1E61, key::Esc});
    Keys.PushClick(40, 11);  // "Save Changes"
    const MapWindowRect& w = WorldHeader.MapWindow;
    EditLoop(false, w.X1, w.Y1, w.X2, w.Y2);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(StoredCell(number, 12, 7)[0], 'a');
    EXPECT_EQ(StoredCell(number, 40, 10)[0], ' ');
}

// The modes over the map window (hard and hot spots, items and specials): a
// click in the window puts the mode's cursor there and the next key works on
// that cell; any other mouse event moves nothing and draws nothing.
TEST_F(EditorMouse, AClickInTheWindowPutsTheModesCursorThere) {
    Rect = {10, 5, 30, 15};
    DrawWithWindow(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
    struct Mode {
        const char* Name;
        uint16_t MarkKey;  // marks the cursor's cell and steps right
        std::function<void(uint8_t&, uint8_t&)> Run;
        std::function<bool(int, int)> Marked;
    };
    const std::vector<Mode> modes = {
        {"hards and hots", 0x3920, [this](uint8_t& c, uint8_t& r) { HardHotMode(c, r, Rect.X1, Rect.Y1, Rect.X2, Rect.Y2); },
         [](int c, int r) { return HardGrid(c, r) == 1; }},
        {"items and specials", 0x0433, [this](uint8_t& c, uint8_t& r) { ItemMode(c, r, Rect.X1, Rect.Y1, Rect.X2, Rect.Y2); },
         [](int c, int r) { return SpecialGrid(c, r) == 3; }},
    };
    RecordScreens();
    for (const Mode& mode : modes) {
        for (const Click& c : ClicksAroundTheWindow()) {
            SCOPED_TRACE(std::string(mode.Name) + ": " + c.Name);
            ResetEditorState();
            DrawWithWindow(Rect.X1, Rect.Y1, Rect.X2, Rect.Y2);
            Screens.clear();
            uint8_t column = 20, row = 10;
            Keys.PushMouse(c.Mouse);
            Keys.PushKeys({mode.MarkKey, key::Esc});
            mode.Run(column, row);
            EXPECT_EQ(Keys.KeysLeft(), 0u);
            for (int r = 1; r <= 20; ++r) {
                for (int col = 1; col <= 80; ++col) {
                    ASSERT_EQ(mode.Marked(col, r), col == c.Column && r == c.Row) << col << "," << r;
                }
            }
            // The cursor stepped right from the marked cell, and stays there.
            EXPECT_EQ(column, c.Column < Rect.X2 ? c.Column + 1 : c.Column);
            EXPECT_EQ(row, c.Row);
            ASSERT_EQ(Screens.size(), 3u);
            if (c.Column == 20) {
                EXPECT_EQ(Screens[1], Screens[0]) << "the event drew something";
            }
        }
    }
}

}  // namespace
}  // namespace editor_testing
