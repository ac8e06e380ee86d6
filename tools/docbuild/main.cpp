// Builds the user's guide: docbuild OUTPUT GUIDE-SOURCE HELP-SOURCE...
// Each help source is named by its topic key (EDITMAP.txt is EDITMAP).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "helpbuild/guidebuild.h"

namespace {

// Binary mode keeps the bytes as they are, CR LF included; BuildGuide drops the carriage returns
// later. The text replaces whatever the string held.
bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "docbuild: cannot read " << path.string() << "\n";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Beside the target and renamed over it: a failed build leaves no half guide.
bool WriteText(const std::filesystem::path& output, const std::string& text) {
    const std::filesystem::path temporary = output.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing before the test flushes the buffer, so a write that fails only at the flush, as
        // on a full disk, still shows in the stream's state.
        out.close();
        if (!out) {
            std::cerr << "docbuild: cannot write " << temporary.string() << "\n";
            return false;
        }
    }
    // With an error code, a failed rename comes back as a false result instead of an exception.
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) std::cerr << "docbuild: cannot replace " << output.string() << "\n";
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    // The two required paths make argc 3. Help sources may be absent; the topic map is then empty
    // and any @help line is refused.
    if (argc < 3) {
        std::cerr << "usage: docbuild OUTPUT GUIDE-SOURCE HELP-SOURCE...\n";
        return 2;
    }
    std::string source;
    if (!ReadText(argv[2], source)) return 1;
    std::map<std::string, std::string> topics;
    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (!ReadText(path, topics[path.stem().string()])) return 1;
    }
    std::string guide, error;
    if (!helpbuild::BuildGuide(source, topics, guide, error)) {
        std::cerr << argv[2] << ": " << error << "\n";
        return 1;
    }
    // The output is touched only here, after the whole guide has been accepted.
    return WriteText(argv[1], guide) ? 0 : 1;
}
