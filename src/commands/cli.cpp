/*
 * Maps the words after the program's name to an exit code. The first word picks help, version or a
 * subcommand; a subcommand gets the words behind it, and its exit code is passed on unchanged.
 * Callers ask StartsEditor first, because RunCommandLine starts no editor and counts an empty list
 * as a wrong command line.
 */
#include "commands/cli.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "commands/check.h"
#include "commands/export.h"
#include "platform/programdir.h"

namespace {

const char* const Usage =
    "usage: tessamir                      start the editor\n"
    "       tessamir check [WORLD-DIR...]  check worlds (all below the current directory)\n"
    "       tessamir check --repair WORLD-DIR\n"
    "       tessamir export WORLD-DIR MAP-NUMBER FILE.ans|FILE.png|FILE.html\n"
    "       tessamir export WORLD-DIR --atlas FILE.png\n"
    "       tessamir --help | --version\n";

// The guide beside the program (a build), else where the installation keeps it.
std::string GuidePath() {
    const std::string beside = platform::ProgramDirectory() + "/TESSAMIR.DOC";
    if (std::filesystem::exists(beside)) return beside;
    const std::string installed = platform::DocDirectory();
    if (installed.empty()) return "TESSAMIR.DOC";
    // Folds ".." by text alone, so the path is shown even when nothing is there:
    // "/usr/bin/../share/doc" comes out as "/usr/share/doc".
    return std::filesystem::path(installed + "/TESSAMIR.DOC").lexically_normal().string();
}

}  // namespace

bool StartsEditor(const std::vector<std::string>& args) { return args.empty(); }

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Also keeps args[0] and begin() + 1 below within the list.
    if (args.empty()) return 2;
    const std::string& first = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (first == "--help" || first == "-h") {
        out << "Tessamir, the world editor.\n\n" << Usage
            << "\nSubcommands need no terminal: results go to standard output, problems to\n"
               "standard error; the exit code is 0 when all is well, 1 when a check found\n"
               "problems or the work could not be done, and 2 for a wrong command line.\n"
               "\nThe user's guide: "
            << GuidePath() << "\n";
        return 0;
    }
    if (first == "--version") {
        out << "tessamir " << TESSAMIR_VERSION << '\n';
        return 0;
    }
    if (first == "check") return RunCheck(rest, out, err);
    if (first == "export") return RunExport(rest, out, err);
    // The usage goes to err here, so standard output stays empty on a wrong command line.
    err << "tessamir: unknown " << (first.starts_with("-") ? "option " : "command ") << first << '\n' << Usage;
    return 2;
}
