/*
 * Turns a configured list of avatars into pools of ready models and into pictures. The profile
 * reads the list, the constructor keeps the enabled entries, and InitializePool starts the
 * downloads. A downloaded model becomes the first entry of its pool, and FillPool and TryGet copy
 * from the pool's front. A pool lists its models whether or not they are in use: an inactive one
 * is free, an active one is taken. The lists avatars and thumbnailUrls belong together by index
 * and must stay the same length.
 */
#include "live/avatars/ReadyPlayerMeAvatarProvider.h"

#include <functional>

#include <fmt/format.h>

#include "live/avatars/ReadyPlayerMeAvatar.h"
#include "platform/avatar/AvatarModel.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/ui/Sprite.h"

namespace Corvane::Avatars {

namespace {

void SetLayerRecursively(Engine::GameObject* object, int layer) {
    object->SetLayer(layer);
    for (const auto& child : object->children())
        SetLayerRecursively(child.get(), layer);
}

// "https://host/avatars/harbour.glb?x=1" gives "harbour".
std::string FileNameWithoutExtension(const std::string& url) {
    // The query goes first, since a slash or dot inside it would otherwise be taken for the
    // path's.
    std::string path = Net::UrlWithoutQuery(url);
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // Only the last extension is cut, so "a.b.glb" gives "a.b"; a name that merely starts with a
    // dot, such as ".glb", stays whole.
    if (dot != std::string::npos && dot != 0)
        name.resize(dot);
    return name;
}

} // namespace

void ReadyPlayerMeAvatarProviderProfile::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("avatarLayer", avatarLayer);
    // Read as an int so that the range can be tested: cast straight to a byte, 256 would become 0.
    int poolSize = initialPoolSize;
    if (reader.Read("initialPoolSize", poolSize)) {
        if (poolSize >= 0 && poolSize <= 255)
            initialPoolSize = static_cast<std::uint8_t>(poolSize);
        else
            Engine::Debug::LogWarning(fmt::format("{0}: initialPoolSize {1} is outside 0-255 and is ignored.",
                                                  reader.Context(), poolSize));
    }
    reader.Read("useSimulatedEyeRotation", useSimulatedEyeRotation);
    reader.Read("useMouthAnimation", useMouthAnimation);
    reader.Read("showAvatarHands", showAvatarHands);
    if (!reader.Has("avatars"))
        return;
    const auto& list = reader.Json().at("avatars");
    if (!list.is_array()) {
        Engine::Debug::LogWarning(
            fmt::format("{0}: avatars is not a list and is ignored.", reader.Context()));
        return;
    }
    // The configured list replaces the earlier one, so an empty list leaves no avatars. Without
    // the key, or with a value that is not a list, the earlier entries stay.
    avatars.clear();
    avatarThumbnailUrls.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        AvatarProfile avatar;
        std::string thumbnail;
        bool ok = entry.is_object();
        // The kind is tested before the value is read, and the comma makes the assignment count as
        // true, so "enabled": false is a valid entry. A missing key keeps the default; a value of
        // the wrong kind drops the whole entry.
        if (ok && entry.contains("enabled"))
            ok = entry["enabled"].is_boolean() && (avatar.enabled = entry["enabled"].get<bool>(), true);
        if (ok && entry.contains("avatarUrl"))
            ok = entry["avatarUrl"].is_string() &&
                 (avatar.avatarUrl = entry["avatarUrl"].get<std::string>(), true);
        if (ok && entry.contains("avatarThumbnail"))
            ok = entry["avatarThumbnail"].is_string() &&
                 (thumbnail = entry["avatarThumbnail"].get<std::string>(), true);
        if (!ok) {
            Engine::Debug::LogWarning(fmt::format(
                "{0}: avatars entry {1} is not a valid avatar and is left out.", reader.Context(), i));
            continue;
        }
        // Both lists grow together, with an empty address for an avatar without a picture, so that
        // one index fits both.
        avatars.push_back(std::move(avatar));
        avatarThumbnailUrls.push_back(std::move(thumbnail));
    }
}

ReadyPlayerMeAvatarProvider::ReadyPlayerMeAvatarProvider(ReadyPlayerMeAvatarProviderProfile profile,
                                                         Avatar::AvatarModelLimits limits,
                                                         Net::HttpClient* http)
    : BaseDataProvider("ReadyPlayerMeAvatarProvider"), avatarLayer(profile.avatarLayer),
      initialPoolSize(profile.initialPoolSize), useSimulatedEyeRotation(profile.useSimulatedEyeRotation),
      useMouthAnimation(profile.useMouthAnimation), showAvatarHands(profile.showAvatarHands),
      loader(limits, http), http(http) {
    // Disabled entries are left out and the rest close up: with the second of three disabled, the
    // third gets index 1 in both lists. A picture list that is too short is filled up with empty
    // addresses.
    for (std::size_t i = 0; i < profile.avatars.size(); ++i) {
        if (!profile.avatars[i].enabled)
            continue;
        avatars.push_back(std::move(profile.avatars[i]));
        thumbnailUrls.push_back(i < profile.avatarThumbnailUrls.size() ? profile.avatarThumbnailUrls[i]
                                                                       : std::string());
    }
}

ReadyPlayerMeAvatarProvider::~ReadyPlayerMeAvatarProvider() = default;

// May be called repeatedly: existing pools are topped up, and only what is neither present nor
// already asked for is downloaded.
void ReadyPlayerMeAvatarProvider::InitializePool() {
    // The root has to exist before a download ends, because CreatePool hangs the model under it.
    if (!poolRoot) {
        auto* root = Engine::GameObject::Create(std::string(PoolRootName));
        Engine::SceneManager::DontDestroyOnLoad(root);
        poolRoot = root;
    }
    for (const auto& avatar : avatars) {
        if (pools.count(avatar.avatarUrl)) {
            FillPool(avatar.avatarUrl);
        } else if (!avatar.avatarUrl.empty() && loadingModels.insert(avatar.avatarUrl).second) {
            Engine::FireAndForget(LoadModel(avatar.avatarUrl));
        }
    }
    // An index stays in thumbnailsAsked after its download, so each picture is asked for once,
    // even if it fails. A model's address leaves loadingModels at the end, so a failed model is
    // tried again on the next call.
    for (std::size_t i = 0; i < avatars.size(); ++i)
        if (!avatars[i].avatarThumbnail && !thumbnailUrls[i].empty() && thumbnailsAsked.insert(i).second)
            Engine::FireAndForget(LoadThumbnail(i));
}

// The address is taken by value because the coroutine goes on after its caller's string may have
// gone.
Engine::Task<void> ReadyPlayerMeAvatarProvider::LoadModel(std::string avatarUrl) {
    co_await Engine::BindToOwner(Engine::Ref<ReadyPlayerMeAvatarProvider>(this));
    auto model = co_await loader.LoadAsync(avatarUrl);
    // Removed before the result is looked at, so a failed download also stops counting in Loading.
    loadingModels.erase(avatarUrl);
    if (!model || pools.count(avatarUrl))
        co_return;
    CreatePool(avatarUrl, Avatar::Instantiate(*model, "Avatar"));
}

Engine::Task<void> ReadyPlayerMeAvatarProvider::LoadThumbnail(std::size_t index) {
    co_await Engine::BindToOwner(Engine::Ref<ReadyPlayerMeAvatarProvider>(this));
    // Counted down only on this side of the awaits: a provider that went is
    // never touched again, its count included.
    ++loadingThumbnails;
    // The index stays valid across the awaits, since neither list changes its length after the
    // constructor.
    const std::string url = thumbnailUrls[index];
    Net::HttpRequest request;
    request.url = url;
    request.followRedirects = true;
    // Limits a picture to 4 x 1024 x 1024 = 4,194,304 bytes.
    request.maxResponseBytes = std::size_t{4} * 1024 * 1024;
    auto& client = http ? *http : Net::HttpClient::Default();
    auto response = co_await client.SendAsync(std::move(request));
    std::shared_ptr<Engine::Texture2D> texture;
    if (response.IsSuccess()) {
        auto decoded = co_await Engine::ImageConversion::DecodeAsync(std::move(response.body));
        // A failed decode or image load resets the texture, so both end in the same error line as
        // a failed response.
        texture = Engine::Texture2D::Create(1, 1);
        if (!decoded || !Engine::ImageConversion::LoadImage(*texture, std::move(*decoded)))
            texture.reset();
    }
    // Counted down before the result is tested, so a failed picture leaves the count as well.
    --loadingThumbnails;
    if (!texture) {
        Engine::Debug::LogError(
            fmt::format("ReadyPlayerMeAvatarProvider | The avatar picture {0} could not be loaded.",
                        Net::UrlWithoutQuery(url)));
        co_return;
    }
    auto sprite = Engine::UI::Sprite::FromTexture(std::move(texture));
    sprite->SetName(FileNameWithoutExtension(url));
    avatars[index].avatarThumbnail = std::move(sprite);
}

// Layer, component, address and name are all set before FillPool runs, so that the copies are made
// from a finished model.
void ReadyPlayerMeAvatarProvider::CreatePool(const std::string& avatarUrl, Engine::GameObject* model) {
    model->SetActive(false);
    model->SetParent(poolRoot.Get(), false);
    SetLayerRecursively(model, avatarLayer);
    auto* avatar = model->GetComponent<ReadyPlayerMeAvatar>();
    if (!avatar)
        avatar = model->AddComponent<ReadyPlayerMeAvatar>();
    avatar->AvatarUrl = avatarUrl;
    model->SetName("Avatar_" + FileNameWithoutExtension(avatarUrl));
    pools[avatarUrl] = Pool{model};
    FillPool(avatarUrl);
}

void ReadyPlayerMeAvatarProvider::FillPool(const std::string& avatarUrl) {
    auto* pool = LivePool(avatarUrl);
    if (!pool || pool->empty())
        return;
    // Counts every live model, in use or not, and the downloaded one too: a size of 3 adds two
    // copies, and a size of 0 or 1 adds none.
    while (pool->size() < initialPoolSize) {
        auto* copy = Engine::GameObject::Instantiate(*pool->front().Get(), poolRoot.Get());
        // The first model may be in use (active) by now; copies start free.
        copy->SetActive(false);
        pool->push_back(copy);
    }
}

// Called before a pool is read, so that front() and the search for a free model do not meet a
// destroyed object. The pointer stays valid while pools for other addresses are added, as map
// entries do not move.
ReadyPlayerMeAvatarProvider::Pool* ReadyPlayerMeAvatarProvider::LivePool(const std::string& avatarUrl) {
    auto it = pools.find(avatarUrl);
    if (it == pools.end())
        return nullptr;
    auto& pool = it->second;
    std::erase_if(
        pool, [](const Engine::Ref<Engine::GameObject>& model) { return !model || model->IsDestroyed(); });
    return &pool;
}

std::size_t ReadyPlayerMeAvatarProvider::PoolSize(const std::string& avatarUrl) {
    auto* pool = LivePool(avatarUrl);
    return pool ? pool->size() : 0;
}

bool ReadyPlayerMeAvatarProvider::TryGet(const std::string& avatarUrl, Engine::GameObject*& model) {
    model = nullptr;
    auto* pool = LivePool(avatarUrl);
    // Every copy went with a scene: nothing left to copy from.
    if (!pool || pool->empty())
        return false;
    // Handing a model out does not mark it. The caller has to activate it before the next request,
    // or the same model is returned again.
    for (const auto& candidate : *pool)
        if (!candidate->activeSelf()) {
            model = candidate.Get();
            return true;
        }
    // With every model in use the pool grows by one and keeps the copy: three active models make
    // the next request create a fourth.
    model = Engine::GameObject::Instantiate(*pool->front().Get(), poolRoot.Get());
    // A copy of a model in use is active; a free one is not.
    model->SetActive(false);
    pool->push_back(model);
    return true;
}

// A model stays listed in its pool while it is out, so moving it back under the root and switching
// it off is enough to free it. With an unknown address the model is left as it is.
void ReadyPlayerMeAvatarProvider::ReturnToPool(const std::string& avatarUrl, Engine::GameObject* model) {
    if (!model || !pools.count(avatarUrl))
        return;
    model->SetParent(poolRoot.Get(), false);
    model->SetActive(false);
}

// Models are destroyed one by one because one in use may hang outside the root, where destroying
// the root would not reach it.
void ReadyPlayerMeAvatarProvider::Destroy() {
    for (auto& [url, pool] : pools)
        for (auto& model : pool)
            if (auto* object = model.Get())
                Engine::GameObject::DestroyImmediate(object);
    pools.clear();
    if (auto* root = poolRoot.Get())
        Engine::GameObject::DestroyImmediate(root);
    poolRoot.Reset();
}

} // namespace Corvane::Avatars
