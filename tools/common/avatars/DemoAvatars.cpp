/*
 * Builds small box-shaped humanoids as binary glTF, and draws matching thumbnails as PNG.
 * MakeAvatarGlb feeds a fixed joint table and a few boxes to a Builder, which appends nodes,
 * meshes and raw geometry to one tinygltf model; the finished model is then serialised to a
 * string. Parts refer to each other by index, so nodes are added and not removed or reordered. The
 * meshes have no skin: they stand beside the skeleton in the scene, placed to match its rest pose.
 */
#include "tools/common/avatars/DemoAvatars.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include <tiny_gltf.h>

#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"

namespace Tools {

namespace {

// One row of the skeleton table. A parent's row must come before its children's, because
// MakeAvatarGlb looks the parent up among the nodes it has already made.
struct Joint {
    const char* name;
    int parent; // index into the table, -1 under "Armature"
    float x, y, z;
};

// glTF space (right-handed, Y up, the avatar facing +Z, its left at +X),
// positions relative to the parent joint, in metres.
constexpr Joint kJoints[] = {
    {"Hips", -1, 0.0f, 0.95f, 0.0f},         // 0
    {"Spine", 0, 0.0f, 0.15f, 0.0f},         // 1
    {"Neck", 1, 0.0f, 0.45f, 0.0f},          // 2
    {"Head", 2, 0.0f, 0.1f, 0.0f},           // 3
    {"LeftEye", 3, 0.03f, 0.07f, 0.08f},     // 4
    {"RightEye", 3, -0.03f, 0.07f, 0.08f},   // 5
    {"Jaw", 3, 0.0f, 0.0f, 0.05f},           // 6
    {"LeftShoulder", 1, 0.05f, 0.35f, 0.0f}, // 7
    {"LeftArm", 7, 0.12f, 0.0f, 0.0f},       // 8
    {"LeftForeArm", 8, 0.26f, 0.0f, 0.0f},   // 9
    {"LeftHand", 9, 0.25f, 0.0f, 0.0f},      // 10
    {"RightShoulder", 1, -0.05f, 0.35f, 0.0f},
    {"RightArm", 11, -0.12f, 0.0f, 0.0f},
    {"RightForeArm", 12, -0.26f, 0.0f, 0.0f},
    {"RightHand", 13, -0.25f, 0.0f, 0.0f},
};

// An axis-aligned box: its centre, then half its size along each axis, so hy = 0.45 makes a box
// 0.9 high.
struct Box {
    float cx, cy, cz, hx, hy, hz;
};

// Collects the model, with all geometry in buffer 0. The Add methods return an index into the
// model's vectors; indices stay valid as those vectors grow, where references might not.
class Builder {
public:
    tinygltf::Model model;

    Builder() {
        model.asset.version = "2.0";
        model.asset.generator = "corvane local avatar host";
        // AddAccessor writes to buffers[0], so that buffer has to exist from the start.
        model.buffers.emplace_back();
    }

    // One mesh of boxes, as a node of its own.
    int AddMeshNode(const std::string& name, const std::vector<Box>& boxes) {
        std::vector<float> positions;
        std::vector<std::uint16_t> indices;
        for (const auto& b : boxes) {
            // Number of the box's first vertex: the second box starts at 24 / 3 = 8. Indices are
            // 16-bit, so a mesh must stay under 8,192 boxes.
            const auto base = static_cast<std::uint16_t>(positions.size() / 3);
            // The bits of i choose the corner: 1 for +x, 2 for +y, 4 for +z. Corner 5 (binary 101)
            // is at +hx, -hy, +hz.
            for (int i = 0; i < 8; ++i) {
                positions.push_back(b.cx + ((i & 1) ? b.hx : -b.hx));
                positions.push_back(b.cy + ((i & 2) ? b.hy : -b.hy));
                positions.push_back(b.cz + ((i & 4) ? b.hz : -b.hz));
            }
            // Counter-clockwise seen from outside, as glTF wants.
            static constexpr std::uint16_t faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            // Twelve triangles, two per side, shifted to this box's corners: face index 3 becomes
            // 11 in the second box.
            for (auto f : faces)
                indices.push_back(static_cast<std::uint16_t>(base + f));
        }
        tinygltf::Primitive primitive;
        // One box gives 24 floats: 96 bytes and a count of 8 vertices, as the count is in whole
        // vectors, not floats.
        primitive.attributes["POSITION"] =
            AddAccessor(positions.data(), positions.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT,
                        TINYGLTF_TYPE_VEC3, positions.size() / 3, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.indices = AddAccessor(indices.data(), indices.size() * sizeof(std::uint16_t),
                                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                        indices.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        tinygltf::Mesh mesh;
        mesh.name = name;
        mesh.primitives.push_back(std::move(primitive));
        model.meshes.push_back(std::move(mesh));
        tinygltf::Node node;
        node.name = name;
        node.mesh = static_cast<int>(model.meshes.size() - 1);
        return AddNode(std::move(node));
    }

    int AddNode(tinygltf::Node node) {
        model.nodes.push_back(std::move(node));
        return static_cast<int>(model.nodes.size() - 1);
    }

private:
    int AddAccessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count,
                    int target) {
        auto& buffer = model.buffers[0].data;
        // Every view starts on a four-byte boundary.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        // Taken after the padding, so the view starts at the data itself and byteLength leaves the
        // padding out.
        const std::size_t offset = buffer.size();
        // Growing the buffer may move it, so the address for the copy is fetched only afterwards.
        buffer.resize(offset + bytes);
        std::memcpy(buffer.data() + offset, data, bytes);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = bytes;
        view.target = target;
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        if (type == TINYGLTF_TYPE_VEC3) {
            // glTF asks for the bounds of positions.
            const auto* p = static_cast<const float*>(data);
            // The bounds start from the first position, so there must be at least one: AddMeshNode
            // needs a list with at least one box.
            accessor.minValues = {p[0], p[1], p[2]};
            accessor.maxValues = {p[0], p[1], p[2]};
            for (std::size_t i = 0; i < count; ++i)
                for (std::size_t k = 0; k < 3; ++k) {
                    accessor.minValues[k] = std::min<double>(accessor.minValues[k], p[i * 3 + k]);
                    accessor.maxValues[k] = std::max<double>(accessor.maxValues[k], p[i * 3 + k]);
                }
        }
        model.accessors.push_back(std::move(accessor));
        return static_cast<int>(model.accessors.size() - 1);
    }
};

} // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Each row gives the name, then the hands node, the thumbnail colour and the number of
// extra nodes.
const std::vector<DemoAvatar>& DemoAvatars() {
    static const std::vector<DemoAvatar> avatars = {
        {"harbour", {"Wolf3D.Avatar_Renderer_Hands", 0x3d7ab8, 0}},
        {"meadow", {"Wolf3D_Hands", 0x5aa050, 0}},
        {"ember", {"Wolf3D_Hands", 0xc0603a, 0}},
    };
    return avatars;
}

// Adds the armature, the joints, the extra nodes and finally the meshes. Armature is thus node 0
// and the joints are 1 to 15, whatever the options say; only the mesh nodes shift with extraNodes.
std::string MakeAvatarGlb(const AvatarModelOptions& options) {
    Builder b;
    tinygltf::Node armature;
    armature.name = "Armature";
    const int armatureIndex = b.AddNode(armature);
    // Maps a table row to its node index. Neck names row 1 as its parent, and jointIndex[1] is 2,
    // the node of Spine.
    std::vector<int> jointIndex;
    for (const auto& joint : kJoints) {
        tinygltf::Node node;
        node.name = joint.name;
        node.translation = {joint.x, joint.y, joint.z};
        const int index = b.AddNode(std::move(node));
        jointIndex.push_back(index);
        const int parent =
            joint.parent < 0 ? armatureIndex : jointIndex[static_cast<std::size_t>(joint.parent)];
        // The parent is looked up by index after AddNode, since adding a node may reallocate the
        // vector.
        b.model.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
    }
    for (std::size_t i = 0; i < options.extraNodes; ++i) {
        tinygltf::Node node;
        node.name = "Extra" + std::to_string(i);
        const int index = b.AddNode(std::move(node));
        b.model.nodes[static_cast<std::size_t>(armatureIndex)].children.push_back(index);
    }
    tinygltf::Scene scene;
    scene.name = "Scene";
    scene.nodes.push_back(armatureIndex);
    // The torso spans heights 0.9 to 1.6 and the legs 0 to 0.9, so the figure stands on the ground
    // and the parts meet at the hips.
    scene.nodes.push_back(b.AddMeshNode("Wolf3D_Body", {{0.0f, 1.25f, 0.0f, 0.18f, 0.35f, 0.1f},
                                                        {0.1f, 0.45f, 0.0f, 0.07f, 0.45f, 0.07f},
                                                        {-0.1f, 0.45f, 0.0f, 0.07f, 0.45f, 0.07f}}));
    // Centred on the Head joint, whose height adds up to 0.95 + 0.15 + 0.45 + 0.1 = 1.65.
    scene.nodes.push_back(b.AddMeshNode("Wolf3D_Head", {{0.0f, 1.65f, 0.0f, 0.09f, 0.12f, 0.1f}}));
    // The hand boxes sit on the hand joints: x is 0.05 + 0.12 + 0.26 + 0.25 = 0.68 and y is 0.95 +
    // 0.15 + 0.35 = 1.45. A change to the arm rows of the table needs the same change here.
    if (!options.handsNode.empty())
        scene.nodes.push_back(b.AddMeshNode(options.handsNode, {{0.68f, 1.45f, 0.0f, 0.05f, 0.04f, 0.08f},
                                                                {-0.68f, 1.45f, 0.0f, 0.05f, 0.04f, 0.08f}}));
    b.model.scenes.push_back(std::move(scene));
    b.model.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The last two arguments turn pretty-printing off and choose the binary container, so the
    // geometry travels inside the result.
    if (!writer.WriteGltfSceneToStream(&b.model, out, false, true))
        throw std::runtime_error("the avatar model could not be written");
    return out.str();
}

std::string MakeAvatarThumbnailPng(const AvatarModelOptions& options) {
    auto texture = Engine::Texture2D::Create(64, 64);
    // Each cast keeps the low eight bits: 0x3d7ab8 gives red 0x3d, green 0x7a and blue 0xb8.
    const Engine::Color32 background(static_cast<std::uint8_t>(options.colour >> 16),
                                     static_cast<std::uint8_t>(options.colour >> 8),
                                     static_cast<std::uint8_t>(options.colour), 255);
    const Engine::Color32 face(240, 220, 200, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A disc of radius 14 around (32, 26), tested on squared distances to avoid a root.
            // The edge is exclusive: dx = 13, dy = 0 gives 169 < 196 and is face, while dx = 14
            // gives 196 and is background.
            const int dx = x - 32;
            const int dy = y - 26;
            texture->SetPixel32(x, y, dx * dx + dy * dy < 14 * 14 ? face : background);
        }
    auto png = Engine::ImageConversion::EncodeToPNG(*texture);
    // The string serves as a byte container; the range constructor keeps zero bytes, which PNG
    // data contains.
    return std::string(png.begin(), png.end());
}

} // namespace Tools
