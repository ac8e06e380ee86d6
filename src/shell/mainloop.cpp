#include "shell/mainloop.h"

#include "platform/process.h"
#include "shell/startup.h"

void MainLoop() {
    for (;;) {
        if (RedrawTitle) ShowTitleScreen();
        RedrawTitle = false;
        if (WelcomePending) ShowWelcome();
        WelcomePending = false;
        // The world cycle (selection, load, menu, store) comes next; until the
        // world selection exists the program ends here as "Quit" would.
        platform::Halt(0);
    }
}
