#pragma once
// Downloads every selectable avatar model once (when the my-sessions screen
// prepares the pool), keeps a pool of ready, inactive copies per address
// under one root object that survives scene loads, and hands copies out to
// the avatar rigs and takes them back. A data provider of the avatar service.
//
// One pool per address: an address listed twice, or a second InitializePool
// while a download runs, downloads once (the downloads in flight are kept).
// A download that ends after the provider went touches nothing, and a model
// that is refused or never arrives leaves no pool (the loader has logged it).
// Copies destroyed with a scene (a rig unloaded with its model) are dropped
// from their pool when next looked at.
//
// Main thread only; owned by the service registry.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "live/avatars/IAvatarProvider.h"
#include "live/avatars/ReadyPlayerMeAvatarProviderProfile.h"
#include "platform/avatar/AvatarObjectLoader.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"
#include "platform/framework/BaseService.h"

namespace Net {
class HttpClient;
}

namespace Corvane::Avatars {

class ReadyPlayerMeAvatarProvider final : public Framework::BaseDataProvider,
                                          public IReadyPlayerMeAvatarProvider {
public:
    static constexpr std::string_view PoolRootName = "ReadyPlayerMeAvatarProvider.AvatarPool";

    explicit ReadyPlayerMeAvatarProvider(ReadyPlayerMeAvatarProviderProfile profile = {},
                                         Avatar::AvatarModelLimits limits = {},
                                         Net::HttpClient* http = nullptr);
    ~ReadyPlayerMeAvatarProvider() override;

    const std::vector<AvatarProfile>& Avatars() const override { return avatars; }
    void InitializePool() override;
    bool TryGet(const std::string& avatarUrl, Engine::GameObject*& model) override;
    void ReturnToPool(const std::string& avatarUrl, Engine::GameObject* model) override;
    bool UseSimulatedEyeRotation() const override { return useSimulatedEyeRotation; }
    bool UseMouthAnimation() const override { return useMouthAnimation; }
    bool ShowAvatarHands() const override { return showAvatarHands; }

    void Destroy() override;

    // The live models of the address's pool (0 without a pool).
    std::size_t PoolSize(const std::string& avatarUrl);
    bool HasPool(const std::string& avatarUrl) const { return pools.count(avatarUrl) != 0; }
    // Downloads (models and pictures) still running.
    std::size_t Loading() const { return loadingModels.size() + loadingThumbnails; }
    Engine::GameObject* PoolRoot() const { return poolRoot.Get(); }

private:
    using Pool = std::vector<Engine::Ref<Engine::GameObject>>;

    void CreatePool(const std::string& avatarUrl, Engine::GameObject* model);
    void FillPool(const std::string& avatarUrl);
    // The pool with its destroyed copies dropped; null without a pool.
    Pool* LivePool(const std::string& avatarUrl);
    Engine::Task<void> LoadModel(std::string avatarUrl);
    Engine::Task<void> LoadThumbnail(std::size_t index);

    std::vector<AvatarProfile> avatars;
    std::vector<std::string> thumbnailUrls;
    int avatarLayer;
    std::size_t initialPoolSize;
    bool useSimulatedEyeRotation;
    bool useMouthAnimation;
    bool showAvatarHands;
    Avatar::AvatarObjectLoader loader;
    Net::HttpClient* http;
    std::map<std::string, Pool> pools;
    std::set<std::string> loadingModels;
    std::set<std::size_t> thumbnailsAsked;
    std::size_t loadingThumbnails = 0;
    Engine::Ref<Engine::GameObject> poolRoot;
};

} // namespace Corvane::Avatars
