#pragma once
// Random ids and tokens, and the salted password hashes the store keeps in
// place of passwords. Backed by OpenSSL; thread-safe.
#include <string>
#include <string_view>

namespace LocalDb {

// A record id in the hosted service's form: 24 lowercase hexadecimal digits
// (creation time in seconds, then random bits).
std::string NewRecordId();
bool IsRecordId(std::string_view text);

// `bytes` random bytes as lowercase hexadecimal text.
std::string RandomHex(std::size_t bytes);

// Lowercase hexadecimal SHA-256 of the text: how sign-in tokens are stored.
std::string Sha256Hex(std::string_view text);

struct PasswordHash {
    std::string salt; // hexadecimal
    std::string hash; // hexadecimal PBKDF2-HMAC-SHA256 of the password under the salt
    int iterations = 0;
};

PasswordHash HashPassword(std::string_view password);
// Compares in constant time; a malformed stored hash never matches.
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

} // namespace LocalDb
