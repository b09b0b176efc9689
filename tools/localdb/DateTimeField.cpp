#include "tools/localdb/DateTimeField.h"

#include <fmt/format.h>

#include <ctime>

namespace LocalDb {

nlohmann::json MakeDateTimeField(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto seconds = floor<std::chrono::seconds>(time);
    std::time_t t = system_clock::to_time_t(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    int hour12 = utc.tm_hour % 12 == 0 ? 12 : utc.tm_hour % 12;
    const char* amPm = utc.tm_hour < 12 ? "AM" : "PM";
    std::string date = fmt::format("{:02}/{:02}/{:04}", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
    std::string hours = fmt::format("{:02}", hour12);
    std::string minutes = fmt::format("{:02}", utc.tm_min);
    return {
        {"date", date},
        {"date_formatted", date},
        {"hours", hours},
        {"minutes", minutes},
        {"am_pm", amPm},
        {"unix_timestamp", duration_cast<milliseconds>(seconds.time_since_epoch()).count()},
        {"iso_timestamp", fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", utc.tm_year + 1900,
                                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec)},
        {"timestamp", fmt::format("{} {}:{} {}", date, hours, minutes, amPm)},
        {"time", utc.tm_hour * 60 + utc.tm_min},
    };
}

} // namespace LocalDb
