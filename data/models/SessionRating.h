#pragma once
#include <optional>
#include <string>

namespace Corvane::Core::Models {

// A guest's rating of a session; a value, copied on assignment.
struct SessionRating {
    std::optional<std::string> SessionId;
    std::optional<std::string> SessionInstanceId;
    std::optional<std::string> UserId;
    std::optional<std::string> Username;
    std::optional<std::string> HostId;
    std::optional<std::string> AccountId;
    bool DidLike = false;
    bool DidNotHearHost = false;
    bool DidNotHearOthers = false;
    bool HadPoorAudio = false;
    bool HadQuietAudio = false;
    bool HadPoorVideo = false;
    bool HadVideoLag = false;
    bool HadVideoFreeze = false;
    bool DidNotLikeControls = false;
    bool CouldNotShareVideo = false;
};

} // namespace Corvane::Core::Models
