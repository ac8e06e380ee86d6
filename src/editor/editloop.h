#pragma once
// One pass of the editing loop, for callers that drive the editor key by key.
#include "editor/keys.h"

// Shows the position and the hot spot under the cursor, places the cursor and
// its arrows, reads one key and carries it out.
void EditOneKey(bool isTemplate, EditorState& state, const EditRect& rect);
