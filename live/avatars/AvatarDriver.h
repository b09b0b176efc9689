#pragma once
// The component at the root of every avatar rig: it knows the rig's name tag,
// its visuals root and its model (AvatarObject), the participant it shows
// (UserId, the actor number as text, set at spawn), and switches the visuals
// with the level of detail. Main thread only; owned by the rig.
#include <string>
#include <string_view>

#include "live/avatars/LevelOfDetail.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Avatars {

class BaseAvatar;
class UIAvatar;

class AvatarDriver : public Engine::ComponentT<AvatarDriver> {
public:
    std::string_view TypeName() const override { return "AvatarDriver"; }

    Engine::Ref<UIAvatar> ui;
    Engine::Ref<Engine::GameObject> visualsRoot;

    UIAvatar* UI() const { return ui.Get(); }
    Engine::GameObject* AvatarVisualsRoot() const { return visualsRoot.Get(); }
    const std::string& UserId() const { return userId; }
    void SetUserId(std::string value) { userId = std::move(value); }

    BaseAvatar* AvatarObject() const { return avatarObject.Get(); }
    // A model other than the current one goes under the visuals root at zero
    // local position, identity local rotation and unit scale; null clears it.
    void SetAvatarObject(BaseAvatar* model);

    // LOD0 shows the visuals root; LOD1 and LOD2 hide it and give the model
    // back (it is not put back when the level returns to LOD0).
    void SetLevelOfDetail(LevelOfDetail level);
    LevelOfDetail CurrentLevelOfDetail() const { return levelOfDetail; }

    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::Ref<BaseAvatar> avatarObject;
    std::string userId;
    LevelOfDetail levelOfDetail = LevelOfDetail::LOD0;
};

} // namespace Corvane::Avatars
