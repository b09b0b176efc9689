#pragma once
// A material: a shader name and named properties (colours, textures, ints,
// floats) with keywords. There is no shader behind it, so any name can be set
// and read; a property never set reads as its kind's default (clear colour,
// no texture, 0). The main colour "_Color" starts opaque white.
//
// Copying a material makes a new material (a new instance id) with the same
// properties, which is what a renderer does when code first asks for its own
// material. Materials are shared by std::shared_ptr. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/images/Texture.h"
#include "platform/engine/math/Math.h"

namespace Engine {

// Property names as numbers, as a shader's property ids are: the same name
// always gives the same id, never 0. Any thread.
class Shader {
public:
    static int PropertyToID(const std::string& name);
    // The name of an id PropertyToID gave; empty for any other.
    static std::string PropertyName(int id);
};

class Material {
public:
    explicit Material(std::string shaderName = "Standard");
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> Create(std::string shaderName = "Standard") {
        return std::make_shared<Material>(std::move(shaderName));
    }

    std::uint64_t GetInstanceID() const { return instanceId; }
    const std::string& name() const { return materialName; }
    void SetName(std::string value) { materialName = std::move(value); }
    const std::string& shader() const { return shaderName; }
    void SetShader(std::string value) { shaderName = std::move(value); }

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> value) { SetTexture("_MainTex", std::move(value)); }

    void SetColor(const std::string& property, Color value) { colors[property] = value; }
    Color GetColor(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> value) {
        textures[property] = std::move(value);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    void SetInt(const std::string& property, int value) { ints[property] = value; }
    int GetInt(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    float GetFloat(const std::string& property) const;
    void SetFloat(int propertyId, float value) { SetFloat(Shader::PropertyName(propertyId), value); }
    float GetFloat(int propertyId) const { return GetFloat(Shader::PropertyName(propertyId)); }
    // True once a property of any kind was set under the name.
    bool HasProperty(const std::string& property) const;

    void EnableKeyword(const std::string& keyword) { keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords.count(keyword) > 0; }

private:
    std::uint64_t instanceId;
    std::string materialName;
    std::string shaderName;
    std::map<std::string, Color> colors;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::set<std::string> keywords;
};

} // namespace Engine
