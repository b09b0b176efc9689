#pragma once
// Render layers of the scenes.
namespace Nuvok::VirtualTour {

struct ConstatntsLayers {
    // Participants' avatars.
    static constexpr int CONST_LAYER_USER_AVARTARS = 11;
    // UI aimed at one user.
    static constexpr int CONST_LAYER_TARGET_USER_UI = 12;
    // Objects the headset view leaves out.
    static constexpr int CONST_LAYER_VR_IGNORE = 15;
};

} // namespace Nuvok::VirtualTour
