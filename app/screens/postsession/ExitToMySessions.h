#pragma once
// The exit of the post-session notices: a click sound at the panel, the panel
// closed, and the my-sessions scene loaded when a scene service runs (else the
// panel just closes).
#include <memory>

namespace Engine {
class AudioClip;
class Component;
} // namespace Engine

namespace Corvane::Sessions::UI {

void ExitToMySessions(Engine::Component& panel, const std::shared_ptr<Engine::AudioClip>& clickSFX);

} // namespace Corvane::Sessions::UI
