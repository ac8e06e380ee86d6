#pragma once
// The editor's status displays (rows 21 to 25), the message line and the
// arrows that mark a cursor the author could not otherwise see.
#include <cstdint>
#include <string>

// Fifteen sets of ten drawing characters; F1..F10 draw CharSets[set - 1][0..9].
inline constexpr int CharSetCount = 15;
extern const uint8_t CharSets[CharSetCount][10];

// Sets CurMode and shows its text on row 25.
void ShowMode(uint8_t mode);
// The cursor position relative to the editing rectangle, "( c, r)" at (1, 25).
void ShowPosition(uint8_t column, uint8_t row, uint8_t x1, uint8_t y1);
// The fixed parts of row 25.
void DrawKeyLine();
// Stores the set number in the variable and shows the set on row 25.
void SelectCharSet(uint8_t& charSet, uint8_t number);
// CurColour becomes the drawing attribute (and stays so); the sample on row 25.
void ShowColour(uint8_t foreground, uint8_t background);

// The message line, row 24.
void ClearPromptLine();
void ShowPrompt(const std::string& text);

// The command of the hot spot under the cursor, centred on row 23; nothing is
// written when it is the one last shown.
void ShowHotSpotCommand(uint8_t column, uint8_t row, std::string& lastCommand);

void ShowCursorArrows(uint8_t column, uint8_t row, uint8_t y1, uint8_t y2);
void HideCursorArrows();
bool CursorArrowsShown();

// The line of the template editor on row 21.
void ShowTemplateLine();

void ResetEditorDisplayState();
