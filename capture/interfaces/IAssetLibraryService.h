#pragma once
// The session's shared pictures and videos: uploads to the object store with
// their asset and session-link records, the listing and cache of the current
// session's assets, and the tour provider's custom skybox. Main thread only,
// except that UploadAndAddToSessionAsync may run on a pool thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/interfaces/LocalFile.h"
#include "data/models/Asset.h"
#include "data/models/CorvaneSession.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::AssetLibrary {

class IAssetLibraryService {
public:
    using Asset = Core::Models::Asset;
    using AssetPtr = std::shared_ptr<Asset>;
    using AssetList = std::vector<AssetPtr>;
    using Bytes = std::vector<std::uint8_t>;

    virtual ~IAssetLibraryService() = default;

    // Uploads the bytes and writes the asset record; the result carries the record id.
    virtual Engine::Task<AssetPtr> UploadAsync(std::shared_ptr<Files::LocalFile> localFile, Bytes data,
                                               std::string hostId) = 0;
    // Links an asset to a session; the result is the link record's id.
    virtual Engine::Task<std::optional<std::string>> AddToSessionAsync(std::string sessionId,
                                                                       std::string assetId) = 0;
    // Both, for the session's host; the result is the link record's id.
    virtual Engine::Task<std::optional<std::string>>
    UploadAndAddToSessionAsync(std::shared_ptr<Core::Models::CorvaneSession> session,
                               std::shared_ptr<Files::LocalFile> localFile, Bytes data) = 0;
    // From the cache, else fetched (and then cached); null when unknown.
    virtual Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::string assetId) = 0;
    // From the cache only.
    virtual bool TryGetSessionAsset(const std::string& assetId, AssetPtr& sessionAsset) = 0;
    // The asset whose name contains the file's name.
    virtual Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::shared_ptr<Files::LocalFile> localFile) = 0;
    virtual Engine::Task<AssetPtr> GetCurrentSessionAssetAsync(std::string assetId) = 0;
    virtual Engine::Task<AssetPtr> GetSessionAssetAsync(std::string sessionId, std::string assetId) = 0;
    // The custom skybox of the session's tour provider; null when it has none.
    virtual Engine::Task<AssetPtr>
    GetSessionSkyboxAssetAsync(std::shared_ptr<Core::Models::CorvaneSession> session) = 0;
    // Every asset of a session; null when the listing failed.
    virtual Engine::Task<std::optional<AssetList>> GetSessionAssetsAsync(std::string sessionId) = 0;
    // The cache list itself, refreshed first unless cached is true.
    virtual Engine::Task<std::shared_ptr<AssetList>> GetCurrentSessionAssetsAsync(bool cached) = 0;
};

} // namespace Corvane::AssetLibrary
