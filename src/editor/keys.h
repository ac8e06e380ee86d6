#pragma once
// The editor's key commands and the cell operations several of them share.
#include <cstdint>
#include <string>

#include "editor/savechanges.h"

// What the editing loop keeps while it runs and hands to every command.
struct EditorState {
    uint8_t CursorColumn = 1;
    uint8_t CursorRow = 1;
    uint8_t Foreground = 15;  // 0..15
    uint8_t Background = 0;   // 0..7, or 0..15 after a colour is picked up
    uint8_t CharSet = 6;      // 1..15, the set F1..F10 draw
    bool Insert = false;
    bool Quit = false;
    std::string Name;
    std::string RandomKre;
    uint16_t Chance = 0;
    std::string LastCommand;  // the hot-spot command shown on row 23
};

void HandleKey(uint16_t key, bool isTemplate, EditorState& state, const EditRect& rect);

// The cell of the last mouse event, when it was a plain click within the
// rectangle; the modes over the map window put their cursor there.
bool ClickedCell(const EditRect& rect, uint8_t& column, uint8_t& row);

// Removes the cell from its row: the cells behind it up to the right edge move
// one to the left with their grid entries; the right edge becomes a blank in
// 0Fh with empty grid entries.
void DeleteCell(uint8_t column, uint8_t row, uint8_t rightEdge);
// Opens a gap: the cells up to the right edge move one to the right with their
// grid entries (the right edge's is lost); the gap's grid entries are emptied,
// its screen cell is left for the caller.
void InsertCell(uint8_t column, uint8_t row, uint8_t rightEdge);
// F1..F10 give the set's characters; any other key its character, or its scan
// code when the character is 0.
uint8_t KeyToChar(uint16_t key, uint8_t charSet);

// The clipboard file, in the directory the program was started in.
inline constexpr const char* ClipboardFile = "CLIPBORD.$$$";
