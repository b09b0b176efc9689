// A standard WebRTC peer, headless Chromium, as the guide's guest: a page of the test's own
// (peer.html beside this file) speaks the signalling protocol to corvane-signalserver and keeps
// an RTCPeerConnection with corvane-guide, offering when it joins the room last and answering
// when the guide does. What getStats() says in the page, and what the guide logs, tell whether
// video and audio arrive both ways and the data channels open.
//
// Every program is a child of the test on 127.0.0.1; real sockets and codecs run, so the test
// waits on their reports, generously bounded. Chromium is Debian's (scripts/install-deps) found
// on PATH, or the program CORVANE_CHROMIUM names; without one the test is skipped.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testing/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using Testing::ChildProcess;

std::optional<std::string> FindChromium() {
    if (const char* named = std::getenv("CORVANE_CHROMIUM"); named && *named)
        return ::access(named, X_OK) == 0 ? std::optional<std::string>(named) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        for (const char* name : {"chromium", "chromium-browser"}) {
            const auto candidate = (fs::path(dir.empty() ? "." : dir) / name).string();
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
    return std::nullopt;
}

// Serves the page and takes its reports: the newest summary of its peer connections, and
// its log lines.
class PageServer {
public:
    PageServer() {
        std::ifstream file(fs::path(CORVANE_SOURCE_DIR) / "tools/guide/browser/tests/peer.html");
        page.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // One request a connection: stopping never waits for an idle kept-alive one.
        server.set_keep_alive_max_count(1);
        server.Get("/peer.html", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(page, "text/html");
        });
        server.Post("/log", [this](const httplib::Request& request, httplib::Response&) {
            auto body = json::parse(request.body, nullptr, false);
            std::lock_guard lock(mutex);
            logs.push_back(body.is_object() ? body.value("text", request.body) : request.body);
        });
        server.Post("/stats", [this](const httplib::Request& request, httplib::Response&) {
            auto body = json::parse(request.body, nullptr, false);
            {
                std::lock_guard lock(mutex);
                if (body.is_object())
                    latest = std::move(body);
            }
            changed.notify_all();
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~PageServer() {
        server.stop();
        thread.join();
    }

    bool Loaded() const { return !page.empty() && port > 0; }
    std::string Url(const std::string& signal, const std::string& room, bool channels) const {
        return fmt::format("http://127.0.0.1:{}/peer.html?signal={}&room={}&channels={}", port,
                           httplib::detail::encode_query_param(signal), room, channels ? 1 : 0);
    }
    // Waits until the newest summary satisfies holds; false when the bound ran out first.
    bool WaitFor(const std::function<bool(const json&)>& holds, std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, bound, [&] { return !latest.is_null() && holds(latest); });
    }
    json Latest() const {
        std::lock_guard lock(mutex);
        return latest;
    }
    std::vector<std::string> Logs() const {
        std::lock_guard lock(mutex);
        return logs;
    }

private:
    std::string page;
    httplib::Server server;
    int port = -1;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable changed;
    json latest;
    std::vector<std::string> logs;
};

std::string Tail(const std::vector<std::string>& lines, std::size_t count = 40) {
    std::string out;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += "  " + lines[i] + "\n";
    return out;
}

// A member of a report, or null when the page left it out (a const json's operator[] may not
// be asked for a member it lacks).
const json& Member(const json& object, const char* name) {
    static const json none;
    if (!object.is_object())
        return none;
    auto it = object.find(name);
    return it == object.end() ? none : *it;
}

// The one peer connection of the page, or null.
const json* OnlyPeer(const json& summary) {
    const auto& peers = Member(summary, "peers");
    return peers.is_array() && peers.size() == 1 ? &peers[0] : nullptr;
}

std::int64_t Number(const json& peer, const char* section, const char* kind, const char* member) {
    const auto& value = Member(Member(Member(peer, section), kind), member);
    return value.is_number() ? value.get<std::int64_t>() : 0;
}

// Both ways: the guide's picture decoded at its size and its tone heard; the browser's
// camera and microphone reported received by the guide's side (its receiver reports).
bool MediaFlows(const json& peer, int width, int height) {
    return Member(peer, "signalingState") == "stable" && Member(peer, "connectionState") == "connected" &&
           Number(peer, "inbound", "video", "framesDecoded") >= 30 &&
           Number(peer, "inbound", "video", "width") == width &&
           Number(peer, "inbound", "video", "height") == height &&
           Number(peer, "inbound", "audio", "packets") >= 50 &&
           Member(Member(Member(peer, "inbound"), "audio"), "audioEnergy") > 0 &&
           Number(peer, "outbound", "video", "packets") > 0 &&
           Number(peer, "outbound", "audio", "packets") > 0 &&
           Number(peer, "remoteInbound", "video", "reports") > 0 &&
           Number(peer, "remoteInbound", "audio", "reports") > 0;
}

bool ChannelsOpen(const json& peer) {
    int open = 0;
    for (const auto& channel : Member(peer, "channels"))
        if ((Member(channel, "label") == "reliable" || Member(channel, "label") == "unreliable") &&
            Member(channel, "state") == "open")
            ++open;
    return open == 2;
}

struct Case {
    const char* name;
    // The guide's picture (the browser's fake camera sends 640x480).
    int width;
    int height;
    // The coarsest the guide's picture may reach the browser at: its mean quantiser (VP8's run
    // from 0 to 127; an encoder starved of bits shows blocks from about 60 on); 0: not checked.
    int coarsestQp;
    // The browser joins the room last, so it makes the offer.
    bool browserOffers;
    // The conference asks for data channels (the guide with --data-channels, the page with
    // channels=1): the offerer opens them.
    bool channels;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class BrowserPeer : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        chromium = FindChromium();
        if (!chromium)
            GTEST_SKIP() << "No chromium to test with: scripts/install-deps installs Debian's, or set "
                            "CORVANE_CHROMIUM to a Chromium program.";
        ASSERT_TRUE(page.Loaded());
        dir = fs::temp_directory_path() / fmt::format("browser-peer-{}-{}", ::getpid(), GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir / "profile");
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{CORVANE_SIGNALSERVER_EXECUTABLE, "--listen", "ws://127.0.0.1:0/"});
        const std::regex address(R"(corvane-signalserver listening on (ws://127\.0\.0\.1:\d+/))");
        auto line =
            server->WaitForLine([&](const std::string& l) { return std::regex_search(l, address); }, 20s);
        ASSERT_TRUE(line) << Tail(server->Lines());
        std::smatch match;
        std::regex_search(*line, match, address);
        signalUrl = match[1].str();
    }

    void TearDown() override {
        if (browser)
            browser->Stop();
        if (guide)
            guide->Stop();
        if (server)
            server->Stop();
        if (!dir.empty())
            fs::remove_all(dir);
    }

    void StartGuide(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {CORVANE_GUIDE_EXECUTABLE,
                                         "--signal",
                                         signalUrl,
                                         "--room",
                                         room,
                                         "--width",
                                         std::to_string(GetParam().width),
                                         "--height",
                                         std::to_string(GetParam().height),
                                         "--ice-address",
                                         "127.0.0.1"};
        if (GetParam().channels)
            args.push_back("--data-channels");
        args.insert(args.end(), extra.begin(), extra.end());
        guide = std::make_unique<ChildProcess>(args);
        ASSERT_TRUE(
            guide->WaitForLine([&](const std::string& l) { return l == "listening in " + room; }, 30s))
            << Tail(guide->Lines());
    }

    void StartBrowser() {
        std::vector<std::string> args = {
            *chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + (dir / "profile").string(),
            // Its crash handler would leave the test's process group, and outlive the browser.
            "--disable-crash-reporter", "--disable-breakpad",
            // Candidates on loopback, where the only peer is.
            "--allow-loopback-in-peer-connection",
            // A camera and a microphone of its own, granted without asking.
            "--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
            "--autoplay-policy=no-user-gesture-required"};
        // Chromium's sandbox refuses to run as root; the project's users are not root.
        if (::geteuid() == 0)
            args.push_back("--no-sandbox");
        args.push_back(page.Url(signalUrl, room, GetParam().channels));
        browser = std::make_unique<ChildProcess>(args);
        ASSERT_TRUE(page.WaitFor([](const json& s) { return Member(s, "listening") == true; }, 60s))
            << Diagnosis();
    }

    std::string Diagnosis() const {
        std::string out = "page summary: " + page.Latest().dump(2) + "\npage log:\n" + Tail(page.Logs());
        if (guide)
            out += "guide:\n" + Tail(guide->Lines());
        if (server)
            out += "signalling server:\n" + Tail(server->Lines(), 20);
        if (browser)
            out += "browser:\n" + Tail(browser->Lines(), 20);
        return out;
    }

    std::optional<std::string> chromium;
    PageServer page;
    fs::path dir;
    std::string room = "tour-session-7";
    std::string signalUrl;
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> guide;
    std::unique_ptr<ChildProcess> browser;
};

TEST_P(BrowserPeer, VideoAndAudioArriveBothWaysAndChannelsOpenWhenAsked) {
    const Case& c = GetParam();
    if (c.browserOffers) {
        StartGuide();
        StartBrowser();
    } else {
        StartBrowser();
        StartGuide();
    }
    if (HasFatalFailure())
        return;
    const bool flowing = page.WaitFor(
        [&](const json& summary) {
            const json* peer = OnlyPeer(summary);
            return peer && MediaFlows(*peer, c.width, c.height) && (!c.channels || ChannelsOpen(*peer));
        },
        60s);
    ASSERT_TRUE(flowing) << Diagnosis();
    const json latest = page.Latest();
    ASSERT_TRUE(OnlyPeer(latest)) << Diagnosis();
    const json peer = *OnlyPeer(latest);
    EXPECT_EQ(Member(peer, "offers"), c.browserOffers);
    EXPECT_TRUE(Member(peer, "errors").empty()) << Member(peer, "errors").dump();
    if (!c.channels) {
        EXPECT_TRUE(Member(peer, "channels").empty()) << Member(peer, "channels").dump();
    }

    if (c.coarsestQp > 0) {
        // Over three seconds of the stream, once it runs.
        const auto value = [](const json& summary, const char* member) {
            return Number(*OnlyPeer(summary), "inbound", "video", member);
        };
        const auto seconds = [](const json& summary) {
            const json& value = Member(Member(Member(*OnlyPeer(summary), "inbound"), "video"), "seconds");
            return value.is_number() ? value.get<double>() : 0.0;
        };
        const json start = page.Latest();
        ASSERT_TRUE(page.WaitFor(
            [&](const json& summary) { return OnlyPeer(summary) && seconds(summary) >= seconds(start) + 3; },
            30s))
            << Diagnosis();
        const json end = page.Latest();
        ASSERT_TRUE(OnlyPeer(end)) << Diagnosis();
        const auto frames = value(end, "framesDecoded") - value(start, "framesDecoded");
        ASSERT_GT(frames, 0) << Diagnosis();
        const double qp = static_cast<double>(value(end, "qpSum") - value(start, "qpSum")) / frames;
        const double kbps =
            (value(end, "bytes") - value(start, "bytes")) * 8 / (seconds(end) - seconds(start)) / 1000;
        std::cout << "The guide's " << c.width << "x" << c.height << " picture arrives at " << kbps
                  << " kbit/s, mean quantiser " << qp << "\n";
        EXPECT_LE(qp, c.coarsestQp);
    }

    // The guide's side: the guest accepted, its picture decoded at the fake camera's size,
    // its microphone heard.
    const std::regex accepted(R"(corvane-guide: guest (\d+) accepted)");
    auto line = guide->WaitForLine([&](const std::string& l) { return std::regex_search(l, accepted); }, 20s);
    ASSERT_TRUE(line) << Diagnosis();
    std::smatch match;
    std::regex_search(*line, match, accepted);
    const std::string id = match[1].str();
    EXPECT_TRUE(guide->WaitForLine(
        [&](const std::string& l) { return l == "corvane-guide: guest " + id + " sends video 640x480"; },
        30s))
        << Diagnosis();
    EXPECT_TRUE(guide->WaitForLine(
        [&](const std::string& l) { return l.starts_with("corvane-guide: hearing guests"); }, 30s))
        << Diagnosis();

    // The browser goes; the guide tells the guest's end.
    browser->Stop();
    EXPECT_TRUE(guide->WaitForLine(
        [&](const std::string& l) { return l.starts_with("corvane-guide: guest " + id + " ended after"); },
        30s))
        << Diagnosis();
}

INSTANTIATE_TEST_SUITE_P(Roles, BrowserPeer,
                         ::testing::Values(Case{"BrowserOffersWithChannels", 640, 320, 0, true, true},
                                           Case{"BrowserAnswersWithChannels", 640, 320, 0, false, true},
                                           Case{"BrowserAnswersWithoutChannels", 640, 320, 0, false, false},
                                           Case{"TheGuidesFullPictureWithoutBlocks", 1920, 960, 20, true,
                                                false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
