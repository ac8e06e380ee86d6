// Child programs: started without a shell, one argument, DOS error codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/childrun.h"

namespace {

namespace fs = std::filesystem;

// Each test works in its own directory under the system's temporary folder. The process id in the
// name keeps test processes running side by side apart. Tests within one process get the same
// name, so TearDown has to remove the directory before the next SetUp.
class ChildRun : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessamir-child-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    fs::path WriteFile(const std::string& name, const std::string& text, fs::perms perms) {
        const fs::path path = Dir / name;
        // The stream is a temporary, closed at the end of this statement. The file is therefore
        // complete before its permissions change, and it is not open for writing when a test runs
        // it, which the system could refuse.
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, perms);
        return path;
    }

    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Dir;
};

constexpr fs::perms Executable = fs::perms::owner_all;
constexpr fs::perms ReadWrite = fs::perms::owner_read | fs::perms::owner_write;

// The script writes its argument count and first argument to the file out, so "1|" followed by the
// unchanged text means that the spaces, the semicolon and $(id) arrived as plain characters.
// Reading out straight after the call also relies on SpawnAndWait returning after the child has
// ended.
TEST_F(ChildRun, TheArgumentIsOneEntryAndNoShellReadsIt) {
    const fs::path out = Dir / "out";
    const fs::path script =
        WriteFile("child.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out.string() + "\"\n", Executable);
    const std::string argument = "a b; touch " + (Dir / "injected").string() + " $(id)";
    EXPECT_EQ(platform::SpawnAndWait(script.string(), argument), 0);
    EXPECT_EQ(Slurp(out), "1|" + argument);
    EXPECT_FALSE(fs::exists(Dir / "injected"));
}

TEST_F(ChildRun, ANonZeroExitIsANormalRun) {
    // The program false exits with 1, yet the result is 0: the child's exit status is not passed
    // on, so a nonzero result here means a failed start.
    EXPECT_EQ(platform::SpawnAndWait("false", "x"), 0);
}

TEST_F(ChildRun, StartFailuresAreDosErrorCodes) {
    const fs::path plain = WriteFile("plain.txt", "not a program\n", ReadWrite);
    // "\x7f" stands apart because the E of ELF would otherwise be read as another hex digit. The
    // file has the mark of an ELF program and execute permission but no valid header, so it gets
    // as far as the format check and gives 11, not 5.
    const fs::path garbage = WriteFile("garbage", std::string("\x7f" "ELF\x01\x02garbage", 13), Executable);
    EXPECT_EQ(platform::SpawnAndWait("tessamir-no-such-program", "x"), 2);
    EXPECT_EQ(platform::SpawnAndWait((Dir / "missing").string(), "x"), 2);
    EXPECT_EQ(platform::SpawnAndWait((Dir / "no-folder" / "prog").string(), "x"), 3);
    EXPECT_EQ(platform::SpawnAndWait(plain.string(), "x"), 5);
    EXPECT_EQ(platform::SpawnAndWait(Dir.string(), "x"), 5);
    EXPECT_EQ(platform::SpawnAndWait(garbage.string(), "x"), 11);
    EXPECT_EQ(platform::SpawnAndWait("", "x"), 2);
}

TEST_F(ChildRun, PathIsSearchedOnlyForANameWithoutASlash) {
    WriteFile("true", "#!/bin/sh\nexit 0\n", ReadWrite);  // not executable: must not be taken
    const fs::path previous = fs::current_path();
    // The current directory belongs to the whole process, so it is put back below before TearDown
    // removes Dir.
    fs::current_path(Dir);
    EXPECT_EQ(platform::SpawnAndWait("true", "x"), 0);       // found in PATH
    EXPECT_EQ(platform::SpawnAndWait("./true", "x"), 5);     // the one here
    fs::current_path(previous);
}

TEST(DosErrorForStart, SystemErrorsMapToDosCodes) {
    EXPECT_EQ(platform::DosErrorForStart(ENOMEM, "x"), 8);
    EXPECT_EQ(platform::DosErrorForStart(E2BIG, "x"), 8);
    EXPECT_EQ(platform::DosErrorForStart(ENOTDIR, "a/b"), 3);
    EXPECT_EQ(platform::DosErrorForStart(ENOEXEC, "x"), 11);
    EXPECT_EQ(platform::DosErrorForStart(EACCES, "x"), 5);
}

}  // namespace
