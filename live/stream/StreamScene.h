#pragma once
// The session scene's stream sphere: the player of the guide's 360-degree
// stream with its fading sphere, on the conference of the scene.
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::WebRTC {

void BuildStream(Engine::SceneBuildContext& ctx);

} // namespace Corvane::WebRTC
