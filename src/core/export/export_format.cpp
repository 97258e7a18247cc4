/*
 * Holds what the program knows of each export format in one table, and derives names, dialog
 * filters and file extensions from it. A format's name is looked up once by exportFormatNamed; the
 * other lookups then index the table by the resulting value. Separately, fileUriOf turns a file
 * path into a file URI.
 */
#include "core/export/export_format.hpp"

#include <algorithm>
#include <cctype>

namespace quillion {
namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    // The size test comes first, since stepping back further than the text is long would leave its
    // range.
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values, which a plain char can
                          // hold for non-ASCII bytes.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

struct FormatFacts {
    ExportFormat format;
    std::string_view name;
    std::string_view extension;
    std::string_view title;
    std::string_view filterName;
};

// factsOf uses the enumerator's value as index, so the rows must stand in the enum's order,
// without gaps.
constexpr FormatFacts formats[] = {
    {ExportFormat::html, "html", ".html", "HTML", "HTML Files (*.html;*.htm)"},
    {ExportFormat::pdf, "pdf", ".pdf", "PDF", "PDF Files (*.pdf)"},
    {ExportFormat::docx, "docx", ".docx", "Word", "Word Documents (*.docx)"},
    {ExportFormat::odt, "odt", ".odt", "OpenDocument", "OpenDocument Texts (*.odt)"},
    {ExportFormat::epub, "epub", ".epub", "EPUB", "EPUB Books (*.epub)"},
};

const FormatFacts& factsOf(ExportFormat format) { return formats[static_cast<std::size_t>(format)]; }

}  // namespace

std::optional<ExportFormat> exportFormatNamed(std::string_view name) {
    for (const FormatFacts& facts : formats) {
        if (facts.name == name) return facts.format;
    }
    return std::nullopt;
}

std::string_view exportExtension(ExportFormat format) {
    return factsOf(format).extension;
}

std::string_view exportFormatTitle(ExportFormat format) { return factsOf(format).title; }

std::vector<FileFilter> exportFilters(ExportFormat format) {
    // HTML has two accepted endings, which a pattern built from the single extension could not
    // express.
    if (format == ExportFormat::html) {
        return {{"HTML Files (*.html;*.htm)", "*.html;*.htm"}, {"All Files (*.*)", "*.*"}};
    }
    const std::string pattern = "*" + std::string(exportExtension(format));
    return {{std::string(factsOf(format).filterName), pattern}, {"All Files (*.*)", "*.*"}};
}

// Appends and never replaces: for PDF "notes.md" becomes "notes.md.pdf", while "notes.PDF" stays
// as it is.
std::string withExportExtension(const std::string& path, ExportFormat format) {
    if (endsWithIgnoringCase(path, exportExtension(format))) return path;
    if (format == ExportFormat::html && endsWithIgnoringCase(path, ".htm")) return path;
    return path + std::string(exportExtension(format));
}

std::string fileUriOf(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    if (!path.starts_with('/')) uri += '/';
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            uri += '/';
        } else if (std::isalnum(byte) || std::string_view("/-._~:").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            // The high four bits give the first digit, the low four the second: a space, 0x20,
            // becomes "%20".
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    return uri;
}

}  // namespace quillion
