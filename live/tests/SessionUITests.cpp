// The in-session coordinator over the session scene's panels: one open at a
// time, each panel or event clearing the way, the automatic profile prompt,
// the super-freeze notices and the session's toast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/ui/UIKit.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/UIToast.h"
#include "capture/interfaces/IAssetCarousel.h"
#include "live/chat/CanvasGuestChat.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "live/ui/SessionUIScene.h"
#include "live/ui/UISession.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"

using Corvane::Core::SuperFreeze::SuperFreezeApprovalResult;
using Corvane::Core::SuperFreeze::SuperFreezeStatus;
using Corvane::UI::UISession;

namespace {

// Stands in for the profile window. Show sets open before it raises the event, so a handler that
// asks IsOpen already gets true; it raises the event even when the window was open before.
class FakeProfile final : public Corvane::UI::IProfileWindow {
public:
    bool IsOpen() const override { return open; }
    void Show() override {
        ++shows;
        open = true;
        opened.Invoke();
    }
    // Raises no event, so a test can close the window without setting off a reaction.
    void Hide() override { open = false; }
    Engine::Event<>& OpenedEvent() override { return opened; }
    bool open = false;
    int shows = 0;
    Engine::Event<> opened;
};

// Open raises its event each time, also when the carousel is already open, which the table of
// operations relies on because it starts with every panel open.
class FakeCarousel final : public Corvane::AssetLibrary::UI::IAssetCarousel {
public:
    bool IsOpen() const override { return open; }
    void Open() override {
        open = true;
        opened.Invoke();
    }
    void Close() override { open = false; }
    Engine::Event<>& Opened() override { return opened; }
    bool open = false;
    Engine::Event<> opened;
};

// Keeps no open or closed state; it records the requests in order, so a test can check both which
// calls came and in what sequence.
class FakeDock final : public Corvane::UI::IDockView {
public:
    void Open(bool reset) override { calls.push_back(reset ? "open reset" : "open"); }
    void Hide() override { calls.push_back("hide"); }
    void OpenSeatMapHeader() override { calls.push_back("seat map header"); }
    void CloseAllHeaders() override { calls.push_back("close headers"); }
    std::vector<std::string> calls;
};

class SessionUITest : public LiveTesting::LiveFixture {
protected:
    // The panels and the carousel's finder are in place before BuildSessionUI runs, and the two
    // fakes are attached before the first frame is stepped.
    void SetUp() override {
        LiveFixture::SetUp();
        Corvane::UI::UIKit::Install();
        BuildScene(); // the room client; its object also makes the active scene
        auto& scene = *Engine::CurrentWorld().ActiveScene();
        Engine::SceneBuildContext ctx(scene, nullptr);
        for (const char* name : {"SessionDialog", "SessionToast", "Chat", "SeatMap"})
            roots.emplace_back(ctx.CreateObject(name));
        dialog = Corvane::UI::UIKitFactory::CreatePopupDialog(roots[0].Get());
        toast = Corvane::UI::UIKitFactory::CreateToast(roots[1].Get());
        auto* kit = Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find();
        auto* chatObject = roots[2].Get();
        chat = chatObject->AddComponent<Nuvok::VirtualTour::CanvasGuestChat>();
        chat->window = kit->CreateWindow(chatObject, "ChatWindow", {0.6f, 0.4f});
        auto* mapObject = roots[3].Get();
        // The seat map counts as open when its object is active, so it has to begin inactive.
        mapObject->SetActive(false);
        seatMap = mapObject->AddComponent<Corvane::Seats::UIPlayerPositionsMiniMap>();
        // The finder captures this fixture, so TearDown has to reset it before the fixture goes
        // away.
        Corvane::Sessions::InstanceLocator<Corvane::AssetLibrary::UI::IAssetCarousel>::SetFinder(
            [this]() -> Corvane::AssetLibrary::UI::IAssetCarousel* { return &carousel; });
        session = Corvane::UI::BuildSessionUI(ctx);
        session->avatarSetup = &profile;
        session->dock = &dock;
        // A name other than the default keeps the automatic profile prompt from opening during the
        // first frame.
        authentication->username = "Ada";
        driver.Step();
        // Drops whatever the first frame asked of the dock, so tests see their own calls.
        dock.calls.clear();
    }

    // The locators are reset first so that no lookup can reach an object being destroyed, then the
    // coordinator goes before the panels it works with, and the base fixture comes last.
    void TearDown() override {
        Corvane::Sessions::InstanceLocator<Corvane::AssetLibrary::UI::IAssetCarousel>::Reset();
        Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionUI>::Reset();
        Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Reset();
        if (session)
            Engine::GameObject::DestroyImmediate(session->gameObject());
        // A reference tests false once its object is gone, so a root that was already destroyed is
        // skipped.
        for (auto& object : roots)
            if (object)
                Engine::GameObject::DestroyImmediate(object.Get());
        LiveFixture::TearDown();
    }

    // Sets the state directly instead of calling the Open methods. Those raise Opened, and the
    // coordinator's reaction would close the other panels, so all four could not be open together.
    void OpenEverything() {
        chat->window->WindowObject()->SetActive(true);
        seatMap->gameObject()->SetActive(true);
        profile.open = true;
        carousel.open = true;
    }

    // Which panels are open: chat, seat map, profile, carousel.
    std::string Open() const {
        // One letter per open panel and a dash for a closed one, in a fixed order: with the seat
        // map alone open the result is "-S--".
        std::string open;
        open += chat->IsOpen() ? "C" : "-";
        open += seatMap->gameObject()->activeSelf() ? "S" : "-";
        open += profile.open ? "P" : "-";
        open += carousel.open ? "A" : "-";
        return open;
    }

    Corvane::UI::UIPopupDialog* dialog = nullptr;
    Corvane::UI::UIToast* toast = nullptr;
    Nuvok::VirtualTour::CanvasGuestChat* chat = nullptr;
    Corvane::Seats::UIPlayerPositionsMiniMap* seatMap = nullptr;
    FakeProfile profile;
    FakeCarousel carousel;
    FakeDock dock;
    UISession* session = nullptr;
    std::vector<Engine::Ref<Engine::GameObject>> roots;
};

TEST_F(SessionUITest, EachOpenLeavesOnlyItsOwnPanelOpen) {
    // What is open after each operation with all four open before (chat, seat map,
    // profile, carousel), and what the dock was asked. Opening the profile, the chat
    // or the carousel raises its Opened, whose reaction hides the dock.
    struct Case {
        std::string name;
        std::string open;
        std::vector<std::string> dock;
    };
    // Take OpenProfile: the headers are closed, then Show raises Opened, and the reaction adds
    // "hide" and a second "close headers". Opening the seat map raises no such event and leaves
    // just its header call. The close operations touch their own panel and leave the other three
    // open.
    const std::vector<Case> cases = {
        {"OpenSeatMap", "-S--", {"seat map header"}},
        {"OpenAssetCarousel", "---A", {"close headers", "hide", "close headers"}},
        {"OpenProfile", "--P-", {"close headers", "hide", "close headers"}},
        {"OpenChat", "C---", {"close headers", "hide", "close headers"}},
        {"CloseSeatMap", "C-PA", {"close headers"}},
        {"CloseChat", "-SPA", {}},
        {"CloseProfile", "CS-A", {}},
        {"CloseAssetCarousel", "CSP-", {}},
    };
    for (const auto& c : cases) {
        OpenEverything();
        // Cleared for each case because the recorded calls would otherwise pile up from one
        // operation to the next.
        dock.calls.clear();
        if (c.name == "OpenSeatMap")
            session->OpenSeatMap();
        else if (c.name == "OpenAssetCarousel")
            session->OpenAssetCarousel();
        else if (c.name == "OpenProfile")
            session->OpenProfile();
        else if (c.name == "OpenChat")
            session->OpenChat();
        else if (c.name == "CloseSeatMap")
            session->CloseSeatMap();
        else if (c.name == "CloseChat")
            session->CloseChat();
        else if (c.name == "CloseProfile")
            session->CloseProfile();
        else
            session->CloseAssetCarousel();
        EXPECT_EQ(Open(), c.open) << c.name;
        EXPECT_EQ(dock.calls, c.dock) << c.name;
    }
}

TEST_F(SessionUITest, TheSharedDialogOpeningClosesEveryPanelAndTheDock) {
    OpenEverything();
    // Shown before the dialog so that the later check proves the toast was closed, not that it was
    // never open.
    toast->Show("reconnecting");
    dialog->SetTitle("Connection lost");
    dialog->Show();
    driver.Step(20); // the fade-in ends: Opened
    EXPECT_EQ(Open(), "---A") << "the dialog's reaction leaves the carousel as it is";
    EXPECT_EQ(dock.calls, (std::vector<std::string>{"hide", "close headers"}));
    // The toast is checked after a further 20 frames, since its closing need not be finished when
    // the dialog's Opened arrives.
    driver.Step(20);
    EXPECT_FALSE(toast->IsOpen());
    EXPECT_TRUE(session->IsLocked());
}

TEST_F(SessionUITest, AGuestWithTheDefaultNameInAnyCaseGetsTheProfileOnce) {
    for (const char* name : {"guest", "GUEST", "Guest"}) {
        authentication->username = name;
        profile.open = false;
        profile.shows = 0;
        // A new coordinator starts with its flags unset.
        Engine::GameObject::DestroyImmediate(session->gameObject());
        // The replacement has to be built into the active scene, and it needs its fakes attached
        // again because they belonged to the destroyed coordinator.
        auto& scene = *Engine::CurrentWorld().ActiveScene();
        Engine::SceneBuildContext ctx(scene, nullptr);
        session = Corvane::UI::BuildSessionUI(ctx);
        session->avatarSetup = &profile;
        session->dock = &dock;
        driver.Step(3);
        EXPECT_EQ(profile.shows, 1) << name;
        EXPECT_TRUE(session->DidOpenProfileOnce()) << name;
        // With the window closed again, only the coordinator's own flag can keep the prompt from
        // returning in the next frames.
        profile.Hide();
        driver.Step(3);
        EXPECT_EQ(profile.shows, 1) << name << ": once per session scene";
    }
    authentication->username = "Ada";
    profile.open = false;
    profile.shows = 0;
    Engine::GameObject::DestroyImmediate(session->gameObject());
    auto& scene = *Engine::CurrentWorld().ActiveScene();
    Engine::SceneBuildContext ctx(scene, nullptr);
    session = Corvane::UI::BuildSessionUI(ctx);
    session->avatarSetup = &profile;
    driver.Step(3);
    EXPECT_EQ(profile.shows, 0);
    // The flag is set although the profile was never shown: it means that the decision has been
    // taken, not that the window opened.
    EXPECT_TRUE(session->DidOpenProfileOnce());
}

TEST_F(SessionUITest, SuperFreezeNoticesShowOnTheToastOnlyForTheirStates) {
    struct Case {
        SuperFreezeStatus state;
        bool shown;
    };
    for (const Case c :
         {Case{SuperFreezeStatus::Requesting, false}, Case{SuperFreezeStatus::CountdownTimer, false},
          Case{SuperFreezeStatus::Taking, true}, Case{SuperFreezeStatus::Uploading, true},
          Case{SuperFreezeStatus::Opening, true}}) {
        // The canvas is switched off directly so that a toast left by the previous state cannot
        // count as shown for this one.
        toast->toastCanvas->SetActive(false);
        session->SuperFreezeStateChanged(c.state);
        EXPECT_EQ(toast->IsOpen(), c.shown) << static_cast<int>(c.state);
        if (c.shown) {
            EXPECT_EQ(toast->text->text(), std::string(UISession::superFreezeProcessingKey));
            // The processing notice keeps the default background; the declined notice below is
            // told apart by red.
            EXPECT_EQ(toast->backgroundImage->color(), toast->defaultBackgroundColor);
        }
    }
    toast->toastCanvas->SetActive(false);
    session->SuperFreezeApprovalResultChanged(SuperFreezeApprovalResult::Accepted);
    EXPECT_FALSE(toast->IsOpen());
    session->SuperFreezeApprovalResultChanged(SuperFreezeApprovalResult::Declined);
    EXPECT_TRUE(toast->IsOpen());
    EXPECT_EQ(toast->text->text(), std::string(UISession::superFreezeDeclinedKey));
    EXPECT_EQ(toast->backgroundImage->color(), Engine::Color::red);
}

TEST_F(SessionUITest, ACancelledScreenshotReopensTheDockOnlyWhenNothingHoldsTheView) {
    chat->Open();
    // Opening the chat makes the reaction hide the dock; that call must not count against the
    // cancelled screenshot.
    dock.calls.clear();
    session->ScreenshotCaptureCanceled();
    EXPECT_TRUE(dock.calls.empty()) << "the chat is open: the dock stays closed";
    chat->Close();
    session->ScreenshotCaptureCanceled();
    EXPECT_EQ(dock.calls, std::vector<std::string>{"open"});
    // Both requests return false, which the test pins along with the cancelled screenshot.
    EXPECT_FALSE(session->ScreenshotPreviewRequested(nullptr, false));
    EXPECT_FALSE(session->PresentationRequested(nullptr, true, 0));
    OpenEverything();
    // Starts with an empty asset pointer, so closing the panels must not depend on having an
    // asset. Unlike the shared dialog, a presentation closes the carousel too.
    session->PresentationStarted(std::shared_ptr<Corvane::Core::Models::Asset>());
    EXPECT_EQ(Open(), "----");
    EXPECT_TRUE(session->DidOpenAssetCarouselOnce()) << "a presentation cancels the automatic carousel";
}

TEST_F(SessionUITest, TheCoordinatorIsTheSessionsUIAndItsToastIsTheScenes) {
    auto* ui = Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionUI>::Find();
    ASSERT_EQ(ui, session);
    // Toast() is compared as the interface, so the concrete pointer is converted first.
    EXPECT_EQ(ui->Toast(), static_cast<Corvane::UI::IToast*>(toast));
    // Activated directly and then closed through the interface, to show that the close reaches the
    // same seat map as the coordinator's own method.
    seatMap->gameObject()->SetActive(true);
    ui->CloseSeatMap();
    EXPECT_FALSE(seatMap->gameObject()->activeSelf());
}

} // namespace
