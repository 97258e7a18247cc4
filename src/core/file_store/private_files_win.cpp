#include "core/file_store/private_files.hpp"

#include <windows.h>

#include <cstdlib>

#include "core/file_store/file_store.hpp"
#include "core/system/wide_text_win.hpp"

namespace quillion {

// The local application-data folder grants access to its user (and the system) alone, and
// what is made inside it inherits that: the shared file store's writes are private there.

std::string userDataFolder() {
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0') return {};
    return toUtf8(local) + "\\Quillion";
}

Result<void> createPrivateFolder(const std::string& folder) { return createFolders(folder); }

Result<bool> writeNewPrivateFile(const std::string& path, std::string_view content) {
    auto written = writeNewFile(path, content);
    if (!written) return tl::unexpected(written.error());
    return written->has_value();
}

Result<void> replacePrivateFile(const std::string& path, std::string_view content) {
    if (auto written = replaceFileContent(path, content); !written) {
        return tl::unexpected(written.error());
    }
    return {};
}

// Windows gives out handles until memory runs short; there is no small limit to keep back from.
void holdDescriptorInReserve() {}

}  // namespace quillion
