#pragma once
// The registry system behind IAssetLibraryService: uploads a picture to the
// object store under "public/" + host id + "/" + six hex digits of a new GUID +
// "-" + file name, writes its asset record and the record linking it to the
// session, lists a session's assets (the database call on a pool thread) into
// the cache the presenting service, screenshots and carousel search, marks
// assets with a local copy, and finds the tour provider's custom skybox.
//
// It owns its tour repository, built with the content-delivery signing
// settings so that its download links are signed, and its object-store
// client (made in Initialize). Main thread only, except that the upload
// operations may run on a pool thread; their continuations touch only what
// they copied before their first wait. The cache is used on the main thread only.
#include <memory>
#include <optional>
#include <string>

#include "capture/assetlibrary/AssetLibraryServiceProfile.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "data/repository/KnackSettings.h"
#include "platform/framework/BaseService.h"

namespace Net {
class HttpClient;
class ObjectStoreClient;
} // namespace Net
namespace Corvane::Core::Data {
class IVirtualTourRepository;
}
namespace Corvane::Sessions {
class ISessionService;
}
namespace Corvane::Files {
class IFileService;
}

namespace Corvane::AssetLibrary {

struct AssetLibraryServiceOptions {
    // Not owned; null: Net::HttpClient::Default(). Serves uploads and the database.
    Net::HttpClient* client = nullptr;
    // Unset: KnackSettings::Current() when the service is made.
    std::optional<Core::Data::KnackSettings> knackSettings;
};

class AssetLibraryService final : public Framework::BaseService, public IAssetLibraryService {
public:
    explicit AssetLibraryService(AssetLibraryServiceProfile profile = {},
                                 AssetLibraryServiceOptions options = {});
    ~AssetLibraryService() override;

    void Initialize() override;

    Engine::Task<AssetPtr> UploadAsync(std::shared_ptr<Files::LocalFile> localFile, Bytes data,
                                       std::string hostId) override;
    Engine::Task<std::optional<std::string>> AddToSessionAsync(std::string sessionId,
                                                               std::string assetId) override;
    Engine::Task<std::optional<std::string>>
    UploadAndAddToSessionAsync(std::shared_ptr<Core::Models::CorvaneSession> session,
                               std::shared_ptr<Files::LocalFile> localFile, Bytes data) override;
    Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::string assetId) override;
    bool TryGetSessionAsset(const std::string& assetId, AssetPtr& sessionAsset) override;
    Engine::Task<AssetPtr> TryGetSessionAssetAsync(std::shared_ptr<Files::LocalFile> localFile) override;
    Engine::Task<AssetPtr> GetCurrentSessionAssetAsync(std::string assetId) override;
    Engine::Task<AssetPtr> GetSessionAssetAsync(std::string sessionId, std::string assetId) override;
    Engine::Task<AssetPtr>
    GetSessionSkyboxAssetAsync(std::shared_ptr<Core::Models::CorvaneSession> session) override;
    Engine::Task<std::optional<AssetList>> GetSessionAssetsAsync(std::string sessionId) override;
    Engine::Task<std::shared_ptr<AssetList>> GetCurrentSessionAssetsAsync(bool cached) override;

    const std::string& AssetsBucket() const { return assetsBucket; }
    const std::shared_ptr<AssetList>& CachedSessionAssets() const { return cachedSessionAssets; }
    // Replaces the repository (tests); null restores the service's own.
    void SetRepository(std::shared_ptr<Core::Data::IVirtualTourRepository> repository);

private:
    Sessions::ISessionService& RequireSessionService() const;
    Files::IFileService& RequireFileService() const;
    std::string CurrentSessionId() const;
    void CheckLocalCopy(Core::Models::Asset& asset);

    std::string assetsBucket;
    std::string accessKey;
    std::string secretKey;
    std::string cloudFrontDomain;
    std::string cloudFrontKeyPairId;
    std::string objectStoreEndpoint;
    bool objectStorePathStyle;
    Net::HttpClient* client;
    std::shared_ptr<Net::ObjectStoreClient> transferUtility;
    std::shared_ptr<AssetList> cachedSessionAssets = std::make_shared<AssetList>();
    std::shared_ptr<Core::Data::IVirtualTourRepository> ownRepository;
    std::shared_ptr<Core::Data::IVirtualTourRepository> repository;
    Sessions::ISessionService* sessionService = nullptr;
    Files::IFileService* fileService = nullptr;
};

} // namespace Corvane::AssetLibrary
