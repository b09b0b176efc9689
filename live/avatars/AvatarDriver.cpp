#include "live/avatars/AvatarDriver.h"

#include "live/avatars/BaseAvatar.h"
#include "live/avatars/UIAvatar.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::Avatars {

void AvatarDriver::SetAvatarObject(BaseAvatar* model) {
    if (model == avatarObject.Get())
        return;
    avatarObject = model;
    if (!model)
        return;
    auto* object = model->gameObject();
    object->SetParent(visualsRoot ? visualsRoot.Get() : gameObject(), false);
    auto* t = object->transform();
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3::one);
}

void AvatarDriver::SetLevelOfDetail(LevelOfDetail level) {
    levelOfDetail = level;
    if (auto* root = visualsRoot.Get())
        root->SetActive(level == LevelOfDetail::LOD0);
    if (level == LevelOfDetail::LOD0)
        return;
    if (auto* model = avatarObject.Get()) {
        avatarObject.Reset();
        model->CleanUp();
    }
}

void AvatarDriver::RemapReferences(const Engine::InstantiateMap& map) {
    ui = map.Map(ui.Get());
    visualsRoot = map.Map(visualsRoot.Get());
    avatarObject = map.Map(avatarObject.Get());
}

} // namespace Corvane::Avatars
