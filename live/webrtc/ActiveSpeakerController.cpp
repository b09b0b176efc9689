/*
 * Turns a speakers announcement into a list and compares it with the current one, raising
 * ActiveSpeakerChanged when the comparison finds a difference. Text and already parsed messages
 * meet in Handle, where reading finishes before any member is touched, so a failed read leaves the
 * old state whole.
 */
#include "live/webrtc/ActiveSpeakerController.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"
#include "live/webrtc/WebRTCJson.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::WebRTC {

std::vector<ActiveSpeakerInfo> ActiveSpeakerController::ParseSpeakers(std::string_view text) {
    return ReadSpeakers(nlohmann::json::parse(text));
}

std::vector<ActiveSpeakerInfo> ActiveSpeakerController::ReadSpeakers(const nlohmann::json& message) {
    if (!message.is_object())
        throw std::runtime_error("An active speakers message must be a JSON object.");
    ActiveSpeakersMessage parsed;
    parsed.type = Core::JsonRead::OptionalString(message, "type");
    const auto* data = Core::JsonRead::Find(message, "data");
    if (!data || !data->is_string())
        throw std::runtime_error("An active speakers message must carry its list as text in \"data\".");
    parsed.data = data->get<std::string>();
    // The list is JSON inside a JSON string, so it takes a second parse: "data" holds text such as
    // [{"id":"7"}], not the array itself.
    const auto list = nlohmann::json::parse(*parsed.data);
    if (!list.is_array())
        throw std::runtime_error("The list of active speakers must be a JSON array.");
    std::vector<ActiveSpeakerInfo> speakers;
    for (const auto& entry : list) {
        // One malformed entry rejects the whole message, whereas a missing id leaves UserId empty
        // and volumes that do not read as integers are skipped.
        if (!entry.is_object())
            throw std::runtime_error("An active speaker must be a JSON object.");
        ActiveSpeakerInfo info;
        info.UserId = Core::JsonRead::OptionalString(entry, "id");
        if (const auto* volumes = Core::JsonRead::Find(entry, "volumes"); volumes && volumes->is_array())
            for (const auto& v : *volumes)
                if (auto n = Core::JsonRead::AsInt32(v))
                    info.volumes.push_back(*n);
        speakers.push_back(std::move(info));
    }
    return speakers;
}

void ActiveSpeakerController::HandleActiveSpeakersSignalingMessage(std::string_view text) {
    nlohmann::json message;
    try {
        message = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return;
    }
    Handle(message);
}

void ActiveSpeakerController::HandleActiveSpeakersSignalingMessage(const SignalMessageDocument& message) {
    Handle(message.Value());
}

void ActiveSpeakerController::Handle(const nlohmann::json& message) {
    std::vector<ActiveSpeakerInfo> speakers;
    try {
        speakers = ReadSpeakers(message);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return;
    }
    const auto known = [this](const ActiveSpeakerInfo& info) {
        return std::any_of(
            activeSpeakers.begin(), activeSpeakers.end(),
            [&info](const ActiveSpeakerInfo& current) { return current.UserId == info.UserId; });
    };
    // Order does not count: going from [A, B] to [B, A] is no change, going from [A] to [A, B] is
    // one by size, and from [A] to [B] by an unknown id.
    const bool changed =
        speakers.size() != activeSpeakers.size() || !std::all_of(speakers.begin(), speakers.end(), known);
    // Set before the early return, so after [A, B] becomes [B, A] the active speaker is B although
    // no event is raised.
    activeSpeakerUserId = speakers.empty() ? std::nullopt : speakers.front().UserId;
    if (!changed)
        return;
    // The list is stored before the event, so listeners that query this object see the new
    // speakers.
    activeSpeakers = std::move(speakers);
    ActiveSpeakerChanged(activeSpeakerUserId);
}

// Raises no event; ConnectAsync uses it to start a connection with no speakers.
void ActiveSpeakerController::ResetActiveSpeaker() {
    activeSpeakers.clear();
    activeSpeakerUserId.reset();
}

} // namespace Corvane::WebRTC
