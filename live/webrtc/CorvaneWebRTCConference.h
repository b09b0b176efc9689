#pragma once
// The session scene's media conference: one call in conference mode over the
// signalling network, listening in the room named by the current session's
// id, through which the device hears and talks with every participant,
// receives the guide's 360-degree stream and the participants' video, and
// exchanges JSON signalling messages (seats, participant synchronisation,
// active speakers, session information, session full).
//
// A singleton component of the session scene; the session watchdog drives it
// through IWebRTCConference. Main thread only: the call is pumped in Update,
// so its events, frames and messages arrive there. The call factory is
// process-wide (real media by default; tests set the loopback factory).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "data/webrtc/guest/GuestBroadcastSignalMessageData.h"
#include "live/interfaces/IConferenceAudio.h"
#include "live/interfaces/IPlayerPositionController.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/webrtc/ActiveSpeakerController.h"
#include "platform/call/ConnectionId.h"
#include "platform/call/FrameProcessor.h"
#include "platform/call/ICall.h"
#include "platform/call/ICallFactory.h"
#include "platform/call/MediaConfig.h"
#include "platform/call/NetworkConfig.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/tasks/Routine.h"

namespace Framework {
class ProfileReader;
}
namespace Corvane::Sessions {
class ISessionService;
}
namespace Corvane::Core::Models {
struct TourConfig;
}

namespace Corvane::WebRTC {

class IWebRTCAudioManager;
class SignalMessageDocument;
class SignalingNetwork;

// Settings of the conference that the tour's configuration does not carry.
struct WebRTCConferenceSettings {
    static constexpr std::string_view ProfileName = "WebRTCConferenceSettings";
    // PEM file of a CA to trust besides the system's (a local signalling server).
    std::string caFile;
    // The local addresses ICE gathers on (a machine with loopback only:
    // "127.0.0.1"); empty: every address of the machine.
    std::vector<std::string> iceAddresses;
    void FromJson(const Framework::ProfileReader& reader);
};

// "Already connecting! ..." and other misuse of the conference.
struct InvalidOperationError : std::logic_error {
    using std::logic_error::logic_error;
};

class CorvaneWebRTCConference final : public Nuvok::VirtualTour::SingletonComponent<CorvaneWebRTCConference>,
                                      public IWebRTCConference,
                                      public IConferenceAudio {
public:
    static constexpr float connectTimeoutDuration = 10.0f;
    static constexpr std::size_t MAX_CODE_LENGTH = 256;
    static constexpr std::string_view sessionFullDisconnectReason = "MAX_PARTICIPANTS_REACHED";
    static constexpr std::string_view KEY_MAX_PARTICIPANTS_REACHED = "DISCONNECT";
    static constexpr std::string_view KEY_GET_PHOTON_ID = "GET_PHOTON_ID";
    static constexpr std::string_view PROTOCOL_GET_PHOTON_ID = "{\"type\":\"GET_PHOTON_ID\"";
    static constexpr std::string_view KEY_QUILL_CLIENT = "KEY_QUILL_CLIENT";
    static constexpr std::string_view KEY_ACTIVE_SPEAKERS = "ACTIVE_SPEAKERS";
    static constexpr std::string_view KEY_SESSION_INFORMATION = "SESSION_INFORMATION";
    static constexpr std::string_view JSON_KEY_is360Source = "is360Source";

    CorvaneWebRTCConference();
    ~CorvaneWebRTCConference() override;
    std::string_view TypeName() const override { return "CorvaneWebRTCConference"; }

    // The factory every conference makes its calls with; the real-media one unless set.
    static void SetCallFactory(std::shared_ptr<Call::ICallFactory> factory);
    static std::shared_ptr<Call::ICallFactory> CallFactory();
    // Applies to every conference connecting afterwards (the settings file).
    static void SetSettings(WebRTCConferenceSettings settings);
    static const WebRTCConferenceSettings& Settings();

    // ---- IWebRTCConference ----
    // Listening in the room, and the room client (when there is one) is in its room.
    bool IsConnected() const override;
    bool IsConnecting() const override { return isConnecting; }
    // Fails with InvalidOperationError while another connect runs; ends false when the
    // component goes away meanwhile.
    Engine::Task<bool> ConnectAsync() override;

    const std::string& RoomName() const { return roomName; }
    // Longer values are cut to MAX_CODE_LENGTH characters.
    void SetRoomName(const std::string& value);
    const std::vector<Call::IceServer>& IceServers() const { return iceServers; }
    const std::string& SignalingUrl() const { return signalingUrl; }
    ActiveSpeakerController& ActiveSpeaker() { return activeSpeakerController; }
    bool HasAccessToSessionAssets() const override;
    // The call while one exists (tests and the statistics reach the peers through it).
    Call::ICall* CurrentCall() const { return mCall.get(); }
    const Call::NetworkConfig& NetworkConfiguration() const { return networkConfig; }
    const Call::MediaConfig& MediaConfiguration() const { return mediaConfig; }

    void SendSignalingMessage(Call::ConnectionId id, const std::string& text);
    void SendGetPhotonMessage(Call::ConnectionId id);
    void SendGuestBroadcast(Call::ConnectionId id,
                            const Core::WebRTC::Guest::GuestBroadcastSignalMessageData& data);
    void SendPlayerPositionChangeRequest(const Seats::PlayerPositionRequestData& data);
    // Every known peer, through the participant list.
    void SetCallVolume(float volume) override;
    void SetCallVolume(float volume, Call::ConnectionId id);
    void toggleMute(bool muted) override;
    void SetVolumeSettings();
    void OnCustomMessage(Call::ConnectionId id, const std::string& text);

    // ---- events ----
    Engine::Event<Call::ConnectionId> NewConnectionCreated;
    Engine::Event<Call::ConnectionId, const Call::ProcessedFrame&> OnUpdateFrame;
    Engine::Event<Call::ConnectionId, const Call::ProcessedFrame&>& UpdateFrameEvent() override {
        return OnUpdateFrame;
    }
    Engine::Event<Call::ConnectionId> OnIs360MessageRecieved;
    Engine::Event<Call::ConnectionId> ConnectionEnded;
    // (room user id, connection id, headset-client flag)
    Engine::Event<const std::string&, Call::ConnectionId, bool> OnPhotonIDUpdate;
    Engine::Event<Call::ConnectionId, const std::string&> OnHostBroadCastMessageRecieved;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReadServerConfiguration();
    // The frames of a connect until it is connected or timed out; bound to this
    // component, so it ends at its first frame after the component is gone.
    Engine::Task<bool> WaitForConnection();
    void Setup();
    void OnCallFactoryReady(Call::ICallFactory& factory);
    void CleanupCall();
    void Call_CallEvent(const Call::CallEventArgs& args);
    void OnNewCall(const Call::CallEventArgs& args);
    void FrameProcessor_FrameProcessed(const Call::ProcessedFrame& frame);
    // The handlers of OnCustomMessage, one for each message type it knows.
    void HandleGetPhotonId(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleHostBroadcast(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleGuestBroadcast(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleUserSynchronization(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleActiveSpeakers(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleSessionInformation(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleSeatBroadcast(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleMaxParticipants(Call::ConnectionId id, const SignalMessageDocument& message);
    void HandleSeatError(Call::ConnectionId id, const SignalMessageDocument& message);
    void QuitFullSession();
    Engine::Routine SetChatVolumeAfter(double seconds);

    std::shared_ptr<SignalingNetwork> signalingNetwork;
    Call::MediaConfig mediaConfig;
    Call::NetworkConfig networkConfig;
    ActiveSpeakerController activeSpeakerController;
    IWebRTCAudioManager* webRTCAudioManager = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
    std::shared_ptr<Core::Models::TourConfig> serverConfiguration;
    std::string signalingUrl;
    std::vector<Call::IceServer> iceServers;
    std::string roomName;
    double connectingStartTime = 0;
    bool isConnecting = false;
    bool isConnected = false;
    bool sessionFullQuitPosted = false;
    bool started = false;
    std::unique_ptr<Call::ICall> mCall;
    Engine::Ref<Call::FrameProcessor> frameProcessor;
    Engine::Connection frameSubscription;
    Engine::Connection callSubscription;
    Engine::Connection customMessageSubscription;
};

} // namespace Corvane::WebRTC
