#pragma once
// The headset platform of a participant's client, as the room carries it
// ("onAvatarPlatform"). The numbers travel on the wire and must stay.
#include <cstdint>

namespace Corvane {

enum class AppPlatform : std::int32_t { Unknown = 0, Meta = 1, Pico = 2 };

} // namespace Corvane
