#pragma once
// The key commands that need more than a few lines, shared by the key dispatch.
#include <cstdint>
#include <string>

#include "editor/keys.h"

// The editor's name, random KRE and chance from CurMap, then the map drawn
// and a recovery file waiting for it offered.
void TakeCurrentMap(EditorState& state, const EditRect& rect);

// Moves to the neighbouring grid position (the save prompt first); false when
// the move did not happen.
bool GoToNeighbourMap(bool isTemplate, EditorState& state, const EditRect& rect, int rowStep,
                      int columnStep);
// Enter on a hot spot whose command begins with "GN".
void FollowGoCommand(const std::string& command, EditorState& state, const EditRect& rect);
// Alt+G.
void JumpToMapByNumber(EditorState& state, const EditRect& rect);
// Ctrl+N.
void NameMap(EditorState& state);
// Ctrl+P.
void PasteClipboard(const EditorState& state, const EditRect& rect);
