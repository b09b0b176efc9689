#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"
#include "data/repository/KnackQuery.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/tests/RepositoryTestFixture.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace std::chrono_literals;
using Corvane::Core::Data::KnackRepositoryOptions;
using Corvane::Core::Data::KnackRequestError;
using Corvane::Core::Data::KnackRequestException;
using Corvane::Core::Data::KnackSettings;
using Corvane::Core::Data::KnackVirtualTourRepository;
namespace KnackQuery = Corvane::Core::Data::KnackQuery;
namespace JsonRead = Corvane::Core::JsonRead;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

constexpr const char* ApiKey = "rest-api-key-7c1e";
constexpr const char* RowsPath = "/v1/objects/object_9/records";

// A record class as the transport expects them: FromJson throws on a row it
// cannot read at all, ToJson writes every member under its database name.
struct TestRecord {
    std::optional<std::string> id;
    std::optional<std::string> field_1;
    std::optional<std::string> field_72;
    std::optional<std::string> field_287;

    static TestRecord FromJson(const json& row) {
        if (!row.is_object())
            throw std::runtime_error("row is not an object");
        if (auto it = row.find("field_287"); it != row.end() && !it->is_string() && !it->is_null())
            throw std::runtime_error("field_287 is not a text");
        return {JsonRead::OptionalString(row, "id"), JsonRead::OptionalString(row, "field_1"),
                JsonRead::OptionalString(row, "field_72"), JsonRead::OptionalString(row, "field_287")};
    }

    ordered_json ToJson() const {
        ordered_json out = ordered_json::object();
        out["id"] = KnackQuery::Value(id);
        out["field_1"] = KnackQuery::Value(field_1);
        out["field_72"] = KnackQuery::Value(field_72);
        out["field_287"] = KnackQuery::Value(field_287);
        return out;
    }
};

using Mapper = std::function<TestRecord(const TestRecord&)>;
const Mapper Same = [](const TestRecord& r) { return r; };

class TransportTest : public DataTests::RepositoryTestFixture {
protected:
    TransportTest() : RepositoryTestFixture(ApiKey) {}

    std::unique_ptr<KnackVirtualTourRepository> repo = Make();

    std::vector<TestRecord> Read(std::string query = "") {
        return Await(repo->GetRecords<TestRecord, TestRecord>("object_9", Same, std::move(query)));
    }

    std::vector<std::string> Lines() const { return logs.Lines(); }
};

std::vector<std::string> Ids(const std::vector<TestRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& r : records)
        ids.push_back(r.id.value_or("<null>"));
    return ids;
}

} // namespace

// ---- Reads ----

TEST_F(TransportTest, ReadPathsKeepThePageSizesAndTheQueryText) {
    server.Script("GET", RowsPath, 200, R"({"records":[]})");
    server.Script("GET", "/v1/pages/scene_1/views/view_2/records", 200, R"({"records":[]})");
    struct Case {
        bool view;
        std::string objectId;
        std::string query;
        std::string target;
    };
    const Case cases[] = {
        {false, "object_9", "", "/v1/objects/object_9/records?format=raw&rows_per_page=500&"},
        {false, "object_9", "page=1", "/v1/objects/object_9/records?format=raw&rows_per_page=500&page=1"},
        {true, "", "", "/v1/pages/scene_1/views/view_2/records?format=raw&rows_per_page=50"},
        {true, "", "  \t", "/v1/pages/scene_1/views/view_2/records?format=raw&rows_per_page=50"},
        {true, "", "page=2", "/v1/pages/scene_1/views/view_2/records?format=raw&rows_per_page=50&page=2"},
        {false, "object 9/x?", "", "/v1/objects/object%209%2Fx%3F/records?format=raw&rows_per_page=500&"},
    };
    for (const auto& c : cases) {
        auto task = c.view ? repo->GetViewRecords<TestRecord, TestRecord>("scene_1", "view_2", Same, c.query)
                           : repo->GetRecords<TestRecord, TestRecord>(c.objectId, Same, c.query);
        ASSERT_TRUE(Finish(task));
        EXPECT_EQ(server.LastRequest().target, c.target);
        EXPECT_EQ(server.LastRequest().method, "GET");
    }
    EXPECT_TRUE(Lines().empty()) << logs.Joined();
}

TEST_F(TransportTest, PrePassFillsField72OnTheFirstRowAndFlattensField287) {
    server.Script(
        "GET", RowsPath, 200,
        R"({"records":[{"id":"a","field_1":"A"},{"id":"b","field_287":{"url":"x","thumb_url":"y"}}]})");
    auto records = Read();
    ASSERT_EQ(Ids(records), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records[0].field_72, "");
    EXPECT_EQ(records[0].field_287, std::nullopt);
    EXPECT_EQ(records[1].field_72, std::nullopt); // only the first row is touched
    EXPECT_EQ(records[1].field_287, "x");
    EXPECT_EQ(Lines(), (std::vector<std::string>{" checkValidField url x"}));
}

TEST_F(TransportTest, CheckValidFieldRewritesOnlyWhatItMust) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {R"({ "records" : [ ] })", R"({ "records" : [ ] })"}, // untouched text
        {R"({"total_pages":0})", R"({"total_pages":0})"},
        {R"({"records":[{"id":"a","field_72":"dev-1"}]})", R"({"records":[{"id":"a","field_72":"dev-1"}]})"},
        {R"({"records":[{"id":"a","field_72":""}]})", R"({"records":[{"id":"a","field_72":""}]})"},
        {R"({"records":[{"id":"a","field_72":null},{"id":"b"}]})",
         R"({"records":[{"field_72":"","id":"a"},{"id":"b"}]})"},
        {R"({"records":[{"field_72":"d","field_287":{"url":"u"}},{"field_287":{"thumb_url":"t"}}]})",
         R"({"records":[{"field_287":"u","field_72":"d"},{"field_287":{"thumb_url":"t"}}]})"},
    };
    for (const auto& c : cases) {
        const auto out = KnackVirtualTourRepository::checkValidField(c.in);
        if (c.in == c.out)
            EXPECT_EQ(out, c.in);
        else
            EXPECT_EQ(json::parse(out), json::parse(c.out)) << c.in;
    }
    for (const std::string bad : {"<html>", "", "[1,2]", "\"records\""}) {
        logs.Clear();
        EXPECT_THROW(KnackVirtualTourRepository::checkValidField(bad), KnackRequestException) << bad;
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
                  (std::vector<std::string>{"ERROR! tried parsing JSON in returned respnce form knack"}));
    }
}

TEST_F(TransportTest, BodiesWithoutRecordsGiveEmptyLists) {
    for (const char* body : {R"({})", R"({"records":null})", R"({"records":[]})"}) {
        server.Script("GET", RowsPath, 200, body);
        EXPECT_TRUE(Read().empty()) << body;
        server.ClearScripts();
    }
}

TEST_F(TransportTest, UnparsableBodyFailsTheReadWithTheLogLine) {
    server.Script("GET", RowsPath, 200, "<html>busy</html>");
    auto error =
        Failure<KnackRequestException>(repo->GetRecords<TestRecord, TestRecord>("object_9", Same, ""));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::InvalidResponse);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"ERROR! tried parsing JSON in returned respnce form knack"}));
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Error, "ERROR! tried parsing JSON in returned respnce form knack"));

    server.Script("GET", RowsPath, 200, R"({"records":"many"})");
    error = Failure<KnackRequestException>(repo->GetRecords<TestRecord, TestRecord>("object_9", Same, ""));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::InvalidResponse);
}

TEST_F(TransportTest, StatusOutside2xxFailsWithoutLeakingTheQuery) {
    server.Script("GET", RowsPath, 404, R"({"errors":[{"message":"not found"}]})");
    const auto query =
        KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule("field_50", "guest@example.org")}));
    auto error =
        Failure<KnackRequestException>(repo->GetRecords<TestRecord, TestRecord>("object_9", Same, query));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::Status);
    EXPECT_EQ(error->Status(), 404);
    EXPECT_EQ(std::string(error->what()), "GET objects/object_9/records failed with status 404.");
    EXPECT_TRUE(Lines().empty()) << logs.Joined();
}

TEST_F(TransportTest, UnreadableRowsAreSkippedAndAThrowingMapperFailsTheRead) {
    server.Script("GET", RowsPath, 200, R"({"records":[{"id":"a"},7,{"id":"c","field_287":5},{"id":"d"}]})");
    EXPECT_EQ(Ids(Read()), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(
        logs.Lines(Engine::LogLevel::Error),
        (std::vector<std::string>{"Skipped a record that could not be read (no id): row is not an object",
                                  "Skipped a record that could not be read (c): field_287 is not a text"}));

    Mapper throwing = [](const TestRecord&) -> TestRecord { throw std::runtime_error("cannot map"); };
    auto task = repo->GetRecords<TestRecord, TestRecord>("object_9", throwing, "");
    ASSERT_TRUE(Finish(task));
    EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(TransportTest, FilterValueWithAQuoteIsEscapedAndEncoded) {
    const std::string value = R"(say "hi" & page=2)";
    server.Seed("object_9", {{"field_1", value}});
    server.Seed("object_9", {{"field_1", "say "}});
    const auto query = KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule("field_1", "is", value)}));

    auto records = Read(query);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field_1, value);

    const auto request = server.LastRequest();
    EXPECT_EQ(request.filters,
              json::parse(R"([{"field":"field_1","operator":"is","value":"say \"hi\" & page=2"}])"));
    EXPECT_NE(request.target.find("%5C%22hi%5C%22%20%26%20page%3D2"), std::string::npos) << request.target;
    EXPECT_EQ(request.target.find('"'), std::string::npos);
    std::vector<std::string> names;
    for (const auto& [name, v] : request.query)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"format", "rows_per_page", "filters"}));
}

// ---- Writes ----

TEST_F(TransportTest, PostAnswered500FailsWithNothingLoggedAfterTheRequestLine) {
    server.Script("POST", RowsPath, 500, R"({"errors":[{"message":"boom"}]})");
    TestRecord record{std::nullopt, "body-secret-1", std::nullopt, std::nullopt};
    auto error = Failure<KnackRequestException>(repo->PostObjectRecord("object_9", record));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::Status);
    EXPECT_EQ(error->Status(), 500);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"POST request to: objects/object_9/records?format=raw"}));

    const auto request = server.LastRequest();
    EXPECT_EQ(request.body, R"({"id":null,"field_1":"body-secret-1","field_72":null,"field_287":null})");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
}

TEST_F(TransportTest, CreationWithoutARecordReturnsNull) {
    for (const char* body : {"", "null", "{}", R"({"id":null})"}) {
        logs.Clear();
        server.Script("POST", RowsPath, 200, body);
        EXPECT_EQ(Await(repo->PostObjectRecord("object_9", TestRecord{})), std::nullopt) << body;
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().back(), "POST response record ID: ");
        server.ClearScripts();
    }
}

TEST_F(TransportTest, CreationReturnsTheNewIdAndLogsTheResponse) {
    TestRecord record{std::nullopt, "Morning", std::nullopt, std::nullopt};
    const auto id = Await(repo->PostObjectRecord("object_9", record));
    ASSERT_TRUE(id);
    const auto stored = server.Record("object_9", *id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["field_1"], "Morning");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << logs.Joined();
    EXPECT_EQ(lines[0], "POST request to: objects/object_9/records?format=raw");
    EXPECT_EQ(lines[1].rfind("POST response JSON: {", 0), 0u);
    EXPECT_EQ(lines[2], "POST response record ID: " + *id);
    EXPECT_EQ(lines[0].find("Morning"), std::string::npos);

    server.MapView("scene_5", "view_6", "object_9");
    logs.Clear();
    const auto viaForm = Await(repo->PostViewRecord("scene_5", "view_6", record));
    ASSERT_TRUE(viaForm);
    EXPECT_TRUE(server.Record("object_9", *viaForm));
    EXPECT_EQ(Lines().front(), "POST request to: pages/scene_5/views/view_6/records?format=raw");
}

TEST_F(TransportTest, UpdateWritesTheRecordIdAndCanKeepTheResponseOutOfTheLog) {
    const auto id = server.Seed("object_9", {{"field_1", "before"}});
    TestRecord record{id, "after", std::nullopt, std::nullopt};
    EXPECT_EQ(Await(repo->PutObjectRecord("object_9", record)), id);
    EXPECT_EQ(server.LastRequest().method, "PUT");
    EXPECT_EQ(server.LastRequest().target, "/v1/objects/object_9/records/" + id + "?format=raw");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << logs.Joined();
    EXPECT_EQ(lines[0], "PUT request to: objects/object_9/records/" + id + "?format=raw");
    EXPECT_EQ(lines[1].rfind("PUT response JSON: {", 0), 0u);
    EXPECT_EQ(lines[2], "PUT response record ID: " + id);

    // A partial update whose answer carries a password, as the visitor update does.
    logs.Clear();
    ordered_json partial = {{"id", id}, {"field_51", "pw-secret-9"}};
    EXPECT_EQ(Await(repo->PutObjectRecord("object_9", partial, false)), id);
    EXPECT_EQ((*server.Record("object_9", id))["field_51"], "pw-secret-9");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"PUT request to: objects/object_9/records/" + id + "?format=raw",
                                        "PUT response record ID: " + id}));
}

TEST_F(TransportTest, UpdatesAndDeletionsWithoutAnIdSendNothing) {
    EXPECT_THROW(Await(repo->PutObjectRecord("object_9", TestRecord{})), std::invalid_argument);
    EXPECT_THROW(Await(repo->PutObjectRecord("object_9", TestRecord{"", "x", {}, {}})),
                 std::invalid_argument);
    EXPECT_THROW(Await(repo->PutObjectRecord("object_9", TestRecord{" ", "x", {}, {}})),
                 std::invalid_argument);
    EXPECT_THROW(Await(repo->PutObjectRecord("object_9", ordered_json{{"field_1", "x"}})),
                 std::invalid_argument);
    try {
        Await(repo->DeleteObjectRecord("object_9", ""));
        ADD_FAILURE() << "the deletion did not fail";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Argument recordId cannot be null or empty.");
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(Lines().empty()) << logs.Joined();
}

TEST_F(TransportTest, DeletionLogsAndReturnsTheResponseText) {
    const auto id = server.Seed("object_9", {{"field_1", "gone"}});
    EXPECT_EQ(Await(repo->DeleteObjectRecord("object_9", id)), R"({"delete":true})");
    EXPECT_FALSE(server.Record("object_9", id));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Delete records request objects/object_9/records/" + id,
                                                 R"(Delete records response JSON: {"delete":true})"}));

    // Ids are one path segment, whatever they hold.
    auto task = repo->DeleteObjectRecord("object_9", "a/b?c#d");
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(server.LastRequest().target, "/v1/objects/object_9/records/a%2Fb%3Fc%23d");
}

TEST_F(TransportTest, SignInStyleRequestsKeepBodyAndResponseOutOfTheLog) {
    server.Script("POST", "/v1/applications/app-1/session", 200,
                  R"({"session":{"user":{"id":"u1","token":"token-secret-3"}}})");
    ordered_json credentials = {{"email", "guest@example.org"}, {"password", "pw-secret-4"}};
    const auto response = Await(repo->Post(repo->ApplicationPath("session"), credentials, false));
    EXPECT_EQ(response["session"]["user"]["token"], "token-secret-3");
    EXPECT_EQ(server.LastRequest().body, R"({"email":"guest@example.org","password":"pw-secret-4"})");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"POST request to: applications/app-1/session"}));
    EXPECT_FALSE(logs.Contains("pw-secret-4"));
    EXPECT_FALSE(logs.Contains("token-secret-3"));
}

TEST_F(TransportTest, PreparedRequestsCarryTheDefaultHeadersBeforeTheirOwn) {
    server.Script("POST", "/v1/applications/app-1/assets/file/upload", 200, R"({"id":"f1"})");
    Net::HttpRequest request;
    request.method = "POST";
    request.url = repo->ApplicationPath("assets/file/upload");
    request.headers = {{"Content-Type", "multipart/form-data; boundary=b"}};
    request.body =
        "--b\r\nContent-Disposition: form-data; name=\"files\"; filename=\"a.jpg\"\r\n\r\nxyz\r\n--b--\r\n";
    const auto response = Await(repo->Send(std::move(request)));
    EXPECT_EQ(response["id"], "f1");
    const auto recorded = server.LastRequest();
    EXPECT_EQ(recorded.Header("X-Knack-Application-Id"), "app-1");
    EXPECT_EQ(recorded.Header("X-Knack-REST-API-KEY"), ApiKey);
    ASSERT_EQ(recorded.parts.size(), 1u);
    EXPECT_EQ(recorded.parts[0].name, "files");
    EXPECT_EQ(Lines(), (std::vector<std::string>{R"(POST response JSON: {"id":"f1"})"}));
}

// ---- Headers, time-outs and concurrency ----

TEST_F(TransportTest, LogoutLeavesOnlyTheTwoDatabaseHeaders) {
    server.Script("GET", RowsPath, 200, R"({"records":[]})");
    auto signedIn = Make("token-5");
    auto firstTask = signedIn->GetRecords<TestRecord, TestRecord>("object_9", Same, "");
    ASSERT_TRUE(Finish(firstTask));
    auto first = server.LastRequest();
    EXPECT_EQ(first.Header("Authorization"), "token-5");
    EXPECT_EQ(first.Header("X-Knack-Application-Id"), "app-1");
    EXPECT_EQ(first.Header("X-Knack-REST-API-KEY"), ApiKey);

    signedIn->Logout();
    auto task = signedIn->GetRecords<TestRecord, TestRecord>("object_9", Same, "");
    ASSERT_TRUE(Finish(task));
    auto after = server.LastRequest();
    EXPECT_EQ(after.Header("Authorization"), std::nullopt);
    EXPECT_EQ(after.Header("X-Knack-Application-Id"), "app-1");
    EXPECT_EQ(after.Header("X-Knack-REST-API-KEY"), ApiKey);
    for (const auto& [name, value] : after.headers)
        EXPECT_TRUE(name.rfind("X-Knack-", 0) != 0 || name == "X-Knack-Application-Id" ||
                    name == "X-Knack-REST-API-KEY")
            << name;
    EXPECT_FALSE(logs.Contains("token-5"));
}

TEST_F(TransportTest, SignInChangesOnlyRequestsStartedAfterIt) {
    Testing::ScriptedResponse heldAnswer;
    heldAnswer.body = R"({"records":[{"id":"a"}]})";
    heldAnswer.hold = true;
    server.Script("GET", "/v1/objects/object_8/records", heldAnswer);
    server.Script("GET", RowsPath, 200, R"({"records":[{"id":"b"}]})");

    auto held = repo->GetRecords<TestRecord, TestRecord>("object_8", Same, "");
    ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 1; }, 10.0));
    repo->SetAuthorization("token-6");
    // A second request completes while the first is still in flight.
    EXPECT_EQ(Ids(Read()), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(held.IsCompleted());
    EXPECT_EQ(server.LastRequest().Header("Authorization"), "token-6");

    server.ReleaseHeld();
    ASSERT_TRUE(Finish(held));
    EXPECT_EQ(Ids(held.Result()), (std::vector<std::string>{"a"}));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/v1/objects/object_8/records");
    EXPECT_EQ(requests[0].Header("Authorization"), std::nullopt);
}

TEST_F(TransportTest, ServerThatNeverAnswersFailsByTheTimeout) {
    server.ScriptNoAnswer("GET", RowsPath);
    auto impatient = Make(std::nullopt, 300ms);
    auto error =
        Failure<KnackRequestException>(impatient->GetRecords<TestRecord, TestRecord>("object_9", Same, ""));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::Transport);
    EXPECT_EQ(error->TransportError(), Net::HttpError::Timeout);
    EXPECT_EQ(error->Status(), 0);
    EXPECT_TRUE(Lines().empty()) << logs.Joined();
}

TEST_F(TransportTest, OperationsStartedOnAPoolThreadResumeThere) {
    server.Script("GET", RowsPath, 200, R"({"records":[{"id":"a"},{"id":"b"}]})");
    std::mutex mutex;
    std::optional<Engine::Task<std::size_t>> task;
    std::atomic<bool> resumedOnMain{true};
    auto count = [](KnackVirtualTourRepository* r, std::atomic<bool>* onMain) -> Engine::Task<std::size_t> {
        auto rows = co_await r->GetRecords<TestRecord, TestRecord>("object_9", Same, "");
        *onMain = Engine::IsMainThread();
        co_return rows.size();
    };
    Engine::PoolExecutor().Post([&] {
        auto started = count(repo.get(), &resumedOnMain);
        std::lock_guard lock(mutex);
        task.emplace(std::move(started));
    });
    ASSERT_TRUE(driver.PumpUntil(
        [&] {
            std::lock_guard lock(mutex);
            return task && task->IsCompleted();
        },
        10.0));
    EXPECT_EQ(task->Result(), 2u);
    EXPECT_FALSE(resumedOnMain);
}

// Records, for every line, whether the main thread wrote it.
class ThreadOfLines : public Engine::ILogSink {
public:
    void Write(const Engine::LogLine& line) override {
        std::lock_guard lock(mutex);
        lines.push_back({line.text, Engine::IsMainThread()});
    }
    std::vector<std::pair<std::string, bool>> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }

private:
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> lines;
};

TEST_F(TransportTest, RowsAreMappedOffTheMainThreadAndTheirLinesWrittenWhenTheReadResumes) {
    server.Script("GET", RowsPath, 200,
                  R"({"records":[{"id":"a","field_287":{"url":"http://img/a.png"}},7,{"id":"b"}]})");
    auto threads = std::make_shared<ThreadOfLines>();
    Engine::Debug::AddSink(threads);
    struct Mapping {
        std::atomic<bool> started{false};
        std::atomic<bool> onMain{false};
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Lets the pool go even when an assertion ends the test early.
        ~Mapping() {
            try {
                release.set_value();
            } catch (const std::future_error&) {
            }
        }
    } mapping;
    Mapper slow = [&mapping](const TestRecord& r) {
        Engine::Debug::Log("mapping " + r.id.value_or(""));
        mapping.started = true;
        // Waiting on the main thread would stop the frames that release it.
        if (Engine::IsMainThread())
            mapping.onMain = true;
        else
            mapping.released.wait();
        return r;
    };

    auto task = repo->GetRecords<TestRecord, TestRecord>("object_9", slow, "");
    ASSERT_TRUE(driver.PumpUntil([&] { return mapping.started.load(); }, 10.0));
    // The main thread runs frames and logs while the rows are being mapped.
    Engine::Debug::Log("a frame while mapping");
    driver.Step(3);
    EXPECT_FALSE(task.IsCompleted());
    mapping.release.set_value();
    ASSERT_TRUE(Finish(task));
    Engine::Debug::RemoveSink(threads);

    EXPECT_EQ(Ids(task.Result()), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(mapping.onMain);
    const std::vector<std::pair<std::string, bool>> expected{
        {"a frame while mapping", true},
        {" checkValidField url http://img/a.png", true},
        {"mapping a", true},
        {"Skipped a record that could not be read (no id): row is not an object", true},
        {"mapping b", true},
    };
    EXPECT_EQ(threads->Lines(), expected);
}

TEST_F(TransportTest, AnUnreadableBodyFailsTheReadWithItsLineWrittenWhereTheReadResumes) {
    server.Script("GET", RowsPath, 200, "not json");
    auto threads = std::make_shared<ThreadOfLines>();
    Engine::Debug::AddSink(threads);
    auto error =
        Failure<KnackRequestException>(repo->GetRecords<TestRecord, TestRecord>("object_9", Same, ""));
    Engine::Debug::RemoveSink(threads);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::InvalidResponse);
    const std::vector<std::pair<std::string, bool>> expected{
        {"ERROR! tried parsing JSON in returned respnce form knack", true}};
    EXPECT_EQ(threads->Lines(), expected);
}
