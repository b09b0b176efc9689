#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/render/Material.h"
#include "platform/framework/Profile.h"

namespace Corvane::Sessions {

struct SessionServiceProfile {
    static constexpr std::string_view ProfileName = "SessionServiceProfile";

    // Capacity of the room created for a session.
    std::uint8_t maxUsersInRoom = 30;
    // Skybox materials prepared with the project; the service makes plain
    // stand-ins for the ones left null. customSkyboxMaterial shows the
    // downloaded panorama as its main texture.
    std::shared_ptr<Engine::Material> defaultSkyboxMaterial;
    std::shared_ptr<Engine::Material> defaultLobbySkyboxMaterial;
    std::shared_ptr<Engine::Material> customSkyboxMaterial;

    void FromJson(const Framework::ProfileReader& reader) { reader.Read("maxUsersInRoom", maxUsersInRoom); }
};

} // namespace Corvane::Sessions
