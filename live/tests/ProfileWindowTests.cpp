// The profile window built as the session scene builds it, on the UI kit,
// with stand-ins of the authentication and avatar services and of the
// session's coordinator (which plays the click). The room and chat side of
// Done runs against the real servers in ChatTests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/IAvatarService.h"
#include "app/ui/UIKit.h"
#include "live/interfaces/ISessionUI.h"
#include "live/tests/LiveFixture.h"
#include "live/ui/CanvasAvatarSetup.h"
#include "live/ui/ProfileScene.h"
#include "live/ui/SelectedAvatarIcon.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Corvane::UI::CanvasAvatarSetup;

namespace {

// Plays a guest who is not signed in. The name and avatar index are public fields, so a test can
// set what is stored before the window opens and read what the window wrote back afterwards.
class ProfileAuthentication final : public Framework::BaseService, public Corvane::IAuthenticationService {
public:
    ProfileAuthentication() : BaseService("AuthenticationService") {}
    std::string username = "Ada";
    int avatarIndex = 0;
    // Counts calls of SetAvatarIndex, not changes of value, so a write of the same index still
    // shows. Tests that assign avatarIndex directly do not raise it.
    int avatarIndexWrites = 0;

    bool IsSignedIn() const override { return false; }
    std::shared_ptr<Corvane::Core::Models::UserAccount> Account() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::TourVisitor> SignedInUser() const override { return nullptr; }
    std::string DefaultGuestUsername() const override { return "Guest"; }
    std::string Username() const override { return username; }
    void SetUsername(std::string value) override { username = std::move(value); }
    int AvatarIndex() const override { return avatarIndex; }
    void SetAvatarIndex(int value) override {
        avatarIndex = value;
        ++avatarIndexWrites;
    }
    std::string UserId() const override { return "device-guest"; }
    bool HasStoredCredentials() const override { return false; }
    // The co_return makes the empty body a coroutine, so the caller still receives a task although
    // no login takes place.
    Engine::Task<void> LoginAsync(std::string, std::string) override { co_return; }
    Engine::Task<void> LoginAsync() override { co_return; }
    void Logout() override {}
    // Handlers are dropped, so nobody is told when the name or the index changes. Whatever follows
    // these values in the tests has to read them itself.
    void Register(Corvane::IAuthenticationServiceHandler*) override {}
    void Unregister(Corvane::IAuthenticationServiceHandler*) override {}
};

class ProfileAvatars final : public Framework::BaseService, public Corvane::Avatars::IAvatarService {
public:
    // Each avatar gets its own one-pixel sprite and a numbered address, so no two entries are
    // equal. A count of 0 leaves the list empty, which the paging cases use.
    explicit ProfileAvatars(int count) : BaseService("AvatarService") {
        for (int i = 0; i < count; ++i)
            avatars.push_back({true, Engine::UI::Sprite::FromTexture(Engine::Texture2D::Create(1, 1)),
                               "https://avatars.test/" + std::to_string(i) + ".glb"});
    }
    std::vector<Corvane::Avatars::AvatarProfile> avatars;

    std::string AvatarUrl() const override { return {}; }
    std::shared_ptr<Engine::UI::Sprite> AvatarThumbnail() const override { return nullptr; }
    const std::vector<Corvane::Avatars::AvatarProfile>& Avatars() const override { return avatars; }
    void InitializeAvatarPool() override {}
    Engine::GameObject* GetTemplate(Corvane::Core::Guests::GuestType, const std::string&) const override {
        return nullptr;
    }
    std::string GetRandomAvatarUrl() override { return {}; }
};

// Counts the click sounds asked for, which shows that the window sends them through the session's
// coordinator. There is no toast to hand out.
struct ClickCounter final : Corvane::Sessions::ISessionUI {
    int clicks = 0;
    Corvane::UI::UIToast* Toast() const override { return nullptr; }
    void PlayClickSFX() override { ++clicks; }
};

class ProfileWindowTest : public ::testing::Test {
protected:
    // Runs before each test and again between the rows of the table tests, so it has to start from
    // whatever TearDown leaves. The window's static state is reset before anything is built.
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Engine::Application::SetPlaying(true);
        CanvasAvatarSetup::ResetForTests();
        Corvane::UI::UIKit::Install();
        // The finder captures this fixture, so TearDown has to reset the locator before the
        // fixture goes away.
        Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionUI>::SetFinder(
            [this]() -> Corvane::Sessions::ISessionUI* { return &session; });
    }

    // Undoes SetUp and Build in reverse: the scene objects go first, while the services they were
    // built against still exist, then the registry, then the static locators. The table tests call
    // it by hand, so it must also cope with a fixture on which Build never ran.
    void TearDown() override {
        for (auto& object : built)
            if (object)
                Engine::GameObject::DestroyImmediate(object.Get());
        built.clear();
        window = nullptr;
        // The registry is null when SetUp was not followed by Build, as after the last row of a
        // table test, where the loop ends with SetUp and the framework then calls TearDown.
        if (registry)
            registry->Teardown();
        registry.reset();
        Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionUI>::Reset();
        Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Reset();
        CanvasAvatarSetup::ResetForTests();
        Engine::Application::SetPlaying(false);
    }

    // The registry with n avatars, the guest's stored avatar, and the window built.
    void Build(int avatarCount, int storedIndex = 0, bool spectator = false) {
        registry = std::make_unique<Framework::ServiceRegistry>();
        registry->RegisterService<Framework::Input::InputSystem>();
        registry->RegisterService<Framework::CameraSystem>();
        sessions = registry->RegisterService<LiveTesting::FakeSessionService>();
        // The spectator flag and the stored index are set before the registry starts and the
        // window is built, so both see the values the test asked for.
        sessions->spectator = spectator;
        authentication = registry->RegisterService<ProfileAuthentication>();
        authentication->avatarIndex = storedIndex;
        registry->RegisterService<ProfileAvatars>(avatarCount);
        registry->Start();

        auto& scene = *Engine::CurrentWorld().ActiveScene();
        // The roots already in the scene are noted so that, after the build, only the new ones are
        // put in built. TearDown then destroys what the window brought and leaves the rest of the
        // scene alone.
        std::vector<Engine::GameObject*> before;
        for (const auto& root : scene.rootObjects())
            before.push_back(root.get());
        Engine::SceneBuildContext ctx(scene, nullptr);
        window = Corvane::UI::BuildProfileWindow(ctx);
        for (const auto& root : scene.rootObjects())
            if (std::find(before.begin(), before.end(), root.get()) == before.end())
                built.push_back(root.get());
        // The assertion returns from the enclosing function without a value, so Build has to stay
        // void.
        ASSERT_NE(window, nullptr);
        // One frame runs here, so tests act on a window that has been through an update.
        driver.Step();
    }

    // Where each preview is: "-" hidden, else its spot (C, P, N) and "+" under the veil.
    std::vector<std::string> Previews() const {
        std::vector<std::string> out;
        // The output has one entry per avatar, in avatar order. With three avatars and the first
        // chosen it reads C, N+, P+: avatar 0 in the centre, avatar 1 at the next spot, avatar 2
        // at the previous one, both veiled.
        for (const auto& preview : window->avatarObjects) {
            if (!preview->activeSelf()) {
                out.push_back("-");
                continue;
            }
            const auto at = preview->transform()->position();
            // Positions are floats, so a spot matches within a small distance instead of by
            // equality. A visible preview that is at none of the three spots reads "?", which no
            // expected row contains.
            auto near = [&](const Engine::Ref<Engine::Transform>& spot) {
                return Engine::Vector3::Distance(at, spot->position()) < 1e-4f;
            };
            std::string where = "?";
            if (near(window->avatarCurrTransform))
                where = "C";
            else if (near(window->avatarPrevTransform))
                where = "P";
            else if (near(window->avatarNextTransform))
                where = "N";
            // A preview without a veil child counts as unveiled, the same as one whose veil is
            // inactive.
            auto* veil = preview->FindChild(std::string(CanvasAvatarSetup::overlayName));
            out.push_back(where + (veil && veil->activeSelf() ? "+" : ""));
        }
        return out;
    }

    // Raises the on-screen keyboard's own events, so the text takes the path of a real key press.
    // Each string is one press, however long: "ab" arrives as a single key of two characters, and
    // "\b" stands for backspace.
    void Type(const std::vector<std::string>& keys) {
        auto* keyboard = window->keyboard.Get();
        ASSERT_NE(keyboard, nullptr);
        for (const auto& key : keys) {
            if (key == "\b")
                keyboard->BackspacePressedEvent()();
            else
                keyboard->KeyPressedEvent()(key);
        }
    }

    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.05};
    ClickCounter session;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // This pointer and authentication come from the registry and are valid only between Build and
    // TearDown.
    LiveTesting::FakeSessionService* sessions = nullptr;
    ProfileAuthentication* authentication = nullptr;
    CanvasAvatarSetup* window = nullptr;
    // Root objects to destroy in TearDown. A test that creates a root of its own has to add it
    // here.
    std::vector<Engine::Ref<Engine::GameObject>> built;
};

} // namespace

// Each row opens a fresh window on a stored index, pages at most once, and checks the chosen index
// and the place of every preview. Neighbours are taken round the ring: with three avatars and
// index 2 chosen, next is 0 and previous is 1, hence N+, P+, C.
TEST_F(ProfileWindowTest, PreviewsSurroundTheAvatarAndWrapAround) {
    enum class Page { None, Next, Previous };
    struct Case {
        const char* what;
        int avatars;
        int stored;
        Page page;
        // The index expected after paging, with -1 for none chosen.
        int index;
        // One entry per avatar, so the rows without avatars expect an empty list.
        std::vector<std::string> previews;
    };
    // With few avatars one preview has several roles, and the rows fix which wins. With two,
    // avatar 1 is both previous and next and must end at N; with one, avatar 0 is also the chosen
    // one and still must end at N, veiled.
    const Case cases[] = {
        {"the first of three", 3, 0, Page::None, 0, {"C", "N+", "P+"}},
        {"the last of three", 3, 2, Page::None, 2, {"N+", "P+", "C"}},
        {"previous from the first wraps to the last", 3, 0, Page::Previous, 2, {"N+", "P+", "C"}},
        {"next from the last wraps to the first", 3, 2, Page::Next, 0, {"C", "N+", "P+"}},
        {"next from the middle", 3, 1, Page::Next, 2, {"N+", "P+", "C"}},
        {"two: the other is both neighbours and ends at the next spot", 2, 0, Page::None, 0, {"C", "N+"}},
        {"one: previous and next are itself, it ends at the next spot veiled", 1, 0, Page::None, 0, {"N+"}},
        {"one, paged: still itself", 1, 0, Page::Next, 0, {"N+"}},
        {"none chosen shows no preview", 3, -1, Page::None, -1, {"-", "-", "-"}},
        {"an index past the avatars counts as none", 3, 5, Page::None, -1, {"-", "-", "-"}},
        {"next from none starts at the first", 3, -1, Page::Next, 0, {"C", "N+", "P+"}},
        {"previous from none starts at the last", 3, -1, Page::Previous, 2, {"N+", "P+", "C"}},
        {"no avatars: paging keeps none", 0, 0, Page::Next, -1, {}},
        {"no avatars, backwards", 0, 0, Page::Previous, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.avatars, c.stored);
        window->show();
        if (c.page == Page::Next)
            window->nextAvatar();
        else if (c.page == Page::Previous)
            window->prevAvatar();
        EXPECT_EQ(window->AvatarIndex(), c.index);
        EXPECT_EQ(Previews(), c.previews);
        // Rebuilding the whole fixture keeps a row from inheriting the window, services or static
        // state of the row before. SetUp comes last so that the framework's own TearDown finds a
        // prepared fixture.
        TearDown();
        SetUp();
    }
}

// The limit is counted in UTF-16 units, and a key that would pass it is refused whole, never cut.
// At 17 units "ab" would make 19 and changes nothing, while a following "a" makes 18 and is taken.
TEST_F(ProfileWindowTest, TheNameHoldsEighteenUnitsOfTheEnginesTextAndBackspaceTakesAWholeCharacter) {
    // It takes four bytes in UTF-8, so a limit counted in bytes would refuse it at 16, and one
    // counted in characters would accept it at 17. The two emoji rows catch either mistake.
    const std::string emoji = "\xF0\x9F\x98\x80"; // one character, two UTF-16 units
    struct Case {
        const char* what;
        std::string stored;
        std::vector<std::string> keys;
        std::string name;
    };
    // In the first row "Ada" and the 15 letters of the long key make exactly 18, so "q" is
    // refused. In the Japanese row the first 18 of 19 presses are kept, although they take 54
    // bytes.
    const Case cases[] = {
        {"ASCII up to 18", "Ada", {"bcdefghijklmnop", "q"}, "Adabcdefghijklmnop"},
        {"the 19th key is refused", std::string(18, 'x'), {"y"}, std::string(18, 'x')},
        {"a two-character key at 17 is refused whole", std::string(17, 'x'), {"ab"}, std::string(17, 'x')},
        {"one more at 17 fits", std::string(17, 'x'), {"ab", "a"}, std::string(17, 'x') + "a"},
        {"Japanese counts one unit a character", "", std::vector<std::string>(19, "名"),
         [] {
             std::string s;
             for (int i = 0; i < 18; ++i)
                 s += "名";
             return s;
         }()},
        {"an emoji at 17 would make 19", std::string(17, 'x'), {emoji}, std::string(17, 'x')},
        {"an emoji at 16 makes 18", std::string(16, 'x'), {emoji}, std::string(16, 'x') + emoji},
        {"backspace removes the whole emoji", "Ada", {emoji, "\b"}, "Ada"},
        {"backspace removes a whole Japanese character", "山田", {"\b"}, "山"},
        {"backspace on an empty name does nothing", "", {"\b", "\b", "A"}, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(3);
        // The name is stored after the window was built, so the row also shows that show() reads
        // it afresh.
        authentication->username = c.stored;
        window->show();
        EXPECT_EQ(window->inputNameText->text(), c.stored);
        Type(c.keys);
        EXPECT_EQ(window->InputName(), c.name);
        EXPECT_EQ(window->inputNameText->text(), c.name);
        EXPECT_LE(Engine::Utf8::LengthUtf16(window->InputName()), CanvasAvatarSetup::maxNameLength);
        // Removing or cutting at a byte inside a character would leave broken UTF-8, which a check
        // of length alone could miss.
        EXPECT_TRUE(Engine::Utf8::IsValid(window->InputName()));
        TearDown();
        SetUp();
    }
}

TEST_F(ProfileWindowTest, DoneStoresTheNameAsTypedAndThePagedAvatarAndCloses) {
    Build(3, 1);
    int opened = 0, closed = 0;
    auto o = window->Opened.Subscribe([&] { ++opened; });
    auto c = window->Closed.Subscribe([&] { ++closed; });
    EXPECT_FALSE(window->IsOpen()) << "built closed";
    EXPECT_EQ(closed, 0) << "a window never shown does not say it closed";

    window->show();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(opened, 1);
    // Three backspaces empty "Ada", then seven keys spell the new name with a blank at each end.
    Type({"\b", "\b", "\b", " ", "G", "r", "a", "c", "e", " "});
    window->nextAvatar();
    window->clickDone();
    EXPECT_EQ(authentication->username, " Grace ") << "stored with its blanks";
    EXPECT_EQ(authentication->avatarIndex, 2);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(closed, 1);
    // show() and the typed keys add no click, so the two come from nextAvatar() and clickDone().
    EXPECT_EQ(session.clicks, 2) << "the page and Done click through the coordinator";

    // Done with none chosen keeps the stored avatar.
    authentication->avatarIndex = 7;
    // Index 7 is past the three avatars, so the window opens with none chosen. The earlier Done
    // already wrote once, so the counter starts again; it is checked instead of the index because
    // writing 7 back would look like no write.
    authentication->avatarIndexWrites = 0;
    window->show();
    window->clickDone();
    EXPECT_EQ(authentication->avatarIndexWrites, 0);

    // A closed window takes no keys.
    Type({"z", "\b"});
    // Either key would have changed the text, which still holds the name loaded by the last
    // show().
    EXPECT_EQ(window->InputName(), " Grace ");
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty()) << logs.Joined();
}

TEST_F(ProfileWindowTest, TheTitleBarsCloseDiscardsWhatWasTypedAndPaged) {
    Build(3, 0);
    window->show();
    Type({"x"});
    window->nextAvatar();
    // The first call fetches the title bar's event and the second raises it, as a press on the
    // close button would.
    window->avatarSetupWindow->CloseClicked()();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(authentication->username, "Ada");
    EXPECT_EQ(authentication->avatarIndex, 0);

    // Opening again must reload name, index and previews from the service, or the abandoned "Adax"
    // and avatar 1 would come back.
    window->show();
    EXPECT_EQ(window->InputName(), "Ada") << "the stored name comes back";
    EXPECT_EQ(window->AvatarIndex(), 0);
    EXPECT_EQ(Previews(), (std::vector<std::string>{"C", "N+", "P+"}));
}

TEST_F(ProfileWindowTest, TheWindowIsTitledAndItsControlsCarryTheirNames) {
    Build(2);
    EXPECT_EQ(CanvasAvatarSetup::Instance(), window);
    // The argument true takes in inactive objects too, which matters because the window has not
    // been shown yet.
    auto texts = window->wrapper->GetComponentsInChildren<Engine::UI::Text>(true);
    auto has = [&](const std::string& value) {
        return std::any_of(texts.begin(), texts.end(), [&](auto* t) { return t->text() == value; });
    };
    EXPECT_TRUE(has("Button.EditProfile")) << "the key's text (no language is loaded here)";
    for (const char* name : {"Next", "Previous", "Done"})
        EXPECT_TRUE(has(name)) << name;
    EXPECT_TRUE(window->participantOnlyUI->activeSelf());
    EXPECT_FALSE(window->spectatorOnlyUI->activeSelf());

    window->show();
    driver.Step();
    // Only the start of the line is matched, so what follows it may vary.
    EXPECT_TRUE(logs.Contains("Screen | profile window: ")) << logs.Joined();
}

// The part is already chosen when Build returns, without show() being called.
TEST_F(ProfileWindowTest, ASpectatorSeesTheSpectatorPart) {
    Build(2, 0, true);
    EXPECT_FALSE(window->participantOnlyUI->activeSelf());
    EXPECT_TRUE(window->spectatorOnlyUI->activeSelf());
}

TEST_F(ProfileWindowTest, TheSelectedIconFollowsTheChosenAvatar) {
    Build(3, 1);
    auto* object = Engine::GameObject::Create("SelectedAvatarIcon");
    // Build did not create this object, so it is added by hand for TearDown to destroy.
    built.push_back(object);
    auto* icon = object->AddComponent<Corvane::UI::SelectedAvatarIcon>();
    icon->image = object->AddComponent<Engine::UI::Image>();
    // Three separate sprites, so comparing pointers tells which picture the icon shows.
    std::vector<std::shared_ptr<Engine::UI::Sprite>> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(Engine::UI::Sprite::FromTexture(Engine::Texture2D::Create(1, 1)));
    icon->avatarImages = pictures;
    driver.Step();
    EXPECT_EQ(icon->image->sprite(), pictures[1]);
    // A plain field write raises no event, so the icon has to pick the new index up during the
    // next frame.
    authentication->avatarIndex = 2;
    driver.Step();
    EXPECT_EQ(icon->image->sprite(), pictures[2]);
    authentication->avatarIndex = -1;
    driver.Step();
    EXPECT_EQ(icon->image->sprite(), nullptr) << "no avatar, no picture";
}
