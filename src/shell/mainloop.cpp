#include "shell/mainloop.h"

#include "shell/config.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "shell/worldmenu.h"
#include "shell/worldselect.h"

void MainLoop() {
    for (;;) {
        if (RedrawTitle) ShowTitleScreen();
        RedrawTitle = false;
        if (WelcomePending) ShowWelcome();
        WelcomePending = false;
        SelectWorld();
        LoadWorld();
        LoadPosition();
        WorldMenu();
        SavePosition();
        SaveMapIndex();
    }
}
