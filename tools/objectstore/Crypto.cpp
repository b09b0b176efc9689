/*
 * Wraps OpenSSL's hashing, signature checking, random numbers and key generation behind standard
 * strings and vectors, so that callers handle no OpenSSL object. Failures are reported in
 * different ways: hashing, random bytes and generation throw std::runtime_error, an unusable
 * public key throws std::invalid_argument, a signature that does not verify is plain false, and
 * bad base64 is an empty optional. The two generators collect their result in a flag and release
 * their OpenSSL objects by hand before they throw, so a new step must keep to that pattern.
 */
#include "tools/objectstore/Crypto.h"

#include <stdexcept>
#include <utility>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace ObjectStore {

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The loop variable is unsigned so that a byte of 0x80 or more still shifts to an index from 0
    // to 15; 0xAF becomes "af".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0f]);
    }
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

// Returns the 32 raw bytes of the MAC, not hex, because SigningKey feeds each result back in as
// the next key.
std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(mac), length);
}

bool SameBytes(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads the same count from both sides.
    // Only the length can end the comparison early, not the position of the first difference.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("No random bytes available");
    return Hex(raw);
}

// Owns the OpenSSL key. It is freed here even when the PublicKey constructor throws, since the
// member holding it is already built by then; EVP_PKEY_free accepts null.
struct PublicKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

PublicKey::PublicKey(std::string_view pem) : key(std::make_unique<Key>()) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio)
        key->pkey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // A failed parse leaves entries in the thread's OpenSSL error queue, which later OpenSSL calls
    // on the same thread could mistake for their own.
    ERR_clear_error();
    // PEM_read_bio_PUBKEY accepts other key types too, such as EC, so the type is checked
    // separately.
    if (!key->pkey || !EVP_PKEY_is_a(key->pkey, "RSA"))
        throw std::invalid_argument("The text is not a PEM RSA public key.");
}

// Defined here, where Key is a complete type, because unique_ptr needs that to delete it.
PublicKey::~PublicKey() = default;

bool PublicKey::VerifySha1(std::string_view data, const std::vector<std::uint8_t>& signature) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx)
        return false;
    // OpenSSL returns 1 for a match, and 0 or a negative number for a mismatch or an error, so
    // only a comparison with 1 may count as verified.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key->pkey) == 1 &&
              EVP_DigestVerify(ctx, signature.data(), signature.size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    return ok;
}

namespace {

std::string BioText(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, so the text has to be copied before the BIO is
    // freed.
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

KeyPairPem GenerateRsaKeyPair() {
    EVP_PKEY* pkey = EVP_RSA_gen(2048);
    if (!pkey)
        throw std::runtime_error("RSA key generation failed");
    KeyPairPem out;
    BIO* priv = BIO_new(BIO_s_mem());
    BIO* pub = BIO_new(BIO_s_mem());
    const bool ok = priv && pub &&
                    PEM_write_bio_PrivateKey(priv, pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
                    PEM_write_bio_PUBKEY(pub, pkey) == 1;
    if (ok) {
        out.privateKeyPem = BioText(priv);
        out.publicKeyPem = BioText(pub);
    }
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(pkey);
    if (!ok)
        throw std::runtime_error("The key pair could not be written as PEM");
    return out;
}

CertificatePem GenerateSelfSignedCertificate(int daysValid) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    CertificatePem out;
    bool ok = pkey && cert;
    if (ok) {
        unsigned char serial[16];
        ok = RAND_bytes(serial, sizeof serial) == 1;
        // Clearing the top bit keeps the 128-bit serial number positive.
        serial[0] &= 0x7f;
        BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
        ok = ok && bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
        BN_free(bn);
        // X.509 versions count from zero: 2 means version 3, which the extensions below require.
        ok = ok && X509_set_version(cert, 2) == 1;
        // Validity starts an hour in the past, so a client whose clock runs slightly behind still
        // accepts a new certificate.
        ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr;
        ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(daysValid) * 86400) != nullptr;
        ok = ok && X509_set_pubkey(cert, pkey) == 1;
        X509_NAME* name = X509_get_subject_name(cert);
        ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                              reinterpret_cast<const unsigned char*>("corvane-objectstore"),
                                              -1, -1, 0) == 1;
        // The issuer is the subject itself, which together with CA:TRUE lets clients use this one
        // certificate as their trust anchor.
        ok = ok && X509_set_issuer_name(cert, name) == 1;
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above; a
        // change after it would invalidate the certificate.
        ok = ok && X509_sign(cert, pkey, EVP_sha256()) > 0;
    }
    BIO* certBio = BIO_new(BIO_s_mem());
    BIO* keyBio = BIO_new(BIO_s_mem());
    ok = ok && certBio && keyBio && PEM_write_bio_X509(certBio, cert) == 1 &&
         PEM_write_bio_PrivateKey(keyBio, pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (ok) {
        out.certificatePem = BioText(certBio);
        out.privateKeyPem = BioText(keyBio);
    }
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(pkey);
    ERR_clear_error();
    if (!ok)
        throw std::runtime_error("The self-signed certificate could not be made");
    return out;
}

// Turns the URL-safe alphabet back into the standard one, then decodes. A plain "+", "/" or "=" in
// the input is refused, as only the substitutes are accepted.
std::optional<std::vector<std::uint8_t>> DecodeUrlSafeBase64(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '=';
        else if (c == '~')
            c = '/';
        else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    }
    if (standard.empty() || standard.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out(standard.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                        static_cast<int>(standard.size()));
    if (written < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so these are cut off again. "QQ__" becomes
    // "QQ==", which decodes to 3 bytes; two padding characters leave 1, the letter A.
    std::size_t padding = 0;
    while (padding < 2 && standard.size() > padding && standard[standard.size() - 1 - padding] == '=')
        ++padding;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

} // namespace ObjectStore
