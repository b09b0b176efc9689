#pragma once

namespace Corvane::UI {

// When a CameraRigTagalong moves its object in front of the user.
enum class TagalongMode {
    Auto = 0,   // every frame
    Manual = 1, // only when its owner calls UpdateTagalong
    Once = 2,   // once, when it starts
};

} // namespace Corvane::UI
