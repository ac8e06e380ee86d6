// The text editor and the script compiler: the script file a reference names,
// the screen around the child, the wait, and the report of a failed start.
#include "shell/external.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/grids.h"
#include "platform/childrun.h"
#include "platform/console.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "support/environment.h"
#include "support/scenario.h"
#include "toolkit/lineedit.h"
#include "toolkit/screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t KeyX = 0x2D78;
// Function and Alt keys have a zero low byte. A character read gets that zero first and the scan
// code on the next read, which matters when counting waits.
constexpr uint16_t F2 = 0x3C00;
constexpr uint16_t F3 = 0x3D00;
constexpr uint16_t AltC = 0x2E00;
constexpr uint16_t AltL = 0x2600;

using testing_support::EnvironmentValue;

// Gives one screen row, counted from 1, without its trailing blanks. Only the character byte of
// each two-byte cell is taken, so row 2 starts at byte 160.
std::string RowOf(const std::vector<uint8_t>& screen, int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) text += static_cast<char>(screen[((row - 1) * 80 + column) * 2]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

fs::path WriteProgram(const fs::path& path, const std::string& text, bool executable = true) {
    // The stream is a temporary and closes at the end of this statement. The file is therefore
    // complete before its mode is set and before a test runs it.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return path;
}

std::string Slurp(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// --- the script file of a text ----------------------------------------------

struct ArgumentCase {
    // Becomes part of the GoogleTest test name, so it must be unique among the cases and hold only
    // letters and digits.
    const char* Name;
    const char* WorldDir;
    std::string Text;
    std::string Expected;
};

class ScriptArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ScriptArgumentTest, GivesTheScriptFile) {
    WorldDir = GetParam().WorldDir;
    // EXPECT rather than ASSERT, so that a mismatch still reaches the line that clears the global
    // WorldDir.
    EXPECT_EQ(ScriptArgument(GetParam().Text), GetParam().Expected);
    WorldDir.clear();
}

const std::string Long200(200, 'a');
// The # is the 129th character. The result is still cut to 127 letters, like a text with no # at
// all.
const std::string HashAt129 = std::string(128, 'b') + "#x";

// KRE "*3SHOP#12" loses its word and quotes, *3 becomes the world directory, the text is cut at #
// and .KRS is added. A # or blank in first place does not cut. The letters KRE in the name turn
// into KRS in any case, so notes.kre gives notes.KRS with nothing more added, and KREATURE x gives
// KRSATURE.KRS. The world directory is left as it is, even where it holds KRE or .KRS. The test
// for an existing extension minds case: a.krs becomes a.krs.KRS.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptArgumentTest,
    ::testing::Values(
        ArgumentCase{"LabelOfAWorldScript", "C:\\WORLDS\\CAVE\\", "KRE \"*3SHOP#12\"", "C:\\WORLDS\\CAVE\\SHOP.KRS"},
        ArgumentCase{"FullPathStays", "C:\\WORLDS\\CAVE\\", "C:\\WORLDS\\CAVE\\MAPS.KRS", "C:\\WORLDS\\CAVE\\MAPS.KRS"},
        ArgumentCase{"NoScriptCutAtTheBlank", "C:\\WORLDS\\CAVE\\", "Old Mill", "Old.KRS"},
        ArgumentCase{"TownInShortDir", "C:\\W\\", "KRE \"*3TOWN\"", "C:\\W\\TOWN.KRS"},
        ArgumentCase{"EmptyText", "C:\\W\\", "", ".KRS"},
        ArgumentCase{"EmptyReference", "C:\\W\\", "KRE \"\"", ".KRS"},
        ArgumentCase{"WordKreInAnyCase", "C:\\W\\", "kre \"town\"", "town.KRS"},
        ArgumentCase{"HashFirstCutsAtTheBlank", "C:\\W\\", "#label here", "#label.KRS"},
        ArgumentCase{"HashFirstNoBlank", "C:\\W\\", "#abc", "#abc.KRS"},
        ArgumentCase{"BlankFirstNoCut", "C:\\W\\", " lead", " lead.KRS"},
        ArgumentCase{"LongTextKeeps127", "C:\\W\\", Long200, std::string(127, 'a') + ".KRS"},
        ArgumentCase{"HashPast128NotACut", "C:\\W\\", HashAt129, std::string(127, 'b') + ".KRS"},
        ArgumentCase{"KreInTheWorldDirectory", "/w/Kreta/", "KRE \"*3X\"", "/w/Kreta/X.KRS"},
        ArgumentCase{"KreInTheWorldDirectoryInAnyCase", "/home/ekrem/KREEK/", "KRE \"*3kre#1\"",
                     "/home/ekrem/KREEK/KRS.KRS"},
        ArgumentCase{"ExtensionInTheWorldDirectory", "/w/old.KRS/", "KRE \"*3X\"", "/w/old.KRS/X.KRS"},
        ArgumentCase{"KreExtensionBecomesKrs", "/w/", "notes.kre", "notes.KRS"},
        ArgumentCase{"LowerCaseKrsGetsTheExtension", "/w/", "KRE \"a.krs\"", "a.krs.KRS"},
        ArgumentCase{"NotTheWordKre", "/w/", "KREATURE x", "KRSATURE.KRS"},
        ArgumentCase{"QuotesOnlyAroundTheName", "/w/", "KRE \"\"gate\"\"", "gate.KRS"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// --- running a program --------------------------------------------------------

class RunExternalTest : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        WorldDir = "W/";
        // The script writes its first argument to a file named after itself with .out added.
        // printf with %s adds no line end and leaves the argument's characters alone, so the test
        // can compare the file exactly.
        Program = WriteProgram(Dir / "edit.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\n");
    }
    fs::path Program;
    // Both variables are unset for every test of this class, so an editor named in the developer's
    // own environment cannot be picked up.
    EnvironmentValue Visual{"VISUAL", std::nullopt};
    EnvironmentValue Editor{"EDITOR", std::nullopt};
};

TEST_F(RunExternalTest, TheChildRunsOnACleanScreenThatComesBackWhole) {
    FillPattern();
    platform::ConGotoXY(7, 9);
    CurColour = 0x3A;
    const std::vector<uint8_t> before = Snapshot();
    std::vector<uint8_t> during;
    uint8_t colourDuring = 0;
    // Stands in for the child process. It is called with the program and the argument while the
    // child would own the screen, which is the one moment when the cleared screen can be seen.
    Keys.ChildResult = [&](const std::string&, const std::string&) {
        during = Snapshot();
        colourDuring = CurColour;
        return 0;
    };
    RunExternal(Program.string(), "KRE \"*3TOWN\"", false);
    ASSERT_EQ(Keys.Children.size(), 1u);
    EXPECT_EQ(Keys.Children[0].first, Program.string());
    EXPECT_EQ(Keys.Children[0].second, "W/TOWN.KRS");
    // Characters are at the even bytes. ASSERT stops at the first wrong cell instead of reporting
    // up to 2000 of them.
    for (size_t i = 0; i < during.size(); i += 2) ASSERT_EQ(during[i], ' ') << "cell " << i / 2;
    EXPECT_EQ(during[1], 0x0F);
    EXPECT_EQ(colourDuring, 0x0F);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(platform::ConWhereX(), 7);
    EXPECT_EQ(platform::ConWhereY(), 9);
    EXPECT_EQ(CurColour, 0x3A);
    // The flag is set only around a wait after the child; without a wait it must not be left on.
    EXPECT_FALSE(Keys.ChildScreenKept);
}

TEST_F(RunExternalTest, TheRealChildGetsTheArgumentWhole) {
    // Here the script is really started. The directory holds a blank, a semicolon and a command
    // substitution: if a shell read the argument, $1 would end at the blank and the file would not
    // hold the whole path.
    Keys.ChildResult = platform::SpawnAndWait;
    WorldDir = Dir.string() + "/a b;$(x)/";
    RunExternal(Program.string(), "KRE \"*3TOWN#4\"", false);
    EXPECT_EQ(Slurp(Dir / "edit.sh.out"), WorldDir + "TOWN.KRS");
}

TEST_F(RunExternalTest, AMissingProgramDoesNothing) {
    FillPattern();
    const std::vector<uint8_t> before = Snapshot();
    // The empty name and the existing directory count as missing programs too. The wait flag is on
    // and no key is queued, so an attempt to wait would fail the test.
    for (const std::string& program : std::vector<std::string>{"nothing-here.exe", "", "C:\\WINDOWS\\COMMAND\\EDIT.COM", Dir.string()}) {
        RunExternal(program, "KRE \"*3TOWN\"", true);
    }
    EXPECT_TRUE(Keys.Children.empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RunExternalTest, AProgramNameIsAFileHereInAnyCaseNeverOneOnThePath) {
    const fs::path bin = Dir / "bin";
    fs::create_directory(bin);
    WriteProgram(bin / "KRC.EXE", "#!/bin/sh\n");
    // The directory on PATH holds a program of exactly this name, so an empty list of children
    // proves that PATH is not searched.
    EnvironmentValue path("PATH", bin.string() + ":/usr/bin:/bin");
    RunExternal("KRC.EXE", "x", false);
    EXPECT_TRUE(Keys.Children.empty());
    WriteProgram(Dir / "krc.exe", "#!/bin/sh\n");
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    RunExternal("KRC.EXE", "x", false);
    ASSERT_EQ(Keys.Children.size(), 1u);
    // The name is given as it is spelled on disk, krc.exe, with ./ in front so that it names the
    // file in the current directory.
    EXPECT_EQ(Keys.Children[0].first, "./krc.exe");
}

// Backslashes become slashes, and the directory as well as the file is matched in any case:
// tools\KRC.EXE finds TOOLS/krc.exe. The result has a slash already and gets no ./ in front.
TEST_F(RunExternalTest, ADosPathIsASystemPath) {
    fs::create_directory(Dir / "TOOLS");
    WriteProgram(Dir / "TOOLS" / "krc.exe", "#!/bin/sh\n");
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    RunExternal("tools\\KRC.EXE", "x", false);
    ASSERT_EQ(Keys.Children.size(), 1u);
    EXPECT_EQ(Keys.Children[0].first, "TOOLS/krc.exe");
}

// Programs read a leading - as an option, and vi-like editors run what follows a leading +. With
// ./ in front both are plain file names. The first text is also cut at its blank, so it arrives as
// ./+!touch.KRS.
TEST_F(RunExternalTest, AnArgumentLikeAnOptionIsGivenAsAPath) {
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    RunExternal(Program.string(), "KRE \"+!touch x\"", false);
    RunExternal(Program.string(), "-rf", false);
    ASSERT_EQ(Keys.Children.size(), 2u);
    EXPECT_EQ(Keys.Children[0].second, "./+!touch.KRS");
    EXPECT_EQ(Keys.Children[1].second, "./-rf.KRS");
}

// Editors fetch a name of the form "scheme://host/…" or "host:…" from another
// machine, with programs of their own: a text from a world file is given as a
// file of this one, the same file it names here.
TEST_F(RunExternalTest, AnArgumentLikeARemotePlaceIsGivenAsALocalPath) {
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"KRE \"scp://evil.example/x\"", "./scp://evil.example/x.KRS"},
        {"http://evil.example/x", "./http://evil.example/x.KRS"},
        {"KRE \"evil.example:x\"", "./evil.example:x.KRS"},
        {"KRE \"*3TOWN\"", "W/TOWN.KRS"},
        {"KRE \"/w/TOWN:1\"", "/w/TOWN:1.KRS"},
        {"KRE \"sub/a:b\"", "sub/a:b.KRS"},
    };
    for (const auto& [text, expected] : cases) {
        Keys.Children.clear();
        RunExternal(Program.string(), text, false);
        ASSERT_EQ(Keys.Children.size(), 1u) << text;
        EXPECT_EQ(Keys.Children[0].second, expected) << text;
    }
}

TEST_F(RunExternalTest, AWaitTakesOnlyEnterUnderTheChildsScreen) {
    RecordScreens();
    std::vector<bool> kept;
    // The hook takes the screen and the flag at the same moment, so entry n of Screens and entry n
    // of kept belong to the same wait.
    Keys.OnWaitKey = [&] {
        Screens.push_back(Snapshot());
        kept.push_back(Keys.ChildScreenKept);
    };
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    // The first three keys must be refused and only Enter ends the wait. Esc is among them because
    // it closes other boxes.
    Keys.PushKeys({KeyX, Esc, F2, Enter});
    FillPattern();
    const std::vector<uint8_t> before = Snapshot();
    RunExternal(Program.string(), "x", true);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    ASSERT_EQ(Screens.size(), 4u);  // F2's scan code is taken without a wait
    EXPECT_EQ(RowOf(Screens[0], 1), "");
    EXPECT_EQ(RowOf(Screens[0], 2), "[Enter]");
    EXPECT_EQ(kept, std::vector<bool>(4, true));
    EXPECT_FALSE(Keys.ChildScreenKept);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RunExternalTest, NoWaitWithoutTheFlag) {
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    RunExternal(Program.string(), "x", false);  // a key read would throw: none are queued
    EXPECT_EQ(Keys.Children.size(), 1u);
}

// The file exists but has no execute permission, so the real start fails. Here X is enough to go
// on, unlike the wait after a child that ran, and there is one wait, not a second one for the
// flag.
TEST_F(RunExternalTest, AFileThatIsNoProgramIsReportedAndWaitsForAnyKey) {
    const fs::path text = WriteProgram(Dir / "notes.txt", "just text\n", false);
    Keys.ChildResult = platform::SpawnAndWait;
    RecordScreens();
    Keys.PushKey(KeyX);
    FillPattern();
    const std::vector<uint8_t> before = Snapshot();
    RunExternal(text.string(), "x", true);
    ASSERT_EQ(Screens.size(), 1u);
    EXPECT_EQ(RowOf(Screens[0], 1), "Execution Failed: Access denied");
    EXPECT_EQ(RowOf(Screens[0], 2), "");
    EXPECT_EQ(RowOf(Screens[0], 3), "[Enter]");
    EXPECT_EQ(Screens[0][1], 0x0F);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    EXPECT_EQ(Snapshot(), before);
}

struct FailureCase {
    int Code;
    // The pattern must match the whole row, not just a part of it, so parentheses in the text have
    // to be escaped.
    std::string Line;  // a pattern for the first row
};

TEST_F(RunExternalTest, EachStartErrorHasItsText) {
    // Code 8 reports the free memory, which differs from run to run, hence the digits pattern.
    // Code 31 has no text of its own: only the common beginning is left once RowOf has dropped
    // trailing blanks.
    const std::vector<FailureCase> cases = {
        {2, "Execution Failed: File not found"},     {3, "Execution Failed: Path not found"},
        {5, "Execution Failed: Access denied"},      {6, "Execution Failed: Invalid handle"},
        {8, "Execution Failed: Not enough memory \\(only [0-9]+kb\\)"},
        {10, "Execution Failed: Invalid environment"}, {11, "Execution Failed: Invalid format"},
        {18, "Execution Failed: No more files"},     {31, "Execution Failed:"},
    };
    for (const FailureCase& c : cases) {
        Screens.clear();
        RecordScreens();
        Keys.ChildResult = [&c](const std::string&, const std::string&) { return c.Code; };
        Keys.PushKey(Enter);
        // The wait flag is off, yet each round needs its Enter: a failed start is always held on
        // screen until a key comes.
        RunExternal(Program.string(), "x", false);
        ASSERT_EQ(Screens.size(), 1u) << c.Code;
        EXPECT_TRUE(std::regex_match(RowOf(Screens[0], 1), std::regex(c.Line)))
            << c.Code << ": " << RowOf(Screens[0], 1);
        EXPECT_EQ(RowOf(Screens[0], 3), "[Enter]");
    }
}

// --- which text editor -----------------------------------------------------------

class TextEditorChoice : public RunExternalTest {
protected:
    // The base class must be set up first, as it provides Dir. One file in bin can be run and the
    // other cannot, which tells a search for programs from a search for names.
    void SetUp() override {
        RunExternalTest::SetUp();
        fs::create_directory(Dir / "bin");
        WriteProgram(Dir / "bin" / "named-editor", "#!/bin/sh\n");
        WriteProgram(Dir / "bin" / "not-runnable", "#!/bin/sh\n", false);
        Path.emplace("PATH", (Dir / "bin").string() + ":/usr/bin:/bin");
    }
    // Optional because the value is built from Dir and the new bin directory, so it can only be
    // set inside SetUp. As a member it then lasts for the whole test.
    std::optional<EnvironmentValue> Path;
};

struct EditorCase {
    const char* Name;
    const char* Configured;  // relative to the scenario's directory, or a DOS path
    std::optional<std::string> Visual;
    std::optional<std::string> Editor;
    // The scenario's directory is not known when the table is written, so @ marks the names to be
    // completed with it in the loop.
    const char* Expected;  // "" for none, "@" + name for a file of the scenario
};

// The configured editor wins if it exists, then VISUAL, then EDITOR. A value that names nothing
// runnable hands on to the next: no-such-editor in VISUAL leads to named-editor in EDITOR. Values
// are taken whole, so named-editor -w is looked up as a single name and not found. With nothing
// left the result is an empty string.
TEST_F(TextEditorChoice, TheConfiguredOneThenVisualThenEditor) {
    const std::string bin = (Dir / "bin").string() + "/";
    const std::vector<EditorCase> cases = {
        {"configured exists", "edit.sh", bin + "named-editor", std::nullopt, "edit.sh"},
        {"visual by path", "C:\\WINDOWS\\COMMAND\\EDIT.COM", bin + "named-editor", "vi", "@bin/named-editor"},
        {"visual by name on the path", "C:\\X.COM", "named-editor", std::nullopt, "@bin/named-editor"},
        {"editor when visual names nothing", "C:\\X.COM", "no-such-editor", "named-editor", "@bin/named-editor"},
        {"a value with words is no program", "C:\\X.COM", "named-editor -w", std::nullopt, ""},
        {"not runnable is passed over", "C:\\X.COM", "not-runnable", std::nullopt, ""},
        {"empty values", "C:\\X.COM", "", "", ""},
        {"none at all", "C:\\X.COM", std::nullopt, std::nullopt, ""},
    };
    for (const EditorCase& c : cases) {
        Config.EditorPath.Set(c.Configured);
        // These two hide the members of the same purpose and last for one round, so a value from
        // one case does not reach the next.
        EnvironmentValue visual("VISUAL", c.Visual);
        EnvironmentValue editor("EDITOR", c.Editor);
        std::string expected = c.Expected;
        if (!expected.empty() && expected[0] == '@') expected = (Dir / expected.substr(1)).string();
        EXPECT_EQ(TextEditorProgram(), expected) << c.Name;
        // The choice is made anew on each call. The editor found in the environment must not
        // replace the configured path, which would otherwise be saved with the settings.
        EXPECT_EQ(Config.EditorPath.Get(), c.Configured) << c.Name;
    }
}

TEST_F(TextEditorChoice, F2RunsTheEnvironmentsEditorAndNothingWithoutOne) {
    Config.EditorPath.Set("C:\\WINDOWS\\COMMAND\\EDIT.COM");
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    {
        // VISUAL is set only within this block. The second F2 below runs without it, finds no
        // editor, and the count of children stays at one.
        EnvironmentValue visual("VISUAL", "named-editor");
        platform::ConGotoXY(5, 5);
        // F2 runs the editor without a wait, so the one Enter ends the line edit.
        Keys.PushKeys({F2, Enter});
        EXPECT_EQ(EditLine("KRE \"*3TOWN\"", 40), "KRE \"*3TOWN\"");
    }
    ASSERT_EQ(Keys.Children.size(), 1u);
    EXPECT_EQ(Keys.Children[0].first, (Dir / "bin" / "named-editor").string());
    EXPECT_EQ(Keys.Children[0].second, "W/TOWN.KRS");
    platform::ConGotoXY(5, 5);
    Keys.PushKeys({F2, Enter});
    EditLine("KRE \"*3TOWN\"", 40);
    EXPECT_EQ(Keys.Children.size(), 1u);
}

TEST_F(RunExternalTest, F3RunsTheConfiguredCompilerAndWaits) {
    Config.KrcPath.Set("EDIT.SH");
    Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
    platform::ConGotoXY(5, 5);
    // F3 starts the compiler, X is refused by the wait after it, the first Enter ends that wait
    // and the second ends the line edit.
    Keys.PushKeys({F3, KeyX, Enter, Enter});
    EXPECT_EQ(EditLine("KRE \"*3TOWN\"", 40), "KRE \"*3TOWN\"");
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    ASSERT_EQ(Keys.Children.size(), 1u);
    EXPECT_EQ(Keys.Children[0].first, "./edit.sh");
    EXPECT_EQ(Keys.Children[0].second, "W/TOWN.KRS");
}

// --- from the map editor --------------------------------------------------------

class MapEditorPrograms : public editor_testing::EditorScenario {
protected:
    void SetUp() override {
        EditorScenario::SetUp();
        Editor = WriteProgram(Dir / "editor.sh", "#!/bin/sh\n");
        Config.EditorPath.Set(Editor.string());
        Keys.ChildResult = [](const std::string&, const std::string&) { return 0; };
        DrawWithWindow(1, 1, 80, 20);
    }
    fs::path Editor;
    EnvironmentValue Visual{"VISUAL", std::nullopt};
    EnvironmentValue EditorValue{"EDITOR", std::nullopt};
};

TEST_F(MapEditorPrograms, AltCCompilesTheHotSpotsScriptAndWaits) {
    WriteProgram(Dir / "KRC.EXE", "#!/bin/sh\n");
    HotSpotGrid(10, 5).Command.Set("KRE \"*3SHOP#2\"");
    EditorState state = StateAt(10, 5);
    Keys.PushKey(Enter);
    Press(state, AltC);
    // This cell was given no command. The compiler still runs, with the bare .KRS that an empty
    // text gives, and waits once more.
    EditorState empty = StateAt(11, 5);
    Keys.PushKey(Enter);
    Press(empty, AltC);
    EXPECT_EQ(Keys.KeysLeft(), 0u);
    ASSERT_EQ(Keys.Children.size(), 2u);
    EXPECT_EQ(Keys.Children[0].first, "./KRC.EXE");
    EXPECT_EQ(Keys.Children[0].second, WorldDir + "SHOP.KRS");
    EXPECT_EQ(Keys.Children[1].second, ".KRS");
}

TEST_F(MapEditorPrograms, AltCWithoutACompilerHereDoesNothing) {
    EditorState state = StateAt(10, 5);
    const std::vector<uint8_t> before = Snapshot();
    // No key is queued, so a compile that waited here would fail on reading one.
    Press(state, AltC);
    EXPECT_TRUE(Keys.Children.empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MapEditorPrograms, AltLOpensTheWorldsMapScripts) {
    EditorState state = StateAt(10, 5);
    // Opening the editor needs no Enter afterwards, unlike compiling with Alt-C.
    Press(state, AltL);
    ASSERT_EQ(Keys.Children.size(), 1u);
    EXPECT_EQ(Keys.Children[0].first, Editor.string());
    EXPECT_EQ(Keys.Children[0].second, WorldDir + "MAPS.KRS");
    EXPECT_EQ(state.CursorColumn, 10);
    EXPECT_EQ(state.CursorRow, 5);
}

// A directory name here may hold what ends a script name in a reference (a
// blank, "#") or the letters of the word KRE, or be long; the
// world's map scripts are still its MAPS.KRS.
TEST_F(MapEditorPrograms, AltLOpensMapsKrsOfAWorldWhateverItsDirectoryIsCalled) {
    const std::string saved = WorldDir;
    // Read as a reference, the first would be cut at its blank and the second at its #, the third
    // would have its KRE changed, and the fourth, at 131 characters, would pass the limit of 127.
    // The path must be built without those steps.
    for (const std::string& directory :
         {std::string("Dark Forest/"), std::string("world#2/"), std::string("Kreta/"),
          std::string(130, 'd') + "/"}) {
        WorldDir = directory;
        Keys.Children.clear();
        EditorState state = StateAt(10, 5);
        Press(state, AltL);
        ASSERT_EQ(Keys.Children.size(), 1u) << directory;
        EXPECT_EQ(Keys.Children[0].second, directory + "MAPS.KRS");
    }
    WorldDir = saved;
}

TEST_F(MapEditorPrograms, EnterOnAKreHotSpotOpensItsScriptAndStays) {
    // Lower case, so the word is recognised in any case here too; the label behind # is dropped
    // from the file name.
    HotSpotGrid(10, 5).Command.Set("kre \"*3TOWN#entry\"");
    EditorState state = StateAt(10, 5);
    const std::vector<uint8_t> before = Snapshot();
    Press(state, Enter);
    ASSERT_EQ(Keys.Children.size(), 1u);
    EXPECT_EQ(Keys.Children[0].first, Editor.string());
    EXPECT_EQ(Keys.Children[0].second, WorldDir + "TOWN.KRS");
    EXPECT_EQ(state.CursorColumn, 10);
    EXPECT_EQ(state.CursorRow, 5);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
