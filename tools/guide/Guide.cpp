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
    // The guide does not play what its guests say, only measures it.
    settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
    settings.PaintVideo = TestPicture::Paint;
    settings.Width = options.width;
    settings.Height = options.height;
    settings.FrameRate = options.frameRate;
    settings.IceAddresses = options.iceAddresses;
    engine = Call::GstMediaEngine::Create(settings);
    Call::CallFactory factory([engine = engine] { return engine; });
    factory.Initialize({}, {});
    network = std::make_shared<Call::WebsocketNetwork>(options.signalingUrl);
    call = factory.CreateCall({options.signalingUrl, true, {}, true, 2}, network);
    Call::MediaConfig media;
    media.IdealWidth = options.width;
    media.IdealHeight = options.height;
    media.IdealFrameRate = options.frameRate;
    media.VideoBitrateKbps = options.bitrateKbps;
    media.UseDataChannels = options.dataChannels;
    call->Configure(media);
    subscription = call->CallEvent.Subscribe([this](const Call::CallEventArgs& e) { happened.push_back(e); });
    call->Listen(options.room);
    Log(fmt::format("streaming {}x{} at {} fps, {} kbit/s, and a {} Hz tone in room {}", options.width,
                    options.height, options.frameRate,
                    options.bitrateKbps.value_or(
                        Call::DefaultVideoBitrateKbps(options.width, options.height, options.frameRate)),
                    options.tone, options.room));
    levelSince = std::chrono::steady_clock::now();
}

void GuideHost::Log(const std::string& line) const {
    if (options.log)
        options.log(line);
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
            if (e.ConnectionId.IsValid())
                Greet(e.ConnectionId);
            break;
        case Call::CallEventType::FrameUpdate:
            Watch(e);
            break;
        case Call::CallEventType::CallEnded:
            End(e.ConnectionId);
            break;
        default:
            break;
        }
    }
    ListenToGuests();
}

void GuideHost::Greet(Call::ConnectionId id) {
    guests.push_back(id);
    seen[id] = Guest{std::chrono::steady_clock::now()};
    Log(fmt::format("guest {} accepted", id.ToString()));
    SendText(id, HostBroadcastText(options.photonId));
    if (!options.sessionId.empty())
        SendText(id, SessionInformationText(options.sessionId, options.userId));
    if (!options.activeSpeakers.empty())
        SendText(id, ActiveSpeakersText(options.activeSpeakers));
}

void GuideHost::Watch(const Call::CallEventArgs& e) {
    auto guest = seen.find(e.ConnectionId);
    if (e.IsLocalFrame || !e.Frame || guest == seen.end())
        return;
    ++guest->second.frames;
    if (e.Frame->Width == guest->second.width && e.Frame->Height == guest->second.height)
        return;
    guest->second.width = e.Frame->Width;
    guest->second.height = e.Frame->Height;
    Log(fmt::format("guest {} sends video {}x{}", e.ConnectionId.ToString(), e.Frame->Width,
                    e.Frame->Height));
}

void GuideHost::End(Call::ConnectionId id) {
    std::erase(guests, id);
    auto guest = seen.find(id);
    if (guest == seen.end())
        return;
    const std::chrono::duration<double> lasted = std::chrono::steady_clock::now() - guest->second.since;
    Log(fmt::format("guest {} ended after {:.0f} s, {} video frames received", id.ToString(), lasted.count(),
                    guest->second.frames));
    seen.erase(guest);
}

// Every guest's voice reaches the one mix: whether anyone is heard is told once a second,
// when it changes.
void GuideHost::ListenToGuests() {
    const auto now = std::chrono::steady_clock::now();
    if (!engine)
        return;
    if (now - levelSince < std::chrono::seconds(1)) {
        levelPeak = std::max(levelPeak, engine->TakeOutputLevel().Peak);
        return;
    }
    const double peak = std::max(levelPeak, engine->TakeOutputLevel().Peak);
    levelSince = now;
    levelPeak = 0;
    // A silent microphone's mix reads 0; the faintest real voice is well above this.
    const bool heard = peak > 0.001;
    if (heard == hearing)
        return;
    hearing = heard;
    Log(heard ? fmt::format("hearing guests (peak {:.2f})", peak) : std::string("guests are silent"));
}

void GuideHost::SendDisconnect(const std::string& reason, Call::ConnectionId id) {
    for (auto guest : guests)
        if (!id.IsValid() || guest == id)
            SendText(guest, DisconnectText(reason));
}

} // namespace Guide
