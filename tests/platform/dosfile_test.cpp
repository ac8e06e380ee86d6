// DOS file services: result codes, names without regard to case, listings, fault injection.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/dosfile.h"
#include "support/scenario.h"

namespace {

using namespace platform;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

class DosFiles : public testing_support::Scenario {};

TEST_F(DosFiles, OpenOfAMissingFileReportsFileNotFound) {
    DosFile f;
    EXPECT_EQ(DosOpen("nothing.dat", OpenMode::ReadOnly, f), DosFileNotFound);
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(DosFiles, ShortReadIsAnErrorForExactReads) {
    WriteFileBytes(Dir / "a.bin", {1, 2, 3});
    DosFile f;
    ASSERT_EQ(DosOpen("a.bin", OpenMode::ReadOnly, f), DosOk);
    uint8_t buffer[5] = {};
    EXPECT_EQ(DosReadExact(f, buffer, 5), DosDiskReadError);
    DosSeek(f, 1);
    uint32_t got = 0;
    EXPECT_EQ(DosRead(f, buffer, 5, got), DosOk);
    EXPECT_EQ(got, 2u);
    DosClose(f);
}

TEST_F(DosFiles, NamesMatchWithoutRegardToCaseWhenTheExactNameIsMissing) {
    std::filesystem::create_directory(Dir / "NEW");
    WriteFileBytes(Dir / "NEW" / "VWORLD.DAT", {7});
    DosFile f;
    ASSERT_EQ(DosOpen("new/vworld.dat", OpenMode::ReadWrite, f), DosOk);
    DosClose(f);
    // Creating under another case writes the existing file, not a second one.
    ASSERT_EQ(DosCreate("New/VWorld.dat", f), DosOk);
    uint8_t b = 9;
    DosWrite(f, &b, 1);
    DosClose(f);
    EXPECT_EQ(ReadFileBytes(Dir / "NEW" / "VWORLD.DAT"), std::vector<uint8_t>{9});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "NEW"),
                            std::filesystem::directory_iterator()), 1);
}

TEST_F(DosFiles, TruncateCutsAtThePosition) {
    WriteFileBytes(Dir / "t.bin", {1, 2, 3, 4, 5});
    DosFile f;
    ASSERT_EQ(DosOpen("t.bin", OpenMode::ReadWrite, f), DosOk);
    DosSeek(f, 2);
    EXPECT_EQ(DosTruncate(f), DosOk);
    uint32_t size = 0;
    DosFileSize(f, size);
    EXPECT_EQ(size, 2u);
    DosClose(f);
}

TEST_F(DosFiles, DirectoryListingIsSortedByNameAndTellsDirectories) {
    std::filesystem::create_directory(Dir / "b");
    std::filesystem::create_directory(Dir / "A");
    WriteFileBytes(Dir / "c.txt", {});
    std::vector<DosDirEntry> entries;
    ASSERT_EQ(DosListDirectory(".", entries), DosOk);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "A");
    EXPECT_TRUE(entries[0].IsDirectory);
    EXPECT_EQ(entries[1].Name, "b");
    EXPECT_EQ(entries[2].Name, "c.txt");
    EXPECT_FALSE(entries[2].IsDirectory);
}

TEST_F(DosFiles, OpeningADirectoryAsAFileIsRefused) {
    std::filesystem::create_directory(Dir / "d");
    DosFile f;
    EXPECT_EQ(DosOpen("d", OpenMode::ReadOnly, f), DosAccessDenied);
}

// A pipe or a device in a world directory would block a read or swallow a save.
// The test keeps both ends of the pipe open so that a faulty open cannot block.
TEST_F(DosFiles, APipeOrDeviceIsNotTakenForAFile) {
    ASSERT_EQ(::mkfifo((Dir / "VMAP.DAT").c_str(), 0644), 0);
    const int bothEnds = ::open((Dir / "VMAP.DAT").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(bothEnds, 0);
    std::filesystem::create_symlink("/dev/null", Dir / "VWORLD.DAT");
    for (const char* name : {"VMAP.DAT", "VWORLD.DAT"}) {
        DosFile f;
        EXPECT_EQ(DosOpen(name, OpenMode::ReadOnly, f), DosAccessDenied) << name;
        EXPECT_EQ(DosOpen(name, OpenMode::ReadWrite, f), DosAccessDenied) << name;
        EXPECT_EQ(DosCreate(name, f), DosAccessDenied) << name;
        EXPECT_FALSE(f.IsOpen()) << name;
    }
    ::close(bothEnds);
}

// A link under the name of a file being created would have the file it points
// at emptied and written, wherever it lies.
TEST_F(DosFiles, CreatingNeverFollowsALinkUnderTheName) {
    const std::filesystem::path outside = Dir / "elsewhere";
    std::filesystem::create_directory(outside);
    WriteFileBytes(outside / "precious", {1, 2, 3, 4});
    std::filesystem::create_symlink(outside / "precious", Dir / "VMAP.BA$");
    std::filesystem::create_symlink(outside / "missing", Dir / "VWORLD.BA$");
    for (const char* name : {"VMAP.BA$", "VWORLD.BA$"}) {
        DosFile f;
        EXPECT_NE(DosCreate(name, f), DosOk) << name;
        EXPECT_FALSE(f.IsOpen()) << name;
    }
    EXPECT_EQ(ReadFileBytes(outside / "precious"), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(std::filesystem::exists(outside / "missing"));
}

TEST_F(DosFiles, FailFaultFailsOnlyTheNthMutation) {
    ArmFileFault(FileFaultKind::Fail, 2);
    DosFile f;
    ASSERT_EQ(DosCreate("x.bin", f), DosOk);  // 1
    uint8_t b = 1;
    EXPECT_EQ(DosWrite(f, &b, 1), DosDiskWriteError);  // 2
    EXPECT_EQ(DosWrite(f, &b, 1), DosOk);              // 3
    DosClose(f);
    EXPECT_EQ(MutatingFileOperations(), 3);
    EXPECT_EQ(ReadFileBytes(Dir / "x.bin").size(), 1u);
}

TEST_F(DosFiles, StopFaultFreezesTheDiskFromTheNthMutationOn) {
    WriteFileBytes(Dir / "old.bin", {1});
    ArmFileFault(FileFaultKind::Stop, 2);
    DosFile f;
    ASSERT_EQ(DosCreate("y.bin", f), DosOk);
    uint8_t b = 1;
    EXPECT_NE(DosWrite(f, &b, 1), DosOk);
    EXPECT_NE(DosFlush(f), DosOk);
    DosClose(f);
    EXPECT_NE(DosRename("y.bin", "old.bin"), DosOk);
    EXPECT_NE(DosDelete("old.bin"), DosOk);
    EXPECT_TRUE(FileFaultStopped());
    EXPECT_EQ(ReadFileBytes(Dir / "old.bin"), std::vector<uint8_t>{1});
    EXPECT_TRUE(ReadFileBytes(Dir / "y.bin").empty());
}

}  // namespace

namespace {

// The directory of a file is flushed whatever case the file's name is given
// in; a directory that is not there is an error, and the flush is a mutation
// the fault plan can fail.
TEST_F(DosFiles, FlushOfADirectoryTellsWhetherItWasDone) {
    std::filesystem::create_directory(Dir / "World");
    WriteFileBytes(Dir / "World" / "VMAP.DAT", {1});
    const struct {
        const char* Path;
        bool Armed;
        int Result;
    } cases[] = {
        {"World/VMAP.DAT", false, DosOk},
        {"world/vmap.dat", false, DosOk},
        {"World/NOT.YET", false, DosOk},
        {"VMAP.DAT", false, DosOk},
        {"Elsewhere/VMAP.DAT", false, DosFileNotFound},
        {"World/VMAP.DAT", true, DosDiskWriteError},
    };
    for (const auto& c : cases) {
        DisarmFileFault();
        if (c.Armed) ArmFileFault(FileFaultKind::Fail, 1);
        EXPECT_EQ(DosFlushDirectoryOf(c.Path), c.Result) << c.Path;
        EXPECT_EQ(MutatingFileOperations(), 1) << c.Path;
        DisarmFileFault();
    }
}

// Files flushed together are one mutating operation each, and their directory
// one more; a refusal of any of them fails the whole, and so does a file that
// is not open or a directory that is not there.
TEST_F(DosFiles, FilesFlushedTogetherCountAndFailAsOneFlushEach) {
    std::filesystem::create_directory(Dir / "World");
    DosFile first, second, closed;
    ASSERT_EQ(DosCreate("World/ONE.DAT", first), DosOk);
    ASSERT_EQ(DosCreate("World/TWO.DAT", second), DosOk);
    ASSERT_EQ(DosWrite(first, "one", 3), DosOk);
    ASSERT_EQ(DosWrite(second, "two", 3), DosOk);
    const struct {
        const char* What;
        std::vector<DosFile*> Files;
        const char* DirectoryOf;
        std::vector<int> Failing;
        int Result;
        int Operations;
    } cases[] = {
        {"two files and their directory", {&first, &second}, "World/ONE.DAT", {}, DosOk, 3},
        {"two files alone", {&first, &second}, "", {}, DosOk, 2},
        {"one file and its directory", {&first}, "World/ONE.DAT", {}, DosOk, 2},
        {"the directory alone", {}, "World/ONE.DAT", {}, DosOk, 1},
        {"the first file refused", {&first, &second}, "World/ONE.DAT", {1}, DosDiskWriteError, 3},
        {"the second file refused", {&first, &second}, "", {2}, DosDiskWriteError, 2},
        {"the directory refused", {&first, &second}, "World/ONE.DAT", {3}, DosDiskWriteError, 3},
        {"a directory that is not there", {&first}, "Elsewhere/ONE.DAT", {}, DosFileNotFound, 2},
        {"a file that is not open", {&first, &closed}, "World/ONE.DAT", {}, DosInvalidHandle, 0},
    };
    for (const auto& c : cases) {
        ArmFileFaults(c.Failing);
        EXPECT_EQ(DosFlushTogether(c.Files, c.DirectoryOf), c.Result) << c.What;
        EXPECT_EQ(MutatingFileOperations(), c.Operations) << c.What;
        DisarmFileFault();
    }
    // Stopped before them, nothing flushes, and the files are still the caller's.
    ArmFileFault(FileFaultKind::Stop, 1);
    EXPECT_EQ(DosFlushTogether({&first, &second}, "World/ONE.DAT"), DosDiskWriteError);
    DisarmFileFault();
    EXPECT_TRUE(first.IsOpen());
    DosClose(first);
    DosClose(second);
    EXPECT_EQ(ReadFileBytes(Dir / "World" / "TWO.DAT"), (std::vector<uint8_t>{'t', 'w', 'o'}));
}

}  // namespace

namespace {

// A read at a position leaves the file's own position where it was; a read
// that would run past the end is an error.
TEST_F(DosFiles, ReadAtAPositionLeavesTheFilePositionAlone) {
    WriteFileBytes(Dir / "r.bin", {10, 11, 12, 13, 14});
    DosFile f;
    ASSERT_EQ(DosOpen("r.bin", OpenMode::ReadOnly, f), DosOk);
    ASSERT_EQ(DosSeek(f, 1), DosOk);
    const struct {
        uint32_t At, Count;
        int Result;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {0, 2, DosOk, {10, 11}},
        {3, 2, DosOk, {13, 14}},
        {4, 2, DosDiskReadError, {}},
        {5, 1, DosDiskReadError, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> got(c.Count);
        EXPECT_EQ(DosReadAt(f, c.At, got.data(), c.Count), c.Result) << c.At;
        if (c.Result == DosOk) {
            EXPECT_EQ(got, c.Bytes) << c.At;
        }
        uint32_t position = 0;
        ASSERT_EQ(DosTell(f, position), DosOk);
        EXPECT_EQ(position, 1u) << c.At;
    }
    DosClose(f);
}

}  // namespace
