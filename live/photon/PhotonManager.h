#pragma once
// The session's client of the room service: connects to the server the tour's
// configuration names, joins (or creates) the room named by the current
// session's id, knows whether the device is in it, and announces the local
// participant to the room. One per session scene (a singleton component); the
// session watchdog drives it through IPhotonService.
//
// Main thread only: the room client is pumped in Update, so every callback
// arrives there, and the connect loops yield one frame at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "live/interfaces/AppPlatform.h"
#include "live/interfaces/IPhotonService.h"
#include "platform/engine/base/Event.h"
#include "platform/room/RoomClient.h"

namespace Framework {
class ProfileReader;
}
namespace Corvane::Sessions {
class ISessionService;
}
namespace Corvane::Core::Models {
struct TourConfig;
}
namespace Corvane {
class IAuthenticationService;
}
namespace Corvane::Avatars {
class IAvatarService;
}

namespace Corvane::Photon {

class INuvokAvatarLocator;
class PhotonRoomProperties;
class SessionRoomJoin;

// Settings of the room client that the tour's configuration does not carry.
struct PhotonClientSettings {
    static constexpr std::string_view ProfileName = "PhotonClientSettings";
    // PEM file of a CA to trust besides the system's (a local room server).
    std::string caFile;
    // The platform announced to the room ("onAvatarPlatform") in place of the
    // headset's own; unset announces the headset's.
    std::optional<AppPlatform> clientPlatform;
    // A platform number the room does not know sets nothing.
    void FromJson(const Framework::ProfileReader& reader);
};

class PhotonManager final : public Nuvok::VirtualTour::SingletonComponent<PhotonManager>,
                            public IPhotonService {
public:
    static constexpr int maxConnectAttempts = 2;
    static constexpr float udpConnectTimeoutDuration = 5.0f;
    static constexpr float wssConnectTimeoutDuration = 30.0f;
    // A reconnect whose connection failed tries again after this long at the
    // soonest (seconds from the try's start), rather than after the time-out.
    static constexpr float reconnectRetryInterval = 1.0f;
    static constexpr std::int32_t roomAndPlayerTimeToLive = 5000;
    static constexpr std::string_view roomDoesNotExistMessage = "Game does not exist";
    static constexpr std::string_view rejoinPlayerTtlExpiredMessage =
        "Room does not support rejoing. PlayerTTL is 0";
    static constexpr std::string_view playerDoesNotExistMessage = "User does not exist in this game";
    // A creation refused because the room exists by now.
    static constexpr std::string_view roomAlreadyExistsMessage = "A game with this name already exists";

    PhotonManager();
    ~PhotonManager() override;
    std::string_view TypeName() const override { return "PhotonManager"; }

    // Set with the scene.
    Engine::Ref<PhotonRoomProperties> roomProperties;
    // The session's avatars; a recording stand-in until the scene sets one.
    INuvokAvatarLocator* avatarLocator = nullptr;

    IPhotonRoomProperties* RoomProperties() const override;
    PhotonRoomProperties* Properties() const;
    bool IsConnecting() const override { return isConnecting; }
    bool IsConnected() const override;
    Engine::Task<bool> ConnectAsync() override;
    Engine::Task<bool> ReconnectAsync() override;
    void Disconnect() override;
    bool IsConnectedToServer() const override { return client && client->IsConnected(); }
    bool InRoom() const override { return client && client->InRoom(); }
    bool RaiseEvent(std::uint8_t eventCode, const Room::RoomValue& content,
                    const Room::RaiseEventOptions& options) override {
        return client && client->RaiseEvent(eventCode, content, options);
    }

    int CurrentTryConnectCount() const { return currentTryConnectCount; }
    bool RejoinIsBlocked() const;
    Room::RoomClient& Client() { return *client; }
    const Room::RoomClient& Client() const { return *client; }
    // Actor number of the local player; 0 outside a room.
    std::int32_t LocalActorNumber() const;
    // The session's avatars (the scene's locator, else the stand-in).
    INuvokAvatarLocator& AvatarLocator() { return Avatars(); }

    // Everything after the first "://", or the text unchanged.
    static std::string RemoveProtocolPrefix(std::string_view address);
    static bool TryFindPlayerByActorNumber(std::int32_t actorNumber, std::shared_ptr<Room::Player>& player);
    static void BroadcastLocalAvatar();
    static void BroadcastClientPlatform();
    // What BroadcastClientPlatform announces: the setting, else the platform
    // of the headset the device services report.
    static AppPlatform ClientPlatform();

    // Applies to every PhotonManager woken afterwards (the settings file).
    static void SetClientSettings(PhotonClientSettings settings);
    static const PhotonClientSettings& ClientSettings();

    // Every room event, in arrival order (the room properties and the
    // session's other parts listen here).
    Engine::Event<const Room::EventData&> EventReceived;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Task<void> ConnectToServerAsync();
    // False when the configuration cannot be connected to (logged).
    bool ConfigurePhotonNetwork(Room::ConnectionProtocol protocol, const Core::Models::TourConfig& config);
    // Until in the session's room or the protocol's time-out; with
    // endWhenConnectionFails also once the client is disconnected again and
    // the retry interval has passed.
    Engine::Task<void> AwaitConnectionTimeout(bool endWhenConnectionFails = false);
    void OnJoinedRoom();
    void OnRpc(const Room::RpcCall& call);
    const std::string* CurrentSessionId() const;
    void BroadcastLocalAvatarNow();
    void BroadcastClientPlatformNow();
    INuvokAvatarLocator& Avatars();

    std::unique_ptr<Room::RoomClient> client;
    // Joins or creates the session's room whenever the client reaches the server.
    std::unique_ptr<SessionRoomJoin> join;
    std::unique_ptr<INuvokAvatarLocator> standInLocator;
    Sessions::ISessionService* sessionService = nullptr;
    IAuthenticationService* authenticationService = nullptr;
    Avatars::IAvatarService* avatarService = nullptr;
    double connectingStartTime = 0;
    bool isConnecting = false;
    int currentTryConnectCount = 0;
    Room::AppSettings pendingSettings;
    Room::ConnectionProtocol configuredProtocol = Room::ConnectionProtocol::Udp;
    // Moves on Disconnect and destroy: a try ends at whatever step it waits,
    // without a further try.
    std::uint64_t connectEpoch = 0;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Corvane::Photon
