// The stream-status strip and the session-status text as the session scene
// builds them, against the guide writing the room's properties on the local
// room server, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/ui/UIKit.h"
#include "capture/interfaces/IAssetCarousel.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/stats/VirtualTourStatsController.h"
#include "live/ui/StatusScene.h"
#include "live/ui/UIHeadsetStats.h"
#include "live/ui/UISessionStatus.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using Corvane::Sessions::SessionState;
using Corvane::UI::UIHeadsetStats;
using Corvane::UI::UISessionStatus;
using Nuvok::VirtualTour::VirtualTourStatsController;

// Stands in for the screenshot service with one switch, previewing, which the cases flip directly.
// The other overrides hold no state and return fixed results, so nothing but that flag can make
// the status text believe a preview has the guest.
class PreviewingScreenshots final : public Framework::BaseService,
                                    public Corvane::Screenshots::IScreenshotService {
public:
    PreviewingScreenshots() : BaseService("ScreenshotService") {}
    bool previewing = false;
    void RaiseSuperFreezeStateChanged(Corvane::Core::SuperFreeze::SuperFreezeStatus) override {}
    void
    RaiseSuperFreezeApprovalResultChanged(Corvane::Core::SuperFreeze::SuperFreezeApprovalResult) override {}
    bool IsUploading() const override { return false; }
    std::shared_ptr<Corvane::Files::LocalFile> LastCapture() const override { return nullptr; }
    void SetLastCapture(std::shared_ptr<Corvane::Files::LocalFile>) override {}
    bool IsPreviewing() const override { return previewing; }
    Corvane::Screenshots::ScreenshotCamera* ScreenshotCamera() const override { return nullptr; }
    std::shared_ptr<Corvane::Files::LocalFile> PreviewedScreenshot() const override { return nullptr; }
    int CubemapResolution() const override { return 0; }
    std::string AspectRatio() const override { return "Square"; }
    bool ScreenshotModeEnabled() const override { return false; }
    bool CanRequestSuperFreeze() const override { return false; }
    std::string GenerateScreenshotFileName(const std::string&) const override { return {}; }
    void PreviewScreenshot(std::shared_ptr<Corvane::Files::LocalFile>, bool) override {}
    void ToggleAspectRatio() override {}
    void EnterScreenshotMode(const std::string&) override {}
    void ExitScreenshotMode() override {}
    void StopPreview() override {}
    void RequestSuperFreeze() override {}
    void CancelSuperFreeze() override {}
    Engine::Task<bool> UploadScreenshotAsync(std::vector<std::uint8_t>) override { co_return false; }
    Engine::Task<bool> UploadAndPresentScreenshotAsync(std::vector<std::uint8_t>) override {
        co_return false;
    }
    Engine::Task<void> PresentScreenshotAsync() override { co_return; }
    bool IsFileUploading(const Corvane::Files::LocalFile&) const override { return false; }
    void Register(Corvane::Screenshots::IScreenshotServiceHandler*) override {}
    void Unregister(Corvane::Screenshots::IScreenshotServiceHandler*) override {}
};

// Open and Close flip the flag without invoking the opened event, so a listener on Opened hears
// nothing. The status text has to notice the change by asking IsOpen.
struct OpenCarousel final : Corvane::AssetLibrary::UI::IAssetCarousel {
    bool open = false;
    Engine::Event<> opened;
    bool IsOpen() const override { return open; }
    void Open() override { open = true; }
    void Close() override { open = false; }
    Engine::Event<>& Opened() override { return opened; }
};

class StatusTest : public LiveTesting::LiveFixture {
protected:
    void RegisterMoreServices(Framework::ServiceRegistry& r) override {
        // The registry creates the service and the fixture keeps a plain pointer to it, so the
        // pointer must not be used once the services are gone.
        screenshots = r.RegisterService<PreviewingScreenshots>();
    }

    void SetUp() override {
        // The base goes first because it provides the sessions object that the next lines fill in.
        LiveFixture::SetUp();
        // Title and start time are in place before BuildStatus runs, so the status text finds them
        // from its first frame. 18:40 is what the lobby text later shows as 06:40 PM.
        sessions->session->MeetingTitle = "Harbour walk";
        sessions->session->StartsAt =
            Corvane::Core::DateTime(2026, 12, 25, 18, 40, 0, Corvane::Core::DateTimeKind::Utc);
        // The finder hands out the address of a fixture member. TearDown has to reset the locator,
        // or the next lookup after this test would reach a destroyed carousel.
        Corvane::Sessions::InstanceLocator<Corvane::AssetLibrary::UI::IAssetCarousel>::SetFinder(
            [this]() -> Corvane::AssetLibrary::UI::IAssetCarousel* { return &carousel; });
        Corvane::UI::UIKit::Install();
        BuildScene();
        guide = &JoinWithGuide();
        statsObject = Engine::GameObject::Create("VirtualTourStatsController");
        statsObject->AddComponent<VirtualTourStatsController>();

        auto& scene = *Engine::CurrentWorld().ActiveScene();
        // BuildStatus adds its roots straight to the active scene, so the roots that exist
        // beforehand are noted and whatever is new afterwards is collected in built for TearDown.
        std::vector<Engine::GameObject*> before;
        for (const auto& root : scene.rootObjects())
            before.push_back(root.get());
        Engine::SceneBuildContext ctx(scene, nullptr);
        auto status = Corvane::UI::BuildStatus(ctx);
        for (const auto& root : scene.rootObjects())
            if (std::find(before.begin(), before.end(), root.get()) == before.end())
                built.push_back(root.get());
        strip = status.headsetStats;
        text = status.sessionStatus;
        // Taken before the first frame runs, because the colour test measures its one-second wait
        // from this moment.
        enabledAt = driver.runtime().Time();
        driver.Step();
    }

    void TearDown() override {
        // A root that has already gone is skipped; the references in built are tested before they
        // are used.
        for (auto& object : built)
            if (object)
                Engine::GameObject::DestroyImmediate(object.Get());
        Engine::GameObject::DestroyImmediate(statsObject);
        // The static state is cleared after the object is destroyed, so the next test starts
        // without a controller left from this one.
        VirtualTourStatsController::ResetForTests();
        Corvane::Sessions::InstanceLocator<Corvane::AssetLibrary::UI::IAssetCarousel>::Reset();
        Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Reset();
        LiveFixture::TearDown();
    }

    // The guide writes; the guest has it once its next poll has read the room.
    void Writes(const Room::RoomValueMap& changes) {
        GuideWrites(*guide, changes);
        // The room is polled twice a second, so 0.6 seconds covers a whole interval of 0.5 and
        // leaves a little slack wherever in the interval the write falls.
        StepSeconds(0.6);
    }

    // The strip's shown panels, in the strip's order.
    std::string Panels() const {
        // Joins the names of the active panels with spaces: status and battery active gives
        // "status battery", none active gives an empty string. It reads activeSelf, so a hidden
        // parent would go unnoticed here.
        std::vector<std::string> shown;
        const std::pair<const char*, const Engine::Ref<Engine::GameObject>*> panels[] = {
            {"status", &strip->panelStreamStatus},    {"comfort", &strip->panelMotionComfort},
            {"paused", &strip->panelStreamPaused},    {"battery", &strip->panelCameraBatteryLow},
            {"bitrate", &strip->panelHostBitRateLow},
        };
        for (const auto& [name, panel] : panels)
            if ((*panel)->activeSelf())
                shown.push_back(name);
        return fmt::format("{}", fmt::join(shown, " "));
    }

    // The pointers below refer to objects held by the registry, the fixture base or the scene.
    // Only the carousel lives in the fixture itself.
    PreviewingScreenshots* screenshots = nullptr;
    OpenCarousel carousel;
    Testing::RoomPeer* guide = nullptr;
    Engine::GameObject* statsObject = nullptr;
    std::vector<Engine::Ref<Engine::GameObject>> built;
    UIHeadsetStats* strip = nullptr;
    UISessionStatus* text = nullptr;
    double enabledAt = 0;
};

// Builds a complete set of the six properties the strip depends on. Since a write names all six, a
// case cannot inherit a flag from the case before it, such as a comfort level of 5 still standing
// in the paused case.
Room::RoomValueMap Stream(const char* videoState, bool paused, bool battery, bool bitrate, int comfort,
                          const char* sessionId = "") {
    return {
        {"videoState", Room::RoomValue(videoState)},        {"videoPaused", Room::RoomValue(paused)},
        {"hostLowCameraBattery", Room::RoomValue(battery)}, {"hostLowRtmpBitrate", Room::RoomValue(bitrate)},
        {"motionComfortLevel", Room::RoomValue(comfort)},   {"sessionId", Room::RoomValue(sessionId)}};
}

} // namespace

// Runs the cases one after another in the same room, so the strip must also take panels away again
// and not just add them. The first case raises every flag with the stream stopped, which proves
// that the video state gates the other panels.
TEST_F(StatusTest, TheStripShowsTheGuidesStreamStateOnlyWhileItStreamsIntoThisSession) {
    struct Case {
        const char* what;
        Room::RoomValueMap properties;
        const char* panels;
        // Null means the comfort text is not checked, as in the cases where its panel is hidden.
        const char* comfortText;
    };
    const Case cases[] = {
        {"not streaming: nothing, whatever the flags", Stream("STOPPED_VID", true, true, true, 2), "",
         nullptr},
        {"streaming: the status panel", Stream("PLAYING_VID", false, false, false, 0), "status", nullptr},
        {"the guide's warnings", Stream("PLAYING_VID", false, true, true, 0), "status battery bitrate",
         nullptr},
        {"level 1 is MEDIUM", Stream("PLAYING_VID", false, false, false, 1), "status comfort",
         "Motion Comfort: MEDIUM"},
        {"level 2 is MAX", Stream("PLAYING_VID", false, false, false, 2), "status comfort",
         "Motion Comfort: MAX"},
        {"any higher level is MAX", Stream("PLAYING_VID", false, false, false, 5), "status comfort",
         "Motion Comfort: MAX"},
        {"a paused stream hides the comfort level", Stream("PLAYING_VID", true, false, false, 2),
         "status paused", nullptr},
        {"this session's id is the session's room",
         Stream("PLAYING_VID", false, false, false, 0, "session-42"), "status", nullptr},
        {"another session's room shows nothing", Stream("PLAYING_VID", false, false, false, 1, "session-99"),
         "", nullptr},
    };
    for (const auto& c : cases) {
        // Names the case in any failure below, since the cases share the same expectations.
        SCOPED_TRACE(c.what);
        Writes(c.properties);
        EXPECT_EQ(Panels(), c.panels);
        if (c.comfortText) {
            EXPECT_EQ(strip->motionComfortText->text(), c.comfortText);
        }
    }
}

// Checks both the rate and the choice of the strip's colour: no change before the first second,
// the good colour after it, and the bad one once a poor report has come in.
TEST_F(StatusTest, TheStripsColourFollowsTheConnectionQualityOnceASecond) {
    const auto initial = strip->localStatsImage->color();
    // SetUp and the join have already used some time, so the step is worked out from enabledAt and
    // not from now. This lands about 0.9 seconds after enabling, and the next 0.15 reach about
    // 1.05, just past the first update.
    StepSeconds(enabledAt + 0.9 - driver.runtime().Time());
    EXPECT_EQ(strip->localStatsImage->color(), initial) << "the first colour comes after a second";
    StepSeconds(0.15);
    EXPECT_EQ(strip->localStatsImage->color(), strip->colorQualityOK);

    // A web client reports three dropped frames: a bad connection.
    auto& web = Guide("web-client");
    ASSERT_TRUE(web.Join("session-42"));
    // The report travels as JSON text inside a room event and goes to the others in the room, so
    // the guest gets it the way it would get one from a browser.
    ASSERT_TRUE(web.Client().RaiseEvent(
        Corvane::Photon::ConstantsPhotonEventCode::EVENT_WEB_STATS,
        Room::RoomValue(
            std::string(R"({"userName":"ada","stats":{"currentTime":4.5,"quality":{"droppedVideoFrames":3,)"
                        R"("totalVideoFrames":100}}})")),
        Room::RaiseEventOptions{Room::EventReceivers::Others, true}));
    // Waits until the report has been taken in. Note the sense of the result: the test waits for
    // it to turn true and then expects the bad colour, so true does not stand for a good
    // connection.
    ASSERT_TRUE(PumpUntil([] { return VirtualTourStatsController::Instance()->GetConnectionQuality(); }));
    // A full second contains an update whatever point of the interval the report arrived in.
    StepSeconds(1.0);
    EXPECT_EQ(strip->localStatsImage->color(), strip->colorQualityBad) << "red within a second";
}

// Checks the wording once and then the choice between the texts. The fakes are set by hand for
// each case, and a single frame must be enough for the status text to follow.
TEST_F(StatusTest, TheSessionStatusShowsTheLobbyOrTheStartOnlyWhenNothingElseHasTheGuest) {
    EXPECT_EQ(text->sessionTitleText->text(), "Harbour walk");
    // The start time of 18:40 is written on a twelve-hour clock, with a blank line before the
    // second part.
    EXPECT_EQ(text->LobbyText(), "12/25/2026   06:40 PM\n\nHostNotStarted");
    EXPECT_EQ(text->StartedText(), "SessionStarted");

    // Nothing stands for an empty text and a closed status, which the loop checks together.
    enum class Shows { Nothing, Lobby, Started };
    struct Case {
        const char* what;
        SessionState state;
        bool presenting = false;
        bool previewing = false;
        bool carouselOpen = false;
        Shows shows = Shows::Nothing;
    };
    // Rows that stop early rely on the member defaults: the flags left out are false and the
    // expected result is Nothing. The last three rows use a state that would show a text, so the
    // one flag that is set must be what hides it.
    const Case cases[] = {
        {"lobby", SessionState::LOBBY, false, false, false, Shows::Lobby},
        {"started", SessionState::TOUR_STARTED, false, false, false, Shows::Started},
        {"ended", SessionState::TOUR_ENDED},
        {"undefined", SessionState::UNDEFINED},
        {"a presentation has the guest", SessionState::TOUR_STARTED, true},
        {"a screenshot preview has the guest", SessionState::LOBBY, false, true},
        {"the carousel has the guest", SessionState::LOBBY, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sessions->state = c.state;
        presenting->presentingNow = c.presenting;
        screenshots->previewing = c.previewing;
        carousel.open = c.carouselOpen;
        driver.Step();
        // The expected text comes from the object's own methods, whose wording was checked above,
        // so this part tests just which of them is chosen.
        const std::string expected = c.shows == Shows::Lobby     ? text->LobbyText()
                                     : c.shows == Shows::Started ? text->StartedText()
                                                                 : std::string();
        EXPECT_EQ(text->statusText->text(), expected);
        EXPECT_EQ(text->IsOpen(), c.shows != Shows::Nothing);
    }

    // Back to a state that shows the lobby text, so that the room's session id is the one thing
    // left that can close it.
    sessions->state = SessionState::LOBBY;
    presenting->presentingNow = false;
    screenshots->previewing = false;
    carousel.open = false;
    Writes({{"sessionId", Room::RoomValue("session-99")}});
    EXPECT_FALSE(text->IsOpen()) << "another session's room";
    Writes({{"sessionId", Room::RoomValue("")}});
    EXPECT_TRUE(text->IsOpen());
    driver.Step();
    // The status is also written to the log. Just the prefix is matched, so the text that follows
    // it is free to change.
    EXPECT_TRUE(logs.Contains("Screen | session status: ")) << logs.Joined();
}
