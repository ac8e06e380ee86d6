#include "shell/mainloop.h"

void LoadSettings() {}

void ReleaseWorldLists() {}
