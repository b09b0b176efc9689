#pragma once
// The hashes, MACs and RSA checks the object store verifies requests with.
// Backed by OpenSSL; thread-safe.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ObjectStore {

std::string Sha256Hex(std::string_view bytes);
std::string HmacSha256(std::string_view key, std::string_view data);
std::string Hex(std::string_view bytes);
// Compares in constant time for equal lengths.
bool SameBytes(std::string_view a, std::string_view b);
// Random bytes as lowercase hexadecimal text.
std::string RandomHex(std::size_t bytes);

// An RSA public key that checks RSA-SHA1 (PKCS #1 v1.5) signatures.
class PublicKey {
public:
    // Throws std::invalid_argument when the PEM text holds no RSA public key.
    explicit PublicKey(std::string_view pem);
    ~PublicKey();
    PublicKey(const PublicKey&) = delete;
    PublicKey& operator=(const PublicKey&) = delete;

    bool VerifySha1(std::string_view data, const std::vector<std::uint8_t>& signature) const;

private:
    struct Key;
    std::unique_ptr<Key> key;
};

struct KeyPairPem {
    std::string privateKeyPem; // PKCS #8
    std::string publicKeyPem;  // SubjectPublicKeyInfo
};
// A new 2048-bit RSA key pair for signing download links.
KeyPairPem GenerateRsaKeyPair();

struct CertificatePem {
    std::string certificatePem;
    std::string privateKeyPem;
};
// A new EC P-256 key and a self-signed certificate for 127.0.0.1, ::1 and
// localhost that also serves its clients as the CA file to trust.
CertificatePem GenerateSelfSignedCertificate(int daysValid = 825);

// Decodes the content-delivery network's URL-safe base64 ("-" for "+", "_"
// for "=", "~" for "/"); null when the text is not valid base64.
std::optional<std::vector<std::uint8_t>> DecodeUrlSafeBase64(std::string_view text);

} // namespace ObjectStore
