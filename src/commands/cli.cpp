#include "commands/cli.h"

#include <ostream>

#include "commands/check.h"
#include "commands/export.h"

namespace {

const char* const Usage =
    "usage: tessamir                      start the editor\n"
    "       tessamir check [WORLD-DIR...]  check worlds (all below the current directory)\n"
    "       tessamir check --repair WORLD-DIR\n"
    "       tessamir export WORLD-DIR MAP-NUMBER FILE.ans|FILE.png|FILE.html\n"
    "       tessamir export WORLD-DIR --atlas FILE.png\n"
    "       tessamir --help | --version\n";

}  // namespace

bool StartsEditor(const std::vector<std::string>& args) { return args.empty(); }

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return 2;
    const std::string& first = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (first == "--help" || first == "-h") {
        out << "Tessamir, the world editor.\n\n" << Usage
            << "\nSubcommands need no terminal: results go to standard output, problems to\n"
               "standard error; the exit code is 0 when all is well and 1 otherwise.\n";
        return 0;
    }
    if (first == "--version") {
        out << "tessamir " << TESSAMIR_VERSION << '\n';
        return 0;
    }
    if (first == "check") return RunCheck(rest, out, err);
    if (first == "export") return RunExport(rest, out, err);
    err << "tessamir: unknown " << (first.starts_with("-") ? "option " : "command ") << first << '\n' << Usage;
    return 2;
}
