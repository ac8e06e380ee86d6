#pragma once
// A headless PC for scenario tests: a fresh program state, a key queue, the
// screen as cells, and a temporary working directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace testing_support {

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Re-creates the PC in another video mode (3 colour, 7 monochrome).
    void UseVideoMode(uint8_t mode);

    uint8_t CharAt(int column, int row) const;
    uint8_t AttrAt(int column, int row) const;
    // The characters of a row from column `from`, `count` cells long.
    std::string TextAt(int column, int row, int count) const;
    std::string RowText(int row) const;  // the whole row, trailing blanks removed
    // Fills the screen with a pattern so that a restore can be checked.
    void FillPattern();
    std::vector<uint8_t> Snapshot() const;
    // Keeps a copy of the screen at every key wait, in Screens.
    void RecordScreens();
    // A cell of the screen as it stood at the given key wait.
    uint8_t ShotChar(size_t shot, int column, int row) const;
    uint8_t ShotAttr(size_t shot, int column, int row) const;

    // Runs the action; returns the exit code if it ended the program, or -1.
    template <typename Action>
    int ExitCodeOf(Action action) {
        try {
            action();
        } catch (const platform::ProgramHalted& halted) {
            return halted.ExitCode;
        }
        return -1;
    }

    std::vector<std::vector<uint8_t>> Screens;
    std::filesystem::path Dir;  // the working directory of the scenario
    platform::HeadlessFrontEnd Keys;
    std::filesystem::path PreviousDir;
};

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace testing_support
