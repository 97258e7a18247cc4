/*
 * Turns an export job into one pandoc run and its output into warnings or an error. runPandoc
 * builds the command with pandocArguments, feeds the Markdown to the child program and passes its
 * error output through warningLines. The exit code then decides whether those lines go back as the
 * result or are joined into the error text.
 */
#include "core/export/pandoc_export.hpp"

#include <sstream>

#include "core/system/child_program.hpp"

namespace quillion {
namespace {

// What the preview's markdown-it reads: GitHub's dialect has pipe tables, strikethrough,
// task lists and footnotes; emoji shortcodes the preview leaves as typed.
constexpr std::string_view inputFormat = "gfm-emoji";

// The extension without its dot is also pandoc's name for the writer: ".docx" gives "docx".
std::string formatName(ExportFormat format) { return std::string(exportExtension(format).substr(1)); }

std::vector<std::string> warningLines(const std::string& errorOutput) {
    static constexpr std::string_view marker = "[WARNING] ";
    std::vector<std::string> warnings;
    std::istringstream lines(errorOutput);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line.starts_with(marker)) {
            warnings.push_back(line.substr(marker.size()));
        } else if (!warnings.empty() && line.starts_with(' ')) {
            // An indented line continues the warning before it. Cutting one place before the first
            // non-space keeps a single space as separator: "[WARNING] No picture" and then "
            // a.png" become "No picture a.png".
            warnings.back() += line.substr(line.find_first_not_of(' ') - 1);
        } else {
            // Unmarked text is kept as an entry of its own, so that an error pandoc prints without
            // the marker still reaches the failure message.
            warnings.push_back(line);
        }
    }
    return warnings;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

}  // namespace

std::vector<std::string> pandocArguments(const PandocJob& job) {
    std::vector<std::string> arguments{
        "pandoc",
        "--from=" + std::string(inputFormat),
        "--to=" + formatName(job.format),
        "--resource-path=" + job.resourceFolder,
        "--output=" + job.outputPath,
    };
    if (job.format == ExportFormat::epub) arguments.push_back("--metadata=title=" + job.title);
    return arguments;
}

Result<std::vector<std::string>> runPandoc(const PandocJob& job, const std::string& markdown) {
    const std::string title(exportFormatTitle(job.format));
    const auto run = runChildProgram(pandocArguments(job), markdown);
    if (!run) return tl::unexpected(run.error());
    // Two levels of result: the outer one holds an error from running the program, while an empty
    // inner one is reported as pandoc not being installed.
    if (!*run) return fail(title + " export needs pandoc: install the pandoc package");
    auto said = warningLines((*run)->errorOutput);
    if ((*run)->exitCode != 0) {
        const std::string why = said.empty() ? "pandoc ended with code " + std::to_string((*run)->exitCode)
                                             : joined(said);
        return fail(title + " export failed: " + why);
    }
    return said;
}

}  // namespace quillion
