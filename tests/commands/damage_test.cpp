// Worlds damaged at random: the check, the repair and the exports read them
// without fault, and an index the repair rebuilt passes the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "commands/check.h"
#include "commands/cli.h"
#include "commands/command_fixture.h"
#include "commands/repair.h"
#include "commands/worldread.h"
#include "mapstore/maplayout.h"

namespace command_tests {
namespace {

class RandomDamage : public CommandWorld {
protected:
    // The checker every writer of the editor asks, on the files as they are.
    MapLayout EditorsLayout(LayoutDepth depth) {
        const StoredWorld world = ReadStoredWorld(WorldDir + "VWORLD.DAT");
        return CheckMapLayoutOfFile(world.Index, WorldDir + "VMAP.DAT", depth);
    }

    void Damage(std::mt19937& random) {
        const char* names[] = {"VWORLD.DAT", "VMAP.DAT"};
        const int hits = 1 + int(random() % 4);
        for (int i = 0; i < hits; ++i) {
            const std::string name = names[random() % 2];
            std::vector<uint8_t> file = Bytes(name);
            switch (random() % 4) {
                case 0:  // a few bytes changed, mostly where offsets and counts lie
                    if (!file.empty()) {
                        const size_t at = name == "VWORLD.DAT" ? 3226 + random() % 28 : (random() % 3) * 8089 + 41;
                        if (at < file.size()) file[at] = static_cast<uint8_t>(random());
                    }
                    break;
                case 1:  // cut short
                    file.resize(file.empty() ? 0 : random() % file.size());
                    break;
                case 2:  // bytes added
                    file.resize(file.size() + random() % 64, static_cast<uint8_t>(random()));
                    break;
                default:  // one byte anywhere
                    if (!file.empty()) file[random() % file.size()] = static_cast<uint8_t>(random());
            }
            Write(name, file);
        }
    }
};

TEST_F(RandomDamage, CheckRepairAndExportsNeverFaultAndARebuiltIndexPasses) {
    const std::vector<uint8_t> world = Bytes("VWORLD.DAT");
    const std::vector<uint8_t> map = Bytes("VMAP.DAT");
    int rebuilds = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        Write("VWORLD.DAT", world);
        Write("VMAP.DAT", map);
        for (const char* copy : {"VWORLD.R01", "VWORLD.R02"}) std::filesystem::remove(World / copy);
        Damage(random);
        // What the editor's checker refuses, the world check reports.
        const MapLayout damaged = EditorsLayout(LayoutDepth::Filled);
        const std::vector<WorldFinding> found = CheckWorldFiles(WorldDir);
        if (!damaged.Fits()) {
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const WorldFinding& f) {
                return f.File == "VWORLD.DAT" || f.File == "VMAP.DAT";
            })) << "seed " << seed << ": " << DescribeLayoutFault(damaged.Problem());
        }
        const RepairResult repaired = RepairWorldFiles(WorldDir);
        const bool rebuilt = !repaired.Done.empty() && repaired.Done.back().File == "VWORLD.DAT";
        rebuilds += rebuilt ? 1 : 0;
        if (rebuilt) {
            // A rebuilt index is one the editor's checker accepts: every record
            // in its place, and nothing else in the file but bytes behind the
            // last map that the repair named as left alone.
            EXPECT_TRUE(EditorsLayout(LayoutDepth::Records).Fits()) << "seed " << seed;
            const bool namedLoose = std::any_of(repaired.LeftAlone.begin(), repaired.LeftAlone.end(),
                                                [](const RepairNote& n) { return n.File == "VMAP.DAT"; });
            EXPECT_EQ(EditorsLayout(LayoutDepth::Filled).Fits(), !namedLoose) << "seed " << seed;
        }
        for (const WorldFinding& f : CheckWorldFiles(WorldDir)) {
            if (rebuilt && f.File == "VWORLD.DAT") {
                EXPECT_EQ(f.What.find(" begins at "), std::string::npos) << "seed " << seed << ": " << f.What;
            }
        }
        std::ostringstream out, err;
        RunCommandLine({"export", "WORLD1", "--atlas", "atlas.png"}, out, err);
        RunCommandLine({"export", "WORLD1", "2", "map.ans"}, out, err);
        RunCommandLine({"export", "WORLD1", "3", "map.html"}, out, err);
    }
    EXPECT_GT(rebuilds, 3) << "the damage must give the repair indexes to rebuild";
}

}  // namespace
}  // namespace command_tests
