#pragma once
// A warning box on red that the author closes with a key: how failures that
// must not go unseen (a save that did not happen) are told.
#include <string>

void ShowWarning(const std::string& line1, const std::string& line2 = {});
