// Choosing a world: the worlds found below the start directory, the menu's
// items, creating a world's directory, and quitting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/worldfile.h"
#include "shell/worldselect.h"
#include "support/scenario.h"
#include "toolkit/picklist.h"

namespace {

namespace fs = std::filesystem;

// Each test builds world directories on disk, queues the whole key sequence, and then runs
// SelectWorld or ScanWorlds for real. The result is read from four places: the exit code,
// WorldDir, the pick list left by the last menu, and the directories on disk. Keys must be queued
// before the call, because the menu and its boxes take them in order. Choosing or creating a world
// returns normally (-1 here), while quitting ends the program with 0. The last test skips the menu
// and checks NewWorldDirectory alone.
constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Down = 0x5000, Del = 0x5300;

// A world file that holds only a name field (length byte and 20 characters).
void MakeWorld(const std::string& dir, const std::string& name, size_t bytes = 3226) {
    // An existing directory is no error here, so a test can add a world file to a directory that
    // SelectWorld has just made.
    fs::create_directory(dir);
    std::vector<uint8_t> data(bytes, 0);
    // The length byte takes the full size of the name, even above 20, so a test can store a length
    // the field cannot hold.
    if (!data.empty()) data[0] = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size() && i + 1 < data.size(); ++i) data[i + 1] = name[i];
    testing_support::WriteFileBytes(dir + "/VWORLD.DAT", data);
}

class WorldSelection : public testing_support::Scenario {
protected:
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        // PickItems counts from 1, so the loop runs up to and including PickCount.
        for (int i = 1; i <= PickCount; ++i) items.push_back(PickItems[i]);
        return items;
    }
    // Runs the selection; the exit code when it ended the program, else -1.
    int Select(std::initializer_list<uint16_t> keys) {
        Keys.PushKeys(keys);
        // A marker that no choice produces, so a test can tell that SelectWorld left WorldDir
        // alone.
        WorldDir = "unchanged";
        return ExitCodeOf([] { SelectWorld(); });
    }
    // Typed text replaces the box's initial "NEW" and an empty answer leaves it standing, so the
    // keys in after decide what happens to it. The first Enter reaches the create item only while
    // no directory holds a listed world.
    int SelectTyping(const std::string& answer, std::initializer_list<uint16_t> after = {Enter}) {
        Keys.PushKey(Enter);  // the create item, first when there are no worlds
        Keys.PushText(answer);
        Keys.PushKeys(after);
        WorldDir = "unchanged";
        return ExitCodeOf([] { SelectWorld(); });
    }
};

TEST_F(WorldSelection, WorldsAreFoundInNameOrderUnderTheirNames) {
    MakeWorld("beta", "The Beta World");
    MakeWorld("Alpha", "");  // an empty name: listed by its directory
    MakeWorld("short", "Short", 20);  // not even a whole name field
    fs::create_directory("nofile");
    testing_support::WriteFileBytes("plainfile", {1, 2, 3});
    MakeWorld("gamma", std::string(25, 'g'));  // a length above 20 is cut to 20
    const auto worlds = ScanWorlds();
    ASSERT_EQ(worlds.size(), 3u);
    EXPECT_EQ(worlds[0].Name, "Alpha");
    EXPECT_EQ(worlds[0].Dir, "Alpha");
    EXPECT_EQ(worlds[1].Name, "The Beta World");
    EXPECT_EQ(worlds[1].Dir, "beta");
    EXPECT_EQ(worlds[2].Name.size(), 20u);
}

TEST_F(WorldSelection, OnlyTheFirstFifteenWorldsAreListed) {
    for (int i = 0; i < 20; ++i) {
        char dir[8];
        std::snprintf(dir, sizeof dir, "W%02d", i);
        MakeWorld(dir, "");
    }
    const auto worlds = ScanWorlds();
    ASSERT_EQ(worlds.size(), 15u);
    EXPECT_EQ(worlds.front().Dir, "W00");
    EXPECT_EQ(worlds.back().Dir, "W14");
    EXPECT_EQ(Select({Esc}), 0);
    // 15 worlds plus five fixed entries: a separator, create, a separator, configure and quit.
    EXPECT_EQ(PickCount, 20);
}

TEST_F(WorldSelection, WithoutWorldsTheMenuHasFourItems) {
    EXPECT_EQ(Select({Esc}), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"`ACreate a whole new world!", "",
                                                 "`BConfigure Tessamir", "`3Quit"}));
}

TEST_F(WorldSelection, WithTwoWorldsTheMenuHasSevenItems) {
    MakeWorld("ONE", "First");
    MakeWorld("TWO", "Second");
    EXPECT_EQ(Select({Esc}), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"First", "Second", "",
                                                 "`ACreate a whole new world!", "",
                                                 "`BConfigure Tessamir", "`3Quit"}));
}

TEST_F(WorldSelection, ChoosingAWorldSetsItsDirectory) {
    MakeWorld("ONE", "First");
    MakeWorld("TWO", "Second");
    EXPECT_EQ(Select({Down, Enter}), -1);
    EXPECT_EQ(WorldDir, "TWO/");
}

TEST_F(WorldSelection, QuitAndEscBothEndTheProgramWithCodeZero) {
    MakeWorld("ONE", "First");
    EXPECT_EQ(Select({Esc}), 0);
    // Up from the first item wraps to the last one, "Quit".
    EXPECT_EQ(Select({0x4800, Enter}), 0);
    EXPECT_EQ(WorldDir, "unchanged");
}

TEST_F(WorldSelection, ConfigureComesBackToTheMenu) {
    // Create, separator skipped, Configure; Esc leaves the dialog, then the menu.
    EXPECT_EQ(Select({Down, Enter, Esc, Esc}), 0);
    // With no key left over, the first Esc closed only the dialog and the second one was read by
    // the menu.
    EXPECT_EQ(Keys.KeysLeft(), 0u);
}

TEST_F(WorldSelection, CreatingNewMakesTheDirectoryAndOpensIt) {
    EXPECT_EQ(SelectTyping("", {Enter}), -1);  // Enter keeps the initial "NEW"
    EXPECT_EQ(WorldDir, "NEW/");
    EXPECT_TRUE(fs::is_directory("NEW"));
    // Next time it is listed under its directory's name once it has a world file.
    MakeWorld("NEW", "");
    EXPECT_EQ(Select({Esc}), 0);
    EXPECT_EQ(PickItems[1], "NEW");
}

TEST_F(WorldSelection, EscInTheCreateBoxStillCreatesNew) {
    // Esc drops the typed "abc" but does not cancel: the initial "NEW" is used and its directory
    // is made.
    EXPECT_EQ(SelectTyping("abc", {Esc}), -1);
    EXPECT_EQ(WorldDir, "NEW/");
    EXPECT_TRUE(fs::is_directory("NEW"));
    EXPECT_FALSE(fs::exists("abc"));
}

TEST_F(WorldSelection, AnEmptiedAnswerGoesBackToTheMenu) {
    // Del empties the initial "NEW", Enter accepts the empty answer, and Esc then quits from the
    // menu that came back.
    EXPECT_EQ(SelectTyping("", {Del, Enter, Esc}), 0);
    EXPECT_EQ(WorldDir, "unchanged");
    EXPECT_TRUE(fs::is_empty(Dir));
}

TEST_F(WorldSelection, TheCreateBoxAsksBelowTheStartDirectory) {
    std::string prompt;
    Keys.OnWaitKey = [&] {
        // The hook runs at every key wait; testing for an empty prompt keeps the first screen that
        // shows the box.
        if (prompt.empty() && RowText(11).find("Select a directory for the new world") !=
                                  std::string::npos) {
            prompt = RowText(13);
        }
    };
    EXPECT_EQ(SelectTyping("", {Enter}), -1);
    const std::string expected = fs::current_path().string() + "/";
    EXPECT_NE(prompt.find(expected + "NEW"), std::string::npos) << prompt;
}

TEST_F(WorldSelection, ALongStartDirectoryIsShownByItsEndAndTheBoxStaysOnTheScreen) {
    // The two names alone take 81 characters with their separator, more than the 80 columns of the
    // screen, so the path has to be shortened at its front.
    const fs::path deep = Dir / std::string(40, 'a') / std::string(40, 'b');
    fs::create_directories(deep);
    fs::current_path(deep);
    std::string prompt;
    int left = 0;
    Keys.OnWaitKey = [&] {
        if (prompt.empty() && RowText(11).find("Select a directory") != std::string::npos) {
            prompt = RowText(13);
            while (left < 80 && CharAt(left + 1, 9) != 0xDA) ++left;
        }
    };
    EXPECT_EQ(SelectTyping("", {Enter}), -1);
    EXPECT_EQ(WorldDir, "NEW/");
    EXPECT_NE(prompt.find("..." ), std::string::npos) << prompt;
    EXPECT_NE(prompt.find(std::string(40, 'b') + "/NEW"), std::string::npos) << prompt;
    // The search for the corner character stops at 80 when row 9 has none.
    EXPECT_LT(left, 80);  // the box's corner was found on the screen
    EXPECT_GE(left, 0);
}

TEST_F(WorldSelection, TrailingSeparatorsAreRemoved) {
    EXPECT_EQ(SelectTyping("Cave\\\\", {Enter}), -1);
    EXPECT_EQ(WorldDir, "Cave/");
    EXPECT_TRUE(fs::is_directory("Cave"));
    // "Cave" has no world file, so it is not listed and the create item is still first for this
    // second run.
    EXPECT_EQ(SelectTyping("Mine//", {Enter}), -1);
    EXPECT_EQ(WorldDir, "Mine/");
}

TEST_F(WorldSelection, AnExistingDirectoryIsOpenedWhateverTheCase) {
    MakeWorld("CASTLE", "Castle");
    EXPECT_EQ(SelectTyping("castle", {Enter}), -1);
    EXPECT_EQ(WorldDir, "CASTLE/");
    EXPECT_FALSE(fs::exists("castle"));
}

TEST_F(WorldSelection, AnAnswerCannotClimbOutOfTheStartDirectory) {
    // Starting one level down puts the parent inside the scenario's directory, where a directory
    // made by climbing out would be seen.
    fs::create_directory("inner");
    fs::current_path("inner");
    // The warning takes a key; then the menu comes back and Esc quits.
    EXPECT_EQ(SelectTyping("../outside", {Enter, Enter, Esc}), 0);
    EXPECT_FALSE(fs::exists(Dir / "outside"));
    // Here "a/.." cancels itself and the second ".." climbs, so the path would end at x beside
    // "inner".
    EXPECT_EQ(SelectTyping("a/../../x", {Enter, Enter, Esc}), 0);
    EXPECT_FALSE(fs::exists(Dir / "x"));
    EXPECT_EQ(WorldDir, "unchanged");
}

TEST_F(WorldSelection, AnAbsolutePathIsTakenAsItStands) {
    char name[] = "/tmp/tXXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    // mkdtemp only supplies an unused name; the directory is removed again so that SelectWorld has
    // to make it.
    fs::remove(name);
    EXPECT_EQ(SelectTyping(name, {Enter}), -1);
    EXPECT_EQ(WorldDir, std::string(name) + "/");
    EXPECT_TRUE(fs::is_directory(name));
    fs::remove(name);
}

TEST_F(WorldSelection, ADirectoryThatCannotBeMadeIsNotOpened) {
    testing_support::WriteFileBytes("NEW", {1});  // a plain file of that name
    EXPECT_EQ(SelectTyping("", {Enter, Enter, Esc}), 0);
    EXPECT_EQ(WorldDir, "unchanged");
}

// Directory is compared only for accepted answers; refused ones leave it empty in the table.
struct DirectoryCase {
    const char* Answer;
    bool Accepted;
    const char* Directory;
};

// Backslashes count as separators and come out as slashes, and trailing ones are dropped. A ".."
// standing as a whole part is refused even where it would lead back to the start, as in "a/..",
// while "a..b" and "..." are ordinary names. An answer of separators alone leaves no name and is
// refused.
TEST(NewWorldDirectory, AnswersAreNamesBelowTheStartOrFullPaths) {
    const DirectoryCase cases[] = {
        {"NEW", true, "NEW"},       {"A\\B\\", true, "A/B"},   {"./x", true, "./x"},
        {"/abs/dir/", true, "/abs/dir"}, {"..", false, ""},   {"a/..", false, ""},
        {"..\\up", false, ""},      {"\\\\", false, ""},       {"a..b", true, "a..b"},
        {"...", true, "..."},
    };
    for (const auto& c : cases) {
        std::string directory;
        EXPECT_EQ(NewWorldDirectory(c.Answer, directory), c.Accepted) << c.Answer;
        if (c.Accepted) {
            EXPECT_EQ(directory, c.Directory) << c.Answer;
        }
    }
}

}  // namespace
