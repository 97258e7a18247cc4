#pragma once
// The formats a document is exported to, and what their save dialogs offer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths.hpp"

namespace quillion {

// docx, odt and epub are written by pandoc from the Markdown text.
enum class ExportFormat { html, pdf, docx, odt, epub };

// "html", "pdf", "docx", "odt" or "epub"; nothing for any other name.
std::optional<ExportFormat> exportFormatNamed(std::string_view name);

std::string_view exportExtension(ExportFormat format);  // ".html", ".pdf", ".docx", ...
// What users call the format: "HTML", "PDF", "Word", "OpenDocument", "EPUB".
std::string_view exportFormatTitle(ExportFormat format);
std::vector<FileFilter> exportFilters(ExportFormat format);

// The chosen path, with the format's extension added when its name has none of the
// format's own (".htm" counts for HTML): an export never lands on the Markdown file.
std::string withExportExtension(const std::string& path, ExportFormat format);

// The file: address of an absolute path ("/home/ann/a b.pdf" gives
// "file:///home/ann/a%20b.pdf", "C:\\docs\\a.pdf" gives "file:///C:/docs/a.pdf").
std::string fileUriOf(std::string_view path);

}  // namespace quillion
