/*
 * Makes sure a recent enough WebView2 runtime is installed, asking the user before anything is
 * fetched. ensureRuntime reads the installed version from the registry and compares it with the
 * minimum; only when it is missing or too old does it ask, then download the installer to the
 * temporary folder, check its signature, run it and wait. The steps run in order on the calling
 * thread and block it. Errors from the download or run travel up to ensureRuntime as Result
 * values.
 */
#include "platform/win/win_runtime.hpp"

#include <windows.h>
// After windows.h, which they build on.
#include <softpub.h>
#include <urlmon.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/system/wide_text_win.hpp"

namespace quillion::win {
namespace {

// The runtime's id in the updater's registry, as the vendor's loader looks it up.
constexpr const wchar_t* runtimeClientKey =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// 64-bit Windows keeps the machine-wide entries of 32-bit programs under WOW6432Node. On a 32-bit
// system the key is absent, so the lookup simply comes back empty.
constexpr const wchar_t* runtimeClientKeyOn64 =
    L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// The vendor's published link to its bootstrap installer.
constexpr const wchar_t* installerUrl = L"https://go.microsoft.com/fwlink/p/?LinkId=2124703";
constexpr const wchar_t* installerName = L"MicrosoftEdgeWebview2Setup.exe";
constexpr const wchar_t* installerSigner = L"Microsoft Corporation";

constexpr const wchar_t* missingText =
    L"The WebView2 runtime is required. Press Ok to download and install. Note: The installer "
    L"will download silently so please wait.";
constexpr const wchar_t* outdatedText =
    L"The WebView2 runtime needs updating. Press Ok to download and install. Note: The "
    L"installer will download silently so please wait.";

// Returns "" when the key or its pv value is absent, is not a string, or does not fit in 64 wide
// characters: RegGetValueW then reports an error, and installedRuntimeVersion goes on to the next
// place. On success it guarantees a terminated string.
std::string registryVersion(HKEY root, const wchar_t* key) {
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(root, key, L"pv", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return {};
    }
    const std::string version = toUtf8(value);
    // The updater leaves "0.0.0.0" behind when the runtime was removed.
    return version == "0.0.0.0" ? std::string() : version;
}

void showError(const std::string& text) {
    ::MessageBoxW(nullptr, toWide(text).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

// The name on the certificate that signed file, or "" when there is none.
std::wstring signerOf(HANDLE stateData) {
    // These pointers belong to the trust provider's state, so they are usable only until
    // signedByVendor closes that state; the name is therefore returned as a copy.
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(stateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (certificate == nullptr || certificate->pCert == nullptr) return {};
    wchar_t name[256] = {};
    ::CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
    return name;
}

// True when file carries a valid signature of the runtime's vendor.
bool signedByVendor(const std::wstring& file) {
    WINTRUST_FILE_INFO fileInfo{sizeof fileInfo};
    fileInfo.pcwszFilePath = file.c_str();
    WINTRUST_DATA trust{sizeof trust};
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    // Verifying with this action keeps the state data open after the call, which signerOf needs;
    // the second call below, with the close action, frees it whatever the verdict was.
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG verdict = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    // A valid signature alone is not enough: the signer's name must also equal installerSigner
    // exactly. The name is read only after the verdict succeeded.
    const bool vendor = verdict == ERROR_SUCCESS && signerOf(trust.hWVTStateData) == installerSigner;
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    return vendor;
}

std::wstring temporaryFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder, length);
}

// The installer's exit code, or an error when it could not be had or run.
Result<DWORD> downloadAndRunInstaller() {
    const std::wstring installer = temporaryFolder() + installerName;
    ::DeleteFileW(installer.c_str());
    if (const HRESULT got = ::URLDownloadToFileW(nullptr, installerUrl, installer.c_str(), 0, nullptr);
        FAILED(got)) {
        return fail("the WebView2 runtime installer could not be downloaded: " +
                    systemMessage(static_cast<DWORD>(got)));
    }
    if (!signedByVendor(installer)) {
        ::DeleteFileW(installer.c_str());
        return fail("the downloaded WebView2 runtime installer does not carry a valid signature of "
                    "its vendor, so it was deleted without being run");
    }
    // The path is quoted because a temporary folder may contain spaces. CreateProcessW may write
    // to the command line it is given, hence a modifiable string of its own.
    std::wstring command = L"\"" + installer + L"\" /silent /install";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(installer.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        // Read before DeleteFileW, which can overwrite the thread's last error.
        const DWORD error = ::GetLastError();
        ::DeleteFileW(installer.c_str());
        return fail("the WebView2 runtime installer could not be run: " + systemMessage(error));
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read is not taken for success.
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::DeleteFileW(installer.c_str());
    return code;
}

}  // namespace

std::string installedRuntimeVersion() {
    // The first place with a usable version wins: the two machine-wide keys, then the current
    // user's.
    for (const auto& [root, key] : {std::pair{HKEY_LOCAL_MACHINE, runtimeClientKeyOn64},
                                    std::pair{HKEY_LOCAL_MACHINE, runtimeClientKey},
                                    std::pair{HKEY_CURRENT_USER, runtimeClientKey}}) {
        if (std::string version = registryVersion(root, key); !version.empty()) return version;
    }
    return {};
}

int compareVersions(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string leftPart;
    std::string rightPart;
    for (;;) {
        const bool moreLeft = static_cast<bool>(std::getline(left, leftPart, '.'));
        const bool moreRight = static_cast<bool>(std::getline(right, rightPart, '.'));
        if (!moreLeft && !moreRight) return 0;
        const long l = moreLeft ? std::strtol(leftPart.c_str(), nullptr, 10) : 0;
        const long r = moreRight ? std::strtol(rightPart.c_str(), nullptr, 10) : 0;
        if (l != r) return l < r ? -1 : 1;
    }
}

Result<void> ensureRuntime() {
    const std::string version = installedRuntimeVersion();
    if (!version.empty() && compareVersions(version, minimumRuntimeVersion) >= 0) return {};
    const int choice = ::MessageBoxW(nullptr, version.empty() ? missingText : outdatedText,
                                     L"Missing Requirements", MB_OKCANCEL | MB_ICONWARNING);
    if (choice != IDOK) return fail("WebView2 runtime not installed");
    const auto installed = downloadAndRunInstaller();
    if (!installed) {
        showError(installed.error().message);
        return tl::unexpected(installed.error());
    }
    if (*installed != 0) showError("The runtime failed to install correctly. Please try again.");
    return {};
}

}  // namespace quillion::win
