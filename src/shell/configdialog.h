#pragma once
// The dialog in which the author changes the settings; it always ends by
// writing tessamir.cfg.
void ConfigDialog();
