#pragma once
#include <optional>
#include <string>

#include "data/core/DateTime.h"
#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

struct TourRecording : VirtualTourEntity {
    std::optional<std::string> RecordingName;
    std::optional<std::string> TourGuide;
    std::optional<std::string> name;
    DateTime Time;
    std::optional<std::string> RecordingNotes;
    std::optional<std::string> DownloadUrl;
    std::optional<std::string> StreamingUrl;
    std::optional<std::string> RandomCode;
    std::optional<std::string> RecordingCode;
    std::optional<std::string> thumbnailURL;
    bool isPublic = false;
    std::optional<std::string> TourProvider;
    std::optional<std::string> TourProviderLogURL;
};

} // namespace Corvane::Core::Models
