// Placeholder definitions until the map editor lands; the change that brings
// it deletes this file.
#include "editor/editor.h"

void EditLoop(bool, uint8_t, uint8_t, uint8_t, uint8_t) {}
void DrawMap() {}
void ShowMapStatus(const std::string&, const std::string&, const std::string&, bool) {}
