// Tour, session, provider, configuration, stream-settings and recording
// operations of the tour database client, over real HTTP against the local
// tour-database server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/core/DateTime.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/tests/RepositoryTestFixture.h"
#include "platform/engine/base/Debug.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace std::chrono_literals;
using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;
using Corvane::Core::Data::KnackRepositoryOptions;
using Corvane::Core::Data::KnackRequestError;
using Corvane::Core::Data::KnackRequestException;
using Corvane::Core::Data::KnackSettings;
using Corvane::Core::Data::KnackVirtualTourRepository;
namespace Models = Corvane::Core::Models;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

constexpr const char* ApiKey = "rest-api-key-q1";
constexpr const char* SessionsPath = "/v1/objects/object_3/records";
constexpr const char* ToursPath = "/v1/objects/object_2/records";
constexpr const char* ConfigsPath = "/v1/objects/object_19/records";
constexpr const char* RecordingsPath = "/v1/pages/scene_167/views/view_312/records";

using Query = Testing::HeaderList;

class QueriesTest : public DataTests::RepositoryTestFixture {
protected:
    QueriesTest() : RepositoryTestFixture(ApiKey, "app-q") {}

    std::unique_ptr<KnackVirtualTourRepository> repo;

    void SetUp() override {
        RepositoryTestFixture::SetUp();
        repo = Make();
    }
    void TearDown() override {
        repo.reset();
        RepositoryTestFixture::TearDown();
    }
};

Query ObjectQuery(Query extra = {}) {
    Query query = {{"format", "raw"}, {"rows_per_page", "500"}};
    query.insert(query.end(), extra.begin(), extra.end());
    return query;
}

const Query SortByStart = {{"sort_field", "field_79"}, {"sort_order", "asc"}};

Query Sorted(std::string filters) {
    Query query = SortByStart;
    query.emplace_back("filters", std::move(filters));
    return ObjectQuery(query);
}

template <typename T> std::vector<std::string> Ids(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<std::string> ids;
    for (const auto& item : list)
        ids.push_back(item ? item->Id.value_or("<no id>") : "<null>");
    return ids;
}

json Body(const Testing::RecordedRequest& request) {
    return json::parse(request.body);
}

} // namespace

// ---- Query texts ----

TEST_F(QueriesTest, EveryReadSendsItsPathAndQueryText) {
    server.MapView("scene_86", "view_164", "object_2");
    server.MapView("scene_167", "view_312", "object_13");
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string path;
        Query query;
    };
    const Case cases[] = {
        {"all sessions", [&] { Await(repo->GetAllTourSessions()); }, SessionsPath,
         ObjectQuery({{"page", "1"}})},
        {"sessions of a tour", [&] { Await(repo->GetTourSessionsByTourId("t1")); }, SessionsPath,
         Sorted(R"([{"field":"field_27","value":"t1"}])")},
        {"sessions of a guide", [&] { Await(repo->GetTourSessionsByTourGuideId("g1")); }, SessionsPath,
         Sorted(R"([{"field":"field_61","value":"g1"}])")},
        {"session by id", [&] { Await(repo->GetTourSessionById("s1")); }, SessionsPath,
         ObjectQuery({{"filters", R"([{"field":"id","value":"s1"}])"}})},
        {"session by code", [&] { Await(repo->GetSessionByCode("C1", false)); }, SessionsPath,
         ObjectQuery({{"filters", R"({"match":"or","rules":[{"field":"field_98","value":"C1"}]})"}})},
        {"session by code or spectator code", [&] { Await(repo->GetSessionByCode("C1", true)); },
         SessionsPath,
         ObjectQuery({{"filters", R"({"match":"or","rules":[{"field":"field_98","value":"C1"},)"
                                  R"({"field":"field_371","value":"C1"}]})"}})},
        {"tour by id", [&] { Await(repo->GetTourById("t1")); }, ToursPath,
         ObjectQuery({{"filters", R"([{"field":"id","value":"t1"}])"}})},
        {"tour by name", [&] { Await(repo->GetTourByName("Old town")); }, ToursPath,
         ObjectQuery({{"filters", R"([{"field":"field_13","operator":"is","value":"Old town"}])"}})},
        {"all tour records", [&] { Await(repo->GetAllTourRecords()); }, ToursPath, ObjectQuery()},
        {"all tours",
         [&] { Await(repo->GetAllTours()); },
         "/v1/pages/scene_86/views/view_164/records",
         {{"format", "raw"}, {"rows_per_page", "50"}}},
        {"all providers", [&] { Await(repo->GetAllTourProviders()); }, "/v1/objects/object_1/records",
         ObjectQuery()},
        {"provider by id", [&] { Await(repo->GetTourProviderById("p1")); }, "/v1/objects/object_1/records",
         ObjectQuery({{"filters", R"([{"field":"id","value":"p1"}])"}})},
        {"server configurations", [&] { Await(repo->GetAllTourConfigs()); }, ConfigsPath, ObjectQuery()},
        {"stream settings by id", [&] { Await(repo->getStreamingSettingById("ss1")); },
         "/v1/objects/object_23/records", ObjectQuery({{"filters", R"([{"field":"id","value":"ss1"}])"}})},
        {"recordings",
         [&] { Await(repo->GetAllRecording()); },
         RecordingsPath,
         {{"format", "raw"}, {"rows_per_page", "50"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        c.run();
        ASSERT_EQ(server.RequestCount(), 1u);
        const auto request = server.LastRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query, c.query);
    }
    // Object reads without a query keep the trailing "&"; view reads add none.
    server.ClearRequests();
    Await(repo->GetAllTourProviders());
    EXPECT_EQ(server.LastRequest().target, "/v1/objects/object_1/records?format=raw&rows_per_page=500&");
    Await(repo->GetAllTours());
    EXPECT_EQ(server.LastRequest().target,
              "/v1/pages/scene_86/views/view_164/records?format=raw&rows_per_page=50");
}

// ---- Reads by a list of ids ----

TEST_F(QueriesTest, AnEmptyIdListSendsNothingAndGivesNull) {
    EXPECT_EQ(Await(repo->GetTourSessionsByTourSessionId({})), std::nullopt);
    EXPECT_EQ(Await(repo->GetAllToursByIDs({})), std::nullopt);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(QueriesTest, IdListsSendOneRulePerIdInOrderAndKeepTheRowsAsRead) {
    const auto a = server.Seed("object_3", {{"field_90", "A"}});
    const auto b = server.Seed("object_3", {{"field_90", "B"}});
    server.Seed("object_3", {{"field_90", "C"}});
    const std::string rules = R"({"match":"or","rules":[{"field":"id","value":")" + a +
                              R"("},{"field":"id","value":")" + b + R"("},{"field":"id","value":")" + a +
                              R"("}]})";

    auto sessions = Await(repo->GetTourSessionsByTourSessionId({a, b, a}));
    ASSERT_TRUE(sessions);
    EXPECT_EQ(Ids(*sessions), (std::vector<std::string>{a, b}));
    EXPECT_EQ(server.LastRequest().query, Sorted(rules));

    const auto ta = server.Seed("object_2", {{"field_13", "Tour A"}});
    const auto tb = server.Seed("object_2", {{"field_13", "Tour B"}});
    auto tours = Await(repo->GetAllToursByIDs({tb, ta, tb}));
    ASSERT_TRUE(tours);
    EXPECT_EQ(Ids(*tours), (std::vector<std::string>{ta, tb}));
    const json filters = server.LastRequest().filters;
    ASSERT_EQ(filters["rules"].size(), 3u);
    EXPECT_EQ(filters["rules"][0]["value"], tb);
    EXPECT_EQ(filters["rules"][1]["value"], ta);
    EXPECT_EQ(filters["rules"][2]["value"], tb);
    EXPECT_EQ(server.LastRequest().Query("sort_field"), "field_79");

    // Ids that match nothing give an empty list, not null.
    tours = Await(repo->GetAllToursByIDs({"missing"}));
    ASSERT_TRUE(tours);
    EXPECT_TRUE(tours->empty());
}

// ---- Single results ----

TEST_F(QueriesTest, SessionCodeMatchesTheSpectatorCodeOnlyWhenAsked) {
    const auto guest = server.Seed("object_3", {{"field_98", "GUEST1"}, {"field_371", "WATCH1"}});
    const auto other = server.Seed("object_3", {{"field_98", "GUEST2"}, {"field_371", "WATCH2"}});
    struct Case {
        const char* code;
        bool spectator;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"GUEST1", false, guest}, {"GUEST1", true, guest},      {"WATCH2", false, std::nullopt},
        {"WATCH2", true, other},  {"NONE", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.spectator ? " with spectator codes" : ""));
        auto session = Await(repo->GetSessionByCode(c.code, c.spectator));
        ASSERT_EQ(session != nullptr, c.id.has_value());
        if (session) {
            EXPECT_EQ(session->Id, c.id);
            EXPECT_EQ(session->SessionCode, c.code == std::string("WATCH2") ? "GUEST2" : "GUEST1");
        }
    }
}

TEST_F(QueriesTest, SingleReadsTakeTheFirstRowOrNull) {
    const auto tour = server.Seed("object_2", {{"field_13", "Harbour walk"},
                                               {"field_146", json::array({{{"id", "cfg1"}}})},
                                               {"field_191", json::array({{{"id", "ss1"}}})}});
    const auto session = server.Seed("object_3", {{"field_27", json::array({{{"id", tour}}})}});
    const auto provider = server.Seed("object_1", {{"field_3", "Harbour Co"}});
    const auto settings = server.Seed("object_23", {{"field_185", "HD"}});

    auto byId = Await(repo->GetTourById(tour));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->Title, "Harbour walk");
    EXPECT_EQ(byId->StreamingSettingsId, "ss1");
    auto byName = Await(repo->GetTourByName("Harbour walk"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->Id, tour);
    auto foundSession = Await(repo->GetTourSessionById(session));
    ASSERT_TRUE(foundSession);
    EXPECT_EQ(foundSession->TourId, tour);
    auto foundProvider = Await(repo->GetTourProviderById(provider));
    ASSERT_TRUE(foundProvider);
    EXPECT_EQ(foundProvider->Name, "Harbour Co");
    auto foundSettings = Await(repo->getStreamingSettingById(settings));
    ASSERT_TRUE(foundSettings);
    EXPECT_EQ(foundSettings->label, "HD");

    EXPECT_EQ(Await(repo->GetTourById("nope")), nullptr);
    EXPECT_EQ(Await(repo->GetTourByName("Harbour")), nullptr);
    EXPECT_EQ(Await(repo->GetTourSessionById("nope")), nullptr);
    EXPECT_EQ(Await(repo->GetTourProviderById("nope")), nullptr);
    EXPECT_EQ(Await(repo->getStreamingSettingById("nope")), nullptr);
    // List reads give an empty list when nothing matches.
    EXPECT_TRUE(Await(repo->GetTourSessionsByTourId("nope")).empty());
    EXPECT_EQ(Ids(Await(repo->GetTourSessionsByTourId(tour))), (std::vector<std::string>{session}));
}

TEST_F(QueriesTest, TheFullTourListKeepsANullEntryForAnUnmappableRow) {
    const json link = json::array({{{"id", "x"}}});
    const auto first = server.Seed("object_2", {{"field_146", link}, {"field_191", link}});
    server.Seed("object_2", {{"field_146", link}});
    const auto last = server.Seed("object_2", {{"field_146", link}, {"field_191", link}});
    EXPECT_EQ(Ids(Await(repo->GetAllTourRecords())), (std::vector<std::string>{first, "<null>", last}));
    EXPECT_TRUE(logs.Contains(" database error"));
}

// ---- Reads that answer null on failure ----

TEST_F(QueriesTest, ConfigurationAndRecordingReadsGiveNullOnFailureAndWarn) {
    server.MapView("scene_167", "view_312", "object_13");
    server.Seed("object_19", {{"field_142", "eu"}, {"field_214", 5055}});
    server.Seed("object_13", {{"field_109", "Walk 1"}});

    auto configs = Await(repo->GetAllTourConfigs());
    ASSERT_TRUE(configs);
    ASSERT_EQ(configs->size(), 1u);
    EXPECT_EQ((*configs)[0]->ConfigName, "eu");
    EXPECT_EQ((*configs)[0]->PhotonUdpPort, 5055);
    auto recordings = Await(repo->GetAllRecording());
    ASSERT_TRUE(recordings);
    ASSERT_EQ(recordings->size(), 1u);
    EXPECT_EQ((*recordings)[0]->RecordingName, "Walk 1");
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Warning).empty());

    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"status 500", 500, R"({"errors":[{"message":"boom"}]})"},
        {"unparsable body", 200, "<html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        server.ClearScripts();
        server.Script("GET", ConfigsPath, c.status, c.body);
        server.Script("GET", RecordingsPath, c.status, c.body);
        EXPECT_EQ(Await(repo->GetAllTourConfigs()), std::nullopt);
        EXPECT_EQ(Await(repo->GetAllRecording()), std::nullopt);
        const auto warnings = logs.Lines(Engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_EQ(warnings[0].rfind("GetAllTourConfigs failed: ", 0), 0u) << warnings[0];
        EXPECT_EQ(warnings[1].rfind("GetAllRecording failed: ", 0), 0u) << warnings[1];
    }
    // A failure with no answer at all is caught the same way.
    server.Stop();
    EXPECT_EQ(Await(repo->GetAllTourConfigs()), std::nullopt);
}

TEST_F(QueriesTest, OtherReadsFailTheirTaskOnAFailedRequest) {
    server.Script("GET", SessionsPath, 500, "{}");
    server.Script("GET", ToursPath, 500, "{}");
    auto error = Failure<KnackRequestException>(repo->GetTourSessionById("s1"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), KnackRequestError::Status);
    EXPECT_EQ(error->Status(), 500);
    EXPECT_TRUE(Failure<KnackRequestException>(repo->GetAllToursByIDs({"t1"})));
    EXPECT_TRUE(Failure<KnackRequestException>(repo->GetSessionByCode("C", true)));
}

// ---- Creations ----

TEST_F(QueriesTest, AddTourSessionPostsTheFormRecord) {
    server.MapView("scene_92", "view_186", "object_3");
    Models::CorvaneSession session;
    session.Tour = std::make_shared<Models::Tour>();
    session.Tour->Id = "t1";
    session.StartsAt = DateTime(2024, 5, 1, 14, 30, 0, DateTimeKind::Utc);
    session.EndsAt = DateTime(2024, 5, 1, 15, 15, 0, DateTimeKind::Utc);
    session.DurationInMinutes = 45;
    session.MeetingTitle = "Harbour";
    session.IconIndex = 3;
    session.IsRecordingSession = true;
    session.SessionCode = "NOT-SENT";
    session.AttendeeEmails = {std::nullopt, "  ", "", "a@example.com", "\t"};

    const auto id = Await(repo->AddTourSession(session, "g1"));
    ASSERT_TRUE(id);
    const auto request = server.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/pages/scene_92/views/view_186/records?format=raw");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    const json body = Body(request);
    EXPECT_EQ(body["field_87"], "a@example.com");
    EXPECT_EQ(body["field_27"], json::parse(R"([{"id":"t1","identifier":null}])"));
    EXPECT_EQ(body["field_61"], json::parse(R"([{"id":"g1","identifier":null}])"));
    EXPECT_EQ(body["field_79"],
              json(KnackVirtualTourRepository::newDateTimeFieldFromDateTime(session.StartsAt)));
    EXPECT_EQ(body["field_100"],
              json(KnackVirtualTourRepository::newDateTimeFieldFromDateTime(session.EndsAt)));
    EXPECT_EQ(body["field_79"]["iso_timestamp"], "2024-05-01T14:30:00.0000000Z");
    EXPECT_EQ(body["field_88"], "45");
    EXPECT_EQ(body["field_90"], "Harbour");
    EXPECT_EQ(body["field_91"], nullptr);
    EXPECT_EQ(body["field_92"], "3");
    EXPECT_EQ(body["field_299"], true);
    // Everything the creation does not set goes as null or false.
    for (const char* member :
         {"id", "field_28", "field_74", "field_75", "field_85", "field_98", "field_223", "field_371"})
        EXPECT_EQ(body[member], nullptr) << member;
    for (const char* member : {"field_262", "field_270", "field_372"})
        EXPECT_EQ(body[member], false) << member;
    // The server created exactly that record.
    auto stored = server.Record("object_3", *id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["field_90"], "Harbour");

    // Several addresses are joined without blanks; none gives the empty text.
    session.AttendeeEmails = {"a@example.com", " ", "b@example.com"};
    Await(repo->AddTourSession(session, "g1"));
    EXPECT_EQ(Body(server.LastRequest())["field_87"], "a@example.com,b@example.com");
    session.AttendeeEmails.clear();
    session.DurationInMinutes = 7.5;
    Await(repo->AddTourSession(session, "g1"));
    EXPECT_EQ(Body(server.LastRequest())["field_87"], "");
    EXPECT_EQ(Body(server.LastRequest())["field_88"], "7.5");
}

TEST_F(QueriesTest, AddTourSessionWithoutATourFailsBeforeSending) {
    Models::CorvaneSession noTour;
    Models::CorvaneSession tourWithoutId;
    tourWithoutId.Tour = std::make_shared<Models::Tour>();
    for (auto* session : {&noTour, &tourWithoutId}) {
        auto task = repo->AddTourSession(*session, "g1");
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_THROW(task.Result(), std::invalid_argument);
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(QueriesTest, AddTourPostsTheTourRecord) {
    Models::Tour tour;
    tour.Title = "Old \"town\"";
    tour.Description = "Walk";
    tour.GalleryUrl = "https://example.com/g";
    tour.DurationInMinutes = 90;
    tour.Visibility = "public";
    tour.IngestUrl = "rtmp://not-sent";

    const auto id = Await(repo->AddTour(tour));
    ASSERT_TRUE(id);
    const auto request = server.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/objects/object_2/records?format=raw");
    const json body = Body(request);
    EXPECT_EQ(body["field_13"], "Old \"town\"");
    EXPECT_EQ(body["field_16"], "Walk");
    EXPECT_EQ(body["field_38"], json::parse(R"({"url":"https://example.com/g"})"));
    EXPECT_EQ(body["field_22"], "90");
    EXPECT_EQ(body["field_20"], "public");
    for (const char* member : {"id", "field_14", "field_23", "field_24", "field_86", "field_81", "field_10",
                               "field_146", "field_191"})
        EXPECT_EQ(body[member], nullptr) << member;
    EXPECT_TRUE(server.Record("object_2", *id));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "POST response record ID: " + *id));
}

// ---- Deletions ----

TEST_F(QueriesTest, DeletionsNameTheRecordAndNeedAnId) {
    const auto session = server.Seed("object_3", {{"field_90", "gone"}});
    const auto assignment = server.Seed("object_13", {{"field_135", "x"}});

    EXPECT_EQ(Await(repo->DeleteTourSession(session)), R"({"delete":true})");
    EXPECT_EQ(server.LastRequest().method, "DELETE");
    EXPECT_EQ(server.LastRequest().target, "/v1/objects/object_3/records/" + session);
    EXPECT_FALSE(server.Record("object_3", session));
    EXPECT_EQ(Await(repo->DeleteRecordingAssignment(assignment)), R"({"delete":true})");
    EXPECT_EQ(server.LastRequest().target, "/v1/objects/object_13/records/" + assignment);

    server.ClearRequests();
    for (const char* blank : {"", " "}) {
        auto deleteSession = repo->DeleteTourSession(blank);
        ASSERT_TRUE(deleteSession.IsCompleted());
        EXPECT_THROW(deleteSession.Result(), std::invalid_argument);
        auto deleteAssignment = repo->DeleteRecordingAssignment(blank);
        ASSERT_TRUE(deleteAssignment.IsCompleted());
        EXPECT_THROW(deleteAssignment.Result(), std::invalid_argument);
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}
