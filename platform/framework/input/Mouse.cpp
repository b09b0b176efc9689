#include "platform/framework/input/Mouse.h"

#include <array>

#include "platform/framework/input/InputFrame.h"

namespace Framework::Input {
namespace {
using detail::ButtonState;
using detail::NextFrame;
using detail::ThisFrame;

struct State {
    std::array<ButtonState, 3> buttons{};
    Engine::Vector2 position;
    Engine::Vector2 scroll;
    std::int64_t scrollFrame = -1;
};

State& S() {
    static State state;
    return state;
}

ButtonState* Button(int button) {
    if (button < 0 || button >= static_cast<int>(S().buttons.size()))
        return nullptr;
    return &S().buttons[static_cast<std::size_t>(button)];
}

} // namespace

void Mouse::SetButton(int button, bool down) {
    if (auto* b = Button(button))
        b->Set(down);
}

bool Mouse::GetMouseButton(int button) {
    auto* b = Button(button);
    return b && b->held;
}

bool Mouse::GetMouseButtonDown(int button) {
    auto* b = Button(button);
    return b && b->downFrame == ThisFrame();
}

bool Mouse::GetMouseButtonUp(int button) {
    auto* b = Button(button);
    return b && b->upFrame == ThisFrame();
}

Engine::Vector2 Mouse::position() {
    return S().position;
}
void Mouse::SetPosition(Engine::Vector2 value) {
    S().position = value;
}

void Mouse::Scroll(Engine::Vector2 delta) {
    // Scrolls made before one frame add up; a later frame starts from zero.
    if (S().scrollFrame != NextFrame())
        S().scroll = Engine::Vector2::zero;
    S().scroll += delta;
    S().scrollFrame = NextFrame();
}

Engine::Vector2 Mouse::scrollDelta() {
    return S().scrollFrame == ThisFrame() ? S().scroll : Engine::Vector2::zero;
}

void Mouse::Reset() {
    S() = State{};
}

} // namespace Framework::Input
