#include "data/repository/CloudFrontSigner.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace Corvane::Core::Data {

struct CloudFrontSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// Settings that went through an environment variable or a one-line JSON value
// carry "\n" (two characters) where the PEM text has its line breaks; indented
// settings files put blanks in front of its lines. Neither belongs to the key.
std::string RestoreLineBreaks(std::string_view pem) {
    std::string out;
    out.reserve(pem.size());
    for (std::size_t i = 0; i < pem.size(); ++i) {
        if (pem[i] == '\\' && i + 1 < pem.size()) {
            if (pem[i + 1] == 'n') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (pem[i + 1] == 'r') {
                ++i;
                continue;
            }
        }
        out.push_back(pem[i]);
    }
    std::string trimmed;
    trimmed.reserve(out.size());
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && (out[first] == ' ' || out[first] == '\t' || out[first] == '\r'))
            ++first;
        while (last > first && (out[last - 1] == ' ' || out[last - 1] == '\t' || out[last - 1] == '\r'))
            --last;
        trimmed.append(out, first, last - first);
        trimmed.push_back('\n');
        start = end + 1;
    }
    OPENSSL_cleanse(out.data(), out.size());
    return trimmed;
}

// An encrypted key must fail to load, not wait for a pass phrase on the terminal.
int NoPassphrase(char*, int, int, void*) {
    return -1;
}

struct MdContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

std::runtime_error SigningError(std::string_view step) {
    // OpenSSL's queue may hold details of the key; only its reason code is named.
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    return std::runtime_error(
        fmt::format("Signing a download link failed at {} (OpenSSL reason {}).", step, ERR_GET_REASON(code)));
}

// The resource goes into the policy as a JSON string: an object-store key may hold
// quotes or backslashes, and a policy that does not parse would be signed anyway.
// Other bytes stay as they are, so ordinary addresses give the policy the network
// rebuilds byte for byte.
std::string JsonStringBody(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            else
                out.push_back(c);
        }
    }
    return out;
}

} // namespace

CloudFrontSigner::CloudFrontSigner(std::string keyPairId_, std::string_view privateKeyPem, Clock clock_)
    : keyPairId(std::move(keyPairId_)), key(std::make_unique<Key>()), clock(std::move(clock_)) {
    if (!clock)
        clock = [] { return std::chrono::system_clock::now(); };

    std::string pem = RestoreLineBreaks(privateKeyPem);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio)
        key->pkey = PEM_read_bio_PrivateKey(bio, nullptr, NoPassphrase, nullptr);
    BIO_free(bio);
    OPENSSL_cleanse(pem.data(), pem.size());
    ERR_clear_error();
    if (!key->pkey)
        throw std::invalid_argument("The content-delivery private key is not a readable PEM private key.");
    if (!EVP_PKEY_is_a(key->pkey, "RSA"))
        throw std::invalid_argument("The content-delivery private key is not an RSA key.");
}

CloudFrontSigner::~CloudFrontSigner() = default;

std::string CloudFrontSigner::CannedPolicy(std::string_view resourceUrl, std::int64_t expiresEpochSeconds) {
    return fmt::format(
        R"({{"Statement":[{{"Resource":"{}","Condition":{{"DateLessThan":{{"AWS:EpochTime":{}}}}}}}]}})",
        JsonStringBody(resourceUrl), expiresEpochSeconds);
}

std::string CloudFrontSigner::UrlSafeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    for (char& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '=')
            c = '_';
        else if (c == '/')
            c = '~';
    }
    return out;
}

std::vector<std::uint8_t> CloudFrontSigner::Sign(std::string_view data) const {
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx)
        throw SigningError("context");
    if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key->pkey) != 1)
        throw SigningError("init");
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t length = 0;
    if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1)
        throw SigningError("size");
    std::vector<std::uint8_t> signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, bytes, data.size()) != 1)
        throw SigningError("sign");
    signature.resize(length);
    return signature;
}

std::string CloudFrontSigner::SignUrl(std::string_view resourceUrl) const {
    return SignUrl(resourceUrl, clock() + Validity);
}

std::string CloudFrontSigner::SignUrl(std::string_view resourceUrl,
                                      std::chrono::system_clock::time_point expires) const {
    const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(expires.time_since_epoch()).count();
    const std::string signature = UrlSafeBase64(Sign(CannedPolicy(resourceUrl, seconds)));
    const char separator = resourceUrl.find('?') == std::string_view::npos ? '?' : '&';
    return fmt::format("{}{}Expires={}&Signature={}&Key-Pair-Id={}", resourceUrl, separator, seconds,
                       signature, keyPairId);
}

} // namespace Corvane::Core::Data
