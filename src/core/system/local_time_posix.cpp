/*
 * Fills LocalTime from localtime_r, which counts years from 1900 and months from 0; when that
 * fails, LocalTime's defaults come back.
 */
#include "core/system/local_time.hpp"

namespace quillion {

LocalTime toLocalTime(std::time_t secondsSinceEpoch) {
    std::tm calendar{};
    if (localtime_r(&secondsSinceEpoch, &calendar) == nullptr) return {};
    return LocalTime{calendar.tm_year + 1900, calendar.tm_mon + 1, calendar.tm_mday,
                     calendar.tm_hour,        calendar.tm_min,     calendar.tm_sec,
                     calendar.tm_gmtoff};
}

}  // namespace quillion
