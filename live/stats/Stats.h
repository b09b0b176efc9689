#pragma once
// The base of a connection report another participant sent: who it is about,
// whether it shows a bad connection, its text for a statistics view, and when
// this device registered it.
//
// Plain data: copied freely; main thread like the controller that keeps it.
#include <stdexcept>
#include <string>

namespace Nuvok::VirtualTour {

// A report that cannot be read: not a JSON object, or a member of the wrong kind.
class StatsReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Stats {
public:
    virtual ~Stats() = default;

    // Seconds on the engine's monotonic clock (Engine::Time::realtimeSinceStartup)
    // when the report was registered, so a change of the wall clock never ages
    // a report. Not part of the JSON.
    double ReceivedAt = 0;

    virtual std::string UserId() const = 0;
    virtual bool IsBadConnection() const = 0;
    // The report as lines of text.
    virtual std::string ToString() const = 0;

protected:
    Stats() = default;
    Stats(const Stats&) = default;
    Stats& operator=(const Stats&) = default;
};

} // namespace Nuvok::VirtualTour
