#include "tools/localdb/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace LocalDb {
namespace {

constexpr int kIterations = 100000;
constexpr std::size_t kHashBytes = 32;

std::string ToHex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

bool FromHex(std::string_view text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0)
        return false;
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = value(text[i]);
        int low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

std::vector<unsigned char> RandomBytes(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    if (size > 0 && RAND_bytes(bytes.data(), static_cast<int>(size)) != 1)
        throw std::runtime_error("The system's random source failed.");
    return bytes;
}

std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("Password hashing failed.");
    return out;
}

} // namespace

std::string NewRecordId() {
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return fmt::format("{:08x}", static_cast<std::uint32_t>(seconds)) + RandomHex(8);
}

bool IsRecordId(std::string_view text) {
    if (text.size() != 24)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string RandomHex(std::size_t bytes) {
    auto random = RandomBytes(bytes);
    return ToHex(random.data(), random.size());
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("Hashing failed.");
    return ToHex(digest, size);
}

PasswordHash HashPassword(std::string_view password) {
    auto salt = RandomBytes(16);
    auto hash = Derive(password, salt, kIterations);
    return {ToHex(salt.data(), salt.size()), ToHex(hash.data(), hash.size()), kIterations};
}

bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    if (stored.iterations <= 0 || !FromHex(stored.salt, salt) || !FromHex(stored.hash, expected) ||
        expected.size() != kHashBytes)
        return false;
    auto actual = Derive(password, salt, stored.iterations);
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

} // namespace LocalDb
