#pragma once
// The sample world that comes with the program: a town square, its gate and a
// shop, linked by gates ("GN" hot spots), with walls, a script reference,
// items, a field of specials, a template and a named map with a random KRE.
#include <string>

namespace sampleworld {

// Grid positions of the three maps.
inline constexpr unsigned SquareNumber = 7080;  // row 30, column 120
inline constexpr unsigned GateNumber = 7081;    // east of the square
inline constexpr unsigned ShopNumber = 6840;    // north of the square

// Writes the world into the (empty) directory through the storage code; false
// with a reason when a file could not be written.
bool WriteSampleWorld(const std::string& directory, std::string& problem);

}  // namespace sampleworld
