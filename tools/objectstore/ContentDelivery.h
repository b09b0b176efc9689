#pragma once
// The check the content-delivery network makes of a canned-policy signed link
// (Expires, Signature, Key-Pair-Id): the key pair is known, the RSA-SHA1
// signature verifies with its public key over the policy the signer builds for
// the same resource and expiry, and the expiry has not passed.
// Thread-safe once built.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/objectstore/Crypto.h"
#include "tools/objectstore/SigV4.h"

namespace ObjectStore {

class ContentDelivery {
public:
    // Throws std::invalid_argument for a key that is not a PEM RSA public key.
    void AddKeyPair(std::string keyPairId, std::string_view publicKeyPem);
    bool Empty() const { return keys.empty(); }

    // resourceUrl: the address as the link names it, without its query. The
    // three values are the link's query parameters, absent when not given.
    std::optional<Refusal> Verify(std::string_view resourceUrl, const std::optional<std::string>& expires,
                                  const std::optional<std::string>& signature,
                                  const std::optional<std::string>& keyPairId,
                                  std::chrono::system_clock::time_point now) const;

private:
    std::map<std::string, std::shared_ptr<const PublicKey>, std::less<>> keys;
};

} // namespace ObjectStore
