/*
 * Turns the bytes of a glb file into an AvatarModelData, and that into engine objects. ParseGlb
 * checks size and header, lets tinygltf read the structure, then walks the nodes: ReadPlacement
 * fills each transform, and Reader copies vertices and triangles out of the raw buffers after
 * Locate has checked their bounds. Links between nodes are proved to form a tree before the roots
 * are chosen. Instantiate later walks the same indices from the roots down through Build.
 * Mirroring happens during parsing, so building uses the stored values as they are.
 */
#include "platform/avatar/AvatarModel.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Avatar {

namespace {

// Pictures are the renderer's business, and there is none here: they are
// neither decoded nor kept.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // True lets the load go on; false would make tinygltf refuse the whole model over a picture.
    return true;
}

// A model never reaches into the file system: a buffer or picture named by a
// path is refused.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string NoExpand(const std::string& path, void*) {
    return path;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    if (err)
        *err += "external files are not read";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Puts the lowest byte first, as glb stores it, whatever the host's byte order: 02 00 00 00 gives
// 2. The caller must have made sure that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool Finite(double v) {
    return std::isfinite(v);
}

// NaN and infinities become zero as well, so one bad number in the file does not spread through
// the transforms computed from it.
float ToFloat(double v) {
    // Out-of-range values would be infinite as floats.
    if (!Finite(v) || std::fabs(v) > 1e30)
        return 0.0f;
    return static_cast<float>(v);
}

Engine::Vector3 Mirror(Engine::Vector3 v) {
    return {-v.x, v.y, v.z};
}

// Mirroring X keeps the sense of a turn about X and reverses turns about Y and Z, hence the two
// changed signs: a quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
// Normalized because the file's quaternion need not have unit length.
Engine::Quaternion Mirror(Engine::Quaternion q) {
    return Engine::Quaternion::Normalize({q.x, -q.y, -q.z, q.w});
}

// Copies geometry out of the parsed file's buffers. It keeps references only, so the model and the
// limits must outlive it. Its methods report a failure by their return value and put the reason in
// error.
class Reader {
public:
    Reader(const tinygltf::Model& model, const AvatarModelLimits& limits) : model(model), limits(limits) {}

    // Where an accessor's elements lie in its buffer: false (with the reason)
    // when any of them would fall outside it.
    bool Locate(int index, int componentType, int type, std::size_t elementBytes, const std::uint8_t*& base,
                std::size_t& stride, std::size_t& count, std::string& error) const {
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
            error = fmt::format("accessor {0} does not exist", index);
            return false;
        }
        const auto& accessor = model.accessors[static_cast<std::size_t>(index)];
        if (accessor.componentType != componentType || accessor.type != type) {
            error = fmt::format("accessor {0} has an unexpected type", index);
            return false;
        }
        // A sparse accessor keeps replacement values in a separate place, which a plain walk by
        // base and stride would miss.
        if (accessor.sparse.isSparse) {
            error = fmt::format("accessor {0} is sparse", index);
            return false;
        }
        if (accessor.bufferView < 0 ||
            static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
            error = fmt::format("accessor {0} has no buffer view", index);
            return false;
        }
        const auto& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
            error = fmt::format("buffer view {0} has no buffer", accessor.bufferView);
            return false;
        }
        const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)];
        count = accessor.count;
        // Three times the vertex bound, because index accessors come through here too: the default
        // 1048576 vertices allow 3145728 elements. ReadMesh applies the vertex bound itself.
        if (count > limits.maxVertices * 3) {
            error = fmt::format("accessor {0} has too many elements", index);
            return false;
        }
        // A stride of zero means tightly packed elements, so positions then follow each other
        // every 12 bytes. A longer stride steps over data interleaved with them.
        stride = view.byteStride ? view.byteStride : elementBytes;
        if (stride < elementBytes) {
            error =
                fmt::format("buffer view {0} has a stride shorter than its elements", accessor.bufferView);
            return false;
        }
        const std::uint64_t viewEnd = std::uint64_t(view.byteOffset) + view.byteLength;
        const std::uint64_t start = std::uint64_t(view.byteOffset) + accessor.byteOffset;
        // The last element needs its own bytes, not a full stride: three 12-byte elements at
        // stride 24 from offset 100 end at 100 + 48 + 12 = 160. An empty accessor is taken apart
        // because count - 1 would wrap round.
        const std::uint64_t end =
            count == 0 ? start : start + std::uint64_t(count - 1) * stride + elementBytes;
        // Both comparisons are needed: the view must lie in the buffer, and the elements in the
        // view. Against the buffer alone, an accessor could run on into a neighbouring view's
        // bytes.
        if (viewEnd > buffer.data.size() || end > viewEnd) {
            error = fmt::format("accessor {0} reaches outside its buffer", index);
            return false;
        }
        base = buffer.data.data() + start;
        return true;
    }

    // Appends to out, so the primitives of a mesh follow one another in one list. Positions and
    // normals both come through here, as mirroring changes the same sign in each. Locate runs
    // before out is touched, so a refused accessor adds nothing.
    bool ReadVec3(int index, std::vector<Engine::Vector3>& out, std::string& error) const {
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0;
        std::size_t count = 0;
        if (!Locate(index, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12, base, stride, count, error))
            return false;
        out.reserve(out.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            float v[3];
            // Copied rather than read through a float pointer, because the file's offsets need not
            // be aligned for a float.
            std::memcpy(v, base + i * stride, sizeof v);
            out.push_back(Mirror(Engine::Vector3(ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2]))));
        }
        return true;
    }

    // Indices in the file count from their own primitive's first vertex; firstVertex shifts them
    // into the mesh's joined list. With firstVertex 100, the triangle 0, 1, 2 is stored as 100,
    // 102, 101. A failure may leave earlier triangles in out, which ReadMesh then drops with the
    // whole mesh.
    bool ReadIndices(int index, std::size_t firstVertex, std::size_t vertexCount, std::vector<int>& out,
                     std::string& error) const {
        // Checked here as well as in Locate, because the component type is looked up before Locate
        // is called.
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
            error = fmt::format("accessor {0} does not exist", index);
            return false;
        }
        const int componentType = model.accessors[static_cast<std::size_t>(index)].componentType;
        std::size_t size = 0;
        switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            error = fmt::format("accessor {0} holds no indices", index);
            return false;
        }
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0;
        std::size_t count = 0;
        if (!Locate(index, componentType, TINYGLTF_TYPE_SCALAR, size, base, stride, count, error))
            return false;
        // The loop takes three indices at a time, so a leftover one or two would make it read past
        // the last element.
        if (count % 3 != 0) {
            error = fmt::format("accessor {0} does not hold whole triangles", index);
            return false;
        }
        for (std::size_t i = 0; i < count; i += 3) {
            std::uint32_t tri[3];
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint8_t* p = base + (i + k) * stride;
                std::uint32_t value = 0;
                if (size == 1) {
                    value = p[0];
                } else if (size == 2) {
                    std::uint16_t v16;
                    std::memcpy(&v16, p, 2);
                    value = v16;
                } else {
                    std::memcpy(&value, p, 4);
                }
                // Compared before the shift and with this primitive's vertices only, so an index
                // cannot land on another primitive's vertex.
                if (value >= vertexCount) {
                    error = fmt::format("accessor {0} names a vertex that does not exist", index);
                    return false;
                }
                tri[k] = value;
            }
            // Mirroring X turns the winding round; swapping two corners turns it back.
            out.push_back(static_cast<int>(firstVertex + tri[0]));
            out.push_back(static_cast<int>(firstVertex + tri[2]));
            out.push_back(static_cast<int>(firstVertex + tri[1]));
        }
        return true;
    }

    // Joins the mesh's triangle primitives into one engine mesh. The caller must have checked
    // index. Null means failure, with error set; a mesh whose primitives are all skipped comes
    // back empty instead. totalVertices runs on from mesh to mesh, which makes the bound hold for
    // the model as a whole.
    std::shared_ptr<const Engine::Mesh> ReadMesh(int index, std::size_t& totalVertices,
                                                 std::string& error) const {
        const auto& source = model.meshes[static_cast<std::size_t>(index)];
        auto mesh = std::make_shared<Engine::Mesh>();
        mesh->SetName(source.name);
        std::vector<Engine::Vector3> vertices;
        std::vector<Engine::Vector3> normals;
        std::vector<int> triangles;
        for (const auto& primitive : source.primitives) {
            // A mode of -1 means the file gave none, and glTF's default is triangles. Lines,
            // points, strips and fans are passed over without refusing the model.
            if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES)
                continue;
            auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end())
                continue;
            const std::size_t first = vertices.size();
            if (!ReadVec3(position->second, vertices, error))
                return nullptr;
            const std::size_t added = vertices.size() - first;
            totalVertices += added;
            if (totalVertices > limits.maxVertices) {
                error = "the model has too many vertices";
                return nullptr;
            }
            auto normal = primitive.attributes.find("NORMAL");
            // Normals are read only while they are level with the vertices before this primitive.
            // If a first primitive of 4 vertices has none, the next finds 0 normals against first
            // = 4 and skips its own, since they would attach to the wrong vertices.
            if (normal != primitive.attributes.end() && normals.size() == first) {
                if (!ReadVec3(normal->second, normals, error))
                    return nullptr;
                if (normals.size() != vertices.size()) {
                    error = fmt::format("mesh {0} has a normal count unlike its vertex count", index);
                    return nullptr;
                }
            }
            if (primitive.indices >= 0) {
                if (!ReadIndices(primitive.indices, first, added, triangles, error))
                    return nullptr;
            } else {
                // Without indices each three vertices in a row form a triangle, with the same
                // corner swap as in ReadIndices. Leftovers are ignored: 7 vertices give two
                // triangles. Writing i + 2 < added avoids a subtraction that would wrap for fewer
                // than two vertices.
                for (std::size_t i = 0; i + 2 < added; i += 3) {
                    triangles.push_back(static_cast<int>(first + i));
                    triangles.push_back(static_cast<int>(first + i + 2));
                    triangles.push_back(static_cast<int>(first + i + 1));
                }
            }
        }
        // Normals go in for every vertex or not at all; one primitive without them drops the rest.
        if (normals.size() != vertices.size())
            normals.clear();
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }

private:
    const tinygltf::Model& model;
    const AvatarModelLimits& limits;
};

// A matrix wins over separate translation, rotation and scale. Whatever the file leaves out keeps
// the value already in out. Only a matrix that cannot be taken apart makes it fail.
bool ReadPlacement(const tinygltf::Node& node, AvatarModelNode& out) {
    if (node.matrix.size() == 16) {
        glm::mat4 m(1.0f);
        // Both glTF and glm go column by column, so elements 12 to 14 land in m[3], the
        // translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] = ToFloat(node.matrix[static_cast<std::size_t>(c * 4 + r)]);
        glm::vec3 scale, translation, skew;
        glm::vec4 perspective;
        glm::quat rotation;
        // Fails for a matrix such as one with zero in its last element. Skew and perspective are
        // split off and dropped, as AvatarModelNode has no field for them.
        if (!glm::decompose(m, scale, rotation, translation, skew, perspective))
            return false;
        out.position = Mirror(Engine::Vector3(translation.x, translation.y, translation.z));
        out.rotation = Mirror(Engine::Quaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        // Scale is not mirrored: a stretch along an axis is the same whichever way the axis
        // points.
        out.scale = {scale.x, scale.y, scale.z};
        return true;
    }
    if (node.translation.size() == 3)
        out.position = Mirror(Engine::Vector3(ToFloat(node.translation[0]), ToFloat(node.translation[1]),
                                              ToFloat(node.translation[2])));
    if (node.rotation.size() == 4)
        out.rotation = Mirror(Engine::Quaternion(ToFloat(node.rotation[0]), ToFloat(node.rotation[1]),
                                                 ToFloat(node.rotation[2]), ToFloat(node.rotation[3])));
    if (node.scale.size() == 3)
        out.scale = {ToFloat(node.scale[0]), ToFloat(node.scale[1]), ToFloat(node.scale[2])};
    return true;
}

} // namespace

// Each refusal returns with a null model and a reason. The model is put into the result only at
// the very end, so a caller never gets one that is half read.
GlbParseResult ParseGlb(std::span<const std::uint8_t> bytes, const AvatarModelLimits& limits) {
    GlbParseResult result;
    if (bytes.size() > limits.maxBytes) {
        result.error = fmt::format("the file is larger than {0} bytes", limits.maxBytes);
        return result;
    }
    // The header first: tinygltf would take a text glTF too, which is no avatar file.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0 || ReadU32(bytes.data() + 4) != 2 ||
        ReadU32(bytes.data() + 8) > bytes.size()) {
        result.error = "the file is not a binary glTF (glb) file";
        return result;
    }
    // Needed when a caller raises maxBytes: tinygltf takes the length as an unsigned int, and the
    // cast below would cut a larger one short.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        result.error = "the file is too large";
        return result;
    }

    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    // Must be set before the load, or tinygltf would use its own file access for buffers named by
    // a path.
    loader.SetFsCallbacks({&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
    tinygltf::Model model;
    std::string err;
    std::string warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                     static_cast<unsigned int>(bytes.size()), "")) {
        result.error = err.empty() ? std::string("the glb file could not be read")
                                   : "the glb file could not be read: " + err;
        // tinygltf ends its messages with a line break.
        while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == '\r'))
            result.error.pop_back();
        return result;
    }
    if (model.nodes.size() > limits.maxNodes) {
        result.error =
            fmt::format("the model has {0} nodes, more than {1}", model.nodes.size(), limits.maxNodes);
        return result;
    }

    auto data = std::make_shared<AvatarModelData>();
    // Sized at once so that a node keeps its index from the file; children and roots can then be
    // stored as indices, even of nodes not read yet.
    data->nodes.resize(model.nodes.size());
    Reader reader(model, limits);
    // One slot for each mesh in the file, filled when a node first names it. Two nodes naming the
    // same mesh share one object and its vertices count once; a mesh that no node names is neither
    // read nor counted.
    std::vector<std::shared_ptr<const Engine::Mesh>> meshes(model.meshes.size());
    std::size_t totalVertices = 0;
    std::vector<int> parentOf(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const auto& node = model.nodes[i];
        auto& out = data->nodes[i];
        out.name = node.name;
        if (!ReadPlacement(node, out)) {
            result.error = fmt::format("node {0} has a matrix that is no placement", i);
            return result;
        }
        // A child listed twice by the same node is refused too, since the first mention has
        // already set its parent.
        for (int child : node.children) {
            // Each node has one parent and is no ancestor of itself: a tree, whatever the file says.
            if (child < 0 || static_cast<std::size_t>(child) >= model.nodes.size() ||
                static_cast<std::size_t>(child) == i || parentOf[static_cast<std::size_t>(child)] != -1) {
                result.error = fmt::format("node {0} has a child that is not a tree's", i);
                return result;
            }
            parentOf[static_cast<std::size_t>(child)] = static_cast<int>(i);
            out.children.push_back(static_cast<std::size_t>(child));
        }
        if (node.mesh >= 0) {
            if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
                result.error = fmt::format("node {0} names a mesh that does not exist", i);
                return result;
            }
            auto& mesh = meshes[static_cast<std::size_t>(node.mesh)];
            if (!mesh) {
                mesh = reader.ReadMesh(node.mesh, totalVertices, result.error);
                if (!mesh)
                    return result;
            }
            out.mesh = mesh;
        }
    }
    // A chain of parents that comes back to where it began has no root.
    for (std::size_t i = 0; i < parentOf.size(); ++i) {
        // Without a loop, a walk upwards meets each node at most once, so more steps than nodes
        // proves one. If nodes 0 and 1 are each other's child, the walk from 0 is stopped at its
        // third step.
        std::size_t steps = 0;
        for (int p = parentOf[i]; p != -1; p = parentOf[static_cast<std::size_t>(p)]) {
            if (++steps > parentOf.size()) {
                result.error = "the model's nodes form a cycle";
                return result;
            }
        }
    }

    // With no default scene the first is used. If that index names no scene, each node without a
    // parent becomes a root.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) < model.scenes.size()) {
        for (int root : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            // A scene root that also had a parent could be built in either place, depending on
            // which the walk reached first.
            if (root < 0 || static_cast<std::size_t>(root) >= model.nodes.size() ||
                parentOf[static_cast<std::size_t>(root)] != -1) {
                result.error = "the model's scene names a node that is not a root";
                return result;
            }
            data->roots.push_back(static_cast<std::size_t>(root));
        }
    } else {
        for (std::size_t i = 0; i < parentOf.size(); ++i)
            if (parentOf[i] == -1)
                data->roots.push_back(i);
    }
    result.model = std::move(data);
    return result;
}

namespace {

// Creates the node's object before its children, which need it as their parent. It calls itself
// once for each level, so a long chain of nodes recurses as deep as the chain.
void Build(const AvatarModelData& model, std::size_t index, Engine::GameObject* parent,
           std::vector<bool>& built) {
    // ParseGlb lets a scene name the same root twice; this check builds it only once.
    if (built[index])
        return;
    built[index] = true;
    const auto& node = model.nodes[index];
    auto* object = Engine::GameObject::Create(node.name, parent);
    auto* transform = object->transform();
    transform->SetLocalPosition(node.position);
    transform->SetLocalRotation(node.rotation);
    transform->SetLocalScale(node.scale);
    // The cast only serves to hand the mesh over. The model and the objects built from it share
    // that mesh, so a change made through one filter would show in the others.
    if (node.mesh)
        object->AddComponent<Engine::MeshFilter>()->SetMesh(std::const_pointer_cast<Engine::Mesh>(node.mesh));
    for (std::size_t child : node.children)
        if (child < model.nodes.size())
            Build(model, child, object, built);
}

} // namespace

// The flags are fresh for each call, so one model can be built many times. Indices are checked
// again because the data need not come from ParseGlb. A model without roots gives just the empty
// named object.
Engine::GameObject* Instantiate(const AvatarModelData& model, std::string name, Engine::GameObject* parent) {
    auto* root = Engine::GameObject::Create(std::move(name), parent);
    std::vector<bool> built(model.nodes.size(), false);
    for (std::size_t index : model.roots)
        if (index < model.nodes.size())
            Build(model, index, root, built);
    return root;
}

} // namespace Avatar
