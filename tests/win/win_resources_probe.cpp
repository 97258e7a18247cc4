// Reads an executable's resources back as the system does, for tests under wine, and prints
// them as one JSON object:
//   win_resources_probe <exe>   its version information, icon group 3 and manifest
//   win_resources_probe --self  how this process's own manifest took effect (it carries the
//                               program's resources)
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "core/system/wide_text_win.hpp"

namespace {

using quillion::toUtf8;
using quillion::toWide;
using Json = nlohmann::ordered_json;

std::string dotted(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

// The pointers VerQueryValueW hands back point into block, so each value is copied into the JSON
// before block goes.
Json versionOf(const std::wstring& exe) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    std::string block(size, '\0');
    // A file with no version resource gives size 0. The nullptr becomes a JSON null, so "version"
    // is still present in the output.
    if (size == 0 || !::GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) return nullptr;
    Json version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
        version["fileVersion"] = dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        version["productVersion"] = dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
        version["fileType"] = fixed->dwFileType;
    }
    DWORD* translation = nullptr;
    if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length)) {
        char text[16];
        // The low word is the language and the high word the code page, so 0x04b00000 prints as
        // "000004b0", the form in which the string tables are named.
        std::snprintf(text, sizeof text, "%04x%04x", LOWORD(*translation), HIWORD(*translation));
        version["translation"] = text;
    }
    for (const char* name : {"ProductName", "FileDescription", "ProductVersion", "Comments", "CompanyName",
                             "LegalCopyright"}) {
        wchar_t* value = nullptr;
        // The strings are looked up in table 000004b0 whatever translation was read above. A name
        // the table lacks is left out of "strings".
        const std::wstring query = L"\\StringFileInfo\\000004b0\\" + toWide(name);
        if (::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
            version["strings"][name] = toUtf8(value);
        }
    }
    return version;
}

#pragma pack(push, 2)
// Packed to 2 bytes because an entry takes 14 bytes in the resource. Default alignment would pad
// it to 16, and each entry after the first would be read from the wrong place.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
struct IconGroup {
    WORD reserved;
    WORD type;
    WORD count;
    // Stands for count entries, which follow one another in the same block.
    IconGroupEntry entries[1];
};
#pragma pack(pop)

// Returns a copy, so the bytes outlive FreeLibrary. A resource that is not there gives an empty
// string.
std::string resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const HRSRC found = ::FindResourceW(module, name, type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    return std::string(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
}

Json resourcesOf(const std::wstring& exe) {
    Json result;
    result["version"] = versionOf(exe);
    // Mapped as data: none of the executable's code runs. When it cannot be mapped, the result
    // holds "version" alone.
    const HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return result;
    const std::string group = resourceBytes(module, MAKEINTRESOURCEW(3), RT_GROUP_ICON);
    result["icons"] = Json::array();
    if (group.size() >= 6) {
        const auto* icons = reinterpret_cast<const IconGroup*>(group.data());
        // The header takes 6 bytes and each entry 14, so a group of 34 bytes yields at most two
        // entries, however many count claims.
        for (WORD i = 0; i < icons->count && 6 + (i + 1) * sizeof(IconGroupEntry) <= group.size(); ++i) {
            const IconGroupEntry& entry = icons->entries[i];
            // An image of 256 pixels is recorded as 0.
            result["icons"].push_back({{"size", entry.width == 0 ? 256 : entry.width},
                                       {"bitsPerPixel", entry.bitsPerPixel},
                                       {"present", !resourceBytes(module, MAKEINTRESOURCEW(entry.id), RT_ICON).empty()}});
        }
    }
    result["manifest"] = resourceBytes(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ::FreeLibrary(module);
    return result;
}

Json selfEffects() {
    Json result;
    // 65001 when a manifest's UTF-8 code page is in force.
    result["codePage"] = ::GetACP();
    const DPI_AWARENESS_CONTEXT context = ::GetThreadDpiAwarenessContext();
    // 0 unaware, 1 system, 2 per monitor.
    result["dpiAwareness"] = static_cast<int>(::GetAwarenessFromDpiAwarenessContext(context));
    // Version 6 of the common controls is the only one that exports TaskDialogIndirect.
    const HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
    // GetModuleHandleW finds only a library already loaded, which is why main calls
    // InitCommonControls first.
    result["commonControls6"] = controls != nullptr && ::GetProcAddress(controls, "TaskDialogIndirect") != nullptr;
    return result;
}

}  // namespace

int main() {
    int count = 0;
    // Taken from the wide command line, so a path with characters outside the code page arrives
    // whole.
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (count < 2) return 2;
    const std::wstring what = args[1];
    ::InitCommonControls();
    const Json result = what == L"--self" ? selfEffects() : resourcesOf(what);
    std::printf("%s\n", result.dump().c_str());
    return 0;
}
