#pragma once
// The map editor's keys for hard and hot spots: Alt+M types the command of the
// cell's hot spot, Alt+H opens Hards+Hots mode, Alt+S shows the spots.
#include <cstdint>

#include "editor/keys.h"

// False when the key is none of them. The caller keeps them from the template.
bool HandleSpotKey(uint16_t key, EditorState& state, const EditRect& rect);
