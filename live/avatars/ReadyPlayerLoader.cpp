/*
 * Gives a rig its model in one pass at start, going from the rig's driver to its record, and from
 * the record's address to a model out of the provider's pool.
 */
#include "live/avatars/ReadyPlayerLoader.h"

#include "live/avatars/AvatarDriver.h"
#include "live/avatars/IAvatarProvider.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/ReadyPlayerMeAvatar.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Avatars {

void ReadyPlayerLoader::Start() {
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* provider = registry ? registry->TryGetDataProvider<IReadyPlayerMeAvatarProvider>() : nullptr;
    if (!provider) {
        Engine::Debug::LogError(
            "ReadyPlayerLoader requires the IReadyPlayerMeAvatarProvider service to be registered.");
        SetEnabled(false);
        return;
    }
    auto* driver = GetComponent<AvatarDriver>();
    NuvokAvatar* record = nullptr;
    Engine::GameObject* model = nullptr;
    ReadyPlayerMeAvatar* avatar = nullptr;
    // A missing driver needs no test of its own: the lookup refuses null, avatar stays null, and
    // the branch below ends the start.
    if (NuvokAvatarLocator::TryGet(driver, record) && provider->TryGet(record->AvatarUrl(), model))
        avatar = model->GetComponent<ReadyPlayerMeAvatar>();
    if (!avatar) {
        // No second try: the rig stays without a model.
        SetEnabled(false);
        return;
    }
    driver->SetAvatarObject(avatar);
    // The pool takes an inactive model for a free one, so until this call another rig could be
    // given the same model.
    model->SetActive(true);
    Engine::GameObject::Destroy(this);
}

} // namespace Corvane::Avatars
