// The tour browser controller against the local tour-database server: the full
// load of the device's reservations, the cache, failures, and the writes of
// reservations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/tests/BrowserTestSupport.h"
#include "data/models/Tour.h"
#include "data/repository/KnackRequestException.h"
#include "platform/engine/scene/GameObject.h"

using namespace BrowserTesting;
using Nuvok::VirtualTour::LoadedTourData;
using Nuvok::VirtualTour::VirtualTourBrowserController;
using json = nlohmann::json;
namespace Models = Corvane::Core::Models;

namespace {

// The request checks compare these paths as whole strings, while seeding uses the bare object
// name, such as object_19. A changed object therefore has to be changed here and in the seeds. The
// view path is the one a signed-in load reads its reservations from, in place of the two requests
// for visitors and assignments.
constexpr const char* ConfigsPath = "/v1/objects/object_19/records";
constexpr const char* ProvidersPath = "/v1/objects/object_1/records";
constexpr const char* VisitorsPath = "/v1/objects/object_7/records";
constexpr const char* AssignmentsPath = "/v1/objects/object_8/records";
constexpr const char* SessionsPath = "/v1/objects/object_3/records";
constexpr const char* ToursPath = "/v1/objects/object_2/records";
constexpr const char* AssignmentsViewPath = "/v1/pages/scene_221/views/view_448/records";

// A reference to another record is an array holding one object, which is why the tests read ids
// back as field_55[0].id. A session seeded without such a link counts as having no tour, unlike
// one whose link leads nowhere.
json Link(const std::string& id) {
    return json::array({{{"id", id}, {"identifier", id}}});
}
json Start(const std::string& iso) {
    return {{"iso_timestamp", iso}};
}

class BrowserControllerTest : public BrowserFixture {
protected:
    // Raw pointers to components of one engine object, which the fixture does not delete.
    // Destroying that object ends the use of both.
    RecordingListView* list = nullptr;
    VirtualTourBrowserController* controller = nullptr;

    void SetUp() override {
        BrowserFixture::SetUp();
        auto* object = Engine::GameObject::Create("MySessions");
        list = object->AddComponent<RecordingListView>();
        controller = object->AddComponent<VirtualTourBrowserController>();
        // The list has to be attached before a load, because the tests judge what the controller
        // displays by the id lists recorded in binds.
        controller->myTicketList = list;
    }

    // Looks the instance up on each call, so checks made after a load, or after the controller is
    // destroyed, read the shared cache and not a saved reference.
    LoadedTourData& Cache() { return *LoadedTourData::Instance(); }

    // field_272 decides whether the device load accepts the row: with false the reservation is
    // left out, though the signed-in view still returns it.
    void SeedAssignment(const std::string& id, const std::string& device, const std::string& session,
                        const std::string& guest = "v1", bool valid = true) {
        server.Seed("object_8", {{"id", id},
                                 {"field_72", device},
                                 {"field_55", Link(session)},
                                 {"field_56", Link(guest)},
                                 {"field_272", valid}});
    }

    // dev-1 holds reservations of s2 (twice), s1, s4 (a session whose tour is
    // gone) and of a session that no longer exists; dev-2 holds s3.
    void SeedDatabase() {
        server.Seed("object_19",
                    {{"id", "c1"}, {"field_142", "main"}, {"field_145", {{"url", "wss://signal.example"}}}});
        server.Seed("object_19", {{"id", "c2"}, {"field_142", "backup"}});
        server.Seed("object_1", {{"id", "p1"},
                                 {"field_3", "Harbour Tours"},
                                 {"field_10", {{"url", "https://img.example/logo.png"}}},
                                 {"field_11", {{"url", "https://img.example/cover.png"}}}});
        server.Seed("object_7", {{"id", "v1"}, {"field_72", "dev-1"}});
        server.Seed("object_7", {{"id", "v2"}, {"field_72", "dev-2"}});
        SeedAssignment("a1", "dev-1", "s2");
        SeedAssignment("a2", "dev-1", "s1");
        SeedAssignment("a3", "dev-1", "s2");
        SeedAssignment("a4", "dev-1", "s-deleted");
        SeedAssignment("a5", "dev-2", "s3", "v2");
        SeedAssignment("a6", "dev-1", "s4");
        // The one row with field_272 false. It belongs to dev-1 and names an existing session with
        // an existing tour, so nothing but that flag can keep s3 out of the dev-1 list.
        SeedAssignment("a7", "dev-1", "s3", "v1", false);
        // Returned in this order: s1 starts last, s4 and s2 start together.
        server.Seed("object_3",
                    {{"id", "s1"}, {"field_27", Link("t1")}, {"field_79", Start("2030-05-01T10:00:00Z")}});
        // t-gone is not seeded as a tour, so this link cannot be resolved. s4 also comes before s2
        // here, whereas the reservations name s2 first; the tie at 09:00 thus tells database order
        // apart from reservation order.
        server.Seed(
            "object_3",
            {{"id", "s4"}, {"field_27", Link("t-gone")}, {"field_79", Start("2030-05-01T09:00:00Z")}});
        server.Seed("object_3",
                    {{"id", "s2"}, {"field_27", Link("t1")}, {"field_79", Start("2030-05-01T09:00:00Z")}});
        server.Seed("object_3",
                    {{"id", "s3"}, {"field_27", Link("t2")}, {"field_79", Start("2030-05-01T08:00:00Z")}});
        server.Seed("object_2", {{"id", "t1"},
                                 {"field_13", "Old Harbour"},
                                 {"field_14", Link("p1")},
                                 {"field_146", Link("c1")},
                                 {"field_86", {{"url", "https://img.example/t1-wide.png"}}}});
        // t2 has no provider link and uses c2, a configuration without a signalling address.
        server.Seed("object_2", {{"id", "t2"}, {"field_13", "Lighthouse"}, {"field_146", Link("c2")}});
    }

    // For loads expected to succeed. Tests that examine completion or expect a fault keep the task
    // and pump the driver themselves.
    void Load(bool clearCache) { Await(controller->UpdateSessionsAsync(clearCache)); }

    // Reads sent together reach the server in any order: the first requests are
    // compared as a set, the ones that waited for them in order.
    void ExpectRequests(std::vector<std::string> together, const std::vector<std::string>& then) const {
        auto paths = Paths();
        // Checked before the ranges below are built, since with fewer paths than expected the
        // iterators would run past the end. A failed ASSERT leaves this helper but not the calling
        // test.
        ASSERT_EQ(paths.size(), together.size() + then.size()) << ::testing::PrintToString(paths);
        std::vector<std::string> first(paths.begin(), paths.begin() + static_cast<long>(together.size()));
        std::sort(first.begin(), first.end());
        // Sorting the expected paths as well lets callers list them in whichever order they like;
        // the parameter is taken by value for this.
        std::sort(together.begin(), together.end());
        EXPECT_EQ(first, together);
        EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(together.size()), paths.end()),
                  then);
    }

    static std::string Get(const char* path) { return "GET " + std::string(path); }
};

} // namespace

TEST_F(BrowserControllerTest, FullLoadJoinsSessionsToToursConfigurationsAndProvidersSortedByStart) {
    SeedDatabase();
    Load(true);

    // Only the sessions wait for the reservations, and the tours for the sessions.
    ExpectRequests({Get(ConfigsPath), Get(ProvidersPath), Get(VisitorsPath), Get(AssignmentsPath)},
                   {Get(SessionsPath), Get(ToursPath)});
    // The loop alone would pass if no visitor request existed, but ExpectRequests has already
    // required exactly one. The filter must carry the device id, or the load would pick up other
    // guests' records.
    for (const auto& request : server.Requests()) {
        if (request.path == VisitorsPath) {
            EXPECT_EQ(request.filters, json::parse(R"([{"field":"field_72","value":"dev-1"}])"));
        }
    }

    // Listed once each however many reservations point at them; equal start
    // times keep the order the database returned them in.
    const std::vector<std::string> expected{"s4", "s2", "s1"};
    // By start time, s4 and s2 at 09:00 precede s1 at 10:00. s2 appears once although a1 and a3
    // both name it, and s-deleted drops out because no session record answers for it.
    EXPECT_EQ(Ids(controller->ReservedTours()), expected);
    // Exactly one bind for the whole load: the list is not filled step by step as the replies
    // arrive.
    EXPECT_EQ(list->binds, (std::vector<std::vector<std::string>>{expected}));
    EXPECT_TRUE(controller->isGetReservedToursDone());

    const auto& reserved = controller->ReservedTours();
    const auto& s4 = reserved[0];
    const auto& s2 = reserved[1];
    const auto& s1 = reserved[2];
    EXPECT_EQ(s4->Tour, nullptr) << "a session whose tour is missing stays listed without one";
    ASSERT_NE(s1->Tour, nullptr);
    EXPECT_EQ(s1->Tour, s2->Tour) << "one tour object shared by its sessions";
    const auto& tour = *s1->Tour;
    ASSERT_EQ(tour.Sessions.size(), 2u);
    // The tour refers back to its sessions through lock(), so it does not keep them alive. Their
    // order here is that of the database, s1 then s2, and not the start order, which puts s2
    // first.
    EXPECT_EQ(tour.Sessions[0].lock(), s1);
    EXPECT_EQ(tour.Sessions[1].lock(), s2);
    ASSERT_NE(tour.ServerConfiguration, nullptr);
    // Compares pointers: the tour must share the cached configuration object and not hold a copy
    // of it.
    EXPECT_EQ(tour.ServerConfiguration, Cache().getTourConfigByID("c1"));
    EXPECT_EQ(tour.ServerConfiguration->SignalingURL, "wss://signal.example");
    ASSERT_NE(tour.CustomerAccount, nullptr);
    EXPECT_EQ(tour.CustomerAccount->LogoUrl, "https://img.example/logo.png");
    EXPECT_EQ(tour.CustomerAccount->CoverArtUrl, "https://img.example/cover.png");

    auto& cache = Cache();
    EXPECT_TRUE(cache.TourSessionLoaded());
    EXPECT_EQ(Ids(cache.reservedTourSessions), expected);
    // Both configurations are cached, c2 included, although no tour reserved by dev-1 uses it.
    EXPECT_EQ(cache.tourConfigs.size(), 2u);
    EXPECT_EQ(cache.tourProviders.size(), 1u);
    std::vector<std::string> assignmentIds;
    for (const auto& assignment : cache.visitorAssignments)
        assignmentIds.push_back(assignment->Id.value_or(""));
    // a4 stays cached although its session is gone. a5 belongs to another guest and a7 has
    // field_272 false, so both are absent.
    EXPECT_EQ(assignmentIds, (std::vector<std::string>{"a1", "a2", "a3", "a4", "a6"}));
    // Two reservations name s2, a1 and a3; the lookup returns the first.
    EXPECT_EQ(cache.getVistorAssignmentByTourSession(*s2)->Id, "a1");
    EXPECT_TRUE(cache.isTourSessionReserved(*s4));
    // A session built by hand with just an id shows that the lookups need no loaded object. s3
    // exists in the database, but dev-1 has no accepted reservation of it, so the answers are
    // false and null.
    Models::CorvaneSession other;
    other.Id = "s3";
    EXPECT_FALSE(cache.isTourSessionReserved(other));
    EXPECT_EQ(cache.getVistorAssignmentByTourSession(other), nullptr);
    EXPECT_EQ(cache.getTourConfigByID(std::nullopt), nullptr);
}

TEST_F(BrowserControllerTest, ReadsSentTogetherWriteTheirLinesInTheOrderOfAReadAfterAnother) {
    SeedDatabase();
    // Each read logs the picture address its rows carry; the configurations and
    // the providers answer last, after the sessions and the tours.
    const auto withPicture = [](json row, const std::string& name) {
        row["field_287"] = {{"url", name}};
        return row;
    };
    // The delays of 300 here and 150 for the providers make arrival order differ from the expected
    // log order. Lines written as replies come in would put configs at the end.
    server.Script("GET", ConfigsPath, 200,
                  json{{"records", {withPicture(server.Records("object_19")[0], "configs")}}}.dump(), 300);
    server.Script("GET", ProvidersPath, 200,
                  json{{"records", {withPicture(server.Records("object_1")[0], "providers")}}}.dump(), 150);
    const std::pair<const char*, const char*> objects[] = {{"object_7", "visitor"},
                                                           {"object_8", "assignments"},
                                                           {"object_3", "sessions"},
                                                           {"object_2", "tours"}};
    for (const auto& [object, name] : objects) {
        auto rows = server.Records(object);
        for (auto& row : rows)
            row = withPicture(row, name);
        server.Script("GET", "/v1/objects/" + std::string(object) + "/records", 200,
                      json{{"records", rows}}.dump());
    }
    // The scripts answer every row, filtered or not: the load still lists sessions.
    Load(true);
    ASSERT_FALSE(controller->ReservedTours().empty());

    std::vector<std::string> pictures;
    for (const auto& line : logs.Lines(Engine::LogLevel::Info))
        if (line.starts_with(" checkValidField url "))
            pictures.push_back(line.substr(std::string_view(" checkValidField url ").size()));
    // std::unique removes adjacent repeats only, so the two visitor rows shrink to one entry,
    // while interleaved output such as configs, sessions, configs keeps three entries and fails
    // the comparison.
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"configs", "providers", "visitor", "assignments",
                                                  "sessions", "tours"}));
}

TEST_F(BrowserControllerTest, CachedPathMakesNoRequestAndKeepsTheCacheWhileAReloadFetchesAgain) {
    SeedDatabase();
    Load(true);
    server.ClearRequests();

    // Two passes, because a cached path that emptied or moved out the cache while filling the list
    // would still look right the first time.
    for (int i = 0; i < 2; ++i) {
        auto cached = controller->UpdateSessionsAsync(false);
        EXPECT_TRUE(cached.IsCompleted()) << "no database call, nothing to wait for";
        cached.Result();
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    const std::vector<std::string> expected{"s4", "s2", "s1"};
    EXPECT_EQ(Ids(controller->ReservedTours()), expected);
    EXPECT_EQ(Ids(Cache().reservedTourSessions), expected) << "the cached path must not empty the cache";
    // One bind from the full load and one from each of the two cached passes: a cached load still
    // refreshes the list.
    ASSERT_EQ(list->binds.size(), 3u);
    EXPECT_EQ(list->binds.back(), expected);

    Load(true);
    SCOPED_TRACE("providers are fetched once per cache");
    ExpectRequests({Get(ConfigsPath), Get(VisitorsPath), Get(AssignmentsPath)},
                   {Get(SessionsPath), Get(ToursPath)});
    EXPECT_EQ(Ids(controller->ReservedTours()), expected);
}

TEST_F(BrowserControllerTest, NothingReservedAnyMoreEmptiesTheListAndTheCache) {
    SeedDatabase();
    server.Seed("object_7", {{"id", "v3"}, {"field_72", "dev-3"}});
    server.Seed("object_7", {{"id", "v4"}, {"field_72", "dev-4"}});
    // No field_27 at all, in contrast to s4, whose link is present but unresolved. s4 stays listed
    // without a tour; this session is left out.
    server.Seed("object_3", {{"id", "s-notour"}, {"field_79", Start("2030-05-01T07:00:00Z")}});
    SeedAssignment("a8", "dev-4", "s-notour", "v4");
    struct Case {
        const char* name;
        std::string device;
    };
    const Case cases[] = {
        {"a visitor without reservations (no sessions query)", "dev-3"},
        {"a device without a visitor record", "dev-9"},
        {"only a session without a tour (no tours query)", "dev-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the three sessions of dev-1, so the empty results below prove that
        // old data was removed and not merely that nothing was loaded.
        auth->userId = "dev-1";
        Load(true);
        ASSERT_EQ(controller->ReservedTours().size(), 3u);
        list->binds.clear();

        auth->userId = c.device;
        Load(true);
        EXPECT_TRUE(controller->ReservedTours().empty());
        // One bind of an empty list, which differs from no bind: the list has to be told to drop
        // its old entries.
        EXPECT_EQ(list->binds, (std::vector<std::vector<std::string>>{{}}));
        EXPECT_TRUE(Cache().reservedTourSessions.empty());
        // Holds for dev-4 too, although its reservation a8 exists: when no session is left to
        // list, the cached reservations are emptied as well.
        EXPECT_TRUE(Cache().visitorAssignments.empty());
        // An empty result still counts as loaded, unlike a failed read, which clears this flag.
        EXPECT_TRUE(Cache().TourSessionLoaded());

        Load(false);
        EXPECT_TRUE(controller->ReservedTours().empty()) << "the cache holds no stale sessions";
    }
}

TEST_F(BrowserControllerTest, FailedReadsFaultTheLoadAndClearTheLoadedFlag) {
    SeedDatabase();
    struct Case {
        const char* name;
        const char* path;
    };
    // One read from the group sent together and the two that wait for earlier answers, so a fault
    // is tried at each stage of the load.
    const Case cases[] = {
        {"configurations", ConfigsPath},
        {"sessions", SessionsPath},
        {"tours", ToursPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the failure scripted by the previous case; the good load that follows sets the
        // loaded flag again, so finding it false later shows that the failure cleared it.
        server.ClearScripts();
        Load(true);
        ASSERT_TRUE(Cache().TourSessionLoaded());
        list->binds.clear();

        server.Script("GET", c.path, 500, R"({"errors":[{"message":"down"}]})");
        auto task = controller->UpdateSessionsAsync(true);
        ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        EXPECT_TRUE(task.IsFaulted()) << "the caller shows its Retry dialog";
        EXPECT_FALSE(Cache().TourSessionLoaded());
        // A failed load does not bind, so the list is not replaced by partial or empty results.
        EXPECT_TRUE(list->binds.empty());
    }
}

TEST_F(BrowserControllerTest, SignedInLoadAndReservationUseNoVisitorCalls) {
    SeedDatabase();
    server.MapView("scene_221", "view_448", "object_8");
    auth->signedIn = true;
    auth->signedInUser = std::make_shared<Models::TourVisitor>();
    auth->signedInUser->Id = "v1";
    Load(true);
    ExpectRequests({Get(ConfigsPath), Get(ProvidersPath), Get(AssignmentsViewPath)},
                   {Get(SessionsPath), Get(ToursPath)});
    // The view holds every reservation the account may see, s3 included.
    EXPECT_EQ(Ids(controller->ReservedTours()), (std::vector<std::string>{"s3", "s4", "s2", "s1"}));

    server.ClearRequests();
    auto session = std::make_shared<Models::CorvaneSession>();
    // s9 is not in the database: reserving needs just the session's id and does not look the
    // session up. The guest id comes from the signed-in user, which is why a single POST is
    // enough.
    session->Id = "s9";
    Await(controller->ReserveTourSession(session));
    ASSERT_EQ(Paths(), (std::vector<std::string>{"POST " + std::string(AssignmentsPath)}));
    const auto body = json::parse(server.LastRequest().body);
    EXPECT_EQ(body["field_55"][0]["id"], "s9");
    EXPECT_EQ(body["field_56"][0]["id"], "v1");
}

TEST_F(BrowserControllerTest, FirstReservationRegistersTheDeviceAndLaterOnesReuseIt) {
    auth->userId = "dev-new";
    auto first = std::make_shared<Models::CorvaneSession>();
    first->Id = "s1";
    auto second = std::make_shared<Models::CorvaneSession>();
    second->Id = "s2";

    // The database starts empty here, so the lookup finds no visitor for dev-new, a record is
    // created, and its new id becomes the guest of the reservation. The order matters, as the last
    // request needs the id from the one before.
    Await(controller->ReserveTourSession(first));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + std::string(VisitorsPath),
                                                 "POST " + std::string(VisitorsPath),
                                                 "POST " + std::string(AssignmentsPath)}));
    const auto visitors = server.Records("object_7");
    ASSERT_EQ(visitors.size(), 1u);
    const auto& visitor = visitors[0];
    const std::string visitorId = visitor["id"];
    for (const auto& [field, value] : visitor.items())
        if (field != "id" && field != "field_72") {
            // A newly registered device sends nothing but its id. Other fields may be null or 0;
            // an empty string, for instance, would fail.
            EXPECT_TRUE(value.is_null() || value == 0) << field << " = " << value.dump();
        }
    EXPECT_EQ(visitor["field_72"], "dev-new");

    server.ClearRequests();
    Await(controller->ReserveTourSession(second));
    // The visitor is still looked up on the second reservation, and the record found replaces the
    // creation step.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + std::string(VisitorsPath),
                                                 "POST " + std::string(AssignmentsPath)}));
    EXPECT_EQ(server.Records("object_7").size(), 1u);
    const auto assignments = server.Records("object_8");
    ASSERT_EQ(assignments.size(), 2u);
    for (const auto& assignment : assignments)
        EXPECT_EQ(assignment["field_56"][0]["id"], visitorId);
    EXPECT_EQ(assignments[0]["field_55"][0]["id"], "s1");
    EXPECT_EQ(assignments[1]["field_55"][0]["id"], "s2");
}

TEST_F(BrowserControllerTest, ReservationFailsWhenTheVisitorRecordCannotBeCreated) {
    auth->userId = "dev-new";
    // The status reports success but the body has no id, so the controller must judge by the
    // returned record and not by the status alone.
    server.Script("POST", VisitorsPath, 200, "{}");
    auto session = std::make_shared<Models::CorvaneSession>();
    session->Id = "s1";
    auto task = controller->ReserveTourSession(session);
    ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_TRUE(server.Records("object_8").empty()) << "no reservation without its guest";
}

TEST_F(BrowserControllerTest, RemovingAReservationDeletesOnlyForARealId) {
    SeedAssignment("a1", "dev-1", "s1");
    // Whitespace counts as blank too. Both calls finish at once without a request, so no delete
    // goes out with an empty record id.
    for (const char* blank : {"", "  "}) {
        auto task = controller->RemoveVisitorAssignmentAsync(blank);
        EXPECT_TRUE(task.IsCompleted());
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    Await(controller->RemoveVisitorAssignmentAsync("a1"));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"DELETE /v1/objects/object_8/records/a1"}));
    EXPECT_TRUE(server.Records("object_8").empty());
}

TEST_F(BrowserControllerTest, LoadWithoutAUserIdChangesNothing) {
    SeedDatabase();
    Load(true);
    list->binds.clear();
    server.ClearRequests();
    auth->userId = " ";
    Load(true);
    // The configurations are requested before the blank user id stops the load; the visitor,
    // reservation and session reads do not follow.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET " + std::string(ConfigsPath)}));
    // The earlier sessions stay in place, in contrast to a known device with nothing reserved,
    // whose load empties the list.
    EXPECT_EQ(Ids(controller->ReservedTours()), (std::vector<std::string>{"s4", "s2", "s1"}));
    EXPECT_TRUE(list->binds.empty());
}

TEST_F(BrowserControllerTest, ALoadThatOutlivesItsControllerStopsWithoutTouchingIt) {
    SeedDatabase();
    Testing::ScriptedResponse slow;
    slow.body = R"({"records":[]})";
    slow.delayMs = 50;
    server.Script("GET", SessionsPath, slow);
    auto task = controller->UpdateSessionsAsync(true);
    // Destroyed right after the call, before the driver is pumped, so the load is still waiting
    // for replies. The controller and list pointers must not be used from here on; the checks
    // below rely on the task and the cache.
    Engine::GameObject::Destroy(controller->gameObject());
    driver.Step();
    ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
    task.Result();
    // The abandoned load must finish without marking the cache as loaded, or a later cached load
    // would take its missing data for a complete result.
    EXPECT_FALSE(Cache().TourSessionLoaded());
}
