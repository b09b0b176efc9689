// The my-sessions screen's builder as the application uses it: a scene of the
// catalog, staged by the scene manager, beside a base scene that already holds
// the shared dialog.
#include <gtest/gtest.h>

#include "app/tests/MySessionsFixture.h"
#include "app/ui/UIKitFactory.h"

using namespace MySessionsTesting;
using Corvane::Sessions::UI::MySessionsScene;

namespace {

class MySessionsSceneTest : public MySessionsFixture {
protected:
    MySessionsSceneTest() { buildScreen = false; }
    // The catalog is process-wide and its builder points at this fixture.
    void TearDown() override {
        Engine::SceneManager::SetCatalog(Engine::SceneCatalog{});
        MySessionsFixture::TearDown();
    }
};

} // namespace

TEST_F(MySessionsSceneTest, TheStagedSceneWakesWiredReusesTheSharedDialogAndJoinsFromACard) {
    SeedVisitor();
    SeedTour("t1", "Old Harbour");
    SeedSession({.id = "s1", .code = "AAA11"});
    SeedAssignment("a1", "s1");

    Engine::SceneCatalog catalog;
    catalog.Add(0, "Base", [](Engine::SceneBuildContext& context) {
        Corvane::UI::UIKitFactory::CreatePopupDialog(context.CreateObject("Dialogs"));
    });
    catalog.Add(2, "MySessions",
                [this](Engine::SceneBuildContext& context) { ui = MySessionsScene::Build(context); });
    Engine::SceneManager::SetCatalog(catalog);
    Engine::SceneManager::LoadBaseScene();
    auto load = Engine::SceneManager::LoadSceneAsync(2);
    ASSERT_TRUE(driver.StepUntil([&] { return load.isDone(); }, 100));
    ASSERT_FALSE(load.failed()) << load.error();

    auto& world = Engine::CurrentWorld();
    EXPECT_EQ(world.FindObjectsOfType<Corvane::UI::UIPopupDialog>(true).size(), 1u);
    EXPECT_EQ(ui.dialog, Corvane::UI::UIPopupDialog::Instance());
    EXPECT_EQ(world.FindObjectsOfType<Corvane::UI::UIVirtualKeyboard>(true).size(), 1u);
    EXPECT_EQ(ui.root->scene(), Engine::SceneManager::GetSceneByBuildIndex(2));
    EXPECT_EQ(ui.controller->myTicketList.Get(), ui.listView);

    PumpUntil([this] { return ListShown() && !LoadingShown(); }, "the first load");
    ASSERT_EQ(Cards().size(), 1u);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "UIMySessions | card 0: Old Harbour 5/01/2030   02:05 PM"));

    ASSERT_TRUE(Cards()[0]->joinButton->Click());
    driver.Step();
    ASSERT_EQ(sessions->entered.size(), 1u);
    EXPECT_EQ(sessions->entered[0].session->Id, "s1");
    EXPECT_FALSE(sessions->entered[0].spectator);

    // The header's button opens the code panel, whose buttons were wired as it woke.
    ASSERT_TRUE(ui.addSessionButton->Click());
    EXPECT_TRUE(CodeEntryShown());
    EXPECT_TRUE(ui.keyboard->IsOpen());
    ui.keyboard->keyboard->PressKey("A");
    ASSERT_TRUE(ui.codeEntry->addButton->Click());
    EXPECT_EQ(ui.codeEntry->joinStatusText->text(), "Text.InvalidSessionCode");
}
