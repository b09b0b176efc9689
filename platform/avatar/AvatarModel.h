#pragma once
// Avatar models as the avatar service delivers them: binary glTF (".glb")
// files, read into plain data (node names, transforms, meshes) and built
// into an engine object hierarchy.
//
// ParseGlb checks everything it reads: a file that is not a glb, is larger
// than the settings allow, has more nodes than the bound, or whose accessors
// point outside its buffers is refused with a reason; it never reads files
// named inside the model and never decodes its pictures. Parsing touches no
// engine object and may run on any thread; Instantiate builds the objects on
// the main thread, in the active scene (or under a parent).
//
// Space: glTF is right-handed; the engine is left-handed with Y up and +Z
// forward, so X is mirrored on the way in (positions, rotations, vertices)
// and the triangles' winding turned round.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math/Math.h"

namespace Engine {
class GameObject;
class Mesh;
} // namespace Engine

namespace Avatar {

struct AvatarModelLimits {
    // The largest file accepted, in bytes.
    std::size_t maxBytes = std::size_t{32} * 1024 * 1024;
    // More nodes than this and the file is refused.
    std::size_t maxNodes = 1024;
    // Vertices of all meshes together.
    std::size_t maxVertices = std::size_t{1} << 20;
};

// One node of the model: its name, local placement, children by index and
// its mesh (shared by the objects built from it), if any.
struct AvatarModelNode {
    std::string name;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    Engine::Vector3 scale = Engine::Vector3::one;
    std::vector<std::size_t> children;
    std::shared_ptr<const Engine::Mesh> mesh;
};

// A parsed model; immutable once made, so several imports may share it.
struct AvatarModelData {
    std::vector<AvatarModelNode> nodes;
    // The nodes at the top of the model's scene.
    std::vector<std::size_t> roots;
};

struct GlbParseResult {
    std::shared_ptr<const AvatarModelData> model; // null when refused
    std::string error;                            // why it was refused
};

GlbParseResult ParseGlb(std::span<const std::uint8_t> bytes, const AvatarModelLimits& limits = {});

// Builds the model's objects: a root object named name holding the model's
// top nodes, each node an object of its name with its placement and, for a
// node with a mesh, an Engine::MeshFilter sharing the mesh. Main thread.
Engine::GameObject* Instantiate(const AvatarModelData& model, std::string name,
                                Engine::GameObject* parent = nullptr);

} // namespace Avatar
