#pragma once
// Uploads to an S3-compatible object store: one PUT of a byte stream under a
// bucket and key, signed by libcurl with AWS Signature Version 4 for region
// us-east-1 and carrying the payload's SHA-256 in x-amz-content-sha256.
//
// The endpoint is a setting: path style ("http://127.0.0.1:9000/bucket/key")
// or virtual-host style ("https://bucket.s3.amazonaws.com/key"). The access
// key id and the secret are held for signing only; neither ever reaches a log
// line or an exception message.
//
// Threads: PutObjectAsync may be called from any thread and resumes on the
// context that awaited it. The HTTP client (HttpClient::Default() unless one
// is given) must outlive every upload.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/tasks/Task.h"

namespace Net {

class HttpClient;

struct ObjectStoreSettings {
    // Scheme, host and port of the store, without a path.
    std::string endpoint = "https://s3.amazonaws.com";
    // True: endpoint/bucket/key; false: the bucket in front of the endpoint's host.
    bool pathStyle = false;
    std::string region = "us-east-1";
};

struct ObjectStoreCredentials {
    std::string accessKeyId;
    std::string secretAccessKey;
};

// A refused or failed upload: the store's status and error code (S3's <Code>,
// "SignatureDoesNotMatch" ...), or status 0 and an empty code when no answer came.
class ObjectStoreException : public std::runtime_error {
public:
    ObjectStoreException(const std::string& message, int status, std::string code)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int Status() const { return status; }
    const std::string& Code() const { return code; }

private:
    int status;
    std::string code;
};

class ObjectStoreClient {
public:
    ObjectStoreClient(ObjectStoreSettings settings, ObjectStoreCredentials credentials,
                      HttpClient* client = nullptr);

    // Stores the bytes under the key; fails with ObjectStoreException when the
    // store refuses them or cannot be reached.
    Engine::Task<void> PutObjectAsync(std::string bucket, std::string key, std::vector<std::uint8_t> data);

    // The address of an object, each key segment percent-encoded.
    std::string ObjectUrl(std::string_view bucket, std::string_view key) const;

    const ObjectStoreSettings& Settings() const { return settings; }

    // Lowercase hexadecimal SHA-256 of the bytes.
    static std::string Sha256Hex(std::string_view bytes);

private:
    ObjectStoreSettings settings;
    ObjectStoreCredentials credentials;
    HttpClient* client;
};

} // namespace Net
