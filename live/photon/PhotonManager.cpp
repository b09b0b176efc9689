/*
 * Keeps a room client connected to the current session's room and passes its events on to the
 * avatars and the room properties. Awake builds the client and its subscriptions, Update services
 * it, and OnDestroy takes both down. ConnectAsync starts a connection through ConnectToServerAsync
 * and waits in AwaitConnectionTimeout; ReconnectAsync tries to rejoin first and can fall back to
 * ConnectAsync. These coroutines share isConnecting, connectingStartTime, configuredProtocol and
 * currentTryConnectCount, and they give up once connectEpoch moves, as it does in Disconnect and
 * OnDestroy.
 */
#include "live/photon/PhotonManager.h"

#include <exception>

#include <fmt/format.h>

#include "app/core/LogTags.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/IAvatarService.h"
#include "app/interfaces/ISessionService.h"
#include "data/models/CorvaneSession.h"
#include "data/models/TourConfig.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/PhotonManagerPhotonEvents.h"
#include "live/photon/PhotonPlayerProperties.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/photon/RecordingAvatarLocator.h"
#include "live/photon/SessionRoomJoin.h"
#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Photon {

namespace {

// A function-local static, so the settings can be stored before a manager exists and outlast the
// one that uses them.
PhotonClientSettings& Settings() {
    static PhotonClientSettings settings;
    return settings;
}

bool ValidPort(std::int32_t port) {
    return port >= 1 && port <= 65535;
}

// Null when there is no registry or no such service; the pointers Awake stores are therefore
// tested at each use.
template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

} // namespace

void PhotonClientSettings::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("caFile", caFile);
    int platform = 0;
    // A number outside 0 to 2 leaves clientPlatform untouched, so ClientPlatform can still go by
    // the headset.
    if (reader.Read("clientPlatform", platform) && platform >= 0 && platform <= 2)
        clientPlatform = static_cast<AppPlatform>(platform);
}

PhotonManager::PhotonManager() = default;
PhotonManager::~PhotonManager() = default;

void PhotonManager::SetClientSettings(PhotonClientSettings settings) {
    Settings() = std::move(settings);
}

const PhotonClientSettings& PhotonManager::ClientSettings() {
    return Settings();
}

void PhotonManager::Awake() {
    SingletonComponent::Awake();
    // A second instance stops here without a client or subscriptions, which is why the other
    // methods test client for null.
    if (Instance() != this)
        return;
    sessionService = Lookup<Sessions::ISessionService>();
    authenticationService = Lookup<IAuthenticationService>();
    avatarService = Lookup<Avatars::IAvatarService>();
    if (!gameObject()->GetComponent<PhotonManagerPhotonEvents>())
        gameObject()->AddComponent<PhotonManagerPhotonEvents>();

    client = std::make_unique<Room::RoomClient>();
    auto& c = *client;
    // First: the session's room is asked for before the avatars are cleared,
    // and a join's rejoin block is lifted before the announcements go out.
    join = std::make_unique<SessionRoomJoin>(
        c, [this] { return CurrentSessionId(); },
        [this] {
            // Built at each call, so the player limit is the one the session service gives at that
            // moment.
            Room::RoomOptions options;
            options.maxPlayers = sessionService ? sessionService->MaxPlayersInRoom() : 0;
            options.publishUserId = true;
            options.playerTtl = roomAndPlayerTimeToLive;
            options.emptyRoomTtl = roomAndPlayerTimeToLive;
            return options;
        });
    // Avatars are found by actor number, and such a number means something only within one room.
    // They are therefore cleared at each of these changes of connection, before a joined room
    // brings new numbers.
    subscriptions.push_back(c.Connected.Subscribe([this] { Avatars().DestroyAll(); }));
    subscriptions.push_back(c.Disconnected.Subscribe(
        [this](Room::DisconnectCause, const std::string&) { Avatars().DestroyAll(); }));
    subscriptions.push_back(c.CreatedRoom.Subscribe([this] { Avatars().DestroyAll(); }));
    subscriptions.push_back(c.ConnectedToMaster.Subscribe([this] { Avatars().DestroyAll(); }));
    subscriptions.push_back(c.JoinedRoom.Subscribe([this] { OnJoinedRoom(); }));
    // The newcomer was not there for the earlier announcements, so the local avatar and platform
    // are sent again.
    subscriptions.push_back(c.PlayerEnteredRoom.Subscribe([this](const Room::Player& player) {
        Avatars().GetOrCreate(player.ActorNumber());
        BroadcastLocalAvatarNow();
        BroadcastClientPlatformNow();
    }));
    subscriptions.push_back(c.PlayerLeftRoom.Subscribe(
        [this](const Room::Player& player) { Avatars().DestroyAvatarIfExists(player.ActorNumber()); }));
    subscriptions.push_back(c.RoomPropertiesUpdate.Subscribe([this](const Room::RoomValueMap& changes) {
        if (auto* properties = Properties())
            properties->OnRoomPropertiesUpdate(changes);
    }));
    subscriptions.push_back(c.RpcReceived.Subscribe([this](const Room::RpcCall& call) { OnRpc(call); }));
    subscriptions.push_back(
        c.EventReceived.Subscribe([this](const Room::EventData& data) { EventReceived(data); }));
}

void PhotonManager::Update() {
    if (client)
        client->Service();
}

void PhotonManager::OnDestroy() {
    // Moving the epoch first makes a waiting connect or reconnect stop instead of starting another
    // try.
    ++connectEpoch;
    // Dropped before the client disconnects, so the Disconnected handler does not call into the
    // avatars while the scene is being torn down. The join helper goes next, because it was built
    // on the client and must not outlive it.
    subscriptions.clear();
    join.reset();
    if (client) {
        client->Disconnect();
        // The session scene goes (post-session, quit): the room hears the
        // leave before the client is dropped, so the others see it at once.
        // Bounded, so an unanswering server cannot hold the exit up.
        client->FinishDisconnect(std::chrono::milliseconds(1000));
    }
    client.reset();
    SingletonComponent::OnDestroy();
}

INuvokAvatarLocator& PhotonManager::Avatars() {
    if (avatarLocator)
        return *avatarLocator;
    if (!standInLocator)
        standInLocator = std::make_unique<RecordingAvatarLocator>();
    return *standInLocator;
}

IPhotonRoomProperties* PhotonManager::RoomProperties() const {
    return Properties();
}

PhotonRoomProperties* PhotonManager::Properties() const {
    return roomProperties.Get();
}

// Null without a service, a session or an id. The pointer leads into the session object, so fetch
// it again after a co_await instead of keeping it.
const std::string* PhotonManager::CurrentSessionId() const {
    if (!sessionService)
        return nullptr;
    auto session = sessionService->CurrentSession();
    if (!session || !session->Id)
        return nullptr;
    // The session outlives this call: the service holds it.
    return &*session->Id;
}

// Being in some room is not enough: its name must equal the current session's id. A room left over
// from another session, or a session that has ended, counts as not connected.
bool PhotonManager::IsConnected() const {
    if (!client || !client->IsConnectedAndReady() || !client->InRoom())
        return false;
    const auto* id = CurrentSessionId();
    return id && client->CurrentRoom()->Name() == *id;
}

std::int32_t PhotonManager::LocalActorNumber() const {
    if (!client || !client->InRoom())
        return 0;
    auto local = client->LocalPlayer();
    return local ? local->ActorNumber() : 0;
}

// For the scheme wss the separator is found at 3, and the text from position 6 on is kept. An
// address without a separator is returned whole.
std::string PhotonManager::RemoveProtocolPrefix(std::string_view address) {
    const auto at = address.find("://");
    if (at == std::string_view::npos)
        return std::string(address);
    return std::string(address.substr(at + 3));
}

// Makes one try and, if that fails early in the count, calls itself for another. From a count of 0
// with a valid UDP port, the first try raises it to 1 and uses UDP; when that times out, the
// second raises it to 2, uses secure WebSocket, and its outcome is final.
Engine::Task<bool> PhotonManager::ConnectAsync() {
    if (IsConnected()) {
        Engine::Debug::Log("Attempted to connect, while already connected.");
        co_return true;
    }
    // The component can be destroyed during a co_await, so self is tested after each one before a
    // member is touched.
    Engine::Ref<PhotonManager> self = this;
    // A Disconnect moves the epoch on: whatever step this try waits at, it
    // ends there, without a second try.
    const std::uint64_t epoch = connectEpoch;
    // Tests self first, so connectEpoch is not read from a destroyed component.
    auto disconnected = [&] { return !self || epoch != connectEpoch; };
    bool result = false;
    bool nested = false;
    try {
        // The flag and the start time must be set before the wait: AwaitConnectionTimeout returns
        // at once when isConnecting is false and measures from connectingStartTime.
        isConnecting = true;
        connectingStartTime = Engine::Time::time();
        const auto* id = CurrentSessionId();
        // With the server connection up, only the room is missing. This path neither raises the
        // try count nor changes the protocol that selects the time-out.
        if (client->IsConnectedAndReady() && !client->InRoom() && id) {
            client->JoinRoom(*id);
        } else {
            co_await ConnectToServerAsync();
            if (!self)
                co_return false;
        }
        if (!disconnected())
            co_await AwaitConnectionTimeout();
        if (!self)
            co_return false;
        if (disconnected())
            result = false;
        else if (IsConnected() || currentTryConnectCount > 1)
            result = IsConnected();
        else
            nested = true;
    } catch (...) {
        // A wait cancelled because the scene went: nothing left to report to.
        if (!self)
            co_return false;
        // Cleared before the rethrow, since a cancellation leaves the coroutine there and skips
        // the clearing at the end.
        if (epoch == connectEpoch)
            isConnecting = false;
        // The frame loop's end cancels the wait while the scene still stands:
        // that unwinds quietly, only a failure is reported.
        Engine::RethrowCancelOrLog(std::current_exception(),
                                   "PhotonManager | Unknown exception while connecting.");
        result = false;
    }
    // The next try runs outside the try block, so a cancellation it rethrows passes through
    // without entering the handler above again.
    if (nested) {
        result = co_await ConnectAsync();
        if (!self)
            co_return false;
    }
    // A connect started after the Disconnect owns the flag now.
    if (epoch == connectEpoch)
        isConnecting = false;
    co_return result;
}

Engine::Task<void> PhotonManager::ConnectToServerAsync() {
    Engine::Ref<PhotonManager> self = this;
    const std::uint64_t epoch = connectEpoch;
    // A new connection starts only after the old one has closed. Closing can take several frames,
    // during which Update goes on servicing the client.
    if (client->State() != Room::ClientState::Disconnected) {
        client->Disconnect();
        while (self && epoch == connectEpoch && client->State() == Room::ClientState::Disconnecting)
            co_await Engine::NextFrame();
        if (!self || epoch != connectEpoch)
            co_return;
    }
    // Counted before the configuration is checked, so a session without one also reaches 2 and
    // ConnectAsync stops repeating.
    ++currentTryConnectCount;
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    auto config = session && session->Tour ? session->Tour->ServerConfiguration : nullptr;
    if (!config) {
        // The caller's wait runs into the short time-out rather than an undefined one.
        configuredProtocol = Room::ConnectionProtocol::Udp;
        Engine::Debug::LogError(fmt::format("Server configuration not found for session {0}.",
                                            session && session->SessionCode ? *session->SessionCode : ""));
        co_return;
    }
    // A port the database could not read comes as 0: no UDP, as -1 says.
    const bool udp =
        config->PhotonUdpPort != -1 && ValidPort(config->PhotonUdpPort) && currentTryConnectCount == 1;
    // UDP is used on the first try only. A UDP port of -1, 0 or 70000 selects secure WebSocket
    // from the start.
    const auto protocol = udp ? Room::ConnectionProtocol::Udp : Room::ConnectionProtocol::WebSocketSecure;
    if (!ConfigurePhotonNetwork(protocol, *config))
        co_return;
    // A refusal is only logged; the caller still waits out its time-out and then decides about
    // another try.
    if (!client->ConnectUsingSettings(pendingSettings))
        Engine::Debug::LogError(fmt::format("PhotonManager could not connect to {0}:{1}.",
                                            pendingSettings.server, pendingSettings.port));
}

// Checks the port and fills pendingSettings, which is replaced only at the end, so a false return
// leaves the earlier settings in place. configuredProtocol is set in both cases because it also
// chooses the time-out.
bool PhotonManager::ConfigurePhotonNetwork(Room::ConnectionProtocol protocol,
                                           const Core::Models::TourConfig& config) {
    configuredProtocol = protocol;
    if (protocol == Room::ConnectionProtocol::WebSocketSecure && !ValidPort(config.PhotonWssPort)) {
        // Waits the short time-out: nothing is connecting.
        configuredProtocol = Room::ConnectionProtocol::Udp;
        Engine::Debug::LogError(
            fmt::format("Server configuration {0} has no valid secure WebSocket port ({1}).",
                        config.ConfigName.value_or(config.Id.value_or("")), config.PhotonWssPort));
        return false;
    }
    Room::AppSettings settings;
    settings.protocol = protocol;
    settings.appIdRealtime = config.PhotonAppId.value_or("");
    // The scheme is stripped because the protocol is passed in a field of its own.
    settings.server = RemoveProtocolPrefix(config.PhotonServerURL.value_or(""));
    settings.port = protocol == Room::ConnectionProtocol::Udp ? config.PhotonUdpPort : config.PhotonWssPort;
    settings.fixedRegion = config.PhotonRegion.value_or("");
    settings.useNameServer = true;
    settings.authUserId = authenticationService ? authenticationService->UserId() : std::string();
    settings.caFile = Settings().caFile;
    pendingSettings = std::move(settings);
    return true;
}

// Ends without saying why: connected, timed out, told to stop or destroyed. Callers therefore
// check self and IsConnected afterwards. Time counts from connectingStartTime, so frames spent
// closing an old connection use up part of the time-out.
Engine::Task<void> PhotonManager::AwaitConnectionTimeout(bool endWhenConnectionFails) {
    Engine::Ref<PhotonManager> self = this;
    const std::uint64_t epoch = connectEpoch;
    // Chosen once on entry, so configuredProtocol has to be settled before the call.
    const double timeout = configuredProtocol == Room::ConnectionProtocol::Udp ? udpConnectTimeoutDuration
                                                                               : wssConnectTimeoutDuration;
    while (self && isConnecting && epoch == connectEpoch) {
        co_await Engine::NextFrame();
        if (!self || IsConnected())
            break;
        const double waited = Engine::Time::time() - connectingStartTime;
        if (waited > timeout)
            break;
        // The minimum wait keeps failing tries from following each other frame by frame. With an
        // interval of 2 seconds, a connection lost after 0.1 is still waited on until 2.
        if (endWhenConnectionFails && waited >= reconnectRetryInterval &&
            client->State() == Room::ClientState::Disconnected)
            break;
    }
}

// Tries to get the old place in the room back, and turns to ConnectAsync when rejoining is
// blocked, is not accepted or throws. A rejoin that was accepted but timed out is repeated or
// reported as failed, depending on the try count.
Engine::Task<bool> PhotonManager::ReconnectAsync() {
    if (IsConnected()) {
        Engine::Debug::Log("Attempted to reconnect, while already connected.");
        co_return true;
    }
    Engine::Ref<PhotonManager> self = this;
    const auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    const std::uint64_t epoch = connectEpoch;
    bool fallBack = true;
    bool result = false;
    bool nested = false;
    if (!RejoinIsBlocked()) {
        bool accepted = false;
        const auto* id = CurrentSessionId();
        // If the client is still on the server but outside a room, rejoining the room is enough;
        // otherwise the connection has to be restored as well.
        if (client->IsConnectedAndReady() && !client->InRoom())
            accepted = id && client->RejoinRoom(*id);
        else
            accepted = client->ReconnectAndRejoin();
        // Accepted means only that the request was started; whether it worked is known after the
        // wait.
        if (accepted) {
            fallBack = false;
            try {
                isConnecting = true;
                connectingStartTime = Engine::Time::time();
                // A reconnect that found no server (it is down, or restarting)
                // has nothing left to wait for: the next try follows within
                // the retry interval, not the whole time-out, so a server that
                // comes back is met at once.
                co_await AwaitConnectionTimeout(true);
                if (!self)
                    co_return false;
                // Rejoining does not raise the count. At 1, as after a UDP connect, a failed
                // rejoin is repeated; at 2, as after the secure WebSocket try, it returns false
                // without falling back.
                if (IsConnected() || currentTryConnectCount > 1)
                    result = IsConnected();
                else
                    nested = true;
            } catch (...) {
                if (!self)
                    co_return false;
                if (epoch == connectEpoch)
                    isConnecting = false;
                Engine::RethrowCancelOrLog(std::current_exception(),
                                           "PhotonManager | Unknown exception while reconnecting.");
                // Only a flag is set here, because C++ does not allow co_await inside a handler.
                fallBack = true;
            }
            if (epoch == connectEpoch)
                isConnecting = false;
        }
    }
    // Disconnected while the try waited: no further try of any kind.
    if (epoch != connectEpoch)
        co_return false;
    if (nested) {
        // Another try only while the same session runs; the watchdog's
        // overall limit bounds the rest.
        const auto now = sessionService ? sessionService->CurrentSession() : nullptr;
        // Compares the session objects, not their ids, so a replaced session ends the retries even
        // if its id is the same.
        if (!now || now != session)
            co_return false;
        // The repeated call asks RejoinIsBlocked again, so a block set in the meantime leads to
        // ConnectAsync.
        co_return co_await ReconnectAsync();
    }
    // A session left meanwhile has no room to go back to.
    if (!sessionService || !sessionService->CurrentSession() || sessionService->CurrentSession() != session)
        co_return false;
    if (fallBack)
        co_return co_await ConnectAsync();
    co_return result;
}

void PhotonManager::Disconnect() {
    // Ends a connect or reconnect at whatever step it waits.
    ++connectEpoch;
    // Cleared here because the try that was ended sees a different epoch and leaves the flag
    // alone.
    isConnecting = false;
    if (client)
        client->Disconnect();
}

bool PhotonManager::RejoinIsBlocked() const {
    return join && join->RejoinIsBlocked();
}

void PhotonManager::OnJoinedRoom() {
    Engine::Debug::Log(fmt::format(
        "{0} Joined room {1} as actor {2}.", Nuvok::VirtualTour::LogTags::TAG_PHOTON,
        client->CurrentRoom() ? client->CurrentRoom()->Name() : std::string(), LocalActorNumber()));
    // Members already in the room who run this code answer from their PlayerEnteredRoom handler,
    // and OnRpc creates their avatars from those announcements.
    BroadcastLocalAvatarNow();
    BroadcastClientPlatformNow();
    if (auto local = client->LocalPlayer())
        PhotonPlayerProperties::SetPlayerInSession(*client, *local, true);
}

bool PhotonManager::TryFindPlayerByActorNumber(std::int32_t actorNumber,
                                               std::shared_ptr<Room::Player>& player) {
    // Emptied first, so a false return never leaves an earlier player in the caller's pointer.
    player.reset();
    auto* self = Instance();
    if (!self || !self->client || !self->client->CurrentRoom())
        return false;
    for (const auto& p : self->client->CurrentRoom()->Players())
        if (p && p->ActorNumber() == actorNumber) {
            player = p;
            return true;
        }
    return false;
}

void PhotonManager::BroadcastLocalAvatar() {
    if (auto* self = Instance())
        self->BroadcastLocalAvatarNow();
}

void PhotonManager::BroadcastClientPlatform() {
    if (auto* self = Instance())
        self->BroadcastClientPlatformNow();
}

void PhotonManager::BroadcastLocalAvatarNow() {
    auto* properties = Properties();
    // The properties are refreshed before the room name is checked, so the check sees current
    // values. Without a properties component the check is skipped and the announcement goes out.
    if (properties) {
        properties->UpdateRoomProperties();
        if (!properties->IsInRightPhotonPropertyRoomName())
            return;
    }
    if (!client || !client->InRoom())
        return;
    // Asked for only inside a room, because LocalActorNumber gives 0 elsewhere and the locator may
    // create an avatar for the number it receives.
    auto avatar = Avatars().LocalAvatar(LocalActorNumber());
    if (!avatar)
        return;
    const std::string avatarUrl = avatarService ? avatarService->AvatarUrl() : std::string();
    const std::string username = authenticationService ? authenticationService->Username() : std::string();
    // The order is a contract with OnRpc, which reads the type at index 1, the address at 4 and
    // the user name at 5, and rejects fewer than six arguments.
    client->Rpc(
        "onAvatar", Room::RpcTarget::All(),
        {Room::RoomValue(0), Room::RoomValue(static_cast<std::int32_t>(avatar->type)), Room::RoomValue(0),
         Room::RoomValue(std::vector<float>{avatar->position.x, avatar->position.y, avatar->position.z}),
         Room::RoomValue(avatarUrl), Room::RoomValue(username), Room::RoomValue(-1)});
    // The address also travels as a room event, nested as data, then avatarURL; receivers depend
    // on both keys.
    Room::RoomValueMap data{{"avatarURL", Room::RoomValue(avatarUrl)}};
    client->RaiseEvent(ConstantsPhotonEventCode::Event_SYNC_MESSAGE,
                       Room::RoomValue(Room::RoomValueMap{{"data", Room::RoomValue(std::move(data))}}),
                       {Room::EventReceivers::All, false});
}

// A configured platform wins over the detected headset; with neither, the answer is Unknown.
AppPlatform PhotonManager::ClientPlatform() {
    if (Settings().clientPlatform)
        return *Settings().clientPlatform;
    auto headset = Device::Services::Headset();
    return headset ? PlatformOfHeadset(headset->GetHeadsetType()) : AppPlatform::Unknown;
}

void PhotonManager::BroadcastClientPlatformNow() {
    if (!client || !client->InRoom())
        return;
    // Sent as an int32 because IntArg on the receiving side accepts no other type.
    client->Rpc("onAvatarPlatform", Room::RpcTarget::All(),
                {Room::RoomValue(static_cast<std::int32_t>(ClientPlatform()))});
}

namespace {

// An argument of another type counts as missing; a float is not converted.
std::optional<std::int32_t> IntArg(const Room::RoomValueArray& args, std::size_t index) {
    if (index >= args.size())
        return std::nullopt;
    if (const auto* v = args[index].Get<std::int32_t>())
        return *v;
    return std::nullopt;
}

// Missing or non-text arguments become an empty string, so they do not cause a message to be
// rejected.
std::string TextArg(const Room::RoomValueArray& args, std::size_t index) {
    if (index >= args.size())
        return {};
    if (const auto* v = args[index].Get<std::string>())
        return *v;
    return {};
}

} // namespace

void PhotonManager::OnRpc(const Room::RpcCall& call) {
    using Nuvok::VirtualTour::LogTags;
    if (call.method == "onAvatar") {
        auto type = IntArg(call.args, 1);
        // Six arguments guarantee that indexes 4 and 5 exist, but only the type must be well
        // formed.
        if (!type || call.args.size() < 6) {
            Engine::Debug::LogError(fmt::format("{0} onAvatar from {1} ignored: malformed arguments.",
                                                LogTags::TAG_PHOTON, call.sender));
            return;
        }
        // Members who were in the room before this client raise no PlayerEnteredRoom here, so
        // their avatar may first be created at this point, ahead of the update that needs it.
        Avatars().GetOrCreate(call.sender);
        Avatars().OnAvatarUpdated(call.sender, *type, TextArg(call.args, 4), TextArg(call.args, 5));
    } else if (call.method == "onAvatarPlatform") {
        // Creates no avatar, unlike onAvatar, which is why senders announce the avatar first and
        // the platform second.
        if (auto platform = IntArg(call.args, 0))
            Avatars().SetClientPlatform(call.sender, *platform);
    } else if (call.method == "disconnectRPC") {
        Engine::Debug::Log(LogTags::TAG_PHOTON + " disconnectRPC");
        Engine::Debug::Log(
            fmt::format("{0} disconnectRPC sent by actor {1}", LogTags::TAG_PHOTON, call.sender));
        if (client)
            client->Disconnect();
    }
}

} // namespace Corvane::Photon
