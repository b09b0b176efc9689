// The presentation windows with the real presenting service and the real UI
// kit: which window takes which presentation, pictures decoded from real
// JPEG and PNG bytes (from a file and over loopback HTTP), the load-failure
// dialog, a participant's frames, the close button by role, the playback
// bar's labels and the minimize animation on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "PresentingFakes.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/tests/SessionFakes.h"
#include "app/ui/UIKit.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "capture/presenting/PresentingService.h"
#include "capture/presenting/ui/PresentingScene.h"
#include "capture/presenting/ui/UI360ImagePresentingWindow.h"
#include "capture/presenting/ui/UI360VideoPresentingWindow.h"
#include "capture/presenting/ui/UIImagePresentingWindow.h"
#include "capture/presenting/ui/UIVideoPresentingWindow.h"
#include "capture/presenting/ui/UIWebRTCPresentingWindow.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Image.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaHttpServer.h"

using Corvane::Core::Models::Asset;
using Corvane::Presenting::UI::UI360ImagePresentingWindow;
using Corvane::Presenting::UI::UI360VideoPresentingWindow;
using Corvane::Presenting::UI::UIBaseVideoPresentingWindow;
using Corvane::Presenting::UI::UIImagePresentingWindow;
using Corvane::Presenting::UI::UIVideoPresentingWindow;
using Corvane::Presenting::UI::UIWebRTCPresentingWindow;
using Corvane::Sessions::InstanceLocator;

namespace {

// Answers with fixed values except for `spectator`, which a test flips to see what a spectator is
// allowed to do. The asynchronous calls finish without doing anything.
class FakeSessionService final : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    FakeSessionService() : BaseService("SessionService") {}
    bool spectator = false;
    bool IsQuitting() const override { return false; }
    Corvane::Sessions::SessionState State() const override {
        return Corvane::Sessions::SessionState::UNDEFINED;
    }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> CurrentSession() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> PreviousSession() const override {
        return nullptr;
    }
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return Corvane::Sessions::DisconnectReason::User;
    }
    bool IsSpectator() const override { return spectator; }
    std::uint8_t MaxPlayersInRoom() const override { return 30; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                                         bool) override {
        // The co_return is what makes this a coroutine and so gives the caller a task, even with
        // nothing to do.
        co_return;
    }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason) override { co_return; }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override { co_return; }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
};

// The line break in the name is deliberate input: every asset here has a name that runs over two
// lines.
std::shared_ptr<Asset> MakeAsset(std::string id, std::string mime, std::string layout) {
    auto asset = std::make_shared<Asset>();
    asset->Id = id;
    asset->Name = "Asset\n" + id;
    asset->MimeType = std::move(mime);
    asset->Layout = std::move(layout);
    return asset;
}

// A picture of that size, encoded by the engine's own encoders.
std::vector<std::uint8_t> Picture(int width, int height, bool png) {
    // Red follows x and blue follows y, so the pixels differ across the picture. The casts wrap
    // above 255, which the small sizes used here do not reach.
    Engine::Texture2D texture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.SetPixel32(
                x, y, Engine::Color32(static_cast<std::uint8_t>(x), 90, static_cast<std::uint8_t>(y), 255));
    return png ? Engine::ImageConversion::EncodeToPNG(texture)
               : Engine::ImageConversion::EncodeToJPG(texture, 90);
}

// Builds all five windows on a running presenting service. A test sends a request through the
// service, or straight to a window, then steps the clock and reads the window's state. The raw
// pointers are borrowed: services belong to the registry, and windows live under the `windows`
// object until TearDown destroys it.
class PresentingWindowsTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    // Each step moves the clock by 0.25 s, so an animation of half a second is halfway after one
    // step and done after two. The step counts in the tests depend on this value.
    Testing::FrameDriver driver{0.25};
    SessionTesting::Journal roomJournal;
    SessionTesting::FakeRoomClient room{roomJournal};
    // Stands in for the live call: tests push video frames through its `frames` event and switch
    // `sessionAssets` to allow or forbid seeking.
    SessionTesting::FakeConference conference{roomJournal};
    PresentingTesting::Journal journal;
    PresentingTesting::FakeParticipants participants;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    FakeSessionService* sessions = nullptr;
    SessionTesting::FakeAssetLibrary* library = nullptr;
    PresentingTesting::FakeVideoPlayerService* video = nullptr;
    Corvane::Presenting::PresentingService* service = nullptr;
    Corvane::UI::UIPopupDialog* dialog = nullptr;
    UIImagePresentingWindow* picture = nullptr;
    UIVideoPresentingWindow* movie = nullptr;
    UIWebRTCPresentingWindow* stream = nullptr;
    UI360ImagePresentingWindow* panorama = nullptr;
    UI360VideoPresentingWindow* movie360 = nullptr;
    Engine::GameObject* windows = nullptr;
    // The process id keeps test runs that happen side by side out of each other's files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvane-windows-" + std::to_string(::getpid()));

    // The order matters: the UI kit is installed, the services are started and the finders are set
    // before the dialog and the windows are built, so everything they look up is already there.
    void SetUp() override {
        std::filesystem::create_directories(folder);
        Engine::Application::SetPlaying(true);
        // The dialog keeps state beyond one test, so it is cleared here as well as in TearDown.
        Corvane::UI::UIPopupDialog::ResetForTests();
        Corvane::UI::UIKit::Install();
        registry = std::make_unique<Framework::ServiceRegistry>();
        sessions = registry->RegisterService<FakeSessionService>();
        library = registry->RegisterService<SessionTesting::FakeAssetLibrary>();
        video = registry->RegisterService<PresentingTesting::FakeVideoPlayerService>(journal);
        service = registry->RegisterService<Corvane::Presenting::PresentingService>();
        registry->Start();
        room.properties.presenting = service;
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder(
            [this]() -> Corvane::Photon::IPhotonService* { return &room; });
        InstanceLocator<Corvane::WebRTC::IWebRTCGuestVisitorList>::SetFinder(
            [this]() -> Corvane::WebRTC::IWebRTCGuestVisitorList* { return &participants; });
        InstanceLocator<Corvane::WebRTC::IWebRTCConference>::SetFinder(
            [this]() -> Corvane::WebRTC::IWebRTCConference* { return &conference; });
        dialog = Corvane::UI::UIKitFactory::CreatePopupDialog();
        auto* root = windows = Engine::GameObject::Create("PresentationWindows");
        Corvane::Presenting::UI::BuildPresentationWindows(root);
        picture = root->GetComponentInChildren<UIImagePresentingWindow>(true);
        movie = root->GetComponentInChildren<UIVideoPresentingWindow>(true);
        stream = root->GetComponentInChildren<UIWebRTCPresentingWindow>(true);
        panorama = root->GetComponentInChildren<UI360ImagePresentingWindow>(true);
        movie360 = root->GetComponentInChildren<UI360VideoPresentingWindow>(true);
        // Gives the freshly built objects two frames before a test sends them a request.
        driver.Step(2);
    }
    void TearDown() override {
        // The windows leave the service before it goes.
        Engine::GameObject::DestroyImmediate(windows);
        // Destroyed immediately because no further frame is stepped in which a delayed destruction
        // could happen.
        Engine::GameObject::DestroyImmediate(dialog->gameObject());
        registry->Teardown();
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
        InstanceLocator<Corvane::WebRTC::IWebRTCGuestVisitorList>::Reset();
        InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        InstanceLocator<Corvane::UI::IUIKit>::Reset();
        Corvane::UI::UIPopupDialog::ResetForTests();
        Engine::Application::SetPlaying(false);
        // Removes the pictures that LocalPicture wrote, so the next test starts with an empty
        // folder.
        std::filesystem::remove_all(folder);
    }

    // The asset presented as the room would: cached, then requested.
    void Present(const std::shared_ptr<Asset>& asset) {
        // A finished task means that the asset was found and offered to the windows, not that its
        // picture is loaded. Callers therefore go on pumping until the window is open. No
        // presenting user is set here; tests that depend on one set it themselves.
        library->cache.push_back(asset);
        room.properties.presentedAssetId = asset->Id;
        auto task = service->PresentAssetAsync(*asset->Id, true, 0);
        ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 40));
        task.Result();
    }
    // Writes a real file and returns a flat asset that points to it. The id doubles as the file
    // name, so the same id and format overwrite the earlier picture.
    std::shared_ptr<Asset> LocalPicture(const std::string& id, int width, int height, bool png) {
        const auto path = folder / (id + (png ? ".png" : ".jpg"));
        const auto bytes = Picture(width, height, png);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before a window tries to read them. Binary mode keeps them unchanged on platforms
        // that translate line ends.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto asset = MakeAsset(id, png ? "image/png" : "image/jpeg", "2D");
        asset->LocalFilePath = path.string();
        return asset;
    }
    // Looks at the visible frame rather than at IsOpen. The two differ while a window fades out:
    // it already counts as closed but its frame has yet to disappear. A window without a frame
    // counts as not shown.
    bool FrameShown(Corvane::Presenting::UI::UIBasePresentingWindow* window) {
        return window->Window() && window->Window()->WindowObject()->activeSelf();
    }
};

// Asks the windows directly instead of through the service. The service would stop at the first
// one that accepts, and the answers of the others would not be seen.
TEST_F(PresentingWindowsTest, EachKindTakesItsOwnAssetsAndARefusalClosesAnOpenWindow) {
    struct Case {
        const char* mime;
        const char* layout;
        bool picture, panorama, movie, movie360;
    } cases[] = {
        {"image/jpeg", "2D", true, false, false, false},
        {"image/jpeg", "360", false, true, false, false},
        {"video/mp4", "2D", false, false, true, false},
        {"video/mp4", "360", false, false, false, true},
        {"application/x-mpegURL", "360", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mime) + " " + c.layout);
        auto asset = MakeAsset("a", c.mime, c.layout);
        // The file does not exist. Whether a window takes an asset is decided by type and layout
        // before anything is loaded, so the answers below do not depend on it.
        asset->LocalFilePath = (folder / "none.jpg").string();
        EXPECT_EQ(picture->PresentationRequested(asset, true, 0), c.picture);
        EXPECT_EQ(panorama->PresentationRequested(asset, true, 0), c.panorama);
        EXPECT_EQ(movie->PresentationRequested(asset, true, 0), c.movie);
        EXPECT_EQ(movie360->PresentationRequested(asset, true, 0), c.movie360);
        EXPECT_FALSE(stream->PresentationRequested(asset, true, 0));
    }
    EXPECT_FALSE(picture->PresentationRequested(nullptr, true, 0));
    EXPECT_FALSE(panorama->PresentationRequested(nullptr, true, 0));
    EXPECT_FALSE(movie->PresentationRequested(nullptr, true, 0));
    EXPECT_FALSE(movie360->PresentationRequested(nullptr, true, 0));
    // The accepted pictures could not be loaded, and a failed load brings up the dialog. These
    // steps let that happen, and the reset clears it away so that the second half starts clean.
    driver.Step(4);
    dialog->ResetPopup();
    driver.Step(4);

    // A flat picture open; a 360-degree picture closes it, and a participant leaves it open.
    Present(LocalPicture("flat", 64, 32, false));
    ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); })) << logs.Joined();
    // The client is shared with the list, so the name set here is the one the stream window will
    // find.
    participants.Add("7", 3)->Username = "Kai";
    room.properties.sharingUserId = "7";
    service->PresentWebRTCStream("7");
    EXPECT_TRUE(picture->IsOpen()) << "a participant's stream leaves the picture alone";
    int closed = 0;
    auto sub = picture->Closed.Subscribe([&] { ++closed; });
    // One call does two things: it answers no and closes the window that was open, raising Closed
    // once.
    EXPECT_FALSE(picture->PresentationRequested(MakeAsset("pano", "image/jpeg", "360"), true, 0));
    EXPECT_FALSE(picture->IsOpen());
    EXPECT_EQ(closed, 1);
    picture->OnClose();
    EXPECT_EQ(closed, 1) << "closing a closed window raises nothing";
}

// The aspect ratio is height divided by width: 80 x 20 gives 20 / 80 = 0.25. The width stays at
// 2048 and the height follows from it, 2048 * 0.25 = 512.
TEST_F(PresentingWindowsTest, APictureOpensAtItsOwnAspectFromJpegAndPngBytes) {
    // Both rounds use the same window, so the second also shows that it opens again after a stop.
    for (bool png : {false, true}) {
        SCOPED_TRACE(png ? "png" : "jpeg");
        int opened = 0;
        auto sub = picture->Opened.Subscribe([&] { ++opened; });
        Present(LocalPicture(png ? "p" : "j", 80, 20, png));
        ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); })) << logs.Joined();
        EXPECT_EQ(opened, 1);
        ASSERT_TRUE(picture->Texture());
        EXPECT_EQ(picture->Texture()->width(), 80);
        EXPECT_FLOAT_EQ(picture->AspectRatio, 0.25f);
        EXPECT_FLOAT_EQ(picture->Window()->Width(), 2048.0f);
        EXPECT_FLOAT_EQ(picture->Window()->Height(), 512.0f);
        EXPECT_TRUE(FrameShown(picture));
        EXPECT_EQ(picture->image->texture(), picture->Texture());
        service->StopPresenting(true);
        EXPECT_FALSE(picture->IsOpen());
        // The window counts as closed as soon as it is stopped, but it keeps its texture while it
        // fades. Four steps make one second, enough for the fade to end.
        driver.Step(4);
        EXPECT_FALSE(picture->Texture()) << "released when the fade ends";
        EXPECT_FALSE(FrameShown(picture));
    }
}

TEST_F(PresentingWindowsTest, APictureThatDoesNotLoadShowsTheDialogAndStopsHere) {
    Testing::MediaHttpServer server;
    const auto bytes = Picture(16, 16, false);
    server.Answer("/good.jpg", 200, std::string(bytes.begin(), bytes.end()), "image/jpeg");
    server.Answer("/gone.jpg", 404, "no", "text/plain");
    // Status and content type claim a picture, so this one gets past the download and fails only
    // when its bytes are decoded.
    server.Answer("/junk.jpg", 200, "not a picture", "image/jpeg");

    auto downloaded = MakeAsset("good", "image/jpeg", "2D");
    downloaded->Url = server.Url("/good.jpg");
    // A download that works comes first. It shows that the server and the address form are fine,
    // so the failures below come from the cases themselves.
    Present(downloaded);
    ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); })) << logs.Joined();
    EXPECT_EQ(picture->Texture()->width(), 16);

    struct Case {
        const char* name;
        std::shared_ptr<Asset> asset;
    } cases[] = {
        {"missing file", LocalPicture("x", 4, 4, false)},
        {"download failed", MakeAsset("gone", "image/jpeg", "2D")},
        {"undecodable", MakeAsset("junk", "image/jpeg", "2D")},
    };
    // The file was written and is now removed, which leaves an asset with a well-formed path to
    // nothing.
    std::filesystem::remove(*cases[0].asset->LocalFilePath);
    cases[1].asset->Url = server.Url("/gone.jpg");
    cases[2].asset->Url = server.Url("/junk.jpg");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Must come before the next request. A dialog still open from the previous case would end
        // the pumping below at once, before the new failure had happened.
        dialog->ResetPopup();
        Present(c.asset);
        ASSERT_TRUE(driver.PumpUntil([&] { return dialog->IsOpen(); })) << logs.Joined();
        EXPECT_EQ(dialog->Title(), "Cannot load image");
        EXPECT_EQ(dialog->Message(), "There was an error loading the selected asset.");
        EXPECT_EQ(dialog->Mode(), Corvane::UI::DialogMode::Confirm);
        EXPECT_FALSE(picture->IsOpen());
        EXPECT_EQ(journal, (PresentingTesting::Journal{"Stop true"})) << "stopped here, not in the room";
        EXPECT_TRUE(room.properties.writes.empty());
    }
    // Concerns the 404 case: the log names the window and the address, which the dialog's general
    // message does not.
    EXPECT_TRUE(logs.Contains("UIImagePresentingWindow could not download " + server.Url("/gone.jpg")));
}

TEST_F(PresentingWindowsTest, APictureThatArrivesAfterACloseOrANewerAssetIsDropped) {
    Testing::MediaHttpServer server;
    server.Stall("/slow.jpg", "image/jpeg");
    auto slow = MakeAsset("slow", "image/jpeg", "2D");
    slow->Url = server.Url("/slow.jpg");
    // Returns once the window has been asked, while the picture itself is still on its way. The
    // next request therefore replaces a load in progress.
    Present(slow);
    Present(LocalPicture("quick", 30, 60, false));
    ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); })) << logs.Joined();
    // Tells which picture is shown: "quick" is 30 wide and 60 high, and 60 / 30 = 2.
    EXPECT_FLOAT_EQ(picture->AspectRatio, 2.0f);
    service->StopPresenting(true);
    driver.Step(4);
    EXPECT_FALSE(picture->IsOpen());
    EXPECT_FALSE(picture->Texture());
}

TEST_F(PresentingWindowsTest, AParticipantsWindowOpensWithItsFirstFrameAndFollowsItsRotation) {
    // Two ids are in play. The service finds the participant by user id "7", while the window
    // picks out the video frames by connection 3.
    auto kai = participants.Add("7", 3);
    kai->Username = "Kai";
    room.properties.sharingUserId = "7";
    service->PresentWebRTCStream("7");
    EXPECT_FALSE(stream->IsOpen()) << "waits for its first frame";
    // The connection is remembered as soon as the request is taken, since the window needs it to
    // recognise the first frame.
    EXPECT_EQ(stream->ShownConnection(), Call::ConnectionId(3));

    Call::ProcessedFrame frame;
    frame.ConnectionId = Call::ConnectionId(3);
    // The texture is 8 x 8 while the frame states 1920 x 1080. The ratios expected below can
    // therefore only come from the frame's own width and height.
    frame.Texture = std::make_shared<Engine::Texture2D>(8, 8);
    frame.Width = 1920;
    frame.Height = 1080;
    frame.Rotation = 90;
    // The frame itself still carries connection 3; only the event's argument says 4. The window
    // must go by the argument, or it would open here.
    conference.frames.Invoke(Call::ConnectionId(4), frame);
    EXPECT_FALSE(stream->IsOpen()) << "another participant's frame";
    conference.frames.Invoke(Call::ConnectionId(3), frame);
    EXPECT_TRUE(stream->IsOpen());
    // A quarter turn swaps the sides, so height by width becomes 1920 / 1080, about 1.78. Without
    // rotation the same frame gives 1080 / 1920 = 0.5625, as checked further down.
    EXPECT_FLOAT_EQ(stream->AspectRatio, 1920.0f / 1080.0f);
    EXPECT_TRUE(stream->portraitImage->gameObject()->activeSelf());
    EXPECT_FALSE(stream->landscapeImage->gameObject()->activeSelf());
    EXPECT_EQ(stream->portraitImage->texture(), frame.Texture);

    frame.Rotation = 0;
    conference.frames.Invoke(Call::ConnectionId(3), frame);
    EXPECT_FLOAT_EQ(stream->AspectRatio, 1080.0f / 1920.0f);
    EXPECT_TRUE(stream->landscapeImage->gameObject()->activeSelf());
    EXPECT_FALSE(stream->portraitImage->gameObject()->activeSelf());
    // Half a turn keeps the landscape shape but uses a third image object, the flipped one.
    frame.Rotation = 180;
    conference.frames.Invoke(Call::ConnectionId(3), frame);
    EXPECT_TRUE(stream->flippedLandscapeImage->gameObject()->activeSelf());

    // Dividing 0 by 0 in floating point gives NaN, which would then spread into the window's size.
    frame.Width = frame.Height = 0;
    conference.frames.Invoke(Call::ConnectionId(3), frame);
    EXPECT_FALSE(std::isnan(stream->AspectRatio)) << "a 0 x 0 frame keeps the shape";

    service->StopPresenting(true);
    driver.Step(4);
    // The stop clears the remembered connection, so later frames of connection 3 no longer match
    // anything.
    EXPECT_FALSE(stream->ShownConnection().IsValid());
    conference.frames.Invoke(Call::ConnectionId(3), frame);
    EXPECT_FALSE(stream->IsOpen()) << "a closed window ignores the frames";
}

// The close button is for the local user, "1", while that user is the presenter and no spectator.
// With an asset presented and no master named, it stays disabled as well.
TEST_F(PresentingWindowsTest, OnlyAGuestWhoMayEndThePresentationCanPressClose) {
    Present(LocalPicture("p", 8, 8, false));
    ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); }));
    struct Case {
        const char* who;
        bool spectator;
        std::optional<std::string> master;
        bool canClose;
    } cases[] = {
        {"the presenter", false, "1", true},
        {"another guest", false, "9", false},
        {"a spectator presenting", true, "1", false},
        {"nobody named", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        sessions->spectator = c.spectator;
        room.properties.presentingUserId = c.master;
        // The window brings the button up to date as frames pass, so a changed role shows after a
        // step and not at once.
        driver.Step();
        EXPECT_EQ(picture->Window()->CanClose(), c.canClose);
    }
    // Nothing presented: any guest but a spectator may close.
    room.properties.presentedAssetId.reset();
    // The presenting user is still unset from the last row, where closing was refused. The missing
    // asset is what makes the difference.
    sessions->spectator = false;
    driver.Step();
    EXPECT_TRUE(picture->Window()->CanClose());

    room.properties.presentedAssetId = "p";
    room.properties.presentingUserId = "1";
    // Closing by hand ends the presentation for the whole room, with the same five writes as
    // StopPresenting(false). A picture that fails to load stops on this device only.
    picture->Close_Click();
    EXPECT_FALSE(picture->IsOpen());
    EXPECT_EQ(room.properties.writes,
              (std::vector<std::string>{"asset:", "master:1", "share:-1", "master:", "time:0"}));
}

// The picture of 100 x 50 has the ratio 0.5, so the full window measures 2048 x 1024. The
// IsMinimizing and IsMaximizing flags hold during the movement, and IsMinimized turns true at its
// end.
TEST_F(PresentingWindowsTest, TheFlatWindowMinimizesAndMaximizesOverHalfASecond) {
    Present(LocalPicture("p", 100, 50, false));
    ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); }));
    EXPECT_FALSE(picture->IsMinimized());
    picture->OnMinimizeMaximize();
    EXPECT_TRUE(picture->IsMinimizing);
    driver.Step(); // 0.25 s of 0.5
    // Halfway the width is down by a quarter, from 2048 to 1536, and the height is still half of
    // it, 768. The shape is kept throughout the movement.
    EXPECT_NEAR(picture->Window()->Width(), 1536.0f, 1.0f);
    EXPECT_NEAR(picture->Window()->Height(), 768.0f, 1.0f);
    driver.Step();
    EXPECT_TRUE(picture->IsMinimized());
    EXPECT_FALSE(picture->IsMinimizing);
    // One more frame passes before the log is read, so that the window's new state has been
    // written out.
    driver.Step();
    EXPECT_TRUE(logs.Contains("Screen | picture window: ")) << logs.Joined();
    EXPECT_TRUE(logs.Contains("\"minimized\"")) << "the console reads the state";
    picture->OnMinimizeMaximize();
    EXPECT_TRUE(picture->IsMaximizing);
    // Three steps are 0.75 s, longer than the animation. The width must stop at exactly 2048 and
    // not run past it.
    driver.Step(3);
    EXPECT_FLOAT_EQ(picture->Window()->Width(), 2048.0f);
    EXPECT_FALSE(picture->IsMaximizing);
}

TEST_F(PresentingWindowsTest, TheVideoWindowOpensWhenReadyAndItsBarShowsTruncatedTimes) {
    // Times are in milliseconds and cut off, not rounded: 75900 ms is 75.9 s, shown as 1 minute 15
    // and not 16. A negative time reads as zero.
    EXPECT_EQ(UIBaseVideoPresentingWindow::TimeLabel(75900), "01:15");
    EXPECT_EQ(UIBaseVideoPresentingWindow::TimeLabel(0), "00:00");
    EXPECT_EQ(UIBaseVideoPresentingWindow::TimeLabel(-5), "00:00");
    EXPECT_EQ(UIBaseVideoPresentingWindow::TimeLabel(3599999), "59:59");

    auto clip = MakeAsset("v", "video/mp4", "2D");
    clip->Url = "https://cdn.test/v.mp4";
    library->cache.push_back(clip);
    auto task = service->PresentAssetAsync("v", true, 2.5f);
    driver.Step();
    // The start position arrives in seconds and goes to the player in milliseconds: 2.5 becomes
    // 2500. The seek is local only, since the request was made to this device.
    EXPECT_EQ(journal, (PresentingTesting::Journal{"Open https://cdn.test/v.mp4 true", "Loop false",
                                                   "Seek 2500 true"}));
    EXPECT_FALSE(movie->IsOpen());
    // The request was accepted but the window stays closed: its shape is unknown until the player
    // reports a resolution.
    EXPECT_TRUE(movie->IsAwaitingVideoReady);
    EXPECT_FALSE(picture->PresentationRequested(nullptr, true, 0));

    video->RaiseVideoReady(Engine::Vector2(1280, 720));
    EXPECT_TRUE(movie->IsOpen());
    EXPECT_FLOAT_EQ(movie->AspectRatio, 720.0f / 1280.0f);
    // The first report used up the waiting flag, so a further one is refused and leaves the shape
    // as it is.
    EXPECT_FALSE(movie->HandleVideoReady(Engine::Vector2(1, 1))) << "only once per request";

    auto* bar = movie->Window()->Playback();
    ASSERT_TRUE(bar);
    // Set by hand because the fake's Open only journals; it neither loads nor starts anything.
    video->loaded = true;
    video->playing = true;
    // The middle row lies past the end and is held at the duration, with the slider at 1. The last
    // row has no length, where dividing would give NaN; the slider stays at 0. The first gives
    // 75900 / 120000 = 0.6325.
    struct Case {
        float current, duration;
        const char* currentLabel;
        const char* durationLabel;
        float slider;
    } cases[] = {
        {75900, 120000, "01:15", "02:00", 75900.0f / 120000.0f},
        {130000, 120000, "02:00", "02:00", 1.0f},
        {0, 0, "00:00", "00:00", 0.0f},
    };
    for (const auto& c : cases) {
        video->currentTime = c.current;
        video->duration = c.duration;
        driver.Step();
        EXPECT_EQ(bar->CurrentTime(), c.currentLabel);
        EXPECT_EQ(bar->Duration(), c.durationLabel);
        EXPECT_FLOAT_EQ(bar->PlaybackTime(), c.slider);
        EXPECT_TRUE(bar->IsPlaying());
    }

    journal.clear();
    // The player is running, so the first click pauses. The fake then reports that it is not
    // playing, which turns the second click into a play.
    movie->PlayPause_Click();
    movie->PlayPause_Click();
    EXPECT_EQ(journal, (PresentingTesting::Journal{"Pause false", "Play false"})) << "mirrored to the room";
    video->duration = 10000;
    conference.sessionAssets = false;
    // The slider hands over a fraction: 0.5 of 10000 ms is 5000. This first change is made while
    // session assets are off and must leave no entry, so the journal ends with one seek and not
    // two.
    movie->PlaybackTime_Changed(0.5f);
    conference.sessionAssets = true;
    movie->PlaybackTime_Changed(0.5f);
    EXPECT_EQ(journal, (PresentingTesting::Journal{"Pause false", "Play false", "Seek 5000 false"}))
        << "seeking needs the session's assets";
}

TEST_F(PresentingWindowsTest, A360PictureTakesOverFromAFlatOneAndMinimizesToItsAnchor) {
    Present(LocalPicture("flat", 40, 20, false));
    ASSERT_TRUE(driver.PumpUntil([&] { return picture->IsOpen(); })) << logs.Joined();

    auto pano = LocalPicture("pano", 64, 32, true);
    // LocalPicture makes flat assets, so the layout has to be changed before the request for the
    // 360-degree window to take it.
    pano->Layout = "360";
    Present(pano);
    // Closing happens while the service is asking its handlers, so the flat window is shut before
    // the new picture has loaded.
    EXPECT_FALSE(picture->IsOpen()) << "the flat window refused the 360-degree picture and closed";
    ASSERT_TRUE(driver.PumpUntil([&] { return panorama->IsOpen(); })) << logs.Joined();
    auto* sphere = panorama->sphere.sphere.Get();
    ASSERT_TRUE(sphere);
    EXPECT_TRUE(sphere->activeSelf());
    // The picture reaches the sphere through its material's main texture, not through an image
    // element as in the flat window.
    EXPECT_EQ(sphere->GetComponent<Engine::Renderer>()->material()->mainTexture(), panorama->Texture());
    EXPECT_EQ(panorama->Texture()->width(), 64);
    EXPECT_FALSE(panorama->IsMinimized());

    panorama->OnMinimizeMaximize();
    driver.Step(); // halfway
    // One step is half of the movement, so the ball is caught on the way down from scale 1.
    EXPECT_NEAR(sphere->transform()->localScale().x, 0.55f, 0.01f);
    driver.Step(2);
    EXPECT_TRUE(panorama->IsMinimized());
    EXPECT_FALSE(panorama->IsMinimizing);
    EXPECT_EQ(sphere->transform()->parent(), panorama->sphere.minimizedPositionAnchor->transform())
        << "the small ball stays at the anchor";
    panorama->OnMinimizeMaximize();
    // The way back takes the same half second; the third step makes sure that it has ended.
    driver.Step(3);
    EXPECT_FALSE(panorama->IsMinimized());
    EXPECT_NEAR(sphere->transform()->localScale().x, 1.0f, 0.01f);

    // No frame is stepped after the stop. Unlike the flat window with its fade, this one hides its
    // sphere and lets go of the texture at once.
    service->StopPresenting(true);
    EXPECT_FALSE(panorama->IsOpen());
    EXPECT_FALSE(sphere->activeSelf());
    EXPECT_FALSE(panorama->Texture());
}

TEST_F(PresentingWindowsTest, A360VideoOpensOnItsSphereWhenReady) {
    auto clip = MakeAsset("v360", "video/mp4", "360");
    // The file need not exist, as the fake player opens nothing. What counts is that a local path
    // is handed over as it stands.
    clip->LocalFilePath = "/videos/v360.mp4";
    library->cache.push_back(clip);
    auto task = service->PresentAssetAsync("v360", false, 0);
    driver.Step();
    // There is no seek entry here, since the presentation starts at 0.
    EXPECT_EQ(journal, (PresentingTesting::Journal{"Open /videos/v360.mp4 false", "Loop false"}));
    EXPECT_TRUE(movie360->IsAwaitingVideoReady);
    // The report goes to the handlers registered with the player. The flat video window is not
    // waiting for one, so it stays closed and the 360-degree window takes it.
    video->RaiseVideoReady(Engine::Vector2(3840, 1920));
    EXPECT_TRUE(movie360->IsOpen());
    EXPECT_FALSE(movie->IsOpen());
    EXPECT_TRUE(movie360->sphere.sphere->activeSelf());
    service->StopPresenting(true);
    EXPECT_FALSE(movie360->IsOpen());
    EXPECT_FALSE(movie360->sphere.sphere->activeSelf());
}

} // namespace
