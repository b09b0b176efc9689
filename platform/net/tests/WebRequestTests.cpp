/*
 * Checks that one request class handles files on disk, entries of an unpacked package and HTTP
 * answers alike. The test first maps URLs to local paths, then sends one request per case and
 * pumps the frame driver until its task completes. The folder and the server come before the case
 * table because the URLs in it are built from them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/HttpClient.h"
#include "platform/net/WebRequest.h"
#include "testing/FrameDriver.h"
#include "testing/MediaFiles.h"
#include "testing/MediaHttpServer.h"

namespace {

TEST(WebRequestTest, FilesAndPackageEntriesAreReadFromDisk) {
    EXPECT_EQ(Net::WebRequest::LocalPath("file:///tmp/a%20b.mp4"), "/tmp/a b.mp4");
    EXPECT_EQ(Net::WebRequest::LocalPath("file://localhost/tmp/a.mp4"), "/tmp/a.mp4");
    // The "!" is dropped, so the entry is an ordinary file below the path before it.
    EXPECT_EQ(Net::WebRequest::LocalPath("jar:file:///opt/app!/assets/clip.mp4"), "/opt/app/assets/clip.mp4");
    EXPECT_EQ(Net::WebRequest::LocalPath("https://host/a.mp4"), "");

    Testing::FrameDriver driver;
    Net::HttpClient client;
    Testing::TemporaryMediaFolder folder;
    std::filesystem::create_directories(folder.path() / "assets");
    { std::ofstream(folder.path() / "assets" / "clip.bin", std::ios::binary) << std::string("a\0b", 3); }
    Testing::MediaHttpServer server;
    server.Answer("/clip.bin", 200, "served");
    server.Answer("/gone", 410, "gone");

    struct Case {
        std::string url;
        std::string data;
        int status;
        // Failure does not imply an empty answer: the 410 case fails yet keeps its status and
        // body, while the missing file and the refused connection leave status 0 and no data.
        bool failed;
    } cases[] = {
        {"jar:file://" + folder.path().string() + "!/assets/clip.bin", std::string("a\0b", 3), 200, false},
        {"file://" + (folder.path() / "assets" / "clip.bin").string(), std::string("a\0b", 3), 200, false},
        {"file://" + (folder.path() / "missing").string(), "", 0, true},
        {server.Url("/clip.bin"), "served", 200, false},
        {server.Url("/gone"), "gone", 410, true},
        {"http://127.0.0.1:1/refused", "", 0, true},
    };
    for (const auto& c : cases) {
        Net::WebRequest request(c.url);
        auto task = request.Send(client);
        ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 20.0)) << c.url;
        EXPECT_TRUE(request.isDone());
        EXPECT_EQ(request.hasError(), c.failed) << c.url << " " << request.error();
        EXPECT_EQ(request.responseCode(), c.status) << c.url;
        EXPECT_EQ(request.data().ToString(), c.data) << c.url;
    }
    client.Shutdown();
}

} // namespace
