// The map file reader's sweep: the bytes a check asks for, and a copy of the
// file from one point to its end made by the same reads.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mapstore/maplayout.h"
#include "platform/dosfile.h"
#include "support/scenario.h"

namespace storage_tests {
namespace {

// Bytes that tell every position apart within a few hundred.
std::vector<uint8_t> Numbered(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

class SweepTest : public testing_support::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        Path = Dir / "SWEEP.DAT";
        Contents = Numbered(1000);
        testing_support::WriteFileBytes(Path, Contents);
        ASSERT_EQ(platform::DosOpen(Path.string(), platform::OpenMode::ReadOnly, File), platform::DosOk);
    }
    void TearDown() override {
        if (File.IsOpen()) platform::DosClose(File);
        Scenario::TearDown();
    }

    std::vector<uint8_t> Slice(uint64_t from, uint64_t count) const {
        return {Contents.begin() + static_cast<std::ptrdiff_t>(from),
                Contents.begin() + static_cast<std::ptrdiff_t>(from + count)};
    }

    std::filesystem::path Path;
    std::vector<uint8_t> Contents;
    platform::DosFile File;
};

struct Request {
    uint64_t Offset;
    uint32_t Count;
};

struct SweepCase {
    const char* What;
    uint32_t Window;
    uint64_t From;
    std::vector<Request> Requests;
};

class Sweeps : public SweepTest, public ::testing::WithParamInterface<SweepCase> {};

// Whatever is asked for, and in whatever pieces the windows fall, every answer
// is the file's own bytes and the sweep hands on each byte from its start to
// the file's end once, in order.
TEST_P(Sweeps, AnswerEveryRequestAndPassOnEachByteOnceInOrder) {
    const SweepCase& c = GetParam();
    MapFileReader reader(c.Window);
    reader.Attach(File, static_cast<uint32_t>(Contents.size()));
    std::vector<uint8_t> passed;
    reader.SweepFrom(c.From, [&](const uint8_t* bytes, uint32_t count) {
        passed.insert(passed.end(), bytes, bytes + count);
        return true;
    });
    for (const Request& r : c.Requests) {
        std::vector<uint8_t> got(r.Count);
        ASSERT_TRUE(reader.ReadAt(r.Offset, got.data(), r.Count)) << r.Offset << "+" << r.Count;
        EXPECT_EQ(got, Slice(r.Offset, r.Count)) << r.Offset << "+" << r.Count;
    }
    EXPECT_TRUE(reader.SweepToEnd());
    EXPECT_FALSE(reader.SweepBroken());
    EXPECT_EQ(passed, Slice(c.From, Contents.size() - c.From));
}

INSTANTIATE_TEST_SUITE_P(
    Reader, Sweeps,
    ::testing::Values(
        SweepCase{"NothingAsked", 64, 100, {}},
        SweepCase{"CountsOfRecordsBehindEachOther", 64, 0, {{41, 2}, {241, 2}, {441, 2}, {641, 2}, {841, 2}}},
        SweepCase{"ARequestAcrossTwoWindows", 64, 0, {{60, 10}, {120, 16}}},
        SweepCase{"ARequestLongerThanAWindow", 16, 10, {{12, 100}, {300, 50}}},
        SweepCase{"BytesInFrontOfTheSweepAndInIt", 64, 500, {{41, 2}, {450, 100}, {541, 2}, {100, 3}, {941, 2}}},
        SweepCase{"TheSameBytesTwice", 32, 0, {{40, 8}, {40, 8}, {44, 30}}},
        SweepCase{"AWindowLargerThanTheFile", 4096, 0, {{998, 2}}},
        SweepCase{"FromTheLastByte", 64, 999, {{999, 1}}},
        SweepCase{"FromTheEnd", 64, 1000, {{0, 1000}}}),
    [](const auto& param) { return std::string(param.param.What); });

// A pass that refuses ends the sweep: what it was given is the file's start
// of the sweep, later requests in the sweep fail, and the end is not reached.
TEST_F(SweepTest, APassThatRefusesEndsTheSweep) {
    MapFileReader reader(100);
    reader.Attach(File, static_cast<uint32_t>(Contents.size()));
    std::vector<uint8_t> passed;
    int windows = 0;
    reader.SweepFrom(0, [&](const uint8_t* bytes, uint32_t count) {
        if (++windows == 3) return false;
        passed.insert(passed.end(), bytes, bytes + count);
        return true;
    });
    uint8_t byte = 0;
    EXPECT_TRUE(reader.ReadAt(150, &byte, 1));
    EXPECT_FALSE(reader.ReadAt(250, &byte, 1));
    EXPECT_TRUE(reader.SweepBroken());
    EXPECT_FALSE(reader.ReadAt(260, &byte, 1));
    EXPECT_FALSE(reader.SweepToEnd());
    EXPECT_EQ(passed, Slice(0, 200));
    // In front of the sweep's window the file is still read where it lies.
    EXPECT_TRUE(reader.ReadAt(20, &byte, 1));
    EXPECT_EQ(byte, Contents[20]);
}

// A file that turns out shorter than the size the reader was given breaks
// the sweep at the read that comes up short, and is never taken as passed.
TEST_F(SweepTest, AFileShorterThanItsSizeBreaksTheSweep) {
    MapFileReader reader(256);
    reader.Attach(File, static_cast<uint32_t>(Contents.size() + 100));
    std::vector<uint8_t> passed;
    reader.SweepFrom(0, [&](const uint8_t* bytes, uint32_t count) {
        passed.insert(passed.end(), bytes, bytes + count);
        return true;
    });
    EXPECT_FALSE(reader.SweepToEnd());
    EXPECT_TRUE(reader.SweepBroken());
    EXPECT_EQ(passed, Slice(0, 768));
}

}  // namespace
}  // namespace storage_tests
