// The participant list against room members on the local room server: peers
// linked to members and their avatars, web clients' and headsets' sync
// events, spectators, and the shared stream of a peer known late.
#include <gtest/gtest.h>

#include <map>

#include "ConferenceFixture.h"
#include "live/interfaces/IMuteIcon.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/IWebRTCClientView.h"
#include "live/photon/INuvokAvatarLocator.h"

namespace {

using Corvane::Core::Guests::GuestType;
using LiveTesting::ConferenceFixture;
using LiveTesting::Journal;

// One object plays the avatar, its mute icon and its client view, so calls through any of the
// three interfaces land in the same journal, in the order made and under the same actor number.
class FakeAvatar final : public Corvane::Avatars::INuvokAvatar,
                         public Corvane::WebRTC::IMuteIcon,
                         public Corvane::WebRTC::IWebRTCClientView {
public:
    FakeAvatar(std::int32_t actor, Journal& journal) : actor(actor), journal(journal) {}
    GuestType Type() const override { return type; }
    // The journal shows the enumerator's number, so a test compares text such as "type 3".
    void SetType(GuestType value) override {
        type = value;
        Note(fmt::format("type {0}", static_cast<int>(value)));
    }
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> WebRTC_Client() const override { return client; }
    void SetWebRTC_Client(std::shared_ptr<Corvane::WebRTC::WebRTCClient> value) override {
        client = std::move(value);
        // Unlinking is recorded as well: a null client is written as "client none".
        Note(fmt::format("client {0}", client ? client->id.ToString() : "none"));
    }
    std::string AvatarUrl() const override { return url; }
    void SetAvatarUrl(std::string value) override {
        url = std::move(value);
        Note("url " + url);
    }
    void ReloadAvatar() override { Note("reload"); }
    // The name comes from the client linked at the moment of the call, so a name recorded in a
    // test also proves that the client's Username was updated before the avatar was told.
    void UpdateAvatarUserName() override { Note("name " + (client ? client->Username : std::string())); }
    // The interface asks a const getter for a mutable part. The part is this object itself, hence
    // the cast.
    Corvane::WebRTC::IMuteIcon* MuteIcon() const override { return const_cast<FakeAvatar*>(this); }
    Corvane::WebRTC::IWebRTCClientView* WebRTCClientView() const override {
        return const_cast<FakeAvatar*>(this);
    }
    bool IsWebRTCMuted() const override { return muted; }
    void SetIsWebRTCMuted(bool value) override {
        muted = value;
        Note(fmt::format("icon muted={0}", value));
    }
    // Records only the size and reports the frame as shown. The texture is dereferenced, so it
    // must not be null.
    bool ShowVideoFrame(const std::shared_ptr<Engine::Texture2D>& texture) override {
        Note(fmt::format("view {0}x{1}", texture->width(), texture->height()));
        return true;
    }

private:
    void Note(const std::string& what) { journal.push_back(fmt::format("avatar {0} {1}", actor, what)); }
    std::int32_t actor;
    Journal& journal;
    GuestType type = GuestType::Unknown;
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> client;
    std::string url;
    bool muted = false;
};

// Owns the avatars. A pointer from TryGet stays good until that actor is destroyed or the whole
// map is cleared.
class FakeAvatars final : public Corvane::Photon::INuvokAvatarLocator {
public:
    explicit FakeAvatars(Journal& journal) : journal(journal) {}
    void DestroyAll() override { avatars.clear(); }
    void GetOrCreate(std::int32_t actor) override {
        // An existing avatar is kept with its client and address. Replacing it would lose the
        // address that the test of a repeated sync event depends on.
        if (!avatars.count(actor))
            avatars[actor] = std::make_unique<FakeAvatar>(actor, journal);
    }
    void DestroyAvatarIfExists(std::int32_t actor) override { avatars.erase(actor); }
    std::optional<Corvane::Photon::LocalAvatarInfo> LocalAvatar(std::int32_t actor) override {
        // Asking for the local avatar also creates it, so TryGet finds one for that actor
        // afterwards.
        GetOrCreate(actor);
        return Corvane::Photon::LocalAvatarInfo{GuestType::VR, {}};
    }
    // Announcements of avatar and platform are swallowed, which keeps them out of the exact
    // journals these tests compare.
    void OnAvatarUpdated(std::int32_t, std::int32_t, const std::string&, const std::string&) override {}
    void SetClientPlatform(std::int32_t, std::int32_t) override {}
    Corvane::Avatars::INuvokAvatar* TryGet(std::int32_t actor) override {
        auto it = avatars.find(actor);
        return it == avatars.end() ? nullptr : it->second.get();
    }
    std::map<std::int32_t, std::unique_ptr<FakeAvatar>> avatars;
    Journal& journal;
};

class ParticipantListTest : public ConferenceFixture {
protected:
    void SetUp() override {
        ConferenceFixture::SetUp();
        // Connecting happens while the fixture's own locator is still in place, so what it
        // triggers there does not reach the fakes. If it fails, SetUp ends here and the locator is
        // not exchanged.
        ASSERT_TRUE(ConnectBoth());
        manager->avatarLocator = &fakeAvatars;
    }
    void TearDown() override {
        // Gives the manager the base fixture's locator back before it is destroyed, so that its
        // tear-down does not run against the fakes. A test that has cleared the manager skips
        // this.
        if (manager)
            manager->avatarLocator = &avatars;
        ConferenceFixture::TearDown();
    }

    // Joins without room options, because the guest's connect has already made the room. Returns
    // once the guest's client has seen the newcomer too, so a test can use the member at once.
    Testing::RoomPeer& Member(const std::string& userId) {
        auto& peer = Guide(userId);
        EXPECT_TRUE(peer.Join("session-42"));
        // Read after the peer has joined, yet the guest's copy does not hold it so far: that
        // client takes in news only when frames are pumped, and none ran in between. From 2
        // members the wait is therefore for 3.
        const auto count = manager->Client().CurrentRoom()->Players().size() + 1;
        EXPECT_TRUE(Pump([&] { return manager->Client().CurrentRoom()->Players().size() == count; }));
        return peer;
    }

    // The participant list names users by their actor number written as text, so actor 2 is user
    // "2".
    std::string ActorText(Testing::RoomPeer& peer) { return std::to_string(peer.ActorNumber()); }

    FakeAvatars fakeAvatars{journal};
};

TEST_F(ParticipantListTest, AnAnnouncedPeerIsLinkedToItsMemberAndShowsAStreamSharedBeforeItWasKnown) {
    auto& web = Member("web-user");
    const auto webActor = ActorText(web);
    // The member announces itself as the sharer while the list knows no peer for it. The wait that
    // follows makes sure the guest has this value before the link is made.
    ASSERT_TRUE(web.Client().SetRoomProperties({{"sharePeerId", Room::RoomValue(web.ActorNumber())}}));
    ASSERT_TRUE(Pump([&] { return properties->WebRTCSharingUserId() == webActor; }));
    // Creates a peer that has a connection but no user. It is the id update below that ties
    // connection 5 to the member.
    list->CreateClient(Call::ConnectionId(5));
    journal.clear();

    list->OnPhotonIDUpdate(webActor, Call::ConnectionId(5), false);
    // The exact order is part of the check: the pending stream is presented first, then the avatar
    // gets its client and then its type.
    EXPECT_EQ(journal, (Journal{"stream " + webActor, "avatar " + webActor + " client 5",
                                "avatar " + webActor + " type 3"}));
    // Points into the peer's own list of received calls. That list can grow while pumping, so the
    // pointer is taken in the very look that ends the wait and is read before any further pumping.
    const Room::RpcCall* sync = nullptr;
    ASSERT_TRUE(web.PumpUntil([&] {
        for (const auto& rpc : web.rpcs)
            if (rpc.method == "getSyncMessageRPC")
                sync = &rpc;
        return sync != nullptr;
    }));
    // The request comes from the guest and also carries the guest's actor number as its single
    // argument.
    EXPECT_EQ(sync->sender, manager->LocalActorNumber());
    EXPECT_EQ(sync->args, (Room::RoomValueArray{Room::RoomValue(manager->LocalActorNumber())}));

    // Frames of the peer reach the avatar's view.
    journal.clear();
    Call::ProcessedFrame frame;
    frame.ConnectionId = Call::ConnectionId(5);
    frame.Texture = Engine::Texture2D::Create(4, 2);
    frame.Width = 4;
    frame.Height = 2;
    list->UpdateFrame(Call::ConnectionId(5), frame);
    EXPECT_EQ(journal, (Journal{"avatar " + webActor + " view 4x2"}));
    // No client was made for connection 9, so the journal still holds just the one line from
    // connection 5.
    list->UpdateFrame(Call::ConnectionId(9), frame);
    EXPECT_EQ(journal.size(), 1u) << "frames of unknown connections are dropped";
}

TEST_F(ParticipantListTest, AWebClientsSyncEventUpdatesItsPeerAndSkipsMalformedFlags) {
    auto& web = Member("web-user");
    const auto webActor = ActorText(web);
    list->CreateClient(Call::ConnectionId(5));
    // The link is what makes the member a web client here. Without a peer, the same event would
    // take the path of the headset test below.
    list->OnPhotonIDUpdate(webActor, Call::ConnectionId(5), false);
    journal.clear();

    // Flags come as real booleans or as text in any of these forms: "True", "false" and true are
    // read, while "maybe" is passed over, leaving isInTourRoom at false. The other fields of the
    // same message still apply.
    Room::RoomValueMap data{
        {"isMuted", Room::RoomValue("True")},         {"userName", Room::RoomValue("Wendy")},
        {"isWebUser", Room::RoomValue(true)},         {"isInTourRoom", Room::RoomValue("maybe")},
        {"isVideoDisable", Room::RoomValue("false")}, {"avatarURL", Room::RoomValue("https://a/w.glb")}};
    ASSERT_TRUE(
        web.Client().RaiseEvent(0, Room::RoomValue(Room::RoomValueMap{{"data", Room::RoomValue(data)}})));
    // The log is the signal that the event has been handled, since the journal says nothing about
    // a web client's address.
    ASSERT_TRUE(Pump([&] { return logs.Contains("avatarURL  https://a/w.glb"); }));
    const auto client = list->TryGet(webActor);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->isMuted);
    EXPECT_TRUE(client->isWebUser);
    EXPECT_FALSE(client->isInTourRoom);
    EXPECT_EQ(client->Username, "Wendy");
    // Comparing the whole journal also proves that the address caused neither a "url" nor a
    // "reload" line for this peer.
    EXPECT_EQ(journal,
              (Journal{"avatar " + webActor + " icon muted=true", "avatar " + webActor + " name Wendy"}));
    EXPECT_TRUE(logs.Contains("[PhotonSyncMesage] getting code Event_Get_Sync_Message {\"data\":{"));
}

TEST_F(ParticipantListTest, AHeadsetsSyncEventReachesTheMicrophoneControlsAndReloadsANewAvatar) {
    // No client is created for this member, so its mute flag goes to the microphone controls, seen
    // as a "member" line, and not to an avatar's icon.
    auto& headset = Member("headset-user");
    const auto actor = ActorText(headset);
    journal.clear();
    Room::RoomValueMap data{{"isMuted", Room::RoomValue(true)},
                            {"avatarURL", Room::RoomValue("https://a/h.glb")}};
    ASSERT_TRUE(
        headset.Client().RaiseEvent(0, Room::RoomValue(Room::RoomValueMap{{"data", Room::RoomValue(data)}})));
    // Three lines are due: the new address, the reload it causes and the mute state.
    ASSERT_TRUE(Pump([&] { return journal.size() == 3; }));
    EXPECT_EQ(journal, (Journal{"avatar " + actor + " url https://a/h.glb", "avatar " + actor + " reload",
                                "member " + actor + " muted=true"}));

    // The same address again reloads nothing; a payload without a "data" map does nothing.
    journal.clear();
    // The mute line is expected again, so it shows that the repeated event arrived; only the
    // address is recognised as unchanged.
    ASSERT_TRUE(
        headset.Client().RaiseEvent(0, Room::RoomValue(Room::RoomValueMap{{"data", Room::RoomValue(data)}})));
    ASSERT_TRUE(headset.Client().RaiseEvent(0, Room::RoomValue("data")));
    ASSERT_TRUE(Pump([&] { return journal.size() == 1; }));
    // The wait above can end on the first event alone. These frames give the malformed one a
    // chance to leave a trace before the journal is compared.
    driver.Step(3);
    EXPECT_EQ(journal, (Journal{"member " + actor + " muted=true"}));
}

TEST_F(ParticipantListTest, ASpectatorsSynchronisationCreatesItsPeerAndAvatarAtOnce) {
    auto& spectator = Member("spectator-user");
    const auto actor = ActorText(spectator);
    journal.clear();
    Corvane::Core::WebRTC::UserSynchronizationSignalMessage message;
    // The details are optional in the message and have to be created before they can be filled.
    message.Info.emplace();
    message.Info->IsSpectator = true;
    message.Info->IsWebUser = true;
    message.Info->UserId = actor;
    message.Info->Username = "Spec";
    // Connection 6 has no client yet. For a spectator the message alone makes one, linked to its
    // avatar, with no CreateClient or id update.
    list->SynchronizeClient(Call::ConnectionId(6), message);
    auto client = list->TryGet(Call::ConnectionId(6));
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->IsSpectator);
    EXPECT_EQ(client->UserId, actor);
    EXPECT_EQ(client->Username, "Spec");
    EXPECT_EQ(journal, (Journal{"avatar " + actor + " client 6", "avatar " + actor + " type 3"}));

    // A non-spectator's message for an unknown connection waits for its peer.
    message.Info->IsSpectator = false;
    message.Info->Username = "Later";
    list->SynchronizeClient(Call::ConnectionId(7), message);
    EXPECT_EQ(list->BufferedCount(), 1u);
    // Creating the client takes the waiting message out of the buffer and applies it, so the name
    // is there at once and the count goes from 1 back to 0.
    list->CreateClient(Call::ConnectionId(7));
    EXPECT_EQ(list->TryGet(Call::ConnectionId(7))->Username, "Later");
    EXPECT_EQ(list->BufferedCount(), 0u);
    list->RemoveClient(Call::ConnectionId(7));
    EXPECT_EQ(list->TryGet(Call::ConnectionId(7)), nullptr);
}

TEST_F(ParticipantListTest, GetSyncMessageRpcIsOnlyLogged) {
    auto& other = Member("other-user");
    // Sent to the guest alone. The 9 is an arbitrary argument and turns up in the log line, which
    // shows that the text is built from the argument and not from the sender's actor number.
    ASSERT_TRUE(other.Client().Rpc("getSyncMessageRPC", Room::RpcTarget::Actor(manager->LocalActorNumber()),
                                   {Room::RoomValue(9)}));
    ASSERT_TRUE(Pump([&] { return logs.Has(Engine::LogLevel::Info, " getSyncMessageRPC from  9"); }));
}

} // namespace
