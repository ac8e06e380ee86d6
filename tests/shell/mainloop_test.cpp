// The world cycle of the main loop: choose, load, work in the world's menu,
// store; the welcome box once a run; the title screen repainted only when needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/video.h"
#include "shell/startup.h"
#include "support/scenario.h"
#include "toolkit/picklist.h"
#include "toolkit/screen.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Space = 0x3920;

class WorldCycle : public testing_support::Scenario {
protected:
    int Run() {
        return ExitCodeOf([] { RunProgram(); });
    }
    bool ShowsSelection() const {
        return RowText(10).find("Create a whole new world!") != std::string::npos ||
               RowText(11).find("Create a whole new world!") != std::string::npos ||
               RowText(12).find("Create a whole new world!") != std::string::npos;
    }
};

TEST_F(WorldCycle, ANewWorldIsCreatedLoadedAndStoredOnTheWayBack) {
    // Welcome; create "NEW"; leave the world menu; quit from the selection.
    Keys.PushKeys({Space, Enter, Enter, Esc, Esc});
    std::vector<std::string> firstItems;
    Keys.OnWaitKey = [&] { firstItems.push_back(PickItems[1]); };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fs::file_size("NEW/VWORLD.DAT"), 3226u);
    EXPECT_EQ(testing_support::ReadFileBytes("NEW/tessamir.dat"),
              (std::vector<uint8_t>{120, 0, 30, 0, 1, 0}));
    EXPECT_EQ(firstItems.back(), "NEW");  // listed on the way back
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

TEST_F(WorldCycle, ThePositionAndTheIndexAreWrittenEachTimeAWorldIsLeft) {
    Keys.PushKeys({Space, Enter, Enter, Esc, Enter, Esc, Esc});
    int menus = 0;
    Keys.OnWaitKey = [&] {
        // While the world menu is up the first time, take the files away.
        if (PickItems[1] == "Edit World!" && menus++ == 0) {
            fs::remove("NEW/tessamir.dat");
            testing_support::WriteFileBytes("NEW/VWORLD.DAT",
                                            std::vector<uint8_t>(3226 + 3, 0));
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(fs::file_size("NEW/tessamir.dat"), 6u);
    EXPECT_EQ(fs::file_size("NEW/VWORLD.DAT"), 3226u);
}

TEST_F(WorldCycle, TheWelcomeBoxIsShownOncePerRun) {
    Keys.PushKeys({Space, Enter, Enter, Esc, Enter, Esc, Esc});
    int welcomes = 0;
    Keys.OnWaitKey = [&] {
        if (RowText(7).find("Welcome to Tessamir!") != std::string::npos) ++welcomes;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(welcomes, 1);
}

TEST_F(WorldCycle, TheTitleIsRepaintedOnlyAfterTheAerialViewOrTheEditor) {
    // First visit: world menu only. Second visit: the aerial view, left with Esc.
    Keys.PushKeys({Space, Enter, Enter, Esc, Enter, Enter, Esc, Esc, Esc});
    std::vector<uint8_t> markSeen, artSeen;
    bool marked = false;
    Keys.OnWaitKey = [&] {
        if (ShowsSelection() || PickItems[1] == "NEW") {
            markSeen.push_back(CharAt(80, 25));
            size_t art = 6;
            while (TitleImage[art] == ' ') art += 2;
            artSeen.push_back(platform::ActiveVideo()[art - 6]);
        }
        if (!marked && PickItems[1] == "Edit World!") {
            marked = true;
            PutChar(80, 25, 'X');  // a cell that only a repaint of the title clears
        }
    };
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(markSeen.size(), 3u);
    EXPECT_EQ(markSeen[1], 'X');
    EXPECT_EQ(markSeen[2], ' ');
    // The aerial view cleared the screen: only the title puts its picture back.
    size_t art = 6;
    while (TitleImage[art] == ' ') art += 2;
    EXPECT_EQ(artSeen[2], TitleImage[art]);
}

TEST_F(WorldCycle, AChosenWorldIsOpenedAtItsLastPosition) {
    fs::create_directory("CAVE");
    testing_support::WriteFileBytes("CAVE/VWORLD.DAT", std::vector<uint8_t>(3226, 0));
    testing_support::WriteFileBytes("CAVE/tessamir.dat", {1, 0, 1, 0, 3, 0});
    std::vector<int> cursor;
    Keys.OnWaitKey = [&] {
        cursor.push_back(platform::HardwareCursorColumn() * 100 + platform::HardwareCursorRow());
    };
    // Welcome; the world CAVE; Edit World!; Esc in the view, in the menu, in the selection.
    Keys.PushKeys({Space, Enter, Enter, Esc, Esc, Esc});
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(cursor.size(), 6u);
    EXPECT_EQ(cursor[3], 101);  // the aerial view's cursor on grid row 1, column 1
    EXPECT_EQ(testing_support::ReadFileBytes("CAVE/tessamir.dat"),
              (std::vector<uint8_t>{1, 0, 1, 0, 3, 0}));
}

}  // namespace
