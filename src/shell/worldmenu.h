#pragma once
// The menu of the open world, and the world information menu where its name,
// template and map window are set.

// Runs until the author chooses "Select another world" or presses Esc.
void WorldMenu();
// Runs until "Back" or Esc; then writes the world header and the map index.
void WorldInfoMenu();
