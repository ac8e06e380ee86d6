/*
 * Checks that hot spots stay in the order they were appended, that a search returns the earliest
 * record at a position, and that freeing leaves an empty list.
 */
#include <gtest/gtest.h>

#include "spots/hotspots.h"
#include "storage/world_fixture.h"

namespace storage_tests {
namespace {

using HotSpotListTest = testing_support::Scenario;

TEST_F(HotSpotListTest, AppendsKeepFileOrderAndFreeEmptiesTheList) {
    AppendHotSpot(MakeSpot(3, 4, "KRE ONE"));
    ASSERT_EQ(HotSpotListCount(), 1);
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
    // Column and row are swapped here, so a search that mixes them up would return this record.
    AppendHotSpot(MakeSpot(7, 5, "first"));
    AppendHotSpot(MakeSpot(5, 7, "second"));
    AppendHotSpot(MakeSpot(5, 7, "third"));
    HotSpot found;
    ASSERT_TRUE(FindHotSpot(5, 7, found));
    EXPECT_EQ(found.Command.Get(), "second");
    // A failed search must not write to its output, so the record starts with values that an
    // overwrite would change.
    HotSpot untouched = MakeSpot(1, 2, "mine");
    EXPECT_FALSE(FindHotSpot(6, 6, untouched));
    EXPECT_EQ(untouched.Command.Get(), "mine");
    EXPECT_EQ(untouched.Column, 1);
}

}  // namespace
}  // namespace storage_tests
