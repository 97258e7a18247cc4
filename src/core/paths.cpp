/*
 * Turns a path text into one absolute, clean form by text rules alone; only the one-argument
 * normalizePath asks the system for anything, namely the working directory. The text is trimmed
 * and split into a root and the rest; without a root it is joined to the working directory and
 * split again, and then it is rebuilt element by element. The flavour is passed down as a
 * parameter, so either set of rules can run in any build. lastPathElement and parentFolder cut by
 * the same roots and expect text that is already normalised.
 */
#include "core/paths.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace quillion {
namespace {

constexpr std::string_view whiteSpace = " \t\n\v\f\r";

std::string_view trimWhiteSpace(std::string_view text) {
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(whiteSpace);
    return text.substr(first, last - first + 1);
}

// Takes off every quote at either end, paired or not; a text of nothing but quotes becomes empty.
std::string_view trimQuotes(std::string_view text) {
    const auto first = text.find_first_not_of('"');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of('"');
    return text.substr(first, last - first + 1);
}

// A backslash is an ordinary file name character under POSIX, so only the Windows flavour splits
// at it.
bool isSeparator(char c, PathFlavour flavour) {
    return c == '/' || (flavour == PathFlavour::windows && c == '\\');
}

char separatorOf(PathFlavour flavour) {
    return flavour == PathFlavour::windows ? '\\' : '/';
}

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool startsWithDrive(std::string_view path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
}

// The root of a path and the rest after it. Windows roots: "C:\", "\\server\share\";
// POSIX: "/". An empty root means the path is not absolute.
struct SplitPath {
    // Owned, because a Windows root is rebuilt with backslashes and may differ from the path's own
    // spelling.
    std::string root;
    // A view into the path that was split, which must outlive it.
    std::string_view rest;
};

// "\\server\share" (either separator, either count of separators after it): the length of
// the UNC prefix, or 0 when the path does not name both a server and a share.
std::size_t uncPrefixLength(std::string_view path) {
    const auto sep = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 2 || !sep(path[0]) || !sep(path[1])) return 0;
    std::size_t i = 2;
    const std::size_t serverStart = i;
    while (i < path.size() && !sep(path[i])) ++i;
    // A server with nothing after it cannot name a share.
    if (i == serverStart || i == path.size()) return 0;
    while (i < path.size() && sep(path[i])) ++i;
    const std::size_t shareStart = i;
    while (i < path.size() && !sep(path[i])) ++i;
    if (i == shareStart) return 0;
    // For "\\srv\share\x" this is 11, just before the separator that follows the share.
    return i;
}

// Rewrites the prefix with backslashes, one between server and share and one at the end:
// "//srv//share" becomes "\\srv\share\". The prefix must be one that uncPrefixLength accepted, as
// its first two characters are skipped unread.
std::string uncRoot(std::string_view prefix) {
    std::string root = "\\\\";
    std::size_t i = 2;
    const auto sep = [](char c) { return c == '\\' || c == '/'; };
    while (i < prefix.size() && !sep(prefix[i])) root += prefix[i++];
    root += '\\';
    while (i < prefix.size() && sep(prefix[i])) ++i;
    root.append(prefix.substr(i));
    root += '\\';
    return root;
}

SplitPath splitAbsolute(std::string_view path, PathFlavour flavour) {
    if (flavour == PathFlavour::posix) {
        if (!path.empty() && path[0] == '/') return {"/", path.substr(1)};
        return {};
    }
    // The separator is required: "C:x" is relative to a folder on its drive, so it gets no root
    // here and is left to joinWindows.
    if (startsWithDrive(path) && path.size() >= 3 && isSeparator(path[2], flavour)) {
        return {std::string(path.substr(0, 2)) + '\\', path.substr(3)};
    }
    if (const auto length = uncPrefixLength(path); length != 0) {
        // The rest may still begin with the separator after the share; clean drops the empty
        // element this makes.
        return {uncRoot(path.substr(0, length)), path.substr(length)};
    }
    return {};
}

// Lexical cleaning below an absolute root: one separator between elements, no "." and
// no ".."; ".." at the root stays at the root.
std::string clean(const SplitPath& split, PathFlavour flavour) {
    std::vector<std::string_view> elements;
    std::string_view rest = split.rest;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end], flavour)) ++end;
        const std::string_view element = rest.substr(0, end);
        // Takes one separator along with the element, so a doubled one shows up next as an empty
        // element and is skipped.
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (element.empty() || element == ".") continue;
        if (element == "..") {
            // Below "/", "a/../../b" adds a, removes it, ignores the second ".." and ends as "/b".
            if (!elements.empty()) elements.pop_back();
            continue;
        }
        elements.push_back(element);
    }
    // The root already ends in a separator, so one is added only from the second element on;
    // without elements the root itself is the result.
    std::string result = split.root;
    const char separator = separatorOf(flavour);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i != 0) result += separator;
        result.append(elements[i]);
    }
    return result;
}

// Drive letters match in either case. A UNC working directory has no drive and so matches none.
bool sameDrive(std::string_view a, std::string_view b) {
    return startsWithDrive(a) && startsWithDrive(b) &&
           std::tolower(static_cast<unsigned char>(a[0])) ==
               std::tolower(static_cast<unsigned char>(b[0]));
}

// Joins a relative Windows path to the working directory the way the system's full-path
// resolution does: "\x" is rooted on the working directory's drive (or share), "D:x" is
// relative to the working directory only when it is on drive D.
std::string joinWindows(std::string_view path, std::string_view workingDirectory) {
    const SplitPath base = splitAbsolute(workingDirectory, PathFlavour::windows);
    if (!path.empty() && isSeparator(path[0], PathFlavour::windows)) {
        // The doubled separator this makes, as in "C:\" and "\x", goes away in clean.
        return base.root + std::string(path);
    }
    if (startsWithDrive(path)) {
        if (sameDrive(path, workingDirectory)) {
            // From "C:\work", "c:x" becomes "C:\work\x".
            return std::string(workingDirectory) + '\\' + std::string(path.substr(2));
        }
        // From "C:\work", "D:x" becomes "D:\x": the root stands in for a folder on the other
        // drive.
        return std::string(path.substr(0, 2)) + '\\' + std::string(path.substr(2));
    }
    return std::string(workingDirectory) + '\\' + std::string(path);
}

}  // namespace

// White space goes first, so that the quotes behind it are reached; white space inside the quotes
// stays.
std::string_view trimArgument(std::string_view text) {
    return trimQuotes(trimWhiteSpace(text));
}

bool isMarkdownPath(std::string_view path) {
    // The last dot of the last element decides: "a.md/b" meets the slash first and is refused, and
    // "a.md.txt" is judged by ".txt".
    for (std::size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '\\' || c == '/') return false;
        if (c != '.') continue;
        std::string extension(path.substr(i));
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return extension == ".md" || extension == ".mkd" || extension == ".mdown" ||
               extension == ".markdown";
    }
    return false;
}

bool isBlankPath(std::string_view path) {
    return path.find_first_not_of(whiteSpace) == std::string_view::npos;
}

Result<NormalPath> normalizePath(std::string_view path, PathFlavour flavour,
                                 std::string_view workingDirectory) {
    const std::string_view trimmed = trimArgument(path);
    if (trimmed.empty()) return fail("no file path was provided");
    // The system would read the path only up to the NUL and reach another file.
    if (trimmed.find('\0') != std::string_view::npos) {
        return fail("a file path cannot contain a NUL character");
    }

    // An absolute path does not need the working directory, so it succeeds even when that is
    // unknown.
    if (const SplitPath split = splitAbsolute(trimmed, flavour); !split.root.empty()) {
        return NormalPath(clean(split, flavour));
    }
    // Caught before the join, which would take "\\srv" as rooted on the working directory's drive
    // and make "C:\srv" of it.
    if (flavour == PathFlavour::windows && uncPrefixLength(trimmed) == 0 && trimmed.size() >= 2 &&
        isSeparator(trimmed[0], flavour) && isSeparator(trimmed[1], flavour)) {
        return fail("'" + std::string(trimmed) +
                    "' is not a valid path: a network path names a server and a share");
    }
    const SplitPath base = splitAbsolute(workingDirectory, flavour);
    if (base.root.empty()) {
        return fail("cannot open '" + std::string(trimmed) +
                    "': the working directory is unknown");
    }
    const std::string joined = flavour == PathFlavour::windows
                                   ? joinWindows(trimmed, workingDirectory)
                                   : std::string(workingDirectory) + '/' + std::string(trimmed);
    // The joined text has a root, so this split finds one. Any ".." is resolved only now, and can
    // climb through the working directory too: "../x.md" from "/home/a" gives "/home/x.md".
    return NormalPath(clean(splitAbsolute(joined, flavour), flavour));
}

Result<NormalPath> normalizePath(std::string_view path) {
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    // A failed lookup is passed on as an empty directory, which stops relative paths but not
    // absolute ones.
    auto normalised =
        normalizePath(path, nativePathFlavour, error ? std::string() : toUtf8Path(workingDirectory));
    // Puts the system's reason in place of the general message; a blank path keeps its own.
    if (!normalised && error && !trimArgument(path).empty()) {
        return fail("cannot find the working directory: " + error.message());
    }
    return normalised;
}

std::string firstMarkdownArg(const std::vector<std::string>& args, PathFlavour flavour) {
    for (const std::string& arg : args) {
        const std::string_view trimmed = trimArgument(arg);
        if (trimmed.empty() || trimmed[0] == '-') continue;
        // A leading slash marks a switch on Windows but an absolute path under POSIX.
        if (flavour == PathFlavour::windows && trimmed[0] == '/') continue;
        if (isMarkdownPath(trimmed)) return std::string(trimmed);
    }
    return {};
}

std::vector<FileFilter> markdownFilters() {
    return {
        {"Markdown Files (*.md;*.markdown;*.mdown;*.mkd)", "*.md;*.markdown;*.mdown;*.mkd"},
        {"All Files (*.*)", "*.*"},
    };
}

std::filesystem::path toFilesystemPath(std::string_view utf8Path) {
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::string toUtf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Walks back from the end to a separator, but not into the root: "/a/b.md" gives "b.md". The root
// alone has no last element and gives an empty text.
std::string lastPathElement(std::string_view normalisedPath, PathFlavour flavour) {
    const std::string root = splitAbsolute(normalisedPath, flavour).root;
    if (root.size() >= normalisedPath.size()) return {};
    std::size_t i = normalisedPath.size();
    while (i > root.size() && !isSeparator(normalisedPath[i - 1], flavour)) --i;
    return std::string(normalisedPath.substr(i));
}

std::string parentFolder(std::string_view normalisedPath, PathFlavour flavour) {
    const std::string root = splitAbsolute(normalisedPath, flavour).root;
    if (root.size() >= normalisedPath.size()) return root;
    std::size_t i = normalisedPath.size();
    while (i > root.size() && !isSeparator(normalisedPath[i - 1], flavour)) --i;
    // A direct child of the root gets the root with its separator: "C:\a" gives "C:\", since "C:"
    // alone would mean the current folder of that drive.
    if (i <= root.size()) return root;
    return std::string(normalisedPath.substr(0, i - 1));
}

}  // namespace quillion
