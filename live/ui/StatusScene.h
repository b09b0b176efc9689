#pragma once
// Builds the session scene's status parts: the dock's stream-status strip
// (UIHeadsetStats, five panels and the local statistics picture) and the
// floating session-status text (UISessionStatus), each narrated on the
// console while shown. The dock takes the strip in when it is built.
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::UI {

class UIHeadsetStats;
class UISessionStatus;

struct StatusObjects {
    UIHeadsetStats* headsetStats = nullptr;
    UISessionStatus* sessionStatus = nullptr;
};

StatusObjects BuildStatus(Engine::SceneBuildContext& ctx);

} // namespace Corvane::UI
