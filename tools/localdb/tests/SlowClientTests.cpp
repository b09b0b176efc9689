// Clients that trickle their requests or lie about their length: the server cuts
// or answers them in bounded time, and a well-behaved client fetching the join
// page keeps being answered within 100 ms all the while.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "testing/RawHttp.h"
#include "testing/Timing.h"
#include "tools/localdb/tests/LocalDbFixture.h"

namespace LocalDbTests {
namespace {

class SlowClientTest : public LocalDbTest {
protected:
    void SetUp() override {
        database = std::make_unique<LocalDb::Database>(dbFile);
        database->SeedDemo(std::chrono::system_clock::now());
    }
    void Serve(LocalDb::ServerOptions options) {
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<LocalDb::Server>(*database, std::move(options));
        server->Start();
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(logMutex);
        return log;
    }

    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(SlowClientTest, ClientsTricklingTheirHeadersOrBodyAreCutWhileOthersAreServed) {
    LocalDb::ServerOptions options;
    options.http.headerTimeout = std::chrono::milliseconds(300);
    options.http.bodyTimeout = std::chrono::milliseconds(300);
    Serve(options);
    Testing::HttpBystander bystander(Origin(), "/join");

    struct Slow {
        const char* name;
        std::string prefix;
        const char* logged;
    };
    const std::vector<Slow> kinds = {
        {"headers", "GET /join HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ",
         "the request headers did not arrive within 300 ms"},
        {"body",
         "POST /v1/objects/object_7/records HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Knack-Application-Id: "
         "local-app\r\nX-Knack-REST-API-KEY: local-key\r\nContent-Type: application/json\r\n"
         "Content-Length: 100000\r\n\r\n{\"field_1\":\"",
         "the request body did not arrive within 300 ms"},
    };
    // As many slow clients of each kind as the server used to have workers.
    std::vector<std::unique_ptr<Testing::TricklingClient>> slow;
    for (const auto& kind : kinds)
        for (int i = 0; i < 8; ++i)
            slow.push_back(std::make_unique<Testing::TricklingClient>(
                server->Port(), kind.prefix, 'a', std::chrono::milliseconds(20), std::chrono::seconds(5)));
    for (std::size_t i = 0; i < slow.size(); ++i) {
        SCOPED_TRACE(kinds[i / 8].name);
        EXPECT_TRUE(slow[i]->WaitCut());
        EXPECT_LT(slow[i]->Lasted(), std::chrono::seconds(3));
    }
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
    for (const auto& kind : kinds) {
        auto lines = Log();
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(kind.logged) != std::string::npos; }),
            8)
            << kind.logged;
    }
}

TEST_F(SlowClientTest, ALengthThatIsNotANumberOrOverTheLimitIsAnsweredAtOnce) {
    Serve({});
    struct Case {
        const char* length;
        int status;
    };
    const std::vector<Case> cases = {
        {"-1", 400},
        {"+5", 400},
        {"12abc", 400},
        {"", 401}, // no length at all: no body, so the request goes on (and lacks the database headers)
        {"99999999999999999999999999", 400},
        {"1099511627776", 413}, // 1 TiB: a number, but over the body limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The request's body never comes: only an answer that does not wait for it is in time.
        const std::string request = std::string("POST /v1/objects/object_7/records HTTP/1.1\r\nHost: "
                                                "127.0.0.1\r\nContent-Length: ") +
                                    c.length + "\r\n\r\n";
        auto answer = Testing::RawExchange(server->Port(), request, std::chrono::seconds(2));
        ASSERT_TRUE(answer);
        EXPECT_EQ(Testing::StatusOf(*answer), c.status) << *answer;
        EXPECT_NE(answer->find("{\"errors\":[{\"message\":"), std::string::npos) << *answer;
    }
    // A true length is still read and served.
    auto created = Testing::RawExchange(server->Port(),
                                        "GET /join HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n",
                                        std::chrono::seconds(2));
    ASSERT_TRUE(created);
    EXPECT_EQ(Testing::StatusOf(*created), 200);
}

TEST_F(SlowClientTest, ABurstOfConnectsIsAnsweredWithoutAWaitForTheKernelToRetry) {
    Serve({});
    // A listen queue too short for the burst drops connects, and their clients retry a second
    // later; the answers take tens of milliseconds otherwise, a few times that under the
    // sanitizers, so the bound lies between the two and is not stretched.
    constexpr int Clients = 100;
    std::vector<std::optional<std::string>> answers(Clients);
    std::vector<std::chrono::steady_clock::duration> took(Clients);
    {
        std::vector<std::jthread> clients;
        for (int i = 0; i < Clients; ++i)
            clients.emplace_back([&, i] {
                const auto start = std::chrono::steady_clock::now();
                answers[i] = Testing::RawExchange(
                    server->Port(), "GET /join HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                    std::chrono::seconds(5));
                took[i] = std::chrono::steady_clock::now() - start;
            });
    }
    for (int i = 0; i < Clients; ++i) {
        ASSERT_TRUE(answers[i]) << i;
        EXPECT_EQ(Testing::StatusOf(*answers[i]), 200) << i;
        EXPECT_LT(took[i], std::chrono::milliseconds(800)) << i;
    }
}

TEST_F(SlowClientTest, TheLogLineOfARequestCannotBeForgedByItsPath) {
    Serve({});
    auto answer = Testing::RawExchange(server->Port(),
                                       "GET /join%0A%5Binfo%5D%20forged HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                       std::chrono::seconds(2));
    ASSERT_TRUE(answer);
    for (const auto& line : Log())
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    auto lines = Log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /join\\n[info] forged 404"), lines.end());
}

} // namespace
} // namespace LocalDbTests
