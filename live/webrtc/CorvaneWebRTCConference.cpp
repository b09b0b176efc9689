/*
 * Runs the session's conference call: it reads the server configuration, builds a call and a
 * signaling network, listens in the room named after the session, and passes frames, peers and
 * messages on to the visitor list, the seats and the session. ConnectAsync rebuilds everything
 * from scratch and then waits, frame by frame, for an event to set isConnected. Update pumps the
 * call, and its events come back through Call_CallEvent. Messages from the signaling network and
 * from the call itself share one dispatcher, OnCustomMessage. Being connected also depends on the
 * Photon room client.
 */
#include "live/webrtc/CorvaneWebRTCConference.h"

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "data/models/CorvaneSession.h"
#include "data/models/TourConfig.h"
#include "data/webrtc/MaxParticipantsSignalMessage.h"
#include "data/webrtc/UserSynchronizationSignalMessage.h"
#include "data/webrtc/host/HostBroadcastSignalMessageData.h"
#include "live/interfaces/IChatVolumeController.h"
#include "live/interfaces/IMediaConfigProvider.h"
#include "live/interfaces/IMicrophoneControls.h"
#include "live/interfaces/IWebRTCAudioManager.h"
#include "live/photon/PhotonManager.h"
#include "live/webrtc/SessionInformationSignalMessageData.h"
#include "live/webrtc/SignalLogText.h"
#include "live/webrtc/SignalingNetwork.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "live/webrtc/WebRTCJson.h"
#include "platform/call/CallFactory.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::WebRTC {

namespace {

// Null both when there is no registry and when the service is not registered, so callers need a
// single check.
template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

template <typename I> I* LookupProvider() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetDataProvider<I>() : nullptr;
}

// Held outside the component, so one factory serves every conference instance and survives scene
// changes.
std::shared_ptr<Call::ICallFactory>& Factory() {
    static std::shared_ptr<Call::ICallFactory> factory;
    return factory;
}

WebRTCConferenceSettings& ConferenceSettings() {
    static WebRTCConferenceSettings settings;
    return settings;
}

// A message of a known type whose body could not be read: dropped, and said so.
void LogUnreadable(const SignalMessageDocument& message) {
    Engine::Debug::LogException(std::runtime_error(fmt::format(
        "The {0} signaling message could not be read and was dropped.", message.Type().value_or(""))));
}

// The announcement opens with the type that the peers' dispatchers answer to.
constexpr bool OpensWithType(std::string_view protocol, std::string_view type) {
    // The opening is 9 characters, so a type of 5 makes a protocol text of 9 + 5 + 1 = 15. There
    // is no closing brace, because SendGetPhotonMessage appends further fields to it.
    constexpr std::string_view prefix = "{\"type\":\"";
    return protocol.size() == prefix.size() + type.size() + 1 && protocol.starts_with(prefix) &&
           protocol.substr(prefix.size(), type.size()) == type && protocol.ends_with('"');
}
static_assert(OpensWithType(CorvaneWebRTCConference::PROTOCOL_GET_PHOTON_ID,
                            CorvaneWebRTCConference::KEY_GET_PHOTON_ID));

// The next frame; false instead of a cancellation when the frame loop shuts
// down, which a task bound to its owner could not tell from the owner's going.
Engine::Task<bool> NextFrameUnlessShuttingDown() {
    try {
        co_await Engine::NextFrame();
        co_return true;
    } catch (const Engine::OperationCanceled&) {
        co_return false;
    }
}

} // namespace

void WebRTCConferenceSettings::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("caFile", caFile);
    reader.Read("iceAddresses", iceAddresses);
}

CorvaneWebRTCConference::CorvaneWebRTCConference() = default;

// CleanupCall empties mCall, so this matters when the object goes without OnDestroy having run.
CorvaneWebRTCConference::~CorvaneWebRTCConference() {
    if (mCall)
        mCall->Dispose();
}

void CorvaneWebRTCConference::SetCallFactory(std::shared_ptr<Call::ICallFactory> factory) {
    // Passing null makes the next CallFactory call build the default factory.
    Factory() = std::move(factory);
}

std::shared_ptr<Call::ICallFactory> CorvaneWebRTCConference::CallFactory() {
    if (!Factory()) {
        Call::GstMediaSettings media;
        // Read once, when the default factory is built, and copied into its lambda; later changes
        // to iceAddresses do not reach a factory that already exists.
        media.IceAddresses = Settings().iceAddresses;
        Factory() =
            std::make_shared<Call::CallFactory>([media] { return Call::GstMediaEngine::Create(media); });
    }
    return Factory();
}

void CorvaneWebRTCConference::SetSettings(WebRTCConferenceSettings settings) {
    ConferenceSettings() = std::move(settings);
}

const WebRTCConferenceSettings& CorvaneWebRTCConference::Settings() {
    return ConferenceSettings();
}

void CorvaneWebRTCConference::Awake() {
    SingletonComponent::Awake();
    // A second conference stops here, before it adds a frame processor or subscribes to anything.
    if (Instance() != this)
        return;
    webRTCAudioManager = LookupProvider<IWebRTCAudioManager>();
    sessionService = Lookup<Sessions::ISessionService>();
    auto* processor = gameObject()->GetComponent<Call::FrameProcessor>();
    if (!processor)
        processor = gameObject()->AddComponent<Call::FrameProcessor>();
    frameProcessor = processor;
    // The lambda holds a bare this, which is why OnDestroy disconnects the subscription.
    frameSubscription = processor->FrameProcessed.Subscribe(
        [this](const Call::ProcessedFrame& f) { FrameProcessor_FrameProcessed(f); });
    auto* provider = LookupProvider<IMediaConfigProvider>();
    mediaConfig = provider ? provider->GetMediaConfig() : MediaConfigDefaults();
}

void CorvaneWebRTCConference::Start() {
    // ConnectAsync may already have run this, so the engine's own call must then do nothing.
    if (started)
        return;
    started = true;
    // Looked up again because the service may have been registered after Awake.
    sessionService = Lookup<Sessions::ISessionService>();
    if (!sessionService) {
        Engine::Debug::LogError("CorvaneWebRTCConference requires the ISessionService to be active.");
        return;
    }
    ReadServerConfiguration();
}

void CorvaneWebRTCConference::ReadServerConfiguration() {
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    serverConfiguration = session && session->Tour ? session->Tour->ServerConfiguration : nullptr;
    // Returning here leaves the URL, the ICE servers and the room name as they were.
    if (!serverConfiguration) {
        Engine::Debug::LogError("Server configuration not found for sesison " +
                                (session && session->SessionCode ? *session->SessionCode : std::string()) +
                                ".");
        return;
    }
    // A missing URL becomes empty text, and a missing or unreadable server list becomes an empty
    // list, so nothing from an earlier session is kept.
    signalingUrl = serverConfiguration->SignalingURL.value_or("");
    iceServers = WebRTCJson::ReadIceServers(serverConfiguration->ICE_Servers.value_or(""))
                     .value_or(std::vector<Call::IceServer>{});
    SetRoomName(session->Id.value_or(""));
}

void CorvaneWebRTCConference::SetRoomName(const std::string& value) {
    if (value == roomName)
        return;
    // The limit counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit, and an
    // emoji beyond the basic plane is four bytes but two units.
    roomName = Engine::Utf8::LengthUtf16(value) > MAX_CODE_LENGTH
                   ? Engine::Utf8::TruncateUtf16(value, MAX_CODE_LENGTH)
                   : value;
}

bool CorvaneWebRTCConference::IsConnected() const {
    if (!isConnected)
        return false;
    // Read at once rather than at this component's next update: the room client may
    // have dropped out earlier in this very frame.
    auto* photon = Photon::PhotonManager::Instance();
    // Without a PhotonManager the call's own flag decides alone.
    return !photon || photon->IsConnected();
}

bool CorvaneWebRTCConference::HasAccessToSessionAssets() const {
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    return session && session->SessionAsssetAllowed;
}

// Rebuilds the connection and returns whether it came up. The order matters: Start supplies the
// URL, servers and room name, the old call is torn down before Setup replaces it, and listening
// needs the new call. One attempt at a time; a second one throws while isConnecting is set.
Engine::Task<bool> CorvaneWebRTCConference::ConnectAsync() {
    if (isConnecting)
        throw InvalidOperationError("Already connecting! Please wait for the process to finish.");
    isConnecting = true;
    isConnected = false;
    // WaitForConnection measures its timeout from here, so the setup time counts too.
    connectingStartTime = Engine::Time::time();
    // A connect asked for in the frame the scene loaded comes before Start.
    if (!started)
        Start();

    if (auto* list = WebRTCGuestVisitorList::Instance())
        list->Initialize();
    CleanupCall();
    activeSpeakerController.ResetActiveSpeaker();

    Setup();
    if (mCall)
        mCall->Listen(roomName);

    // The wait is a separate task because that one is bound to the component. When the component
    // goes, the cancellation surfaces in the await below, where it becomes a plain false.
    auto waiting = WaitForConnection();
    try {
        const bool connected = co_await std::move(waiting);
        co_return connected;
    } catch (const Engine::OperationCanceled&) {
        // The component went away meanwhile; nothing of it is touched here.
        co_return false;
    }
}

Engine::Task<bool> CorvaneWebRTCConference::WaitForConnection() {
    // From here on the loop may touch members after each frame, since the binding cancels the task
    // once the component is gone.
    co_await Engine::BindToOwner(Engine::Ref<CorvaneWebRTCConference>(this));
    while (true) {
        auto frame = NextFrameUnlessShuttingDown();
        if (!co_await std::move(frame)) {
            isConnecting = false;
            co_return false;
        }
        // The comparison is strict, so a frame that falls exactly on the limit still waits one
        // more.
        if (isConnected || Engine::Time::time() - connectingStartTime > connectTimeoutDuration)
            break;
    }
    isConnecting = false;
    // Asks IsConnected() instead of returning the flag, so a room client that dropped out during
    // the wait makes the result false.
    co_return IsConnected();
}

// Builds the signaling network and the call. It expects CleanupCall to have run, since it
// overwrites both members and their subscriptions.
void CorvaneWebRTCConference::Setup() {
    auto factory = CallFactory();
    // A headset would get its hardware-accelerated configuration here; this platform has none to give.
    factory->SetLogLevel(Call::CallLogLevel::Warning);
    // The ready callback fills networkConfig, which the network and the call below read, so it has
    // to have run by then for the current URL and ICE servers to count. Both callbacks hold the
    // factory, keeping it alive until they are released.
    factory->Initialize([this, factory] { OnCallFactoryReady(*factory); },
                        [this, factory](const std::string& error) {
                            (void)factory;
                            Engine::Debug::LogError(std::string(TypeName()) + " can't start. The " +
                                                    "CallFactory" +
                                                    " failed to initialize with following error: " + error);
                        });

    Call::WebsocketNetworkSettings settings;
    settings.caFile = Settings().caFile;
    signalingNetwork = std::make_shared<SignalingNetwork>(networkConfig.SignalingUrl, settings);
    // Messages from the server arrive here; those sent over the call arrive as Message events.
    // Both go to OnCustomMessage.
    customMessageSubscription = signalingNetwork->CustomMessage.Subscribe(
        [this](Call::ConnectionId id, const std::string& text) { OnCustomMessage(id, text); });

    mCall = factory->CreateCall(networkConfig, signalingNetwork);
    if (!mCall) {
        Engine::Debug::LogError("Failed to create the call");
        return;
    }
    // Subscribed before Configure, so events the configuration may cause are not missed.
    callSubscription =
        mCall->CallEvent.Subscribe([this](const Call::CallEventArgs& e) { Call_CallEvent(e); });
    mCall->SetLocalFrameEvents(false);
    const Call::MediaConfig copy = mediaConfig;
    mCall->Configure(copy);
}

// Copies what ReadServerConfiguration stored into the network configuration, so Start must have
// run first; ConnectAsync sees to that.
void CorvaneWebRTCConference::OnCallFactoryReady(Call::ICallFactory& factory) {
    mediaConfig.VideoDeviceName = factory.DefaultVideoDevice();
    networkConfig.SignalingUrl = signalingUrl;
    networkConfig.IsConference = true;
    networkConfig.IceServers = iceServers;
    networkConfig.KeepSignalingAlive = true;
    networkConfig.MaxIceRestartCount = 2;
}

// Subscriptions are cut before each object is disposed, so nothing raised during disposal comes
// back into this component. The call goes before the signaling network it was created with. Each
// step tests its object, so a repeated run does nothing.
void CorvaneWebRTCConference::CleanupCall() {
    callSubscription.Disconnect();
    if (mCall) {
        mCall->Dispose();
        mCall.reset();
    }
    customMessageSubscription.Disconnect();
    if (signalingNetwork) {
        signalingNetwork->Dispose();
        signalingNetwork.reset();
    }
}

void CorvaneWebRTCConference::Update() {
    // Call events, and with them most of the handlers below, run inside this pump, so a handler
    // must not destroy the call; QuitFullSession posts its work for that reason.
    if (mCall)
        mCall->Update();
    auto* photon = Photon::PhotonManager::Instance();
    // The flag stays down after the room client returns; it takes a new WaitForIncomingCall event
    // to raise it.
    if (photon && !photon->IsConnected())
        isConnected = false;
}

void CorvaneWebRTCConference::Call_CallEvent(const Call::CallEventArgs& args) {
    switch (args.Type) {
    case Call::CallEventType::WaitForIncomingCall:
        // The room is being listened to, which is what WaitForConnection is waiting for; no peer
        // has to be present.
        isConnected = true;
        break;
    case Call::CallEventType::CallAccepted:
        OnNewCall(args);
        break;
    case Call::CallEventType::CallEnded:
        // The processor drops the connection's state before ConnectionEnded tells the listeners.
        if (auto* processor = frameProcessor.Get())
            processor->Forget(args.ConnectionId);
        ConnectionEnded(args.ConnectionId);
        break;
    case Call::CallEventType::FrameUpdate:
        if (auto* processor = frameProcessor.Get())
            processor->ProcessFrame(args);
        break;
    case Call::CallEventType::Message:
        OnCustomMessage(args.ConnectionId, args.Text);
        break;
    case Call::CallEventType::ConnectionFailed:
    case Call::CallEventType::ListeningFailed:
        // Clears the flag but does not end a running wait, which goes on until listening succeeds
        // or the timeout passes.
        isConnected = false;
        break;
    default:
        break;
    }
}

void CorvaneWebRTCConference::OnNewCall(const Call::CallEventArgs& args) {
    SetVolumeSettings();
    if (args.ConnectionId.IsValid())
        NewConnectionCreated(args.ConnectionId);
    if (webRTCAudioManager)
        webRTCAudioManager->SetInCallAudioMode();
}

void CorvaneWebRTCConference::SetVolumeSettings() {
    if (auto* microphone = Sessions::InstanceLocator<IMicrophoneControls>::Find())
        toggleMute(microphone->IsMuted());
    if (webRTCAudioManager)
        webRTCAudioManager->RestorePlatformAudioDefaults();
    // The chat volume follows a second later, after the audio manager has put its defaults back.
    // Each accepted call starts its own delay, so calls at 0 s and 0.4 s set it at about 1.0 s and
    // 1.4 s.
    StartRoutine(SetChatVolumeAfter(1.0));
}

Engine::Routine CorvaneWebRTCConference::SetChatVolumeAfter(double seconds) {
    co_await Engine::WaitForSeconds(seconds);
    // Read after the wait, so a volume changed during that second is the one applied.
    if (auto* volume = Sessions::InstanceLocator<IChatVolumeController>::Find())
        SetCallVolume(volume->EffectiveVolume());
}

void CorvaneWebRTCConference::FrameProcessor_FrameProcessed(const Call::ProcessedFrame& frame) {
    auto* list = WebRTCGuestVisitorList::Instance();
    // For a web client host the 360 notice goes out ahead of every frame, so listeners hear of the
    // kind of source before the picture.
    if (list && list->isWebClientHost(frame.ConnectionId))
        OnIs360MessageRecieved(frame.ConnectionId);
    OnUpdateFrame(frame.ConnectionId, frame);
}

// Goes through the visitor list instead of the call; the overload with an id sets one peer's
// volume on the call directly.
void CorvaneWebRTCConference::SetCallVolume(float volume) {
    if (auto* list = WebRTCGuestVisitorList::Instance())
        list->setCallVolume(volume);
}

void CorvaneWebRTCConference::SetCallVolume(float volume, Call::ConnectionId id) {
    if (mCall)
        mCall->SetVolume(volume, id);
}

void CorvaneWebRTCConference::toggleMute(bool muted) {
    if (mCall)
        mCall->SetMute(muted);
}

// Without a signaling network, before a connect or after cleanup, the message is dropped silently.
void CorvaneWebRTCConference::SendSignalingMessage(Call::ConnectionId id, const std::string& text) {
    if (signalingNetwork)
        signalingNetwork->SendCustomMessage(id, text);
}

void CorvaneWebRTCConference::SendGetPhotonMessage(Call::ConnectionId id) {
    auto* photon = Photon::PhotonManager::Instance();
    // The protocol text brings the opening brace and the type, and the doubled brace at the end
    // prints as one. Actor number 7 thus gives the type, the photon id field with "7" and the
    // quill flag with "true", all as text; without a PhotonManager the number is 0.
    const std::string text =
        fmt::format(R"({0},"{1}":"{2}","{3}":"true"}})", PROTOCOL_GET_PHOTON_ID, WebRTCJson::FIELD_PHOTON_ID,
                    photon ? photon->LocalActorNumber() : 0, KEY_QUILL_CLIENT);
    // Sent over signaling and over the call, so a peer can get it twice; handlers have to bear the
    // repeat.
    SendSignalingMessage(id, text);
    if (mCall)
        mCall->Send(text, true, id);
}

void CorvaneWebRTCConference::SendGuestBroadcast(
    Call::ConnectionId id, const Core::WebRTC::Guest::GuestBroadcastSignalMessageData& data) {
    const std::string text = data.ToJson();
    SendSignalingMessage(id, text);
    if (mCall)
        mCall->Send(text, true, id);
}

// Travels over signaling alone, under the connection id of the local entry in the visitor list;
// without such an entry the request is dropped.
void CorvaneWebRTCConference::SendPlayerPositionChangeRequest(const Seats::PlayerPositionRequestData& data) {
    auto* list = WebRTCGuestVisitorList::Instance();
    auto peer = list ? list->TryGetLocal() : nullptr;
    if (peer)
        SendSignalingMessage(peer->id, data.ToJson());
}

// Finds the handler for a message by its type, whichever channel brought it. Text without a type
// is ignored without a log entry.
void CorvaneWebRTCConference::OnCustomMessage(Call::ConnectionId id, const std::string& text) {
    const SignalMessageDocument message(text);
    const auto& type = message.Type();
    if (!type || type->empty())
        return;
    using Handler = void (CorvaneWebRTCConference::*)(Call::ConnectionId, const SignalMessageDocument&);
    // A new message type needs a row here and a handler with the Handler signature. The table is
    // constexpr, so the type names must be compile-time constants.
    struct Route {
        std::string_view type;
        Handler handler;
    };
    // Exact comparisons: every type a peer or the server may send, and who reads it.
    static constexpr Route routes[] = {
        {KEY_GET_PHOTON_ID, &CorvaneWebRTCConference::HandleGetPhotonId},
        {Core::WebRTC::Host::HostBroadcastSignalMessageData::QUILL_BROADCAST_HOST,
         &CorvaneWebRTCConference::HandleHostBroadcast},
        {Core::WebRTC::Guest::GuestBroadcastSignalMessageData::QUILL_BROADCAST_Guest,
         &CorvaneWebRTCConference::HandleGuestBroadcast},
        {Core::WebRTC::UserSynchronizationSignalMessage::USER_SYNCHRONIZATION,
         &CorvaneWebRTCConference::HandleUserSynchronization},
        {KEY_ACTIVE_SPEAKERS, &CorvaneWebRTCConference::HandleActiveSpeakers},
        {KEY_SESSION_INFORMATION, &CorvaneWebRTCConference::HandleSessionInformation},
        {Seats::IPlayerPositionController::SeatBroadcastTypeCode,
         &CorvaneWebRTCConference::HandleSeatBroadcast},
        {KEY_MAX_PARTICIPANTS_REACHED, &CorvaneWebRTCConference::HandleMaxParticipants},
        {Seats::IPlayerPositionController::SeatErrorTypeCode, &CorvaneWebRTCConference::HandleSeatError},
    };
    for (const auto& route : routes) {
        if (*type == route.type) {
            (this->*route.handler)(id, message);
            return;
        }
    }
    // The text is masked before it reaches the log; keep that when changing this line.
    Engine::Debug::Log("Received unhandled signaling message of type " + *type +
                       ". Message content: " + MaskSignalText(text));
}

void CorvaneWebRTCConference::HandleGetPhotonId(Call::ConnectionId id, const SignalMessageDocument& message) {
    const auto photonId = WebRTCJson::GetPhotonId(message);
    // A peer without a usable room number sends blank text or "-1"; that is ignored quietly,
    // unlike a bad flag, which is logged.
    if (!photonId || Engine::Utf8::IsBlank(*photonId) || *photonId == "-1")
        return;
    const auto quill =
        WebRTCJson::ParseBoolText(WebRTCJson::GetMessageKeyValueBool(message, KEY_QUILL_CLIENT));
    if (!quill) {
        LogUnreadable(message);
        return;
    }
    // The id stays text: a message with "7" and a true flag reports "7" for this connection as a
    // quill client.
    OnPhotonIDUpdate(*photonId, id, *quill);
}

void CorvaneWebRTCConference::HandleHostBroadcast(Call::ConnectionId id,
                                                  const SignalMessageDocument& message) {
    // A host broadcast without a photon id is skipped; otherwise listeners get the raw text and do
    // their own reading.
    if (WebRTCJson::GetFieldExist(message, WebRTCJson::FIELD_PHOTON_ID))
        OnHostBroadCastMessageRecieved(id, std::string(message.Text()));
}

void CorvaneWebRTCConference::HandleGuestBroadcast(Call::ConnectionId id,
                                                   const SignalMessageDocument& message) {
    auto data = Core::WebRTC::Guest::GuestBroadcastSignalMessageData::FromJsonObject(message.Value());
    if (!data) {
        LogUnreadable(message);
        return;
    }
    if (auto* list = WebRTCGuestVisitorList::Instance())
        list->SynchronizeQuillClient(id, *data);
}

void CorvaneWebRTCConference::HandleUserSynchronization(Call::ConnectionId id,
                                                        const SignalMessageDocument& message) {
    auto synchronization = Core::WebRTC::UserSynchronizationSignalMessage::FromJsonObject(message.Value());
    if (!synchronization) {
        LogUnreadable(message);
        return;
    }
    // The list is brought up to date before the 360 notice, so listeners to that notice find the
    // synchronized entry.
    if (auto* list = WebRTCGuestVisitorList::Instance())
        list->SynchronizeClient(id, *synchronization);
    if (synchronization->Info && synchronization->Info->Is360Source)
        OnIs360MessageRecieved(id);
}

void CorvaneWebRTCConference::HandleActiveSpeakers(Call::ConnectionId, const SignalMessageDocument& message) {
    activeSpeakerController.HandleActiveSpeakersSignalingMessage(message);
}

void CorvaneWebRTCConference::HandleSessionInformation(Call::ConnectionId,
                                                       const SignalMessageDocument& message) {
    auto data = SessionInformationSignalMessageData::FromJsonObject(message.Value());
    if (!data) {
        LogUnreadable(message);
        return;
    }
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    // Written into the shared session object, so other holders of the session see it; without a
    // current session the id is discarded.
    if (session)
        session->SessionInstanceId = data->SessionId;
}

void CorvaneWebRTCConference::HandleSeatBroadcast(Call::ConnectionId, const SignalMessageDocument& message) {
    auto data = Seats::PlayerPositionMapData::FromJsonObject(message.Value());
    if (!data) {
        LogUnreadable(message);
        return;
    }
    if (auto* seats = Sessions::InstanceLocator<Seats::IPlayerPositionController>::Find())
        seats->HandlePositionMapUpdate(*data);
}

void CorvaneWebRTCConference::HandleMaxParticipants(Call::ConnectionId,
                                                    const SignalMessageDocument& message) {
    auto refusal = Core::WebRTC::MaxParticipantsSignalMessage::FromJsonObject(message.Value());
    if (!refusal) {
        LogUnreadable(message);
        return;
    }
    // Any other reason is read and ignored, so the guest stays in the session.
    if (refusal->Reason == sessionFullDisconnectReason)
        QuitFullSession();
}

void CorvaneWebRTCConference::HandleSeatError(Call::ConnectionId, const SignalMessageDocument& message) {
    // The error text is handed over unparsed, so reading it is up to the seat controller.
    if (auto* seats = Sessions::InstanceLocator<Seats::IPlayerPositionController>::Find())
        seats->HandlePositionMapError(std::string(message.Text()));
}

void CorvaneWebRTCConference::QuitFullSession() {
    // Once, however many peers say so; and not from inside the call's pump, which the
    // quit's scene change tears down.
    if (sessionFullQuitPosted)
        return;
    auto* runtime = Engine::Runtime::Current();
    if (!runtime || !sessionService)
        return;
    // Set after the checks above, so an attempt that found no runtime or service does not block a
    // later one.
    sessionFullQuitPosted = true;
    // The service outlives the session scene this component belongs to.
    auto* sessions = sessionService;
    runtime->Post([sessions] {
        Engine::FireAndForget(sessions->QuitSessionAsync(Sessions::DisconnectReason::FullSession));
    });
}

void CorvaneWebRTCConference::OnDisable() {
    // Stops the server's messages; Setup makes this subscription, so it returns with the next
    // ConnectAsync.
    customMessageSubscription.Disconnect();
}

// Ends the frame callbacks, which hold a bare this, then the call and its network; the singleton
// base goes last, so Instance() is not given up before the cleanup is done.
void CorvaneWebRTCConference::OnDestroy() {
    isConnecting = false;
    frameSubscription.Disconnect();
    CleanupCall();
    SingletonComponent::OnDestroy();
}

} // namespace Corvane::WebRTC
