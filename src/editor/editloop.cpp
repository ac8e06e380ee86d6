/*
 * Runs an editing session from first cursor position to answered save question. EditLoop sets up
 * the state, offers recovery and starts the cut-off watch, then handles keys one at a time, each
 * inside an open change, until quitting and saving both succeed. DrawMap works outside that loop:
 * it puts CurMap on the screen and copies it into the editor's grids.
 */
#include <string>

#include "editor/editloop.h"
#include "editor/editor.h"
#include "editor/grids.h"
#include "editor/history.h"
#include "editor/recovery.h"
#include "editor/keys.h"
#include "editor/status.h"
#include "mapstore/mapfile.h"
#include "platform/console.h"
#include "shell/config.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

// One for each of the 80 x 20 cells.
constexpr int16_t MostHotSpots = 1600;

void StartState(bool isTemplate, EditorState& s, const EditRect& rect) {
    // The middle of the window, rounded down: columns 1 to 80 give 40.
    s.CursorColumn = static_cast<uint8_t>(rect.X1 + (rect.X2 - rect.X1) / 2);
    s.CursorRow = static_cast<uint8_t>(rect.Y1 + (rect.Y2 - rect.Y1) / 2);
    s.Quit = false;
    s.Insert = false;
    SetCursorShape(Config.OverwriteCursorShape);
    DrawKeyLine();
    SelectCharSet(s.CharSet, 6);
    s.LastCommand.clear();
    if (isTemplate) {
        s.Name = WorldHeader.Name.Get();
        s.RandomKre = "RANDOM";
        s.Chance = 0;
        ShowTemplateLine();
        ShowMode(1);
    } else {
        s.Name = CurMap.Name.Get();
        s.RandomKre = CurMap.RandomKre.Get();
        s.Chance = CurMap.Chance;
        ShowMode(0);
    }
    s.Foreground = 15;
    s.Background = 0;
    ShowColour(15, 0);
    if (isTemplate) DrawTemplate();
}

void DrawMapCells(const EditRect& window) {
    for (uint8_t row = window.Y1; row <= window.Y2; ++row) {
        for (uint8_t column = window.X1; column <= window.X2; ++column) {
            // Screen positions count from 1, the stored cells from 0.
            const MapCell& cell = CurMap.Cells[column - 1][row - 1];
            CurColour = cell.Attr;
            PutChar(column, row, cell.Char);
        }
    }
}

void FillGrids() {
    for (int column = 1; column <= MapColumns; ++column) {
        for (int row = 1; row <= MapRows; ++row) {
            const MapCell& cell = CurMap.Cells[column - 1][row - 1];
            ItemGrid(column, row) = cell.Item;
            SpecialGrid(column, row) = cell.Special;
            HardGrid(column, row) = cell.Hard;
            // Emptied first, so that a cell without a spot in the list keeps none from an earlier
            // map.
            HotSpotGrid(column, row) = HotSpot{};
        }
    }
    // Taken by value: shortening a command below leaves the list as it was. When two spots name
    // one cell, the later one stays.
    for (HotSpot spot : HotSpotList) {
        if (!IsMapCell(spot.Column, spot.Row)) continue;
        // A command is at most 20 characters, whatever the file says.
        if (spot.Command.Length > sizeof(spot.Command.Chars)) spot.Command.Length = sizeof(spot.Command.Chars);
        HotSpotGrid(spot.Column, spot.Row) = spot;
    }
}

}  // namespace

void EditOneKey(bool isTemplate, EditorState& s, const EditRect& rect) {
    ShowPosition(s.CursorColumn, s.CursorRow, rect.X1, rect.Y1);
    if (!isTemplate) ShowHotSpotCommand(s.CursorColumn, s.CursorRow, s.LastCommand);
    platform::ConGotoXY(s.CursorColumn, s.CursorRow);
    // Taken before the arrows are drawn over the map: while the key is awaited
    // the open change holds the map as the author sees it.
    BeginChange(rect, s.CursorColumn, s.CursorRow);
    ShowCursorArrows(s.CursorColumn, s.CursorRow, rect.Y1, rect.Y2);
    const uint16_t key = ReadKeyCode();
    HandleKey(key, isTemplate, s, rect);
    // The arrows go before the change is closed, just as they came after it was opened.
    HideCursorArrows();
    EndChange();
}

void EditLoop(bool isTemplate, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    const EditRect rect = MakeEditRect(x1, y1, x2, y2);
    RedrawTitle = true;
    EditorState state;
    StartState(isTemplate, state, rect);
    if (isTemplate) ClearHistory();
    OfferRecovery(isTemplate, rect, state);
    // The watch is given the address of the local state, so it must be stopped before this
    // function returns.
    WatchForCutOff(isTemplate, rect, &state);
    for (;;) {
        while (!state.Quit) EditOneKey(isTemplate, state, rect);
        // Held open while the save question stands over the map, so that a
        // cut-off there keeps the map and not the question.
        BeginChange(rect, state.CursorColumn, state.CursorRow);
        const bool saved = SaveChanges(isTemplate, rect, state.Name, state.RandomKre, state.Chance);
        CancelChange();
        // A save that failed leaves the author on the map with every edit.
        if (saved) break;
        // Without this the key loop would be skipped and the save question asked again at once.
        state.Quit = false;
    }
    StopWatchingForCutOff();
    ClearHistory();
}

void DrawMap() {
    // Returns before anything is touched: screen, grids and history stay as they were.
    if (CurMap.HotSpotCount > MostHotSpots) return;
    const MapWindowRect& window = WorldHeader.MapWindow;
    DrawMapCells(MakeEditRect(window.X1, window.Y1, window.X2, window.Y2));
    FillGrids();
    // Earlier changes belong to the grid contents just replaced.
    ClearHistory();
    ShowMapStatus(CurMap.Name.Get(), CurMap.RandomKre.Get(), IntToText(CurMap.Chance), true);
}

void ResetEditorState() {
    ResetGrids();
    ResetEditorDisplayState();
}
