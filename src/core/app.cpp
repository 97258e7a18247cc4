/*
 * Carries out the page's requests on documents: opening, saving, watching, exporting and printing,
 * with failures returned as values. Document saves take turns in one process-wide queue, write
 * through the file store and tell watch_ which version they left. PDF and pandoc exports are first
 * made in a private temporary folder, then read back and put in place. Dialogs, printing and the
 * file watcher come from the Shell that Startup stores; without one, a call fails or does nothing.
 */
#include "core/app.hpp"

#include <ctime>
#include <limits>

#include "core/shell/command_line.hpp"
#include "core/recovery/edited_here_name.hpp"
#include "core/export/export_format.hpp"
#include "core/file_store/file_store.hpp"
#include "core/shell/linked_file.hpp"
#include "core/system/local_time.hpp"
#include "core/export/paper_size.hpp"
#include "core/export/pandoc_export.hpp"
#include "core/recovery/next_start_notices.hpp"
#include "core/paths.hpp"
#include "core/file_store/private_files.hpp"
#include "core/export/private_temporary_folder.hpp"
#include "core/recovery/recovered_edits.hpp"
#include "core/file_store/save_queue.hpp"

namespace quillion {
namespace {

// The 64 MB in these two messages is plain text, while the checks compare with maxDocumentBytes:
// change them together.
const std::string tooLargeToOpen =
    "this file is too large to open (Quillion opens files up to 64 MB)";
const std::string tooLargeToSave =
    "this document is too large to save (Quillion saves files up to 64 MB)";

// The record of a file the program wrote: what it wrote, and the version it left.
Document writtenRecord(const std::string& path, const std::string& content, const FileFacts& facts) {
    return Document{path, lastPathElement(path), content, formatModifiedAt(facts.modifiedAt),
                    facts.size, versionToken(facts)};
}

// One queue for the whole process: two saves of a path must take turns whichever App
// received them.
SaveQueue& saveQueue() {
    // A function's static is built on the first call, and the language makes that safe when
    // several threads call at once.
    static SaveQueue queue;
    return queue;
}

}  // namespace

// notices_ is built from the member dataFolder_, because the parameter has been moved from by
// then. Members are initialised in the order the class declares them, so dataFolder_ must be
// declared before notices_. The watch callback holds this, so the object must stay at one address;
// New keeps it behind a unique_ptr.
App::App(EmbeddedTree assets, std::string startupFile, std::string dataFolder)
    : assets_(std::move(assets)),
      startupFile_(std::move(startupFile)),
      watch_([this](const std::string& path) { emit("document:changed", path); }),
      dataFolder_(std::move(dataFolder)),
      notices_(dataFolder_) {
    // What a killed run left half done is put right before the page opens anything; kept
    // as notices in the data folder, so that a run that ends before its page shows them
    // (a second launch handing over) still passes them on.
    for (const std::string& notice : finishInterruptedSaves()) notices_.add(notice);
    // The prefix must stay the one ExportPdf and ExportWithPandoc give their folders, or those of
    // a killed run are not found here.
    PrivateTemporaryFolder::removeLeftovers("quillion-export-");
}

// Assets are resolved first, so a failure there returns before the constructor has touched
// interrupted saves or leftover folders.
Result<std::unique_ptr<App>> App::New(const EmbeddedTree& embedded,
                                      const std::vector<std::string>& args) {
    auto assets = resolveAssets(embedded);
    if (!assets) return tl::unexpected(assets.error());
    holdDescriptorInReserve();
    return std::unique_ptr<App>(new App(std::move(*assets), firstMarkdownArg(args), userDataFolder()));
}

const EmbeddedTree& App::Assets() const { return assets_; }

// The pointer is kept raw, so the shell must live as long as any method may still load it. Users
// of ctx_ load it once into a local and test that for null.
void App::Startup(Shell* ctx) { ctx_.store(ctx); }

Result<Shell*> App::readyShell() const {
    Shell* shell = ctx_.load();
    if (shell == nullptr) return fail("application is not ready");
    return shell;
}

// An event raised while there is no shell is dropped, not queued for later.
void App::emit(std::string_view name, const nlohmann::ordered_json& payload) {
    if (Shell* shell = ctx_.load()) shell->emit(name, payload);
}

void App::ShowWindow() {
    Shell* shell = ctx_.load();
    if (shell == nullptr) return;
    shell->showWindow();
    shell->restoreWindow();
}

// Sends at most one event: a Markdown file among the arguments wins over refused files, and of
// several refused files only the first is reported. The window is shown in every case, also after
// an error or when the arguments name nothing.
void App::OpenFromArgs(const std::vector<std::string>& args, const std::string& workingDirectory) {
    const std::string chosen = firstMarkdownArg(args);
    if (!chosen.empty()) {
        // The folder the arguments were given in, when known, is passed along as the base for a
        // relative path.
        const auto normalised = workingDirectory.empty()
                                    ? normalizePath(chosen)
                                    : normalizePath(chosen, nativePathFlavour, workingDirectory);
        auto opened = normalised ? OpenMarkdownPath(*normalised)
                                 : Result<Document>(tl::unexpected(normalised.error()));
        if (opened) {
            emit("document:opened", toJson(std::move(*opened)));
        } else {
            emit("document:error", opened.error().message);
        }
    } else if (const std::vector<std::string> refused = notMarkdownFiles(args); !refused.empty()) {
        emit("document:error", refused.front());
    }
    ShowWindow();
}

// Hands the startup file out once: the path is swapped for an empty one, so a second call gives
// nothing, even when the first failed to open the file.
Result<std::optional<Document>> App::GetStartupDocument() {
    std::string path;
    {
        // The lock covers the swap alone; the file is read without holding it.
        std::unique_lock lock(mu_);
        path.swap(startupFile_);
    }
    if (path.empty()) return std::nullopt;
    const auto normalised = normalizePath(path);
    if (!normalised) return tl::unexpected(normalised.error());
    auto opened = OpenMarkdownPath(*normalised);
    if (!opened) return tl::unexpected(opened.error());
    return std::move(*opened);
}

// There is no file yet, so path, time and version are empty, and the size is 0 although the
// content is not empty.
Document App::NewDocument() const {
    return Document{"", "Untitled.md", "# Untitled\n\nStart writing Markdown here.\n", "", 0, ""};
}

Result<std::optional<Document>> App::OpenMarkdownDialog() {
    const auto shell = readyShell();
    if (!shell) return tl::unexpected(shell.error());
    const auto chosen = (*shell)->openFileDialog("Open Markdown File", markdownFilters());
    if (!chosen) return tl::unexpected(chosen.error());
    // A blank path means nothing was chosen: the result is empty, not an error.
    if (isBlankPath(*chosen)) return std::nullopt;
    const auto normalised = normalizePath(*chosen);
    if (!normalised) return tl::unexpected(normalised.error());
    auto opened = OpenMarkdownPath(*normalised);
    if (!opened) return tl::unexpected(opened.error());
    return std::move(*opened);
}

// The name is checked before the disk is touched, then kind and size, and only then is the content
// read. Each refusal has its own message, which OpenFromArgs passes to the page as it stands.
Result<Document> App::OpenMarkdownPath(const NormalPath& path) {
    const std::string& normalisedPath = path.text();
    if (!isMarkdownPath(normalisedPath)) {
        return fail("please choose a Markdown file (.md, .markdown, .mdown, .mkd)");
    }
    const auto facts = examinePath(normalisedPath);
    if (!facts) return tl::unexpected(facts.error());
    if (facts->kind == FileKind::folder) {
        return fail("folders cannot be opened as Markdown documents");
    }
    // A FIFO would block the read and a device may never end: neither is opened.
    if (facts->kind != FileKind::regular) return fail(notARegularFile("open", normalisedPath));
    // This spares reading a file already known to be too large. The same limit goes into
    // readWholeFile, because the file can grow between the two steps.
    if (facts->size > maxDocumentBytes) return fail(tooLargeToOpen);
    // The version is the one read, not the one examined a moment before.
    FileFacts read;
    auto content = readWholeFile(normalisedPath, maxDocumentBytes, tooLargeToOpen, &read);
    if (!content) return tl::unexpected(content.error());
    // Reached only after a successful read, so watch_ is not told of a version whose content the
    // page never received.
    watch_.known(normalisedPath, read);
    return Document{normalisedPath, lastPathElement(normalisedPath), std::move(*content),
                    formatModifiedAt(read.modifiedAt), read.size, versionToken(read)};
}

// Saves with an empty expected version. std::get throws if save answers with a SaveOutcome, so
// this relies on replaceFileContent not refusing a write when no version is expected.
Result<Document> App::SaveMarkdown(const NormalPath& path, const std::string& content) {
    auto saved = save(path, content, {});
    if (!saved) return tl::unexpected(saved.error());
    return std::get<Document>(std::move(*saved));
}

// A write that did not happen because of its outcome comes back as a SaveOutcome in the value, not
// as an error, so callers must look at which of the two they hold.
Result<std::variant<Document, SaveOutcome>> App::SaveMarkdown(const NormalPath& path,
                                                              const std::string& content,
                                                              const std::string& version) {
    return save(path, content, version);
}

Result<std::variant<Document, SaveOutcome>> App::save(const NormalPath& path,
                                                      const std::string& content,
                                                      const std::string& expected) {
    std::string target = path.text();
    // "/a/notes.txt" is saved as "/a/notes.txt.md", so callers must go on with the path in the
    // returned record. The name is completed before the turn is taken: otherwise saves of "notes"
    // and "notes.md" would write one file under two queue entries.
    if (!isMarkdownPath(target)) target += ".md";
    if (static_cast<std::int64_t>(content.size()) > maxDocumentBytes) return fail(tooLargeToSave);

    // Each caller's check and write see the file as the save before it left it.
    const auto turn = saveQueue().waitForTurn(target);
    if (auto created = createFolders(parentFolder(target)); !created) {
        return tl::unexpected(created.error());
    }
    // Taken before the write, so that watch_ is told beforehand; the early returns below skip
    // wrote, so it hears of facts only from a finished write. Declared after turn, own is
    // destroyed first, while the turn is still held.
    auto own = watch_.ownWrite(target);
    auto written = replaceFileContent(target, content, expected);
    if (!written) return tl::unexpected(written.error());
    if (written->outcome != SaveOutcome::written) return written->outcome;
    own.wrote(written->facts);
    // The record of what this save wrote, not a new look at the path: another program may
    // have written there since.
    return writtenRecord(target, content, written->facts);
}

Result<std::optional<Document>> App::SaveMarkdownAs(const std::optional<NormalPath>& suggestedPath,
                                                    const std::string& content) {
    const auto shell = readyShell();
    if (!shell) return tl::unexpected(shell.error());
    const auto [startFolder, fileName] = dialogPlace(suggestedPath, "Untitled.md");
    const auto chosen =
        (*shell)->saveFileDialog(startFolder, fileName, "Save Markdown File", markdownFilters());
    if (!chosen) return tl::unexpected(chosen.error());
    if (isBlankPath(*chosen)) return std::nullopt;
    const auto normalised = normalizePath(*chosen);
    if (!normalised) return tl::unexpected(normalised.error());
    // No version is expected here, as the chosen path may name a file the page has never read.
    auto saved = SaveMarkdown(*normalised, content);
    if (!saved) return tl::unexpected(saved.error());
    return std::move(*saved);
}

// Splits a suggestion into start folder and file name: "/home/ann/a.md" gives "/home/ann" and
// "a.md". Without a usable name the folder is empty and the fallback name is used.
std::pair<std::string, std::string> App::dialogPlace(const std::optional<NormalPath>& suggestedPath,
                                                    std::string fallbackName) {
    if (!suggestedPath) return {"", std::move(fallbackName)};
    std::string name = lastPathElement(suggestedPath->text());
    if (name.empty()) return {"", std::move(fallbackName)};
    return {parentFolder(suggestedPath->text()), std::move(name)};
}

Result<void> App::OpenLinkedFile(const std::optional<NormalPath>& path) {
    const auto shell = readyShell();
    if (!shell) return tl::unexpected(shell.error());
    if (!path) return fail("the link names no file");
    // A refusal goes back unchanged, and no program is started.
    if (auto checked = checkLinkedFile(path->text()); !checked) return checked;
    return (*shell)->openWithDefaultProgram(path->text());
}

void App::Quit() {
    if (Shell* shell = ctx_.load()) shell->quit();
}

// Follows one path at a time. No path, or no shell yet, hands watch_ a null watcher and still
// succeeds, unlike the methods that go through readyShell.
Result<void> App::WatchMarkdownPath(const std::optional<NormalPath>& path) {
    Shell* shell = ctx_.load();
    if (!path || shell == nullptr) {
        watch_.follow(nullptr, {});
        return {};
    }
    watch_.follow(shell->fileWatcher(), path->text());
    return {};
}

// A missing file is an empty result, while a failed look is an error. Neither extension nor kind
// is checked, so the caller must read kind from the facts.
Result<std::optional<FileFacts>> App::ExamineMarkdownPath(const NormalPath& path) {
    auto facts = examineIfPresent(path.text());
    if (!facts) return tl::unexpected(facts.error());
    if (facts->kind == FileKind::missing) return std::nullopt;
    return *facts;
}

// Writes the edits to a new file in the same folder and leaves the original alone. The time is
// taken once, so every attempt builds its name from the same moment and only the number changes.
Result<Document> App::SaveMarkdownBeside(const NormalPath& path, const std::string& content) {
    const std::string& normalised = path.text();
    if (static_cast<std::int64_t>(content.size()) > maxDocumentBytes) return fail(tooLargeToSave);
    const std::string fileName = lastPathElement(normalised);
    // Cutting off the name keeps the separator: "/home/ann/a.md" less the 4 characters of "a.md"
    // leaves "/home/ann/", ready for a new name.
    const std::string folder = normalised.substr(0, normalised.size() - fileName.size());
    const LocalTime now = toLocalTime(std::time(nullptr));
    // The copy may hold what the original let no one else read.
    std::optional<unsigned> mode;
    // If the original is gone or cannot be examined, mode stays empty and the edits are still
    // written.
    if (const auto original = examineIfPresent(normalised);
        original && original->kind == FileKind::regular) {
        mode = original->permissions;
    }
    // A hundred copies from one minute mean something else is wrong: stop, never loop.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = folder + editedHereName(fileName, now, attempt);
        auto written = writeNewFile(target, content, mode);
        if (!written) return tl::unexpected(written.error());
        // An empty value means the name was taken, so the next number is tried; a real error has
        // already ended the loop above.
        if (*written) {
            watch_.known(target, **written);
            return writtenRecord(target, content, **written);
        }
    }
    return fail("could not find a free name beside " + normalised +
                " for the edits: remove some of the \"(edited here)\" copies there");
}

// Only asks for a place and writes nothing. The format is checked before the dialog opens, and the
// extension is settled after it, so the returned path, not the dialog's, is the one to export to.
Result<std::optional<std::string>> App::ChooseExportPath(const std::optional<NormalPath>& suggestedPath,
                                                         const std::string& format) {
    const auto chosenFormat = exportFormatNamed(format);
    if (!chosenFormat) return fail("there is no export format '" + format + "'");
    const auto shell = readyShell();
    if (!shell) return tl::unexpected(shell.error());
    const std::string fallbackName = "Untitled" + std::string(exportExtension(*chosenFormat));
    const auto [startFolder, fileName] = dialogPlace(suggestedPath, fallbackName);
    const std::string title = "Export as " + std::string(exportFormatTitle(*chosenFormat));
    const auto chosen = (*shell)->saveFileDialog(startFolder, fileName, title, exportFilters(*chosenFormat));
    if (!chosen) return tl::unexpected(chosen.error());
    if (isBlankPath(*chosen)) return std::nullopt;
    const auto normalised = normalizePath(*chosen);
    if (!normalised) return tl::unexpected(normalised.error());
    return withExportExtension(normalised->text(), *chosenFormat);
}

Result<void> App::WriteExportFile(const NormalPath& path, const std::string& content) {
    const std::string& normalised = path.text();
    // Without this, choosing the document's own name would put the export in place of its source.
    if (isMarkdownPath(normalised)) return fail("an export cannot replace a Markdown file: " + normalised);
    if (auto written = replaceFileContent(normalised, content); !written) {
        return tl::unexpected(written.error());
    }
    return {};
}


Result<void> App::ExportPdf(const NormalPath& path, const std::string& html) {
    const std::string& normalised = path.text();
    if (isMarkdownPath(normalised)) return fail("an export cannot replace a Markdown file: " + normalised);
    const auto shell = readyShell();
    if (!shell) return tl::unexpected(shell.error());
    // Must stay in scope until the PDF has been read back, since the printed file lies in this
    // folder.
    auto aside = PrivateTemporaryFolder::create("quillion-export-");
    if (!aside) return tl::unexpected(aside.error());
    // The printer writes where it is told; the file store then puts the whole PDF in place.
    const std::string printed = toUtf8Path(aside->path() / "export.pdf");
    // The address passed is that of the final PDF, not of the temporary file being printed.
    if (auto done = (*shell)->printToPdf(html, fileUriOf(normalised), printed, paperSizeOfEnvironment()); !done) {
        return tl::unexpected(done.error());
    }
    // The 64 MB limit is for documents; an export may be of any size, hence the largest possible
    // value.
    auto pdf = readWholeFile(printed, std::numeric_limits<std::int64_t>::max(), "the PDF is too large");
    if (!pdf) return tl::unexpected(pdf.error());
    if (auto written = replaceFileContent(normalised, *pdf); !written) {
        return tl::unexpected(written.error());
    }
    return {};
}

// HTML and PDF are refused because WriteExportFile and ExportPdf handle them. Pandoc's resource
// folder is the document's own, or the export's when the document has no path yet. The title is
// the file name without its last extension: "/home/ann/notes.md" gives "notes".
Result<std::vector<std::string>> App::ExportWithPandoc(const NormalPath& path, const std::string& format,
                                                      const std::string& markdown,
                                                      const std::optional<NormalPath>& documentPath) {
    const std::string& normalised = path.text();
    const auto chosenFormat = exportFormatNamed(format);
    if (!chosenFormat || *chosenFormat == ExportFormat::html || *chosenFormat == ExportFormat::pdf) {
        return fail("pandoc does not export to '" + format + "'");
    }
    if (isMarkdownPath(normalised)) return fail("an export cannot replace a Markdown file: " + normalised);
    auto aside = PrivateTemporaryFolder::create("quillion-export-");
    if (!aside) return tl::unexpected(aside.error());
    // pandoc writes where it is told; the file store then puts the whole file in place.
    const PandocJob job{
        .format = *chosenFormat,
        .resourceFolder = parentFolder(documentPath ? documentPath->text() : normalised),
        .outputPath = toUtf8Path(aside->path() / ("export" + std::string(exportExtension(*chosenFormat)))),
        .title = toUtf8Path(toFilesystemPath(lastPathElement(documentPath ? documentPath->text() : normalised)).stem()),
    };
    // Warnings do not stop the export: they are held back and returned once the file is in place.
    auto warnings = runPandoc(job, markdown);
    if (!warnings) return tl::unexpected(warnings.error());
    auto exported = readWholeFile(job.outputPath, std::numeric_limits<std::int64_t>::max(), "the export is too large");
    if (!exported) return tl::unexpected(exported.error());
    if (auto written = replaceFileContent(normalised, *exported); !written) {
        return tl::unexpected(written.error());
    }
    return warnings;
}

// Nothing is written to a file here, so unlike ExportPdf it needs no temporary folder; a document
// without a path prints with an empty base address.
Result<bool> App::PrintDocument(const std::optional<NormalPath>& documentPath, const std::string& html) {
    const auto shell = readyShell();
    if (!shell) return tl::unexpected(shell.error());
    const std::string baseUri = documentPath ? fileUriOf(documentPath->text()) : std::string();
    return (*shell)->printWithDialog(html, baseUri, paperSizeOfEnvironment());
}

Result<std::string> App::SaveMarkdownRecovered(const std::string& name, const std::string& content) {
    if (static_cast<std::int64_t>(content.size()) > maxDocumentBytes) return fail(tooLargeToSave);
    // A turn of its own, so that a process ending early waits for this write too.
    const auto turn = saveQueue().waitForTurn(recoveredFolder(dataFolder_));
    return keepRecoveredEdits(dataFolder_, name, content, toLocalTime(std::time(nullptr)));
}

// Adds to the same store the constructor fills after interrupted saves; TakeStartupNotices hands
// out both.
Result<void> App::KeepNoticeForNextStart(const std::string& text) { return notices_.add(text); }

std::vector<std::string> App::TakeStartupNotices() { return notices_.take(); }

// Covers what takes a turn in saveQueue: document saves and recovered edits. Exports and
// SaveMarkdownBeside take none and are not waited for. The deadline is on the steady clock, so
// setting the system time does not move it.
bool App::WaitForSavesToFinish(std::chrono::steady_clock::time_point deadline) {
    return saveQueue().waitUntilIdle(deadline);
}

}  // namespace quillion
