/*
 * Shows the shell's file dialogs and returns the picked path as UTF-8, an empty string for a
 * cancel, or the system's message as an error. Both entry points create the COM dialog, give it
 * options, title and filters through prepare, then block in showAndRead. Saving also hooks a
 * ReplaceQuestion into the dialog, which works out the final name with the same completed() that
 * shapes the returned path, so the question and the answer name one file. COM must already be
 * initialised on the calling thread.
 */
#include "platform/win/win_dialogs.hpp"

#include <shobjidl.h>

#include "core/shell/save_name.hpp"
#include "core/system/wide_text_win.hpp"
#include "platform/win/win_com_handler.hpp"

namespace quillion::win {
namespace {

tl::unexpected<Error> dialogError(HRESULT result) {
    return fail(systemMessage(static_cast<DWORD>(result)));
}

// Keeps the wide texts alive for as long as the dialog reads them.
struct FilterSpecs {
    // The specs hold bare pointers into these strings, so a copy of this struct would still point
    // into the original's texts.
    std::vector<std::wstring> texts;
    std::vector<COMDLG_FILTERSPEC> specs;

    explicit FilterSpecs(const std::vector<FileFilter>& filters) {
        texts.reserve(filters.size() * 2);
        for (const FileFilter& filter : filters) {
            texts.push_back(toWide(filter.displayText));
            texts.push_back(toWide(filter.pattern));
        }
        // Pointers are taken in a second pass, once texts has stopped growing: a reallocation
        // would move short strings, which keep their characters inside the object. Two filters
        // give four texts, paired at i = 0 and i = 2.
        for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
            specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
        }
    }
};

// Shows the dialog and reads the chosen file's path.
Result<std::string> showAndRead(IFileDialog* dialog, HWND owner) {
    const HRESULT shown = dialog->Show(owner);
    // A cancel arrives as a failure code too, so it has to be picked out before the FAILED test,
    // or closing the dialog would be reported as an error.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::string();
    if (FAILED(shown)) return dialogError(shown);
    ComRef<IShellItem> item;
    if (const HRESULT got = dialog->GetResult(item.put()); FAILED(got)) return dialogError(got);
    wchar_t* path = nullptr;
    // Fails for an item that has no file system path. On success the string belongs to this
    // function, which copies it to UTF-8 before freeing it.
    if (const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &path); FAILED(named)) {
        return dialogError(named);
    }
    std::string chosen = toUtf8(path);
    ::CoTaskMemFree(path);
    return chosen;
}

// The file a chosen path will really be written to: the save back end adds ".md" to a name
// without a Markdown extension, whichever file type the dialog had selected.
std::string completed(const std::string& chosen, const std::vector<FileFilter>& filters) {
    return completeSaveName(chosen, filters, PathFlavour::windows);
}

// A folder does not count as a file, and neither does a path whose attributes cannot be read, so
// neither leads to the replace question.
bool isExistingFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Asks about replacing the file the completed name names, in place of the system's own
// question, which would be about the name as the dialog returns it ("notes.txt" with "All
// Files" selected, while "notes.txt.md" is written). No keeps the dialog open.
class ReplaceQuestion final : public ComObject<IFileDialogEvents> {
public:
    // Keeps a reference to filters, not a copy: the caller's vector must outlive the dialog's use
    // of this object.
    ReplaceQuestion(const std::vector<FileFilter>& filters, std::wstring title)
        : ComObject(IID_IFileDialogEvents), filters_(filters), title_(std::move(title)) {}

    // The dialog calls this when the user confirms a name, while it is still open. S_OK lets it
    // close with that name; S_FALSE sends the user back to it.
    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override {
        ComRef<IShellItem> item;
        if (const HRESULT got = dialog->GetResult(item.put()); FAILED(got)) return got;
        wchar_t* path = nullptr;
        if (const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &path); FAILED(named)) return named;
        const std::string target = completed(toUtf8(path), filters_);
        ::CoTaskMemFree(path);
        if (!isExistingFile(target)) return S_OK;
        // Owned by the dialog's window, the message box blocks the dialog until it is answered. If
        // that window cannot be had, the handle stays null and the box has no owner.
        HWND window = nullptr;
        ComRef<IOleWindow> ole;
        if (SUCCEEDED(dialog->QueryInterface(IID_IOleWindow, ole.putVoid()))) ole->GetWindow(&window);
        // Just the last path component: for "C:\docs\notes.txt.md" the last separator is at 7, so
        // the name starts at 8. Without a separator npos + 1 wraps to 0 and the whole string is
        // used.
        const std::string name = target.substr(target.find_last_of("\\/") + 1);
        const std::wstring question =
            toWide("A file named \u201c" + name + "\u201d already exists. Do you want to replace it?");
        const int answer = ::MessageBoxW(window, question.c_str(), title_.c_str(), MB_YESNO | MB_ICONWARNING);
        return answer == IDYES ? S_OK : S_FALSE;
    }
    // The interface requires the remaining events to be defined; E_NOTIMPL leaves them to the
    // dialog's own behaviour.
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return E_NOTIMPL; }
    // Belongs to the system's overwrite prompt, which showSaveDialog switches off.
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override {
        return E_NOTIMPL;
    }

private:
    // Private, so that the object ends through Release and cannot be put on the stack.
    ~ReplaceQuestion() override = default;

    const std::vector<FileFilter>& filters_;
    const std::wstring title_;
};

// Applies the settings common to both dialogs. Each setter runs only if those before it succeeded,
// so result holds the first failure when it is tested at the end.
Result<void> prepare(IFileDialog* dialog, const std::string& title,
                     const std::vector<FileFilter>& filters, const FilterSpecs& specs,
                     FILEOPENDIALOGOPTIONS add, FILEOPENDIALOGOPTIONS remove) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Starts from the dialog's present options so that its defaults survive. The remove mask is
    // applied last and wins over everything added. FOS_FORCEFILESYSTEM limits the choice to items
    // with a file system path, which showAndRead needs.
    HRESULT result = dialog->SetOptions((options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | add) & ~remove);
    if (SUCCEEDED(result)) result = dialog->SetTitle(toWide(title).c_str());
    if (SUCCEEDED(result) && !specs.specs.empty()) {
        result = dialog->SetFileTypes(static_cast<UINT>(specs.specs.size()), specs.specs.data());
    }
    // File types count from one, so this selects the first filter, the same one the default
    // extension is taken from.
    if (SUCCEEDED(result) && !specs.specs.empty()) result = dialog->SetFileTypeIndex(1);
    const std::wstring extension = defaultExtensionOf(filters);
    if (SUCCEEDED(result) && !extension.empty()) result = dialog->SetDefaultExtension(extension.c_str());
    if (FAILED(result)) return dialogError(result);
    return {};
}

}  // namespace

std::wstring defaultExtensionOf(const std::vector<FileFilter>& filters) {
    if (filters.empty()) return {};
    // For "*.md;*.markdown" this cuts at index 4 to "*.md", and the next two steps leave "md". A
    // pattern without a semicolon is taken whole.
    std::string first = filters.front().pattern.substr(0, filters.front().pattern.find(';'));
    if (first.starts_with("*")) first.erase(0, 1);
    if (first.starts_with(".")) first.erase(0, 1);
    // "*.*" has become "*" by now and "*" has become empty: neither names an extension the dialog
    // could append.
    if (first.empty() || first.find_first_of("*?") != std::string::npos) return {};
    return toWide(first);
}

Result<std::string> showOpenDialog(HWND owner, const std::string& title,
                                   const std::vector<FileFilter>& filters) {
    ComRef<IFileOpenDialog> dialog;
    if (const HRESULT made = ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IFileOpenDialog, dialog.putVoid());
        FAILED(made)) {
        return dialogError(made);
    }
    // Must stay in scope until the dialog has closed, since the dialog is given pointers into it.
    const FilterSpecs specs(filters);
    if (auto ready = prepare(dialog.get(), title, filters, specs, FOS_FILEMUSTEXIST, 0); !ready) {
        return tl::unexpected(ready.error());
    }
    return showAndRead(dialog.get(), owner);
}

Result<std::string> showSaveDialog(HWND owner, const std::string& startFolder,
                                   const std::string& fileName, const std::string& title,
                                   const std::vector<FileFilter>& filters) {
    ComRef<IFileSaveDialog> dialog;
    if (const HRESULT made = ::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IFileSaveDialog, dialog.putVoid());
        FAILED(made)) {
        return dialogError(made);
    }
    const FilterSpecs specs(filters);
    // The system's own question about replacing a file is a default of the save dialog;
    // ReplaceQuestion asks in its place.
    if (auto ready = prepare(dialog.get(), title, filters, specs, 0, FOS_OVERWRITEPROMPT); !ready) {
        return tl::unexpected(ready.error());
    }
    if (!startFolder.empty()) {
        ComRef<IShellItem> folder;
        if (const HRESULT found = ::SHCreateItemFromParsingName(toWide(startFolder).c_str(), nullptr,
                                                                IID_IShellItem, folder.putVoid());
            FAILED(found)) {
            // A start folder that cannot be resolved ends the call before any dialog is shown.
            return dialogError(found);
        }
        dialog->SetFolder(folder.get());
    }
    if (!fileName.empty()) dialog->SetFileName(toWide(fileName).c_str());
    // The new object starts with one reference, which this ComRef adopts; the dialog holds its own
    // between Advise and Unadvise.
    const ComRef<ReplaceQuestion> question(new ReplaceQuestion(filters, toWide(title)));
    DWORD cookie = 0;
    if (const HRESULT advised = dialog->Advise(question.get(), &cookie); FAILED(advised)) {
        return dialogError(advised);
    }
    auto chosen = showAndRead(dialog.get(), owner);
    dialog->Unadvise(cookie);
    // A cancel's empty string must skip completion, which could turn it into a file name. Errors
    // pass through unchanged as well.
    if (chosen && !chosen->empty()) return completed(*chosen, filters);
    return chosen;
}

}  // namespace quillion::win
