#pragma once
// Builds the session scene's chat: the chat client component (reused when
// one survived an earlier session), the session's chat, the chat window on
// the UI kit's window frame with the scene's shared keyboard, and the chat
// icon's notifier. Without an installed UI kit only the chat itself is built.
namespace Engine {
class SceneBuildContext;
}

namespace Nuvok::VirtualTour {

void BuildChat(Engine::SceneBuildContext& ctx);

} // namespace Nuvok::VirtualTour
