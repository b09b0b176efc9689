#pragma once
// The conference's participant list: one WebRTCClient per peer connection, in
// creation order, each linked to a room member by the actor number the peer
// announces ("GET_PHOTON_ID", or a spectator's synchronisation). Messages
// that arrive before their peer's connection is accepted wait in one buffer
// per kind, newest per connection, and are applied when the peer is created.
// It also reads room event 0 (sync data from web clients and headsets).
//
// A component of the session scene beside the conference (the last one woken
// is Instance). Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/webrtc/UserSynchronizationSignalMessage.h"
#include "data/webrtc/guest/GuestBroadcastSignalMessageData.h"
#include "live/interfaces/IWebRTCGuestVisitorList.h"
#include "live/interfaces/WebRTCClient.h"
#include "platform/call/ConnectionId.h"
#include "platform/call/FrameProcessor.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"

namespace Room {
struct EventData;
struct RpcCall;
} // namespace Room

namespace Corvane::WebRTC {

class CorvaneWebRTCConference;

// A room user id that came before its peer: (user id, headset-client flag).
struct PhotonIdUpdate {
    std::string UserId;
    bool IsQuillClient = false;
};

class WebRTCGuestVisitorList final : public Engine::ComponentT<WebRTCGuestVisitorList>,
                                     public IWebRTCGuestVisitorList {
public:
    WebRTCGuestVisitorList();
    ~WebRTCGuestVisitorList() override;
    WebRTCGuestVisitorList(const WebRTCGuestVisitorList&) = delete;
    WebRTCGuestVisitorList& operator=(const WebRTCGuestVisitorList&) = delete;
    std::string_view TypeName() const override { return "WebRTCGuestVisitorList"; }

    static WebRTCGuestVisitorList* Instance();

    // Set with the scene; the conference singleton when unset at wake.
    Engine::Ref<CorvaneWebRTCConference> conference;

    // Clears the peers and the buffers (every conference connect).
    void Initialize();
    const std::vector<std::shared_ptr<WebRTCClient>>& Clients() const { return webRTCClients; }
    // The first peer whose UserId is the text; a blank text finds nothing.
    std::shared_ptr<WebRTCClient> TryGet(std::string_view userId) const override;
    // The first peer with that connection; the invalid id finds nothing.
    std::shared_ptr<WebRTCClient> TryGet(Call::ConnectionId id) const;
    // The first peer that has announced no room user id: the seat map's owner.
    std::shared_ptr<WebRTCClient> TryGetLocal() const;
    bool isWebClientHost(Call::ConnectionId id) const;
    void setCallVolume(float volume);

    void CreateClient(Call::ConnectionId id);
    void RemoveClient(Call::ConnectionId id);
    void OnPhotonIDUpdate(const std::string& userId, Call::ConnectionId id, bool isQuillClient);
    void OnHostBroadCastMessageRecieved(Call::ConnectionId id, const std::string& text);
    void SynchronizeClient(Call::ConnectionId id,
                           const Core::WebRTC::UserSynchronizationSignalMessage& message);
    void SynchronizeQuillClient(Call::ConnectionId id,
                                const Core::WebRTC::Guest::GuestBroadcastSignalMessageData& data);
    void CreateSpectatorClient(Call::ConnectionId id,
                               const Core::WebRTC::UserSynchronizationSignalMessageData& info);
    void UpdateFrame(Call::ConnectionId id, const Call::ProcessedFrame& frame);

    // The application's focus: peers are silenced without it and get the chat volume back.
    void OnApplicationFocus(bool hasFocus) override;
    // Room event 0 (other codes are ignored).
    void OnEvent(const Room::EventData& event);
    // The remote call "getSyncMessageRPC": only logged.
    void getSyncMessageRPC(std::int32_t actorNumber);

    // Buffered messages waiting for their peer (tests).
    std::size_t BufferedCount() const {
        return userIdUpdateMessageBuffer.size() + hostMessageBuffer.size() +
               synchronizationSignalMessageBuffer.size();
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void CreatePhotonUserIdRelation(WebRTCClient& client, const std::string& userId, bool isQuillClient);
    // This device's actor number and user name, as the peers hear them.
    void AnnounceLocalUser(Call::ConnectionId id);
    // A room joined anew (after the room server restarted) may give another
    // actor number: every peer hears the new one.
    void OnLocalActorJoined();
    std::shared_ptr<WebRTCClient> Find(Call::ConnectionId id) const;

    std::vector<std::shared_ptr<WebRTCClient>> webRTCClients;
    std::map<Call::ConnectionId, PhotonIdUpdate> userIdUpdateMessageBuffer;
    std::map<Call::ConnectionId, std::string> hostMessageBuffer;
    std::map<Call::ConnectionId, Core::WebRTC::UserSynchronizationSignalMessage>
        synchronizationSignalMessageBuffer;
    // The actor number the peers were last told; 0 before any.
    std::int32_t announcedActorNumber = 0;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Corvane::WebRTC
