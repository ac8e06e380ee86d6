#pragma once
// The pick list: the program's one menu component.
#include <array>
#include <cstdint>
#include <string>

inline constexpr int MaxPickItems = 20;
// Items 1..20 (index 0 is unused); an empty text is a separator.
extern std::array<std::string, MaxPickItems + 1> PickItems;
extern uint8_t PickCount;

// Shows the list, lets the author choose, removes it; the chosen item's number.
uint8_t RunPickList();

void ResetPickListState();
