#pragma once
// The physical keyboard, for the few controls that read it (Tab to move the
// focus, Shift, Space, Enter, Backspace, typed text). Nothing reads a real
// keyboard here: tests set the state.
//
// A change becomes visible to the frame after it is made: a key set down
// between frames reads GetKeyDown() true during the whole next frame (and
// GetKey() true from the moment it is set); text typed between frames is
// inputString() during the next frame only. Main thread only; process-wide
// state, so tests call Reset() in their fixture.
#include <cstdint>
#include <string>

namespace Framework::Input {

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    KeypadEnter,
    Escape,
    Space,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Count
};

class Keyboard {
public:
    static void SetKey(KeyCode key, bool down);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Either Shift key held.
    static bool ShiftHeld() { return GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift); }

    // Typed text, UTF-8; "\b" stands for a backspace and "\n" for Enter, as
    // typed text does in the engine.
    static void Type(const std::string& text);
    static std::string inputString();

    static void Reset();
};

} // namespace Framework::Input
