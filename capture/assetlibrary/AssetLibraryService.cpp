/*
 * Moves pictures from local files into a tour session and finds them again. An upload sends the
 * bytes first, then writes the asset record, and only then can the record be linked to the
 * session, because each step needs the key or id that the one before produced. The asynchronous
 * TryGet look-ups search the shared cached list before they ask the repository. Initialize has to
 * run first, since it supplies the session service, the file service and the object-store client.
 * Operations that call the repository keep their own pointer to it while they wait, so replacing
 * it leaves running work alone.
 */
#include "capture/assetlibrary/AssetLibraryService.h"

#include <algorithm>
#include <coroutine>
#include <limits>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <openssl/rand.h>

#include "app/interfaces/ISessionService.h"
#include "capture/assetlibrary/MimeTypeMap.h"
#include "capture/interfaces/IFileService.h"
#include "data/core/Text.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/ObjectStoreClient.h"

namespace Corvane::AssetLibrary {
namespace {

using Core::Models::Asset;
using Core::Text::IsNullOrWhiteSpace;

constexpr const char* MissingSessionService =
    "AssetLibraryService requires the ISessionService to be active.";
constexpr const char* MissingFileService = "AssetLibraryService requires the IFileService to be active.";

// Moves the coroutine onto a pool thread; with the pool closed it stays where it is.
struct ResumeOnPool {
    bool await_ready() const noexcept { return false; }
    // A false result resumes the coroutine at once on the current thread, which covers a refused
    // Post. After a successful Post the coroutine may already be running elsewhere, so nothing may
    // touch its frame here.
    bool await_suspend(std::coroutine_handle<> handle) const {
        return Engine::PoolExecutor().Post([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// A version 4 GUID in its 36-character lowercase form.
std::string NewGuid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("No random bytes for a new GUID.");
    // The high half of byte 6 carries the version and the top two bits of byte 8 the variant; the
    // other bits stay random. For example, 0xa7 in byte 6 becomes 0x47, and 0xf1 in byte 8 becomes
    // 0xb1.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string out;
    static constexpr char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // Dashes go in before bytes 4, 6, 8 and 10, which gives groups of 8-4-4-4-12 digits: 32
        // digits and 4 dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0x0f]);
    }
    return out;
}

// Searching goes on from the place of the last removal, so text that closes up there is looked at
// again. The part must not be empty: an empty one is found everywhere and the loop would not end.
std::string RemoveAll(std::string text, std::string_view part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

} // namespace

AssetLibraryService::AssetLibraryService(AssetLibraryServiceProfile profile,
                                         AssetLibraryServiceOptions options)
    : BaseService("AssetLibraryService"), assetsBucket(std::move(profile.assetsBucket)),
      accessKey(std::move(profile.accessKey)), secretKey(std::move(profile.secretKey)),
      cloudFrontDomain(std::move(profile.cloudFrontDomain)),
      cloudFrontKeyPairId(std::move(profile.cloudFrontKeyPairId)),
      objectStoreEndpoint(std::move(profile.objectStoreEndpoint)),
      objectStorePathStyle(profile.objectStorePathStyle), client(options.client) {
    Core::Data::KnackRepositoryOptions repositoryOptions;
    repositoryOptions.settings = std::move(options.knackSettings);
    repositoryOptions.client = client;
    // Read from the members, not from the profile, whose strings were already moved out by the
    // initializer list.
    repositoryOptions.cloudFrontDomain = cloudFrontDomain;
    repositoryOptions.cloudFrontKeyPairId = cloudFrontKeyPairId;
    // The key text lives on in the repository's signer only.
    repositoryOptions.cloudFrontPrivateKey = std::move(profile.cloudFrontPrivateKey);
    ownRepository = std::make_shared<Core::Data::KnackVirtualTourRepository>(std::move(repositoryOptions));
    repository = ownRepository;
}

AssetLibraryService::~AssetLibraryService() = default;

void AssetLibraryService::SetRepository(std::shared_ptr<Core::Data::IVirtualTourRepository> replacement) {
    // A null replacement falls back to the service's own repository, so the pointer is never left
    // empty. Work already waiting keeps the repository it started with.
    repository = replacement ? std::move(replacement) : ownRepository;
}

// Outside a playing application nothing is set up, and uploads then fail on the missing client. A
// missing service is only logged here; the operation that needs it throws later through
// RequireSessionService or RequireFileService.
void AssetLibraryService::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    if (auto* registry = Registry()) {
        sessionService = registry->TryGetService<Sessions::ISessionService>();
        if (!sessionService)
            Engine::Debug::LogError(MissingSessionService);
        fileService = registry->TryGetService<Files::IFileService>();
        if (!fileService)
            Engine::Debug::LogError(MissingFileService);
    }
    Net::ObjectStoreSettings settings;
    settings.endpoint = objectStoreEndpoint;
    settings.pathStyle = objectStorePathStyle;
    settings.region = "us-east-1";
    transferUtility = std::make_shared<Net::ObjectStoreClient>(
        std::move(settings), Net::ObjectStoreCredentials{accessKey, secretKey}, client);
}

Sessions::ISessionService& AssetLibraryService::RequireSessionService() const {
    if (!sessionService)
        throw std::logic_error(MissingSessionService);
    return *sessionService;
}

Files::IFileService& AssetLibraryService::RequireFileService() const {
    if (!fileService)
        throw std::logic_error(MissingFileService);
    return *fileService;
}

// Having no session is an error, but a session without an id gives an empty string.
// GetSessionAssetsAsync rejects that as an invalid argument, while GetSessionAssetAsync hands it
// on to the repository.
std::string AssetLibraryService::CurrentSessionId() const {
    auto session = RequireSessionService().CurrentSession();
    if (!session)
        throw std::logic_error("AssetLibraryService has no current session to read the assets of.");
    return session->Id.value_or("");
}

// Sets the local path only when the file service knows a file of the asset's name, and otherwise
// leaves the path as it was. The file service is required even for an asset without a name, so
// this throws when there is none.
void AssetLibraryService::CheckLocalCopy(Asset& asset) {
    auto& files = RequireFileService();
    if (!asset.Name)
        return;
    std::shared_ptr<Files::LocalFile> file;
    if (files.TryGetFile("", *asset.Name, file) && file)
        asset.LocalFilePath = file->FilePath;
}

// ---- Uploads ----

Engine::Task<IAssetLibraryService::AssetPtr>
AssetLibraryService::UploadAsync(std::shared_ptr<Files::LocalFile> localFile, Bytes data,
                                 std::string hostId) {
    if (!localFile)
        throw std::invalid_argument("Argument localFile cannot be null.");
    if (IsNullOrWhiteSpace(localFile->FileName()))
        throw std::invalid_argument("Local file name not specified (Parameter 'localFile')");
    // Everything the upload needs after its first wait is copied now: it may
    // run on a pool thread while the service goes on.
    auto store = transferUtility;
    auto records = repository;
    const std::string bucket = assetsBucket;
    if (!store)
        throw std::logic_error("AssetLibraryService cannot upload before it is initialized.");

    if (IsNullOrWhiteSpace(hostId)) {
        auto session = RequireSessionService().CurrentSession();
        if (!session || !session->Tour || IsNullOrWhiteSpace(session->Tour->Title))
            throw std::runtime_error("AssetLibraryService cannot find the host of the upload: the current "
                                     "session has no tour title to look the guide up by.");
        // The tour's title is the guide's e-mail address followed by "_Channel".
        auto lookup = records->GetTourGuideIdByEmail(RemoveAll(*session->Tour->Title, "_Channel"));
        hostId = (co_await std::move(lookup)).value_or("");
        if (IsNullOrWhiteSpace(hostId))
            throw std::runtime_error(
                "AssetLibraryService found no host id for the upload; nothing was sent.");
    }

    const std::string fileName = localFile->FileName();
    // Host "h42", a GUID starting "3f9a1c" and file "beach.jpg" give
    // "public/h42/3f9a1c-beach.jpg". The six digits lie before the GUID's first dash and keep two
    // uploads of the same file name from easily sharing a key.
    const std::string key = "public/" + hostId + "/" + NewGuid().substr(0, 6) + "-" + fileName;
    // Taken before the bytes are moved into the request, since the record needs the size
    // afterwards.
    const auto size = data.size();
    auto uploading = store->PutObjectAsync(bucket, key, std::move(data));
    co_await std::move(uploading);

    auto asset = std::make_shared<Asset>();
    asset->Name = fileName;
    // The record stores the key without its "public/" prefix, such as "h42/3f9a1c-beach.jpg".
    asset->S3Key = key.substr(std::string_view("public/").size());
    asset->HostId = hostId;
    // The record's size is a 32-bit number, so larger files are capped instead of wrapping to a
    // negative value: 3,000,000,000 bytes is stored as 2,147,483,647.
    asset->Size = static_cast<std::int32_t>(
        std::min<std::size_t>(size, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    asset->MimeType = MimeTypeMap::GetMimeType(fileName);
    // Only an aspect ratio equal to the 360 layout text gives that layout; anything else counts as
    // 2D.
    asset->Layout = std::string(localFile->AspectRatio == std::string(Asset::Layout360) ? Asset::Layout360
                                                                                        : Asset::Layout2D);

    // The object is in the store now; a failed record leaves it there, so its key is named.
    auto orphan = [&key] {
        Engine::Debug::LogError("AssetLibraryService uploaded " + key +
                                " but could not write its asset record; the object stays in the store.");
    };
    std::optional<std::string> id;
    // The orphaned key is logged and the original exception passed on, so the caller still sees
    // why the record failed.
    try {
        auto adding = records->AddAsset(asset);
        id = co_await std::move(adding);
    } catch (...) {
        orphan();
        throw;
    }
    // An answer without an id counts as a failure too, because nothing could link such an asset to
    // a session.
    if (IsNullOrWhiteSpace(id)) {
        orphan();
        throw std::runtime_error("The tour database answered the new asset record without an id.");
    }
    asset->Id = std::move(id);
    co_return asset;
}

Engine::Task<std::optional<std::string>> AssetLibraryService::AddToSessionAsync(std::string sessionId,
                                                                                std::string assetId) {
    if (IsNullOrWhiteSpace(sessionId))
        throw std::invalid_argument("sessionId");
    if (IsNullOrWhiteSpace(assetId))
        throw std::invalid_argument("assetId");
    auto records = repository;
    auto adding = records->AddSessionAsset(std::move(sessionId), std::move(assetId));
    co_return co_await std::move(adding);
}

Engine::Task<std::optional<std::string>>
AssetLibraryService::UploadAndAddToSessionAsync(std::shared_ptr<Core::Models::CorvaneSession> session,
                                                std::shared_ptr<Files::LocalFile> localFile, Bytes data) {
    if (!session)
        throw std::invalid_argument("Argument session cannot be null.");
    // A session without a tour or guide id passes an empty host id, which sends UploadAsync to its
    // look-up by tour title.
    std::string hostId = session->Tour ? session->Tour->TourGuideId.value_or("") : "";
    const std::string sessionId = session->Id.value_or("");
    auto uploading = UploadAsync(std::move(localFile), std::move(data), std::move(hostId));
    auto asset = co_await std::move(uploading);
    auto linking = AddToSessionAsync(sessionId, asset->Id.value_or(""));
    co_return co_await std::move(linking);
}

// ---- Look-ups ----

Engine::Task<std::optional<IAssetLibraryService::AssetList>>
AssetLibraryService::GetSessionAssetsAsync(std::string sessionId) {
    if (IsNullOrWhiteSpace(sessionId))
        throw std::invalid_argument("Argument sessionId cannot be null or empty.");
    // The service may be destroyed while the listing runs, so a weak reference is checked before
    // its members are used again. The executor is noted now because after the move to the pool the
    // current one is no longer the caller's.
    Engine::Ref<AssetLibraryService> self(this);
    Engine::ExecutorPtr home = Engine::Executor::Current();
    auto records = repository;
    std::optional<AssetList> assets;
    try {
        ResumeOnPool toPool;
        co_await toPool;
        auto listing = records->GetSessionAssetsAsync(std::move(sessionId), true);
        assets = co_await std::move(listing);
    } catch (...) {
        // A failed listing reads as none; the repository has logged why.
        assets.reset();
    }
    // Back onto the thread that started the work; without an executor it carries on where it is.
    co_await Engine::SwitchTo(std::move(home));
    if (!self)
        co_return std::nullopt;
    if (assets) {
        for (const auto& asset : *assets)
            if (asset)
                CheckLocalCopy(*asset);
    }
    co_return assets;
}

// With cached set, the shared list is returned as it stands, even when empty. Otherwise it is
// refilled in place, so everyone holding the pointer sees the new content. It is empty during the
// wait and stays empty if the listing fails.
Engine::Task<std::shared_ptr<IAssetLibraryService::AssetList>>
AssetLibraryService::GetCurrentSessionAssetsAsync(bool cached) {
    auto cache = cachedSessionAssets;
    if (cached)
        co_return cache;
    // Read before the list is cleared, so that a call without a current session throws and leaves
    // the cached assets alone.
    const std::string sessionId = CurrentSessionId();
    cache->clear();
    auto listing = GetSessionAssetsAsync(sessionId);
    auto assets = co_await std::move(listing);
    if (assets)
        cache->insert(cache->end(), assets->begin(), assets->end());
    co_return cache;
}

// Searches the cache only and never waits. The output is null whenever the result is false, and an
// asset without an id matches nothing.
bool AssetLibraryService::TryGetSessionAsset(const std::string& assetId, AssetPtr& sessionAsset) {
    sessionAsset = nullptr;
    if (IsNullOrWhiteSpace(assetId))
        return false;
    for (const auto& asset : *cachedSessionAssets) {
        if (asset && asset->Id == assetId) {
            sessionAsset = asset;
            return true;
        }
    }
    return false;
}

Engine::Task<IAssetLibraryService::AssetPtr>
AssetLibraryService::TryGetSessionAssetAsync(std::string assetId) {
    if (IsNullOrWhiteSpace(assetId))
        co_return nullptr;
    Engine::Ref<AssetLibraryService> self(this);
    auto cache = cachedSessionAssets;
    AssetPtr found;
    for (const auto& asset : *cache)
        if (asset && asset->Id == assetId) {
            found = asset;
            break;
        }
    if (!found) {
        auto fetching = GetCurrentSessionAssetAsync(assetId);
        found = co_await std::move(fetching);
        // A null result ends the search. If the service is gone, the asset is returned without a
        // check for a local copy.
        if (!found || !self)
            co_return found;
    }
    CheckLocalCopy(*found);
    // An asset taken from the cache is already in it; a fetched one is added so that the next
    // look-up by its id needs no database read.
    if (std::find(cache->begin(), cache->end(), found) == cache->end())
        cache->push_back(found);
    co_return found;
}

Engine::Task<IAssetLibraryService::AssetPtr>
AssetLibraryService::TryGetSessionAssetAsync(std::shared_ptr<Files::LocalFile> localFile) {
    if (!localFile || IsNullOrWhiteSpace(localFile->FileName()))
        co_return nullptr;
    const std::string name = localFile->FileName();
    auto search = [&name](const AssetList& list) -> AssetPtr {
        // The asset's name only has to contain the file's name, so "beach.jpg" also finds
        // "tour-beach.jpg". The first match in list order wins.
        for (const auto& asset : list)
            if (asset && asset->Name && asset->Name->find(name) != std::string::npos)
                return asset;
        return nullptr;
    };
    AssetPtr found = search(*cachedSessionAssets);
    if (!found) {
        auto refreshing = GetCurrentSessionAssetsAsync(false);
        auto cache = co_await std::move(refreshing);
        found = search(*cache);
    }
    // The caller's file is the local copy, so its path is set directly without asking the file
    // service.
    if (found)
        found->LocalFilePath = localFile->FilePath;
    co_return found;
}

Engine::Task<IAssetLibraryService::AssetPtr> AssetLibraryService::GetSessionAssetAsync(std::string sessionId,
                                                                                       std::string assetId) {
    Engine::Ref<AssetLibraryService> self(this);
    auto records = repository;
    auto fetching = records->GetSessionAssetAsync(std::move(sessionId), std::move(assetId));
    auto asset = co_await std::move(fetching);
    if (asset && self)
        CheckLocalCopy(*asset);
    co_return asset;
}

Engine::Task<IAssetLibraryService::AssetPtr>
AssetLibraryService::GetCurrentSessionAssetAsync(std::string assetId) {
    auto fetching = GetSessionAssetAsync(CurrentSessionId(), std::move(assetId));
    co_return co_await std::move(fetching);
}

// A session with no tour, customer account or account id gives null without a database call.
Engine::Task<IAssetLibraryService::AssetPtr>
AssetLibraryService::GetSessionSkyboxAssetAsync(std::shared_ptr<Core::Models::CorvaneSession> session) {
    if (!session || !session->Tour || !session->Tour->CustomerAccount ||
        IsNullOrWhiteSpace(session->Tour->CustomerAccount->Id))
        co_return nullptr;
    auto records = repository;
    auto reading = records->GetCustomSkyboxAssetAsync(*session->Tour->CustomerAccount->Id);
    co_return co_await std::move(reading);
}

} // namespace Corvane::AssetLibrary
