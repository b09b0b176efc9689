#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/Services.h"
#include "platform/framework/input/GlobalInputListener.h"
#include "platform/framework/input/InputSystem.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Framework::Input;
using Engine::GameObject;

namespace {

// Records each delivery as "<tag>:<event>[:used]" and optionally uses the event.
struct Recorder : Engine::ComponentT<Recorder>,
                  IInputHandler,
                  IInputChangedHandler<Engine::Vector2>,
                  ISourceStateHandler {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    bool use = false;
    bool throwOnDown = false;

    void Note(BaseInputEventData& e, const std::string& what) {
        log->push_back(tag + ":" + what + (e.Used() ? ":used" : ""));
        if (use)
            e.Use();
    }
    void OnInputDown(InputEventData& e) override {
        if (throwOnDown)
            throw std::runtime_error("handler failed");
        Note(e, "down");
    }
    void OnInputUp(InputEventData& e) override { Note(e, "up"); }
    void OnInputChanged(InputEventDataOf<Engine::Vector2>& e) override {
        Note(e, "changed(" + std::to_string(e.InputData.x) + ")");
    }
    void OnSourceDetected(SourceStateEventData& e) override { Note(e, "detected"); }
    void OnSourceLost(SourceStateEventData& e) override { Note(e, "lost"); }
};

struct Listener : Engine::ComponentT<Listener, GlobalInputListener>, IInputHandler {
    int downs = 0;
    void OnInputDown(InputEventData&) override { ++downs; }
    void OnInputUp(InputEventData&) override {}
};

class InputSystemTest : public ::testing::Test {
protected:
    Recorder* Add(GameObject* go, const std::string& tag) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        r->tag = tag;
        return r;
    }
    InputAction Select() { return *input.FindAction("Select"); }

    std::vector<std::string> log;
    Testing::FrameDriver driver;
    InputSystem input;
};

} // namespace

TEST_F(InputSystemTest, GlobalListenersInRegistrationOrderThenNearestFocusedHandler) {
    auto* objectListener = GameObject::Create("objectListener");
    Add(objectListener, "g1a");
    Add(objectListener, "g1b");
    auto* componentListener = Add(GameObject::Create("componentListener"), "g2");
    auto* root = GameObject::Create("root");
    Add(root, "root");
    auto* panel = GameObject::Create("panel", root);
    Add(panel, "panel");
    auto* label = GameObject::Create("label", panel); // no handler of its own

    input.RegisterHandler(componentListener);
    input.Register(objectListener);
    input.Register(objectListener); // twice: no effect
    auto controller = input.AddController("Right", Handedness::Right, ControllerType::OculusTouch);
    log.clear();
    controller->GetInputSource()->Pointers()[0]->SetFocusTarget(label);

    auto e = input.RaiseOnInputDown(controller->GetInputSource(), Handedness::Right, Select());
    EXPECT_EQ(log, (std::vector<std::string>{"g2:down", "g1a:down", "g1b:down", "panel:down"}))
        << "the search up from the focus stops at the first object with a handler";
    EXPECT_FALSE(e.Used());
    EXPECT_EQ(e.SourceId(), controller->GetInputSource()->SourceId());
    EXPECT_EQ(e.MixedRealityInputAction(), Select());
}

TEST_F(InputSystemTest, AUsedEventReachesEveryGlobalListenerButNoFocusedHandler) {
    auto* first = Add(GameObject::Create("first"), "first");
    auto* second = Add(GameObject::Create("second"), "second");
    auto* focused = GameObject::Create("focused");
    Add(focused, "focused");
    first->use = true;
    input.RegisterHandler(first);
    input.RegisterHandler(second);
    auto source = input.RequestNewInputSource("Gaze", InputSourceType::Head);
    source->Pointers()[0]->SetFocusTarget(focused);

    auto e =
        input.RaisePositionInputChanged(source, Handedness::None, *input.FindAction("Thumbstick"), {0.5f, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"first:changed(0.500000)", "second:changed(0.500000):used"}));
    EXPECT_TRUE(e.Used()) << "the caller sees the event as used";
}

TEST_F(InputSystemTest, FocusedHandlerThatUsesTheEventStopsTheOtherPointers) {
    auto source = input.RequestNewInputSource("Hand", InputSourceType::Hand, 2);
    auto* a = GameObject::Create("a");
    Add(a, "a")->use = true;
    auto* b = GameObject::Create("b");
    Add(b, "b");
    source->Pointers()[0]->SetFocusTarget(a);
    source->Pointers()[1]->SetFocusTarget(b);
    auto e = input.RaiseOnInputUp(source, Handedness::Left, Select());
    EXPECT_EQ(log, (std::vector<std::string>{"a:up"}));
    EXPECT_TRUE(e.Used());

    log.clear();
    source->Pointers()[0]->SetFocusTarget(b); // both pointers on one object: delivered once
    input.RaiseOnInputUp(source, Handedness::Left, Select());
    EXPECT_EQ(log, (std::vector<std::string>{"b:up"}));
}

TEST_F(InputSystemTest, GlobalAndFocusedAtOnceHearsTheEventOnce) {
    auto* both = GameObject::Create("both");
    auto* r = Add(both, "both");
    input.RegisterHandler(r);
    auto source = input.RequestNewInputSource("Right", InputSourceType::Controller);
    source->Pointers()[0]->SetFocusTarget(both);
    input.RaiseOnInputDown(source, Handedness::Right, Select());
    EXPECT_EQ(log, (std::vector<std::string>{"both:down"}));
}

TEST_F(InputSystemTest, DisabledRemovedAndFailingHandlersAreSkippedOrLogged) {
    Testing::LogCapture logs;
    auto* thrower = Add(GameObject::Create("thrower"), "thrower");
    thrower->throwOnDown = true;
    auto* disabled = Add(GameObject::Create("disabled"), "disabled");
    disabled->SetEnabled(false);
    auto* gone = GameObject::Create("gone");
    auto* goneHandler = Add(gone, "gone");
    auto* last = Add(GameObject::Create("last"), "last");
    for (auto* h : {thrower, disabled, goneHandler, last})
        input.RegisterHandler(h);
    GameObject::DestroyImmediate(gone);

    auto source = input.RequestNewInputSource("Right", InputSourceType::Controller);
    input.RaiseOnInputDown(source, Handedness::Right, Select());
    EXPECT_EQ(log, (std::vector<std::string>{"last:down"}));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Exception, "handler failed"));
    EXPECT_EQ(input.GlobalListenerCount(), 3u) << "a destroyed listener drops out";

    log.clear();
    input.UnregisterHandler(last);
    input.RaiseOnInputDown(source, Handedness::Right, Select());
    EXPECT_TRUE(log.empty());
}

TEST_F(InputSystemTest, ControllersAreDetectedAndLostWithTheirSource) {
    auto* watcher = Add(GameObject::Create("watcher"), "watcher");
    input.RegisterHandler(watcher);
    auto left = input.AddController("Left", Handedness::Left, ControllerType::OculusTouch);
    auto right = input.AddController("Right", Handedness::Right, ControllerType::PicoG24K);
    EXPECT_EQ(log, (std::vector<std::string>{"watcher:detected", "watcher:detected"}));
    ASSERT_EQ(input.DetectedControllers().size(), 2u);
    EXPECT_NE(left->GetInputSource()->SourceId(), right->GetInputSource()->SourceId());
    EXPECT_EQ(input.FindController(right->GetInputSource()->SourceId()), right);
    EXPECT_EQ(right->GetControllerType(), ControllerType::PicoG24K);

    Pointer* pointer = right->GetInputSource()->Pointers()[0].get();
    auto* header = GameObject::Create("header");
    pointer->SetFocusTarget(header);
    pointer->SetFocusLocked(true);
    EXPECT_FALSE(pointer->SetFocusTarget(nullptr)) << "a locked pointer keeps its focus";
    EXPECT_EQ(pointer->FocusTarget(), header);

    log.clear();
    auto lost = input.RaiseSourceLost(right->GetInputSource());
    EXPECT_EQ(log, (std::vector<std::string>{"watcher:lost"}));
    EXPECT_EQ(lost.GetController(), right) << "handlers can still tell which controller went";
    EXPECT_EQ(input.DetectedControllers().size(), 1u);
    EXPECT_EQ(input.FindController(right->GetInputSource()->SourceId()), nullptr);
    EXPECT_FALSE(pointer->IsFocusLocked());

    log.clear();
    input.RaiseSourceLost(right->GetInputSource());
    input.RaiseSourceDetected(left->GetInputSource(), left);
    EXPECT_TRUE(log.empty()) << "losing twice or detecting a detected source raises nothing";
}

TEST_F(InputSystemTest, GlobalListenerComponentRegistersWhileEnabled) {
    auto* go = GameObject::Create("listener");
    auto* listener = go->AddComponent<Listener>();
    EXPECT_TRUE(listener->IsRegistered());
    auto source = input.RequestNewInputSource("Right", InputSourceType::Controller);
    input.RaiseOnInputDown(source, Handedness::Right, Select());
    EXPECT_EQ(listener->downs, 1);

    listener->SetEnabled(false);
    input.RaiseOnInputDown(source, Handedness::Right, Select());
    EXPECT_EQ(listener->downs, 1);
    EXPECT_EQ(input.GlobalListenerCount(), 0u);
    listener->SetEnabled(true);
    input.RaiseOnInputDown(source, Handedness::Right, Select());
    EXPECT_EQ(listener->downs, 2);
}

TEST(InputSystemLate, ListenerEnabledBeforeTheInputSystemRegistersWhenItStarts) {
    Testing::FrameDriver driver;
    auto* listener = GameObject::Create("listener")->AddComponent<Listener>();
    EXPECT_FALSE(listener->IsRegistered());
    InputSystem input;
    driver.Step();
    EXPECT_TRUE(listener->IsRegistered());
    input.RaiseOnInputDown(input.RequestNewInputSource("s", InputSourceType::Other), Handedness::None,
                           *input.FindAction("Select"));
    EXPECT_EQ(listener->downs, 1);
}

TEST(InputActions, DefaultProfileAndTheEmptyAction) {
    InputSystem input;
    auto select = input.FindAction("Select");
    ASSERT_TRUE(select);
    EXPECT_EQ(select->Id(), 1u);
    EXPECT_EQ(select->AxisConstraint(), AxisType::Digital);
    for (const char* name : {"Menu", "Back", "Teleport", "Thumbstick", "Touchpad", "Grip", "Trigger"})
        EXPECT_TRUE(input.FindAction(name)) << name;
    EXPECT_FALSE(input.FindAction("select")) << "names compare ordinally";
    EXPECT_FALSE(InputAction::None() == *select);
    EXPECT_EQ(InputAction(), InputAction::None()) << "an unset action is the empty one";
    EXPECT_FALSE(InputAction(1, "Other") == *select);
}

TEST(InputSystemService, TheRegistryHoldsItAndLookupsFindIt) {
    Testing::FrameDriver driver;
    Framework::ServiceRegistry registry;
    auto* input = registry.RegisterService<InputSystem>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Name(), "InputSystem");
    EXPECT_EQ(Framework::Services::TryGet<InputSystem>(), input);
    EXPECT_EQ(InputSystem::Current(), input);
}
