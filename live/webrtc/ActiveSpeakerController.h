#pragma once
// The active speakers the conference server announces ("ACTIVE_SPEAKERS"):
// the current list, the first of it as the active speaker, and an event when
// the set of speakers changes. Owned by the conference; main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/base/Event.h"

namespace Corvane::WebRTC {

class SignalMessageDocument;

struct ActiveSpeakerInfo {
    // "id": the speaker's room user id.
    std::optional<std::string> UserId;
    // "volumes": not used further.
    std::vector<int> volumes;
};

// {"type": ..., "data": text holding a JSON array of ActiveSpeakerInfo}.
struct ActiveSpeakersMessage {
    std::optional<std::string> type;
    std::optional<std::string> data;
};

class ActiveSpeakerController {
public:
    const std::optional<std::string>& ActiveSpeakerUserId() const { return activeSpeakerUserId; }
    const std::vector<ActiveSpeakerInfo>& ActiveSpeakers() const { return activeSpeakers; }

    // A message whose list or text cannot be read is logged and changes nothing.
    void HandleActiveSpeakersSignalingMessage(std::string_view text);
    // The same for a message already read from its text.
    void HandleActiveSpeakersSignalingMessage(const SignalMessageDocument& message);
    void ResetActiveSpeaker();

    // The new active speaker (none for an empty list); raised only when the set changed.
    Engine::Event<const std::optional<std::string>&> ActiveSpeakerChanged;

    // Throws std::runtime_error (or a JSON error) when the text is not such a message.
    static std::vector<ActiveSpeakerInfo> ParseSpeakers(std::string_view text);

private:
    static std::vector<ActiveSpeakerInfo> ReadSpeakers(const nlohmann::json& message);
    void Handle(const nlohmann::json& message);

    std::vector<ActiveSpeakerInfo> activeSpeakers;
    std::optional<std::string> activeSpeakerUserId;
};

} // namespace Corvane::WebRTC
