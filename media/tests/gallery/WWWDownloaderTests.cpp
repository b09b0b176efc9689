/*
 * Runs the gallery's download component against a loopback server and checks that the other
 * components on its GameObject hear each outcome, then checks that a gallery button hands its
 * playlist id to the text under the same parent. The download test is one sequence on one object:
 * the listeners pile up results across requests, so the later checks build on the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/core/Dispatcher.h"
#include "media/gallery/ButtonGalleryLink.h"
#include "media/gallery/WWWDownloader.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaHttpServer.h"

using namespace Nuvok::VirtualTour;
using Engine::GameObject;

namespace {

// Hears how the downloads of its object went.
class DownloadListener : public Engine::Component, public IWWWDownloadReceiver {
public:
    void onWWWDownloaded(Net::WebRequest& request) override {
        results.push_back("ok " + request.data().ToString());
    }
    void onWWWDownloadError(Net::WebRequest& request) override {
        results.push_back("error " + std::to_string(request.responseCode()));
    }
    // Entries are appended and never cleared, so the test can wait on the size: one entry after
    // the first download, two after the second.
    std::vector<std::string> results;
};

TEST(WWWDownloaderTest, TheOtherComponentsHearOfEachDownload) {
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    Testing::MediaHttpServer server;
    server.Answer("/gallery.json", 200, "{\"result\":{}}", "application/json");

    auto* object = GameObject::Create("downloads");
    auto* downloader = object->AddComponent<WWWDownloader>();
    auto* listener = object->AddComponent<DownloadListener>();
    auto* second = object->AddComponent<DownloadListener>();

    downloader->downloadURL = server.Url("/gallery.json");
    downloader->startDownload("first");
    // The result arrives in a later frame, so frames are pumped until it does; the limit turns a
    // lost callback into a failed test instead of a hang.
    ASSERT_TRUE(driver.PumpUntil([&] { return !listener->results.empty(); }, 20.0));
    EXPECT_EQ(listener->results, (std::vector<std::string>{"ok {\"result\":{}}"}));
    EXPECT_EQ(second->results, listener->results);

    downloader->downloadURL = server.Url("/missing.json?Signature=secret");
    downloader->startDownload("second");
    ASSERT_TRUE(driver.PumpUntil([&] { return listener->results.size() == 2; }, 20.0));
    EXPECT_EQ(listener->results[1], "error 404");
    // The expected text carries the URL without its query, and the check after it makes sure the
    // query's value appears nowhere in the log.
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "WWW download had an error:HTTP/1.1 404 url: " + server.Url("/missing.json")));
    EXPECT_FALSE(logs.Contains("secret"));

    // Without a receiver the download still runs and only logs.
    GameObject::DestroyImmediate(listener);
    GameObject::DestroyImmediate(second);
    downloader->downloadURL = "http://127.0.0.1:1/refused";
    downloader->startDownload("third");
    // With both listeners gone the log is the only sign that the download ended: the 404 left one
    // error line, and this refused connection adds the second.
    ASSERT_TRUE(driver.PumpUntil([&] { return logs.Lines(Engine::LogLevel::Error).size() == 2; }, 20.0));
    GameObject::DestroyImmediate(object);
}

TEST(ButtonGalleryLinkTest, TheIdGoesToTheTextBesideTheButton) {
    Testing::FrameDriver driver;
    auto* row = GameObject::Create("row");
    auto* label = GameObject::Create("label", row)->AddComponent<Engine::UI::Text>();
    auto* button = GameObject::Create("button", row)->AddComponent<ButtonGalleryLink>();
    button->setPlayListAndDownload("playlist-7");
    EXPECT_EQ(button->playListId, "playlist-7");
    ASSERT_NE(button->gallery, nullptr);
    // The button's gallery has to be an object of its own, distinct from the shared one that get()
    // returns.
    EXPECT_NE(button->gallery, NuvokGallery::get());
    EXPECT_TRUE(button->gallery->videos.empty());
    EXPECT_EQ(label->text(), "playlist-7");
    GameObject::DestroyImmediate(row);
}

} // namespace
