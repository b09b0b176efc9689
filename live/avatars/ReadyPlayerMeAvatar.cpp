/*
 * Brings a model in line with the provider's switches each time it is enabled, and hands it back
 * to its pool on clean-up.
 */
#include "live/avatars/ReadyPlayerMeAvatar.h"

#include "live/avatars/IAvatarProvider.h"
#include "platform/avatar/EyeAnimationHandler.h"
#include "platform/avatar/VoiceHandler.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Avatars {

namespace {

// Compares all direct children before it goes down into each of them in turn. The root itself is
// not compared, and null means that no descendant has the name.
Engine::GameObject* FindNamed(Engine::GameObject* root, std::string_view name) {
    for (const auto& child : root->children())
        if (child->name() == name)
            return child.get();
    for (const auto& child : root->children())
        if (auto* found = FindNamed(child.get(), name))
            return found;
    return nullptr;
}

// Acts only when the component's presence differs from what is wanted, so enabling a model
// repeatedly does not pile up components.
template <typename T> void Ensure(Engine::GameObject* object, bool wanted) {
    auto* present = object->GetComponent<T>();
    if (wanted && !present)
        object->AddComponent<T>();
    else if (!wanted && present)
        Engine::GameObject::Destroy(present);
}

} // namespace

IReadyPlayerMeAvatarProvider* ReadyPlayerMeAvatar::Provider() const {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetDataProvider<IReadyPlayerMeAvatarProvider>() : nullptr;
}

void ReadyPlayerMeAvatar::OnEnable() {
    auto* provider = Provider();
    if (!provider) {
        Engine::Debug::LogError(
            "ReadyPlayerMeAvatar requires the IReadyPlayerMeAvatarProvider service to be registered.");
        return;
    }
    // A hands object once found is kept for later enables. With neither name present, the search
    // runs again next time and nothing is shown or hidden.
    if (!hands) {
        auto* found = FindNamed(gameObject(), HandsName);
        hands = found ? found : FindNamed(gameObject(), HandsFallbackName);
    }
    if (auto* object = hands.Get())
        object->SetActive(provider->ShowAvatarHands());
    Ensure<Avatar::EyeAnimationHandler>(gameObject(), provider->UseSimulatedEyeRotation());
    Ensure<Avatar::VoiceHandler>(gameObject(), provider->UseMouthAnimation());
}

// AvatarUrl has to be the address the pool is kept under; the provider ignores a model whose
// address has no pool.
void ReadyPlayerMeAvatar::CleanUp() {
    if (auto* provider = Provider())
        provider->ReturnToPool(AvatarUrl, gameObject());
}

} // namespace Corvane::Avatars
