// The asset carousel: the search over the listed assets, the items (binding,
// thumbnails over real HTTP, the fit, the click into the room), the arrows and
// the thumbstick on the manual clock, and the panel's load, error dialog and
// closing on fakes of the services.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/interfaces/IUIKit.h"
#include "app/tests/SessionFakes.h"
#include "capture/assetlibrary/ui/UIAssetCarousel.h"
#include "capture/assetlibrary/ui/UIAssetCarouselItem.h"
#include "capture/assetlibrary/ui/UIAssetCarouselScrollInputHandler.h"
#include "capture/assetlibrary/ui/UIAssetCarouselSearch.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "live/interfaces/ISessionDialog.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaHttpServer.h"

namespace {

using Corvane::AssetLibrary::UI::UIAssetCarousel;
using Corvane::AssetLibrary::UI::UIAssetCarouselItem;
using Corvane::AssetLibrary::UI::UIAssetCarouselScrollInputHandler;
using Corvane::AssetLibrary::UI::UIAssetCarouselSearch;
using Corvane::Core::Models::Asset;
using Corvane::Sessions::InstanceLocator;
using Engine::GameObject;
using AssetPtr = std::shared_ptr<Asset>;

// The defaults describe a flat JPEG. ThumbnailUrl is left unset, and the tests that need a picture
// to load fill it in themselves.
AssetPtr MakeAsset(std::string id, std::string name, std::string mime = "image/jpeg",
                   std::string layout = "2D") {
    auto asset = std::make_shared<Asset>();
    asset->Id = std::move(id);
    asset->Name = std::move(name);
    asset->MimeType = std::move(mime);
    asset->Layout = std::move(layout);
    return asset;
}

// Turns a list of assets into plain names so that content and order can be compared in one
// expectation. An asset without a name shows up as an empty string instead of failing.
std::vector<std::string> Names(const std::vector<AssetPtr>& assets) {
    std::vector<std::string> names;
    for (const auto& asset : assets)
        names.push_back(asset->Name.value_or(""));
    return names;
}

// The shared keyboard as the search sees it: where and how large it opened.
class FakeKeyboard final : public Engine::ComponentT<FakeKeyboard>, public Corvane::UI::ISharedKeyboard {
public:
    FakeKeyboard() = default;
    FakeKeyboard(const FakeKeyboard&) = delete;
    bool open = false;
    // Plain opening records 1 and scaled opening records the value passed, so a test can tell
    // which of the two calls the search made. Closing leaves the last scale in place.
    float scale = 0.0f;
    void OpenAt(const Engine::Transform&) override {
        open = true;
        scale = 1.0f;
    }
    void OpenScaledAt(const Engine::Transform&, float value) override {
        open = true;
        scale = value;
    }
    void CloseKeyboard() override { open = false; }
    Engine::UI::UIEvent<const std::string&>& KeyPressedEvent() override { return keyPressed; }
    Engine::UI::UIEvent<>& BackspacePressedEvent() override { return backspace; }

    // Tests invoke these two events directly to play the part of a pressed key; the fake never
    // raises them itself.
    Engine::UI::UIEvent<const std::string&> keyPressed;
    Engine::UI::UIEvent<> backspace;
};

// Counts click sounds, which lets tests tell an accepted press from an ignored one even where
// nothing else visible changes.
struct CountingSessionUI final : Corvane::Sessions::ISessionUI {
    int clicks = 0;
    Corvane::UI::UIToast* Toast() const override { return nullptr; }
    void PlayClickSFX() override { ++clicks; }
};

// Common ground of all fixtures here: captured log lines, a hand-driven clock and a session UI
// that counts clicks. Derived fixtures call this SetUp first and this TearDown last.
class CarouselTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    CountingSessionUI sessionUI;

    void SetUp() override {
        InstanceLocator<Corvane::Sessions::ISessionUI>::SetFinder(
            [this]() -> Corvane::Sessions::ISessionUI* { return &sessionUI; });
    }
    // The finder captures this fixture and is held statically, so leaving it in place would let a
    // later test reach a destroyed object.
    void TearDown() override { InstanceLocator<Corvane::Sessions::ISessionUI>::Reset(); }

    // Makes an object whose layout size is known exactly. The fitting and scrolling tests derive
    // their expected numbers from these sizes.
    static GameObject* Rect(const std::string& name, GameObject* parent, Engine::Vector2 size) {
        auto* object = GameObject::Create(name, parent);
        Engine::UI::RectTransform::Of(object)->SetSizeDelta(size);
        return object;
    }
};

// ---- search ------------------------------------------------------------------

class SearchTest : public CarouselTest {
protected:
    UIAssetCarouselSearch* search = nullptr;
    FakeKeyboard* keys = nullptr;
    int changes = 0;
    Engine::Connection counting;

    void SetUp() override {
        CarouselTest::SetUp();
        auto* keyboardObject = GameObject::Create("Keyboard");
        keys = keyboardObject->AddComponent<FakeKeyboard>();
        auto* object = GameObject::Create("Search");
        // Kept inactive while its fields are wired, so the component first becomes active with its
        // input field, anchor and keyboard in place.
        object->SetActive(false);
        search = object->AddComponent<UIAssetCarouselSearch>();
        auto* field = GameObject::Create("SearchQuery", object);
        search->searchQueryInputField = field->AddComponent<Engine::UI::InputField>();
        search->keyboardAnchor = GameObject::Create("KeyboardAnchor", object);
        // The reference carries the interface pointer together with the engine object behind it.
        search->keyboard =
            Corvane::UI::KitRef<Corvane::UI::ISharedKeyboard>(keys, Engine::Ref<Engine::Object>(keys));
        object->SetActive(true);
        counting = search->ResultsChanged.Subscribe([this] { ++changes; });
        // Three names start with "sun" in different cases, one has it only in the middle, and one
        // lacks it. A search that matched anywhere in the name, or that respected case, would
        // therefore give a different list.
        search->Initiailze({MakeAsset("1", "Sunset"), MakeAsset("2", "Beach at sun"),
                            MakeAsset("3", "sunrise"), MakeAsset("4", "SUNDIAL"),
                            MakeAsset("5", "Mountain")});
        // Drops whatever the initial filling raised, so that tests count only changes they cause.
        changes = 0;
    }

    // Sends one event per character, as single key presses would, so the query passes through each
    // intermediate state: "sun" is seen as "s", "su" and "sun".
    void Type(const std::string& text) {
        for (char c : text)
            keys->keyPressed.Invoke(std::string(1, c));
    }
};

TEST_F(SearchTest, TypedQueriesFilterByNamePrefixIgnoringCaseInTheListingsOrder) {
    struct Case {
        std::string typed;
        int backspaces;
        std::string query;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"sun", 0, "sun", {"Sunset", "sunrise", "SUNDIAL"}},
        {"SUNR", 0, "SUNR", {"sunrise"}},
        {"beach", 0, "beach", {"Beach at sun"}},
        {"at sun", 0, "atsun", {}}, // the typed blank is trimmed away at once
        {" ", 0, "", {"Sunset", "Beach at sun", "sunrise", "SUNDIAL", "Mountain"}},
        {"sunx", 1, "sun", {"Sunset", "sunrise", "SUNDIAL"}},
        {"s", 3, "", {"Sunset", "Beach at sun", "sunrise", "SUNDIAL", "Mountain"}},
    };
    ASSERT_TRUE(search->keyboard);
    // Typed keys reach the query only while searching is on. It is switched on once for the whole
    // table, and Clear() gives each case an empty query without closing the keyboard.
    search->ToggleSearch_Click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        search->Clear();
        Type(c.typed);
        // The case with "s" and three backspaces goes on deleting after the query is empty, which
        // must be harmless and leave the full list.
        for (int i = 0; i < c.backspaces; ++i)
            keys->backspace.Invoke();
        EXPECT_EQ(search->Query(), c.query);
        EXPECT_EQ(Names(search->Results()), c.names);
    }
}

TEST_F(SearchTest, AChangedKeyRaisesResultsChangedTwiceAndARefusedOneNotAtAll) {
    search->ToggleSearch_Click();
    Type("s");
    // One accepted key counts twice, so a listener must not take the number of events for the
    // number of typed characters.
    EXPECT_EQ(changes, 2);
    changes = 0;
    // One "s" plus these 19 digits gives 20 characters, the longest query accepted. The key after
    // that is refused and must raise nothing, while a backspace from the full length works as
    // usual and leaves 19.
    Type("0123456789012345678"); // 20 characters now
    ASSERT_EQ(search->Query().size(), 20u);
    changes = 0;
    Type("x");
    EXPECT_EQ(search->Query().size(), 20u);
    EXPECT_EQ(changes, 0);
    keys->backspace.Invoke();
    EXPECT_EQ(search->Query().size(), 19u);
    EXPECT_EQ(changes, 2);
}

TEST_F(SearchTest, TheToggleOpensTheHalfSizeKeyboardAndIgnoresPressesWithinItsCooldown) {
    search->ToggleSearch_Click();
    EXPECT_TRUE(search->IsSearching());
    EXPECT_TRUE(keys->open);
    EXPECT_FLOAT_EQ(keys->scale, 0.5f);
    EXPECT_TRUE(search->searchQueryInputField->gameObject()->activeSelf());
    Type("sun");

    // The clock stands at 0.1 s after the first press, inside the cooldown. The click count
    // staying at 1 shows that an ignored press makes no sound either.
    driver.StepSeconds(0.1);
    search->ToggleSearch_Click(); // within 0.2 s: ignored
    EXPECT_TRUE(search->IsSearching());
    EXPECT_EQ(sessionUI.clicks, 1);

    // Now 0.25 s have passed since the accepted press but only 0.15 s since the ignored one. The
    // toggle works, so the cooldown runs from the accepted press and ignored presses do not
    // prolong it.
    driver.StepSeconds(0.15);
    search->ToggleSearch_Click();
    EXPECT_FALSE(search->IsSearching());
    EXPECT_FALSE(keys->open);
    EXPECT_EQ(sessionUI.clicks, 2);
    // Turning searching off clears the query and shows everything again.
    EXPECT_EQ(search->Query(), "");
    EXPECT_EQ(search->Results().size(), 5u);
    EXPECT_FALSE(search->searchQueryInputField->gameObject()->activeSelf());
    // A key after the keyboard closed reaches nobody.
    Type("m");
    EXPECT_EQ(search->Query(), "");
}

// Hiding the panel closes the keyboard but keeps the search, so showing it again reopens the
// keyboard with the same query. With an empty query there is nothing to resume, and the search
// comes back switched off.
TEST_F(SearchTest, TheQueryAndSearchingSurviveThePanelClosingButABlankQueryEndsSearching) {
    search->ToggleSearch_Click();
    Type("sun");
    search->gameObject()->SetActive(false);
    EXPECT_FALSE(keys->open);
    search->gameObject()->SetActive(true);
    EXPECT_TRUE(search->IsSearching());
    EXPECT_TRUE(keys->open);
    EXPECT_EQ(search->Query(), "sun");

    search->Clear();
    search->gameObject()->SetActive(false);
    search->gameObject()->SetActive(true);
    EXPECT_FALSE(search->IsSearching());
}

// ---- items -------------------------------------------------------------------

class ItemTest : public CarouselTest {
protected:
    SessionTesting::Journal roomJournal;
    // Declared after the journal because it is constructed with a reference to it; members are
    // built in declaration order and destroyed in reverse.
    SessionTesting::FakeRoomClient room{roomJournal};
    UIAssetCarouselItem* item = nullptr;
    Engine::UI::ScrollRect* view = nullptr;

    void SetUp() override {
        CarouselTest::SetUp();
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder(
            [this]() -> Corvane::Photon::IPhotonService* { return &room; });
        view = Rect("ScrollView", nullptr, {400, 100})->AddComponent<Engine::UI::ScrollRect>();
        auto* object = Rect("Item", nullptr, {200, 100});
        // The item starts inactive so that tests can bind it first and choose the moment it
        // becomes active, which matters to the thumbnail test below.
        object->SetActive(false);
        item = object->AddComponent<UIAssetCarouselItem>();
        // The frame sits between item and picture because fitting measures the picture's parent.
        // The fitting test resizes this frame to set up its cases.
        auto* frame = Rect("ThumbnailFrame", object, {200, 100});
        item->thumbnailImage = Rect("Thumbnail", frame, {200, 100})->AddComponent<Engine::UI::Image>();
        item->thumbnailLoadingIndicator = GameObject::Create("Loading", object);
        item->titleText = GameObject::Create("Title", object)->AddComponent<Engine::UI::Text>();
        item->typeText = GameObject::Create("Type", object)->AddComponent<Engine::UI::Text>();
        item->hoverObject = GameObject::Create("Hover", object);
    }
    void TearDown() override {
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
        CarouselTest::TearDown();
    }
    Engine::Vector2 ThumbnailSize() const {
        return Engine::UI::RectTransform::Of(item->thumbnailImage->gameObject())->sizeDelta();
    }
};

TEST_F(ItemTest, BindingNamesTheAssetAndItsKindAndANullAssetIsALoggedError) {
    struct Case {
        std::string mime, layout, label;
    };
    const std::vector<Case> cases = {{"image/png", "2D", "AssetType.Image"},
                                     {"image/jpeg", "360", "AssetType.Image360"},
                                     {"video/mp4", "2D", "AssetType.Video"},
                                     {"application/x-mpegURL", "360", "AssetType.Video360"}};
    // A new id for each case makes every call a real change of asset; binding an asset with the id
    // already bound would not be applied again.
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime + " " + c.layout);
        item->Bind(MakeAsset(std::to_string(++id), "Name " + c.mime, c.mime, c.layout), view);
        EXPECT_EQ(item->titleText->text(), "Name " + c.mime);
        EXPECT_EQ(item->typeText->text(), c.label);
    }
    // Anything else keeps the label it had.
    item->Bind(MakeAsset("9", "Notes", "text/plain"), view);
    // The label still comes from the last case of the table, which was a 360 video, although the
    // title and asset have moved on.
    EXPECT_EQ(item->typeText->text(), "AssetType.Video360");

    // A null asset is refused as a whole: the error is logged and the item stays bound to asset 9.
    item->Bind(nullptr, view);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "Invalid parameter asset passed UIAssetCarouselItem.Bind(). Value cannot be null."));
    EXPECT_EQ(item->BoundAsset()->Id, "9");
}

// The expected sizes follow from the larger of the two ratios of frame to picture. For 400x100 in
// a 200x100 frame these are 0.5 and 1, giving 400x100; for 100x400 they are 2 and 0.25, giving
// 200x800.
TEST_F(ItemTest, TheThumbnailCoversItsFrameWithItsAspectKept) {
    struct Case {
        int w, h;
        Engine::Vector2 frame, size;
    };
    const std::vector<Case> cases = {
        {400, 100, {200, 100}, {400, 100}}, // wide: as high as the frame, wider than it
        {100, 400, {200, 100}, {200, 800}}, // tall: as wide as the frame, higher than it
        {200, 100, {200, 100}, {200, 100}}, // the frame's own aspect
        {400, 100, {0, 0}, {0, 0}},         // a frame of no size: no NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine::UI::RectTransform::Of(item->thumbnailImage->gameObject()->parent())->SetSizeDelta(c.frame);
        auto texture = std::make_shared<Engine::Texture2D>(c.w, c.h);
        item->FitThumbnail(texture);
        EXPECT_FLOAT_EQ(ThumbnailSize().x, c.size.x);
        EXPECT_FLOAT_EQ(ThumbnailSize().y, c.size.y);
        // Checked separately so that a division of zero by zero for the empty frame is reported as
        // what it is and not only as a size mismatch.
        EXPECT_FALSE(std::isnan(ThumbnailSize().x) || std::isnan(ThumbnailSize().y));
        ASSERT_TRUE(item->thumbnailImage->sprite());
        EXPECT_EQ(item->thumbnailImage->sprite()->texture(), texture);
        EXPECT_FLOAT_EQ(item->thumbnailImage->sprite()->pivot().x, 0.5f);
        // The sprite must span the whole texture: the overflow beyond the frame comes from the
        // layout size and not from cutting the picture.
        EXPECT_FLOAT_EQ(item->thumbnailImage->sprite()->rect().width, static_cast<float>(c.w));
    }
}

TEST_F(ItemTest,
       AThumbnailIsFetchedOncePerAddressAndAFailureKeepsTheIndicatorAndIsLoggedOnceWithoutItsQuery) {
    Testing::MediaHttpServer server;
    Net::HttpClient http;
    item->httpClient = &http;
    // The odd 8x4 size makes the loaded picture recognisable: a width of 8 proves that the sprite
    // came from the server's answer.
    Engine::Texture2D picture(8, 4);
    auto png = Engine::ImageConversion::EncodeToPNG(picture);
    server.Answer("/thumb.png", 200, std::string(png.begin(), png.end()), "image/png");

    auto asset = MakeAsset("a1", "Sunset");
    // The query stands for a signed address. The server answers for the path, and the word in the
    // query is what the log is searched for at the end.
    asset->ThumbnailUrl = server.Url("/thumb.png?Signature=secret");
    item->Bind(asset, view);
    item->gameObject()->SetActive(true);
    EXPECT_TRUE(item->thumbnailLoadingIndicator->activeSelf());
    ASSERT_TRUE(driver.PumpUntil([&] { return !item->LastLoadedThumbnailUrl().empty(); }));
    EXPECT_FALSE(item->thumbnailLoadingIndicator->activeSelf());
    ASSERT_TRUE(item->thumbnailImage->sprite());
    auto shown = item->thumbnailImage->sprite();
    EXPECT_EQ(shown->texture()->width(), 8);

    // Switching the item off and on again must reuse the loaded picture, so the server still
    // counts one request.
    item->gameObject()->SetActive(false);
    item->gameObject()->SetActive(true);
    driver.Step(2);
    EXPECT_EQ(server.Requests("/thumb.png"), 1u);

    auto broken = MakeAsset("a2", "Beach");
    broken->ThumbnailUrl = server.Url("/missing.png?Signature=secret");
    // Runs the failing download twice. In the second round another asset is bound in between,
    // because only a changed id makes the item take up the broken one again; that leads to a
    // second request but must not lead to a second warning.
    for (int attempt = 0; attempt < 2; ++attempt) {
        item->gameObject()->SetActive(false);
        item->Bind(attempt == 0 ? broken : MakeAsset("a3", "Beach again"), view);
        if (attempt == 1)
            item->Bind(broken, view);
        item->gameObject()->SetActive(true);
        auto requests = static_cast<std::size_t>(attempt + 1);
        ASSERT_TRUE(driver.PumpUntil([&] { return server.Requests("/missing.png") >= requests; }));
        // The condition is never true, so this simply keeps frames running for 0.2 s. The server
        // counts a request before the item has dealt with the answer, and the failure needs this
        // time to arrive.
        driver.PumpUntil([&] { return false; }, 0.2);
    }
    EXPECT_TRUE(item->thumbnailLoadingIndicator->activeSelf());
    // After a failure the earlier picture stays in place behind the still visible indicator,
    // rather than being replaced by an empty one.
    EXPECT_EQ(item->thumbnailImage->sprite(), shown);
    auto warnings = logs.Lines(Engine::LogLevel::Warning);
    // Comparing the full list of warnings proves three things at once: one line for two failures,
    // no other warnings, and an address that ends before its query.
    EXPECT_EQ(warnings, std::vector<std::string>{"UIAssetCarouselItem could not load the thumbnail " +
                                                 server.Url("/missing.png") + "."});
    EXPECT_FALSE(logs.Contains("secret"));
}

// The expected lists also fix the order of the writes: the asset first, then the master entry, and
// for a video the play command last, when the room already knows what to play.
TEST_F(ItemTest, AClickWritesTheAssetIntoTheRoomAndTellsAVideoToPlay) {
    struct Case {
        std::string mime;
        bool rightRoom;
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {"image/jpeg", true, {"asset:a1", "master:1"}},
        {"video/mp4", true, {"asset:a1", "master:1", "command:Play"}},
        {"video/mp4", false, {}}, // the room names another session: only the click sound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime + (c.rightRoom ? " right room" : " other room"));
        // The fake room lives through the whole table, so its writes and the click count are reset
        // to keep one case from counting in the next.
        room.properties.writes.clear();
        room.properties.rightRoom = c.rightRoom;
        sessionUI.clicks = 0;
        item->Bind(MakeAsset(c.mime, "x"), view); // another id, so it binds again
        item->Bind(MakeAsset("a1", "Sunset", c.mime), view);
        item->Click();
        EXPECT_EQ(room.properties.writes, c.writes);
        EXPECT_EQ(sessionUI.clicks, 1);
    }
}

// A press meant to halt a moving row must not present whatever item happens to lie under the
// pointer. Both kinds of movement are tried: leftover velocity and a drag still in progress.
TEST_F(ItemTest, AClickWhileTheRowIsDraggedOrGlidesOnlyStopsTheRow) {
    item->Bind(MakeAsset("a1", "Sunset"), view);
    view->SetVelocity({300, 0});
    item->Click();
    EXPECT_EQ(view->velocity().Magnitude(), 0.0f);

    Engine::UI::PointerEventData press;
    view->OnBeginDrag(press);
    ASSERT_TRUE(view->isDragging());
    item->Click();

    // Covers both clicks above: neither reached the room nor made a sound. The same click after
    // the drag has ended writes as usual, which shows that the item was only held back.
    EXPECT_TRUE(room.properties.writes.empty());
    EXPECT_EQ(sessionUI.clicks, 0);
    view->OnEndDrag(press);
    item->Click();
    EXPECT_EQ(room.properties.writes, (std::vector<std::string>{"asset:a1", "master:1"}));
}

TEST_F(ItemTest, HoverShowsAndHidesItsMarker) {
    item->gameObject()->SetActive(true);
    Engine::UI::PointerEventData pointer;
    item->OnPointerEnter(pointer);
    EXPECT_TRUE(item->hoverObject->activeSelf());
    item->OnPointerExit(pointer);
    EXPECT_FALSE(item->hoverObject->activeSelf());
    // Hovered again and then deactivated without an exit event: the marker must go away by itself,
    // or it would still be showing when the item comes back.
    item->OnPointerEnter(pointer);
    item->gameObject()->SetActive(false);
    EXPECT_FALSE(item->hoverObject->activeSelf());
}

// ---- arrows and thumbstick -----------------------------------------------------

class ScrollTest : public CarouselTest {
protected:
    Engine::UI::ScrollRect* view = nullptr;
    GameObject* content = nullptr;
    UIAssetCarouselScrollInputHandler* handler = nullptr;
    // The handler is given this action, and the thumbstick test sends another one with a different
    // id and name to show that it is told apart.
    Framework::Input::InputAction thumbstick{7, "Scroll", Framework::Input::AxisType::DualAxis};

    // Children are 100 wide in a view of 400, so ten of them make a content of 1000 and the view
    // shows 0.4 of it. The scrolling tests take their step size from that share.
    void Build(int children) {
        auto* root = Rect("ScrollView", nullptr, {400, 100});
        view = root->AddComponent<Engine::UI::ScrollRect>();
        view->SetVertical(false);
        // Without inertia the row moves only when the handler moves it, so positions can be
        // compared with exact numbers.
        view->SetInertia(false);
        content = Rect("Content", root, {100.0f * static_cast<float>(children), 100});
        view->SetContent(Engine::UI::RectTransform::Of(content));
        for (int i = 0; i < children; ++i)
            Rect("Child " + std::to_string(i), content, {100, 100});
        handler = root->AddComponent<UIAssetCarouselScrollInputHandler>();
        handler->scrollRect = view;
        handler->scrollLeftButton = GameObject::Create("ScrollLeft", root);
        handler->scrollRightButton = GameObject::Create("ScrollRight", root);
        handler->scrollInputAction = thumbstick;
        view->SetHorizontalNormalizedPosition(0.0f);
        // One frame lets the handler bring its arrows in line with the starting position before a
        // test looks at them.
        driver.Step();
    }
};

TEST_F(ScrollTest, AnArrowMovesTheRowByTheVisibleShareOverAQuarterSecondClampedAtTheEnds) {
    Build(10);
    EXPECT_FALSE(handler->scrollLeftButton->activeSelf());
    EXPECT_TRUE(handler->scrollRightButton->activeSelf());
    handler->ScrollLeft_Click(); // at the left end: nothing
    EXPECT_FALSE(handler->IsGliding());

    handler->ScrollRight_Click();
    // Half of the glide's 0.25 s. Only the range is checked, so the test does not depend on the
    // shape of the easing between start and target.
    driver.StepSeconds(0.125);
    float halfway = view->horizontalNormalizedPosition();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.4f);
    // In total 0.275 s, just past the end of the glide, so the row must rest at its target of 0 +
    // 0.4.
    driver.StepSeconds(0.15);
    EXPECT_FALSE(handler->IsGliding());
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.4f, 1e-5f);
    EXPECT_TRUE(handler->scrollLeftButton->activeSelf());

    // Two further steps would lead from 0.4 over 0.8 to 1.2, and the last one has to stop at 1.
    // There the right arrow disappears and pressing it starts no glide.
    handler->ScrollRight_Click();
    driver.StepSeconds(0.3);
    handler->ScrollRight_Click();
    driver.StepSeconds(0.3);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 1.0f, 1e-5f);
    EXPECT_FALSE(handler->scrollRightButton->activeSelf());
    handler->ScrollRight_Click();
    EXPECT_FALSE(handler->IsGliding());

    // Back from the right end by one step: 1 - 0.4 gives 0.6. The clamped step before must not
    // have left a hidden position beyond 1.
    handler->ScrollLeft_Click();
    driver.StepSeconds(0.3);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.6f, 1e-5f);
}

TEST_F(ScrollTest, WithoutChildrenOrRangeTheArrowsDoNothingAndHide) {
    // With no children the content is 0 wide, so both the visible share and the scroll range would
    // divide by zero. The NaN check below guards the position against that.
    Build(0);
    handler->ScrollRight_Click();
    EXPECT_FALSE(handler->IsGliding());
    driver.Step();
    EXPECT_FALSE(handler->scrollLeftButton->activeSelf());
    EXPECT_FALSE(handler->scrollRightButton->activeSelf());
    EXPECT_FALSE(std::isnan(view->horizontalNormalizedPosition()));
}

TEST_F(ScrollTest, TheThumbstickMovesTheWholeRangeInOneSecondAndOnlyItsOwnAction) {
    Build(10);
    const float frame = static_cast<float>(driver.frameSeconds());
    // Sends one thumbstick event in a frame of its own, so each push moves the row by that single
    // frame's share. Returns whether the event is marked as used afterwards, whoever marked it.
    auto push = [&](const Framework::Input::InputAction& action, float x, bool used = false) {
        Framework::Input::InputEventDataOf<Engine::Vector2> data(nullptr, Framework::Input::Handedness::Right,
                                                                 action, {x, 0.0f});
        if (used)
            data.Use();
        driver.Step();
        handler->OnInputChanged(data);
        return data.Used();
    };
    EXPECT_TRUE(push(thumbstick, 1.0f));
    EXPECT_NEAR(view->horizontalNormalizedPosition(), frame, 1e-5f);
    // A push of a foreign action is neither used nor acted on, which leaves it free for other
    // receivers.
    EXPECT_FALSE(
        push(Framework::Input::InputAction(8, "Teleport", Framework::Input::AxisType::DualAxis), 1.0f));
    // True here only because the event was marked before it was sent. The unchanged position on
    // the next line is what shows that the handler kept out of it.
    EXPECT_TRUE(push(thumbstick, 1.0f, true)); // already used by someone else: left alone
    EXPECT_NEAR(view->horizontalNormalizedPosition(), frame, 1e-5f);
    // Each push adds one frame's length in seconds, so a hundred reach the end with frames of 10
    // ms or longer. Ending at exactly 1 shows that the position is clamped.
    for (int i = 0; i < 100; ++i)
        push(thumbstick, 1.0f);
    EXPECT_FLOAT_EQ(view->horizontalNormalizedPosition(), 1.0f);
    // Half deflection to the left moves half as far as a full push, so both sign and strength of
    // the stick count.
    push(thumbstick, -0.5f);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 1.0f - 0.5f * frame, 1e-5f);
}

} // namespace

// ---- the panel -----------------------------------------------------------------

namespace {

using AssetList = Corvane::AssetLibrary::IAssetLibraryService::AssetList;

// The listing the carousel asks for, answered, thrown or held; the rest is not used.
class ListingLibrary final : public Framework::BaseService,
                             public Corvane::AssetLibrary::IAssetLibraryService {
public:
    // Answer returns the assets without waiting, Throw fails the request, and Hold keeps it
    // pending until a test sets released, which makes room for a Close() in between.
    enum class Listing { Answer, Throw, Hold };
    ListingLibrary() : BaseService("AssetLibraryService") {}

    Listing listing = Listing::Answer;
    AssetList assets;
    // Counts requests including those that fail or are held, so tests can prove that a load was
    // started once, or again.
    int listings = 0;
    bool released = false;

    Engine::Task<std::shared_ptr<AssetList>> GetCurrentSessionAssetsAsync(bool cached) override {
        // The carousel has to ask for a fresh listing; a request that allows cached data fails the
        // test here.
        EXPECT_FALSE(cached);
        ++listings;
        if (listing == Listing::Throw)
            throw std::runtime_error("listing exploded");
        // Each request clears the flag, so a release left over from an earlier one cannot let it
        // through. Tests must therefore set released after calling Open(), not before.
        released = false;
        if (listing == Listing::Hold)
            co_await Engine::WaitUntil([this] { return released; });
        // Returns a copy, so a test may replace assets between two openings without changing the
        // list already handed out.
        co_return std::make_shared<AssetList>(assets);
    }

    Engine::Task<AssetPtr> UploadAsync(std::shared_ptr<Corvane::Files::LocalFile>, Bytes,
                                       std::string) override {
        // An unexpected call stands out instead of passing with an empty answer. This is no
        // coroutine, so the exception leaves at the call itself, before there is a task to await.
        throw std::logic_error("not used");
    }
    Engine::Task<std::optional<std::string>> AddToSessionAsync(std::string, std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<std::optional<std::string>>
    UploadAndAddToSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                               std::shared_ptr<Corvane::Files::LocalFile>, Bytes) override {
        throw std::logic_error("not used");
    }
    Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::string) override {
        throw std::logic_error("not used");
    }
    bool TryGetSessionAsset(const std::string&, AssetPtr&) override { return false; }
    Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::shared_ptr<Corvane::Files::LocalFile>) override {
        throw std::logic_error("not used");
    }
    Engine::Task<AssetPtr> GetCurrentSessionAssetAsync(std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<AssetPtr> GetSessionAssetAsync(std::string, std::string) override {
        throw std::logic_error("not used");
    }
    Engine::Task<AssetPtr>
    GetSessionSkyboxAssetAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>) override {
        throw std::logic_error("not used");
    }
    Engine::Task<std::optional<AssetList>> GetSessionAssetsAsync(std::string) override {
        throw std::logic_error("not used");
    }
};

// A session service whose two interesting answers, quitting and the current session, are plain
// fields that tests set directly. The rest are fixed values and empty tasks.
class SessionState final : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    SessionState() : BaseService("SessionService") {}
    bool quitting = false;
    // A session exists from the start, since the carousel refuses to open without one. Tests set
    // it to null to check that refusal.
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> current =
        std::make_shared<Corvane::Core::Models::CorvaneSession>();

    bool IsQuitting() const override { return quitting; }
    Corvane::Sessions::SessionState State() const override {
        return Corvane::Sessions::SessionState::UNDEFINED;
    }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> CurrentSession() const override { return current; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> PreviousSession() const override {
        return nullptr;
    }
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return Corvane::Sessions::DisconnectReason::User;
    }
    bool IsSpectator() const override { return false; }
    std::uint8_t MaxPlayersInRoom() const override { return 30; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                                         bool) override {
        co_return;
    }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason) override { co_return; }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override { co_return; }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
};

// The question the carousel asks, with the actions it gave.
struct QuestionDialog final : Corvane::Sessions::ISessionDialog {
    // Counts how often the carousel asked, so tests can also prove that no question appeared.
    int questions = 0;
    std::string title, message, cancelLabel, confirmLabel;
    // The two actions are kept instead of run, which lets a test press either button later, and
    // even both in turn.
    std::function<void()> cancel, confirm;
    void ShowConfirm(std::string_view, std::string_view, std::string_view) override {}
    void ShowCancelAndConfirm(std::string_view titleKey, std::string_view messageKey,
                              std::string_view cancelKey, std::function<void()> cancelAction,
                              std::string_view confirmKey, std::function<void()> confirmAction) override {
        ++questions;
        title = titleKey;
        message = messageKey;
        cancelLabel = cancelKey;
        confirmLabel = confirmKey;
        cancel = std::move(cancelAction);
        confirm = std::move(confirmAction);
    }
};

class PanelTest : public CarouselTest {
protected:
    // Empty until Build() runs, which is why TearDown checks it. The service pointers below are
    // plain views of what was registered there and must not be used after its teardown.
    std::unique_ptr<Framework::ServiceRegistry> registry;
    ListingLibrary* library = nullptr;
    SessionState* session = nullptr;
    SessionTesting::FakePresentingService* presenting = nullptr;
    QuestionDialog dialog;
    UIAssetCarousel* carousel = nullptr;
    GameObject* content = nullptr;
    int opened = 0, closed = 0;
    std::vector<Engine::Connection> counting;

    void SetUp() override {
        CarouselTest::SetUp();
        // Set before any test calls Build(), so that the registry starts its services with the
        // application already playing.
        Engine::Application::SetPlaying(true);
        InstanceLocator<Corvane::Sessions::ISessionDialog>::SetFinder(
            [this]() -> Corvane::Sessions::ISessionDialog* { return &dialog; });
    }
    void TearDown() override {
        // Goes first, while the playing flag, the dialog finder and the base fixture's finder are
        // still in place for anything that runs during the shutdown.
        if (registry)
            registry->Teardown();
        UIAssetCarousel::ResetForTests();
        InstanceLocator<Corvane::Sessions::ISessionDialog>::Reset();
        Engine::Application::SetPlaying(false);
        CarouselTest::TearDown();
    }

    // Builds the registry and a complete panel around it. With false no service is registered, and
    // library, session and presenting stay null, so such tests must not touch them.
    void Build(bool withServices = true) {
        registry = std::make_unique<Framework::ServiceRegistry>();
        if (withServices) {
            library = registry->RegisterService<ListingLibrary>();
            session = registry->RegisterService<SessionState>();
            presenting = registry->RegisterService<SessionTesting::FakePresentingService>();
        }
        // Started before the carousel becomes active, because the carousel looks for its services
        // when it wakes.
        registry->Start();

        auto* object = GameObject::Create("UIAssetCarousel");
        // Inactive until the last field is set further down; activating it earlier would let the
        // carousel start with missing references.
        object->SetActive(false);
        carousel = object->AddComponent<UIAssetCarousel>();
        carousel->root = GameObject::Create("Panel", object);
        carousel->loadingIndicator = GameObject::Create("Loading", object);
        carousel->noResultsText = GameObject::Create("NoResults", carousel->root.Get());
        auto* searchObject = GameObject::Create("Search", carousel->root.Get());
        auto* search = searchObject->AddComponent<UIAssetCarouselSearch>();
        search->searchQueryInputField =
            GameObject::Create("SearchQuery", searchObject)->AddComponent<Engine::UI::InputField>();
        carousel->search = search;
        auto* viewObject = Rect("ScrollView", carousel->root.Get(), {400, 100});
        auto* view = viewObject->AddComponent<Engine::UI::ScrollRect>();
        content = Rect("Content", viewObject, {400, 100});
        view->SetContent(Engine::UI::RectTransform::Of(content));
        // A fixed last child that is no item. It lets a test check that new items are inserted in
        // front of it and not simply appended.
        GameObject::Create("End", content);
        carousel->scrollRect = view;
        auto* itemObject = Rect("ItemTemplate", object, {100, 100});
        // The template stays inactive so that it never shows as an item itself; it also lies
        // outside the content and is not part of the row.
        itemObject->SetActive(false);
        auto* item = itemObject->AddComponent<UIAssetCarouselItem>();
        item->titleText = GameObject::Create("Title", itemObject)->AddComponent<Engine::UI::Text>();
        carousel->itemTemplate = item;
        object->SetActive(true);
        // Connected after activation, so the counts leave out anything raised while the carousel
        // starts up and hides itself.
        counting.push_back(carousel->Opened().Subscribe([this] { ++opened; }));
        counting.push_back(carousel->Closed.Subscribe([this] { ++closed; }));
    }

    // The names of the active items, in the row's order.
    std::vector<std::string> Row() const {
        // Skips inactive children, which are pooled items waiting for use, and the "End" child,
        // which has no item component. What remains is what a user would see, from left to right.
        std::vector<std::string> names;
        for (const auto& child : content->children())
            if (child->activeSelf())
                if (auto* item = child->GetComponent<UIAssetCarouselItem>())
                    names.push_back(item->titleText->text());
        return names;
    }
};

TEST_F(PanelTest, AMissingServiceIsALoggedErrorAndTheCarouselStartsClosedAndHidden) {
    Build(false);
    for (const char* line : {"UIAssetCarousel requires the IAssetLibraryService to be active.",
                             "UIAssetCarousel requires the ISessionService to be active.",
                             "UIAssetCarousel requires the IPresentingService to be active."})
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, line)) << line;
    EXPECT_FALSE(carousel->IsOpen());
    EXPECT_FALSE(carousel->root->activeSelf());
    EXPECT_FALSE(carousel->loadingIndicator->activeSelf());
    // Opening without services must end quietly: neither open nor stuck in loading, even after two
    // more frames.
    carousel->Open();
    driver.Step(2);
    EXPECT_FALSE(carousel->IsOpen());
    EXPECT_FALSE(carousel->IsLoading());
}

TEST_F(PanelTest, OpeningListsTheSessionsAssetsInOrderAndTheSearchFiltersTheRow) {
    Build();
    library->assets = {MakeAsset("1", "Sunset"), MakeAsset("2", "Harbour"), MakeAsset("3", "sunrise")};
    carousel->Open();
    // Two frames give the awaited listing time to come back and fill the row before the test
    // looks.
    driver.Step(2);
    ASSERT_TRUE(carousel->IsOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(carousel->root->activeSelf());
    EXPECT_FALSE(carousel->loadingIndicator->activeSelf());
    EXPECT_EQ(Row(), (std::vector<std::string>{"Sunset", "Harbour", "sunrise"}));
    EXPECT_FALSE(carousel->noResultsText->activeSelf());
    // Each new item goes before the content's last child.
    EXPECT_EQ(content->children().back()->name(), "End");

    // Set directly instead of typed, since this panel has no keyboard. The capital letters show
    // that the row follows the same case-blind search as the typed queries.
    carousel->search->SetQuery("SUN");
    EXPECT_EQ(Row(), (std::vector<std::string>{"Sunset", "sunrise"}));
    carousel->search->SetQuery("zzz");
    EXPECT_TRUE(Row().empty());
    EXPECT_TRUE(carousel->noResultsText->activeSelf());
    carousel->search->SetQuery("");
    // The pool grew to the largest count and never shrinks.
    EXPECT_EQ(carousel->Items().size(), 3u);
    // A shorter list than before: one asset for three pooled items, so two of them must go
    // inactive rather than keep showing old names.
    library->assets = {MakeAsset("4", "Quay")};
    carousel->Close();
    EXPECT_EQ(closed, 1);
    carousel->Open();
    driver.Step(2);
    EXPECT_EQ(Row(), (std::vector<std::string>{"Quay"}));
    EXPECT_EQ(carousel->Items().size(), 3u);
    // One request per opening. The three query changes in between were answered from the list
    // already loaded.
    EXPECT_EQ(library->listings, 2);
}

TEST_F(PanelTest, ItDoesNotOpenWhileQuittingWithoutASessionOrWhileSomethingIsPresented) {
    Build();
    // Each entry sets exactly one obstacle. The loop restores all three answers first, so every
    // refusal has a single cause.
    const std::vector<std::function<void()>> states = {
        [this] { session->quitting = true; },
        [this] { session->current = nullptr; },
        [this] { presenting->presenting = true; },
    };
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        session->quitting = false;
        session->current = std::make_shared<Corvane::Core::Models::CorvaneSession>();
        presenting->presenting = false;
        states[i]();
        carousel->Open();
        driver.Step(2);
        EXPECT_FALSE(carousel->IsOpen());
        EXPECT_FALSE(carousel->loadingIndicator->activeSelf());
        EXPECT_EQ(dialog.questions, 0);
    }
    // A refusal is an expected outcome and not a failure, so it leaves neither an error line nor a
    // dialog.
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(PanelTest, OpeningTwiceQuicklyLoadsOnceAndALateListingOpensNothingAfterAClose) {
    Build();
    library->listing = ListingLibrary::Listing::Hold;
    carousel->Open();
    // The second call comes while the first listing is still held, and the count of 1 shows that
    // it joins no second request to it.
    carousel->Open();
    EXPECT_TRUE(carousel->loadingIndicator->activeSelf());
    EXPECT_EQ(library->listings, 1);
    // Closing before the answer arrives has to outlive the pending load: when the listing is
    // released afterwards, the panel stays shut and Opened is not raised.
    carousel->Close();
    library->released = true;
    driver.Step(2);
    EXPECT_FALSE(carousel->IsOpen());
    EXPECT_EQ(opened, 0);

    // The canceled load must not block the next one. The flag is set again after this call because
    // the new request has just cleared it.
    carousel->Open();
    library->released = true;
    driver.Step(2);
    EXPECT_TRUE(carousel->IsOpen());
}

TEST_F(PanelTest, AListingThatThrowsIsLoggedAndAsksToRetryOrCancel) {
    Build();
    library->listing = ListingLibrary::Listing::Throw;
    carousel->Open();
    driver.Step();
    // After a failure the panel is back in its resting state, closed and without an indicator,
    // before the user has answered the question.
    EXPECT_FALSE(carousel->IsOpen());
    EXPECT_FALSE(carousel->loadingIndicator->activeSelf());
    EXPECT_TRUE(logs.Contains("listing exploded"));
    ASSERT_EQ(dialog.questions, 1);
    EXPECT_EQ(dialog.title, "Dialog.Title.UnexpectedError");
    EXPECT_EQ(dialog.message, "Dialog.Message.ErrorLoadingSessionAssets");
    EXPECT_EQ(dialog.cancelLabel, "Button.Cancel");
    EXPECT_EQ(dialog.confirmLabel, "Button.Retry");

    library->listing = ListingLibrary::Listing::Answer;
    library->assets = {MakeAsset("1", "Sunset")};
    // Plays the retry button. The library answers by now, so the second request opens the panel; a
    // retry that only closed the dialog would leave the count at 1.
    dialog.confirm();
    driver.Step(2);
    EXPECT_EQ(library->listings, 2);
    EXPECT_TRUE(carousel->IsOpen());

    // The cancel action from the same dialog is run late, with the panel open, to show that it
    // really closes the carousel and raises Closed once.
    dialog.cancel();
    EXPECT_FALSE(carousel->IsOpen());
    EXPECT_EQ(closed, 1);
}

TEST_F(PanelTest, AnyPresentationThatStartsClosesItAndRequestsAreLeftToOthers) {
    Build();
    carousel->Open();
    driver.Step(2);
    ASSERT_TRUE(carousel->IsOpen());
    // False tells the caller that the carousel does not take the request. Both overloads, for an
    // asset and for a client, have to decline.
    EXPECT_FALSE(carousel->PresentationRequested(MakeAsset("1", "x"), true, 0.0f));
    EXPECT_FALSE(carousel->PresentationRequested(std::shared_ptr<Corvane::WebRTC::WebRTCClient>{}));
    carousel->PresentationStarted(MakeAsset("1", "x"));
    EXPECT_FALSE(carousel->IsOpen());
    carousel->Open();
    driver.Step(2);
    // A null client is enough here, because the start of a presentation closes the panel whatever
    // is being presented.
    carousel->PresentationStarted(std::shared_ptr<Corvane::WebRTC::WebRTCClient>{});
    EXPECT_FALSE(carousel->IsOpen());
    EXPECT_EQ(closed, 2);
    // The back button's view of it.
    Corvane::Input::IBackPressCarousel& back = *carousel;
    carousel->Open();
    driver.Step(2);
    EXPECT_TRUE(back.IsOpen());
    back.Close();
    EXPECT_FALSE(carousel->IsOpen());
}

} // namespace
