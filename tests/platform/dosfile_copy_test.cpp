/*
 * Checks DosCopy, which moves a number of bytes from the current position of one open file to the
 * current position of another. The fixture opens a source of 100000 bytes and a target that
 * already holds the four bytes "head", so a copy has to continue behind them. The tests compare
 * result codes, final positions and counted operations, then close the target and read it back
 * from disk. The 1000-byte buffer is smaller than the larger copies, so a copy through it takes
 * several rounds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <numeric>

#include "platform/dosfile.h"
#include "support/scenario.h"

namespace storage_tests {
namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using namespace platform;

class DosCopyTest : public testing_support::Scenario {
protected:
    void SetUp() override {
        // The base class goes first because the files below are placed in its Dir and then opened
        // by bare name.
        Scenario::SetUp();
        Source.resize(100000);
        // The values wrap after 255, so the byte at offset i is i % 256: a copy from 1234 starts
        // with 210.
        std::iota(Source.begin(), Source.end(), uint8_t{0});
        WriteFileBytes(Dir / "from.bin", Source);
        ASSERT_EQ(DosOpen("from.bin", OpenMode::ReadOnly, From), DosOk);
        ASSERT_EQ(DosCreate("to.bin", To), DosOk);
        ASSERT_EQ(DosWrite(To, "head", 4), DosOk);
    }
    void TearDown() override {
        // Tests may close a file themselves, so each one is closed here only if it is still open.
        if (From.IsOpen()) DosClose(From);
        if (To.IsOpen()) DosClose(To);
        Scenario::TearDown();
    }
    // Gives the whole target file after a copy: "head", then count source bytes from start. start
    // + count must not exceed the size of Source.
    std::vector<uint8_t> Expected(uint32_t start, uint32_t count) const {
        std::vector<uint8_t> bytes{'h', 'e', 'a', 'd'};
        bytes.insert(bytes.end(), Source.begin() + start, Source.begin() + start + count);
        return bytes;
    }

    std::vector<uint8_t> Source;
    DosFile From, To;
    uint8_t Buffer[1000];
};

// With 4096-byte pages, 4 and 4100 lie at offset 4 of their page like the target, while 1234 and 0
// do not. The furthest copy ends at 4100 + 70000 = 74100, inside the source.
TEST_F(DosCopyTest, CopiesTheRangeFromPositionToPosition) {
    // The target stands at 4: sources placed alike within a page and otherwise
    // are copied by different means, with the same bytes.
    for (uint32_t start : {1234u, 4u, 4100u, 0u}) {
        SCOPED_TRACE(start);
        // SetUp or the round before may have left the target open; each round starts again from a
        // file holding just "head".
        if (To.IsOpen()) DosClose(To);
        ASSERT_EQ(DosCreate("to.bin", To), DosOk);
        ASSERT_EQ(DosWrite(To, "head", 4), DosOk);
        ASSERT_EQ(DosSeek(From, start), DosOk);
        ASSERT_EQ(DosCopy(From, To, 70000, Buffer, sizeof Buffer), DosOk);
        uint32_t at = 0;
        ASSERT_EQ(DosTell(From, at), DosOk);
        EXPECT_EQ(at, start + 70000u);
        ASSERT_EQ(DosTell(To, at), DosOk);
        EXPECT_EQ(at, 4u + 70000u);
        DosClose(To);
        EXPECT_EQ(ReadFileBytes(Dir / "to.bin"), Expected(start, 70000));
    }
}

TEST_F(DosCopyTest, ASourceThatEndsEarlyIsAReadError) {
    // Only 1000 of the 2000 bytes wanted are left. A short source is reported as an error and not
    // as a smaller count.
    ASSERT_EQ(DosSeek(From, 99000), DosOk);
    EXPECT_EQ(DosCopy(From, To, 2000, Buffer, sizeof Buffer), DosDiskReadError);
}

TEST_F(DosCopyTest, CountsAsOneMutatingOperation) {
    // Arming comes after SetUp's own create and write, which are not in the count of 1. The
    // refused copy still counts, and the target keeps its 4 bytes.
    ArmFileFault(FileFaultKind::Fail, 1);
    EXPECT_NE(DosCopy(From, To, 500, Buffer, sizeof Buffer), DosOk);
    EXPECT_EQ(MutatingFileOperations(), 1);
    DisarmFileFault();
    DosClose(To);
    EXPECT_EQ(ReadFileBytes(Dir / "to.bin").size(), 4u);
}

TEST_F(DosCopyTest, WithoutAKernelCopyTheBytesGoThroughTheBuffer) {
    // A pipe is no file the kernel copies from; the buffer is used instead.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // These bytes fit into the pipe, so the write does not block although nobody is reading yet.
    ASSERT_EQ(::write(ends[1], Source.data(), 5000), 5000);
    ::close(ends[1]);
    DosFile pipe;
    // The read end is handed to a DosFile directly, and DosClose below releases it.
    pipe.Handle = ends[0];
    EXPECT_EQ(DosCopy(pipe, To, 5000, Buffer, sizeof Buffer), DosOk);
    DosClose(pipe);
    DosClose(To);
    EXPECT_EQ(ReadFileBytes(Dir / "to.bin"), Expected(0, 5000));
}

}  // namespace
}  // namespace storage_tests
