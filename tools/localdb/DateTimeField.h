#pragma once
// The hosted service's date-time value in raw form, for the demo sessions.
#include <chrono>

#include <nlohmann/json.hpp>

namespace LocalDb {

// {"date": "MM/dd/yyyy", "date_formatted", "hours" (12-hour, two digits), "minutes",
//  "am_pm", "unix_timestamp" (ms), "iso_timestamp" ("yyyy-MM-ddTHH:mm:ss.000Z"),
//  "timestamp" ("MM/dd/yyyy hh:mm AM"), "time" (minutes after midnight)}, all in UTC.
nlohmann::json MakeDateTimeField(std::chrono::system_clock::time_point time);

} // namespace LocalDb
