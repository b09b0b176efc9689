#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/services/IAppService.h"
#include "app/ui/widgets/ItemDropdown.h"
#include "app/ui/widgets/NextTest.h"
#include "app/ui/widgets/PointerOverLarger.h"
#include "app/ui/widgets/TestBatteryIcon.h"
#include "app/ui/widgets/UIAppVersion.h"
#include "app/ui/widgets/UIDockPanel.h"
#include "app/ui/widgets/UISoundFX.h"
#include "app/ui/widgets/UIWidthScaleDueRightTarget.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/input/Keyboard.h"
#include "platform/framework/input/Mouse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Nuvok::VirtualTour;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
namespace UI = Engine::UI;

namespace {

class WidgetTest : public ::testing::Test {
protected:
    Testing::FrameDriver driver{0.05};
};

} // namespace

TEST_F(WidgetTest, SoundFxWaitsForTheSoundingClipBeforePlayingTheNext) {
    auto* object = GameObject::Create("sounds");
    auto* source = object->AddComponent<Engine::AudioSource>();
    auto* fx = object->AddComponent<UISoundFX>();
    auto chime = Engine::AudioClip::Create("chime", 0.5f);
    auto click = Engine::AudioClip::Create("click", 0.1f);
    fx->audioClip = {chime, click};
    fx->volumeScale = 0.5f;
    driver.Step();
    EXPECT_TRUE(source->Played().empty()) << "nothing queued";

    fx->soundToPlay = 0;
    driver.Step();
    ASSERT_EQ(source->Played().size(), 1u);
    EXPECT_EQ(source->Played()[0].clip, chime);
    EXPECT_FLOAT_EQ(source->Played()[0].volume, 0.5f);
    EXPECT_EQ(fx->soundToPlay, -1.0f);

    fx->soundToPlay = 1;
    driver.Step(8); // 0.4 s: the chime still sounds
    EXPECT_EQ(source->Played().size(), 1u);
    EXPECT_EQ(fx->soundToPlay, 1.0f);
    driver.Step(3);
    ASSERT_EQ(source->Played().size(), 2u);
    EXPECT_EQ(source->Played()[1].clip, click);

    driver.Step(4);
    fx->soundToPlay = 5; // past the list: dropped, nothing breaks
    driver.Step();
    EXPECT_EQ(source->Played().size(), 2u);
    EXPECT_EQ(fx->soundToPlay, -1.0f);
}

TEST_F(WidgetTest, PointerOverGrowsToTheHoverScaleAndShrinksBack) {
    auto* object = GameObject::Create("card");
    auto* larger = object->AddComponent<PointerOverLarger>();
    larger->onPointerEnterScale = Vector3(1.2f, 1.2f, 1.2f);
    larger->speed = 1.0f;
    driver.Step(); // Start: the resting scale is (1, 1, 1)
    UI::PointerEventData pointer;

    larger->OnPointerEnter(pointer);
    driver.Step();
    EXPECT_NEAR(object->transform()->localScale().x, 1.05f, 1e-5f) << "speed x frame time per axis";
    ASSERT_TRUE(driver.StepUntil([&] { return larger->state == PointerOverLarger::State::NONE; }, 20));
    const float grown = object->transform()->localScale().x;
    EXPECT_NEAR(grown, 1.2f, 0.051f);
    driver.Step(3);
    EXPECT_EQ(object->transform()->localScale().x, grown) << "it stops once there";

    larger->OnPointerExit(pointer);
    ASSERT_TRUE(driver.StepUntil([&] { return larger->state == PointerOverLarger::State::NONE; }, 20));
    EXPECT_LT(object->transform()->localScale().Magnitude(), Vector3::one.Magnitude());
    EXPECT_NEAR(object->transform()->localScale().x, 1.0f, 0.051f);
}

TEST_F(WidgetTest, WidthEndsWhereTheRightHandElementBegins) {
    auto* parent = GameObject::Create("row");
    UI::RectTransform::Of(parent)->SetSizeDelta({500, 40});
    auto* target = UI::RectTransform::Of(GameObject::Create("button", parent));
    target->SetSizeDelta({100, 40});
    target->SetAnchoredPosition({-30, 0});
    auto* own = UI::RectTransform::Of(GameObject::Create("title", parent));
    own->SetAnchoredPosition({20, 0});
    auto* follower = own->gameObject()->AddComponent<UIWidthScaleDueRightTarget>();
    follower->SetRightTarget(target);
    driver.Step();
    EXPECT_FLOAT_EQ(own->rect().width, 350.0f); // 500 - 20 - 100 - 30
    EXPECT_FLOAT_EQ(follower->totalWidth, 500.0f);
    EXPECT_FLOAT_EQ(follower->anchorX, 20.0f);
    target->SetSizeDelta({150, 40});
    driver.Step();
    EXPECT_FLOAT_EQ(own->rect().width, 300.0f);
}

TEST_F(WidgetTest, DockPanelHidesAndComesBackToWhereItWoke) {
    auto* object = GameObject::Create("dock");
    object->SetActive(false);
    object->transform()->SetPosition({1, 2, 3});
    auto* dock = object->AddComponent<UIDockPanel>();
    dock->hidePos = Vector3(0, -10, 0);
    object->SetActive(true);
    dock->hide();
    EXPECT_EQ(object->transform()->position(), Vector3(0, -10, 0));
    dock->show();
    EXPECT_EQ(object->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(WidgetTest, BatteryBarFollowsTheLevel) {
    auto* bar = GameObject::Create("bar");
    auto* image = bar->AddComponent<UI::Image>();
    auto* icon = GameObject::Create("battery")->AddComponent<TestBatteryIcon>();
    icon->batteryBar = UI::RectTransform::Of(bar);
    icon->deviceGreen = Engine::Color::green;
    icon->deviceRed = Engine::Color::red;
    for (float level : {80.0f, 20.0f}) {
        icon->batteryLevel = level;
        driver.Step();
        EXPECT_EQ(UI::RectTransform::Of(bar)->sizeDelta(), Vector2(100, level));
        EXPECT_EQ(image->color(), level > 20 ? Engine::Color::green : Engine::Color::red);
    }
}

namespace {

class FakeAppService : public Framework::BaseService, public Corvane::IAppService {
public:
    FakeAppService() : BaseService("AppService") {}
    bool IsSideLoaded() const override { return false; }
    bool IsDevelopmentBuild() const override { return true; }
    std::string AppVersion() const override { return "v1.2.3-alpha"; }
};

std::string VersionLabel() {
    auto* object = GameObject::Create("version");
    object->SetActive(false);
    auto* label = object->AddComponent<UI::Text>();
    object->AddComponent<UIAppVersion>();
    object->SetActive(true);
    return label->text();
}

} // namespace

TEST_F(WidgetTest, VersionLabelPrefersTheApplicationService) {
    Engine::Application::SetVersion("4.5.6");
    EXPECT_EQ(VersionLabel(), "v4.5.6") << "no registry at all";
    {
        Framework::ServiceRegistry registry;
        Testing::LogCapture logs;
        EXPECT_EQ(VersionLabel(), "v4.5.6");
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Unable to find the IAppService service."));
        registry.RegisterService<FakeAppService>();
        EXPECT_EQ(VersionLabel(), "v1.2.3-alpha");
    }
    Engine::Application::ResetForTests();
}

TEST_F(WidgetTest, DropdownOpensFromItsButtonAndClosesFromItsItemsOrAClickOutside) {
    Framework::Input::Mouse::Reset();
    auto* cameraObject = GameObject::Create("camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetScreenSize(1000, 1000);

    auto* canvas = GameObject::Create("canvas");
    canvas->AddComponent<UI::Canvas>();
    UI::RectTransform::Of(canvas)->SetSizeDelta({10, 10});
    auto* opener = GameObject::Create("opener", canvas)->AddComponent<UI::Button>();
    auto* menu = GameObject::Create("menu", canvas);
    UI::RectTransform::Of(menu)->SetSizeDelta({4, 4}); // centred, in front of the camera
    auto* item = GameObject::Create("item", menu)->AddComponent<UI::Button>();
    menu->SetActive(false);
    auto* dropdown = canvas->AddComponent<ItemDropdown>();
    dropdown->dropdownBtn = opener;
    dropdown->menu = menu;
    driver.Step(); // Start wires the buttons, the menu's inactive ones too

    opener->Click();
    EXPECT_TRUE(menu->activeSelf());
    item->Click();
    EXPECT_FALSE(menu->activeSelf());

    opener->Click();
    Framework::Input::Mouse::SetPosition({500, 500});
    Framework::Input::Mouse::SetButton(0, true);
    driver.Step(2);
    EXPECT_TRUE(menu->activeSelf()) << "held inside the menu";
    Framework::Input::Mouse::SetButton(0, false);
    Framework::Input::Mouse::SetPosition({10, 10});
    driver.Step(2);
    EXPECT_TRUE(menu->activeSelf()) << "outside, but not pressed";
    Framework::Input::Mouse::SetButton(0, true);
    driver.Step(2);
    EXPECT_FALSE(menu->activeSelf());
    Framework::Input::Mouse::Reset();
}

TEST_F(WidgetTest, NextTestLoadsTheFollowingSceneAndWrapsToTheFirst) {
    Framework::Input::Keyboard::Reset();
    auto withNextTest = [](Engine::SceneBuildContext& context) {
        context.CreateObject("next")->AddComponent<NextTest>();
    };
    Engine::SceneCatalog catalog;
    catalog.Add(0, "First", withNextTest);
    catalog.Add(1, "Second", withNextTest);
    Engine::SceneManager::SetCatalog(std::move(catalog));
    auto first = Engine::SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(driver.StepUntil([&] { return first.isDone(); }, 10));
    driver.Step();
    ASSERT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 1);

    auto release = [&] {
        Framework::Input::Keyboard::SetKey(Framework::Input::KeyCode::Space, true);
        driver.Step();
        EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 1) << "pressing is not enough";
        Framework::Input::Keyboard::SetKey(Framework::Input::KeyCode::Space, false);
        driver.Step(4);
    };
    release();
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 0)
        << "after the last scene comes the first";
    Engine::SceneManager::SetCatalog({});
    Framework::Input::Keyboard::Reset();
}
