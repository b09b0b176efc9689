#pragma once
// Signed download links of the content-delivery network, in its canned-policy
// form: the address plus Expires, Signature and Key-Pair-Id, where the signature
// is RSA-SHA1 over the policy
//   {"Statement":[{"Resource":"URL","Condition":{"DateLessThan":{"AWS:EpochTime":SECONDS}}}]}
// and is written in the network's URL-safe base64 ("+" -> "-", "=" -> "_", "/" -> "~").
//
// The private key is parsed once, at construction; one signer serves any number
// of threads at once (each signing uses its own digest context over the shared,
// read-only key). The key text is a secret: it is never kept, logged, or put in
// an error message.
//
// The clock is injectable so that the expiry can be checked; by default it is
// the system clock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Core::Data {

class CloudFrontSigner {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // How long a link stays valid after it was signed.
    static constexpr std::chrono::hours Validity{24};

    // The PEM text of an RSA private key (PKCS#1 or PKCS#8). Settings often carry
    // it on one line with the two characters "\n" in place of each line break;
    // those are turned back into line breaks. Throws std::invalid_argument when no
    // RSA private key can be read from it.
    CloudFrontSigner(std::string keyPairId, std::string_view privateKeyPem, Clock clock = {});
    ~CloudFrontSigner();
    CloudFrontSigner(const CloudFrontSigner&) = delete;
    CloudFrontSigner& operator=(const CloudFrontSigner&) = delete;

    // The resource signed for Validity from now.
    std::string SignUrl(std::string_view resourceUrl) const;
    // The resource signed until the given moment (whole seconds, rounded down).
    std::string SignUrl(std::string_view resourceUrl, std::chrono::system_clock::time_point expires) const;

    // The exact policy bytes the network rebuilds from a canned-policy link.
    static std::string CannedPolicy(std::string_view resourceUrl, std::int64_t expiresEpochSeconds);
    // Standard base64 with the network's replacements for "+", "=" and "/".
    static std::string UrlSafeBase64(const std::vector<std::uint8_t>& bytes);
    // RSA-SHA1 (PKCS #1 v1.5) signature of the bytes.
    std::vector<std::uint8_t> Sign(std::string_view data) const;

    const std::string& KeyPairId() const { return keyPairId; }

private:
    struct Key;
    std::string keyPairId;
    std::unique_ptr<Key> key;
    Clock clock;
};

} // namespace Corvane::Core::Data
