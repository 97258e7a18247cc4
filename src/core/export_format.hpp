#pragma once
// The formats a document is exported to, and what their save dialogs offer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths.hpp"

namespace quillion {

enum class ExportFormat { html, pdf };

// "html" or "pdf"; nothing for any other name.
std::optional<ExportFormat> exportFormatNamed(std::string_view name);

std::string_view exportExtension(ExportFormat format);  // ".html", ".pdf"
std::vector<FileFilter> exportFilters(ExportFormat format);

// The chosen path, with the format's extension added when its name has none of the
// format's own (".htm" counts for HTML): an export never lands on the Markdown file.
std::string withExportExtension(const std::string& path, ExportFormat format);

}  // namespace quillion
