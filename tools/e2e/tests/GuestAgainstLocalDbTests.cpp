/*
 * Runs the guest application against a local database and signalling server, reads its session
 * list from the log, then adds a session by code and checks the new card's badge. SetUp prepares
 * servers and settings before the test starts the application, and frames advance only inside
 * RunUntil, so each awaited state is polled there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "capture/CaptureServices.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Text.h"
#include "testing/LogCapture.h"

using Corvane::Sessions::UI::UIEnterSessionCode;
using Corvane::Sessions::UI::UIMySessions;
using Corvane::Sessions::UI::UISessionCard;

namespace {

// The device id given to the base is the one the database reserves the sessions for and the
// application runs under.
class GuestAgainstLocalDb : public E2e::GuestFixture {
protected:
    GuestAgainstLocalDb() : GuestFixture("e2e0device0000000000000000000001") {}

    void SetUp() override {
        // The program registers presenting and capture's services the same way.
        E2e::RegisterCaptureParts();
        // The folder comes first because the database file and the settings are written into it.
        MakeFolder("corvane-e2e-");
        StartDatabase({"48291", "73015"});
        // The conference signals where the tour's server configuration says: here, the
        // signalling server on the port it was given.
        StartSignalServer();
        // Needs the database and the signalling server running, as it writes the server's URL into
        // the database's records. The macro stops SetUp too when an assertion inside the helper
        // fails, which by itself would leave only the helper.
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        WriteSettings();
    }
    // TearDown's wait for requests is bounded, so this tells a finished wait from one that ran
    // out.
    void AfterRequestsLanded() override { EXPECT_EQ(Net::HttpClient::Default().PendingCount(), 0u); }

    std::vector<UISessionCard*> ActiveCards() const {
        std::vector<UISessionCard*> cards;
        for (auto* card : Engine::CurrentWorld().FindObjectsOfType<UISessionCard>(false))
            cards.push_back(card);
        return cards;
    }
};

} // namespace

TEST_F(GuestAgainstLocalDb, StartUpShowsTheReservedSessionsThenASessionAddedByCodeWithItsBadge) {
    Testing::LogCapture logs;
    StartApplication();

    // Cards are numbered from 0, so with two reserved codes card 1 is the last one expected.
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("UIMySessions | card 1:"); }, 30)) << logs.Joined();
    auto lines = logs.Lines();
    // Keeps the lines that begin with the card prefix; rfind at position 0 tests just the start.
    std::vector<std::string> cards;
    for (auto& line : lines)
        if (line.rfind("UIMySessions | card", 0) == 0)
            cards.push_back(line);
    ASSERT_EQ(cards.size(), 2u) << logs.Joined();
    EXPECT_NE(cards[0].find("card 0: Harbour Lights"), std::string::npos) << cards[0];
    EXPECT_NE(cards[1].find("card 1: Harbour Lights"), std::string::npos) << cards[1];

    // Add the third demo session by its code on the virtual keyboard.
    auto* screen = UIMySessions::Instance();
    ASSERT_NE(screen, nullptr);
    screen->ShowAddSessionMenu();
    auto* entry = Engine::CurrentWorld().FindObjectOfType<UIEnterSessionCode>();
    ASSERT_NE(entry, nullptr);
    auto* keyboard = Corvane::UI::UIVirtualKeyboard::Instance();
    ASSERT_NE(keyboard, nullptr);
    for (char c : std::string("91527"))
        keyboard->keyboard->PressKey(std::string(1, c));
    entry->Add_Click();

    // Fetches the cards anew on each poll, so no card pointer is held from one frame to the next.
    auto badged = [&] {
        for (auto* card : ActiveCards())
            if (card->newSessionBadge && card->newSessionBadge->activeSelf())
                return true;
        return false;
    };
    // Two reserved sessions and the added one make 3.
    ASSERT_TRUE(RunUntil([&] { return badged() && ActiveCards().size() == 3; }, 30)) << logs.Joined();
    std::vector<std::string> badgedTitles;
    for (auto* card : ActiveCards())
        if (card->newSessionBadge->activeSelf())
            badgedTitles.push_back(card->titleText->text());
    // Exactly one badge shows that the reserved sessions did not get one as well.
    ASSERT_EQ(badgedTitles.size(), 1u);
    EXPECT_EQ(badgedTitles[0], "Rooftops, next day") << "the demo session of code 91527";
    // The session service found presenting and capture's services at start.
    EXPECT_FALSE(logs.Contains("Unable to find the IAssetLibraryService service.")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("Unable to find the IFileService service.")) << logs.Joined();

    // Stops the application while logs still exists; TearDown runs after this local is gone.
    app->Stop();
}
