/*
 * Gives each test its own temporary working directory and a headless front end, and reads the
 * emulated screen back as cells. SetUp installs the front end and resets the program state;
 * TearDown undoes the installation and removes the directory. The cell readers look either at live
 * video memory or at the copies taken at key waits.
 */
#include "support/scenario.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/video.h"
#include "shell/globals.h"

namespace testing_support {

void Scenario::SetUp() {
    PreviousDir = std::filesystem::current_path();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/tessamir-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    Dir = pattern;
    std::filesystem::current_path(Dir);
    UseVideoMode(3);
}

void Scenario::TearDown() {
    // Keys is a member of this fixture, so the platform must let go of it before the fixture is
    // destroyed.
    platform::InstallFrontEnd(nullptr);
    std::filesystem::current_path(PreviousDir);
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
}

void Scenario::UseVideoMode(uint8_t mode) {
    Keys.Mode = mode;
    platform::InstallFrontEnd(&Keys);
    ResetProgramState(mode);
}

uint8_t Scenario::CharAt(int column, int row) const {
    // Columns and rows count from 1 and a cell is two bytes, character then attribute: column 8,
    // row 11 starts at (10 * 80 + 7) * 2 = 1614.
    return platform::ActiveVideo()[((row - 1) * 80 + column - 1) * 2];
}

uint8_t Scenario::AttrAt(int column, int row) const {
    return platform::ActiveVideo()[((row - 1) * 80 + column - 1) * 2 + 1];
}

std::string Scenario::TextAt(int column, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(CharAt(column + i, row));
    return s;
}

std::string Scenario::RowText(int row) const {
    std::string s = TextAt(1, row, 80);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void Scenario::FillPattern() {
    uint8_t* video = platform::ActiveVideo();
    // With periods of 26 and 127, a pair of character and attribute repeats only after 3302 cells,
    // so a shifted row shows up.
    for (int i = 0; i < platform::VideoBytes; i += 2) {
        video[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
        video[i + 1] = static_cast<uint8_t>((i / 2) % 127 + 1);
    }
}

std::vector<uint8_t> Scenario::Snapshot() const {
    const uint8_t* video = platform::ActiveVideo();
    return {video, video + platform::VideoBytes};
}

void Scenario::RecordScreens() {
    Keys.OnWaitKey = [this] { Screens.push_back(Snapshot()); };
}

uint8_t Scenario::ShotChar(size_t shot, int column, int row) const {
    return Screens.at(shot)[((row - 1) * 80 + column - 1) * 2];
}

uint8_t Scenario::ShotAttr(size_t shot, int column, int row) const {
    return Screens.at(shot)[((row - 1) * 80 + column - 1) * 2 + 1];
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
