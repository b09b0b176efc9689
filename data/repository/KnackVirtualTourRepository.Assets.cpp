// Assets, their links to sessions, the customer's skybox, uploads to the
// database's file store, downloads, and signed download links.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "data/core/Text.h"
#include "data/repository/CloudFrontSigner.h"
#include "data/repository/DownloadSettings.h"
#include "data/repository/KnackQuery.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/repository/Multipart.h"
#include "data/schema/KnackMapping.h"
#include "data/schema/KnackRecords.h"
#include "data/schema/KnackResponses.h"
#include "data/schema/KnackSchema.h"
#include "platform/engine/base/Debug.h"
#include "platform/net/Url.h"

namespace Corvane::Core::Data {
namespace {

using Models::Asset;
using AssetMapper = std::function<std::shared_ptr<Asset>(const AssetRecord&)>;
using GuideMapper = std::function<TourGuideRecord(const TourGuideRecord&)>;

std::string AllOfOne(const char* field, const std::optional<std::string>& value) {
    return KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule(field, KnackQuery::Value(value))}));
}

// Only http and https reach the network; anything else (file:, data:, a path) is
// refused before a request exists.
bool IsHttpAddress(std::string_view address) {
    std::string_view rest;
    if (Text::StartsWithIgnoreCase(address, "http://"))
        rest = address.substr(7);
    else if (Text::StartsWithIgnoreCase(address, "https://"))
        rest = address.substr(8);
    else
        return false;
    return !rest.empty() && rest.find_first_of("/?#") != 0;
}

// An absolute address of another scheme ("file:///...", "ftp://..."), as opposed
// to a relative path.
bool HasScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    // "C:\..." and "C:/..." are drive paths, not addresses.
    return colon > 1 && address.substr(colon + 1, 2) == "//";
}

void LogDownloadFailure(std::string_view address, const std::exception& error) {
    Engine::Debug::LogError("Unexpected error while downloading from " + Net::UrlWithoutQuery(address));
    Engine::Debug::LogException(error);
}

void LogReadFailure(const char* message, const std::exception& error) {
    Engine::Debug::LogError(message);
    Engine::Debug::LogException(error);
}

} // namespace

// ---- Signing ----

std::shared_ptr<const CloudFrontSigner> KnackVirtualTourRepository::Signer() const {
    std::call_once(signerOnce, [this] {
        try {
            if (Text::IsNullOrWhiteSpace(cloudFrontDomain) || Text::IsNullOrWhiteSpace(cloudFrontKeyPairId) ||
                Text::IsNullOrWhiteSpace(cloudFrontPrivateKey))
                throw std::logic_error(
                    "Download links cannot be signed: this repository has no content-delivery "
                    "domain, key-pair id and private key.");
            signer = std::make_shared<const CloudFrontSigner>(*cloudFrontKeyPairId, *cloudFrontPrivateKey);
        } catch (...) {
            signerError = std::current_exception();
        }
    });
    if (signerError)
        std::rethrow_exception(signerError);
    return signer;
}

std::optional<std::string>
KnackVirtualTourRepository::GenerateSignedUrl(const std::optional<std::string>& key) const {
    if (!key)
        return std::nullopt;
    return Signer()->SignUrl("https://" + *cloudFrontDomain + "/" + *key);
}

void KnackVirtualTourRepository::GenerateSignedUrls(Asset& asset) const {
    // An instance without the signing settings fails here even for an asset
    // without keys, rather than handing out unsigned addresses.
    (void)Signer();
    asset.ThumbnailUrl = GenerateSignedUrl(asset.ThumbnailUrl);
    if (asset.IsHls())
        asset.Url = asset.S3Key
                        ? std::optional<std::string>("https://" + *cloudFrontDomain + "/" + *asset.S3Key)
                        : std::nullopt;
    else
        asset.Url = GenerateSignedUrl(asset.S3Key);
}

// ---- Downloads ----

Engine::Task<std::optional<Bytes>> KnackVirtualTourRepository::DownloadFileAsync(std::string address) {
    if (!IsHttpAddress(address)) {
        if (HasScheme(address))
            LogDownloadFailure(address,
                               std::invalid_argument("Only http and https addresses are downloaded."));
        co_return std::nullopt;
    }

    // A plain request: the database's headers (application id, API key, token)
    // must not travel to whatever host the address names.
    Net::HttpRequest request;
    request.method = "GET";
    request.url = address;
    request.timeout = requestTimeout;
    request.followRedirects = true; // the HTTP client follows http and https only
    request.maxResponseBytes = DownloadSettings::Current().maxBytes;

    std::optional<std::string> failure;
    try {
        auto sending = client->SendAsync(std::move(request));
        Net::HttpResponse response = co_await std::move(sending);
        if (response.error != Net::HttpError::None)
            failure = fmt::format("The download failed ({}): {}", Net::HttpErrorName(response.error),
                                  response.errorMessage);
        else if (response.status < 200 || response.status > 299)
            failure = fmt::format("The download was answered with status {}.", response.status);
        else
            co_return Bytes(response.body.begin(), response.body.end());
    } catch (const std::exception& e) {
        failure = e.what();
    }
    LogDownloadFailure(address, std::runtime_error(*failure));
    co_return std::nullopt;
}

// ---- Asset records ----

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddAsset(std::shared_ptr<Asset> asset) {
    if (!asset)
        throw std::invalid_argument("Argument asset cannot be null.");

    if (Text::IsNullOrEmpty(asset->AccountId)) {
        std::optional<std::string> accountId;
        if (asset->HostId)
            accountId = FindHostAccount(*asset->HostId);
        if (!accountId) {
            GuideMapper mapper = KnackMapping::ToTourGuide;
            auto reading = GetRecords<TourGuideRecord, TourGuideRecord>(tourGuideRecordId, std::move(mapper),
                                                                        AllOfOne("id", asset->HostId));
            auto guides = co_await std::move(reading);
            if (!guides.empty())
                accountId = FirstConnectionId(guides.front().Account);
            if (accountId && asset->HostId)
                StoreHostAccount(*asset->HostId, *accountId);
        }
        asset->AccountId = accountId;
    }

    AssetRecord record;
    record.Name = asset->Name;
    record.S3Key = asset->S3Key;
    record.Size = asset->Size;
    record.MimeType = asset->MimeType;
    record.Host = ConnectionField::ListOf(asset->HostId);
    record.Account = ConnectionField::ListOf(asset->AccountId);
    record.Layout = asset->Layout;
    record.Status = "done";
    // The thumbnail is the file itself.
    record.ThumbnailUrl = asset->S3Key;
    auto creating = PostObjectRecord(AssetRecord::ObjectId, record);
    co_return co_await std::move(creating);
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddSessionAsset(std::string sessionId,
                                                                                     std::string assetId) {
    SessionAssetRecord record;
    record.Session = ConnectionField::ListOf(std::move(sessionId));
    record.Asset = ConnectionField::ListOf(std::move(assetId));
    return PostObjectRecord(SessionAssetRecord::ObjectId, record);
}

Engine::Task<RecordPtr<Asset>> KnackVirtualTourRepository::GetSessionAssetAsync(std::string,
                                                                                std::string assetId) {
    try {
        AssetMapper mapper = KnackMapping::ToAsset;
        auto query = KnackQuery::Filters(KnackQuery::AnyOf({KnackQuery::Rule("id", assetId)}));
        auto reading = GetRecords<AssetRecord, std::shared_ptr<Asset>>(AssetRecord::ObjectId,
                                                                       std::move(mapper), std::move(query));
        auto assets = co_await std::move(reading);
        if (assets.empty() || !assets.front())
            co_return nullptr;
        auto asset = assets.front();
        GenerateSignedUrls(*asset);
        co_return asset;
    } catch (const std::exception& e) {
        LogReadFailure("Unexpected error while requesting session asset.", e);
    }
    co_return nullptr;
}

Engine::Task<std::optional<RecordList<Asset>>>
KnackVirtualTourRepository::GetSessionAssetsAsync(std::string sessionId, bool useView) {
    auto reading = useView ? GetAssetsBySessionIdUsingViewAsync(std::move(sessionId))
                           : GetAssetsBySessionIdAsync(std::move(sessionId));
    auto assets = co_await std::move(reading);
    if (!assets)
        co_return std::nullopt;
    for (const auto& asset : *assets) {
        if (asset)
            GenerateSignedUrls(*asset);
    }
    co_return assets;
}

Engine::Task<std::optional<RecordList<Asset>>>
KnackVirtualTourRepository::GetAssetsBySessionIdAsync(std::string sessionId) {
    std::function<std::optional<std::string>(const SessionAssetRecord&)> linkMapper =
        KnackMapping::ToLinkedAssetId;
    auto readingLinks = GetRecords<SessionAssetRecord, std::optional<std::string>>(
        SessionAssetRecord::ObjectId, std::move(linkMapper), AllOfOne("field_297", sessionId));
    auto linked = co_await std::move(readingLinks);

    std::vector<std::string> ids;
    for (auto& id : linked) {
        if (id)
            ids.push_back(std::move(*id));
    }
    if (ids.empty())
        co_return RecordList<Asset>{};

    std::vector<nlohmann::ordered_json> rules;
    rules.reserve(ids.size());
    for (const auto& id : ids)
        rules.push_back(KnackQuery::Rule("id", id));
    try {
        AssetMapper mapper = KnackMapping::ToAsset;
        auto reading = GetRecords<AssetRecord, std::shared_ptr<Asset>>(
            AssetRecord::ObjectId, std::move(mapper),
            KnackQuery::Filters(KnackQuery::AnyOf(std::move(rules))));
        auto assets = co_await std::move(reading);
        co_return assets;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(" exception id" + ids.front() + " e" + e.what());
    }
    co_return std::nullopt;
}

Engine::Task<std::optional<RecordList<Asset>>>
KnackVirtualTourRepository::GetAssetsBySessionIdUsingViewAsync(std::string sessionId) {
    try {
        std::function<std::shared_ptr<Asset>(const AssetViewRecord&)> mapper = KnackMapping::ToViewAsset;
        auto reading = GetViewRecords<AssetViewRecord, std::shared_ptr<Asset>>(
            KnackSchema::sessionAssetsSceneId, KnackSchema::sessionAssetsViewId, std::move(mapper),
            AllOfOne("field_297", sessionId));
        auto assets = co_await std::move(reading);
        co_return assets;
    } catch (const std::exception& e) {
        LogReadFailure("Unexpected error while requesting session assets.", e);
    }
    co_return std::nullopt;
}

Engine::Task<RecordPtr<Asset>>
KnackVirtualTourRepository::GetCustomSkyboxAssetAsync(std::string customerAccountId) {
    try {
        std::function<std::shared_ptr<Asset>(const CustomizationSettingsRecord&)> mapper =
            KnackMapping::ToCustomSkyboxAsset;
        auto reading = GetRecords<CustomizationSettingsRecord, std::shared_ptr<Asset>>(
            CustomizationSettingsRecord::ObjectId, std::move(mapper),
            AllOfOne("field_356", customerAccountId));
        auto rows = co_await std::move(reading);
        if (rows.empty() || !rows.front() || Text::IsNullOrWhiteSpace(rows.front()->S3Key))
            co_return nullptr;
        auto asset = rows.front();
        asset->Url = GenerateSignedUrl(asset->S3Key);
        co_return asset;
    } catch (const std::exception& e) {
        LogReadFailure("Unexpected error while requesting custom skybox asset.", e);
    }
    co_return nullptr;
}

Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::GetTourGuideIdByEmail(std::string email) {
    GuideMapper mapper = KnackMapping::ToTourGuide;
    auto reading = GetRecords<TourGuideRecord, TourGuideRecord>(tourGuideRecordId, std::move(mapper),
                                                                AllOfOne("field_45", email));
    auto guides = co_await std::move(reading);
    for (const auto& guide : guides) {
        if (guide.Email && guide.Email->email == email)
            co_return guide.id;
    }
    // The address stays out of the message: errors end up in logs.
    throw std::runtime_error("No guide has the given e-mail address.");
}

// ---- Older session assets ----

Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::AddTourSessionAsset(Asset asset, Models::CorvaneSession session,
                                                std::string uploadId, std::string fileName,
                                                std::string downloadAddress) {
    TourSessionAssetRecord record;
    record.Name = std::move(asset.Name);
    record.TourSession = ConnectionField::ListOf(std::move(session.Id));
    record.type = std::move(asset.Type);
    FileUploadField upload;
    upload.id = std::move(uploadId);
    upload.Filename = std::move(fileName);
    upload.HostUploadUrl = std::move(downloadAddress);
    record.fileUpload = std::move(upload);
    return PostObjectRecord(sessionAssetReocrdId, record);
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteSharedAsset(std::string recordId) {
    return DeleteObjectRecord(sessionAssetReocrdId, recordId);
}

// ---- Uploads ----

namespace {

Engine::Task<std::shared_ptr<FileUploadResponse>> ReadUpload(Engine::Task<nlohmann::json> sending) {
    nlohmann::json body = co_await std::move(sending);
    if (body.is_null())
        co_return nullptr;
    co_return std::make_shared<FileUploadResponse>(FileUploadResponse::FromJson(body));
}

} // namespace

Engine::Task<std::shared_ptr<FileUploadResponse>> KnackVirtualTourRepository::UploadFile(std::string name,
                                                                                         Bytes bytes) {
    auto form = Multipart::SingleFile("files", name, bytes);
    Net::HttpRequest request;
    request.method = "POST";
    request.url = ApplicationPath("assets/file/upload");
    request.SetHeader("Content-Type", std::move(form.contentType));
    request.body = std::move(form.body);
    return ReadUpload(Send(std::move(request)));
}

Engine::Task<std::shared_ptr<FileUploadResponse>> KnackVirtualTourRepository::UploadImage(std::string name,
                                                                                          Bytes bytes) {
    auto form = Multipart::SingleFile("images", name, bytes);
    Net::HttpRequest request;
    request.method = "POST";
    request.url = ApplicationPath("assets/image/upload");
    request.SetHeader("Content-Type", std::move(form.contentType));
    request.body = std::move(form.body);
    return ReadUpload(Send(std::move(request)));
}

Engine::Task<std::pair<std::optional<std::string>, std::optional<std::string>>>
KnackVirtualTourRepository::postImage(Bytes bytes, std::string fileName) {
    Engine::Debug::Log(fmt::format(" upload postImage {}", bytes.size()));
    auto uploading = UploadFile(std::move(fileName), std::move(bytes));
    auto response = co_await std::move(uploading);
    if (!response)
        throw std::runtime_error("The upload was answered without an upload.");
    Engine::Debug::Log(" fileUploadResponse " + response->id.value_or("") + " public ulr" +
                       response->PublicUrl.value_or(""));
    co_return std::make_pair(response->id, response->PublicUrl);
}

} // namespace Corvane::Core::Data
