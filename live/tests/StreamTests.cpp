/*
 * Checks how the guide's stream reaches the sphere around the guest and how a participant's video
 * panel picks its picture. The sphere tests run a HostStreamPlayer in the fixture's room: the
 * guide writes tour state and session id, while the host's connection and its frames are handed to
 * the player by direct calls. The panel tests need no room for the most part; they change the
 * fields of a shared WebRTCClient, step one frame and look at which objects are active. Both
 * fixtures wire their components on an inactive object and activate it afterwards, because the
 * components expect their references to be set when they wake.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LiveFixture.h"
#include "app/core/FadeRenderer.h"
#include "app/core/InstanceLocator.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/stream/HostStreamPlayer.h"
#include "live/stream/WebRTCClientView.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/Transform.h"

using Corvane::WebRTC::HostStreamPlayer;
using Corvane::WebRTC::WebRTCClient;
using Corvane::WebRTC::WebRTCClientView;
using Room::RoomValue;
using Room::RoomValueMap;

namespace {

// Packs a texture as a decoded frame of 64 by 32, the size of the textures the sphere test
// creates. The texture may be null, which one test uses to send a frame without a picture.
Call::ProcessedFrame Frame(Call::ConnectionId id, std::shared_ptr<Engine::Texture2D> texture) {
    Call::ProcessedFrame frame;
    frame.ConnectionId = id;
    frame.Texture = std::move(texture);
    frame.Width = 64;
    frame.Height = 32;
    return frame;
}

// The sphere against the real room: the scripted guide writes the tour state and the
// room's session id, the player decides every frame.
class HostStreamPlayerTest : public LiveTesting::LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        BuildScene();
        playerObject = Engine::GameObject::Create("HostStreamPlayer");
        // Inactive until the renderer, material and fade are connected, so the player cannot wake
        // with an empty sphereRenderer.
        playerObject->SetActive(false);
        // The sphere hangs below the player object, so destroying that one object in TearDown
        // removes both.
        auto* sphere = Engine::GameObject::Create("Sphere", playerObject);
        auto* renderer = sphere->AddComponent<Engine::Renderer>();
        renderer->SetSharedMaterial(std::make_shared<Engine::Material>("Unlit/StreamSphere"));
        fade = sphere->AddComponent<Corvane::UI::FadeRenderer>();
        fade->renderer = renderer;
        player = playerObject->AddComponent<HostStreamPlayer>();
        player->sphereRenderer = fade;
        // From here the player runs with its references complete.
        playerObject->SetActive(true);
    }
    void TearDown() override {
        Engine::GameObject::DestroyImmediate(playerObject);
        // Clears the player's static state once its object is gone and before the base takes down
        // the rest.
        HostStreamPlayer::ResetForTests();
        LiveFixture::TearDown();
    }

    Engine::GameObject* playerObject = nullptr;
    Corvane::UI::FadeRenderer* fade = nullptr;
    HostStreamPlayer* player = nullptr;
};

// The player opens when three things agree: a host is known, the tour state is one that shows the
// stream, and the room belongs to this session. The cases build on each other, so their order
// matters; the one that names session-7 closes the sphere while the tour state is still LOBBY.
TEST_F(HostStreamPlayerTest, TheSphereFollowsTheTourStateOfTheRightSessionFrameByFrame) {
    auto& guide = JoinWithGuide();
    EXPECT_FALSE(player->IsOpen());

    struct Case {
        const char* name;
        // Run in list order against the same guide and player; the lambdas capture by reference
        // and are used up before this scope ends.
        std::function<void()> act;
        bool open;
    };
    const std::vector<Case> cases = {
        {"no host known, tour started",
         [&] {
             GuideWrites(guide, {{"tourState", RoomValue("TOUR_STARTED")}});
         },
         false},
        {"host known", [&] { player->OnIs360MessageRecieved(Call::ConnectionId(4)); }, true},
        {"tour ended",
         [&] {
             GuideWrites(guide, {{"tourState", RoomValue("TOUR_ENDED")}});
         },
         false},
        {"lobby again",
         [&] {
             GuideWrites(guide, {{"tourState", RoomValue("LOBBY")}});
         },
         true},
        {"the room names another session",
         [&] {
             GuideWrites(guide, {{"sessionId", RoomValue("session-7")}});
         },
         false},
        {"the room names this session",
         [&] {
             GuideWrites(guide, {{"sessionId", RoomValue("session-42")}});
         },
         true},
        {"the room client is gone", [&] { DestroyScene(); }, false},
    };
    for (const auto& c : cases) {
        // Allow for the worst case: up to 0.5 seconds until the poll plus 1 second of fading makes
        // 1.5, so the 1.6 stepped below leaves 0.1 to spare.
        c.act();
        // The tour state is polled twice a second and a fade takes a second; the
        // decision is made again every frame meanwhile.
        StepSeconds(1.6);
        EXPECT_EQ(player->IsOpen(), c.open) << c.name;
        // Catches a sphere that has the right goal but is still fading, or one that restarts its
        // fade each time the decision is repeated.
        EXPECT_FALSE(fade->IsAnimating()) << c.name;
    }
}

// Textures are compared by identity, so the material must hold the very texture of the frame and
// not a copy. Three things make a frame be dropped here: a sender that is not the known host, a
// missing texture, and a 360 asset being presented.
TEST_F(HostStreamPlayerTest, OnlyTheHostsFramesBecomeTheSphereTextureItselfUnlessA360AssetIsPresented) {
    // Fetched once and reused, so the player has to keep writing to this same material.
    auto material = fade->Material();
    ASSERT_NE(material, nullptr);
    auto first = Engine::Texture2D::Create(64, 32);
    auto second = Engine::Texture2D::Create(64, 32);
    auto other = Engine::Texture2D::Create(64, 32);

    player->OnUpdateFrame(Call::ConnectionId(4), Frame(Call::ConnectionId(4), first));
    EXPECT_EQ(material->mainTexture(), nullptr) << "no host known yet";

    // This message is what makes connection 4 the host. The same frame that was ignored a moment
    // ago is accepted after it.
    player->OnIs360MessageRecieved(Call::ConnectionId(4));
    player->OnUpdateFrame(Call::ConnectionId(4), Frame(Call::ConnectionId(4), first));
    EXPECT_EQ(material->mainTexture(), first);
    // Connection 6 is not the host yet, so its frame leaves the picture alone.
    player->OnUpdateFrame(Call::ConnectionId(6), Frame(Call::ConnectionId(6), other));
    EXPECT_EQ(material->mainTexture(), first);
    // A frame without a texture keeps the last picture instead of blanking the sphere.
    player->OnUpdateFrame(Call::ConnectionId(4), Frame(Call::ConnectionId(4), nullptr));
    EXPECT_EQ(material->mainTexture(), first);

    presenting->presenting360 = true;
    player->OnUpdateFrame(Call::ConnectionId(4), Frame(Call::ConnectionId(4), second));
    // The frame was dropped, not held back: the picture changes after the presentation because the
    // frame is sent once more.
    EXPECT_EQ(material->mainTexture(), first);
    presenting->presenting360 = false;
    player->OnUpdateFrame(Call::ConnectionId(4), Frame(Call::ConnectionId(4), second));
    EXPECT_EQ(material->mainTexture(), second);

    // The last connection reported as host wins.
    player->OnIs360MessageRecieved(Call::ConnectionId(6));
    player->OnUpdateFrame(Call::ConnectionId(6), Frame(Call::ConnectionId(6), other));
    EXPECT_EQ(material->mainTexture(), other);
}

// The seat controller is reached through its interface only; the player moves with the
// local seat, and once no controller is found it stays where it is.
struct FakeSeats final : Corvane::Seats::IPlayerPositionService {
    // Changing the pose tells nobody. The test must invoke LocalPlayerPositionChanged itself, and
    // the player then reads the pose through LocalPlayerPosition.
    Engine::Pose pose = Engine::Pose::identity;
    Corvane::Seats::IPlayerPositionProvider* ActivePlayerPositionProvider() const override { return nullptr; }
    void SetActivePlayerPositionProvider(Corvane::Seats::IPlayerPositionProvider*) override {}
    Engine::Pose LocalPlayerPosition() const override { return pose; }
    std::vector<Corvane::Seats::PlayerPosition*> Positions() const override { return {}; }
    void RequestPositionChange(const Room::Player&, int) override {}
    bool TryGetPosition(const Room::Player&, Corvane::Seats::PlayerPosition*&) const override {
        return false;
    }
};

// Moves the seat twice, once with the controller reachable and once without, and expects the
// player to follow the first move alone.
TEST_F(HostStreamPlayerTest, ThePlayerFollowsTheLocalSeatWhileTheSeatControllerIsThere) {
    using Seats = Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>;
    FakeSeats seats;
    Seats::SetFinder([&seats] { return &seats; });
    // The finder refers to the local seats object. This guard is declared after seats and is
    // therefore destroyed first, so the locator is cleared while seats still exists.
    struct ResetFinder {
        ~ResetFinder() { Seats::Reset(); }
    } resetFinder;
    StepSeconds(0.1); // the player starts and subscribes

    seats.pose = {{2, 0, 5}, Engine::Quaternion::identity};
    seats.LocalPlayerPositionChanged.Invoke();
    EXPECT_TRUE(Engine::Vector3::Approximately(playerObject->transform()->position(), {2, 0, 5}));

    // The player is still subscribed, so the event below reaches it. It must look the controller
    // up again, find none and keep its place, even though the pose has changed to a different one.
    Seats::Reset();
    seats.pose = {{-1, 0, 3}, Engine::Quaternion::identity};
    seats.LocalPlayerPositionChanged.Invoke();
    EXPECT_TRUE(Engine::Vector3::Approximately(playerObject->transform()->position(), {2, 0, 5}));
}

// ---- the participant's video panel ----

class WebRTCClientViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        root = Engine::GameObject::Create("Panel");
        // Waking is held back until the displays and images are assigned; the first test looks at
        // what waking does to them.
        root->SetActive(false);
        view = root->AddComponent<WebRTCClientView>();
        // Creates a named child with an image on it. The names matter, since Shown reports the
        // chosen picture by the name of its object.
        auto image = [&](Engine::GameObject* parent, const char* name) {
            return Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::RawImage>();
        };
        auto* landscape = Engine::GameObject::Create("Landscape", root);
        view->landscapeDisplay = landscape;
        view->landscapeImage = image(landscape, "L0");
        view->landscapeImage90 = image(landscape, "L90");
        view->landscapeImage180 = image(landscape, "L180");
        view->landscapeNoVideo = Engine::GameObject::Create("LNoVideo", landscape);
        // The portrait side has pictures for 0 and 90 degrees and none for 180, unlike the
        // landscape side.
        auto* portrait = Engine::GameObject::Create("Portrait", root);
        view->portraitDisplay = portrait;
        view->portraitImage = image(portrait, "P0");
        view->portraitImage90 = image(portrait, "P90");
        view->portraitNoVideo = Engine::GameObject::Create("PNoVideo", portrait);
        root->SetActive(true);
    }
    void TearDown() override { Engine::GameObject::DestroyImmediate(root); }

    // Gives the name of the picture the view has chosen, for example "L90", or "none" while it has
    // not chosen one. It says nothing about whether that picture is visible.
    std::string Shown() const {
        auto* video = view->videoObject();
        return video ? video->gameObject()->name() : "none";
    }
    // Looks at the object's own switch, so a picture inside a hidden display can still count as
    // active.
    bool Active(const Engine::Ref<Engine::GameObject>& object) const { return object->activeSelf(); }

    Testing::FrameDriver driver{0.05};
    Engine::GameObject* root = nullptr;
    WebRTCClientView* view = nullptr;
};

// No client is attached here, so this is the state that waking alone leaves behind.
TEST_F(WebRTCClientViewTest, WakesWithEverythingHiddenButTheLandscapeDisplay) {
    EXPECT_TRUE(Active(view->landscapeDisplay));
    EXPECT_FALSE(Active(view->portraitDisplay));
    for (auto* image :
         {view->landscapeImage.Get(), view->landscapeImage90.Get(), view->landscapeImage180.Get(),
          view->portraitImage.Get(), view->portraitImage90.Get()})
        EXPECT_FALSE(image->gameObject()->activeSelf());
    EXPECT_FALSE(Active(view->landscapeNoVideo));
    EXPECT_FALSE(Active(view->portraitNoVideo));
    EXPECT_EQ(view->videoObject(), nullptr);
    // Without a chosen picture there is nowhere to put the texture, and the result says so.
    EXPECT_FALSE(view->ShowVideoFrame(Engine::Texture2D::Create(4, 4)));
}

// Feeds pairs of orientation and rotation through one view and checks picture and display apart,
// because the two can disagree. In the last case the landscape display comes up, yet the chosen
// picture remains P0 from the portrait case before it.
TEST_F(WebRTCClientViewTest, OrientationAndRotationPickThePicture) {
    struct Case {
        const char* orientation;
        int rotation;
        const char* shown;
        bool landscapeShown;
    };
    // Each case starts from the one before: a view switches only when the orientation changes.
    const std::vector<Case> cases = {
        {"Landscape", 0, "L0", true},   {"Portrait", 0, "P0", false},     {"Landscape", 90, "L90", true},
        {"Portrait", 90, "P90", false}, {"Landscape", 180, "L180", true}, {"Portrait", 270, "P0", false},
        {"Landscape", 270, "P0", true}, // an unknown turn keeps the previous picture
    };
    auto peer = std::make_shared<WebRTCClient>(Call::ConnectionId(3));
    // The view and the test share this object, so a change to its fields is picked up on the next
    // frame.
    view->webClient = peer;
    for (const auto& c : cases) {
        peer->CurrentOrientation = c.orientation;
        peer->rotation = c.rotation;
        driver.Step();
        const std::string name = std::string(c.orientation) + " " + std::to_string(c.rotation);
        // Portrait at 270 degrees does pick a picture: the case before it showed L180 and this one
        // must show P0. At the same angle landscape picks nothing new.
        EXPECT_EQ(Shown(), c.shown) << name;
        EXPECT_EQ(Active(view->landscapeDisplay), c.landscapeShown) << name;
        EXPECT_EQ(Active(view->portraitDisplay), !c.landscapeShown) << name;
        ASSERT_NE(view->videoObject(), nullptr) << name;
        // Reads the picture's own switch, which is why it also holds for P0 in the last case
        // although the portrait display around it is off.
        EXPECT_TRUE(view->videoObject()->gameObject()->activeSelf()) << name;
    }
    auto texture = Engine::Texture2D::Create(4, 4);
    EXPECT_TRUE(view->ShowVideoFrame(texture));
    EXPECT_EQ(view->videoObject()->texture(), texture);
}

TEST_F(WebRTCClientViewTest, VideoDisabledShowsTheNoVideoPictureOfTheOrientation) {
    auto peer = std::make_shared<WebRTCClient>(Call::ConnectionId(3));
    peer->isVideoDisable = true;
    view->webClient = peer;
    // No orientation has been set yet, and a fresh client is treated as landscape.
    driver.Step();
    EXPECT_FALSE(view->videoObject()->gameObject()->activeSelf());
    EXPECT_TRUE(Active(view->landscapeNoVideo));
    EXPECT_FALSE(Active(view->portraitNoVideo));

    peer->CurrentOrientation = "Portrait";
    driver.Step();
    EXPECT_FALSE(view->videoObject()->gameObject()->activeSelf());
    EXPECT_FALSE(Active(view->landscapeNoVideo));
    EXPECT_TRUE(Active(view->portraitNoVideo));

    peer->isVideoDisable = false;
    driver.Step();
    EXPECT_TRUE(view->videoObject()->gameObject()->activeSelf());
    EXPECT_FALSE(Active(view->portraitNoVideo));
    // Without a room client nobody is presenting.
    peer->UserId = "5";
    EXPECT_FALSE(view->IsPresenting());
}

// A peer sharing its stream with the session stays visible with its video switched off.
class SharingPeerViewTest : public HostStreamPlayerTest {};

// Combines a live room with a panel: the same peer with its video disabled goes from hidden to
// shown when the room names it as the one sharing.
TEST_F(SharingPeerViewTest, ASharingPeerWithVideoDisabledIsStillShown) {
    auto& guide = JoinWithGuide();
    auto* panel = Engine::GameObject::Create("Panel");
    panel->SetActive(false);
    auto* view = panel->AddComponent<WebRTCClientView>();
    auto* image = Engine::GameObject::Create("L0", panel)->AddComponent<Engine::UI::RawImage>();
    // Just the two landscape objects are wired, so the view must cope with the portrait references
    // being empty.
    view->landscapeImage = image;
    view->landscapeNoVideo = Engine::GameObject::Create("LNoVideo", panel);
    panel->SetActive(true);
    auto peer = std::make_shared<WebRTCClient>(Call::ConnectionId(3));
    // This id has to equal the sharePeerId the guide writes below; the match is what makes the
    // peer the presenter.
    peer->UserId = "5";
    peer->isVideoDisable = true;
    view->webClient = peer;

    driver.Step();
    // The room exists by now but names nobody, so the disabled video counts and the picture stays
    // off.
    EXPECT_FALSE(view->IsPresenting());
    EXPECT_FALSE(image->gameObject()->activeSelf());
    GuideWrites(guide, {{"sharePeerId", RoomValue("5")}});
    driver.Step();
    EXPECT_TRUE(view->IsPresenting());
    EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_FALSE(view->landscapeNoVideo->activeSelf());
    // The panel is not below the player object, so the fixture would not remove it.
    Engine::GameObject::DestroyImmediate(panel);
}

} // namespace
