#pragma once
// Builds the session scene's in-session coordinator over the panels the
// scene already has (its toast and shared dialog, the chat window, the seat
// map), and makes it the session's ISessionUI. Runs after the other live
// builders of the scene.
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::UI {

class UISession;

UISession* BuildSessionUI(Engine::SceneBuildContext& ctx);

} // namespace Corvane::UI
