#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/core/DateTime.h"
#include "data/models/Tour.h"
#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A tour session: one scheduled run of a tour that guests join.
struct CorvaneSession : VirtualTourEntity {
    // Marked UTC by the database reads; the screens show it without conversion.
    DateTime StartsAt;
    DateTime EndsAt;
    std::optional<std::string> TourId;
    // Id of one run of the session, set by the session flow.
    std::optional<std::string> SessionInstanceId;
    bool AllowSpectators = false;
    std::optional<std::string> SpectatorSessionCode;
    // Attached by the caller after reading.
    std::shared_ptr<Models::Tour> Tour;
    std::optional<std::string> PhotonRegion;
    double DurationInMinutes = 0.0;
    std::optional<std::string> MeetingTitle;
    std::optional<std::string> MeetingDescription;
    // -1 for none once read; 0 until a read sets it.
    std::int32_t IconIndex = 0;
    std::optional<std::string> SessionCode;
    std::vector<std::optional<std::string>> AttendeeEmails = std::vector<std::optional<std::string>>(5);
    std::optional<std::string> TourGuideId;
    std::optional<std::string> TourGuideIdentifier;
    std::optional<std::string> SessionType;
    bool SessionAsssetAllowed = true;
    bool SessionCollab = true;
    bool IsRecordingSession = false;
};

} // namespace Corvane::Core::Models
