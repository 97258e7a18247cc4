/*
 * Turns a toolkit's callback dialogs into blocking calls. A call registers its wait in waiting_,
 * posts its start to the window's thread and sleeps until the dialog answers or the wait is given
 * up. windowGone gives up the registered waits and makes later ones end at once; gone_ and
 * waiting_ are shared between these threads under mu_.
 */
#include "core/shell/shell.hpp"

#include <filesystem>
#include <system_error>

namespace quillion {

Result<void> checkDefaultDirectory(const std::string& startFolder) {
    std::error_code ignored;
    if (startFolder.empty() || std::filesystem::is_directory(toFilesystemPath(startFolder), ignored)) return {};
    return fail("default directory '" + startFolder + "' does not exist");
}

Result<std::string> Shell::openFileDialog(const std::string& title, const std::vector<FileFilter>& filters) {
    return dialogAnswer(waitOnWindow<std::string>([this, title, filters](Done<std::string> done) {
        openFileDialog_impl(title, filters, std::move(done));
    }));
}

Result<std::string> Shell::saveFileDialog(const std::string& startFolder, const std::string& fileName,
                                          const std::string& title, const std::vector<FileFilter>& filters) {
    // Checked before the wait, so a missing folder fails even when the window is gone.
    if (auto checked = checkDefaultDirectory(startFolder); !checked) return tl::unexpected(checked.error());
    return dialogAnswer(waitOnWindow<std::string>([this, startFolder, fileName, title, filters](Done<std::string> done) {
        saveFileDialog_impl(startFolder, fileName, title, filters, std::move(done));
    }));
}

void Shell::windowGone() {
    std::set<std::shared_ptr<Waiting>> waiting;
    {
        std::lock_guard lock(mu_);
        gone_ = true;
        // Swapped out so that giveUp runs without mu_ held: it wakes the blocked callers, which
        // take mu_ themselves in stopWaiting.
        waiting.swap(waiting_);
    }
    for (const auto& wait : waiting) wait->giveUp();
}

tl::unexpected<Error> Shell::windowClosedBeforePdf() {
    return fail("the window closed before the PDF was written");
}

void Shell::startWaiting(const std::shared_ptr<Waiting>& waiting, std::function<void()> start) {
    {
        std::lock_guard lock(mu_);
        if (gone_) return waiting->giveUp();
        // Checking gone_ and inserting under one lock leaves no gap: a wait is either refused here
        // or found by windowGone.
        waiting_.insert(waiting);
    }
    const bool posted = postToWindow_impl([this, start = std::move(start)] {
        {
            std::lock_guard lock(mu_);
            // The window may go between the posting and the running of this work; windowGone then
            // ends the wait itself, and no dialog is started.
            if (gone_) return;
        }
        start();
    });
    // A wait settles once, so this does nothing if windowGone gave it up first.
    if (!posted) waiting->giveUp();
}

void Shell::stopWaiting(const std::shared_ptr<Waiting>& waiting) {
    std::lock_guard lock(mu_);
    waiting_.erase(waiting);
}

Result<std::string> Shell::dialogAnswer(WindowOutcome<std::string> outcome) {
    // A dialog whose window went away was not answered: as a cancel.
    return outcome ? std::move(*outcome) : std::string();
}

}  // namespace quillion
