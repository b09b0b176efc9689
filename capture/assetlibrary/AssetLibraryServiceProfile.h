#pragma once
// Settings of the asset library. The bucket, the object-store endpoint and
// the content-delivery domain and key-pair id come from the settings file;
// the three secrets (access key id, secret access key, the signing private
// key) never do: LoadSecrets fills them from the environment, else from the
// platform's credential store, and they are never logged or shown.
#include <string>
#include <string_view>

#include "platform/framework/Profile.h"

namespace Device {
class ICredentialStore;
}

namespace Corvane::AssetLibrary {

struct AssetLibraryServiceProfile {
    static constexpr std::string_view ProfileName = "AssetLibraryServiceProfile";

    // Environment variables, then credential-store keys, of the secrets.
    static constexpr const char* AccessKeyEnvironment = "CORVANE_OBJECTSTORE_ACCESS_KEY_ID";
    static constexpr const char* SecretKeyEnvironment = "CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY";
    static constexpr const char* PrivateKeyEnvironment = "CORVANE_CLOUDFRONT_PRIVATE_KEY";
    static constexpr const char* AccessKeyCredential = "objectStore.accessKeyId";
    static constexpr const char* SecretKeyCredential = "objectStore.secretAccessKey";
    static constexpr const char* PrivateKeyCredential = "cloudFront.privateKey";

    std::string assetsBucket = "corvane-session-assets";
    std::string accessKey;
    std::string secretKey;
    std::string cloudFrontDomain;
    std::string cloudFrontKeyPairId;
    std::string cloudFrontPrivateKey;
    // Where uploads go: scheme, host and port; path style for local stores.
    std::string objectStoreEndpoint = "https://s3.amazonaws.com";
    bool objectStorePathStyle = false;

    const std::string& CloudFrontPrivateKey() const { return cloudFrontPrivateKey; }

    // Secrets in the settings file are ignored, with a warning that names the member only.
    void FromJson(const Framework::ProfileReader& reader);
    // Each secret from its environment variable when set, else from the store (null: no store).
    void LoadSecrets(const Device::ICredentialStore* credentials);
};

} // namespace Corvane::AssetLibrary
