#pragma once
// Verification of AWS Signature Version 4 as S3 checks it on a request signed
// in its Authorization header: the credential scope (date, region, service
// "s3"), the signed headers, the payload hash of x-amz-content-sha256 against
// the body, and the request time against the clock (15 minutes either way).
// Thread-safe; nothing here logs.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ObjectStore {

// A refusal in S3's terms: the status, the error code and its message.
struct Refusal {
    int status = 403;
    std::string code;
    std::string message;
};

struct SignedRequest {
    std::string method;
    std::string rawPath;  // as sent, still percent-encoded
    std::string rawQuery; // as sent, without "?"
    // Names as received (any case); a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string_view body;
};

using SecretLookup = std::function<std::optional<std::string>(std::string_view accessKeyId)>;

// Null when the signature holds; else why S3 would refuse the request.
std::optional<Refusal> VerifySigV4(const SignedRequest& request, const SecretLookup& secretOf,
                                   std::string_view region, std::chrono::system_clock::time_point now);

// The pieces of the signature, for tests and clients.
std::string CanonicalUri(std::string_view rawPath);
std::string CanonicalQuery(std::string_view rawQuery);
std::string SigningKey(std::string_view secret, std::string_view date, std::string_view region,
                       std::string_view service);
// Percent-encodes everything but A-Z a-z 0-9 - _ . ~ (and "/" when asked), hex in upper case.
std::string AwsUriEncode(std::string_view text, bool keepSlash);

} // namespace ObjectStore
