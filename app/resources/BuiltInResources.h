#pragma once
// Text resources compiled into the program, found by name as the engine finds
// its built-in assets: "config" is the application configuration read when
// the persistent data folder holds no config.json. The data lives in
// app/resources/ and is embedded at build time, so the program needs no file
// beside it for them. Any thread.
#include <optional>
#include <string_view>

namespace Corvane::BuiltInResources {

// The resource's text; none for a name that is not built in.
std::optional<std::string_view> Find(std::string_view name);

// Lets the configuration reader read the built-in "config".
void Install();

} // namespace Corvane::BuiltInResources
