/*
 * Checks the hot-spot list's append, count, find and free, then how hot spots and map entries
 * behave when memory runs out. The first two tests run on the scenario fixture. The two death
 * tests, built only without AddressSanitizer, call FillUntilFull in a child process, which caps
 * its own memory, appends until the size stands still and reports through its exit code.
 */
#include <gtest/gtest.h>

#include "spots/hotspots.h"
#include "support/world_fixture.h"

namespace storage_tests {
namespace {

using HotSpotListTest = testing_support::Scenario;

TEST_F(HotSpotListTest, AppendsKeepFileOrderAndFreeEmptiesTheList) {
    AppendHotSpot(MakeSpot(3, 4, "KRE ONE"));
    ASSERT_EQ(HotSpotListCount(), 1);
    // A single record is both ends of the list, so front and back must be the same object.
    EXPECT_EQ(&HotSpotList.front(), &HotSpotList.back());
    AppendHotSpot(MakeSpot(5, 6, "KRE TWO"));
    EXPECT_EQ(HotSpotListCount(), 2);
    EXPECT_EQ(HotSpotList.front().Command.Get(), "KRE ONE");
    EXPECT_EQ(HotSpotList.back().Command.Get(), "KRE TWO");
    FreeHotSpotList();
    EXPECT_EQ(HotSpotListCount(), 0);
    EXPECT_TRUE(HotSpotList.empty());
}

TEST_F(HotSpotListTest, FindGivesTheFirstMatchAndLeavesTheRecordWhenThereIsNone) {
    // A search that swapped column and row would find this record; the two at (5, 7) are
    // duplicates, of which the earlier append must win.
    AppendHotSpot(MakeSpot(7, 5, "first"));
    AppendHotSpot(MakeSpot(5, 7, "second"));
    AppendHotSpot(MakeSpot(5, 7, "third"));
    HotSpot found;
    ASSERT_TRUE(FindHotSpot(5, 7, found));
    EXPECT_EQ(found.Command.Get(), "second");
    HotSpot untouched = MakeSpot(1, 2, "mine");
    EXPECT_FALSE(FindHotSpot(6, 6, untouched));
    EXPECT_EQ(untouched.Command.Get(), "mine");
    EXPECT_EQ(untouched.Column, 1);
}

}  // namespace
}  // namespace storage_tests

#if !defined(__SANITIZE_ADDRESS__)
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <new>

#include "shell/worldfile.h"

namespace storage_tests {
namespace {

// Caps the address space a little above what the process uses now, so that the
// heap runs out after a few thousand list nodes.
void CapMemory() {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // The first field of statm is the total size in pages: 3000 pages of 4096 bytes plus 524288
    // give a cap of 12812288 bytes.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (512u << 10);
    const rlimit cap{limit, limit};
    ::setrlimit(RLIMIT_AS, &cap);
}

// Appends until the list stops growing; the run ends 0 when an append was
// dropped quietly, 3 if the fatal out-of-memory handler was reached.
template <typename Append, typename Size>
[[noreturn]] void FillUntilFull(Append append, Size size) {
    // Installed before the cap, so that it is in place for the first allocation that fails; _exit
    // skips destructors and exit handlers.
    std::set_new_handler([] { ::_exit(3); });
    CapMemory();
    for (int i = 0; i < 60000; ++i) {
        const size_t before = size();
        append();
        if (size() == before) ::_exit(0);
    }
    ::_exit(1);
}

TEST(QuietAppendDeathTest, AHotSpotThatFindsNoMemoryIsDroppedQuietly) {
    FreeHotSpotList();
    EXPECT_EXIT(FillUntilFull([] { AppendHotSpot(MakeSpot(1, 1, "KRE FULL")); },
                              [] { return HotSpotList.size(); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(QuietAppendDeathTest, AMapEntryThatFindsNoMemoryIsDroppedQuietly) {
    FreeMapIndex();
    EXPECT_EXIT(FillUntilFull([] { AppendMapEntry({1, 0, 1}); },
                              [] { return size_t{MapCount} == MapIndex.size() ? MapIndex.size() : 0; }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace storage_tests
#endif
