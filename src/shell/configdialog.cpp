/*
 * Shows the settings as a framed list of ten items and lets the keys move through it, flip options
 * and edit the two paths. The texts go into the toolkit's shared PickItems, which must be filled
 * before the frame is measured from them. Changes are made directly in Config as they happen, so
 * leaving with Escape keeps them just as Save does. ConfigDialog surrounds this with saving and
 * restoring the screen, colour, cursor shape and console view.
 */
#include "shell/configdialog.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "shell/config.h"
#include "toolkit/lineedit.h"
#include "toolkit/picklist.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

constexpr uint8_t ItemCount = 10;
constexpr uint8_t FrameColour = 0x19;
constexpr uint8_t NormalColour = 0x1F;
constexpr uint8_t HighlightColour = 0x4F;
constexpr uint8_t PathLength = 65;
constexpr uint8_t EditorItem = 7, CompilerItem = 8, SaveItem = 10;
constexpr char Line = static_cast<char>(0xC4);

// The options in the order of items 1 to 5.
uint8_t ConfigRecord::* const Options[] = {
    &ConfigRecord::ShowArrows, &ConfigRecord::BackupAtStartup, &ConfigRecord::PromptSave,
    &ConfigRecord::PromptCreate, &ConfigRecord::ShowMapNames,
};
// Items 1 to 5 index Options as item - 1, so a new option has to go into the table, this count and
// the item texts alike.
constexpr uint8_t OptionCount = 5;

struct Frame {
    uint8_t X1, Y1, X2, Y2;
};

// Entries count from 1, and an empty text marks a separator. What PickItems held before is not put
// back.
void FillItems() {
    PickItems[1] = "Show arrows at hidden cursor";
    PickItems[2] = "Backup world at startup";
    PickItems[3] = "Prompt to Save map screen";
    PickItems[4] = "Prompt to Create New map screen";
    PickItems[5] = "Show map names in Aerial View";
    PickItems[6] = "";
    PickItems[7] = "Text Editor";
    PickItems[8] = "Location of KRC.EXE";
    PickItems[9] = "";
    PickItems[10] = "`3Save";
    PickCount = ItemCount;
}

// The longest text has 31 characters, so x1 is 36 - 15 = 21 and x2 is 21 + 31 + 7 = 59. The rows
// run from 6 to 17, which leaves 7 to 16 for the ten items.
Frame FrameOfItems() {
    size_t longest = 0;
    for (uint8_t i = 1; i <= PickCount; ++i) longest = std::max(longest, PickItems[i].size());
    const auto l = static_cast<uint8_t>(longest);
    const auto x1 = static_cast<uint8_t>(36 - l / 2);
    const uint8_t y1 = 11 - ItemCount / 2;
    return {x1, y1, static_cast<uint8_t>(x1 + l + 7), static_cast<uint8_t>(y1 + 11)};
}

bool IsSeparator(uint8_t item) { return PickItems[item].empty(); }

std::string OptionState(uint8_t item) {
    return Config.*Options[item - 1] != 0 ? "`BYES" : "`CNO";
}

std::string ItemLook(uint8_t item, uint8_t width) {
    if (item <= OptionCount) {
        return " " + PadRight(PickItems[item], static_cast<uint8_t>(width - 6)) + PadLeft(OptionState(item), 3) +
               " ";
    }
    // The width is X2 - X1, one more than the columns inside the frame: a width of 38 leaves 37
    // for the line.
    if (IsSeparator(item)) return "`9" + std::string(width - 1, Line);
    return " " + PadRight(PickItems[item], static_cast<uint8_t>(width - 2));
}

void DrawItem(const Frame& frame, uint8_t item, bool highlighted) {
    platform::ConGotoXY(frame.X1 + 1, frame.Y1 + item);
    CurColour = highlighted ? HighlightColour : NormalColour;
    WriteColoured(ItemLook(item, static_cast<uint8_t>(frame.X2 - frame.X1)));
}

// A path the settings file holds may be longer than one typed here; the box
// then gives it the room it has, so that Enter does not cut it short.
void EditPath(PString<70>& path, const std::string& title) {
    const std::string old = path.Get();
    const auto room = static_cast<uint8_t>(std::max<size_t>(PathLength, old.size()));
    path.Set(InputBox(title, "", old, room));
}

// Enter on an item; true when it leaves the dialog.
bool ChooseItem(uint8_t item) {
    if (item <= OptionCount) {
        uint8_t& option = Config.*Options[item - 1];
        // Any value but 0 counts as on, so a stored 5 turns into 0 first and into 1 the next time.
        option = option != 0 ? 0 : 1;
    } else if (item == EditorItem) {
        EditPath(Config.EditorPath, "Path and Filename of a text editor");
    } else if (item == CompilerItem) {
        EditPath(Config.KrcPath, "Location of KRC.EXE");
    }
    return item == SaveItem;
}

// Wraps from item 1 to item 10 and steps over separators: from 7 it passes 6 and stops at 5. The
// loop ends because some items have text.
uint8_t ItemAbove(uint8_t item) {
    do {
        item = item == 1 ? ItemCount : static_cast<uint8_t>(item - 1);
    } while (IsSeparator(item));
    return item;
}

uint8_t ItemBelow(uint8_t item) {
    do {
        item = item == ItemCount ? 1 : static_cast<uint8_t>(item + 1);
    } while (IsSeparator(item));
    return item;
}

// Separators never become current, since the start is item 1 and both moves skip them.
void RunItems(const Frame& frame) {
    uint8_t current = 1;
    for (bool leave = false; !leave;) {
        DrawItem(frame, current, true);
        const uint16_t key = ReadKeyCode();
        const auto character = static_cast<uint8_t>(key & 0xFF);
        // The high byte tells the arrows apart: 72 is up and 80 is down, whatever the character
        // byte holds, unless that is Enter.
        const auto scan = static_cast<uint8_t>(key >> 8);
        if (character == 13) {
            leave = ChooseItem(current);
            DrawItem(frame, current, true);
        } else if (scan == 72 || scan == 80) {
            // The old item loses its highlight before current changes; the next turn of the loop
            // highlights the new one.
            DrawItem(frame, current, false);
            current = scan == 72 ? ItemAbove(current) : ItemBelow(current);
        } else if (character == 27) {
            leave = true;
        }
    }
}

}  // namespace

void ConfigDialog() {
    FillItems();
    const platform::ConsoleView view = platform::SaveConsoleView();
    // The frame's coordinates are those of the whole screen, so the window is opened to its full
    // size, after the caller's view has been saved.
    platform::ConWindow(1, 1, 80, 25);
    const Frame frame = FrameOfItems();
    const uint16_t shape = GetCursorShape();
    SetCursorShape(HiddenCursor);
    const uint8_t colour = CurColour;
    ScreenRegion saved;
    SaveRegion(frame.X1, frame.Y1, frame.X2, frame.Y2, saved);
    CurColour = FrameColour;
    DrawBox(frame.X1, frame.Y1, frame.X2, frame.Y2, 1);
    // Separators get drawn only here, as RunItems redraws just the current item.
    for (uint8_t item = 1; item <= ItemCount; ++item) DrawItem(frame, item, false);
    RunItems(frame);
    // Runs while the dialog is still on the screen, before the saved region is put back.
    SaveConfig();
    SetCursorShape(shape);
    RestoreRegion(frame.X1, frame.Y1, saved);
    FreeRegion(saved);
    CurColour = colour;
    platform::RestoreConsoleView(view);
}
