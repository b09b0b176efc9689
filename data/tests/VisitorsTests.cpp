// Visitors, assignments, sign-in, session logs and ratings, over real HTTP
// against the local tour-database server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/repository/KnackVirtualTourRepository.h"
#include "data/tests/RepositoryTestFixture.h"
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
using Corvane::Core::Models::SessionRating;
using Corvane::Core::Models::TourVisitor;
using Corvane::Core::Models::VisitorAssignment;
using json = nlohmann::json;

namespace {

constexpr const char* ApiKey = "rest-api-key-91d0";
constexpr const char* VisitorsPath = "/v1/objects/object_7/records";
constexpr const char* AssignmentsPath = "/v1/objects/object_8/records";
constexpr const char* AssignmentViewPath = "/v1/pages/scene_221/views/view_448/records";
constexpr const char* SignInPath = "/v1/applications/app-1/session";
constexpr const char* RatingsPath = "/v1/objects/object_35/records";

class VisitorsTest : public DataTests::RepositoryTestFixture {
protected:
    VisitorsTest() : RepositoryTestFixture(ApiKey) {}

    std::unique_ptr<KnackVirtualTourRepository> repo = Make();

    // The Authorization header of a request this repository starts now.
    std::optional<std::string> AuthorizationSentBy(KnackVirtualTourRepository& repository) {
        server.Script("GET", AssignmentViewPath, 200, R"({"records":[]})");
        Await(repository.GetVisitorAssignmentView());
        return server.LastRequest().Header("Authorization");
    }
};

std::string SeedVisitor(Testing::TourDatabaseServer& server, const std::string& deviceId,
                        const std::string& email) {
    return server.Seed("object_7", {{"field_72", deviceId},
                                    {"field_50", {{"email", email}}},
                                    {"field_51", "stored-password"},
                                    {"field_265", 4711},
                                    {"field_210", {{"url", "https://avatars.example/" + deviceId + ".glb"}}},
                                    {"field_49", {{"first", "Ada"}, {"last", "Lovelace"}}}});
}

SessionRating CompleteRating() {
    SessionRating rating;
    rating.SessionId = "session-1";
    rating.SessionInstanceId = "instance-1";
    rating.UserId = "user-1";
    rating.Username = "Ada";
    rating.HostId = "host-1";
    rating.AccountId = "account-1";
    return rating;
}

} // namespace

// ---- Reads ----

TEST_F(VisitorsTest, ReadsSendTheirFiltersToTheirPaths) {
    struct Case {
        std::string name;
        std::function<Engine::Task<void>(KnackVirtualTourRepository&)> read;
        std::string path;
        json filters;
    };
    auto discard = [](auto task) -> Engine::Task<void> { co_await std::move(task); };
    const std::vector<Case> cases = {
        {"by device",
         [&](KnackVirtualTourRepository& r) { return discard(r.GetTourVisitorByOculusId("dev \"1\"")); },
         VisitorsPath, json::parse(R"([{"field":"field_72","value":"dev \"1\""}])")},
        {"by e-mail",
         [&](KnackVirtualTourRepository& r) { return discard(r.GetTourVisitorByEmail("a+b@example.org")); },
         VisitorsPath, json::parse(R"([{"field":"field_50","operator":"is","value":"a+b@example.org"}])")},
        {"assignments by device",
         [&](KnackVirtualTourRepository& r) { return discard(r.GetVisitorAssignmentsAsync("dev-1")); },
         AssignmentsPath,
         json::parse(R"([{"field":"field_72","value":"dev-1"},{"field":"field_272","value":true}])")},
        {"assignments by session",
         [&](KnackVirtualTourRepository& r) { return discard(r.GetVisitorAssignmentsByTourSession("s-1")); },
         AssignmentsPath, json::parse(R"([{"field":"field_55","value":"s-1"}])")},
    };
    for (const auto& c : cases) {
        Await(c.read(*repo));
        const auto request = server.LastRequest();
        EXPECT_EQ(request.method, "GET") << c.name;
        EXPECT_EQ(request.path, c.path) << c.name;
        EXPECT_EQ(request.filters, c.filters) << c.name;
        EXPECT_EQ(request.target.rfind(c.path + "?format=raw&rows_per_page=500&filters=", 0), 0u)
            << request.target;
    }
    // The flag rule holds the JSON true, not a text.
    server.ClearRequests();
    Await(repo->GetVisitorAssignmentsAsync("dev-1"));
    EXPECT_TRUE(server.LastRequest().filters[1]["value"].is_boolean());

    server.MapView("scene_221", "view_448", "object_8");
    Await(repo->GetVisitorAssignmentView());
    EXPECT_EQ(server.LastRequest().target, std::string(AssignmentViewPath) + "?format=raw&rows_per_page=50");
}

TEST_F(VisitorsTest, VisitorReadsGiveTheFirstMatchWithoutThePassword) {
    const auto id = SeedVisitor(server, "dev-1", "ada@example.org");
    SeedVisitor(server, "dev-2", "other@example.org");

    for (auto visitor : {Await(repo->GetTourVisitorByOculusId("dev-1")),
                         Await(repo->GetTourVisitorByEmail("ada@example.org"))}) {
        ASSERT_TRUE(visitor);
        EXPECT_EQ(visitor->Id, id);
        EXPECT_EQ(visitor->OculusId, "dev-1");
        EXPECT_EQ(visitor->Email, "ada@example.org");
        EXPECT_EQ(visitor->GeneratedCode, 4711);
        EXPECT_EQ(visitor->ReadyPlayerURL, "https://avatars.example/dev-1.glb");
        EXPECT_EQ(visitor->FirstName, "Ada");
        EXPECT_EQ(visitor->LastName, "Lovelace");
        EXPECT_EQ(visitor->Password, std::nullopt);
    }
    EXPECT_EQ(Await(repo->GetTourVisitorByOculusId("dev-3")), nullptr);
    EXPECT_EQ(Await(repo->GetTourVisitorByEmail("nobody@example.org")), nullptr);
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
}

TEST_F(VisitorsTest, VisitorReadsGiveNullWhenTheRequestFails) {
    SeedVisitor(server, "dev-1", "ada@example.org");
    server.Script("GET", VisitorsPath, 500, R"({"errors":[{"message":"boom"}]})");

    EXPECT_EQ(Await(repo->GetTourVisitorByOculusId("dev-1")), nullptr);
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();

    EXPECT_EQ(Await(repo->GetTourVisitorByEmail("ada@example.org")), nullptr);
    EXPECT_EQ(logs.Lines(),
              (std::vector<std::string>{
                  " retunr null Exception: GET objects/object_7/records failed with status 500."}));

    // A body that is no JSON: only the transport's own line, then null again.
    server.ClearScripts();
    server.Script("GET", VisitorsPath, 200, "<html>maintenance</html>");
    logs.Clear();
    EXPECT_EQ(Await(repo->GetTourVisitorByOculusId("dev-1")), nullptr);
    EXPECT_EQ(logs.Lines(),
              (std::vector<std::string>{"ERROR! tried parsing JSON in returned respnce form knack"}));

    // No server at all.
    server.Stop();
    EXPECT_EQ(Await(repo->GetTourVisitorByOculusId("dev-1")), nullptr);
    EXPECT_EQ(Await(repo->GetTourVisitorByEmail("ada@example.org")), nullptr);
}

TEST_F(VisitorsTest, AssignmentReadsMapTheirRows) {
    server.Seed("object_8", {{"id", "a1"},
                             {"field_72", "dev-1"},
                             {"field_55", {{{"id", "s-1"}, {"identifier", "Morning"}}}},
                             {"field_56", {{{"id", "g-1"}, {"identifier", "Ada"}}}},
                             {"field_57", "3"},
                             {"field_272", true}});
    server.Seed("object_8", {{"id", "a2"},
                             {"field_72", "dev-1"},
                             {"field_55", json::array()},
                             {"field_56", {{{"id", "g-1"}}}},
                             {"field_272", true}});
    server.Seed("object_8",
                {{"id", "a3"}, {"field_72", "dev-1"}, {"field_55", {{{"id", "s-1"}}}}, {"field_272", false}});
    server.Seed("object_8",
                {{"id", "a4"}, {"field_72", "dev-2"}, {"field_55", {{{"id", "s-1"}}}}, {"field_272", true}});

    const auto byDevice = Await(repo->GetVisitorAssignmentsAsync("dev-1"));
    ASSERT_EQ(byDevice.size(), 2u);
    EXPECT_EQ(byDevice[0]->Id, "a1");
    EXPECT_EQ(byDevice[0]->TourSessionId, "s-1");
    EXPECT_EQ(byDevice[0]->GuestId, "g-1");
    EXPECT_EQ(byDevice[0]->SeatAssignment, "3");
    EXPECT_TRUE(byDevice[0]->IsValid);
    EXPECT_EQ(byDevice[1]->Id, "a2");
    EXPECT_EQ(byDevice[1]->TourSessionId, "null"); // the text, for a row without a session

    // By session, a row without a guest is a null entry in its place.
    const auto bySession = Await(repo->GetVisitorAssignmentsByTourSession("s-1"));
    ASSERT_EQ(bySession.size(), 3u);
    EXPECT_EQ(bySession[0]->GuestId, "g-1");
    EXPECT_EQ(bySession[1], nullptr);
    EXPECT_EQ(bySession[2], nullptr);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
              (std::vector<std::string>{" database error", " database error"}));

    server.MapView("scene_221", "view_448", "object_8");
    const auto view = Await(repo->GetVisitorAssignmentView());
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(view[0]->TourSessionId, "s-1");
    EXPECT_EQ(view[0]->GuestId, std::nullopt); // the view form reads only the session
    EXPECT_EQ(view[1]->TourSessionId, std::nullopt);
}

TEST_F(VisitorsTest, AssignmentReadsFailTheirTaskOnAFailedRequest) {
    server.Script("GET", AssignmentsPath, 503, "{}");
    server.Script("GET", AssignmentViewPath, 500, "{}");
    using Read = std::function<Engine::Task<std::vector<std::shared_ptr<VisitorAssignment>>>()>;
    const std::vector<Read> reads = {
        [&] { return repo->GetVisitorAssignmentsAsync("dev-1"); },
        [&] { return repo->GetVisitorAssignmentsByTourSession("s-1"); },
        [&] { return repo->GetVisitorAssignmentView(); },
    };
    for (const auto& read : reads) {
        auto error = Failure<KnackRequestException>(read());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Kind(), KnackRequestError::Status);
    }
}

// ---- Writes ----

TEST_F(VisitorsTest, CreationsWriteTheirBodies) {
    TourVisitor visitor;
    visitor.Id = "ignored";
    visitor.OculusId = "dev-9";
    visitor.Email = "ada@example.org";
    visitor.Password = "not-sent";
    const auto visitorId = Await(repo->AddTourVisitor(visitor));
    ASSERT_TRUE(visitorId);
    EXPECT_TRUE(server.Record("object_7", *visitorId));
    EXPECT_EQ(server.LastRequest().target, std::string(VisitorsPath) + "?format=raw");
    EXPECT_EQ(server.LastRequest().body, R"({"id":null,"field_72":"dev-9","field_50":null,"field_51":null,)"
                                         R"("field_265":0,"field_210":null,"field_49":null})");

    VisitorAssignment assignment;
    assignment.GuestId = "g-1";
    assignment.TourSessionId = "s-1";
    assignment.SeatAssignment = "7";
    assignment.IsValid = false;
    EXPECT_TRUE(Await(repo->AddVisitorAssignment(assignment)));
    EXPECT_EQ(server.LastRequest().target, std::string(AssignmentsPath) + "?format=raw");
    EXPECT_EQ(server.LastRequest().body,
              R"({"id":null,"field_55":[{"id":"s-1","identifier":null}],)"
              R"("field_56":[{"id":"g-1","identifier":null}],"field_57":null,"field_272":true})");

    server.MapView("scene_144", "view_278", "object_15");
    const auto logId = Await(repo->AddSessionLog("s-1", "JOIN", "{\"seat\":2}", "guide-1"));
    ASSERT_TRUE(logId);
    EXPECT_TRUE(server.Record("object_15", *logId));
    EXPECT_EQ(server.LastRequest().target, "/v1/pages/scene_144/views/view_278/records?format=raw");
    EXPECT_EQ(
        server.LastRequest().body,
        R"({"id":null,"field_136":"JOIN","field_137":"{\"seat\":2}",)"
        R"("field_138":[{"id":"s-1","identifier":null}],"field_140":[{"id":"guide-1","identifier":null}]})");
}

TEST_F(VisitorsTest, UpdateVisitorWritesExactlyItsMembersAndLogsNoResponse) {
    const auto id = SeedVisitor(server, "dev-1", "old@example.org");
    TourVisitor visitor;
    visitor.Id = id;
    visitor.OculusId = "dev-1";
    visitor.Email = "ada@example.org";
    visitor.Password = "new-password";
    visitor.ReadyPlayerURL = "https://avatars.example/new.glb";
    visitor.FirstName = "Changed";
    visitor.LastName = "Changed";
    visitor.GeneratedCode = 99;
    Await(repo->updateVisitor(visitor));

    const auto request = server.LastRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.target, std::string(VisitorsPath) + "/" + id + "?format=raw");
    EXPECT_EQ(request.body,
              R"({"id":")" + id +
                  R"(","field_72":"dev-1","field_50":{"email":"ada@example.org"},)"
                  R"("field_51":"new-password","field_210":{"url":"https://avatars.example/new.glb"}})");
    // The name and the generated code stay as stored.
    const auto stored = *server.Record("object_7", id);
    EXPECT_EQ(stored["field_49"], json::parse(R"({"first":"Ada","last":"Lovelace"})"));
    EXPECT_EQ(stored["field_265"], 4711);
    EXPECT_EQ(stored["field_51"], "new-password");
    EXPECT_EQ(logs.Lines(),
              (std::vector<std::string>{"PUT request to: objects/object_7/records/" + id + "?format=raw",
                                        "PUT response record ID: " + id}));

    // Members the visitor lacks are written as null, still no others.
    TourVisitor bare;
    bare.Id = id;
    Await(repo->updateVisitor(bare));
    EXPECT_EQ(server.LastRequest().body, R"({"id":")" + id +
                                             R"(","field_72":null,"field_50":{"email":null},)"
                                             R"("field_51":null,"field_210":{"url":null}})");

    server.Script("PUT", std::string(VisitorsPath) + "/" + id, 500, "{}");
    auto error = Failure<KnackRequestException>(repo->updateVisitor(visitor));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 500);
}

TEST_F(VisitorsTest, DeletionsReturnTheResponseText) {
    const auto visitorId = SeedVisitor(server, "dev-1", "ada@example.org");
    const auto assignmentId = server.Seed("object_8", {{"field_272", true}});
    TourVisitor visitor;
    visitor.Id = visitorId;
    EXPECT_EQ(Await(repo->delTourVisitor(visitor)), R"({"delete":true})");
    EXPECT_EQ(server.LastRequest().target, std::string(VisitorsPath) + "/" + visitorId);
    EXPECT_FALSE(server.Record("object_7", visitorId));
    EXPECT_EQ(Await(repo->DeleteVisitorAssignment(assignmentId)), R"({"delete":true})");
    EXPECT_EQ(server.LastRequest().target, std::string(AssignmentsPath) + "/" + assignmentId);
    EXPECT_FALSE(server.Record("object_8", assignmentId));

    server.Script("DELETE", std::string(AssignmentsPath) + "/gone", 404, R"({"errors":[]})");
    auto error = Failure<KnackRequestException>(repo->DeleteVisitorAssignment("gone"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 404);
}

TEST_F(VisitorsTest, UpdatesAndDeletionsWithoutAnIdSendNothing) {
    TourVisitor noId;
    noId.OculusId = "dev-1";
    noId.Password = "pw";
    TourVisitor emptyId = noId;
    emptyId.Id = "";
    EXPECT_THROW(Await(repo->updateVisitor(noId)), std::invalid_argument);
    EXPECT_THROW(Await(repo->updateVisitor(emptyId)), std::invalid_argument);
    EXPECT_THROW(Await(repo->delTourVisitor(noId)), std::invalid_argument);
    EXPECT_THROW(Await(repo->delTourVisitor(emptyId)), std::invalid_argument);
    EXPECT_THROW(Await(repo->DeleteVisitorAssignment("")), std::invalid_argument);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
}

// ---- Ratings ----

TEST_F(VisitorsTest, RatingWithABlankIdIsRefusedAndNothingIsSent) {
    using Field = std::optional<std::string> SessionRating::*;
    const Field fields[] = {&SessionRating::SessionInstanceId, &SessionRating::UserId,
                            &SessionRating::SessionId,         &SessionRating::HostId,
                            &SessionRating::AccountId,         &SessionRating::Username};
    const std::optional<std::string> blanks[] = {std::nullopt, "", " \t"};
    for (Field field : fields) {
        for (const auto& blank : blanks) {
            SessionRating rating = CompleteRating();
            rating.*field = blank;
            try {
                Await(repo->SendSessionRatingAsync(rating));
                ADD_FAILURE() << "the rating was accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Invalid rating argument.");
            }
        }
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(VisitorsTest, RatingSendsItsTextsAndFlagsButNeverOthersDidNotHear) {
    SessionRating rating = CompleteRating();
    rating.DidLike = true;
    rating.DidNotHearOthers = true;
    rating.HadVideoLag = true;
    rating.CouldNotShareVideo = true;
    Await(repo->SendSessionRatingAsync(rating));

    const auto request = server.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, std::string(RatingsPath) + "?format=raw");
    EXPECT_EQ(json::parse(request.body), json::parse(R"({
        "id": null,
        "field_302": true, "field_305": false, "field_306": true, "field_307": false,
        "field_308": false, "field_309": false, "field_310": false, "field_311": true,
        "field_312": false, "field_313": false, "field_314": true,
        "field_304": "Ada", "field_315": "session-1", "field_316": "host-1",
        "field_352": "account-1", "field_353": "instance-1", "field_354": "user-1"})"));
    EXPECT_EQ(server.Records("object_35").size(), 1u);

    server.Script("POST", RatingsPath, 500, "{}");
    auto error = Failure<KnackRequestException>(repo->SendSessionRatingAsync(rating));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 500);
}

// ---- Sign-in ----

TEST_F(VisitorsTest, ClientLoginSetsTheTokenOnThisInstanceOnly) {
    auto other = Make();
    server.Script("POST", SignInPath, 200,
                  R"({"session":{"user":{"id":"u1","token":"tok en/+=","approval_status":"approved"}}})");
    const auto account = Await(repo->ClientLogin("ada@example.org", "pass word"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Id, "u1");
    EXPECT_EQ(account->approval_status, "approved");
    EXPECT_EQ(account->authToken, "tok en/+=");
    EXPECT_EQ(account->Token, std::nullopt);

    const auto request = server.LastRequest();
    EXPECT_EQ(request.target, SignInPath);
    EXPECT_EQ(request.body, R"({"email":"ada@example.org","password":"pass word"})");
    EXPECT_EQ(request.Header("Authorization"), std::nullopt);
    EXPECT_EQ(logs.Lines(), (std::vector<std::string>{"POST request to: applications/app-1/session",
                                                      "  account approved"}));

    // The token as received, no scheme word; the other instance never carries it.
    EXPECT_EQ(AuthorizationSentBy(*repo), "tok en/+=");
    EXPECT_EQ(AuthorizationSentBy(*other), std::nullopt);
    repo->Logout();
    EXPECT_EQ(AuthorizationSentBy(*repo), std::nullopt);
}

TEST_F(VisitorsTest, SignInWithoutATokenOrUserLeavesTheHeaders) {
    struct Case {
        std::string body;
        bool account;
    };
    const Case cases[] = {
        {R"({"session":{"user":{"id":"u1","token":"","approval_status":"pending"}}})", true},
        {R"({"session":{"user":{"id":"u1","token":"  \t"}}})", true},
        {R"({"session":{"user":{"id":"u1","token":null}}})", true},
        {R"({"session":{"user":{"id":"u1"}}})", true},
        {R"({"session":{"user":null}})", false},
        {R"({"session":{}})", false},
        {R"({})", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto signedIn = Make("earlier-token");
        auto plain = Make();
        server.ClearScripts();
        server.Script("POST", SignInPath, 200, c.body);
        EXPECT_EQ(Await(signedIn->ClientLogin("ada@example.org", "pw")) != nullptr, c.account) << c.body;
        EXPECT_EQ(Await(plain->Login("ada@example.org", "pw")) != nullptr, c.account) << c.body;
        EXPECT_EQ(AuthorizationSentBy(*signedIn), "earlier-token") << c.body;
        EXPECT_EQ(AuthorizationSentBy(*plain), std::nullopt) << c.body;
    }
}

TEST_F(VisitorsTest, LoginReadsTheGuideProfileAndName) {
    server.Script("POST", SignInPath, 200, R"({"session":{"user":{
        "id":"u2","token":"guide-token","approval_status":"approved",
        "profile_objects":[{"object":"object_60","entry_id":"x"},{"object":"object_6","entry_id":"guide-7"},
                           {"object":"object_6","entry_id":"guide-8"}],
        "values":{"name":{"first":"Grace","last":"Hopper"}}}}})");
    const auto account = Await(repo->Login("grace@example.org", "pw"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Id, "u2");
    EXPECT_EQ(account->Token, "guide-token");
    EXPECT_EQ(account->TourGuideId, "guide-7");
    EXPECT_EQ(account->firstName, "Grace");
    EXPECT_EQ(account->lastName, "Hopper");
    EXPECT_EQ(account->authToken, std::nullopt);
    EXPECT_EQ(logs.Lines(), (std::vector<std::string>{"POST request to: applications/app-1/session"}));
    EXPECT_EQ(AuthorizationSentBy(*repo), "guide-token");

    server.ClearScripts();
    server.Script(
        "POST", SignInPath, 200,
        R"({"session":{"user":{"id":"u3","profile_objects":[{"object":"Object_6","entry_id":"no"}]}}})");
    const auto noGuide = Await(repo->Login("grace@example.org", "pw"));
    ASSERT_TRUE(noGuide);
    EXPECT_EQ(noGuide->TourGuideId, std::nullopt);
    EXPECT_EQ(noGuide->firstName, std::nullopt);
}

TEST_F(VisitorsTest, SignInFailsItsTaskOnAFailedRequest) {
    struct Case {
        int status;
        std::string body;
        KnackRequestError kind;
    };
    const Case cases[] = {
        {401, R"({"errors":[{"message":"Email or password incorrect."}]})", KnackRequestError::Status},
        {200, "<html>", KnackRequestError::InvalidResponse},
        {200, R"([{"session":1}])", KnackRequestError::InvalidResponse},
    };
    for (const auto& c : cases) {
        server.ClearScripts();
        server.Script("POST", SignInPath, c.status, c.body);
        for (bool guide : {false, true}) {
            auto error = Failure<KnackRequestException>(guide ? repo->Login("a@example.org", "pw")
                                                              : repo->ClientLogin("a@example.org", "pw"));
            ASSERT_TRUE(error) << c.body;
            EXPECT_EQ(error->Kind(), c.kind) << c.body;
        }
    }
    EXPECT_EQ(AuthorizationSentBy(*repo), std::nullopt);
}

// Secrets given to one instance never show up in a log line, in an error text,
// or in any request of another instance afterwards.
TEST_F(VisitorsTest, SignInAndVisitorSecretsDoNotLeak) {
    const std::string password = "pw-SENTINEL-4417";
    const std::string token = "tok-SENTINEL-9902";
    const std::string newPassword = "pw2-SENTINEL-1733";
    std::vector<std::string> errorTexts;
    auto noteFailure = [&](auto task) {
        EXPECT_TRUE(Finish(task));
        try {
            task.Result();
            ADD_FAILURE() << "the task did not fail";
        } catch (const std::exception& e) {
            errorTexts.push_back(e.what());
        }
    };

    const auto visitorId = SeedVisitor(server, "dev-1", "ada@example.org");
    auto other = Make();

    // A refused sign-in whose error body echoes the credentials, then a good one.
    server.Script("POST", SignInPath, 403, R"({"errors":[{"message":"bad password )" + password + R"("}]})");
    noteFailure(repo->ClientLogin("ada@example.org", password));
    server.ClearScripts();
    server.Script("POST", SignInPath, 200,
                  R"({"session":{"user":{"id":"u1","token":")" + token +
                      R"(","approval_status":"approved",)"
                      R"("values":{"field_51":")" +
                      password + R"("}}}})");
    ASSERT_TRUE(Await(repo->ClientLogin("ada@example.org", password)));

    // The update's answer holds the stored password; a failed update echoes it too.
    TourVisitor visitor;
    visitor.Id = visitorId;
    visitor.OculusId = "dev-1";
    visitor.Email = "ada@example.org";
    visitor.Password = newPassword;
    Await(repo->updateVisitor(visitor));
    ASSERT_EQ((*server.Record("object_7", visitorId))["field_51"], newPassword);
    server.Script("PUT", std::string(VisitorsPath) + "/" + visitorId, 500,
                  R"({"errors":[{"message":")" + newPassword + R"("}]})");
    noteFailure(repo->updateVisitor(visitor));
    server.ClearScripts();

    // The other instance now goes about its work.
    server.ClearRequests();
    server.MapView("scene_221", "view_448", "object_8");
    auto found = Await(other->GetTourVisitorByOculusId("dev-1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Password, std::nullopt);
    Await(other->GetTourVisitorByEmail("ada@example.org"));
    Await(other->GetVisitorAssignmentsAsync("dev-1"));
    Await(other->GetVisitorAssignmentView());
    Await(other->AddTourVisitor(visitor));
    TourVisitor withoutPassword = visitor;
    withoutPassword.Password.reset();
    Await(other->updateVisitor(withoutPassword));
    Await(other->SendSessionRatingAsync(CompleteRating()));
    server.Script("POST", SignInPath, 200, R"({"session":{"user":{"id":"u9"}}})");
    Await(other->ClientLogin("grace@example.org", "other-pw"));
    server.Script("GET", AssignmentsPath, 500, "{}");
    noteFailure(other->GetVisitorAssignmentsAsync("dev-1"));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 9u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.Header("Authorization"), std::nullopt) << request.target;
        std::string everything = request.target + "\n" + request.body;
        for (const auto& [name, value] : request.headers)
            everything += "\n" + name + ": " + value;
        for (const auto& secret : {password, token, newPassword})
            EXPECT_EQ(everything.find(secret), std::string::npos) << request.target << " carries " << secret;
    }
    ASSERT_EQ(errorTexts.size(), 3u);
    for (const auto& secret : {password, token, newPassword}) {
        EXPECT_FALSE(logs.Contains(secret)) << secret;
        for (const auto& text : errorTexts)
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    // The signed-in instance still carries its own token.
    EXPECT_EQ(AuthorizationSentBy(*repo), token);
}
