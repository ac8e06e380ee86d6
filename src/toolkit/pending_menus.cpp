// Placeholder definitions until the pick list and the line editor land; the
// change that brings them deletes this file.
#include "toolkit/lineedit.h"
#include "toolkit/picklist.h"

std::array<std::string, MaxPickItems + 1> PickItems;
uint8_t PickCount = 1;
uint8_t RunPickList() { return PickCount; }
void ResetPickListState() { PickCount = 1; }
std::string EditLine(const std::string& initial, uint8_t) { return initial; }
std::string InputBox(const std::string&, const std::string&, const std::string& initial, uint8_t) {
    return initial;
}
