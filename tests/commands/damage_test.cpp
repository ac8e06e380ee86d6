// Worlds damaged at random: the check, the repair and the exports read them
// without fault, and an index the repair rebuilt passes the check.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "commands/check.h"
#include "commands/cli.h"
#include "commands/command_fixture.h"
#include "commands/repair.h"

namespace command_tests {
namespace {

class RandomDamage : public CommandWorld {
protected:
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
        CheckWorldFiles(WorldDir);
        const RepairResult repaired = RepairWorldFiles(WorldDir);
        const bool rebuilt = !repaired.Done.empty() && repaired.Done.back().File == "VWORLD.DAT";
        rebuilds += rebuilt ? 1 : 0;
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
