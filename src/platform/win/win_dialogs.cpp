#include "platform/win/win_dialogs.hpp"

#include <shobjidl.h>

#include "core/wide_text_win.hpp"
#include "platform/win/win_com_handler.hpp"

namespace quillion::win {
namespace {

tl::unexpected<Error> dialogError(HRESULT result) {
    return fail(systemMessage(static_cast<DWORD>(result)));
}

// Keeps the wide texts alive for as long as the dialog reads them.
struct FilterSpecs {
    std::vector<std::wstring> texts;
    std::vector<COMDLG_FILTERSPEC> specs;

    explicit FilterSpecs(const std::vector<FileFilter>& filters) {
        texts.reserve(filters.size() * 2);
        for (const FileFilter& filter : filters) {
            texts.push_back(toWide(filter.displayText));
            texts.push_back(toWide(filter.pattern));
        }
        for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
            specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
        }
    }
};

// Shows the dialog and reads the chosen file's path.
Result<std::string> showAndRead(IFileDialog* dialog, HWND owner) {
    const HRESULT shown = dialog->Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::string();
    if (FAILED(shown)) return dialogError(shown);
    ComRef<IShellItem> item;
    if (const HRESULT got = dialog->GetResult(item.put()); FAILED(got)) return dialogError(got);
    wchar_t* path = nullptr;
    if (const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &path); FAILED(named)) {
        return dialogError(named);
    }
    std::string chosen = toUtf8(path);
    ::CoTaskMemFree(path);
    return chosen;
}

Result<void> prepare(IFileDialog* dialog, const std::string& title,
                     const std::vector<FileFilter>& filters, const FilterSpecs& specs,
                     FILEOPENDIALOGOPTIONS extra) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    HRESULT result = dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | extra);
    if (SUCCEEDED(result)) result = dialog->SetTitle(toWide(title).c_str());
    if (SUCCEEDED(result) && !specs.specs.empty()) {
        result = dialog->SetFileTypes(static_cast<UINT>(specs.specs.size()), specs.specs.data());
    }
    if (SUCCEEDED(result) && !specs.specs.empty()) result = dialog->SetFileTypeIndex(1);
    const std::wstring extension = defaultExtensionOf(filters);
    if (SUCCEEDED(result) && !extension.empty()) result = dialog->SetDefaultExtension(extension.c_str());
    if (FAILED(result)) return dialogError(result);
    return {};
}

}  // namespace

std::wstring defaultExtensionOf(const std::vector<FileFilter>& filters) {
    if (filters.empty()) return {};
    std::string first = filters.front().pattern.substr(0, filters.front().pattern.find(';'));
    if (first.starts_with("*")) first.erase(0, 1);
    if (first.starts_with(".")) first.erase(0, 1);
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
    const FilterSpecs specs(filters);
    if (auto ready = prepare(dialog.get(), title, filters, specs, FOS_FILEMUSTEXIST); !ready) {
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
    if (auto ready = prepare(dialog.get(), title, filters, specs, FOS_OVERWRITEPROMPT); !ready) {
        return tl::unexpected(ready.error());
    }
    if (!startFolder.empty()) {
        ComRef<IShellItem> folder;
        if (const HRESULT found = ::SHCreateItemFromParsingName(toWide(startFolder).c_str(), nullptr,
                                                                IID_IShellItem, folder.putVoid());
            FAILED(found)) {
            return dialogError(found);
        }
        dialog->SetFolder(folder.get());
    }
    if (!fileName.empty()) dialog->SetFileName(toWide(fileName).c_str());
    return showAndRead(dialog.get(), owner);
}

}  // namespace quillion::win
