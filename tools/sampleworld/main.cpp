// Writes the sample world: sampleworld WORLD-DIR. The world is made through the
// program's own storage code, on the headless front end, so its files are laid
// out exactly as the editor writes them. Any question the storage code would
// ask (a warning box) ends the tool with an error.
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/frontend.h"
#include "platform/headless.h"
#include "sampleworld/sample.h"
#include "shell/globals.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sampleworld WORLD-DIR\n";
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::cerr << "sampleworld: cannot make " << dir.string() << ": " << error.message() << "\n";
        return 1;
    }
    platform::HeadlessFrontEnd frontEnd;
    platform::InstallFrontEnd(&frontEnd);
    ResetProgramState(3);
    std::string problem;
    bool written = false;
    try {
        written = sampleworld::WriteSampleWorld(dir.string(), problem);
    } catch (const platform::ScenarioOutOfKeys&) {
        problem = "the storage code asked a question while writing";
    }
    platform::InstallFrontEnd(nullptr);
    if (!written) {
        std::cerr << "sampleworld: " << problem << "\n";
        return 1;
    }
    return 0;
}
