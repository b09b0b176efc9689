// The application in a session with a second guest and the guide in its room:
// the avatar models come from the local tour database's avatar host, the
// second guest's announced model is pooled, and its record spawns a rig with
// that model once the seats give it a pose; the guide's record never spawns.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "live/avatars/AvatarDriver.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/ReadyPlayerMeAvatar.h"
#include "live/avatars/ReadyPlayerMeAvatarProvider.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/call/CallFactory.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/LogCapture.h"
#include "testing/RoomPeer.h"

using Corvane::Avatars::NuvokAvatar;
using Corvane::Avatars::NuvokAvatarLocator;

namespace {

// Puts any number of extra members into the guest's room and pumps them between the application's
// frames. The loopback call factory and the conference locator are static, so they are cleared
// after the application has ended.
class GuestWithAvatars : public E2e::GuestFixture {
protected:
    GuestWithAvatars() : GuestFixture("e2e0device0000000000000000000003") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-avatars-");
        StartRoomServer();
        StartSignalServer();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(Call::CallFactory::Loopback());
        StartDatabase({"48291"});
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        WriteSettings();
        // The provider's avatars, as scripts/run lists them: the local host's models.
        nlohmann::json settings;
        // The file must exist by now, and the application must not have started yet. The reading
        // stream closes at the end of this statement, before the file is opened again for writing.
        std::ifstream(folder / "settings.json") >> settings;
        // Indexing creates keys that are missing, and push_back turns the resulting null into an
        // array, so this works whether or not the settings already list avatars.
        auto& avatars = settings["ReadyPlayerMeAvatarProviderProfile"]["avatars"];
        for (const char* name : {"harbour", "meadow"})
            avatars.push_back({{"avatarUrl", Url(name)},
                               {"avatarThumbnail", server->Origin() + "/avatars/" + name + ".png"}});
        std::ofstream(folder / "settings.json") << settings.dump();
    }

    // Settings, announcements and expectations all build their addresses here. Models are matched
    // by the exact string, so a difference in spelling would look like an avatar that is not
    // pooled.
    std::string Url(const std::string& name) const { return server->Origin() + "/avatars/" + name + ".glb"; }

    // The peers are held by pointer, so a returned reference stays valid when a later call makes
    // the vector grow: the test goes on using the second guest after adding the guide. The peer is
    // not in a room until its Join is called.
    Testing::RoomPeer& Peer(const std::string& userId) {
        Room::AppSettings settings;
        settings.appIdRealtime = "local-room-app";
        settings.server = "127.0.0.1";
        settings.port = roomServer->WssPort();
        settings.caFile = (folder / "ca.pem").string();
        peers.push_back(std::make_unique<Testing::RoomPeer>(userId, settings));
        return *peers.back();
    }

    // "onAvatar" as a participant's client sends it.
    static void Announce(Testing::RoomPeer& peer, Corvane::Core::Guests::GuestType type,
                         const std::string& url, const std::string& name) {
        // The arguments go by position: the type is second, the address fifth and the name sixth.
        // A failed ASSERT returns only from this helper, so the caller has to check for it.
        ASSERT_TRUE(peer.Client().Rpc("onAvatar", Room::RpcTarget::All(),
                                      {Room::RoomValue(0), Room::RoomValue(static_cast<std::int32_t>(type)),
                                       Room::RoomValue(0), Room::RoomValue(std::vector<float>{0, 0, 0}),
                                       Room::RoomValue(url), Room::RoomValue(name), Room::RoomValue(-1)}));
    }

    void BetweenFrames() override {
        for (auto& peer : peers)
            peer->Pump();
    }
    // The peers leave while the application still runs, and BetweenFrames then finds an empty
    // list.
    void BeforeApplicationEnds() override { peers.clear(); }
    void AfterApplicationEnded() override {
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
    }

    std::vector<std::unique_ptr<Testing::RoomPeer>> peers;
};

} // namespace

TEST_F(GuestWithAvatars, ASecondGuestsRecordSpawnsWithItsPooledModelAndTheGuidesNever) {
    Testing::LogCapture logs;
    StartApplication();
    auto* provider = app->Registry()->TryGetDataProvider<Corvane::Avatars::ReadyPlayerMeAvatarProvider>();
    ASSERT_TRUE(provider);
    // The my-sessions screen prepares the pools.
    ASSERT_TRUE(RunUntil([&] { return provider->PoolSize(Url("meadow")) == 5; }, 30)) << logs.Joined();

    ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
    // The room carries the session's id as its name. The current session can be read without a
    // check because the guest has joined it by now.
    const std::string room =
        *app->Registry()->TryGetService<Corvane::Sessions::ISessionService>()->CurrentSession()->Id;

    auto& guest = Peer("second-guest");
    ASSERT_TRUE(guest.Join(room));
    ASSERT_NO_FATAL_FAILURE(Announce(guest, Corvane::Core::Guests::GuestType::VR, Url("meadow"), "Ben"));
    auto& guide = Peer("guide");
    ASSERT_TRUE(guide.Join(room));
    ASSERT_NO_FATAL_FAILURE(Announce(guide, Corvane::Core::Guests::GuestType::Host, "", "Guide"));

    // Filled in by TryGet below. The tests in that condition stand in order: ben is followed only
    // after TryGet has found the record.
    NuvokAvatar* ben = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            return NuvokAvatarLocator::TryGet(guest.ActorNumber(), ben) &&
                   ben->AvatarUrl() == Url("meadow") && NuvokAvatarLocator::HostAvatar();
        },
        20))
        << logs.Joined();
    // Not null, since the wait above ends successfully only when there is a host avatar.
    auto* host = NuvokAvatarLocator::HostAvatar();
    EXPECT_EQ(host->ActorNumber(), guide.ActorNumber());
    EXPECT_EQ(host->Username(), "Guide");
    ASSERT_TRUE(NuvokAvatarLocator::LocalAvatar());
    // The record and its model address are there, but without a pose there must be no rig.
    EXPECT_FALSE(ben->Driver()) << "no seat yet";

    // What the seat logic does on a seat change.
    for (auto* avatar : {ben, host}) {
        // The pose is set before the flag that declares it set, and Spawn comes last. Both records
        // get the same treatment, so the guide's missing rig cannot be put down to a missing pose.
        avatar->SetPose({{1.5f, 0, 2}, Engine::Quaternion::identity});
        avatar->SetHasPositionBeenSet(true);
        avatar->Spawn();
    }
    EXPECT_FALSE(host->Driver()) << "the guide has no avatar in the headset";
    ASSERT_TRUE(ben->Driver());
    // The driver may exist before its avatar object does, so the wait asks for both in every
    // frame.
    ASSERT_TRUE(RunUntil([&] { return ben->Driver() && ben->Driver()->AvatarObject(); }, 2)) << logs.Joined();
    // Gives null when the rig carries another kind of avatar, which the next line turns into a
    // failure.
    auto* model = dynamic_cast<Corvane::Avatars::ReadyPlayerMeAvatar*>(ben->Driver()->AvatarObject());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->AvatarUrl, Url("meadow"));
    EXPECT_EQ(model->gameObject()->name(), "Avatar_meadow");
    EXPECT_EQ(ben->NameTagText(), "Ben");
    // The rig stands exactly at the pose given above, which shows that Spawn used it.
    EXPECT_EQ(ben->Driver()->transform()->position(), Engine::Vector3(1.5f, 0, 2));
}
