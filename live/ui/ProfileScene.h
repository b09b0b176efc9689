#pragma once
// Builds the session scene's profile window on the UI kit's window frame,
// with the scene's shared keyboard and one preview per selectable avatar of
// the avatar service (its picture, under a veil named "avatarIconOverlay"
// for the side spots). The window is built closed; the session's coordinator
// finds it through CanvasAvatarSetup::Instance. Without an installed UI kit
// nothing is built.
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::UI {

class CanvasAvatarSetup;

// The window, or null without a UI kit.
CanvasAvatarSetup* BuildProfileWindow(Engine::SceneBuildContext& ctx);

} // namespace Corvane::UI
