#pragma once
// The humanoid avatar models the local services serve in place of the avatar
// service's: binary glTF files made in code with tinygltf's writer, each with
// a thumbnail picture. Their node names are those the guest application looks
// for: the hands mesh ("Wolf3D.Avatar_Renderer_Hands" on one model,
// "Wolf3D_Hands" on the others) and the joints under "Armature" ("Hips",
// "Spine", "Neck", "Head", "LeftEye", "RightEye", "Jaw", "LeftHand",
// "RightHand" and the arm joints between).
//
// Tests make variants (more nodes, other hands) through AvatarModelOptions.
// Threads: pure functions, safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct AvatarModelOptions {
    // Name of the node holding the hands mesh; empty: no hands.
    std::string handsNode = "Wolf3D_Hands";
    // Colour of the thumbnail, 0xRRGGBB.
    std::uint32_t colour = 0x5080c0;
    // Empty nodes added under "Armature" (tests of the node bound).
    std::size_t extraNodes = 0;
};

struct DemoAvatar {
    // The file name without ".glb": served at /avatars/NAME.glb and /avatars/NAME.png.
    std::string name;
    AvatarModelOptions options;
};

// The local avatar host's models, in the order the guest lists them.
const std::vector<DemoAvatar>& DemoAvatars();

// The model's glb bytes.
std::string MakeAvatarGlb(const AvatarModelOptions& options = {});
// A 64 x 64 PNG thumbnail in the model's colour.
std::string MakeAvatarThumbnailPng(const AvatarModelOptions& options = {});

} // namespace Tools
