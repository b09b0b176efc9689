#include <chrono>
#include <httplib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LocalDbFixture.h"
#include "tools/common/tourdb/FilterEval.h"
#include "tools/localdb/CommandLine.h"
#include "tools/localdb/Database.h"

extern char** environ;

using nlohmann::json;

namespace LocalDbTests {
namespace {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult RunWithoutServing(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    int status = LocalDb::Run(args, out, err, [] { FAIL() << "a run without serving waited for a stop"; });
    return {status, out.str(), err.str()};
}

std::size_t CountMatching(LocalDb::Database& database, const std::string& object, const json& filters) {
    std::size_t count = 0;
    for (const auto& record : database.List(object))
        if (Tools::MatchesFilters(record, filters))
            ++count;
    return count;
}

} // namespace

TEST(LocalDbCommandLine, OptionsParse) {
    auto options =
        LocalDb::ParseOptions({"--port=8080", "--db", "x/tour.sqlite", "--reserve", "aa:bb:48291",
                               "--reserve=quest-2:66120", "--reset", "--app-id", "app", "--api-key=key"});
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.db, "x/tour.sqlite");
    ASSERT_EQ(options.reservations.size(), 2u);
    EXPECT_EQ(options.reservations[0].deviceId, "aa:bb"); // a device id may hold colons
    EXPECT_EQ(options.reservations[0].sessionCode, "48291");
    EXPECT_EQ(options.reservations[1].deviceId, "quest-2");
    EXPECT_TRUE(options.reset);
    EXPECT_TRUE(options.serve);
    EXPECT_EQ(options.appId, "app");
    EXPECT_EQ(options.apiKey, "key");

    auto limits =
        LocalDb::ParseOptions({"--header-timeout-ms", "250", "--body-timeout-ms=900", "--workers", "4"});
    EXPECT_EQ(limits.http.headerTimeout, std::chrono::milliseconds(250));
    EXPECT_EQ(limits.http.bodyTimeout, std::chrono::milliseconds(900));
    EXPECT_EQ(limits.http.workers, 4);

    auto defaults = LocalDb::ParseOptions({});
    EXPECT_EQ(defaults.port, 0);
    EXPECT_EQ(defaults.roomPort, 0);
    EXPECT_EQ(defaults.db, "localdb.sqlite");
    EXPECT_EQ(defaults.appId, "local-app");
    EXPECT_EQ(defaults.apiKey, "local-key");

    const std::vector<std::vector<std::string>> refused = {
        {"--port", "65536"},  {"--port", "80a"},
        {"--port"},           {"--reserve", "no-code"},
        {"--reserve", ":1"},  {"--reserve", "dev:"},
        {"--bogus"},          {"--reset=yes"},
        {"--api-key", ""},    {"--db", ""},
        {"--room-port", "0"}, {"--room-port", "65536"},
        {"--workers", "0"},   {"--header-timeout-ms", "soon"},
    };
    for (const auto& args : refused)
        EXPECT_THROW(LocalDb::ParseOptions(args), std::invalid_argument) << args.front();

    auto help = RunWithoutServing({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, LocalDb::Usage());
    EXPECT_EQ(RunWithoutServing({"--bogus"}).status, 2);
}

TEST(LocalDbCommandLine, ReservingTwiceKeepsOneVisitorAndOneAssignment) {
    TempDir dir;
    std::string db = (dir.Path() / "tour.sqlite").string();
    auto first = RunWithoutServing({"--db", db, "--reserve", "quest-7:48291", "--no-serve"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("seeded with the demo set"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("created, assignment"), std::string::npos) << first.err;
    auto second = RunWithoutServing({"--db", db, "--reserve", "quest-7:48291", "--no-serve"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("seeded"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("already there"), std::string::npos) << second.err;

    auto unknown = RunWithoutServing({"--db", db, "--reserve", "quest-7:00000", "--no-serve"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("No session has the code 00000"), std::string::npos) << unknown.err;

    LocalDb::Database database(db);
    json visitorFilter = json::array({{{"field", "field_72"}, {"value", "quest-7"}}});
    // The filter the application reads a device's reservations with.
    json assignmentFilter = json::array(
        {{{"field", "field_72"}, {"value", "quest-7"}}, {{"field", "field_272"}, {"value", true}}});
    EXPECT_EQ(CountMatching(database, "object_7", visitorFilter), 1u);
    EXPECT_EQ(CountMatching(database, "object_8", assignmentFilter), 1u);

    // A second session by its spectator code adds an assignment, not a visitor.
    ASSERT_EQ(RunWithoutServing({"--db", db, "--reserve", "quest-7:66120", "--no-serve"}).status, 0);
    EXPECT_EQ(CountMatching(database, "object_7", visitorFilter), 1u);
    EXPECT_EQ(CountMatching(database, "object_8", assignmentFilter), 2u);

    auto reset = RunWithoutServing({"--db", db, "--reset", "--no-serve"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(CountMatching(database, "object_7", visitorFilter), 0u);
    EXPECT_EQ(database.List("object_3").size(), 4u);
}

TEST(LocalDbCommandLine, ARoomPortSendsEveryServerConfigurationToThatPort) {
    TempDir dir;
    std::string db = (dir.Path() / "tour.sqlite").string();
    auto run = RunWithoutServing({"--db", db, "--room-port", "47311", "--no-serve"});
    ASSERT_EQ(run.status, 0) << run.err;
    LocalDb::Database database(db);
    const auto configs = database.List("object_19");
    ASSERT_FALSE(configs.empty());
    for (const auto& config : configs) {
        EXPECT_EQ(config["field_211"]["url"], "ws://127.0.0.1:47311/");
        EXPECT_EQ(config["field_215"], 47311);
        EXPECT_EQ(config["field_145"]["url"], "ws://127.0.0.1:9100/") << "the signalling address stays";
    }
}

#ifdef CORVANE_LOCALDB_EXECUTABLE
TEST(LocalDbProgram, PrintsItsAddressFirstServesAndStopsOnTerm) {
    TempDir dir;
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    std::string errFile = (dir.Path() / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> args = {CORVANE_LOCALDB_EXECUTABLE,
                                     "--port",
                                     "0",
                                     "--db",
                                     (dir.Path() / "tour.sqlite").string(),
                                     "--reserve",
                                     "quest-9:73015"};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    ASSERT_EQ(spawned, 0);

    std::string line;
    char c = 0;
    while (read(outPipe[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(outPipe[0]);
    std::smatch match;
    bool listening = std::regex_match(
        line, match, std::regex(R"(corvane-localdb listening on http://127\.0\.0\.1:(\d+)/v1/)"));
    if (listening) {
        httplib::Client client("127.0.0.1", std::stoi(match[1].str()));
        httplib::Headers headers = {{"X-Knack-Application-Id", "local-app"},
                                    {"X-Knack-REST-API-KEY", "local-key"}};
        auto sessions = client.Get("/v1/objects/object_3/records?format=raw&rows_per_page=500&", headers);
        ASSERT_TRUE(sessions);
        EXPECT_EQ(sessions->status, 200);
        EXPECT_EQ(json::parse(sessions->body)["total_records"], 4);
        auto assignments =
            client.Get("/v1/objects/object_8/records?" +
                           FiltersQuery(json::array({{{"field", "field_72"}, {"value", "quest-9"}}})),
                       headers);
        ASSERT_TRUE(assignments);
        EXPECT_EQ(json::parse(assignments->body)["total_records"], 1);
        auto refused = client.Get("/v1/objects/object_3/records");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(listening) << "first line: " << line;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

} // namespace LocalDbTests
