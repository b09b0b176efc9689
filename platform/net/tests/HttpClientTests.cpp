/*
 * Runs an HTTP client against servers on the loopback interface and checks what comes back:
 * status, headers, body and kind of error, as well as the thread a waiting coroutine resumes on. A
 * test scripts an answer for a path, starts a request and pumps the frame driver, because a
 * request awaited on the main thread completes only when the main-thread queue runs. Two socket
 * helpers cover what a well-behaved server cannot show: a refused connection and an answer sent
 * byte for byte. The URL tests at the end are plain function calls and need neither a server nor
 * the driver.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "testing/FrameDriver.h"
#include "testing/MediaHttpServer.h"
#include "testing/TourDatabaseServer.h"

using namespace std::chrono_literals;
using Net::HttpClient;
using Net::HttpError;
using Net::HttpRequest;
using Net::HttpResponse;

namespace {

// A loopback port that refuses connections: bound, so nobody else takes it,
// but never listening.
class RefusingPort {
public:
    RefusingPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, so tests running side by side do not collide;
        // getsockname below reads back the number it chose.
        address.sin_port = 0;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot bind a loopback socket");
        // getsockname reads this as the room available and overwrites it with the size used, so it
        // has to start at the full size.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        // The kernel reports the port in network byte order; ntohs gives the number that can be
        // printed into a URL.
        port = ntohs(address.sin_port);
    }
    // Closing gives the port back to the system, so the object has to outlive the request that is
    // meant to be refused.
    ~RefusingPort() { ::close(fd); }
    int port = 0;

private:
    int fd = -1;
};

// One connection on a loopback port, answered with the given bytes exactly as
// they stand (whatever HTTP they break) once the request head has arrived, then
// closed.
class RawAnswer {
public:
    // The socket is already listening when the constructor returns, so a client may connect at
    // once: the kernel queues the connection until the thread accepts it.
    explicit RawAnswer(std::string answer) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0)
            throw std::runtime_error("cannot listen on a loopback socket");
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, once listener and port hold their final values, because the thread reads
        // listener through this. The answer is moved into the closure and lives as long as the
        // thread needs it.
        thread = std::thread([this, answer = std::move(answer)] {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string head;
            char buffer[1024];
            // The head may arrive in pieces, so the search covers everything gathered so far; an
            // end mark split between two reads is still found.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                // Zero means the peer has closed and a negative value is an error. Either ends the
                // wait, and the answer is then sent all the same.
                if (n <= 0)
                    break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        });
    }
    ~RawAnswer() {
        ::shutdown(listener, SHUT_RDWR); // ends an accept that never got a connection
        // The join comes before the close: a descriptor closed earlier could have its number
        // reused while the thread still works with it.
        thread.join();
        ::close(listener);
    }
    int port = 0;

private:
    int listener = -1;
    std::thread thread;
};

// Members in this order: the client goes first, so its cancellations still
// reach a live runtime, and the server outlives both.
class HttpClientTest : public ::testing::Test {
protected:
    Testing::TourDatabaseServer server;
    Testing::FrameDriver driver;
    HttpClient client;

    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.url = server.Origin() + path;
        return request;
    }

    // Moves the response out of the task, so a task is passed here only once. A task that was
    // resumed from another thread's work becomes complete inside PumpUntil, not before.
    HttpResponse Await(Engine::Task<HttpResponse>& task) {
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return std::move(task.Result());
    }

    // Without via the fixture's client sends the request; tests that need other settings pass a
    // client of their own. The request is taken by value, so a caller can change its copy and send
    // it again.
    HttpResponse Send(HttpRequest request, HttpClient* via = nullptr) {
        auto task = (via ? *via : client).SendAsync(std::move(request));
        return Await(task);
    }
};

// The thread is noted after the co_await, so it is the one that resumed the coroutine, not the one
// that sent the request. client and where are references and must outlive the task.
Engine::Task<HttpResponse> SendAndNoteThread(HttpClient& client, HttpRequest request,
                                             std::thread::id& where) {
    auto response = co_await client.SendAsync(std::move(request));
    where = std::this_thread::get_id();
    co_return response;
}

// Started on a pool thread, so the request is awaited there.
Engine::Task<void> SendOnPool(HttpClient& client, HttpRequest request, Engine::Executor* pool,
                              std::atomic<bool>& resumedOnPool, std::string& body, std::atomic<bool>& done) {
    auto response = co_await client.SendAsync(std::move(request));
    resumedOnPool = Engine::Executor::IsCurrent(pool);
    body = response.body.ToString();
    // Set last, because the test reads body as soon as it sees done: the atomic store makes the
    // plain string written before it visible to the main thread.
    done = true;
}

} // namespace

TEST_F(HttpClientTest, AnswerArrivesOnTheMainThreadWithStatusHeadersAndBody) {
    Testing::ScriptedResponse script;
    script.status = 201;
    // The explicit length of 9 (4 + 1 + 4) keeps the zero byte and what follows it; without it the
    // string would end after "made".
    script.body = std::string("made\0here", 9);
    script.contentType = "application/octet-stream";
    script.headers = {{"X-Reply", "yes"}};
    server.Script("GET", "/hello", script);

    std::thread::id where;
    auto task = SendAndNoteThread(client, Get("/hello"), where);
    // Holds however fast the server answers: nothing has pumped the main-thread queue since the
    // request was sent, and the task cannot resume without it.
    EXPECT_FALSE(task.IsCompleted()) << "the request must not block the sending thread";
    auto response = Await(task);

    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, std::string("made\0here", 9));
    // The server sent X-Reply, so this lookup also shows that header names are matched without
    // regard to case.
    EXPECT_EQ(response.Header("x-reply"), "yes");
    EXPECT_EQ(response.Header("Content-Type"), "application/octet-stream");
    EXPECT_TRUE(response.IsSuccess());
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, AwaitedOnThePoolResumesOnThePool) {
    server.Script("GET", "/pool", 200, "ok");
    Engine::Executor* pool = &driver.runtime().Pool();
    std::atomic<bool> resumedOnPool{false};
    std::atomic<bool> done{false};
    std::string body;
    auto request = Get("/pool");
    // Nobody keeps the task, so the coroutine reports through locals it holds by reference; the
    // test waits for done before it leaves them.
    pool->Post([&] { Engine::FireAndForget(SendOnPool(client, request, pool, resumedOnPool, body, done)); });
    ASSERT_TRUE(driver.PumpUntil([&] { return done.load(); }, 10.0));
    EXPECT_TRUE(resumedOnPool);
    EXPECT_EQ(body, "ok");
}

TEST_F(HttpClientTest, TwoRequestsInFlightAtOnceBothComplete) {
    // The final true makes the server hold the answer until ReleaseHeld is called.
    server.Script("GET", "/first", Testing::ScriptedResponse{200, "one", "text/plain", {}, 0, true});
    server.Script("GET", "/second", Testing::ScriptedResponse{200, "two", "text/plain", {}, 0, true});
    auto first = client.SendAsync(Get("/first"));
    auto second = client.SendAsync(Get("/second"));
    // Both wait inside the server at the same time before either is answered.
    ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 2; }, 10.0));
    // A client that sent its requests one after the other could not get here: the second would
    // wait for the first, which is held, and HeldCount would stay at 1.
    EXPECT_EQ(client.PendingCount(), 2u);
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    server.ReleaseHeld();
    EXPECT_EQ(Await(first).body, "one");
    EXPECT_EQ(Await(second).body, "two");
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    server.ScriptNoAnswer("GET", "/silent");
    // A real network wait, kept short: from the request's own time-out and
    // from the client's settings.
    HttpRequest own = Get("/silent");
    own.timeout = 300ms;
    HttpClient shortClient(Net::HttpClientSettings{10000ms, 300ms, 10});
    // A time-out of zero is no "wait forever": it takes the client's.
    HttpRequest zero = Get("/silent");
    zero.timeout = 0ms;
    // Three ways to the same 300 ms: the request's own value on a client with default settings, no
    // value on the short client, and an explicit zero on the short client.
    for (auto [request, via] :
         {std::pair{own, &client}, std::pair{Get("/silent"), &shortClient}, std::pair{zero, &shortClient}}) {
        auto response = Send(request, via);
        EXPECT_EQ(response.error, HttpError::Timeout) << response.errorMessage;
        EXPECT_FALSE(response.IsSuccess());
        EXPECT_TRUE(response.body.empty());
    }
}

TEST_F(HttpClientTest, RefusedPortFailsTheConnection) {
    RefusingPort refusing;
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(refusing.port) + "/v1/objects/object_3/records";
    auto response = Send(request);
    EXPECT_EQ(response.error, HttpError::ConnectionFailed) << response.errorMessage;
    // No answer was received, so there is no status to report; error and errorMessage alone
    // describe the failure.
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.errorMessage.empty());
}

TEST_F(HttpClientTest, OnlyHttpAddressesAreSent) {
    // Besides foreign schemes the list holds an address with a host but no scheme and one with a
    // scheme but no host.
    for (std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/no-scheme", "not a url",
                            "http://", "gopher://127.0.0.1:70/"}) {
        HttpRequest request;
        request.url = url;
        auto task = client.SendAsync(request);
        // Complete without any pumping, so the refusal happens inside SendAsync itself and does
        // not pass through the main-thread queue.
        ASSERT_TRUE(task.IsCompleted()) << url << ": refused before anything is sent";
        EXPECT_EQ(task.Result().error, HttpError::InvalidUrl) << url;
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAskedAndOnlyToHttp) {
    Testing::ScriptedResponse toFile{302, "", "text/plain", {{"Location", "file:///etc/passwd"}}, 0, false};
    Testing::ScriptedResponse toTarget{302, "", "text/plain", {{"Location", "/target"}}, 0, false};
    server.Script("GET", "/to-file", toFile);
    server.Script("GET", "/to-target", toTarget);
    server.Script("GET", "/target", 200, "arrived");

    struct Case {
        std::string path;
        bool follow;
        HttpError error;
        int status;
        std::string body;
    };
    // The redirect to a file gives Protocol and not InvalidUrl, since the address the caller
    // passed was valid and only the one in the answer is refused. The same /to-target yields 200
    // when followed and its bare 302, without an error, when not.
    for (const auto& c : std::vector<Case>{{"/to-file", true, HttpError::Protocol, 0, ""},
                                           {"/to-target", true, HttpError::None, 200, "arrived"},
                                           {"/to-target", false, HttpError::None, 302, ""}}) {
        auto request = Get(c.path);
        request.followRedirects = c.follow;
        auto response = Send(request);
        EXPECT_EQ(response.error, c.error) << c.path << " " << response.errorMessage;
        // For a failed request only the kind of error is checked; the status and body in that row
        // are not compared.
        if (c.error == HttpError::None) {
            EXPECT_EQ(response.status, c.status) << c.path;
            EXPECT_EQ(response.body, c.body) << c.path;
        }
    }
}

TEST_F(HttpClientTest, AHeadersOnlyRequestEndsAtTheHeadersOfABodyThatNeverComes) {
    Testing::MediaHttpServer media;
    media.Stall("/live.ts");
    media.Answer("/small", 404, "not here");
    HttpRequest request;
    request.url = media.Url("/live.ts");
    request.headersOnly = true;
    // A client that waited for the body would use up these 5 seconds and report Timeout, so the
    // None below shows that the request ended at the headers.
    request.timeout = std::chrono::milliseconds(5000);
    auto response = Send(request);
    EXPECT_EQ(response.error, HttpError::None) << response.errorMessage;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.Header("Content-Type"), "video/mp2t");
    EXPECT_TRUE(response.body.empty());

    // Here a body does exist ("not here", 8 bytes) and is still left out. A 404 is a complete
    // answer, so error stays None and only status tells of it.
    request.url = media.Url("/small");
    response = Send(request);
    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.status, 404);
    EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, BodyBeyondTheLimitIsTooLarge) {
    server.Script("GET", "/big", 200, std::string(5000, 'x'));
    auto request = Get("/big");
    // One byte less than the body's 5000. The request fails as a whole: the response carries no
    // truncated body.
    request.maxResponseBytes = 4999;
    auto response = Send(request);
    EXPECT_EQ(response.error, HttpError::TooLarge);
    EXPECT_TRUE(response.body.empty());

    // The limit is inclusive: a body of exactly 5000 bytes passes a limit of 5000.
    request.maxResponseBytes = 5000;
    EXPECT_EQ(Send(request).body.size(), 5000u);
}

TEST_F(HttpClientTest, EveryRequestIsCappedByTheClientUnlessItSetsItsOwnCap) {
    EXPECT_GT(Net::HttpClientSettings{}.maxResponseBytes, 0u);
    EXPECT_LE(Net::HttpClientSettings{}.maxResponseBytes, std::size_t{32} * 1024 * 1024)
        << "database bodies and pictures stay far below the default cap";
    server.Script("GET", "/big", 200, std::string(5000, 'x'));
    Net::HttpClientSettings settings;
    // The 5000-byte body lies between this cap and the 8192 set further down. The second request
    // passes only if its own cap replaces the client's; taking the smaller of the two would refuse
    // it again.
    settings.maxResponseBytes = 4096;
    HttpClient capped(settings);
    auto response = Send(Get("/big"), &capped);
    EXPECT_EQ(response.error, HttpError::TooLarge) << response.errorMessage;
    EXPECT_TRUE(response.body.empty());
    auto own = Get("/big");
    own.maxResponseBytes = 8192;
    EXPECT_EQ(Send(own, &capped).body.size(), 5000u) << "a request's own cap wins";
}

TEST_F(HttpClientTest, BrokenAnswersAreProtocolErrorsAndDroppedOnesConnectionFailures) {
    struct Case {
        const char* what;
        std::string answer; // the bytes the server sends before it closes
        HttpError error;
    };
    // Bytes that break the HTTP framing count as Protocol; framing that is right but stops early
    // counts as ConnectionFailed. So "helloXX0" fails because a line end must follow the 5
    // announced bytes, while "abc" is merely 3 of 100 promised bytes. The last row is the control:
    // the same chunked form, complete, succeeds.
    const std::vector<Case> cases = {
        {"a chunk size that is no hex number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\nhello\r\n0\r\n\r\n",
         HttpError::Protocol},
        {"a chunk without its line end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX0\r\n\r\n", HttpError::Protocol},
        {"no status line", "HELLO THERE\r\n\r\n", HttpError::Protocol},
        {"a body cut short by a closed connection", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc",
         HttpError::ConnectionFailed},
        {"a chunked body cut short by a closed connection",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", HttpError::ConnectionFailed},
        {"a whole chunked body",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", HttpError::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new listener for each case, as one RawAnswer serves a single connection; its
        // destructor joins the thread at the end of the turn.
        RawAnswer raw(c.answer);
        HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(raw.port) + "/records";
        auto response = Send(request);
        // Comparing the names makes a failed check print words instead of a bare enum value.
        EXPECT_EQ(Net::HttpErrorName(response.error), Net::HttpErrorName(c.error)) << response.errorMessage;
        if (c.error == HttpError::None) {
            EXPECT_EQ(response.body.size(), 5u);
        }
    }
}

TEST_F(HttpClientTest, ShutdownCancelsPendingAndLaterRequests) {
    server.ScriptNoAnswer("GET", "/held");
    auto pending = client.SendAsync(Get("/held"));
    // Makes sure the request has reached the server, so that Shutdown meets one truly in flight.
    ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 1; }, 10.0));
    client.Shutdown();
    EXPECT_FALSE(pending.IsCompleted()) << "the resumption goes through the main-thread queue";
    auto response = Await(pending);
    EXPECT_EQ(response.error, HttpError::Canceled);
    EXPECT_EQ(client.PendingCount(), 0u);

    // After Shutdown a new request is not sent at all: the task comes back already complete with
    // Canceled, without a turn through the queue.
    auto later = client.SendAsync(Get("/held"));
    ASSERT_TRUE(later.IsCompleted());
    EXPECT_EQ(later.Result().error, HttpError::Canceled);
    // A repeated Shutdown has to return normally, and so does the destruction of the client that
    // follows it.
    client.Shutdown();
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsInFlight) {
    server.ScriptNoAnswer("GET", "/held");
    // Declared outside the block so that the task outlives the client that started it.
    Engine::Task<HttpResponse> pending;
    {
        HttpClient local;
        pending = local.SendAsync(Get("/held"));
        ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 1; }, 10.0));
    }
    // The client is gone by now. Its cancellation waits in the driver's main-thread queue, so the
    // result still arrives once that queue is pumped.
    EXPECT_EQ(Await(pending).error, HttpError::Canceled);
}

TEST_F(HttpClientTest, HeadersThatCouldSmuggleLinesFaultTheTask) {
    // One fault in each row: a line break in the value, a space in the name, an empty name, and a
    // zero byte in the value, kept there by the explicit length of 3.
    for (auto header : std::vector<Net::HttpHeader>{{"X-Knack-REST-API-KEY", "key\r\nX-Evil: 1"},
                                                    {"Bad Name", "v"},
                                                    {"", "v"},
                                                    {"X-Nul", std::string("a\0b", 3)}}) {
        auto request = Get("/anything");
        request.headers.push_back(header);
        auto task = client.SendAsync(request);
        ASSERT_TRUE(task.IsCompleted());
        // SendAsync does not throw; the exception is stored in the task and comes out when Result
        // is read.
        EXPECT_THROW(task.Result(), std::invalid_argument) << header.name;
    }
    auto request = Get("/anything");
    // The method is written into the request line, so spaces and line breaks in it would change
    // that line just as they would a header.
    request.method = "GET /x HTTP/1.1\r\n";
    auto task = client.SendAsync(request);
    EXPECT_THROW(task.Result(), std::invalid_argument);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(Url, EncodeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(Net::UrlEncode("AZaz09-._~"), "AZaz09-._~");
    // A space becomes %20 and not a plus sign. In the raw string the backslash is a character of
    // its own, so a\"b turns into a%5C%22b.
    EXPECT_EQ(Net::UrlEncode(R"([{"field": "id", "value": "a\"b"}])"),
              "%5B%7B%22field%22%3A%20%22id%22%2C%20%22value%22%3A%20%22a%5C%22b%22%7D%5D");
    EXPECT_EQ(Net::UrlEncode("a+b&c=d/e?f#g%"), "a%2Bb%26c%3Dd%2Fe%3Ff%23g%25");
    // One character of three UTF-8 bytes: the encoding works on bytes, so it gives three escapes.
    EXPECT_EQ(Net::UrlEncode("\xE3\x81\x82"), "%E3%81%82");
    EXPECT_EQ(Net::UrlEncode(std::string("\0", 1)), "%00");
}

TEST(Url, DecodeReversesEncodeAndLeavesBrokenEscapes) {
    std::string text = "filters=[{\"v\": \"\xE3\x81\x82 +&\"}]";
    EXPECT_EQ(Net::UrlDecode(Net::UrlEncode(text)), text);
    // "%2" lacks its second digit and stays as it is. The plus sign stays too; it becomes a space
    // only when the second argument is true, as in the next check.
    EXPECT_EQ(Net::UrlDecode("a+b%2"), "a+b%2");
    EXPECT_EQ(Net::UrlDecode("a+b%zz", true), "a b%zz");
}

TEST(Url, WithoutQueryCutsQueryAndFragment) {
    EXPECT_EQ(Net::UrlWithoutQuery("https://cdn.example/a/b.jpg?Signature=abc&Key-Pair-Id=k"),
              "https://cdn.example/a/b.jpg");
    // The cut is made at whichever mark comes first: here the question mark belongs to the
    // fragment, and cutting there would leave "#frag" behind.
    EXPECT_EQ(Net::UrlWithoutQuery("http://h/p#frag?x"), "http://h/p");
    EXPECT_EQ(Net::UrlWithoutQuery("http://h/p"), "http://h/p");
}
