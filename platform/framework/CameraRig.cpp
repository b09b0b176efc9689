/*
 * Builds the rig as two nested objects and finds its head camera again later. Create stores the
 * new camera in head, which HeadCamera then treats as a cache: it checks the entry before using it
 * and falls back to a search by name. A copied rig starts with that cache empty, so its first
 * lookup takes the search.
 */
#include "platform/framework/CameraRig.h"

#include <string>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"

namespace Framework {

CameraRig* CameraRig::Create(Engine::Scene* scene) {
    Engine::GameObject* root = scene ? Engine::GameObject::Create(std::string(RigObjectName), *scene)
                                     : Engine::GameObject::Create(std::string(RigObjectName));
    Engine::GameObject* camera = Engine::GameObject::Create(std::string(HeadCameraObjectName), root);
    camera->SetTag(std::string(MainCameraTag));
    camera->AddComponent<Engine::Camera>(); // so that Camera::main() is the head
    auto* rig = root->AddComponent<CameraRig>();
    rig->head = camera;
    return rig;
}

CameraRig* CameraRig::Find() {
    return Engine::CurrentWorld().FindObjectOfType<CameraRig>(true);
}

Engine::Transform* CameraRig::Playspace() const {
    return transform();
}

Engine::Transform* CameraRig::HeadCamera() const {
    Engine::GameObject* self = gameObject();
    if (!self)
        return nullptr;
    if (Engine::GameObject* h = head.Get(); h && !h->IsDestroyed()) {
        // The cached camera counts only while this rig's object is among its ancestors; one moved
        // elsewhere is given up for the search by name.
        for (Engine::GameObject* p = h->parent(); p; p = p->parent())
            if (p == self)
                return h->transform();
    }
    head = self->FindChild(std::string(HeadCameraObjectName));
    if (Engine::GameObject* h = head.Get(); h && !h->IsDestroyed())
        return h->transform();
    return nullptr;
}

} // namespace Framework
