#pragma once
// The presentation windows of the session scene, built in code: a flat
// picture, a 360-degree picture, a flat video, a 360-degree video and a
// participant's stream window, each a floating
// frame of the UI kit with its content, a progress indicator, a fade, a
// tag-along and its narration on the console. Without the UI kit the windows
// are built without frames (they take requests and show nothing). Main
// thread only.
namespace Engine {
class GameObject;
}

namespace Corvane::Presenting::UI {

// The windows under parent, each woken once its parts are in place.
void BuildPresentationWindows(Engine::GameObject* parent);

} // namespace Corvane::Presenting::UI
