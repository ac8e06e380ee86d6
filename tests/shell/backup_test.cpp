// The file copy with its progress and its date, and the world's backup, which
// never gives up the last good backup for a failed one.
#include "shell/backup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dosfile.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/startup.h"
#include "shell/worldfile.h"
#include "support/layout_bytes.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// The space bar as a BIOS key word: scan code 0x39 in the high byte, character 0x20 in the low
// one. The tests push it to close a message box.
constexpr uint16_t Space = 0x3920;
// The full block of code page 437, which marks the done part of the bar; the rest is drawn with
// 0xB0.
constexpr char BarCell = '\xDB';

// The i / 251 term keeps the bytes from repeating every 256. With seed 3, byte 0 is 3 but byte
// 32768 is 133, so a copy that repeats or swaps its pieces is noticed. Different seeds tell the
// files of one test apart.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 251);
    return bytes;
}

// Record is a plain function with no context argument, so it has to collect its figures in a
// global. SetUp empties it, because it outlives each test.
std::vector<std::pair<int32_t, int32_t>> Calls;
void Record(int32_t done, int32_t total) { Calls.emplace_back(done, total); }

// The progress window's title and bar rows each time the screen is shown.
class ProgressRecorder : public platform::HeadlessFrontEnd {
public:
    void Present(const platform::ScreenState& screen) override {
        HeadlessFrontEnd::Present(screen);
        Title.push_back(Row(screen, 11, 14, 68));
        // Columns 14 to 63 are the 50 cells of the bar; the percentage has four columns of its
        // own, enough for "100%".
        Bar.push_back(Row(screen, 13, 14, 63));
        Percent.push_back(Row(screen, 13, 65, 68));
    }
    // Rows and columns count from 1 and both ends are included. Only the character byte of each
    // two-byte cell is taken, and trailing blanks are cut so that a text compares equal whatever
    // the width of its field.
    static std::string Row(const platform::ScreenState& screen, int row, int from, int to) {
        std::string text;
        for (int column = from; column <= to; ++column) {
            text += static_cast<char>(screen.Cells[((row - 1) * 80 + column - 1) * 2]);
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    std::vector<std::string> Title, Bar, Percent;
};

// Runs each test on a world directory NEW with the recorder as front end. The recorder both
// supplies the keys that close message boxes and keeps what was on the screen, so a test can check
// the files and what the user was told about them.
class Backup : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        Calls.clear();
        platform::InstallFrontEnd(&Recorder);
        fs::create_directory("NEW");
        WorldDir = "NEW/";
    }
    void MakeWorld(size_t worldSize, size_t mapSize) {
        WriteFileBytes("NEW/VWORLD.DAT", Pattern(worldSize, 1));
        WriteFileBytes("NEW/VMAP.DAT", Pattern(mapSize, 2));
    }
    // Sizes and seeds differ from those MakeWorld is given in these tests, so a comparison always
    // tells an old backup from a new one.
    void MakeOldBackups() {
        WriteFileBytes("NEW/VWORLD.BAK", Pattern(777, 9));
        WriteFileBytes("NEW/VMAP.BAK", Pattern(40000, 8));
    }
    // Any name with a $ in it counts as a temporary file of an unfinished backup.
    static std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("NEW")) {
            const std::string name = entry.path().filename().string();
            if (name.find('$') != std::string::npos) names.push_back(name);
        }
        return names;
    }
    ProgressRecorder Recorder;
};

using Figures = std::vector<std::pair<int32_t, int32_t>>;

// The figures are the running total after each read of up to 32768 bytes, and a short read is the
// last. 3226 bytes therefore give one call, while 65536 bytes give a third one that repeats the
// total, because only an empty read shows the end. An empty file is reported once as 0 of 0.
TEST_F(Backup, TheCallbackFollowsEachPieceRead) {
    const std::vector<std::pair<size_t, Figures>> cases = {
        {3226, {{3226, 3226}}},
        {100000, {{32768, 100000}, {65536, 100000}, {98304, 100000}, {100000, 100000}}},
        {65536, {{32768, 65536}, {65536, 65536}, {65536, 65536}}},
        {0, {{0, 0}}},
    };
    for (const auto& [size, figures] : cases) {
        Calls.clear();
        const std::vector<uint8_t> source = Pattern(size, 3);
        WriteFileBytes("source", source);
        WriteFileBytes("copy", Pattern(123456, 4));  // longer than any source: must not linger
        EXPECT_EQ(CopyFile("source", "copy", Record), platform::DosOk) << size;
        EXPECT_EQ(Calls, figures) << size;
        EXPECT_EQ(ReadFileBytes("copy"), source) << size;
    }
    EXPECT_EQ(CopyFile("source", "copy2", nullptr), platform::DosOk);
    EXPECT_TRUE(fs::exists("copy2"));
}

TEST_F(Backup, TheCopyHasTheSourcesDateAndTime) {
    WriteFileBytes("source", Pattern(5000, 5));
    // The first time is the last access, the second the last modification. They differ so that
    // taking the wrong one shows, and the odd second with its nanoseconds would not survive a
    // round trip through DOS's two-second file times.
    const struct timespec old[2] = {{978307200, 123456789}, {978307211, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "source", old, 0), 0);
    ASSERT_EQ(CopyFile("source", "copy", nullptr), platform::DosOk);
    struct stat copy {};
    ASSERT_EQ(::stat("copy", &copy), 0);
    EXPECT_EQ(copy.st_mtim.tv_sec, 978307211);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 987654321);
}

TEST_F(Backup, TheSamePathIsNoCopy) {
    WriteFileBytes("source", Pattern(100, 5));
    // Arming with None makes nothing fail, but the count of mutating operations can be read
    // afterwards. It must stay 0 here: opening the destination for writing would empty the source.
    platform::ArmFileFault(platform::FileFaultKind::None, 0);
    EXPECT_EQ(CopyFile("source", "source", Record), platform::DosOk);
    EXPECT_EQ(platform::MutatingFileOperations(), 0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(ReadFileBytes("source"), Pattern(100, 5));
}

TEST_F(Backup, AnUnreadableSourceLeavesTheDestination) {
    WriteFileBytes("copy", Pattern(300, 6));
    // The source has to be opened before the destination is touched, or the 300 bytes already
    // there would be lost.
    EXPECT_NE(CopyFile("missing", "copy", Record), platform::DosOk);
    EXPECT_EQ(ReadFileBytes("copy"), Pattern(300, 6));
    EXPECT_TRUE(Calls.empty());
}

TEST_F(Backup, EachFileUnderItsOwnWindowWithItsFigures) {
    MakeWorld(3226, 100000);
    ASSERT_TRUE(BackupWorld());
    EXPECT_EQ(ReadFileBytes("NEW/VWORLD.BAK"), Pattern(3226, 1));
    EXPECT_EQ(ReadFileBytes("NEW/VMAP.BAK"), Pattern(100000, 2));
    EXPECT_TRUE(Leftovers().empty());
    // One showing per piece: one for the world file, four for the map file.
    ASSERT_EQ(Recorder.Title.size(), 5u);
    EXPECT_EQ(Recorder.Title[0], "Backing up to NEW/VWORLD.BAK..");
    EXPECT_EQ(Recorder.Bar[0], std::string(50, BarCell));
    EXPECT_EQ(Recorder.Percent[0], "100%");
    // The percentage follows the whole cells of the bar, not the bytes: 65536 of 100000 gives
    // 32.77 of 50 cells, cut to 32, and so 64% and not 65%.
    const std::vector<std::pair<size_t, std::string>> map = {{16, "32%"}, {32, "64%"}, {49, "98%"}, {50, "100%"}};
    for (size_t i = 0; i < map.size(); ++i) {
        EXPECT_EQ(Recorder.Title[i + 1], "Backing up to NEW/VMAP.BAK..");
        EXPECT_EQ(Recorder.Bar[i + 1], std::string(map[i].first, BarCell) +
                                           std::string(50 - map[i].first, '\xB0'));
        EXPECT_EQ(Recorder.Percent[i + 1], map[i].second);
    }
}

TEST_F(Backup, AnEmptyFileDrawsNoBar) {
    MakeWorld(0, 0);
    ASSERT_TRUE(BackupWorld());
    ASSERT_EQ(Recorder.Bar.size(), 0u);  // a total of 0 draws nothing and shows nothing
    // Showing nothing is not a failure; the empty backup must still be made.
    EXPECT_EQ(fs::file_size("NEW/VMAP.BAK"), 0u);
}

// Every single failing step, and the process stopping at every step: the
// backup files are the new pair, or, told in a box, the old pair byte for byte.
TEST_F(Backup, AFailedBackupKeepsTheOldPair) {
    MakeWorld(3226, 100000);
    MakeOldBackups();
    // A run without faults counts the steps, which sets the range of the loop below. The old
    // backups are in place for it, as they are in each later run.
    platform::ArmFileFault(platform::FileFaultKind::None, 0);
    ASSERT_TRUE(BackupWorld());
    const int steps = platform::MutatingFileOperations();
    ASSERT_GT(steps, 4);
    for (platform::FileFaultKind kind : {platform::FileFaultKind::Fail, platform::FileFaultKind::Stop}) {
        for (int step = 1; step <= steps; ++step) {
            // Each round starts from the same files. What a stopped round left behind is removed
            // too, or it would be blamed on a later one.
            MakeOldBackups();
            for (const std::string& name : Leftovers()) fs::remove("NEW/" + name);
            // Counted before the key is pushed: a box that was shown has used the key up and
            // leaves this number, while a backup without a box leaves one more.
            const size_t keys = Recorder.KeysLeft();
            Recorder.PushKey(Space);
            platform::ArmFileFault(kind, step);
            const bool done = BackupWorld();
            platform::DisarmFileFault();
            const std::string what = (kind == platform::FileFaultKind::Fail ? "fail at " : "stop at ") +
                                     std::to_string(step);
            const bool newMap = ReadFileBytes("NEW/VMAP.BAK") == Pattern(100000, 2);
            const bool newWorld = ReadFileBytes("NEW/VWORLD.BAK") == Pattern(3226, 1);
            if (done) {
                EXPECT_TRUE(newMap && newWorld) << what;
                EXPECT_EQ(Recorder.KeysLeft(), keys + 1) << what << ": no box for a backup made";
                // The key no box asked for is dropped, so it cannot answer a box in a later round.
                Recorder.Keys.clear();
                continue;
            }
            EXPECT_EQ(Recorder.KeysLeft(), keys) << what << ": the failure was not told";
            // After a failure the world's backup must be the old one. The map's may be the new or
            // the old one, but whole, never a mix.
            EXPECT_FALSE(newWorld) << what;
            EXPECT_EQ(ReadFileBytes("NEW/VWORLD.BAK"), Pattern(777, 9)) << what;
            if (!newMap) {
                EXPECT_EQ(ReadFileBytes("NEW/VMAP.BAK"), Pattern(40000, 8)) << what;
            }
            if (kind == platform::FileFaultKind::Fail) {
                // A failure leaves no temporary file behind; a stop may.
                EXPECT_TRUE(Leftovers().empty()) << what;
            }
        }
    }
}

TEST_F(Backup, ABackupThatCannotBeWrittenIsToldAndTheOldOnesStay) {
    MakeWorld(3226, 100000);
    MakeOldBackups();
    std::vector<std::string> lines;
    // The box is read while it waits for its key, when its text is sure to be on the screen. Each
    // wait adds two rows, so the size of 2 checked below also means a single box.
    Recorder.OnWaitKey = [&] {
        lines.push_back(ProgressRecorder::Row(platform::CurrentScreenState(), 11, 1, 80));
        lines.push_back(ProgressRecorder::Row(platform::CurrentScreenState(), 12, 1, 80));
    };
    Recorder.PushKey(Space);
    platform::ArmFileFaults({6});  // a write of the map's copy: the disk is full
    EXPECT_FALSE(BackupWorld());
    platform::DisarmFileFault();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("The world was not backed up: The disk may be full."), std::string::npos);
    EXPECT_NE(lines[1].find("VWORLD.BAK and VMAP.BAK are as they were."), std::string::npos);
    EXPECT_EQ(ReadFileBytes("NEW/VWORLD.BAK"), Pattern(777, 9));
    EXPECT_EQ(ReadFileBytes("NEW/VMAP.BAK"), Pattern(40000, 8));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Backup, AMissingSourceIsToldAndTheOldOnesStay) {
    MakeOldBackups();
    // Only the world file is missing; a map file that could be copied must not replace its old
    // backup alone.
    WriteFileBytes("NEW/VMAP.DAT", Pattern(5000, 2));
    std::string line;
    Recorder.OnWaitKey = [&] { line = ProgressRecorder::Row(platform::CurrentScreenState(), 11, 1, 80); };
    Recorder.PushKey(Space);
    EXPECT_FALSE(BackupWorld());
    EXPECT_NE(line.find("VWORLD.DAT could not be read."), std::string::npos) << line;
    EXPECT_EQ(ReadFileBytes("NEW/VWORLD.BAK"), Pattern(777, 9));
    EXPECT_EQ(ReadFileBytes("NEW/VMAP.BAK"), Pattern(40000, 8));
}

TEST_F(Backup, ASaveCutShortIsFinishedBeforeThePairIsCopied) {
    // The map file was renamed in place, the world file's rename is outstanding:
    // the waiting world file's index fits the map file, the old one's does not.
    using namespace layout_bytes;
    // Record is qualified because this file has a Record of its own, the copy callback.
    const Bytes map = Concat({layout_bytes::Record("One", 'a', 0), layout_bytes::Record("Two", 'b', 1), Spot(3, 4, "GN 1")});
    // The two world files differ only in the second entry, 8043 here and 8066 in VWORLD.DAT, so
    // comparing the bytes shows which of them was backed up.
    const Bytes waiting = Concat({Header("W"), Entry(1, 0), Entry(2, 8043)});
    WriteFileBytes("NEW/VMAP.DAT", map);
    WriteFileBytes("NEW/VWORLD.DAT", Concat({Header("W"), Entry(1, 0), Entry(2, 8066)}));
    WriteFileBytes("NEW/" + std::string(MovedWorldName), waiting);
    ASSERT_TRUE(BackupWorld());
    EXPECT_EQ(ReadFileBytes("NEW/VWORLD.BAK"), waiting);
    // The outstanding rename must really have been carried out, not just the waiting file copied
    // to the backup.
    EXPECT_EQ(ReadFileBytes("NEW/VWORLD.DAT"), waiting);
    EXPECT_EQ(ReadFileBytes("NEW/VMAP.BAK"), map);
}

// --- when the main loop backs a world up ----------------------------------------

class BackupAtStart : public Backup {
protected:
    // Welcome box, the world NEW, out of its menu, quit.
    void RunThroughWorld() {
        // After the space come Enter and twice Esc, again as scan code and character.
        Recorder.PushKeys({Space, 0x1C0D, 0x011B, 0x011B});
        // The program may end by throwing ProgramHalted, which is caught so the test can go on to
        // look at the files. Any other exception still fails the test.
        try {
            RunProgram();
        } catch (const platform::ProgramHalted&) {
        }
    }
    void WriteSettings(uint8_t backup) {
        // Starts from the defaults so that only the backup option varies, and writes the record's
        // raw bytes as the settings file.
        ConfigRecord settings = DefaultConfig();
        settings.BackupAtStartup = backup;
        WriteFileBytes("tessamir.cfg", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&settings),
                                                            reinterpret_cast<uint8_t*>(&settings) + sizeof settings));
    }
};

TEST_F(BackupAtStart, AWorldWithAMapFileIsBackedUpWhenTheOptionIsOn) {
    CreateDefaultWorld();
    // Written before the program starts, since the option alone does not bring about a backup.
    WriteFileBytes("NEW/VMAP.DAT", Pattern(2000, 2));
    WriteSettings(1);
    RunThroughWorld();
    EXPECT_EQ(ReadFileBytes("NEW/VMAP.BAK"), Pattern(2000, 2));
    EXPECT_TRUE(fs::exists("NEW/VWORLD.BAK"));
}

TEST_F(BackupAtStart, NoBackupWhenTheOptionIsOffOrThereIsNoMapFile) {
    CreateDefaultWorld();
    WriteSettings(1);
    RunThroughWorld();
    // The option is on here, so the missing map file alone prevents the backup. The second half
    // turns this round: there is a map file, but the option is off.
    EXPECT_FALSE(fs::exists("NEW/VWORLD.BAK"));
    WriteFileBytes("NEW/VMAP.DAT", Pattern(2000, 2));
    WriteSettings(0);
    ResetProgramState(3);
    // Installed again after the reset, because RunThroughWorld pushes its keys into this recorder.
    platform::InstallFrontEnd(&Recorder);
    RunThroughWorld();
    EXPECT_FALSE(fs::exists("NEW/VMAP.BAK"));
}

}  // namespace
