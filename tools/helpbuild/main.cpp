// Builds tessamir.hlp from the topic sources: helpbuild OUTPUT SOURCE...
// Each source is a text file named by its topic key (EDITMAP.txt is the topic
// EDITMAP); the topics are written in the order given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "helpbuild/helpbuild.h"

namespace {

bool ReadSource(const std::filesystem::path& path, helpbuild::Topic& topic) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "helpbuild: cannot read " << path.string() << "\n";
        return false;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    topic.Key = path.stem().string();
    if (!helpbuild::ConvertSource(source, topic.Text, error)) {
        std::cerr << path.string() << ": " << error << "\n";
        return false;
    }
    return true;
}

// Written beside the target and renamed over it, so that a failed build never
// leaves half a help file behind.
bool WriteOutput(const std::filesystem::path& output, const std::vector<uint8_t>& image) {
    const std::filesystem::path temporary = output.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) {
            std::cerr << "helpbuild: cannot write " << temporary.string() << "\n";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::cerr << "helpbuild: cannot replace " << output.string() << ": " << error.message()
                  << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: helpbuild OUTPUT SOURCE...\n";
        return 2;
    }
    std::vector<helpbuild::Topic> topics(static_cast<size_t>(argc - 2));
    for (int i = 2; i < argc; ++i) {
        if (!ReadSource(argv[i], topics[static_cast<size_t>(i - 2)])) return 1;
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!helpbuild::BuildHelpFile(topics, image, error)) {
        std::cerr << "helpbuild: " << error << "\n";
        return 1;
    }
    return WriteOutput(argv[1], image) ? 0 : 1;
}
