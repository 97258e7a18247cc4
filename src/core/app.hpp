#pragma once
// The back end's one service: reads, writes and chooses Markdown files. It keeps no
// documents; the page holds the editing state. Every public method is thread-safe.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/document.hpp"
#include "core/outside_changes/document_watch.hpp"
#include "core/embedded_tree.hpp"
#include "core/error.hpp"
#include "core/file_store/file_store.hpp"
#include "core/paths.hpp"
#include "core/recovery/next_start_notices.hpp"
#include "core/shell/shell.hpp"

namespace quillion {

// Larger files are refused before they are read, and larger documents are not saved: the
// page must still be able to edit what it is given.
inline constexpr std::int64_t maxDocumentBytes = std::int64_t{64} << 20;

class App {
public:
    // args: the command line after the program's own name.
    static Result<std::unique_ptr<App>> New(const EmbeddedTree& embedded,
                                            const std::vector<std::string>& args);

    // What the shell asks, never the page: its files to serve, its start, a second
    // launch's hand-over, what a close keeps and waits for.
    const EmbeddedTree& Assets() const;
    // From now on the App asks ctx for dialogs and the window and sends it the page's events.
    void Startup(Shell* ctx);
    void ShowWindow();
    // A second launch's arguments; a relative path among them is resolved against
    // workingDirectory when one is given, else against this process's.
    void OpenFromArgs(const std::vector<std::string>& args, const std::string& workingDirectory = {});
    // Kept in the data folder for the next start's page (see NextStartNotices).
    Result<void> KeepNoticeForNextStart(const std::string& text);
    // Blocks until no save is writing (true) or deadline has passed (false): a process that
    // must end without waiting for its calls still lets a write finish.
    bool WaitForSavesToFinish(std::chrono::steady_clock::time_point deadline);

    // The page's calls, bound in bridge/dispatcher.cpp's table, which normalises their
    // paths. An optional path is none where the page sent "" (a suggestion also where it
    // names no usable path).
    Result<std::optional<Document>> GetStartupDocument();
    Document NewDocument() const;
    Result<std::optional<Document>> OpenMarkdownDialog();
    Result<Document> OpenMarkdownPath(const NormalPath& path);
    // Writes as asked: the user's Save. The record holds the content and the version written.
    Result<Document> SaveMarkdown(const NormalPath& path, const std::string& content);
    // Autosave's write: only while the file still is version (a Document's version; ""
    // writes as the call above does). Another version there is an answer of its own.
    Result<std::variant<Document, SaveOutcome>> SaveMarkdown(const NormalPath& path,
                                                             const std::string& content,
                                                             const std::string& version);
    // The dialog opens beside suggestedPath, under its name.
    Result<std::optional<Document>> SaveMarkdownAs(const std::optional<NormalPath>& suggestedPath,
                                                   const std::string& content);
    // Closes the window as the window manager's close does; only the window tests' probe
    // page asks for it.
    void Quit();
    // Opens the file at path (absolute: a link's target) with the desktop's default program
    // for it. Fails with a sentence for the user when path is none, nothing is there or the file
    // would run (a program, a launcher): a link in a document never starts a program.
    Result<void> OpenLinkedFile(const std::optional<NormalPath>& path);

    // The page's document file, watched from now on: a version of it that this program did
    // not write raises "document:changed" with the path. None watches nothing.
    Result<void> WatchMarkdownPath(const std::optional<NormalPath>& path);
    // The file's facts as they are now; nothing when no file is there.
    Result<std::optional<FileFacts>> ExamineMarkdownPath(const NormalPath& path);
    // Writes content to a new file beside path, named by editedHereName for this moment,
    // never over an existing file; the record of the file written.
    Result<Document> SaveMarkdownBeside(const NormalPath& path, const std::string& content);
    // Writes content to a new private file in the recovered folder of the user's data
    // folder, named after the document's name by editedHereName; the path of the file.
    // For edits a close can put neither into their file nor beside it.
    Result<std::string> SaveMarkdownRecovered(const std::string& name, const std::string& content);

    // What the last run kept for this start, oldest first; every later call gives none.
    std::vector<std::string> TakeStartupNotices();

    // The save dialog for an export in format ("html", "pdf"), opened beside suggestedPath
    // under its name; the chosen path with the format's extension, nothing when cancelled.
    Result<std::optional<std::string>> ChooseExportPath(const std::optional<NormalPath>& suggestedPath,
                                                        const std::string& format);
    // Replaces the file at path by content, whole or not at all, as a save does.
    Result<void> WriteExportFile(const NormalPath& path, const std::string& content);
    // Prints html, an export written for path, to a PDF on the locale's paper and puts it at
    // path as WriteExportFile does; nothing is left anywhere when it fails.
    Result<void> ExportPdf(const NormalPath& path, const std::string& html);
    // Converts markdown, the text of the document at documentPath (none for one without a
    // file), to format ("docx", "odt", "epub") with pandoc and puts it at path as
    // WriteExportFile does; what pandoc warned about, such as a picture it could not include.
    Result<std::vector<std::string>> ExportWithPandoc(const NormalPath& path, const std::string& format,
                                                      const std::string& markdown,
                                                      const std::optional<NormalPath>& documentPath);
    // The system's print dialog for html, an export written for documentPath (none for a
    // document without a file); false when the user cancelled.
    Result<bool> PrintDocument(const std::optional<NormalPath>& documentPath, const std::string& html);

private:
    explicit App(EmbeddedTree assets, std::string startupFile, std::string dataFolder);
    Result<std::variant<Document, SaveOutcome>> save(const NormalPath& path,
                                                     const std::string& content,
                                                     const std::string& expected);
    // The dialog's start folder and file name for suggestedPath ("" and fallbackName when
    // it names no file).
    static std::pair<std::string, std::string> dialogPlace(const std::optional<NormalPath>& suggestedPath,
                                                           std::string fallbackName);
    // The shell Startup handed over; "application is not ready" before that.
    Result<Shell*> readyShell() const;
    void emit(std::string_view name, const nlohmann::ordered_json& payload);

    std::atomic<Shell*> ctx_{nullptr};
    EmbeddedTree assets_;
    std::shared_mutex mu_;
    std::string startupFile_;  // guarded by mu_
    DocumentWatch watch_;
    const std::string dataFolder_;  // "" when the system names none
    NextStartNotices notices_;
};

}  // namespace quillion
