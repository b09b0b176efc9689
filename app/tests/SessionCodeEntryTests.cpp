// The session-code panel of the my-sessions screen, against the local
// tour-database server: typing on the shared keyboard, adding a session by
// its code and adding and joining it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/tests/MySessionsFixture.h"

using namespace MySessionsTesting;
using Corvane::Sessions::UI::UIEnterSessionCode;
using Engine::LogLevel;
using State = UIEnterSessionCode::State;

namespace {

// The colour expected for a refused code; Black below goes with the Adding and Joining texts.
const Engine::Color Red{1, 0, 0, 1};
const Engine::Color Black{0, 0, 0, 1};

// Adds to the screen fixture the seeded sessions, the typing helpers and readers for what the
// panel shows and what reached the server. The tests and both parameterised suites below build on
// it.
class SessionCodeTest : public MySessionsFixture {
protected:
    // s-old (code "OLD11") is reserved; s-new (code "NEW", spectator code
    // "SPX") and s-other (spectator code "NEW2") are not.
    void SeedDatabase(bool withVisitor = true) {
        // Without a visitor neither the visitor record nor a reservation is seeded, so the device
        // is unknown to the database and its list is empty.
        if (withVisitor) {
            SeedVisitor();
            SeedAssignment("a1", "s-old");
        }
        SeedTour("t1", "Old Harbour");
        SeedTour("t2", "Lighthouse");
        SeedSession({.id = "s-old", .start = "2030-05-01T09:00:00", .code = "OLD11"});
        SeedSession({.id = "s-new",
                     .tour = "t2",
                     .start = "2030-05-01T10:00:00",
                     .code = "NEW",
                     .spectatorCode = "SPX",
                     .allowSpectators = true});
    }

    // The screen started, then the panel opened from the header.
    void OpenPanel() {
        StartScreen();
        // The panel can already be open after the start, since a list without reservations leads
        // straight to the code entry. The button is clicked only when it is not.
        if (!CodeEntryShown())
            ui.addSessionButton->Click();
        ASSERT_TRUE(CodeEntryShown());
        // Requests from the first load and the click that opened the panel are dropped here. Later
        // counts of requests and clicks therefore cover the test's own actions.
        server.ClearRequests();
        Engine::AudioSource::ClearAllPlayed();
    }

    // One call is one key, whatever the length of its token, so "DEL" is a single press.
    void Press(const std::string& token) { ui.keyboard->keyboard->PressKey(token); }
    // Sends each character as its own key. Typing the text "DEL" this way would enter three
    // letters and delete nothing.
    void Type(const std::string& text) {
        for (char c : text)
            Press(std::string(1, c));
    }

    std::string Code() const { return ui.codeEntry->inputCodeText->text(); }
    std::string Status() const { return ui.codeEntry->joinStatusText->text(); }
    Engine::Color StatusColor() const { return ui.codeEntry->joinStatusText->color(); }

    // Lists the requests other than GET in the server's order, so a test can check both which
    // writes were made and which came first.
    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const auto& request : server.Requests())
            if (request.method != "GET")
                writes.push_back(request.method + " " + request.path);
        return writes;
    }
    // Takes the session id out of each reservation posted: a field_55 of [{"id":"s-new"}] yields
    // "s-new". A link that is empty or does not start with an object is returned as its raw JSON,
    // so a failed comparison shows what was sent.
    std::vector<std::string> ReservedSessionsWritten() const {
        std::vector<std::string> ids;
        for (const auto& request : server.Requests())
            if (request.method == "POST" && request.path == AssignmentsPath) {
                auto body = json::parse(request.body, nullptr, false);
                const auto& link = body.value("field_55", json::array());
                ids.push_back(link.empty() || !link.front().is_object() ? link.dump()
                                                                        : link.front().value("id", ""));
            }
        return ids;
    }
    std::vector<std::string> BadgedCards() const {
        std::vector<std::string> titles;
        for (auto* card : Cards())
            if (card->newSessionBadge->activeSelf())
                titles.push_back(card->titleText->text());
        return titles;
    }
};

} // namespace

// ---- The panel ----

TEST_F(SessionCodeTest, TypingTrimsAppendsAndStopsAtFiveCharacters) {
    SeedDatabase();
    OpenPanel();
    ASSERT_TRUE(ui.keyboard->IsOpen());
    // The keyboard is shared between screens, so opening the panel has to bring it to the panel's
    // own anchor.
    EXPECT_EQ(ui.keyboard->keyboard->transform()->position(), ui.codeEntry->keyboardAnchor->position());

    struct Case {
        std::vector<std::string> keys;
        const char* code;
    };
    // Five characters is the limit and a blank counts while it stands at the end. After A, B and a
    // blank the code is "AB "; C then replaces the blank and gives "ABC". ABCD followed by the
    // token EF would make six, so ABCD stays.
    const Case cases[] = {
        {{"A", "B", "C"}, "ABC"},
        {{"A", "B", "C", "D", "E", "F"}, "ABCDE"},
        {{"A", "B", " "}, "AB "},
        {{"A", "B", " ", "C"}, "ABC"}, // the blank lasts only until the next key
        {{" ", "A"}, "A"},
        {{"A", "B", "C", "D", "E", " "}, "ABCDE"},
        {{"ABCD", "EF"}, "ABCD"}, // a token that would pass five is refused whole
        {{"DEL"}, ""},
        {{"A", "B", "DEL"}, "A"},
        {{"A", "B", "DEL", "DEL", "DEL", "C"}, "C"},
    };
    for (const auto& c : cases) {
        // Empties the code left by the previous case. Without it, the lone DEL case would start
        // from ABCD and end as ABC.
        ui.codeEntry->ResetCanvasState();
        for (const auto& key : c.keys)
            Press(key);
        EXPECT_EQ(Code(), c.code) << "keys of case ending \"" << c.code << "\"";
    }

    ui.codeEntry->ResetCanvasState();
    Type("AB");
    ui.codeEntry->SetIsLoading(true);
    Type("C");
    Press("DEL");
    EXPECT_EQ(Code(), "AB") << "typing waits while a lookup runs";
    ui.codeEntry->SetIsLoading(false);

    // Hiding closes the keyboard but keeps the code. The keyboard is then opened directly, without
    // the panel, so that a key is really sent and an unchanged "AB" shows that the panel ignored
    // it.
    ui.codeEntry->Hide();
    EXPECT_FALSE(ui.keyboard->IsOpen());
    ui.keyboard->Open();
    Type("Z");
    EXPECT_EQ(Code(), "AB") << "a hidden panel no longer listens to the keyboard";
}

TEST_F(SessionCodeTest, ButtonsAreWiredAndCancelShowsTheListAgain) {
    SeedDatabase();
    OpenPanel();
    Type("AB");
    // Two characters are below the minimum of three, so the refusal is there as soon as the click
    // returns and no waiting is needed.
    ASSERT_TRUE(ui.codeEntry->addButton->Click());
    EXPECT_EQ(Status(), "Text.InvalidSessionCode");
    EXPECT_EQ(StatusColor(), Red);
    // The code is now "ABC", long enough for a lookup but equal to no seeded code, which leads to
    // the not found text below.
    Type("C");
    // Clears the text of the refused add, so that the status checked after the join has to come
    // from the join.
    ui.codeEntry->joinStatusText->SetText("");
    ASSERT_TRUE(ui.codeEntry->joinButton->Click());
    EXPECT_TRUE(ui.codeEntry->IsLoading()) << "the join's lookup runs";
    PumpUntil([this] { return ui.codeEntry->state() == State::NONE; }, "the join");
    EXPECT_EQ(Status(), "Text.SessionNotFound");

    ASSERT_TRUE(ui.codeEntry->cancelButton->Click());
    EXPECT_FALSE(CodeEntryShown());
    EXPECT_FALSE(ui.keyboard->IsOpen());
    EXPECT_TRUE(ListShown());
    // Add, join and cancel make three. The click that opened the panel was cleared by OpenPanel.
    EXPECT_EQ(ClicksPlayed(), 3);

    // Opening again starts clean.
    ui.addSessionButton->Click();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Code(), "");
    EXPECT_EQ(ui.codeEntry->state(), State::NONE);
}

// ---- Adding ----

struct AddCase {
    const char* name = "";
    std::string typed{};
    // When false, the device starts with no visitor record and no reservation.
    bool withVisitor = true;
    bool databaseFails = false;
    std::string status{};
    // Compared only when a status is expected; an empty text has no colour worth checking.
    Engine::Color color{};
    // Left empty for cases in which the code gets as far as the lookup, because the panel clears
    // it then. A code refused as too short stays for the user to correct.
    std::string codeAfter{};
    std::vector<std::string> reserved{}; // sessions whose reservation was written
    // Selects the final group of checks: the reloaded list with its cards, or the panel still
    // open.
    bool listReloaded = false;
};
// Test names and listings show the case's name, not its bytes (which hold addresses).
void PrintTo(const AddCase& c, std::ostream* out) {
    *out << c.name;
}

class SessionCodeAddTest : public SessionCodeTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(SessionCodeAddTest, AddsByCode) {
    const AddCase& c = GetParam();
    SeedDatabase(c.withVisitor);
    OpenPanel();
    // Scripted after the panel has opened, so the screen's first load succeeds and the failure
    // hits the lookup by code.
    if (c.databaseFails)
        server.Script("GET", SessionsPath, 500, R"({"errors":[{"message":"down"}]})");
    Type(c.typed);

    Await(ui.codeEntry->AddAsync());

    EXPECT_EQ(Status(), c.status);
    if (!c.status.empty()) {
        EXPECT_EQ(StatusColor(), c.color);
    }
    EXPECT_EQ(Code(), c.codeAfter);
    EXPECT_EQ(ui.codeEntry->state(), State::NONE);
    EXPECT_FALSE(ui.codeEntry->IsLoading());
    EXPECT_EQ(ReservedSessionsWritten(), c.reserved);
    EXPECT_GE(ClicksPlayed(), 1);
    EXPECT_EQ(ui.codeEntry->LastAddedSession(), nullptr) << "added sessions are used up by the reload";
    // An exception must be logged when the database fails and must not be logged otherwise, so an
    // expected refusal such as an unknown code may not show up as one.
    EXPECT_EQ(logs.Lines(LogLevel::Exception).empty(), !c.databaseFails) << logs.Joined();
    if (c.typed.size() < 3) {
        EXPECT_TRUE(server.Requests().empty()) << "a short code sends nothing";
    }

    // The connectivity check runs once per load of the list: one from the start of the screen, and
    // a second only if the add reloaded it.
    if (c.listReloaded) {
        EXPECT_EQ(connectivity->checks, 2);
        EXPECT_TRUE(ListShown());
        EXPECT_FALSE(CodeEntryShown());
        // With a visitor, the old reservation stays and the new session follows it, 09:00 before
        // 10:00. Without one, the new session is the only card. The badge belongs to the session
        // just added, so Old Harbour never carries it.
        const std::vector<std::string> titles = c.withVisitor
                                                    ? std::vector<std::string>{"Old Harbour", "Lighthouse"}
                                                    : std::vector<std::string>{"Lighthouse"};
        EXPECT_EQ(CardTitles(), titles);
        EXPECT_EQ(BadgedCards(), std::vector<std::string>{"Lighthouse"});
    } else {
        EXPECT_EQ(connectivity->checks, 1);
        EXPECT_TRUE(CodeEntryShown());
    }
}

// A successful add leaves "Text.Adding" in place, since the list replaces the panel without
// another status. NEW and SPX are two codes of the same session, so both reserve s-new. A database
// failure ends with an empty status and a logged exception.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionCodeAddTest,
    ::testing::Values(
        AddCase{.name = "TooShort",
                .typed = "NE",
                .status = "Text.InvalidSessionCode",
                .color = Red,
                .codeAfter = "NE"},
        AddCase{.name = "Unknown", .typed = "QQQ", .status = "Text.SessionNotFound", .color = Red},
        AddCase{
            .name = "AlreadyReserved", .typed = "OLD11", .status = "Text.SessionAlreadyAdded", .color = Red},
        AddCase{.name = "ThreeCharacters",
                .typed = "NEW",
                .status = "Text.Adding",
                .color = Black,
                .reserved = {"s-new"},
                .listReloaded = true},
        AddCase{.name = "SpectatorCode",
                .typed = "SPX",
                .status = "Text.Adding",
                .color = Black,
                .reserved = {"s-new"},
                .listReloaded = true},
        AddCase{.name = "FirstReservationOfTheDevice",
                .typed = "NEW",
                .withVisitor = false,
                .status = "Text.Adding",
                .color = Black,
                .reserved = {"s-new"},
                .listReloaded = true},
        AddCase{.name = "DatabaseFailure", .typed = "NEW", .databaseFails = true}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// A reservation links to a visitor record, so for an unknown device that record has to be written
// before the reservation. The order of the two POST requests is what this test holds fixed.
TEST_F(SessionCodeTest, TheFirstReservationOfTheDeviceCreatesItsVisitorRecordFirst) {
    SeedDatabase(false);
    OpenPanel();
    Type("NEW");
    Await(ui.codeEntry->AddAsync());
    EXPECT_EQ(Writes(), (std::vector<std::string>{"POST " + std::string(VisitorsPath),
                                                  "POST " + std::string(AssignmentsPath)}));
    // The new visitor carries the device id in field_72, the field that the seeded visitors of
    // this device also use.
    ASSERT_EQ(server.Records("object_7").size(), 1u);
    EXPECT_EQ(server.Records("object_7")[0].value("field_72", ""), Device);
}

// ---- Adding and joining ----

struct JoinCase {
    const char* name = "";
    std::string typed{};
    bool databaseFails = false;
    // The status, its colour and the code left over are checked only for cases that enter no
    // session; a case with a session to enter leaves them unset.
    std::string status{};
    Engine::Color color{};
    std::string codeAfter{};
    std::vector<std::string> reserved{};
    std::optional<std::string> entered{}; // the session entered, if any
    // Expected to be true when the typed code was the session's spectator code and false when it
    // was the session code.
    bool spectator = false;
};
void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.name;
}

class SessionCodeJoinTest : public SessionCodeTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(SessionCodeJoinTest, AddsAndJoinsByCode) {
    const JoinCase& c = GetParam();
    SeedDatabase();
    OpenPanel();
    if (c.databaseFails)
        server.Script("GET", SessionsPath, 500, R"({"errors":[{"message":"down"}]})");
    Type(c.typed);

    auto join = ui.codeEntry->JoinAsync();
    // Negative until the list is first seen. The condition below runs again and again while the
    // join is pending and stores the engine time once, at the first run that finds the list shown.
    double listedAt = -1.0;
    RunUntil(
        [&] {
            if (listedAt < 0 && ListShown())
                listedAt = Engine::Time::time();
            return join.IsCompleted();
        },
        "the join");
    join.Result();

    EXPECT_EQ(ui.codeEntry->state(), State::NONE);
    EXPECT_FALSE(ui.codeEntry->IsLoading());
    EXPECT_EQ(ReservedSessionsWritten(), c.reserved);
    EXPECT_EQ(logs.Lines(LogLevel::Exception).empty(), !c.databaseFails) << logs.Joined();
    // No session to enter means the join stopped early: the panel stays open, the list is not
    // reloaded and the remaining checks do not apply.
    if (!c.entered) {
        EXPECT_TRUE(sessions->entered.empty());
        EXPECT_EQ(Status(), c.status);
        if (!c.status.empty()) {
            EXPECT_EQ(StatusColor(), c.color);
        }
        EXPECT_EQ(Code(), c.codeAfter);
        EXPECT_TRUE(CodeEntryShown());
        EXPECT_EQ(connectivity->checks, 1) << "no reload";
        return;
    }
    ASSERT_EQ(sessions->entered.size(), 1u);
    EXPECT_EQ(sessions->entered[0].session->Id, c.entered);
    EXPECT_EQ(sessions->entered[0].spectator, c.spectator);
    EXPECT_EQ(connectivity->checks, 2) << "the list reloaded once";
    ASSERT_GE(listedAt, 0.0);
    // Both times come from the engine clock but are sampled by frame, so each may be off by a
    // frame. The tolerance of two frames allows for that.
    EXPECT_NEAR(sessions->entered[0].time - listedAt, 2.0, 2 * driver.frameSeconds())
        << "entered two seconds after the list reloaded";
    // Joining a session that is already reserved writes nothing, so the list keeps its single card
    // and no badge appears.
    const std::vector<std::string> titles = c.reserved.empty()
                                                ? std::vector<std::string>{"Old Harbour"}
                                                : std::vector<std::string>{"Old Harbour", "Lighthouse"};
    EXPECT_EQ(CardTitles(), titles);
    EXPECT_EQ(BadgedCards(),
              c.reserved.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Lighthouse"});
}

// OLD11 is refused by an add but accepted by a join: s-old is entered and no second reservation is
// written. NEW and SPX both reserve and enter s-new and differ in the spectator flag.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionCodeJoinTest,
    ::testing::Values(
        JoinCase{.name = "TooShort",
                 .typed = "NE",
                 .status = "Text.InvalidSessionCode",
                 .color = Red,
                 .codeAfter = "NE"},
        JoinCase{.name = "Unknown", .typed = "QQQ", .status = "Text.SessionNotFound", .color = Red},
        JoinCase{.name = "SessionCode", .typed = "NEW", .reserved = {"s-new"}, .entered = "s-new"},
        JoinCase{.name = "SpectatorCode",
                 .typed = "SPX",
                 .reserved = {"s-new"},
                 .entered = "s-new",
                 .spectator = true},
        JoinCase{.name = "AlreadyReserved", .typed = "OLD11", .entered = "s-old"},
        JoinCase{.name = "DatabaseFailure", .typed = "NEW", .databaseFails = true}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(SessionCodeTest, AJoinShowsJoiningWhileItReservesAndReadsTheTour) {
    SeedDatabase();
    OpenPanel();
    Type("NEW");
    // Holding back the answer to the reservation for 300 ms keeps the join in its reserving step
    // long enough for the status and state below to be observed.
    Testing::ScriptedResponse slow;
    slow.body = R"({"id":"a9"})";
    slow.delayMs = 300;
    server.Script("POST", AssignmentsPath, slow);
    auto join = ui.codeEntry->JoinAsync();
    PumpUntil([this] { return Status() == "Text.Joining"; }, "the joining status");
    EXPECT_EQ(StatusColor(), Black);
    EXPECT_TRUE(ui.codeEntry->IsLoading());
    EXPECT_EQ(ui.codeEntry->state(), State::JOINING);
    // OpenPanel cleared the earlier requests, so this one read of the tours belongs to the join.
    // It is counted while the reservation's answer is still delayed.
    EXPECT_EQ(CountRequests("GET", ToursPath), 1u) << "the tour is read before the reservation";
    // The join is run to its end so that it is not left pending when the fixture is taken down.
    RunUntil([&] { return join.IsCompleted(); }, "the join");
    join.Result();
}
