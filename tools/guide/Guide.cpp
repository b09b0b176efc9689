#include "tools/guide/Guide.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/call/CallFactory.h"
#include "platform/call/Utf16.h"
#include "platform/call/WebsocketNetwork.h"
#include "tools/guide/TestPicture.h"

namespace Guide {

using nlohmann::ordered_json;

std::string HostBroadcastText(const std::string& photonId) {
    return ordered_json{{"type", "QUILL_BROADCAST_HOST"}, {"photonId", photonId}}.dump();
}

std::string SessionInformationText(const std::string& sessionId, const std::string& userId) {
    return ordered_json{{"type", "SESSION_INFORMATION"}, {"SessionId", sessionId}, {"UserId", userId}}.dump();
}

std::string ActiveSpeakersText(const std::vector<std::string>& userIds) {
    auto speakers = ordered_json::array();
    for (const auto& id : userIds)
        speakers.push_back(ordered_json{{"id", id}, {"volumes", ordered_json::array()}});
    return ordered_json{{"type", "ACTIVE_SPEAKERS"}, {"data", speakers.dump()}}.dump();
}

std::string DisconnectText(const std::string& reason) {
    return ordered_json{{"type", "DISCONNECT"}, {"reason", reason}}.dump();
}

GuideHost::GuideHost(GuideOptions o) : options(std::move(o)) {}

GuideHost::~GuideHost() {
    if (call)
        call->Dispose();
}

void GuideHost::Start() {
    Call::GstMediaSettings settings;
    settings.AudioSource =
        fmt::format("audiotestsrc is-live=true wave=sine freq={} volume=0.3", options.tone);
    // The guide does not play what its guests say.
    settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
    settings.PaintVideo = TestPicture::Paint;
    settings.Width = options.width;
    settings.Height = options.height;
    settings.FrameRate = options.frameRate;
    settings.IceAddresses = options.iceAddresses;
    auto engine = Call::GstMediaEngine::Create(settings);
    Call::CallFactory factory([engine] { return engine; });
    factory.Initialize({}, {});
    network = std::make_shared<Call::WebsocketNetwork>(options.signalingUrl);
    call = factory.CreateCall({options.signalingUrl, true, {}, true, 2}, network);
    Call::MediaConfig media;
    media.IdealWidth = options.width;
    media.IdealHeight = options.height;
    media.IdealFrameRate = options.frameRate;
    call->Configure(media);
    subscription = call->CallEvent.Subscribe([this](const Call::CallEventArgs& e) { happened.push_back(e); });
    call->Listen(options.room);
}

void GuideHost::SendText(Call::ConnectionId id, const std::string& text) {
    // Application messages travel behind one blank.
    auto bytes = Call::Utf16LE::Encode(" " + text);
    network->SendData(id, bytes.data(), 0, bytes.size(), true);
}

void GuideHost::Update() {
    if (!call)
        return;
    call->Update();
    for (auto& e : std::exchange(happened, {})) {
        switch (e.Type) {
        case Call::CallEventType::WaitForIncomingCall:
            listening = true;
            break;
        case Call::CallEventType::ListeningFailed:
        case Call::CallEventType::ConnectionFailed:
            failed = true;
            break;
        case Call::CallEventType::CallAccepted:
            if (!e.ConnectionId.IsValid())
                break;
            guests.push_back(e.ConnectionId);
            SendText(e.ConnectionId, HostBroadcastText(options.photonId));
            if (!options.sessionId.empty())
                SendText(e.ConnectionId, SessionInformationText(options.sessionId, options.userId));
            if (!options.activeSpeakers.empty())
                SendText(e.ConnectionId, ActiveSpeakersText(options.activeSpeakers));
            break;
        case Call::CallEventType::CallEnded:
            std::erase(guests, e.ConnectionId);
            break;
        default:
            break;
        }
    }
}

void GuideHost::SendDisconnect(const std::string& reason, Call::ConnectionId id) {
    for (auto guest : guests)
        if (!id.IsValid() || guest == id)
            SendText(guest, DisconnectText(reason));
}

} // namespace Guide
