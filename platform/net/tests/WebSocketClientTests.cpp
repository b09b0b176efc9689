/*
 * Runs the WebSocket client against real servers on this machine and checks what it delivers and
 * how each connection ends. Handlers on the client and server sides write into mutex-guarded
 * records, Seen and ServerLog, and the test thread waits on those records instead of sleeping. The
 * fixture supplies a certificate, a CA file and an echoing server; RawHttpServer stands in where
 * the upgrade must be refused or left unanswered. A record must outlive the callbacks that write
 * to it, which decides the order of declarations in the tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

#include "platform/net/WebSocketClient.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/common/WebSocketServer.h"

using Net::WebSocketClient;
using Net::WebSocketClose;
using Net::WebSocketCloseCause;
using Tools::WebSocketServer;

namespace {

// What one client saw, filled on its I/O thread and read by the test.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
    std::vector<std::pair<std::string, bool>> messages;
    // A list rather than a single value, so that a test can tell one reported end from two or
    // none.
    std::vector<WebSocketClose> closes;

    // The handlers keep a bare pointer to this record. Tests therefore declare it before the
    // client, which is then destroyed first, or wait for the close before the record goes out of
    // scope.
    WebSocketClient::Handlers Handlers() {
        return {[this] { Note([&] { opened = true; }); },
                [this](std::string payload, bool binary) {
                    Note([&] { messages.emplace_back(std::move(payload), binary); });
                },
                [this](const WebSocketClose& close) { Note([&] { closes.push_back(close); }); }};
    }
    // Notifies under the lock: a test that wakes on the change may destroy
    // this record at once, so the I/O thread must be done with it by then.
    template <typename F> void Note(F&& f) {
        std::lock_guard lock(mutex);
        f();
        changed.notify_all();
    }
    // Gives up after 20 seconds and returns what the condition says at that moment. The condition
    // runs with the mutex held, so it may read the fields directly but must not lock the mutex
    // itself.
    bool WaitFor(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), done);
    }
    // WaitFor has released the mutex by the time it is taken again here. If no close came, the
    // expectation fails and an empty close is returned, so the test goes on to its own checks
    // instead of reading the front of an empty list.
    WebSocketClose WaitClose() {
        EXPECT_TRUE(WaitFor([&] { return !closes.empty(); }));
        std::lock_guard lock(mutex);
        return closes.empty() ? WebSocketClose{} : closes.front();
    }
};

// The server side: the connections it saw and an echo unless told otherwise.
struct ServerLog {
    std::mutex mutex;
    std::condition_variable changed;
    // Ids are added on connect and are not removed when a connection ends, so the size counts the
    // connections seen so far, not those still up.
    std::vector<WebSocketServer::ConnectionId> open;
    std::vector<std::string> targets;
    std::vector<std::string> closed;
    std::vector<std::pair<std::string, bool>> received;
    bool echo = true;
    // Filled in by StartServer once the server exists, since the server needs these handlers to be
    // built. The echo uses it, and no test connects before StartServer has returned.
    WebSocketServer* server = nullptr;

    WebSocketServer::Handlers Handlers() {
        return {[this](WebSocketServer::ConnectionId id, const std::string& target) {
                    Note([&] {
                        open.push_back(id);
                        targets.push_back(target);
                    });
                },
                [this](WebSocketServer::ConnectionId id, std::string payload, bool binary) {
                    // The echo has to come before the record: Note moves the payload away.
                    if (echo)
                        server->Send(id, payload, binary);
                    Note([&] { received.emplace_back(std::move(payload), binary); });
                },
                [this](WebSocketServer::ConnectionId, const std::string& why) {
                    Note([&] { closed.push_back(why); });
                }};
    }
    // Notifies under the lock: a test that wakes on the change may destroy
    // this record at once, so the I/O thread must be done with it by then.
    template <typename F> void Note(F&& f) {
        std::lock_guard lock(mutex);
        f();
        changed.notify_all();
    }
    bool WaitFor(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), done);
    }
};

// Gives each test its own folder, CA file and server log. The log is a member while servers are
// locals of the test body, so the log is still there when a server shuts down.
class WebSocketClientTest : public ::testing::Test {
protected:
    // Generated on first use and then shared by the tests in this process. The TLS servers present
    // this same certificate that SetUp writes to the CA file, which is why a client with
    // TrustingSettings accepts them.
    static const Tools::SelfSignedCertificate& Certificate() {
        static const auto cert = Tools::SelfSignedCertificate::Generate();
        return cert;
    }

    void SetUp() override {
        // The process id and the test name keep runs that happen side by side from deleting each
        // other's files in TearDown.
        folder = std::filesystem::temp_directory_path() /
                 ("corvane-ws-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        caFile = (folder / "ca.pem").string();
        Certificate().WriteTo(caFile, folder / "key.pem");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Without tls the certificate option stays unset and the server speaks plain ws. The default
    // limit of 1 << 20 is 1048576 bytes, well above the messages sent here, so the client's own
    // limit is the one that gets tested.
    std::unique_ptr<WebSocketServer> StartServer(bool tls, std::size_t maxMessageBytes = 1 << 20) {
        WebSocketServer::Options options;
        if (tls)
            options.tls = Certificate();
        options.maxMessageBytes = maxMessageBytes;
        auto server = std::make_unique<WebSocketServer>(options, log.Handlers());
        log.server = server.get();
        return server;
    }

    // Adds the test certificate as a CA; a client with default settings refuses the TLS server, as
    // the untrusted certificate test shows.
    Net::WebSocketSettings TrustingSettings() {
        Net::WebSocketSettings s;
        s.caFile = caFile;
        return s;
    }

    std::filesystem::path folder;
    std::string caFile;
    ServerLog log;
};

TEST_F(WebSocketClientTest, TextAndBinaryRoundTripInOrderOverBothSchemes) {
    for (bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "wss" : "ws");
        auto server = StartServer(tls);
        Seen seen;
        WebSocketClient client(TrustingSettings());
        client.Connect(server->Url() + "/room?app=x", seen.Handlers(), {{"X-Test", "1"}});
        EXPECT_TRUE(client.IsActive());
        // Sent before the upgrade finished: queued, then sent in order.
        ASSERT_TRUE(client.SendText("one"));
        // The length is given because the first byte is zero: without it the string would end
        // there and be empty.
        ASSERT_TRUE(client.SendBinary(std::string("\x00\x01\xff", 3)));
        ASSERT_TRUE(client.SendText("three"));
        // Messages are compared by position below, so it is enough to wait for the count to reach
        // three.
        ASSERT_TRUE(seen.WaitFor([&] { return seen.messages.size() == 3; }));
        EXPECT_TRUE(seen.opened);
        EXPECT_TRUE(client.IsOpen());
        {
            std::lock_guard lock(seen.mutex);
            EXPECT_EQ(seen.messages[0], (std::pair<std::string, bool>{"one", false}));
            EXPECT_EQ(seen.messages[1], (std::pair<std::string, bool>{std::string("\x00\x01\xff", 3), true}));
            EXPECT_EQ(seen.messages[2], (std::pair<std::string, bool>{"three", false}));
        }
        {
            std::lock_guard lock(log.mutex);
            ASSERT_EQ(log.targets.size(), 1u);
            EXPECT_EQ(log.targets[0], "/room?app=x");
        }
        client.Close(1000, "bye");
        auto close = seen.WaitClose();
        EXPECT_EQ(close.cause, WebSocketCloseCause::ClosedByClient);
        EXPECT_EQ(close.code, 1000);
        EXPECT_FALSE(client.IsActive());
        EXPECT_FALSE(client.SendText("late")) << "nothing is open any more";
        // The server notices the end on its own thread, possibly after the client has reported it,
        // so this waits instead of checking at once.
        EXPECT_TRUE(log.WaitFor([&] { return log.closed.size() == 1; }));
        // The log is shared by both rounds. Left as it is, it would hold two targets in the second
        // round and fail the check for exactly one.
        log.open.clear();
        log.targets.clear();
        log.closed.clear();
    }
}

// The server's certificate is self-signed and not among the system's roots, so the handshake fails
// before any upgrade is sent and the open handler must not run.
TEST_F(WebSocketClientTest, UntrustedCertificateFailsTheTlsHandshake) {
    auto server = StartServer(true);
    Seen seen;
    WebSocketClient client; // system roots only
    client.Connect(server->Url(), seen.Handlers());
    auto close = seen.WaitClose();
    EXPECT_EQ(close.cause, WebSocketCloseCause::TlsFailed) << close.Describe();
    EXPECT_FALSE(seen.opened);
}

TEST_F(WebSocketClientTest, UnreadableCaFileIsATlsFailureThatNamesTheFile) {
    auto server = StartServer(true);
    Seen seen;
    Net::WebSocketSettings settings;
    // SetUp creates the folder but no file of this name. The failure has to reach the close
    // handler with the path in it, so that a wrong setting can be told from an untrusted server.
    settings.caFile = (folder / "missing.pem").string();
    WebSocketClient client(settings);
    client.Connect(server->Url(), seen.Handlers());
    auto close = seen.WaitClose();
    EXPECT_EQ(close.cause, WebSocketCloseCause::TlsFailed);
    EXPECT_NE(close.message.find("missing.pem"), std::string::npos) << close.message;
}

// The server ends an established connection in two ways. A close frame passes its code and reason
// on to the client; a dropped connection has neither, so code 0 is expected.
TEST_F(WebSocketClientTest, ServerSideEndingsGiveTheirCause) {
    struct Case {
        const char* name;
        std::function<void(WebSocketServer&, WebSocketServer::ConnectionId)> end;
        WebSocketCloseCause cause;
        int code;
        std::string message;
    };
    std::vector<Case> cases = {
        {"close frame", [](WebSocketServer& s, auto id) { s.Close(id, 4001, "Invalid application id"); },
         WebSocketCloseCause::ClosedByServer, 4001, "Invalid application id"},
        {"dropped", [](WebSocketServer& s, auto id) { s.Drop(id); }, WebSocketCloseCause::ConnectionLost, 0,
         ""},
    };
    auto server = StartServer(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        WebSocketClient client(TrustingSettings());
        // The log keeps the ids of earlier cases. In the second case it already holds one, so the
        // test waits for a second entry before ending the newest connection.
        std::size_t before;
        {
            std::lock_guard lock(log.mutex);
            before = log.open.size();
        }
        client.Connect(server->Url(), seen.Handlers());
        ASSERT_TRUE(log.WaitFor([&] { return log.open.size() > before; }));
        c.end(*server, log.open.back());
        auto close = seen.WaitClose();
        EXPECT_EQ(close.cause, c.cause) << close.Describe();
        EXPECT_EQ(close.code, c.code);
        // An empty expected text means the message is not compared, as for the dropped connection.
        if (!c.message.empty()) {
            EXPECT_EQ(close.message, c.message);
        }
        EXPECT_FALSE(client.IsOpen());
    }
}

// The limit of 1024 applies to what the client receives, not to what it sends: both sends succeed
// and the server echoes both. The echo of 1000 bytes is delivered, and the echo of 2000 ends the
// connection.
TEST_F(WebSocketClientTest, AMessageOverTheLimitClosesWithMessageTooLarge) {
    auto server = StartServer(false);
    Seen seen;
    Net::WebSocketSettings settings;
    settings.maxMessageBytes = 1024;
    WebSocketClient client(settings);
    client.Connect(server->Url(), seen.Handlers());
    ASSERT_TRUE(client.SendText(std::string(1000, 'a')));
    ASSERT_TRUE(client.SendText(std::string(2000, 'b'))); // echoed back: too long for us
    auto close = seen.WaitClose();
    EXPECT_EQ(close.cause, WebSocketCloseCause::MessageTooLarge) << close.Describe();
    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.messages.size(), 1u) << "the message within the limit arrived first";
}

// The second connect must work with new handlers and no trace of the first. Each round sends its
// own number, so an echo from the wrong round would be noticed, and the close is awaited before
// that round's record is destroyed.
TEST_F(WebSocketClientTest, ReconnectsOnTheSameClientAfterAClose) {
    auto server = StartServer(true);
    WebSocketClient client(TrustingSettings());
    for (int round = 0; round < 2; ++round) {
        Seen seen;
        client.Connect(server->Url(), seen.Handlers());
        client.SendText("round " + std::to_string(round));
        ASSERT_TRUE(seen.WaitFor([&] { return seen.messages.size() == 1; }));
        {
            std::lock_guard lock(seen.mutex);
            EXPECT_EQ(seen.messages[0].first, "round " + std::to_string(round));
        }
        // Abort is reported with the same cause as Close: both are ends the client asked for.
        client.Abort();
        EXPECT_EQ(seen.WaitClose().cause, WebSocketCloseCause::ClosedByClient);
    }
}

// A close or abort may land at any step of the connect: while the name
// resolves, while TCP, TLS or the upgrade are under way, or just after one of
// them completed but before its completion ran. Whichever it meets, the
// connect must stop and report ClosedByClient exactly once; a connect that
// carried on instead, or stopped without a word, leaves its owner waiting for
// an end that never comes. The delays sweep the whole connect, finely enough
// to land inside the short steps too.
TEST_F(WebSocketClientTest, AnEndAskedForDuringTheConnectIsReportedWhereverItLands) {
    for (bool tls : {false, true}) {
        auto server = StartServer(tls);
        // One client makes the timed connect and all the rounds after it, so whatever an
        // interrupted attempt left behind would show up in the next one.
        WebSocketClient client(TrustingSettings());
        // How long a whole connect takes here, to spread the ends across it.
        const auto start = std::chrono::steady_clock::now();
        {
            Seen seen;
            client.Connect(server->Url(), seen.Handlers());
            ASSERT_TRUE(seen.WaitFor([&] { return seen.opened; }));
            client.Abort();
            ASSERT_EQ(seen.WaitClose().cause, WebSocketCloseCause::ClosedByClient);
        }
        const auto whole = std::chrono::steady_clock::now() - start;
        // If a whole connect takes 3 ms, each round ends 20 microseconds later than the one
        // before: round 0 at once, round 75 after 1.5 ms, round 149 after 2.98 ms.
        constexpr int Rounds = 150;
        for (int round = 0; round < Rounds; ++round) {
            SCOPED_TRACE(::testing::Message() << (tls ? "wss" : "ws") << " round " << round);
            Seen seen;
            client.Connect(server->Url(), seen.Handlers());
            // A busy wait of a few microseconds to a few milliseconds: no sleep is this fine.
            const auto until = std::chrono::steady_clock::now() + whole * round / Rounds;
            while (std::chrono::steady_clock::now() < until) {
            }
            // Even rounds close and odd rounds abort, so both are spread over the whole length of
            // the connect.
            if (round % 2 == 0)
                client.Close(1000, "changed my mind");
            else
                client.Abort();
            // Waits before the record goes out of scope; the client lives on into the next round
            // and must be done with these handlers by then.
            ASSERT_TRUE(seen.WaitFor([&] { return !seen.closes.empty(); })) << "no end was reported";
            std::lock_guard lock(seen.mutex);
            ASSERT_EQ(seen.closes.size(), 1u);
            EXPECT_EQ(seen.closes[0].cause, WebSocketCloseCause::ClosedByClient) << seen.closes[0].Describe();
            EXPECT_FALSE(client.IsActive());
        }
    }
}

// Failures come through the close handler, even for a URL that can be rejected without touching
// the network. The first five URLs have a wrong scheme, no host, a port above 65535, a user name
// and password, or no scheme; the last is well formed but finds no listener.
TEST_F(WebSocketClientTest, ConnectFailuresBeforeAnyUpgrade) {
    // A port that was free a moment ago: nothing listens there.
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    // Read before the close, since a closed acceptor has no local endpoint. Port 0 above let the
    // system choose a free one.
    auto closedPort = probe.local_endpoint().port();
    probe.close();

    struct Case {
        std::string url;
        WebSocketCloseCause cause;
    };
    std::vector<Case> cases = {
        {"http://127.0.0.1:1/", WebSocketCloseCause::InvalidUrl},
        {"ws://", WebSocketCloseCause::InvalidUrl},
        {"ws://127.0.0.1:99999/", WebSocketCloseCause::InvalidUrl},
        {"ws://user:secret@127.0.0.1:1/", WebSocketCloseCause::InvalidUrl},
        {"127.0.0.1:9101/", WebSocketCloseCause::InvalidUrl},
        {"ws://127.0.0.1:" + std::to_string(closedPort) + "/", WebSocketCloseCause::ConnectFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Seen seen;
        WebSocketClient client;
        client.Connect(c.url, seen.Handlers());
        auto close = seen.WaitClose();
        EXPECT_EQ(close.cause, c.cause) << close.Describe();
        EXPECT_FALSE(client.IsActive());
    }
}

// A plain HTTP server that answers every request with one status, or says nothing.
class RawHttpServer {
public:
    // The acceptor is listening once it is built, before the thread starts, so a client may
    // connect to Port() straight away. The thread serves a single connection and then ends.
    explicit RawHttpServer(std::optional<int> status)
        : acceptor(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0}), status(status) {
        thread = std::thread([this] {
            boost::system::error_code ec;
            boost::asio::ip::tcp::socket socket(ioc);
            acceptor.accept(socket, ec);
            if (ec)
                return;
            std::string request;
            // A request without a body ends at the blank line, so the answer is not written before
            // the whole request has been read.
            boost::asio::read_until(socket, boost::asio::dynamic_buffer(request), "\r\n\r\n", ec);
            // The member is named through this because the constructor's parameter has the same
            // name. Without a status nothing is written and the client is left waiting.
            if (this->status) {
                auto answer =
                    "HTTP/1.1 " + std::to_string(*this->status) + " Nope\r\nContent-Length: 0\r\n\r\n";
                boost::asio::write(socket, boost::asio::buffer(answer), ec);
            }
            // Hold the connection until the client goes away.
            char byte;
            socket.read_some(boost::asio::buffer(&byte, 1), ec);
        });
    }
    // The join waits for the thread, which holds its connection until the client's side closes.
    // The client must therefore be gone first: tests declare it after this server or in an inner
    // block.
    ~RawHttpServer() {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        thread.join();
    }
    std::uint16_t Port() const { return acceptor.local_endpoint().port(); }

private:
    // Declared before the acceptor, which is built on it; members are initialised in this order.
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor acceptor;
    std::optional<int> status;
    std::thread thread;
};

// The TCP connection succeeds and the server answers the upgrade with 403 instead of switching
// protocols. The status must reach the close record, apart from the WebSocket close code.
TEST_F(WebSocketClientTest, ARefusedUpgradeCarriesTheHttpStatus) {
    RawHttpServer http(403);
    Seen seen;
    {
        WebSocketClient client;
        client.Connect("ws://127.0.0.1:" + std::to_string(http.Port()) + "/", seen.Handlers());
        auto close = seen.WaitClose();
        EXPECT_EQ(close.cause, WebSocketCloseCause::HandshakeRejected) << close.Describe();
        EXPECT_EQ(close.httpStatus, 403);
    }
}

TEST_F(WebSocketClientTest, ASilentServerRunsIntoTheConnectTimeout) {
    RawHttpServer http(std::nullopt);
    Seen seen;
    Net::WebSocketSettings settings;
    // TCP connects at once, so the 50 ms run out while the client waits for an answer to its
    // upgrade. The timeout therefore has to cover that step as well as the TCP connect.
    settings.connectTimeout = std::chrono::milliseconds(50);
    WebSocketClient client(settings);
    client.Connect("ws://127.0.0.1:" + std::to_string(http.Port()) + "/", seen.Handlers());
    auto close = seen.WaitClose();
    EXPECT_EQ(close.cause, WebSocketCloseCause::Timeout) << close.Describe();
}

// The record outlives the client here, so a close reported while the client is being destroyed
// would be found in it. An owner that destroys its client gets no callback about it.
TEST_F(WebSocketClientTest, DestroyingAnOpenClientRunsNoHandler) {
    auto server = StartServer(true);
    Seen seen;
    {
        WebSocketClient client(TrustingSettings());
        client.Connect(server->Url(), seen.Handlers());
        ASSERT_TRUE(seen.WaitFor([&] { return seen.opened; }));
    }
    std::lock_guard lock(seen.mutex);
    EXPECT_TRUE(seen.closes.empty());
}

} // namespace
