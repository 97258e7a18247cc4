#pragma once
// What the command line asks for before any window: the help, the version, or a start with
// files; an option Quillion does not know, and files it cannot open, said in words.
#include <string>
#include <vector>

#include "core/paths.hpp"

namespace quillion {

enum class CommandLineAction { start, help, version, unknownOption };

struct CommandLine {
    CommandLineAction action = CommandLineAction::start;
    // For unknownOption: the option as given.
    std::string option;
};

// args: the arguments after the program's name. --help (-h) and --version win over files;
// the first option Quillion does not know makes the start fail. Arguments that begin with
// "/" are paths, or on Windows passed over as they always were.
CommandLine readCommandLine(const std::vector<std::string>& args);

// What --help prints, ending in a line break.
std::string helpText();

// The short line for an unknown option, for standard error.
std::string unknownOptionText(const std::string& option);

// One sentence for each file named that is not Markdown while no Markdown file is named
// ("notes.txt is not a Markdown file: …"); Quillion opens none of them.
std::vector<std::string> notMarkdownFiles(const std::vector<std::string>& args, PathFlavour flavour = nativePathFlavour);

}  // namespace quillion
