/*
 * Fills the asset library's settings from two separate sources: plain values through the profile
 * reader, and secrets from the environment or the credential store. The two methods write
 * different fields, so either may run first.
 */
#include "capture/assetlibrary/AssetLibraryServiceProfile.h"

#include <cstdlib>

#include "platform/device/CredentialStore.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::AssetLibrary {

void AssetLibraryServiceProfile::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("assetsBucket", assetsBucket);
    reader.Read("cloudFrontDomain", cloudFrontDomain);
    reader.Read("cloudFrontKeyPairId", cloudFrontKeyPairId);
    reader.Read("objectStoreEndpoint", objectStoreEndpoint);
    reader.Read("objectStorePathStyle", objectStorePathStyle);
    // Only the presence of a secret is tested; its value is neither read nor put in the warning.
    for (const char* secret : {"accessKey", "secretKey", "cloudFrontPrivateKey"}) {
        if (reader.Has(secret))
            Engine::Debug::LogWarning(
                reader.Context() + " ignores \"" + secret +
                "\" in the settings file: it is a secret and comes from the environment or "
                "the credential store.");
    }
}

void AssetLibraryServiceProfile::LoadSecrets(const Device::ICredentialStore* credentials) {
    auto load = [credentials](std::string& field, const char* environment, const char* key) {
        // A variable that is set but empty counts as unset, so the credential store still gets its
        // turn. If neither source has a value, the field keeps what it held.
        if (const char* value = std::getenv(environment); value && *value) {
            field = value;
            return;
        }
        if (credentials) {
            if (auto stored = credentials->Get(key))
                field = std::move(*stored);
        }
    };
    load(accessKey, AccessKeyEnvironment, AccessKeyCredential);
    load(secretKey, SecretKeyEnvironment, SecretKeyCredential);
    load(cloudFrontPrivateKey, PrivateKeyEnvironment, PrivateKeyCredential);
}

} // namespace Corvane::AssetLibrary
