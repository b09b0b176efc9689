#pragma once
// A key pair made for the test program (never a real one), and the checks a
// content-delivery network makes on a signed link: the parameters in their
// order, the signature decoded from its URL-safe alphabet and verified with the
// public key over the canned policy.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace AssetsTest {

struct TestKeyPair {
    std::string privatePem;     // PKCS #8: "-----BEGIN PRIVATE KEY-----"
    std::string traditionalPem; // PKCS #1: "-----BEGIN RSA PRIVATE KEY-----"
    std::string publicPem;
};

inline std::string ReadBio(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

inline TestKeyPair MakeKeyPair(const char* type = "RSA") {
    EVP_PKEY* key = std::string_view(type) == "RSA"
                        ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{2048})
                        : EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!key)
        throw std::runtime_error("key generation failed");
    TestKeyPair pair;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    pair.privatePem = ReadBio(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    pair.traditionalPem = ReadBio(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    pair.publicPem = ReadBio(bio);
    EVP_PKEY_free(key);
    return pair;
}

// One RSA pair for the whole program: generating one takes a while.
inline const TestKeyPair& Keys() {
    static const TestKeyPair keys = MakeKeyPair();
    return keys;
}

// A PEM text on one line, with the two characters "\n" for each line break.
inline std::string OneLine(const std::string& pem) {
    std::string out;
    for (char c : pem) {
        if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}

inline std::vector<std::uint8_t> DecodeUrlSafeBase64(std::string text) {
    for (char& c : text) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '=';
        else if (c == '~')
            c = '/';
    }
    std::vector<std::uint8_t> out(text.size());
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0)
        throw std::runtime_error("not base64");
    std::size_t size = static_cast<std::size_t>(n);
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        --size;
    out.resize(size);
    return out;
}

inline bool VerifySha1(const std::string& publicPem, std::string_view data,
                       const std::vector<std::uint8_t>& sig) {
    BIO* bio = BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
              EVP_DigestVerify(ctx, sig.data(), sig.size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

struct SignedLink {
    std::string resource;                                    // the address before the signing parameters
    std::vector<std::pair<std::string, std::string>> params; // Expires, Signature, Key-Pair-Id as sent
};

// Splits off the three parameters the signer appends (the last three of the query).
inline SignedLink ParseSignedLink(const std::string& url) {
    SignedLink link;
    const auto expires = url.rfind("Expires=");
    if (expires == std::string::npos || expires == 0)
        throw std::runtime_error("no Expires in " + url);
    link.resource = url.substr(0, expires - 1);
    std::string_view rest = std::string_view(url).substr(expires);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const auto item = rest.substr(0, amp);
        const auto eq = item.find('=');
        link.params.emplace_back(std::string(item.substr(0, eq)),
                                 eq == std::string_view::npos ? "" : std::string(item.substr(eq + 1)));
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    }
    return link;
}

inline std::string Policy(const std::string& resource, const std::string& expires) {
    return R"({"Statement":[{"Resource":")" + resource +
           R"(","Condition":{"DateLessThan":{"AWS:EpochTime":)" + expires + "}}}]}";
}

// True when the link carries exactly Expires, Signature and Key-Pair-Id in that
// order, the key-pair id given, and a signature over the canned policy of its
// own resource and expiry made with the private half of publicPem.
inline bool VerifiesAsSignedLink(const std::string& url, const std::string& keyPairId,
                                 const std::string& publicPem) {
    const auto link = ParseSignedLink(url);
    if (link.params.size() != 3 || link.params[0].first != "Expires" || link.params[1].first != "Signature" ||
        link.params[2].first != "Key-Pair-Id" || link.params[2].second != keyPairId)
        return false;
    return VerifySha1(publicPem, Policy(link.resource, link.params[0].second),
                      DecodeUrlSafeBase64(link.params[1].second));
}

} // namespace AssetsTest
