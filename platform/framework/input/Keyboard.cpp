#include "platform/framework/input/Keyboard.h"

#include <array>
#include <vector>

#include "platform/framework/input/InputFrame.h"

namespace Framework::Input {
namespace {

using detail::ButtonState;
using detail::NextFrame;
using detail::ThisFrame;

struct TypedChunk {
    std::int64_t frame;
    std::string text;
};

struct State {
    std::array<ButtonState, static_cast<std::size_t>(KeyCode::Count)> keys{};
    std::vector<TypedChunk> typed;
};

State& S() {
    static State state;
    return state;
}

ButtonState* Key(KeyCode key) {
    auto index = static_cast<std::size_t>(key);
    if (key == KeyCode::None || index >= S().keys.size())
        return nullptr;
    return &S().keys[index];
}

} // namespace

void Keyboard::SetKey(KeyCode key, bool down) {
    if (auto* k = Key(key))
        k->Set(down);
}

bool Keyboard::GetKey(KeyCode key) {
    auto* k = Key(key);
    return k && k->held;
}

bool Keyboard::GetKeyDown(KeyCode key) {
    auto* k = Key(key);
    return k && k->downFrame == ThisFrame();
}

bool Keyboard::GetKeyUp(KeyCode key) {
    auto* k = Key(key);
    return k && k->upFrame == ThisFrame();
}

void Keyboard::Type(const std::string& text) {
    auto& typed = S().typed;
    std::erase_if(typed, [](const TypedChunk& c) { return c.frame < ThisFrame(); });
    typed.push_back({NextFrame(), text});
}

std::string Keyboard::inputString() {
    std::string out;
    for (auto& c : S().typed)
        if (c.frame == ThisFrame())
            out += c.text;
    return out;
}

void Keyboard::Reset() {
    S().keys = {};
    S().typed.clear();
}

} // namespace Framework::Input
