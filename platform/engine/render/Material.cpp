/*
 * Numbers property names for the whole process and keeps each material's values in one map per
 * kind. The names sit in a list that only grows, so an id keeps its meaning until the process
 * ends. The material's getters look up with find rather than operator[], so reading an unset
 * property adds no entry and HasProperty stays false for it.
 */
#include "platform/engine/render/Material.h"

#include <atomic>

#include <mutex>
#include <vector>

namespace Engine {

namespace {
std::mutex s_propertyMutex;
std::vector<std::string>& PropertyNames() {
    static std::vector<std::string> names;
    return names;
}
} // namespace

int Shader::PropertyToID(const std::string& name) {
    std::lock_guard lock(s_propertyMutex);
    auto& names = PropertyNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i) + 1;
    names.push_back(name);
    // The size after the push is the new name's index plus one, matching the search above: a third
    // name sits at index 2 and gets id 3.
    return static_cast<int>(names.size());
}

std::string Shader::PropertyName(int id) {
    std::lock_guard lock(s_propertyMutex);
    const auto& names = PropertyNames();
    if (id < 1 || static_cast<std::size_t>(id) > names.size())
        return {};
    // The name is copied while the lock is held, because a later push_back may move the strings.
    return names[static_cast<std::size_t>(id) - 1];
}
namespace {
std::atomic<std::uint64_t> s_nextMaterialId{1};
} // namespace

Material::Material(std::string shaderName)
    : instanceId(s_nextMaterialId++), shaderName(std::move(shaderName)) {
    colors["_Color"] = Color::white;
}

// The maps are copied but the textures in them are shared pointers, so both materials refer to the
// same Texture objects.
Material::Material(const Material& other)
    : instanceId(s_nextMaterialId++), materialName(other.materialName), shaderName(other.shaderName),
      colors(other.colors), textures(other.textures), ints(other.ints), floats(other.floats),
      keywords(other.keywords) {}

Color Material::GetColor(const std::string& property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color::clear : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = textures.find(property);
    return it == textures.end() ? nullptr : it->second;
}

int Material::GetInt(const std::string& property) const {
    auto it = ints.find(property);
    return it == ints.end() ? 0 : it->second;
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

// An entry counts whatever its value, so a texture set to null still makes this true.
bool Material::HasProperty(const std::string& property) const {
    return colors.count(property) || textures.count(property) || ints.count(property) ||
           floats.count(property);
}

} // namespace Engine
