#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/console/ControllerScript.h"
#include "app/input/CurvedCanvasXrInputModule.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/input/GlobalInputListener.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Corvane::Console;
using Engine::GameObject;
using Kind = ScriptAction::Kind;

TEST(ControllerScriptParse, EachLineIsOneActionOrOneClearError) {
    struct Case {
        std::string line{};
        std::optional<Kind> kind{};
        std::string text{};
        int card = 0;
        double seconds = 0;
        std::string error{};
    };
    const std::vector<Case> cases{
        {R"(click "Join")", Kind::Click, "Join"},
        {"  click Back to My Sessions  ", Kind::Click, "Back to My Sessions"},
        {R"(CLICK "日本語")", Kind::Click, "日本語"},
        {"click card 1", Kind::ClickCard, "", 1},
        {R"(click card 12 "Spectate")", Kind::ClickCard, "Spectate", 12},
        {"click seat 0", Kind::ClickSeat, "", 0},
        {"click Seat 15", Kind::ClickSeat, "", 15},
        {"click asset 2", Kind::ClickAsset, "", 2},
        {"push thumbstick 1 0", Kind::Push, "Thumbstick"},
        {"type 48291", Kind::Type, "48291"},
        {R"(type "ab c")", Kind::Type, "ab c"},
        {"press back", Kind::Press, "Back"},
        {"press Trigger", Kind::Press, "Select"},
        {"wait 2", Kind::Wait, "", 0, 2.0},
        {"wait 0.25", Kind::Wait, "", 0, 0.25},
        {"quit", Kind::Quit},
        {"", std::nullopt},
        {"   # a comment", std::nullopt},
        {"click", std::nullopt, "", 0, 0, "click needs what to click: a button's label, card N or seat N"},
        {"click seat -1", std::nullopt, "", 0, 0, "click seat needs the seat's number, from 0"},
        {"click seat", std::nullopt, "", 0, 0, "click seat needs the seat's number, from 0"},
        {"click seat 2 3", std::nullopt, "", 0, 0, "click seat needs the seat's number, from 0"},
        {R"(click "Join)", std::nullopt, "", 0, 0, "a quoted text must end with a quote"},
        {"click asset 0", std::nullopt, "", 0, 0, "click asset needs the item's number, from 1"},
        {"click asset 1 2", std::nullopt, "", 0, 0, "click asset needs the item's number, from 1"},
        {"push thumbstick 2 0", std::nullopt, "", 0, 0, "push knows thumbstick X Y, each from -1 to 1"},
        {"push thumbstick 1", std::nullopt, "", 0, 0, "push knows thumbstick X Y, each from -1 to 1"},
        {"push trigger 1 0", std::nullopt, "", 0, 0, "push knows thumbstick X Y, each from -1 to 1"},
        {"click card 0", std::nullopt, "", 0, 0, "click card needs the card's number, from 1"},
        {"click card two", std::nullopt, "", 0, 0, "click card needs the card's number, from 1"},
        {"type", std::nullopt, "", 0, 0, "type needs the characters to type"},
        {"press home", std::nullopt, "", 0, 0, "press knows back, trigger and menu"},
        {"wait -1", std::nullopt, "", 0, 0, "wait needs a number of seconds"},
        {"wait soon", std::nullopt, "", 0, 0, "wait needs a number of seconds"},
        {"wait nan", std::nullopt, "", 0, 0, "wait needs a number of seconds"},
        {"quit now", std::nullopt, "", 0, 0, "unknown action"},
        {"fly to the moon", std::nullopt, "", 0, 0, "unknown action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error = "stale";
        auto action = ParseScriptLine(c.line, error);
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(action.has_value(), c.kind.has_value());
        if (!action)
            continue;
        EXPECT_EQ(action->kind, *c.kind);
        EXPECT_EQ(action->text, c.text);
        EXPECT_EQ(action->card, c.card);
        EXPECT_EQ(action->seconds, c.seconds);
    }
}

TEST(ControllerScriptParse, PushTakesTheThumbsticksTwoAxes) {
    std::string error;
    auto action = ParseScriptLine("push Thumbstick -0.5 1", error);
    ASSERT_TRUE(action) << error;
    EXPECT_EQ(action->kind, Kind::Push);
    EXPECT_FLOAT_EQ(action->x, -0.5f);
    EXPECT_FLOAT_EQ(action->y, 1.0f);
}

TEST(ControllerScriptParse, LookTakesAYawAndAnOptionalPitch) {
    struct Case {
        const char* line;
        bool ok;
        float yaw;
        float pitch;
    };
    const Case cases[] = {
        {"look 90", true, 90, 0},  {"look -45 10", true, -45, 10}, {"look 0.5 -2.25", true, 0.5f, -2.25f},
        {"look", false, 0, 0},     {"look left", false, 0, 0},     {"look 90 up", false, 0, 0},
        {"look 400", false, 0, 0}, {"look nan", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto action = ParseScriptLine(c.line, error);
        ASSERT_EQ(action.has_value(), c.ok);
        if (!action) {
            EXPECT_EQ(error, "look needs a yaw and maybe a pitch, in degrees (-360 to 360)");
            continue;
        }
        EXPECT_EQ(action->kind, Kind::Look);
        EXPECT_FLOAT_EQ(action->yaw, c.yaw);
        EXPECT_FLOAT_EQ(action->pitch, c.pitch);
    }
}

// Standard input is read on a thread while the application runs: lines come
// as they are written, a last line without its line break too, and the
// source ends at the end of input and is joined when dropped.
TEST(ControllerScriptSource, StandardInputGivesItsLinesAsTheyComeAndEnds) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(pipeEnds[0]);
    std::vector<std::string> got;
    {
        auto source = ScriptSource::Open("-");
        auto drain = [&](std::size_t count) {
            // Waits on the reader thread's result, never on a clock.
            while (got.size() < count) {
                if (auto line = source->Next())
                    got.push_back(*line);
                else
                    std::this_thread::yield();
            }
        };
        const std::string first = "click card 1\ntype 48";
        ASSERT_EQ(::write(pipeEnds[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
        drain(1);
        EXPECT_FALSE(source->Finished());
        const std::string rest = "291\nquit";
        ASSERT_EQ(::write(pipeEnds[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        ::close(pipeEnds[1]);
        drain(3);
        while (!source->Finished())
            std::this_thread::yield();
        EXPECT_FALSE(source->Next().has_value());
    }
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    EXPECT_EQ(got, (std::vector<std::string>{"click card 1", "type 48291", "quit"}));
}

TEST(ControllerScriptSource, AFileThatCannotBeReadIsReportedAndGivesNoLine) {
    Testing::LogCapture logs;
    auto source = ScriptSource::Open("/nonexistent/corvane/script.input");
    EXPECT_TRUE(source->Finished());
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "Input | cannot read the script \"/nonexistent/corvane/script.input\""));
}

namespace {

struct Recorder : Engine::ComponentT<Recorder>,
                  Engine::UI::IPointerEnterHandler,
                  Engine::UI::IPointerDownHandler,
                  Engine::UI::IPointerUpHandler,
                  Engine::UI::IPointerClickHandler {
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(Engine::UI::PointerEventData&) override { log->push_back("enter"); }
    void OnPointerDown(Engine::UI::PointerEventData&) override { log->push_back("down"); }
    void OnPointerUp(Engine::UI::PointerEventData&) override { log->push_back("up"); }
    void OnPointerClick(Engine::UI::PointerEventData&) override { log->push_back("click"); }
};

// Hears the back button as the global back handler does.
struct BackListener : Engine::ComponentT<BackListener, Framework::Input::GlobalInputListener>,
                      Framework::Input::IInputHandler {
    std::vector<std::string>* log = nullptr;
    void OnInputDown(Framework::Input::InputEventData& e) override {
        log->push_back("down " + e.MixedRealityInputAction().Description());
    }
    void OnInputUp(Framework::Input::InputEventData& e) override {
        log->push_back("up " + e.MixedRealityInputAction().Description());
    }
};

// A viewer at the origin and, 2 m ahead, a canvas with an "OK" button, and
// a "Covered" button under a panel drawn over it.
class ControllerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        auto* events = GameObject::Create("EventSystem");
        events->AddComponent<Engine::UI::EventSystem>();
        events->AddComponent<Corvane::Input::CurvedCanvasXrInputModule>()->selectInputAction =
            *input.FindAction("Select");
        GameObject::Create("Back")->AddComponent<BackListener>()->log = &log;

        auto* canvas = GameObject::Create("Canvas");
        canvas->transform()->SetPosition({0.0f, 0.0f, 2.0f});
        canvas->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        canvas->AddComponent<Engine::UI::Canvas>();
        Engine::UI::RectTransform::Of(canvas)->SetSizeDelta({200, 100});
        ok = MakeButton(canvas, "OkButton", "OK", {-50, 0});
        ok->gameObject()->AddComponent<Recorder>()->log = &log;
        MakeButton(canvas, "CoveredButton", "Covered", {50, 0});
        auto* cover = GameObject::Create("Cover", canvas);
        Engine::UI::RectTransform::Of(cover)->SetAnchoredPosition({50, 0});
        Engine::UI::RectTransform::Of(cover)->SetSizeDelta({100, 100});
        cover->AddComponent<Engine::UI::Image>();
        driver.Step();
    }

    Engine::UI::Button* MakeButton(GameObject* parent, const char* name, const char* caption,
                                   Engine::Vector2 at) {
        auto* object = GameObject::Create(name, parent);
        auto* rect = Engine::UI::RectTransform::Of(object);
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta({80, 40});
        object->AddComponent<Engine::UI::Image>();
        auto* button = object->AddComponent<Engine::UI::Button>();
        auto* label = GameObject::Create("Text", object)->AddComponent<Engine::UI::Text>();
        label->SetText(caption);
        label->SetRaycastTarget(false);
        return button;
    }

    ScriptedInput* Run(std::vector<std::string> lines) {
        auto* script = GameObject::Create("ScriptedInput")->AddComponent<ScriptedInput>();
        script->source = ScriptSource::FromLines(std::move(lines));
        driver.StepUntil([script] { return script->Done(); }, 72 * 30);
        return script;
    }

    Framework::Input::InputSystem input; // before the driver: listeners register with it
    Testing::FrameDriver driver{1.0 / 72.0};
    Testing::LogCapture logs;
    std::vector<std::string> log;
    Engine::UI::Button* ok = nullptr;
};

} // namespace

TEST_F(ControllerScriptTest, AClickIsARayAndATriggerPressOnTheControl) {
    int clicks = 0;
    auto counted = ok->onClick.Subscribe([&] { ++clicks; });
    auto* script = Run({R"(click "OK")", "press back"});
    ASSERT_TRUE(script->Done());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"down Select", "enter", "down", "up Select", "up", "click",
                                             "down Back", "up Back"}));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "Input | line 1: click \"OK\""));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "Input | end of script"));
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Warning).empty()) << logs.Joined();
}

TEST_F(ControllerScriptTest, WhatCannotBeDoneIsReportedOnceAndTheScriptGoesOn) {
    int clicks = 0;
    auto counted = ok->onClick.Subscribe([&] { ++clicks; });
    const double start = Engine::Time::time();
    Run({R"(click "Covered")", "click card 1", "type 1", "jump", R"(click "OK")"});
    EXPECT_EQ(clicks, 1) << "the last line still ran";
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Warning),
              (std::vector<std::string>{
                  R"(Input | line 1: click "Covered": it is covered by "Cover"; skipped)",
                  "Input | line 2: click card 1: no session card shows; skipped",
                  "Input | line 3: type 1: the virtual keyboard is not open; skipped",
                  R"(Input | line 4: "jump": unknown action; skipped)",
              }));
    // Each missing control is waited for before it is given up, on engine time.
    EXPECT_GE(Engine::Time::time() - start, 3 * ScriptedInput::clickTimeoutSeconds);
}

// The seat map's markers are found by their seat: the ray aims at the marker and pulls
// the trigger, as on any control.
TEST_F(ControllerScriptTest, ClickSeatAimsAtThatSeatsMarker) {
    auto* canvas = Engine::CurrentWorld().Find("Canvas");
    auto* marker = GameObject::Create("Seat marker 2", canvas);
    Engine::UI::RectTransform::Of(marker)->SetAnchoredPosition({-50, 40});
    Engine::UI::RectTransform::Of(marker)->SetSizeDelta({10, 10});
    marker->AddComponent<Engine::UI::Image>();
    marker->AddComponent<Recorder>()->log = &log;
    driver.Step();
    Run({"click seat 2", "click seat 3"});
    EXPECT_EQ(log, (std::vector<std::string>{"down Select", "enter", "down", "up Select", "up", "click"}));
    EXPECT_EQ(
        logs.Lines(Engine::LogLevel::Warning),
        std::vector<std::string>{"Input | line 2: click seat 3: the seat map shows no seat 3; skipped"});
}

TEST_F(ControllerScriptTest, WaitCountsEngineSeconds) {
    const double start = Engine::Time::time();
    Run({"wait 1.5", R"(click "OK")"});
    EXPECT_GE(Engine::Time::time() - start, 1.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 1);
}

TEST_F(ControllerScriptTest, LookTurnsTheHeadCameraAsAHeadTurns) {
    Run({"look 90 -10"});
    auto* head = Engine::Camera::main()->transform();
    EXPECT_TRUE(
        Engine::Quaternion::Approximately(head->localRotation(), Engine::Quaternion::Euler(-10, 90, 0)));
    EXPECT_NEAR(head->forward().x, std::cos(10.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Warning).empty()) << logs.Joined();
}
