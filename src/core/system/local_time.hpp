#pragma once
// The calendar reading of an instant in the machine's time zone; one implementation per
// platform (local_time_posix.cpp, local_time_win.cpp).
#include <ctime>

namespace quillion {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long offsetSeconds = 0;  // east of UTC
};

LocalTime toLocalTime(std::time_t secondsSinceEpoch);

}  // namespace quillion
