#include "core/system/local_time.hpp"

#include <windows.h>

namespace quillion {
namespace {

constexpr long long unixEpochAsFileTime = 116444736000000000LL;  // 100 ns steps since 1601
constexpr long long fileTimeStepsPerSecond = 10000000LL;

long long fileTimeSteps(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!::SystemTimeToFileTime(&time, &file)) return 0;
    return (static_cast<long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

}  // namespace

// The zone of the system's settings with its daylight-saving rules, which is what Windows
// users set; the C runtime's TZ handling knows far fewer zones.
LocalTime toLocalTime(std::time_t secondsSinceEpoch) {
    const long long steps = secondsSinceEpoch * fileTimeStepsPerSecond + unixEpochAsFileTime;
    if (steps < 0) return {};
    const FILETIME utcFile{static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&utcFile, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return {};
    }
    const long offset =
        static_cast<long>((fileTimeSteps(local) - fileTimeSteps(utc)) / fileTimeStepsPerSecond);
    return LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                     local.wSecond, offset};
}

}  // namespace quillion
