// Pictures by address, the cache's picture handler and the small views of the
// tour browser.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/browser/DragThresholdAdjuster.h"
#include "app/screens/browser/ImageExtensions.h"
#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/MyTicketsOverlay.h"
#include "app/screens/browser/TourProviderView.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/tests/BrowserTestSupport.h"
#include "data/models/Tour.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

using namespace BrowserTesting;
using Nuvok::VirtualTour::ImageExtensions;
using Nuvok::VirtualTour::LoadedTourData;
using Nuvok::VirtualTour::MyTicketsOverlay;
using Nuvok::VirtualTour::VirtualTourBrowserController;
namespace Models = Corvane::Core::Models;

namespace {

// A 16 x 8 picture: red left half, blue right half (JPEG blocks align with the halves).
std::shared_ptr<Engine::Texture2D> Picture() {
    auto texture = Engine::Texture2D::Create(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            texture->SetPixel32(
                x, y, x < 8 ? Engine::Color32(240, 10, 10, 255) : Engine::Color32(10, 10, 240, 255));
    return texture;
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Records each picture announcement made during a test and offers helpers to script the server and
// build images. The announcement signal is static, so the subscription hears downloads started by
// any image or view, not just those the test began itself.
class BrowserViewsTest : public BrowserFixture {
protected:
    struct Heard {
        std::string url;
        std::shared_ptr<Engine::UI::Sprite> sprite;
    };
    std::vector<Heard> heard;
    // Declared after heard, so the vector exists before the callback is hooked up and is destroyed
    // after the connection.
    Engine::Connection listening = ImageExtensions::onLoadImageURL.Subscribe(
        [this](const std::string& url, const std::shared_ptr<Engine::UI::Sprite>& sprite) {
            heard.push_back({url, sprite});
        });

    // The path is relative to the server. Url turns the same path into the full address that a
    // download needs, using Origin and not the BaseUrl that the repositories get.
    void Serve(const std::string& path, int status, std::string body, std::string contentType,
               int delayMs = 0) {
        Testing::ScriptedResponse response;
        response.status = status;
        response.body = std::move(body);
        response.contentType = std::move(contentType);
        response.delayMs = delayMs;
        server.Script("GET", path, response);
    }
    std::string Url(const std::string& path) const { return server.Origin() + path; }

    // A fresh image has no sprite, so a test can wait for a non-null one. Tests that must notice
    // an unwanted change set a known sprite first.
    Engine::UI::Image* NewImage(const std::string& name) {
        return Engine::GameObject::Create(name)->AddComponent<Engine::UI::Image>();
    }
};

} // namespace

// Encodes the same picture in both formats and follows each from the server to the image. The
// sprite must cover the full 16 x 8 texture with its pivot at 0,0, and the announcement must carry
// the very sprite the image got.
TEST_F(BrowserViewsTest, PngAndJpegDownloadsBecomeWholeTextureSpritesAndAreAnnounced) {
    Serve("/img/a.png", 200, Bytes(Engine::ImageConversion::EncodeToPNG(*Picture())), "image/png");
    Serve("/img/a.jpg", 200, Bytes(Engine::ImageConversion::EncodeToJPG(*Picture(), 100)), "image/jpeg");
    for (const char* path : {"/img/a.png", "/img/a.jpg"}) {
        SCOPED_TRACE(path);
        // Drops the previous format's announcement, so the count of one below belongs to this path
        // alone.
        heard.clear();
        auto* image = NewImage(path);
        image->StartRoutine(ImageExtensions::LoadFromUrl(image, Url(path)));
        ASSERT_TRUE(driver.PumpUntil([&] { return image->sprite() != nullptr; }, 10.0));
        const auto& sprite = image->sprite();
        EXPECT_EQ(sprite->rect().x, 0);
        EXPECT_EQ(sprite->rect().y, 0);
        EXPECT_EQ(sprite->rect().width, 16);
        EXPECT_EQ(sprite->rect().height, 8);
        EXPECT_EQ(sprite->pivot().x, 0);
        EXPECT_EQ(sprite->pivot().y, 0);
        // Both samples lie well inside their half, away from the colour edge at x = 8. The limits
        // are loose because JPEG is lossy even at quality 100: a channel drawn as 240 must stay
        // above 200 and one drawn as 10 below 60.
        const auto left = sprite->texture()->GetPixel(1, 1);
        const auto right = sprite->texture()->GetPixel(14, 6);
        EXPECT_GT(left.r, 200);
        EXPECT_LT(left.b, 60);
        EXPECT_GT(right.b, 200);
        EXPECT_LT(right.r, 60);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].url, Url(path));
        EXPECT_EQ(heard[0].sprite, sprite);
    }
}

// A download that fails is silent: the old sprite stays, nobody is told and nothing is logged. The
// same holds when the image is destroyed while its answer is still on the way.
TEST_F(BrowserViewsTest, FailedOrAbandonedDownloadsLeaveTheImageAsItWasAndLogNothing) {
    Serve("/img/missing.png", 404, "not here", "text/plain");
    Serve("/img/not-a-picture.png", 200, "<html>hello</html>", "image/png");
    Serve("/img/slow.png", 200, Bytes(Engine::ImageConversion::EncodeToPNG(*Picture())), "image/png", 100);
    // Sprites are compared by pointer, so even a swap for an identical looking 1 x 1 sprite would
    // be noticed.
    const auto before = Engine::UI::Sprite::FromTexture(Engine::Texture2D::Create(1, 1));
    struct Case {
        const char* name;
        std::string url;
        bool destroyImage;
    };
    // The second case answers 200 with an image type, so only decoding the body can reveal that it
    // is no picture. The third fails before any answer arrives, as it addresses a local port where
    // no server is expected.
    const Case cases[] = {
        {"not found", Url("/img/missing.png"), false},
        {"not a picture", Url("/img/not-a-picture.png"), false},
        {"no server", "http://127.0.0.1:1/img/none.png", false},
        {"image gone before the answer", Url("/img/slow.png"), true},
    };
    // Creating the marker sprite and the scripts comes before this, so the final check on the log
    // covers just the downloads.
    logs.Clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the count, so that the wait for one request below means this case's own request.
        server.ClearRequests();
        auto* image = NewImage(c.name);
        image->SetSprite(before);
        // Run on another component, so the routine outlives the image.
        auto* runner = Engine::GameObject::Create("runner")->AddComponent<Engine::UI::Text>();
        runner->StartRoutine(ImageExtensions::LoadFromUrl(image, c.url));
        if (c.destroyImage) {
            // The image may go only once the request has reached the server. Destroyed earlier,
            // the routine might never start a download and the late answer would not be tested.
            ASSERT_TRUE(driver.PumpUntil([&] { return server.RequestCount() == 1; }, 10.0));
            Engine::GameObject::Destroy(image->gameObject());
            image = nullptr;
        }
        // The slow answer needs 100 ms; every case is given that long to go wrong.
        driver.PumpUntil([] { return false; }, 0.3);
        if (image) {
            EXPECT_EQ(image->sprite(), before);
        }
    }
    // Neither list is cleared inside the loop, so these two checks cover all four cases together.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
}

// Two images ask for one address while its first request is unanswered. Both must share that
// single download and its outcome, whether it is a picture or a 404, and a request made after it
// has ended must go to the server again.
TEST_F(BrowserViewsTest, AnAddressAskedForAgainWhileItDownloadsIsDownloadedOnce) {
    const std::string png = Bytes(Engine::ImageConversion::EncodeToPNG(*Picture()));
    struct Case {
        const char* name;
        std::string path;
        int status;
        std::string body;
        bool pictured;
    };
    const Case cases[] = {
        {"picture", "/img/shared.png", 200, png, true},
        {"not found", "/img/shared-missing.png", 404, "not here", false},
    };
    const auto before = Engine::UI::Sprite::FromTexture(Engine::Texture2D::Create(1, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        Testing::ScriptedResponse answer;
        answer.status = c.status;
        answer.body = c.body;
        answer.contentType = "image/png";
        // The first answer waits until both images have asked.
        Testing::ScriptedResponse held = answer;
        held.hold = true;
        // The answers are used in the order scripted: the held one serves the shared download, the
        // plain one the later request.
        server.Script("GET", c.path, held);
        server.Script("GET", c.path, answer);

        auto* first = NewImage("first");
        auto* second = NewImage("second");
        first->SetSprite(before);
        second->SetSprite(before);
        first->StartRoutine(ImageExtensions::LoadFromUrl(first, Url(c.path)));
        second->StartRoutine(ImageExtensions::LoadFromUrl(second, Url(c.path)));
        // Waiting for the held request proves that the download is under way and still open.
        // Releasing it then lets one answer reach both images.
        ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 1; }, 10.0));
        server.ReleaseHeld();
        if (c.pictured) {
            // Both sprites must change from the marker. Waiting for one alone could end the
            // pumping before the other image is served.
            ASSERT_TRUE(driver.PumpUntil(
                [&] { return first->sprite() != before && second->sprite() != before; }, 10.0));
            EXPECT_EQ(first->sprite()->texture()->width(), 16);
            EXPECT_EQ(second->sprite()->texture()->width(), 16);
        } else {
            // Both requests wait on the one answer; give it time to reach them.
            driver.PumpUntil([] { return false; }, 0.2);
            EXPECT_EQ(first->sprite(), before);
            EXPECT_EQ(second->sprite(), before);
        }
        // Checked after both outcomes are in, so a second request sent late by the other image
        // would be counted too.
        EXPECT_EQ(server.RequestCount(), 1u);

        // Once the download is over, asking again downloads again.
        auto* later = NewImage("later");
        later->SetSprite(before);
        later->StartRoutine(ImageExtensions::LoadFromUrl(later, Url(c.path)));
        // The count rising to 2 shows that a finished result is not kept for reuse, neither the
        // picture nor the failure. The later image then ends up just as the first two did.
        ASSERT_TRUE(driver.PumpUntil([&] { return server.RequestCount() == 2; }, 10.0));
        if (c.pictured) {
            ASSERT_TRUE(driver.PumpUntil([&] { return later->sprite() != before; }, 10.0));
        } else {
            driver.PumpUntil([] { return false; }, 0.2);
            EXPECT_EQ(later->sprite(), before);
        }
    }
}

// A single space counts as blank, not only an empty text. Three frames give the routine time to
// run, after which no request may have been sent and the image still has no sprite.
TEST_F(BrowserViewsTest, BlankAddressSendsNothing) {
    auto* image = NewImage("blank");
    image->StartRoutine(ImageExtensions::LoadFromUrl(image, " "));
    driver.Step(3);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(image->sprite(), nullptr);
}

// The cache does not download here. It listens to the announcements, compares each address with
// the cover addresses of the tours in its session list, and stores the texture on the tour that
// matches.
TEST_F(BrowserViewsTest, CacheKeepsAnnouncedCoverPicturesOnTheToursItWalks) {
    auto* cache = LoadedTourData::GetOrCreate();
    auto tour = std::make_shared<Models::Tour>();
    tour->CoverArtLandscapeUrl = "https://img.example/wide.png";
    tour->CoverArtSquareURL = "https://img.example/square.png";
    auto session = std::make_shared<Models::CorvaneSession>();
    session->Tour = tour;
    // The first session has no tour, so the walk has to step over it to reach the second.
    cache->toursessons = {std::make_shared<Models::CorvaneSession>(), session};

    // Two separate textures, so that the checks can tell which picture landed in which slot.
    const auto wide = Engine::UI::Sprite::FromTexture(Engine::Texture2D::Create(4, 2));
    const auto square = Engine::UI::Sprite::FromTexture(Engine::Texture2D::Create(2, 2));
    ImageExtensions::onLoadImageURL.Invoke("https://img.example/wide.png", wide);
    ImageExtensions::onLoadImageURL.Invoke("https://img.example/square.png", square);
    // No tour carries this address, so both slots must keep what the first two announcements gave
    // them.
    ImageExtensions::onLoadImageURL.Invoke("https://img.example/other.png", wide);
    EXPECT_EQ(tour->LoadedLandscapeSprite, wide->texture());
    EXPECT_EQ(tour->LoadedSquareSprite, square->texture());

    // A disabled cache hears nothing; enabled again, it listens again.
    cache->SetEnabled(false);
    // The wide address is announced with the other picture on purpose: repeating the same one
    // would look unchanged even if the cache had heard it.
    ImageExtensions::onLoadImageURL.Invoke("https://img.example/wide.png", square);
    EXPECT_EQ(tour->LoadedLandscapeSprite, wide->texture());
    cache->SetEnabled(true);
    ImageExtensions::onLoadImageURL.Invoke("https://img.example/wide.png", square);
    EXPECT_EQ(tour->LoadedLandscapeSprite, square->texture());
}

// Bind fills in the name at once, while the pictures arrive over later frames through the same URL
// loading as above, announcements included.
TEST_F(BrowserViewsTest, ProviderViewShowsTheNameAndLoadsBothPictures) {
    Serve("/img/logo.png", 200, Bytes(Engine::ImageConversion::EncodeToPNG(*Picture())), "image/png");
    Serve("/img/cover.png", 200, Bytes(Engine::ImageConversion::EncodeToPNG(*Picture())), "image/png");
    auto* object = Engine::GameObject::Create("provider");
    auto* view = object->AddComponent<TourProviderView>();
    // The view's parts are wired by hand, and this must happen before Bind, which writes to them.
    view->title = Engine::GameObject::Create("title", object)->AddComponent<Engine::UI::Text>();
    view->logo = Engine::GameObject::Create("logo", object)->AddComponent<Engine::UI::Image>();
    view->coverArt = Engine::GameObject::Create("cover", object)->AddComponent<Engine::UI::Image>();
    auto provider = std::make_shared<Models::CustomerAccount>();
    provider->Name = "Harbour Tours";
    provider->LogoUrl = Url("/img/logo.png");
    provider->CoverArtUrl = Url("/img/cover.png");
    view->Bind(provider);
    EXPECT_EQ(view->title->text(), "Harbour Tours");
    // The two downloads can finish in either order, so the test waits for both sprites and then
    // checks only the number of announcements.
    ASSERT_TRUE(driver.PumpUntil([&] { return view->logo->sprite() && view->coverArt->sprite(); }, 10.0));
    EXPECT_EQ(heard.size(), 2u);
}

// Walks the overlay through three stages: folded and empty after the first frame, opened and
// folded again by clicks, then refreshed with two reservations loaded from the server.
TEST_F(BrowserViewsTest, TicketsOverlayFoldsTheListAndSummarisesTheNextSession) {
    auto* root = Engine::GameObject::Create("overlay");
    auto* listHolder = Engine::GameObject::Create("listHolder", root);
    // The list sits inside a holder object, and it is the holder that the overlay switches on and
    // off.
    auto* list = Engine::GameObject::Create("list", listHolder)->AddComponent<RecordingListView>();
    auto* controllerObject = Engine::GameObject::Create("controller");
    // The overlay is never handed this controller, yet the summary at the end shows the sessions
    // it loaded.
    auto* controller = controllerObject->AddComponent<VirtualTourBrowserController>();
    auto* animator = root->AddComponent<Engine::UI::Animator>();
    auto* overlay = root->AddComponent<MyTicketsOverlay>();
    overlay->showTicketsButton =
        Engine::GameObject::Create("button", root)->AddComponent<Engine::UI::Button>();
    overlay->ticketsCount = Engine::GameObject::Create("count", root)->AddComponent<Engine::UI::Text>();
    overlay->nextTourInfo = Engine::GameObject::Create("next", root)->AddComponent<Engine::UI::Text>();
    overlay->reservedToursListView = list;
    bool strayListenerRan = false;
    // Subscribed before the first frame, so it is already in place when the overlay starts and
    // takes over the button.
    Engine::Connection stray =
        overlay->showTicketsButton->onClick.Subscribe([&] { strayListenerRan = true; });
    // The overlay sets itself up in this frame. Its parts must all be assigned by now, or the
    // folded state and the zero count below would have nothing to act on.
    driver.Step();

    EXPECT_FALSE(listHolder->activeSelf());
    EXPECT_EQ(overlay->ticketsCount->text(), "0");
    EXPECT_EQ(overlay->nextTourInfo->text(), "");
    EXPECT_FALSE(animator->GetBool("Collapsed"));
    EXPECT_EQ(overlay->GetNextTourInfo(), "") << "no reserved session";

    overlay->showTicketsButton->Click();
    EXPECT_TRUE(listHolder->activeSelf());
    // Despite its name, isCollapsed turns true when the list opens, in step with the animator's
    // flag.
    EXPECT_TRUE(overlay->isCollapsed);
    EXPECT_TRUE(animator->GetBool("Collapsed")) << "true while the list is shown";
    EXPECT_FALSE(strayListenerRan) << "the overlay's listener replaces the others";
    overlay->showTicketsButton->Click();
    EXPECT_FALSE(listHolder->activeSelf());
    EXPECT_FALSE(animator->GetBool("Collapsed"));

    // Two reservations from a load: the earliest one is summarised.
    server.Seed("object_19", {{"id", "c1"}});
    // The records chain by id: a1 and a2 carry dev-1, the fake's default userId, and point at s1
    // and s2, which both point at tour t1. Break one link and the reservation should not reach the
    // overlay.
    server.Seed("object_7", {{"id", "v1"}, {"field_72", "dev-1"}});
    for (const auto& [assignment, session] : {std::pair{"a1", "s1"}, std::pair{"a2", "s2"}})
        server.Seed("object_8", {{"id", assignment},
                                 {"field_72", "dev-1"},
                                 {"field_55", {{{"id", session}}}},
                                 {"field_272", true}});
    // The later session, 15:30, is seeded first and the 09:05 one second, so the expected order
    // can only come from sorting by time and not from the order of the records.
    server.Seed("object_3", {{"id", "s1"},
                             {"field_27", {{{"id", "t1"}}}},
                             {"field_79", {{"iso_timestamp", "2030-05-01T15:30:00"}}}});
    server.Seed("object_3", {{"id", "s2"},
                             {"field_27", {{{"id", "t1"}}}},
                             {"field_79", {{"iso_timestamp", "2030-05-01T09:05:00"}}}});
    server.Seed("object_2", {{"id", "t1"}, {"field_13", "Old Harbour"}});
    Await(controller->UpdateSessionsAsync(true));
    // Forgets earlier binds, so the comparison below sees what Refresh alone hands to the list.
    list->binds.clear();
    overlay->Refresh();
    EXPECT_EQ(overlay->ticketsCount->text(), "2");
    // The name comes from t1 and the time from s2, the earlier of the two: 2030-05-01T09:05:00 is
    // shown as 09:05, without date or seconds.
    EXPECT_EQ(overlay->nextTourInfo->text(), "Old Harbour 09:05");
    // Exactly one bind, with the earliest session first.
    EXPECT_EQ(list->binds, (std::vector<std::vector<std::string>>{{"s2", "s1"}}));
}

// The expected values follow threshold x dpi / 160, cut down to a whole number and never below the
// starting threshold. At 320 dpi 10 becomes 20; at 400 dpi 7 gives 17.5 and so 17; at 80 dpi the 5
// is refused and 10 stays; a threshold of 0 stays 0 at any density.
TEST_F(BrowserViewsTest, DragThresholdGrowsWithDisplayDensityAndNeverShrinks) {
    struct Case {
        float dpi;
        int threshold;
        int expected;
    };
    const Case cases[] = {{160, 10, 10}, {80, 10, 10}, {320, 10, 20}, {400, 7, 17}, {500, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        auto* object = Engine::GameObject::Create("events");
        auto* events = object->AddComponent<Engine::UI::EventSystem>();
        // The starting threshold and the density must both be set before the step, because the
        // adjuster does its work in that frame.
        events->SetPixelDragThreshold(c.threshold);
        auto* adjuster = object->AddComponent<Nuvok::VirtualTour::UI::DragThresholdAdjuster>();
        adjuster->screenDpi = c.dpi;
        driver.Step();
        EXPECT_EQ(events->pixelDragThreshold(), c.expected);
        // Removed at once and not at the end of a frame, so the next case starts with its own
        // event system as the only one.
        Engine::GameObject::DestroyImmediate(object);
    }
}
