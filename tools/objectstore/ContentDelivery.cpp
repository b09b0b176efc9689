/*
 * Decides whether a signed download link may be served. Key pairs are registered first under their
 * ids; each check then looks up the id the link names, rebuilds the policy text from the address
 * and expiry, and verifies the signature over it. The expiry is compared with the clock last, so
 * "Request has expired" is only told to a link whose signature verified.
 */
#include "tools/objectstore/ContentDelivery.h"

#include <charconv>

#include "data/repository/CloudFrontSigner.h"

namespace ObjectStore {

void ContentDelivery::AddKeyPair(std::string keyPairId, std::string_view publicKeyPem) {
    // The right side is evaluated first, so a PEM that throws leaves no empty entry under the id.
    // Adding an id again replaces its key.
    keys[std::move(keyPairId)] = std::make_shared<const PublicKey>(publicKeyPem);
}

std::optional<Refusal> ContentDelivery::Verify(std::string_view resourceUrl,
                                               const std::optional<std::string>& expires,
                                               const std::optional<std::string>& signature,
                                               const std::optional<std::string>& keyPairId,
                                               std::chrono::system_clock::time_point now) const {
    if (!keyPairId)
        return Refusal{403, "MissingKey", "Missing Key-Pair-Id query parameter or cookie value"};
    if (!expires || !signature)
        return Refusal{403, "AccessDenied", "Access denied"};
    auto key = keys.find(*keyPairId);
    if (key == keys.end())
        return Refusal{403, "InvalidKey", "Unknown Key"};

    std::int64_t seconds = 0;
    const char* first = expires->data();
    const char* last = first + expires->size();
    auto [end, error] = std::from_chars(first, last, seconds);
    // The whole text must be one non-negative number: "12x" stops before the end and is refused.
    if (expires->empty() || error != std::errc() || end != last || seconds < 0)
        return Refusal{403, "AccessDenied", "Access denied"};

    const auto decoded = DecodeUrlSafeBase64(*signature);
    // The policy exactly as the signer writes it for this resource and expiry.
    const std::string policy = Corvane::Core::Data::CloudFrontSigner::CannedPolicy(resourceUrl, seconds);
    if (!decoded || !key->second->VerifySha1(policy, *decoded))
        return Refusal{403, "AccessDenied", "Access denied"};

    const auto nowSeconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    // The expiry second itself is already too late: with an expiry of 1000, 999.9 floors to 999
    // and passes, 1000.0 does not.
    if (nowSeconds >= seconds)
        return Refusal{403, "AccessDenied", "Request has expired"};
    return std::nullopt;
}

} // namespace ObjectStore
