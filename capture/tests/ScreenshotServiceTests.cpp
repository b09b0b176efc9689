// The screenshot service's own rules and its room side, on the session tests'
// fakes of the room client, and the controller's flat captures through the CPU
// renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/core/InstanceLocator.h"
#include "app/tests/SessionFakes.h"
#include "capture/interfaces/IDrawController.h"
#include "capture/interfaces/IScreenshotServiceHandler.h"
#include "capture/screenshots/I360Render.h"
#include "capture/screenshots/ScreenshotCamera.h"
#include "capture/screenshots/ScreenshotController.h"
#include "capture/screenshots/ScreenshotService.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;
using Corvane::Core::SuperFreeze::SuperFreezeApprovalResult;
using Corvane::Core::SuperFreeze::SuperFreezeStatus;
using Corvane::Files::LocalFile;
using Corvane::Screenshots::I360Render;
using Corvane::Screenshots::ScreenshotController;
using Corvane::Screenshots::ScreenshotService;
using Corvane::Screenshots::ScreenshotServiceOptions;
using Corvane::Screenshots::ScreenshotServiceProfile;
using Corvane::Sessions::InstanceLocator;

namespace {

// Writes every notification as a line; answers preview requests as told.
class RecordingHandler final : public Corvane::Screenshots::IScreenshotServiceHandler {
public:
    // Lines stay in call order, so a comparison with this list checks the sequence of
    // notifications as well as their content.
    std::vector<std::string> seen;
    bool acceptsPreview = false;

    void SuperFreezeRequested() override { seen.push_back("SuperFreezeRequested"); }
    void SuperFreezeStateChanged(SuperFreezeStatus state) override {
        // The enum goes in as its integer value, so an expected line has to be built with the same
        // cast, as the super freeze test does.
        seen.push_back("SuperFreezeStateChanged:" + std::to_string(static_cast<int>(state)));
    }
    void SuperFreezeApprovalResultChanged(SuperFreezeApprovalResult result) override {
        seen.push_back(result == SuperFreezeApprovalResult::Accepted ? "Approval:Accepted"
                                                                     : "Approval:Declined");
    }
    bool ScreenshotPreviewRequested(std::shared_ptr<LocalFile> file, bool is360) override {
        seen.push_back("PreviewRequested:" + file->FileName() + (is360 ? ":360" : ":flat"));
        return acceptsPreview;
    }
    void ScreenshotCaptureStarted() override { seen.push_back("CaptureStarted"); }
    void ScreenshotCaptureCompleted(std::shared_ptr<LocalFile> file) override {
        seen.push_back("CaptureCompleted:" + file->FileName());
    }
    void ScreenshotCaptureCanceled() override { seen.push_back("CaptureCanceled"); }
    void ScreenshotAspectRatioChanged(const std::string& aspect) override {
        seen.push_back("Aspect:" + aspect);
    }
    void ScreenshotPreviewStarted(std::shared_ptr<LocalFile> file) override {
        seen.push_back("PreviewStarted:" + file->FileName());
    }
    void ScreenshotPreviewStopped() override { seen.push_back("PreviewStopped"); }
    // Hands over the lines and leaves the list empty, so the next check sees only what happened
    // since. An expected empty list therefore proves that a step was silent.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

struct FakeDraw final : Corvane::Screenshots::Drawing::IDrawController {
    // Nothing clears this list during a test. A later check has to expect the earlier calls too,
    // such as Enable before Disable.
    std::vector<std::string> calls;
    void EnableDrawing() override { calls.push_back("Enable"); }
    void DisableDrawing() override { calls.push_back("Disable"); }
};

std::shared_ptr<LocalFile> File(const std::string& name) {
    auto file = std::make_shared<LocalFile>();
    file->SetFileName(name);
    return file;
}

// 2024-03-05 06:07:09 UTC: 15:07:09 in Tokyo.
DateTime PinnedUtc() {
    return DateTime(2024, 3, 5, 6, 7, 9, DateTimeKind::Utc);
}

class ScreenshotServiceTest : public ::testing::Test {
protected:
    // Declaration order matters: room takes a reference to journal, so journal must come first.
    // Members are destroyed in reverse, so the registry goes before the room, the drawing fake and
    // the handlers that its service works with.
    Testing::FrameDriver driver;
    SessionTesting::Journal journal;
    SessionTesting::FakeRoomClient room{journal};
    FakeDraw draw;
    RecordingHandler first, second;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // Null until Start has run; a test that uses it has to call Start first.
    ScreenshotService* service = nullptr;
    std::string oldZone;

    void SetUp() override {
        // The value is copied into oldZone before setenv runs, because setenv may invalidate the
        // pointer that getenv returned. The tzset call after the change makes the C library pick
        // up the new zone.
        if (const char* tz = std::getenv("TZ"))
            oldZone = tz;
        ::setenv("TZ", "Asia/Tokyo", 1);
        ::tzset();
        // The finders return addresses of this fixture's members, so they must not outlive it;
        // TearDown resets them. They are set here so that they are in place before Start brings up
        // the service.
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder([this] { return &room; });
        InstanceLocator<Corvane::Screenshots::Drawing::IDrawController>::SetFinder([this] { return &draw; });
    }
    void TearDown() override {
        // The registry is torn down while the finders still lead to the fakes, so a service that
        // looks something up while stopping can still find it. A test that never called Start has
        // no registry, hence the check.
        if (registry)
            registry->Teardown();
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
        InstanceLocator<Corvane::Screenshots::Drawing::IDrawController>::Reset();
        InstanceLocator<Corvane::Screenshots::IScreenshotController>::Reset();
        if (oldZone.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", oldZone.c_str(), 1);
        ::tzset();
        // The build flag, the 360 renderer and the controller keep state outside the fixture.
        // Without these resets, a setting such as the development build of the preview test would
        // carry over into the next test.
        Engine::Application::SetDevelopmentBuild(false);
        I360Render::ResetForTests();
        ScreenshotController::ResetForTests();
    }

    // Brings up a service with the given profile and a fixed clock, then registers the handlers.
    // The default profile suits tests that don't depend on its values.
    void Start(ScreenshotServiceProfile profile = {}) {
        registry = std::make_unique<Framework::ServiceRegistry>();
        ScreenshotServiceOptions options;
        // With the clock pinned, generated file names can be compared as whole strings.
        options.utcNow = PinnedUtc;
        service = registry->RegisterService<ScreenshotService>(std::move(profile), std::move(options));
        registry->Start();
        // The order is part of the setup: first is asked about a preview before second. The
        // repeated registration of first checks that a duplicate doesn't double its notifications,
        // while second serves as the comparison.
        service->Register(&first);
        service->Register(&second);
        service->Register(&first);
    }
};

} // namespace

// Runs one service through a chain of mode and aspect changes. Each step starts from the state the
// previous one left, so steps can't be reordered or removed without changing what later ones
// expect.
TEST_F(ScreenshotServiceTest, ModeAndAspectNotifyOnlyOnChange) {
    Start();
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> seen;
    };
    // An exit keeps the aspect: the toggle after it still starts from Landscape. The toggles here
    // go Landscape to Portrait to Square, and from 360 to Square. They work with the mode on or
    // off and don't start a capture; entering from off reports the aspect first, then the start.
    const Step steps[] = {
        {"enter portrait",
         [&] { service->EnterScreenshotMode("Portrait"); },
         {"Aspect:Portrait", "CaptureStarted"}},
        {"enter landscape while on",
         [&] { service->EnterScreenshotMode("Landscape"); },
         {"Aspect:Landscape"}},
        {"enter the same aspect", [&] { service->EnterScreenshotMode("Landscape"); }, {}},
        {"exit without a capture", [&] { service->ExitScreenshotMode(); }, {"CaptureCanceled"}},
        {"exit again", [&] { service->ExitScreenshotMode(); }, {}},
        {"toggle from landscape", [&] { service->ToggleAspectRatio(); }, {"Aspect:Portrait"}},
        {"toggle from portrait", [&] { service->ToggleAspectRatio(); }, {"Aspect:Square"}},
        {"enter 360", [&] { service->EnterScreenshotMode("360"); }, {"Aspect:360", "CaptureStarted"}},
        {"toggle from 360", [&] { service->ToggleAspectRatio(); }, {"Aspect:Square"}},
        {"exit with a capture",
         [&] {
             // Having a last capture at the moment of exit is what turns CaptureCanceled into
             // CaptureCompleted, so it has to be set before the exit.
             service->SetLastCapture(File("Square_x.jpg"));
             service->ExitScreenshotMode();
         },
         {"CaptureCompleted:Square_x.jpg"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // Both logs are emptied after each step, whatever the outcome, so one failing step doesn't
        // spill its lines into the next comparison.
        EXPECT_EQ(first.Take(), step.seen) << "registered twice, notified once";
        EXPECT_EQ(second.Take(), step.seen);
    }
    EXPECT_FALSE(service->ScreenshotModeEnabled());
    EXPECT_TRUE(service->LastCapture()) << "the capture stays after the mode ends";
    service->EnterScreenshotMode("Square");
    EXPECT_FALSE(service->LastCapture()) << "a new mode starts without one";
}

TEST_F(ScreenshotServiceTest, NamesUseTheLocalTwelveHourClockAndTheExtension) {
    ScreenshotServiceProfile profile;
    profile.screenshotFileExtension = ".jpeg";
    Start(profile);
    // The name is aspect, underscore, date, twelve-hour time with AM or PM, then the extension
    // with its own dot. 06:07:09 UTC is 15:07:09 in Tokyo, which gives 030709PM.
    EXPECT_EQ(service->GenerateScreenshotFileName("Square"), "Square_20240305030709PM.jpeg");
    EXPECT_EQ(service->GenerateScreenshotFileName("360"), "360_20240305030709PM.jpeg");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The zone changed after the service had started and already made names. The same instant now
    // reads 060709AM, so the zone has to be applied for each name and not remembered from the
    // start.
    EXPECT_EQ(service->GenerateScreenshotFileName("Portrait"), "Portrait_20240305060709AM.jpeg");
}

TEST_F(ScreenshotServiceTest, TheCubeResolutionIsAPowerOfTwoAndNothingMeansTheDefault) {
    // Rounding goes up, not to the nearest: 3000 is closer to 2048 but must give 4096. Zero and
    // negative values give the default 2048, while 1 stays as it is because it is already a power
    // of two.
    const std::pair<int, int> cases[] = {{1500, 2048}, {2048, 2048}, {3000, 4096},
                                         {0, 2048},    {-1, 2048},   {1, 1}};
    for (auto [configured, used] : cases) {
        ScreenshotServiceProfile profile;
        profile.cubemapResolution = configured;
        // The service is built directly, without a registry or a start, so the resolution has to
        // be available from the constructor on.
        EXPECT_EQ(ScreenshotService(profile).CubemapResolution(), used) << configured;
    }
}

TEST_F(ScreenshotServiceTest, APreviewGoesToTheFirstReviewerWhoAcceptsAndDrawingFollowsIt) {
    Start();
    Engine::Application::SetDevelopmentBuild(true);
    {
        Testing::LogCapture logs;
        // Both handlers still refuse at this point, so the service runs out of reviewers. The
        // error names the file's type, not its file name.
        service->PreviewScreenshot(File("Square_1.jpg"), false);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                             "There was no IScreenshotServiceHandler available to answer "
                             "preview request for file Corvane.Files.LocalFile."));
        EXPECT_FALSE(service->IsPreviewing());
        EXPECT_TRUE(draw.calls.empty()) << "no review, no drawing";
    }
    // Drops the lines of the refused preview so that the checks below cover the second preview
    // alone.
    first.Take();
    second.Take();
    // Only the second handler accepts, so the service has to go on after the first one's refusal.
    // Both are then told that the preview started, including the one that refused.
    second.acceptsPreview = true;
    service->PreviewScreenshot(File("360_1.jpg"), true);
    EXPECT_EQ(first.Take(),
              (std::vector<std::string>{"PreviewRequested:360_1.jpg:360", "PreviewStarted:360_1.jpg"}));
    EXPECT_EQ(second.Take(),
              (std::vector<std::string>{"PreviewRequested:360_1.jpg:360", "PreviewStarted:360_1.jpg"}));
    ASSERT_TRUE(service->PreviewedScreenshot());
    EXPECT_EQ(service->PreviewedScreenshot()->FileName(), "360_1.jpg");
    EXPECT_EQ(draw.calls, (std::vector<std::string>{"Enable"}));

    service->StopPreview();
    // The second stop finds no preview running and must do nothing: one PreviewStopped and one
    // Disable are expected for the two calls.
    service->StopPreview();
    EXPECT_EQ(first.Take(), (std::vector<std::string>{"PreviewStopped"}));
    EXPECT_FALSE(service->IsPreviewing());
    EXPECT_EQ(draw.calls, (std::vector<std::string>{"Enable", "Disable"}));
}

TEST_F(ScreenshotServiceTest, TheSuperFreezeRequestAndCancelGoToTheRoomAsEvent16) {
    Start();
    // A reference into the fake room, so each assignment below changes what the service reads on
    // its next call.
    auto& props = room.properties;
    props.hasSuperFreeze = true;
    props.superFreezeState = SuperFreezeStatus::Ready;
    EXPECT_TRUE(service->CanRequestSuperFreeze());

    service->RequestSuperFreeze();
    ASSERT_EQ(room.raised.size(), 1u);
    // Request and cancel share code 16 and differ only in content: null for a request, true for a
    // cancel. A change to either content would blur the two.
    EXPECT_EQ(room.raised[0].code, 16);
    EXPECT_TRUE(room.raised[0].content.IsNull()) << "a request carries no content";
    EXPECT_TRUE(room.raised[0].options.reliable);
    EXPECT_EQ(room.raised[0].options.receivers, Room::EventReceivers::All);
    EXPECT_EQ(first.Take(), (std::vector<std::string>{"SuperFreezeRequested"}));

    // Outside Requesting a cancel raises nothing.
    for (auto state :
         {SuperFreezeStatus::Ready, SuperFreezeStatus::CountdownTimer, SuperFreezeStatus::Taking}) {
        props.superFreezeState = state;
        service->CancelSuperFreeze();
    }
    EXPECT_EQ(room.raised.size(), 1u);
    props.superFreezeState = SuperFreezeStatus::Requesting;
    // Requesting is the one state here in which a cancel goes out, and a new request isn't allowed
    // while it lasts.
    EXPECT_FALSE(service->CanRequestSuperFreeze());
    service->CancelSuperFreeze();
    ASSERT_EQ(room.raised.size(), 2u);
    EXPECT_EQ(room.raised[1].code, 16);
    EXPECT_EQ(room.raised[1].content, Room::RoomValue(true));
    EXPECT_TRUE(first.Take().empty()) << "a cancel notifies nobody";

    // The room's answers reach every handler.
    service->RaiseSuperFreezeApprovalResultChanged(SuperFreezeApprovalResult::Declined);
    service->RaiseSuperFreezeStateChanged(SuperFreezeStatus::Ready);
    // The second handler's log hasn't been emptied since the start, so it still opens with the
    // request. Nothing stands between that and the answer, which shows that the cancel was silent
    // for this handler too.
    EXPECT_EQ(second.Take(),
              (std::vector<std::string>{"SuperFreezeRequested", "Approval:Declined",
                                        "SuperFreezeStateChanged:" +
                                            std::to_string(static_cast<int>(SuperFreezeStatus::Ready))}));

    // Without the room's freeze reader, or without a room client, nothing can be asked or withdrawn.
    props.hasSuperFreeze = false;
    // The state is put back to Ready, which allowed a request at the top of the test. The refusal
    // can then come only from the absent freeze reader.
    props.superFreezeState = SuperFreezeStatus::Ready;
    EXPECT_FALSE(service->CanRequestSuperFreeze());
    // The finder goes away in mid-test, but the fixture still owns the room, so its list of raised
    // events can be read to show that the cancel added nothing.
    InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
    EXPECT_FALSE(service->CanRequestSuperFreeze());
    service->CancelSuperFreeze();
    EXPECT_EQ(room.raised.size(), 2u);
}

TEST_F(ScreenshotServiceTest, AnUploadWithoutACaptureIsRefusedAtOnce) {
    Start();
    auto task = service->UploadScreenshotAsync({1, 2, 3});
    // No frame is driven here: the task must be complete on return, and only then is its result
    // read. The upload flag must not stay on after the refusal.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_FALSE(service->IsUploading());
}

namespace {

// The session scene's capture side: a main camera looking at a coloured wall,
// the service's capture camera and the controller.
class ScreenshotControllerTest : public ScreenshotServiceTest {
protected:
    Engine::Camera* mainCamera = nullptr;
    ScreenshotController* controller = nullptr;

    // Builds the scene before starting the service and adds the controller last, so that the main
    // camera exists when the service comes up and the service exists when the controller does.
    void StartScene() {
        auto* head = Engine::GameObject::Create("Main Camera");
        head->SetTag("MainCamera");
        mainCamera = head->AddComponent<Engine::Camera>();
        // A blue wall ahead of the guest: what the capture camera, copying the head's pose, sees.
        auto* wall = Engine::GameObject::Create("Wall");
        wall->AddComponent<Engine::MeshFilter>()->SetMesh(Engine::Mesh::Quad());
        // An unlit material shows its colour without any light in the scene, so the blue in the
        // picture can be checked against a fixed value.
        auto paint = Engine::Material::Create("Unlit/Color");
        paint->SetColor(Engine::Color::blue);
        wall->AddComponent<Engine::Renderer>()->SetSharedMaterial(paint);
        wall->transform()->SetPosition({0, 1.6f, 5});
        // Large enough to fill each flat view. With focal length 1, the widest sensor, 1.3, sees
        // 0.65 x 5 = 3.25 units to either side at distance 5, and the wall reaches 50.
        wall->transform()->SetLocalScale({100, 100, 1});
        head->transform()->SetPosition({0, 1.6f, 0});
        ScreenshotServiceProfile profile;
        // Already a power of two, so rounding leaves it alone, and small enough to keep the CPU
        // rendering short.
        profile.cubemapResolution = 64;
        Start(profile);
        first.acceptsPreview = true;
        auto* object = Engine::GameObject::Create("ScreenshotController");
        // An uneven position away from the origin, so the shutter test can tell that the sound is
        // played where the controller stands.
        object->transform()->SetPosition({1, 2, 3});
        controller = object->AddComponent<ScreenshotController>();
        controller->shutterSound = Engine::AudioClip::Create("shutter", 0.2f);
        // The list of played sounds is shared by all audio sources, so it is emptied here for the
        // tests to count from zero.
        Engine::AudioSource::ClearAllPlayed();
    }

    // Gives null for data that can't be decoded, which callers turn into a test failure. The 1 x 1
    // size is only a start: loading the image gives the texture the picture's real size.
    std::shared_ptr<Engine::Texture2D> Decoded(const std::vector<std::uint8_t>& jpeg) {
        auto decoded = Engine::ImageConversion::Decode(jpeg);
        if (!decoded)
            return nullptr;
        auto texture = Engine::Texture2D::Create(1, 1);
        Engine::ImageConversion::LoadImage(*texture, std::move(*decoded));
        return texture;
    }
};

} // namespace

TEST_F(ScreenshotControllerTest, FlatCapturesHaveTheSizeOfTheirAspectAndAreTakenOnce) {
    StartScene();
    ASSERT_TRUE(service->ScreenshotCamera());
    EXPECT_FALSE(service->CameraObject()->activeSelf()) << "the capture camera waits switched off";
    EXPECT_EQ(service->CameraObject()->transform()->parent(), mainCamera->transform());
    struct Case {
        const char* aspect;
        int width, height;
        // Sensor width at focal length 1, which sets how wide the view is: 1.3 spans 2 x
        // atan(0.65), about 66 degrees.
        float sensorX;
    } cases[] = {{"Portrait", 800, 1200, 0.88f}, {"Landscape", 1200, 800, 1.3f}, {"Square", 800, 800, 0.86f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        // From the second round on, this drops the PreviewStopped line left by the end of the
        // previous round.
        first.Take();
        Testing::LogCapture logs;
        controller->EnterScreenshotMode(c.aspect);
        controller->TakeScreenshot();
        controller->TakeScreenshot(); // ignored: the first still waits for its frame
        // The camera is checked between the press and the frame, while it is set up for the
        // picture. TakeScreenshot only prepares it; the picture itself comes with the step below.
        auto* camera = service->ScreenshotCamera()->Camera();
        EXPECT_TRUE(camera->usePhysicalProperties());
        EXPECT_EQ(camera->focalLength(), 1.0f);
        EXPECT_EQ(camera->sensorSize().x, c.sensorX);
        driver.Step();
        EXPECT_FALSE(service->CameraObject()->activeSelf()) << "one frame only";
        EXPECT_EQ(camera->targetTexture(), nullptr) << "the target is let go";
        auto capture = service->LastCapture();
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->FileName(), std::string(c.aspect) + "_20240305030709PM.jpg");
        EXPECT_EQ(capture->AspectRatio, c.aspect);
        auto picture = Decoded(capture->Data);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), c.height);
        // JPEG is lossy, so the blue value may be off by a few steps. The centre pixel lies well
        // inside the wall.
        EXPECT_NEAR(picture->GetPixel(c.width / 2, c.height / 2).b, 255, 3) << "the main camera's view";
        // The mode ends by itself once the picture is stored: the test makes no exit call, yet
        // completion is reported, and the preview request follows it. That is why the next round
        // sees CaptureStarted again.
        EXPECT_EQ(first.Take(), (std::vector<std::string>{"Aspect:" + std::string(c.aspect), "CaptureStarted",
                                                          "CaptureCompleted:" + capture->FileName(),
                                                          "PreviewRequested:" + capture->FileName() + ":flat",
                                                          "PreviewStarted:" + capture->FileName()}));
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "ScreenshotController | " + capture->FileName() + ": " +
                                                         std::to_string(c.width) + " x " +
                                                         std::to_string(c.height) + ", " +
                                                         std::to_string(capture->Data.size()) + " bytes"))
            << logs.Joined();
        service->StopPreview();
    }
    // Six presses in three rounds give three sounds, so an ignored press is silent too. The
    // assertion guards the indexing on the next line.
    ASSERT_EQ(Engine::AudioSource::AllPlayed().size(), 3u) << "one shutter a picture";
    EXPECT_EQ(Engine::AudioSource::AllPlayed()[0].position, (Engine::Vector3{1, 2, 3}));
}

TEST_F(ScreenshotControllerTest, AViewfinderClosedBeforeTheFrameDropsIt) {
    StartScene();
    controller->EnterScreenshotMode("Square");
    controller->TakeScreenshot();
    // Kept before the exit, because the camera drops its target there and the texture's own state
    // couldn't be checked afterwards.
    auto target = service->ScreenshotCamera()->Camera()->targetTexture();
    ASSERT_TRUE(target);
    controller->ExitScreenshotMode();
    // The frame that would have taken the picture still runs. It must find the capture withdrawn:
    // no stored file, no render target left, and no shutter sound, since the sound belongs to the
    // picture and not to the press.
    driver.Step();
    EXPECT_FALSE(service->LastCapture());
    EXPECT_FALSE(target->IsCreated());
    EXPECT_EQ(service->ScreenshotCamera()->Camera()->targetTexture(), nullptr);
    EXPECT_TRUE(Engine::AudioSource::AllPlayed().empty());
}

TEST_F(ScreenshotControllerTest, A360CaptureIsNamedStoredAndReviewedAsSuch) {
    StartScene();
    EXPECT_EQ(I360Render::cubemapSize(), 64) << "the controller sets up the renderer from the service";
    // Unlike a flat picture, this one is finished when the call returns; no frame is driven and no
    // mode is entered first.
    controller->CaptureCubemap();
    auto capture = service->LastCapture();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->FileName(), "360_20240305030709PM.jpg");
    EXPECT_EQ(capture->AspectRatio, "360");
    auto picture = Decoded(capture->Data);
    ASSERT_TRUE(picture);
    // The panorama is twice as wide as it is high, and its width equals the configured cube size:
    // 64 gives 64 x 32.
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(picture->height(), 32);
    EXPECT_EQ(first.Take(), (std::vector<std::string>{"PreviewRequested:" + capture->FileName() + ":360",
                                                      "PreviewStarted:" + capture->FileName()}))
        << "no viewfinder was up, so no completion";
    EXPECT_EQ(Engine::AudioSource::AllPlayed().size(), 1u);
}
