// The my-sessions screen built by its scene builder, against the local
// tour-database server: the start-up load and its dialogs, reloads, joins,
// the cards and the row's binding.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/ISceneService.h"
#include "app/tests/MySessionsFixture.h"
#include "data/models/Tour.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/ui/EventData.h"
#include "platform/ui/ScrollRect.h"

using namespace MySessionsTesting;
using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;
using Corvane::Sessions::UI::UISessionCard;
using Corvane::UI::DialogMode;
using Engine::LogLevel;

namespace {

class MySessionsScreenTest : public MySessionsFixture {
protected:
    // dev-1 holds s1 (a meeting title, a guide, a code) and s2 (the tour's
    // title), s2 starting first.
    void SeedTwoReservations() {
        SeedVisitor();
        SeedTour("t1", "Old Harbour");
        SeedSession({.id = "s1",
                     .start = "2030-05-02T09:00:00",
                     .code = "AAA11",
                     .title = "Morning Walk",
                     .guide = "Guide Ann"});
        SeedSession({.id = "s2", .start = "2030-05-01T14:05:00", .code = "BBB22"});
        SeedAssignment("a1", "s1");
        SeedAssignment("a2", "s2");
    }

    std::vector<SessionPtr> MakeSessions(int count) {
        std::vector<SessionPtr> list;
        for (int i = 0; i < count; ++i)
            list.push_back(MakeSession("m" + std::to_string(i)));
        return list;
    }

    std::vector<bool> Badges() const {
        std::vector<bool> shown;
        for (auto* card : Cards())
            shown.push_back(card->newSessionBadge->activeSelf());
        return shown;
    }

    float ScrollPosition() const { return ui.scrollView->horizontalNormalizedPosition(); }
};

} // namespace

// ---- Start-up ----

TEST_F(MySessionsScreenTest, ReservedSessionsBecomeCardsInStartOrderAndTheListShows) {
    SeedTwoReservations();
    StartScreen();

    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(CodeEntryShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(avatars->poolInitializations, 1);
    EXPECT_EQ(connectivity->checks, 1);
    EXPECT_EQ(CardTitles(), (std::vector<std::string>{"Old Harbour", "Morning Walk"}));
    EXPECT_TRUE(logs.Has(LogLevel::Info, "UIMySessions | card 0: Old Harbour 5/01/2030   02:05 PM"));
    EXPECT_TRUE(logs.Has(LogLevel::Info, "UIMySessions | card 1: Morning Walk 5/02/2030   09:00 AM"));

    auto cards = Cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1]->startTimeText->text(), "5/02/2030   09:00 AM");
    EXPECT_EQ(cards[1]->hostNameText->text(), "Guide Ann");
    EXPECT_EQ(cards[1]->sessionCodeText->text(), "AAA11");
    EXPECT_FALSE(cards[1]->deleteButton->gameObject()->activeSelf());
    EXPECT_EQ(Badges(), (std::vector<bool>{false, false}));
    EXPECT_EQ(ui.cardTemplate->titleText->text(), "") << "the template itself is never bound";
}

TEST_F(MySessionsScreenTest, NothingReservedShowsTheCodeEntryWithItsClickAndTheKeyboard) {
    SeedVisitor();
    StartScreen();

    EXPECT_TRUE(CodeEntryShown());
    EXPECT_FALSE(ListShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(ui.keyboard->IsOpen());
    EXPECT_EQ(ClicksPlayed(), 1);
    EXPECT_EQ(avatars->poolInitializations, 1);
    EXPECT_TRUE(Cards().empty());
    EXPECT_TRUE(
        logs.Has(LogLevel::Info, "UIMySessions | no reserved sessions; showing the session code entry"));
}

TEST_F(MySessionsScreenTest, OfflineAsksToCheckTheConnectionRetryReloadsAndQuitEnds) {
    SeedTwoReservations();
    connectivity->online = false;
    StartScreen();

    auto* dialog = ui.dialog;
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->Mode(), DialogMode::CancelAndConfirm);
    EXPECT_EQ(dialog->Title(), "Dialog.Title.CheckConnection");
    EXPECT_EQ(dialog->Message(), "Dialog.Message.CheckConnection");
    EXPECT_EQ(dialog->ConfirmText(), "Button.Retry");
    EXPECT_EQ(dialog->CancelText(), "Button.Quit");
    EXPECT_FALSE(ListShown()) << "both panels stay hidden: the choice between them never ran";
    EXPECT_FALSE(CodeEntryShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(avatars->poolInitializations, 0);
    EXPECT_EQ(server.RequestCount(), 0u);

    connectivity->online = true;
    dialog->Confirm_Click();
    PumpUntil([this] { return connectivity->checks == 2 && !LoadingShown(); }, "the retry");
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(Cards().size(), 2u);
    EXPECT_EQ(CountRequests("GET", ConfigsPath), 1u);

    connectivity->online = false;
    auto reload = ui.screen->InitializeAsync(true);
    PumpUntil([&] { return reload.IsCompleted() && dialog->IsOpen(); }, "the second check");
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
    dialog->Cancel_Click();
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST_F(MySessionsScreenTest, AFailedLoadShowsTheErrorDialogLogsItAndShowsWhatTheListHolds) {
    SeedTwoReservations();
    server.Script("GET", SessionsPath, 500, R"({"errors":[{"message":"boom"}]})");
    StartScreen();

    auto* dialog = ui.dialog;
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->Mode(), DialogMode::Confirm);
    EXPECT_EQ(dialog->Title(), "Dialog.Title.UnexpectedError");
    EXPECT_EQ(dialog->Message(), "Dialog.Message.ErrorLoadingSessions");
    EXPECT_EQ(dialog->ConfirmText(), "Button.Retry");
    EXPECT_FALSE(logs.Lines(LogLevel::Exception).empty()) << logs.Joined();
    EXPECT_TRUE(CodeEntryShown()) << "nothing loaded, so the code entry shows";
    EXPECT_FALSE(LoadingShown());

    server.ClearScripts();
    dialog->Confirm_Click();
    PumpUntil([this] { return connectivity->checks == 2 && !LoadingShown(); }, "the retry");
    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(CodeEntryShown());
    EXPECT_EQ(CardTitles(), (std::vector<std::string>{"Old Harbour", "Morning Walk"}));
}

TEST_F(MySessionsScreenTest, ReloadsAskedForWhileOneRunsRunAfterItAndLeaveOneCardPerSession) {
    SeedTwoReservations();
    StartScreen();

    connectivity->hold = true;
    auto first = ui.screen->InitializeAsync(true);
    auto second = ui.screen->InitializeAsync(true);
    driver.Step(5);
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(ListShown()) << "loading hides the list";
    EXPECT_EQ(connectivity->checks, 2) << "the second reload waits for the first";

    connectivity->Release();
    PumpUntil([this] { return connectivity->checks == 3 && connectivity->Waiting(); }, "the second reload");
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    connectivity->Release();
    PumpUntil([&] { return second.IsCompleted(); }, "the second reload's end");
    second.Result();

    EXPECT_EQ(CountRequests("GET", SessionsPath), 3u);
    EXPECT_EQ(CardTitles(), (std::vector<std::string>{"Old Harbour", "Morning Walk"}))
        << "rebinding while hidden removes the earlier cards";
    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(LoadingShown());
}

// ---- Joining ----

TEST_F(MySessionsScreenTest, JoinByCodeMatchesSessionCodesBeforeLaterSpectatorCodes) {
    SeedVisitor();
    SeedTour("t1", "Old Harbour");
    SeedSession({.id = "s1", .start = "2030-05-01T09:00:00", .code = "K1", .spectatorCode = "K9"});
    SeedSession({.id = "s2", .start = "2030-05-01T10:00:00", .code = "K2", .spectatorCode = "K1"});
    SeedSession({.id = "s3", .start = "2030-05-01T11:00:00", .code = "K3", .spectatorCode = "S3"});
    for (const char* id : {"s1", "s2", "s3"})
        SeedAssignment(std::string("a-") + id, id);
    StartScreen();
    // Nothing is taken, so every join of the table is a fresh one.
    sessions->behaviour = FakeSessionService::Behaviour::Reject;

    struct Case {
        const char* code;
        std::optional<std::string> session;
        bool spectator;
    };
    const Case cases[] = {
        {"K1", "s1", false}, // s1's code and s2's spectator code: s1 comes first
        {"S3", "s3", true},  // a spectator code only
        {"K2", "s2", false},          {"K9", "s1", true}, {"k1", std::nullopt, false}, // compared with case
        {"ZZZ", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        sessions->entered.clear();
        logs.Clear();
        Await(ui.screen->JoinSessionAsync(std::string(c.code)));
        if (c.session) {
            ASSERT_EQ(sessions->entered.size(), 1u);
            EXPECT_EQ(sessions->entered[0].session->Id, c.session);
            EXPECT_EQ(sessions->entered[0].spectator, c.spectator);
        } else {
            EXPECT_TRUE(sessions->entered.empty());
            EXPECT_TRUE(logs.Has(LogLevel::Error,
                                 std::string("Could not enter session ") + c.code + ". Session not found."));
        }
    }
}

TEST_F(MySessionsScreenTest, AFailedJoinLetsTheNextOneThroughWhileOneUnderWayOrDoneIgnoresThem) {
    StartScreen();
    auto good = MakeSession("g1");
    auto other = MakeSession("g2");
    auto noTour = MakeSession("n1");
    noTour->Tour = nullptr;
    noTour->TourId = "t-gone";

    Await(ui.screen->JoinSessionAsync(noTour, false));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Could not enter session t-gone. Data not found."));
    Await(ui.screen->JoinSessionAsync(SessionPtr(), false));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Could not enter session . Data not found."));
    EXPECT_TRUE(sessions->entered.empty());
    EXPECT_FALSE(ui.screen->IsEnteringSession());

    sessions->behaviour = FakeSessionService::Behaviour::Throw;
    auto thrown = ui.screen->JoinSessionAsync(good, false);
    PumpUntil([&] { return thrown.IsCompleted(); }, "the failed join");
    EXPECT_THROW(thrown.Result(), std::runtime_error);
    EXPECT_FALSE(ui.screen->IsEnteringSession());

    sessions->behaviour = FakeSessionService::Behaviour::Reject;
    Await(ui.screen->JoinSessionAsync(good, true));
    EXPECT_FALSE(ui.screen->IsEnteringSession()) << "the service did not take the session";
    ASSERT_EQ(sessions->entered.size(), 2u);

    sessions->behaviour = FakeSessionService::Behaviour::Hold;
    auto underWay = ui.screen->JoinSessionAsync(good, false);
    EXPECT_TRUE(ui.screen->IsEnteringSession());
    Await(ui.screen->JoinSessionAsync(other, false));
    EXPECT_EQ(sessions->entered.size(), 3u) << "a second join while one is under way does nothing";
    sessions->Release();
    PumpUntil([&] { return underWay.IsCompleted(); }, "the held join");
    underWay.Result();
    EXPECT_TRUE(ui.screen->IsEnteringSession());
    Await(ui.screen->JoinSessionAsync(other, false));
    EXPECT_EQ(sessions->entered.size(), 3u) << "after a join the screen ignores further ones";
    EXPECT_EQ(sessions->entered.back().session, good);
}

TEST_F(MySessionsScreenTest, AJoinDuringASceneTransitionIsIgnoredAndCanBeClickedAgain) {
    struct Transition final : Framework::BaseDataProvider, Corvane::ISceneTransitionProvider {
        Transition() : BaseDataProvider("Transition") {}
        bool running = true;
        bool IsTransitioning() const override { return running; }
        Engine::Task<void> StartTransitionAsync() override { return Engine::CompletedTask(); }
        Engine::Task<void> EndTransitionAsync() override { return Engine::CompletedTask(); }
    };
    auto* transition = registry.RegisterDataProvider<Transition>(app);
    StartScreen();
    auto session = MakeSession("f1");

    Await(ui.screen->JoinSessionAsync(session, false));
    EXPECT_TRUE(sessions->entered.empty()) << "the session service is not asked while the fade runs";
    EXPECT_FALSE(ui.screen->IsEnteringSession());
    EXPECT_TRUE(logs.Has(LogLevel::Warning, "UIMySessions | ignored a join during a scene transition."));

    transition->running = false;
    Await(ui.screen->JoinSessionAsync(session, false));
    ASSERT_EQ(sessions->entered.size(), 1u);
    EXPECT_TRUE(ui.screen->IsEnteringSession());
}

TEST_F(MySessionsScreenTest, CardButtonsJoinAsParticipantOrSpectatorWithTheClick) {
    StartScreen();
    auto session = MakeSession("c1");
    session->AllowSpectators = true;
    session->SpectatorSessionCode = "SPC";
    ui.listView->Bind({session});
    ui.screen->HideAddSessionMenu();
    sessions->behaviour = FakeSessionService::Behaviour::Reject;
    Engine::AudioSource::ClearAllPlayed();

    auto* card = Cards().at(0);
    ASSERT_TRUE(card->joinButton->Click());
    driver.Step();
    ASSERT_TRUE(card->joinAsSpectatorButton->Click());
    driver.Step();
    ASSERT_EQ(sessions->entered.size(), 2u);
    EXPECT_EQ(sessions->entered[0].session, session);
    EXPECT_FALSE(sessions->entered[0].spectator);
    EXPECT_TRUE(sessions->entered[1].spectator);
    EXPECT_EQ(ClicksPlayed(), 2);

    Engine::UI::PointerEventData pointer;
    card->OnPointerEnter(pointer);
    EXPECT_TRUE(card->deleteButton->gameObject()->activeSelf());
    card->OnPointerExit(pointer);
    EXPECT_FALSE(card->deleteButton->gameObject()->activeSelf());
}

// ---- Cards ----

TEST_F(MySessionsScreenTest, StartTimesUseTheFixedPatternWithoutConversion) {
    struct Case {
        DateTime value;
        const char* shown;
    };
    const Case cases[] = {
        {DateTime(2030, 5, 1, 14, 5, 0, DateTimeKind::Utc), "5/01/2030   02:05 PM"},
        {DateTime(2031, 1, 9, 0, 0, 0, DateTimeKind::Utc), "1/09/2031   12:00 AM"},
        {DateTime(2030, 12, 25, 12, 30, 0, DateTimeKind::Local), "12/25/2030   12:30 PM"},
        {DateTime(2030, 7, 4, 9, 7, 0), "7/04/2030   09:07 AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UISessionCard::FormatStartTime(c.value), c.shown);
}

TEST_F(MySessionsScreenTest, SpectatorButtonShowsOnlyForAllowedSessionsWithASpectatorCode) {
    StartScreen();
    struct Case {
        bool allow;
        std::optional<std::string> code;
        bool shown;
    };
    const Case cases[] = {
        {true, "SPC", true},         {true, "", false},     {true, "   ", false},
        {true, std::nullopt, false}, {false, "SPC", false},
    };
    std::vector<SessionPtr> list;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto session = MakeSession("sp" + std::to_string(i));
        session->AllowSpectators = cases[i].allow;
        session->SpectatorSessionCode = cases[i].code;
        list.push_back(session);
    }
    ui.listView->Bind(list);
    auto cards = Cards();
    ASSERT_EQ(cards.size(), std::size(cases));
    for (std::size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards[i]->joinAsSpectatorButton->gameObject()->activeSelf(), cases[i].shown)
            << "case " << i;
}

TEST_F(MySessionsScreenTest, PicturesLoadTheLogoAtBindAndTheCoverOnlyOnceTheListShows) {
    auto picture = Engine::Texture2D::Create(3, 2);
    const auto png = Engine::ImageConversion::EncodeToPNG(*picture);
    Testing::ScriptedResponse image;
    image.body.assign(png.begin(), png.end());
    image.contentType = "image/png";
    server.Script("GET", "/pictures/logo.png", image);
    server.Script("GET", "/pictures/cover.png", image);
    StartScreen();

    auto session = MakeSession("p1");
    session->Tour->CoverArtLandscapeUrl = server.Origin() + "/pictures/cover.png";
    session->Tour->CustomerAccount = std::make_shared<Corvane::Core::Models::CustomerAccount>();
    session->Tour->CustomerAccount->LogoUrl = server.Origin() + "/pictures/logo.png";
    ui.listView->Bind({session});
    auto* card = Cards().at(0);
    PumpUntil([&] { return card->organizationLogoImage->sprite() != nullptr; }, "the logo");
    EXPECT_EQ(card->organizationLogoImage->sprite()->texture()->width(), 3);
    driver.Step(5);
    EXPECT_EQ(card->sessionCoverImage->sprite(), nullptr) << "a hidden card does not load its cover";
    EXPECT_EQ(CountRequests("GET", "/pictures/cover.png"), 0u);

    ui.screen->HideAddSessionMenu();
    PumpUntil([&] { return card->sessionCoverImage->sprite() != nullptr; }, "the cover");
    EXPECT_EQ(card->sessionCoverImage->sprite()->texture()->height(), 2);

    // A cover the browser already holds is shown without a download.
    auto held = MakeSession("p2");
    held->Tour->CoverArtLandscapeUrl = "https://img.example/never-fetched.png";
    held->Tour->LoadedLandscapeSprite = Engine::Texture2D::Create(4, 4);
    ui.screen->SetIsLoading(true);
    ui.listView->Bind({held});
    ASSERT_EQ(Cards().size(), 1u);
    ui.screen->SetIsLoading(false);
    ui.screen->HideAddSessionMenu();
    ASSERT_NE(Cards()[0]->sessionCoverImage->sprite(), nullptr);
    EXPECT_EQ(Cards()[0]->sessionCoverImage->sprite()->texture(), held->Tour->LoadedLandscapeSprite);
    EXPECT_EQ(CountRequests("GET", "/pictures/cover.png"), 1u);
}

TEST_F(MySessionsScreenTest, TheStartUpDownloadsAProvidersLogoOnceForAllItsCards) {
    auto picture = Engine::Texture2D::Create(3, 2);
    const auto png = Engine::ImageConversion::EncodeToPNG(*picture);
    Testing::ScriptedResponse image;
    image.body.assign(png.begin(), png.end());
    image.contentType = "image/png";
    server.Script("GET", "/pictures/acme.png", image);
    SeedVisitor();
    SeedSession({.id = "s1", .start = "2030-05-02T09:00:00"});
    SeedSession({.id = "s2", .start = "2030-05-01T14:05:00"});
    SeedAssignment("a1", "s1");
    SeedAssignment("a2", "s2");
    server.Seed(
        "object_1",
        {{"id", "p1"}, {"field_3", "Acme"}, {"field_10", {{"url", server.Origin() + "/pictures/acme.png"}}}});
    server.Seed("object_2", {{"id", "t1"}, {"field_13", "Old Harbour"}, {"field_14", Link("p1")}});
    StartScreen();

    auto cards = Cards();
    ASSERT_EQ(cards.size(), 2u);
    PumpUntil(
        [&] {
            return cards[0]->organizationLogoImage->sprite() != nullptr &&
                   cards[1]->organizationLogoImage->sprite() != nullptr;
        },
        "both logos");
    EXPECT_EQ(CountRequests("GET", "/pictures/acme.png"), 1u);
}

// ---- The row ----

TEST_F(MySessionsScreenTest, TheSessionJustAddedGetsTheBadgeAndOnlyARowOfFiveScrollsToIt) {
    StartScreen();
    struct Case {
        int count;
        float scrolledTo;
    };
    const Case cases[] = {{5, 3.0f / 5.0f}, {4, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto list = MakeSessions(c.count);
        // Another object for the same session, as a reload gives.
        auto added = MakeSession("m3");
        ui.codeEntry->SetLastAddedSession(added);
        ui.listView->Bind(list);

        std::vector<bool> expected(c.count, false);
        expected[3] = true;
        EXPECT_EQ(Badges(), expected);
        EXPECT_EQ(ui.codeEntry->LastAddedSession(), nullptr) << "the bind uses it up";
        EXPECT_EQ(ScrollPosition(), 0.0f);
        driver.StepSeconds(0.7);
        EXPECT_EQ(ScrollPosition(), 0.0f) << "the scroll waits 0.8 s";
        driver.StepSeconds(0.2);
        EXPECT_FLOAT_EQ(ScrollPosition(), c.scrolledTo);

        ui.listView->Bind(list);
        EXPECT_EQ(Badges(), std::vector<bool>(c.count, false)) << "a rebind shows no badge";
        EXPECT_EQ(static_cast<int>(Cards().size()), c.count);
        EXPECT_EQ(ScrollPosition(), 0.0f);
        driver.StepSeconds(1.0);
        EXPECT_EQ(ScrollPosition(), 0.0f);
    }
}

// ---- Removing a reservation ----

TEST_F(MySessionsScreenTest, DeleteAsksThenRemovesTheReservationAndReloadsHalfASecondLater) {
    SeedTwoReservations();
    StartScreen();
    auto* card = Cards().at(0); // s2, reserved by a2
    Engine::AudioSource::ClearAllPlayed();

    card->Delete_Click();
    auto* dialog = ui.dialog;
    EXPECT_EQ(ClicksPlayed(), 1);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->Mode(), DialogMode::CancelAndConfirm);
    EXPECT_EQ(dialog->TargetObject(), card->gameObject());
    EXPECT_EQ(dialog->Title(), "Dialog.Title.RemoveSession");
    EXPECT_EQ(dialog->Message(), "Dialog.Message.RemoveSession");

    server.ClearRequests();
    double deletedAt = -1.0;
    double reloadedAt = -1.0;
    connectivity->onCheck = [&] {
        reloadedAt = Engine::Time::time();
        DeriveAssignmentDevices();
    };
    dialog->Confirm_Click();
    RunUntil(
        [&] {
            if (deletedAt < 0 && CountRequests("DELETE", std::string(AssignmentsPath) + "/a2") == 1)
                deletedAt = Engine::Time::time();
            return connectivity->checks == 2 && !LoadingShown();
        },
        "the reload");
    ASSERT_GE(deletedAt, 0.0);
    EXPECT_GE(reloadedAt - deletedAt, 0.5 - driver.frameSeconds());
    EXPECT_EQ(CardTitles(), (std::vector<std::string>{"Morning Walk"}));
    EXPECT_EQ(server.Records("object_8").size(), 1u);

    // The last one: the code entry takes the list's place.
    Cards().at(0)->Delete_Click();
    dialog->Confirm_Click();
    RunUntil([&] { return connectivity->checks == 3 && !LoadingShown(); }, "the second reload");
    EXPECT_TRUE(server.Records("object_8").empty());
    EXPECT_TRUE(CodeEntryShown());
    EXPECT_FALSE(ListShown());
}

TEST_F(MySessionsScreenTest, RemovingDoesNothingForAnotherDialogRequestOrASessionWithoutReservation) {
    SeedTwoReservations();
    StartScreen();
    server.ClearRequests();

    // The dialog was taken over by another request meanwhile.
    auto* card = Cards().at(0);
    card->Delete_Click();
    ui.dialog->SetTargetObject(ui.root);
    Await(card->RemoveSessionAsync());

    // A card whose session has no reservation in the cache.
    ui.listView->Bind({MakeSession("unreserved")});
    auto* stranger = Cards().at(0);
    stranger->Delete_Click();
    Await(stranger->RemoveSessionAsync());
    driver.StepSeconds(1.0);

    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(connectivity->checks, 1) << "no reload";
    EXPECT_EQ(server.Records("object_8").size(), 2u);
}
