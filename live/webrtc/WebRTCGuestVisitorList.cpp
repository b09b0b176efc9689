/*
 * Keeps one entry per peer connection and ties it to the room member and avatar behind it.
 * Conference events create, update and remove entries; a peer's announced user id, the room actor
 * number as text, leads through FindMember and AvatarOf to the avatar that shows its video.
 * Messages and connections may come in either order, so the handlers buffer what has no entry yet
 * and CreateClient applies it. Going the other way, AnnounceLocalUser tells peers this device's
 * actor number, again after a room join that changed it. Room sync events are split between web
 * clients and headsets in OnEvent.
 */
#include "live/webrtc/WebRTCGuestVisitorList.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/IChatVolumeController.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/IWebRTCClientView.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/PhotonEventSyncHandler.h"
#include "live/webrtc/WebRTCJson.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/room/RoomClient.h"

namespace Corvane::WebRTC {

namespace {

// A local static, so it is constructed on first use and does not depend on the start order of
// other globals.
Engine::Ref<WebRTCGuestVisitorList>& InstanceRef() {
    static Engine::Ref<WebRTCGuestVisitorList> instance;
    return instance;
}

template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

// The whole text must be a number that fits 32 bits: "12" gives 12, while "", "12a" and
// "99999999999" give nothing.
std::optional<std::int32_t> ParseActor(std::string_view text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// Null for a peer without a user id, for an id that is no actor number, and for an actor that is
// not found; callers treat these alike.
std::shared_ptr<Room::Player> FindMember(const std::optional<std::string>& userId) {
    std::shared_ptr<Room::Player> member;
    if (!userId)
        return member;
    if (auto actor = ParseActor(*userId))
        Photon::PhotonManager::TryFindPlayerByActorNumber(*actor, member);
    return member;
}

// With create false an avatar that does not exist yet is not made, so frames and sync events
// cannot bring avatars into being. Only a spectator's entry asks for creation.
Avatars::INuvokAvatar* AvatarOf(std::int32_t actorNumber, bool create) {
    auto* photon = Photon::PhotonManager::Instance();
    if (!photon)
        return nullptr;
    auto& locator = photon->AvatarLocator();
    return create ? locator.GetOrCreateAvatar(actorNumber) : locator.TryGet(actorNumber);
}

bool LocalIsSpectator() {
    auto* sessions = Lookup<Sessions::ISessionService>();
    return sessions && sessions->IsSpectator();
}

} // namespace

WebRTCGuestVisitorList::WebRTCGuestVisitorList() = default;
WebRTCGuestVisitorList::~WebRTCGuestVisitorList() = default;

WebRTCGuestVisitorList* WebRTCGuestVisitorList::Instance() {
    return InstanceRef().Get();
}

void WebRTCGuestVisitorList::Awake() {
    if (!conference)
        conference = CorvaneWebRTCConference::Instance();
    InstanceRef() = this;
}

void WebRTCGuestVisitorList::OnEnable() {
    // Enabling again starts from an empty list, so that no event is handled twice.
    subscriptions.clear();
    if (auto* c = conference.Get()) {
        // The handlers capture this, so their connections are held in subscriptions and cleared on
        // disable and on destroy.
        subscriptions.push_back(
            c->NewConnectionCreated.Subscribe([this](Call::ConnectionId id) { CreateClient(id); }));
        subscriptions.push_back(c->OnUpdateFrame.Subscribe(
            [this](Call::ConnectionId id, const Call::ProcessedFrame& frame) { UpdateFrame(id, frame); }));
        subscriptions.push_back(
            c->ConnectionEnded.Subscribe([this](Call::ConnectionId id) { RemoveClient(id); }));
        subscriptions.push_back(
            c->OnPhotonIDUpdate.Subscribe([this](const std::string& userId, Call::ConnectionId id,
                                                 bool quill) { OnPhotonIDUpdate(userId, id, quill); }));
        subscriptions.push_back(c->OnHostBroadCastMessageRecieved.Subscribe(
            [this](Call::ConnectionId id, const std::string& text) {
                OnHostBroadCastMessageRecieved(id, text);
            }));
    }
    if (auto* photon = Photon::PhotonManager::Instance()) {
        subscriptions.push_back(
            photon->EventReceived.Subscribe([this](const Room::EventData& e) { OnEvent(e); }));
        subscriptions.push_back(photon->Client().JoinedRoom.Subscribe([this] { OnLocalActorJoined(); }));
        subscriptions.push_back(photon->Client().RpcReceived.Subscribe([this](const Room::RpcCall& call) {
            if (call.method != "getSyncMessageRPC")
                return;
            // A call without arguments, or whose first argument is no 32-bit integer, falls back
            // to the sender's actor number.
            const auto* actor = call.args.empty() ? nullptr : call.args.front().Get<std::int32_t>();
            getSyncMessageRPC(actor ? *actor : call.sender);
        }));
    }
}

void WebRTCGuestVisitorList::OnDisable() {
    subscriptions.clear();
}

void WebRTCGuestVisitorList::OnDestroy() {
    subscriptions.clear();
    // If another list has woken since, it is the instance now and must stay registered.
    if (InstanceRef().Get() == this)
        InstanceRef().Reset();
}

void WebRTCGuestVisitorList::Initialize() {
    webRTCClients.clear();
    userIdUpdateMessageBuffer.clear();
    hostMessageBuffer.clear();
    synchronizationSignalMessageBuffer.clear();
}

// The blank check keeps a peer that announced an empty id from being found by an empty search
// text.
std::shared_ptr<WebRTCClient> WebRTCGuestVisitorList::TryGet(std::string_view userId) const {
    if (Engine::Utf8::IsBlank(userId))
        return nullptr;
    for (const auto& client : webRTCClients)
        if (client->UserId && *client->UserId == userId)
            return client;
    return nullptr;
}

std::shared_ptr<WebRTCClient> WebRTCGuestVisitorList::TryGet(Call::ConnectionId id) const {
    return id.IsValid() ? Find(id) : nullptr;
}

std::shared_ptr<WebRTCClient> WebRTCGuestVisitorList::Find(Call::ConnectionId id) const {
    for (const auto& client : webRTCClients)
        if (client->id == id)
            return client;
    return nullptr;
}

// Tests for a missing id, not an empty one: a peer that announced "" no longer counts as local.
std::shared_ptr<WebRTCClient> WebRTCGuestVisitorList::TryGetLocal() const {
    for (const auto& client : webRTCClients)
        if (!client->UserId)
            return client;
    return nullptr;
}

bool WebRTCGuestVisitorList::isWebClientHost(Call::ConnectionId id) const {
    auto client = Find(id);
    return client && client->IsHost;
}

void WebRTCGuestVisitorList::setCallVolume(float volume) {
    auto* c = conference.Get();
    if (!c)
        return;
    for (const auto& client : webRTCClients)
        c->SetCallVolume(volume, client->id);
}

// The entry must be in the list before anything buffered is applied, because the steps below look
// it up by id. Each buffered message is erased as it is applied, so it takes effect once.
void WebRTCGuestVisitorList::CreateClient(Call::ConnectionId id) {
    // A repeated id changes nothing, which keeps the list at one entry per connection.
    if (Find(id))
        return;
    auto client = std::make_shared<WebRTCClient>(id);
    webRTCClients.push_back(client);

    AnnounceLocalUser(id);

    if (auto it = userIdUpdateMessageBuffer.find(id); it != userIdUpdateMessageBuffer.end()) {
        // Moved out before the erase, which destroys the map's element.
        auto update = std::move(it->second);
        userIdUpdateMessageBuffer.erase(it);
        CreatePhotonUserIdRelation(*client, update.UserId, update.IsQuillClient);
    }
    if (auto it = hostMessageBuffer.find(id); it != hostMessageBuffer.end()) {
        // Only the presence of a host message counts; its text is not read.
        hostMessageBuffer.erase(it);
        client->IsHost = true;
    }
    if (auto it = synchronizationSignalMessageBuffer.find(id);
        it != synchronizationSignalMessageBuffer.end()) {
        auto message = std::move(it->second);
        synchronizationSignalMessageBuffer.erase(it);
        // Finds the entry added above and so updates it; without that entry the message would go
        // back into the buffer or create a spectator.
        SynchronizeClient(id, message);
    }
}

// Asks the peer for its actor number and tells it this device's own, so both sides can link the
// connection to a room member.
void WebRTCGuestVisitorList::AnnounceLocalUser(Call::ConnectionId id) {
    auto* c = conference.Get();
    if (!c)
        return;
    Core::WebRTC::Guest::GuestBroadcastSignalMessageData data;
    auto* photon = Photon::PhotonManager::Instance();
    // Remembered so that OnLocalActorJoined can tell whether the number has changed; 0 stands for
    // no PhotonManager and is sent as "0".
    announcedActorNumber = photon ? photon->LocalActorNumber() : 0;
    data.UserId = std::to_string(announcedActorNumber);
    if (auto* authentication = Lookup<IAuthenticationService>())
        data.Username = authentication->Username();
    data.IsSpectator = LocalIsSpectator();
    c->SendGetPhotonMessage(id);
    c->SendGuestBroadcast(id, data);
}

void WebRTCGuestVisitorList::OnLocalActorJoined() {
    auto* photon = Photon::PhotonManager::Instance();
    // The comparison comes before the loop, as the first announcement already overwrites the
    // number. Told 3 and rejoined as 3, nothing is sent; rejoined as 7, every peer in the list
    // hears "7".
    if (!photon || webRTCClients.empty() || photon->LocalActorNumber() == announcedActorNumber)
        return;
    // A snapshot: sending touches no list, but the peers must not change under the loop.
    const auto clients = webRTCClients;
    for (const auto& client : clients)
        AnnounceLocalUser(client->id);
}

// Ends only the list's share of the entry; anyone else holding the shared_ptr keeps the object
// alive.
void WebRTCGuestVisitorList::RemoveClient(Call::ConnectionId id) {
    std::erase_if(webRTCClients, [id](const std::shared_ptr<WebRTCClient>& c) { return c->id == id; });
}

void WebRTCGuestVisitorList::OnPhotonIDUpdate(const std::string& userId, Call::ConnectionId id,
                                              bool isQuillClient) {
    if (auto client = Find(id)) {
        CreatePhotonUserIdRelation(*client, userId, isQuillClient);
        return;
    }
    // Assignment replaces an earlier update for the same connection, so the newest one wins.
    userIdUpdateMessageBuffer[id] = PhotonIdUpdate{userId, isQuillClient};
}

// Links the entry to its member and avatar. Without a matching member the id is still stored, but
// no avatar is linked and no remote call is sent.
void WebRTCGuestVisitorList::CreatePhotonUserIdRelation(WebRTCClient& client, const std::string& userId,
                                                        bool isQuillClient) {
    // Stored before the presenter is called, so that a lookup by user id already finds this peer.
    client.UserId = userId;

    auto* photon = Photon::PhotonManager::Instance();
    auto* properties = photon ? photon->Properties() : nullptr;
    // The room may have named this user as the one sharing before the peer was known here, so the
    // presentation starts once the id arrives.
    if (properties && properties->WebRTCSharingUserId() == userId)
        if (auto* presenting = Lookup<Presenting::IPresentingService>())
            presenting->PresentWebRTCStream(userId);

    auto member = FindMember(client.UserId);
    if (!member)
        return;
    if (auto* avatar = AvatarOf(member->ActorNumber(), false)) {
        // The avatar takes a shared_ptr while this method has only a reference, so the owning
        // pointer is fetched from the list. The entry must therefore be listed already.
        auto shared = Find(client.id);
        avatar->SetWebRTC_Client(shared);
        // For this device's own member the session service decides the role, not what the peer
        // reported.
        if (member->IsLocal())
            client.IsSpectator = LocalIsSpectator();
        if (!isQuillClient)
            avatar->SetType(Core::Guests::GuestType::Web);
    }
    // Goes to that one member and carries the local actor number, which the receiver's handler
    // reads as the first argument.
    if (photon && photon->InRoom())
        photon->Client().Rpc("getSyncMessageRPC", Room::RpcTarget::Actor(member->ActorNumber()),
                             {Room::RoomValue(photon->LocalActorNumber())});
}

void WebRTCGuestVisitorList::getSyncMessageRPC(std::int32_t actorNumber) {
    Engine::Debug::Log(" getSyncMessageRPC from  " + std::to_string(actorNumber));
}

void WebRTCGuestVisitorList::OnHostBroadCastMessageRecieved(Call::ConnectionId id, const std::string& text) {
    if (auto client = Find(id)) {
        client->IsHost = true;
        return;
    }
    hostMessageBuffer[id] = text;
}

// Three cases: a known peer is updated, an unknown spectator gets an entry at once, and any other
// unknown peer's message waits for CreateClient.
void WebRTCGuestVisitorList::SynchronizeClient(
    Call::ConnectionId id, const Core::WebRTC::UserSynchronizationSignalMessage& message) {
    if (auto client = Find(id)) {
        if (message.Info) {
            // A message without a name clears the old one.
            client->Username = message.Info->Username.value_or("");
            client->IsSpectator = message.Info->IsSpectator;
        }
        return;
    }
    if (message.Info && message.Info->IsSpectator) {
        CreateSpectatorClient(id, *message.Info);
        return;
    }
    synchronizationSignalMessageBuffer[id] = message;
}

// Unlike SynchronizeClient, data for an unknown connection is dropped, not buffered.
void WebRTCGuestVisitorList::SynchronizeQuillClient(
    Call::ConnectionId id, const Core::WebRTC::Guest::GuestBroadcastSignalMessageData& data) {
    auto client = Find(id);
    if (!client)
        return;
    client->Username = data.Username.value_or("");
    client->IsSpectator = data.IsSpectator;
}

// Builds the entry from the message alone, without waiting for a connection event. An existing
// entry is only marked as spectator and keeps its other values.
void WebRTCGuestVisitorList::CreateSpectatorClient(
    Call::ConnectionId id, const Core::WebRTC::UserSynchronizationSignalMessageData& info) {
    if (auto existing = Find(id)) {
        existing->IsSpectator = true;
        return;
    }
    auto client = std::make_shared<WebRTCClient>(id);
    client->IsSpectator = true;
    client->Username = info.Username.value_or("");
    client->UserId = info.UserId;
    client->isWebUser = info.IsWebUser;
    client->is360Source = info.Is360Source;
    client->isMuted = info.IsMuted;
    client->isInTourRoom = info.IsInTourRoom;
    client->isVideoDisable = info.IsVideoDisabled;
    client->isMediaSupported = info.IsMediaSupported;
    // Listed before the member is looked up, so a spectator without a room member still has an
    // entry.
    webRTCClients.push_back(client);

    auto member = FindMember(client->UserId);
    if (!member)
        return;
    if (auto* avatar = AvatarOf(member->ActorNumber(), true)) {
        avatar->SetWebRTC_Client(client);
        if (member->IsLocal())
            client->IsSpectator = LocalIsSpectator();
        if (client->isWebUser)
            avatar->SetType(Core::Guests::GuestType::Web);
    }
}

// Size, rotation and orientation are recorded even if the peer has no member, avatar or view yet;
// only showing the texture needs all three.
void WebRTCGuestVisitorList::UpdateFrame(Call::ConnectionId id, const Call::ProcessedFrame& frame) {
    auto client = Find(id);
    if (!client || !frame.Texture)
        return;
    client->frameWidth = static_cast<float>(frame.Width);
    client->frameHeight = static_cast<float>(frame.Height);
    client->rotation = frame.Rotation;
    // A square frame counts as portrait, and so does a 640x480 frame with rotation 90; the same
    // frame with rotation 0 is landscape.
    const bool portrait = frame.Height >= frame.Width || frame.Rotation == 90;
    client->CurrentOrientation = std::string(portrait ? WebRTCClient::WEB_CLIENT_ORIENTATION_PORTRAIT
                                                      : WebRTCClient::WEB_CLIENT_ORIENTATION_LANDSCAPE);
    auto member = FindMember(client->UserId);
    auto* avatar = member ? AvatarOf(member->ActorNumber(), false) : nullptr;
    if (auto* view = avatar ? avatar->WebRTCClientView() : nullptr)
        view->ShowVideoFrame(frame.Texture);
}

// Silencing changes only the peers' call volume; the chat volume controller keeps its setting,
// which is read back when focus returns.
void WebRTCGuestVisitorList::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        setCallVolume(0);
        return;
    }
    if (auto* volume = Sessions::InstanceLocator<IChatVolumeController>::Find())
        setCallVolume(volume->EffectiveVolume());
}

void WebRTCGuestVisitorList::OnEvent(const Room::EventData& event) {
    if (event.code != Photon::ConstantsPhotonEventCode::Event_SYNC_MESSAGE)
        return;
    std::shared_ptr<Room::Player> member;
    if (Photon::PhotonManager::TryFindPlayerByActorNumber(event.sender, member) && member) {
        auto* avatar = AvatarOf(member->ActorNumber(), false);
        // Actor 7 takes the web path only if its avatar is of type Web and a peer has announced
        // "7". Otherwise the event goes on to the headset handler.
        if (avatar && avatar->Type() == Core::Guests::GuestType::Web)
            if (auto client = TryGet(std::to_string(event.sender))) {
                WebRTCJson::HandleWebSync(event, *client, *member);
                return;
            }
    }
    PhotonEventSyncHandler::HandleQuillSync(event);
}

} // namespace Corvane::WebRTC
