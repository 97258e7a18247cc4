#pragma once
// Word, OpenDocument and EPUB exports: the Markdown text converted by pandoc, found on the
// PATH, read from its standard input as the preview reads it.
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/export/export_format.hpp"

namespace quillion {

struct PandocJob {
    ExportFormat format;           // docx, odt or epub
    std::string resourceFolder;    // where the text's relative pictures are looked up
    std::string outputPath;        // the file pandoc writes
    std::string title;             // an EPUB's title, which that format cannot go without
};

// The argument vector pandoc is run with, program name first.
std::vector<std::string> pandocArguments(const PandocJob& job);

// Runs pandoc for job on markdown; what it warned about (a picture it could not include, ...),
// one line each, or an error that says what went wrong and, when pandoc is missing, which
// package to install.
Result<std::vector<std::string>> runPandoc(const PandocJob& job, const std::string& markdown);

}  // namespace quillion
