#pragma once
// A desktop shell for tests: records what the App asks of it and answers the dialogs with
// scripted results.
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/shell/shell.hpp"

namespace quillion::testing {

// A watcher whose changes the test announces itself.
class FakeFileWatcher : public FileWatcher {
public:
    void watch(const std::string& path, std::function<void()> changed) override {
        std::lock_guard lock(mutex_);
        watched_ = path;
        changed_ = std::move(changed);
    }
    void stop() override { watch({}, nullptr); }

    std::string watched() {
        std::lock_guard lock(mutex_);
        return watched_;
    }
    // As the platform's watcher does when something happened at the watched path.
    void announce() {
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            changed = changed_;
        }
        if (changed) changed();
    }

private:
    std::mutex mutex_;
    std::string watched_;
    std::function<void()> changed_;
};

class FakeShell : public Shell {
public:
    struct Event {
        std::string name;
        nlohmann::ordered_json payload;
    };
    struct SaveDialog {
        std::string startFolder;
        std::string fileName;
        std::string title;
        std::vector<FileFilter> filters;
    };

    // What the next dialog answers: a path, "" for cancel, or an error.
    Result<std::string> dialogAnswer = std::string();

    std::vector<std::string> windowCalls;  // "show", "restore", "quit" in order
    std::vector<Event> events;
    std::vector<std::string> openDialogTitles;
    std::vector<std::vector<FileFilter>> openDialogFilters;
    std::vector<SaveDialog> saveDialogs;

    void showWindow() override { record("show"); }
    void restoreWindow() override { record("restore"); }
    void quit() override { record("quit"); }
    Result<void> openWithDefaultProgram(const std::string& path) override {
        std::lock_guard lock(mutex_);
        openedWithDefaultProgram.push_back(path);
        return {};
    }
    std::vector<std::string> openedWithDefaultProgram;
    FileWatcher* fileWatcher() override { return &watcher; }
    FakeFileWatcher watcher;
    void emit(std::string_view name, const nlohmann::ordered_json& payload) override {
        std::lock_guard lock(mutex_);
        events.push_back({std::string(name), payload});
    }

protected:
    // The test's thread stands for the window's: a dialog answers at once.
    bool postToWindow_impl(std::function<void()> work) override {
        work();
        return true;
    }
    bool onWindowThread_impl() const override { return false; }
    void openFileDialog_impl(const std::string& title, const std::vector<FileFilter>& filters,
                             Done<std::string> done) override {
        std::lock_guard lock(mutex_);
        openDialogTitles.push_back(title);
        openDialogFilters.push_back(filters);
        done(dialogAnswer);
    }
    void saveFileDialog_impl(const std::string& startFolder, const std::string& fileName,
                             const std::string& title, const std::vector<FileFilter>& filters,
                             Done<std::string> done) override {
        std::lock_guard lock(mutex_);
        saveDialogs.push_back({startFolder, fileName, title, filters});
        done(dialogAnswer);
    }

public:
    struct PdfPrint {
        std::string html;
        std::string baseUri;
        std::string pdfPath;
        PaperSize paper;
    };
    std::vector<PdfPrint> pdfPrints;
    // What the next PDF print writes at its path, or the error it fails with.
    Result<std::string> pdfAnswer = std::string("%PDF-1.5 fake");
    // Called with the path a print writes, while it writes.
    std::function<void(const std::string& pdfPath)> whilePrinting;

    Result<void> printToPdf(const std::string& html, const std::string& baseUri,
                            const std::string& pdfPath, PaperSize paper) override {
        std::lock_guard lock(mutex_);
        pdfPrints.push_back({html, baseUri, pdfPath, paper});
        if (whilePrinting) whilePrinting(pdfPath);
        if (!pdfAnswer) return tl::unexpected(pdfAnswer.error());
        std::ofstream(pdfPath, std::ios::binary) << *pdfAnswer;
        return {};
    }

    struct DialogPrint {
        std::string html;
        std::string baseUri;
        PaperSize paper;
    };
    std::vector<DialogPrint> dialogPrints;
    // What the next print dialog answers: printed, cancelled, or an error.
    Result<bool> printAnswer = true;

    Result<bool> printWithDialog(const std::string& html, const std::string& baseUri, PaperSize paper) override {
        std::lock_guard lock(mutex_);
        dialogPrints.push_back({html, baseUri, paper});
        return printAnswer;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        windowCalls.push_back(std::move(call));
    }
    std::mutex mutex_;
};

}  // namespace quillion::testing
