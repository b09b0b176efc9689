#pragma once
// The key groups of the in-world keyboards; the value is the group's index in
// a keyboard's list of group objects.
namespace Corvane::UI {

enum class KeyGroup { Uppercase = 0, Lowercase = 1, Symbols = 2 };

} // namespace Corvane::UI
