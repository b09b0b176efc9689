#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A tour's server configuration: where the conference signals and which room
// service it joins.
struct TourConfig : VirtualTourEntity {
    std::optional<std::string> ConfigName;
    // JSON list of ICE servers, {"servers":[...]}.
    std::optional<std::string> ICE_Servers;
    std::optional<std::string> SignalingURL;
    std::optional<std::string> PhotonServerURL;
    std::optional<std::string> PhotonAppId;
    std::optional<std::string> PhotonRegion;
    // -1 when the database offers no UDP.
    std::int32_t PhotonUdpPort = 0;
    std::int32_t PhotonWssPort = 0;
};

} // namespace Corvane::Core::Models
