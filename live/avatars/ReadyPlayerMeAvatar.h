#pragma once
// A pooled avatar model. Whenever it is enabled it applies the provider's
// switches: the hands child ("Wolf3D.Avatar_Renderer_Hands", else
// "Wolf3D_Hands") shows only with ShowAvatarHands, and the eye and mouth
// animation components are added or removed. CleanUp returns it to its pool.
// Main thread only; owned by the model's object.
#include <string>
#include <string_view>

#include "live/avatars/BaseAvatar.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Avatars {

class IReadyPlayerMeAvatarProvider;

class ReadyPlayerMeAvatar final : public Engine::ComponentT<ReadyPlayerMeAvatar, BaseAvatar> {
public:
    static constexpr std::string_view HandsName = "Wolf3D.Avatar_Renderer_Hands";
    static constexpr std::string_view HandsFallbackName = "Wolf3D_Hands";

    std::string_view TypeName() const override { return "ReadyPlayerMeAvatar"; }

    std::string AvatarUrl;

    Engine::GameObject* Hands() const { return hands.Get(); }
    void CleanUp() override;

    void OnEnable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override { hands = map.Map(hands.Get()); }

private:
    IReadyPlayerMeAvatarProvider* Provider() const;

    Engine::Ref<Engine::GameObject> hands;
};

} // namespace Corvane::Avatars
