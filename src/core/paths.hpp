#pragma once
// Lexical path rules. Two flavours: Windows (drive letters, UNC, "\") and POSIX ("/");
// nativePathFlavour is the one the running build uses.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace quillion {

enum class PathFlavour { posix, windows };

#ifdef _WIN32
inline constexpr PathFlavour nativePathFlavour = PathFlavour::windows;
#else
inline constexpr PathFlavour nativePathFlavour = PathFlavour::posix;
#endif

struct FileFilter {
    std::string displayText;
    std::string pattern;  // wildcard names separated by ";"
};

bool isMarkdownPath(std::string_view path);
// Nothing but white space: what a cancelled dialog answers, and the page's "no file".
bool isBlankPath(std::string_view path);

class NormalPath;

// A command-line argument without the white space and double quotes around it.
std::string_view trimArgument(std::string_view text);

// Pure: trims, strips double quotes, makes absolute against workingDirectory, cleans.
Result<NormalPath> normalizePath(std::string_view path, PathFlavour flavour,
                                 std::string_view workingDirectory);

// The native flavour against the process's current working directory.
Result<NormalPath> normalizePath(std::string_view path);

// A path as normalizePath left it: absolute and clean. Only normalizePath makes one, so a
// function that takes it knows the path was normalised where it came in, once.
class NormalPath {
public:
    const std::string& text() const { return text_; }

private:
    explicit NormalPath(std::string text) : text_(std::move(text)) {}
    friend Result<NormalPath> normalizePath(std::string_view, PathFlavour, std::string_view);

    std::string text_;
};

// First argument that, trimmed of white space and quotes, names a Markdown file; trimmed
// but not normalised. POSIX passes over arguments that begin with "-" only.
std::string firstMarkdownArg(const std::vector<std::string>& args,
                             PathFlavour flavour = nativePathFlavour);

std::vector<FileFilter> markdownFilters();

// The program's paths are UTF-8 texts; std::filesystem would read a plain string in the
// system's code page on Windows.
std::filesystem::path toFilesystemPath(std::string_view utf8Path);
std::string toUtf8Path(const std::filesystem::path& path);

// Last element and parent folder of a normalised path of the given flavour.
std::string lastPathElement(std::string_view normalisedPath, PathFlavour flavour = nativePathFlavour);
std::string parentFolder(std::string_view normalisedPath, PathFlavour flavour = nativePathFlavour);

}  // namespace quillion
