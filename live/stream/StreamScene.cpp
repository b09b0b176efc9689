/*
 * Builds the player object and its child sphere, then links them in a chain: the sphere's renderer
 * goes to the fader, and the fader goes to the player, which shows and hides the sphere through
 * it.
 */
#include "live/stream/StreamScene.h"

#include <memory>

#include "app/core/FadeRenderer.h"
#include "live/stream/HostStreamPlayer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::WebRTC {

void BuildStream(Engine::SceneBuildContext& ctx) {
    auto* object = ctx.CreateObject("HostStreamPlayer");
    // A child of the player's object, so the sphere moves along when the player follows the local
    // seat.
    auto* sphere = Engine::GameObject::Create("HostStreamSphere", object);
    // Seen from inside, well beyond the room's objects, so captures show the stream around the guest.
    sphere->AddComponent<Engine::MeshFilter>()->SetMesh(Engine::Mesh::Sphere());
    sphere->transform()->SetLocalScale({500, 500, 500});
    auto* renderer = sphere->AddComponent<Engine::Renderer>();
    renderer->SetSharedMaterial(std::make_shared<Engine::Material>("Unlit/StreamSphere"));
    auto* fade = sphere->AddComponent<UI::FadeRenderer>();
    fade->renderer = renderer;
    object->AddComponent<HostStreamPlayer>()->sphereRenderer = fade;
}

} // namespace Corvane::WebRTC
