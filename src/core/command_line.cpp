/*
 * Sorts the program's arguments into an action, and words the replies for help, an unknown option
 * and files that are not Markdown. Both functions that walk the arguments trim each one with
 * trimArgument first, so they judge and quote the same text. Nothing is printed or opened here;
 * callers get values and strings.
 */
#include "core/command_line.hpp"

namespace quillion {

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine read;
    for (const std::string& arg : args) {
        const std::string_view trimmed = trimArgument(arg);
        if (trimmed == "--help" || trimmed == "-h") return {CommandLineAction::help, {}};
        if (trimmed == "--version") return {CommandLineAction::version, {}};
        // A lone "-" is too short to count as an option. The check on the action keeps the first
        // unknown option, yet the loop runs on, so "--foo --help" still ends as help.
        if (trimmed.size() > 1 && trimmed[0] == '-' && read.action == CommandLineAction::start) {
            read = {CommandLineAction::unknownOption, std::string(trimmed)};
        }
    }
    return read;
}

std::string helpText() {
    return "Usage: quillion [FILE...]\n"
           "       quillion --help | --version\n"
           "\n"
           "Opens the first Markdown file named (.md, .markdown, .mdown, .mkd) in Quillion's\n"
           "window; without one, the draft kept from last time or a new document. While\n"
           "Quillion runs, a later start hands the file to the window already open.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "A file is saved by itself a moment after typing stops, and with Ctrl+S.\n"
           "See man quillion for more.\n";
}

std::string unknownOptionText(const std::string& option) {
    return "quillion: unknown option " + option + "\nUsage: quillion [FILE...] (quillion --help says more)";
}

std::vector<std::string> notMarkdownFiles(const std::vector<std::string>& args, PathFlavour flavour) {
    // One Markdown file is enough for a start, so the others named beside it go unmentioned.
    if (!firstMarkdownArg(args, flavour).empty()) return {};
    std::vector<std::string> refused;
    for (const std::string& arg : args) {
        const std::string_view trimmed = trimArgument(arg);
        // Options are skipped here, a lone "-" included, as is an argument that trims to nothing;
        // the empty check must come first because trimmed[0] is read next.
        if (trimmed.empty() || trimmed[0] == '-') continue;
        if (flavour == PathFlavour::windows && trimmed[0] == '/') continue;
        refused.push_back(std::string(trimmed) +
                          " is not a Markdown file: Quillion opens files ending in .md, .markdown, .mdown or .mkd");
    }
    return refused;
}

}  // namespace quillion
