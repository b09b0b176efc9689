#pragma once
// corvane-objectstore's HTTP face on 127.0.0.1: a small S3-compatible store
// and the content-delivery network in front of it.
//
//   PUT /{bucket}/{key}      store an object (SigV4 in the Authorization header)
//   GET /{bucket}/{key}      read it back (SigV4)
//   GET /{path}?Expires=..&Signature=..&Key-Pair-Id=..
//                            the content-delivery form: the object
//                            {cdnOriginPath}{path} of cdnBucket, only with a valid,
//                            unexpired canned-policy signature over
//                            "https://" + cdnDomain + "/" + path
//
// Refusals answer S3's XML error body (<Error><Code>..</Code><Message>..</Message>..).
// The server answers from its own threads; Stop (and the destructor) joins them.
// Log lines name method, path and status, never a header or a query.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/HttpLimits.h"

namespace ObjectStore {

struct ServerOptions {
    std::filesystem::path root;
    int port = 0; // 0 lets the system choose
    std::string region = "us-east-1";
    // Access key id → secret access key.
    std::map<std::string, std::string> credentials;
    // Created at start when missing.
    std::vector<std::string> buckets;
    // The host (and port) the signed links name; empty: the request's Host header.
    std::string cdnDomain;
    std::string cdnBucket;
    std::string cdnOriginPath = "public/";
    // Key-pair id → PEM public key.
    std::map<std::string, std::string> keyPairs;
    std::size_t maxObjectBytes = std::size_t{64} * 1024 * 1024;
    // Certificate and key PEM files: set both to serve https.
    std::string certificateFile;
    std::string privateKeyFile;
    // How long a client may take over its request and its answer, and how many are served at once.
    Tools::HttpLimits http;
    // Unset: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
    // One line per answered request and per connection cut for its slowness; called from
    // the server's threads.
    std::function<void(const std::string&)> log;
};

class Server {
public:
    // Throws std::invalid_argument for a bad bucket name or public key.
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 and starts answering; returns the port. Throws
    // std::runtime_error when the port cannot be bound.
    int Start();
    // Idempotent.
    void Stop();

    int Port() const;
    // "http://127.0.0.1:PORT" (https with a certificate).
    std::string Origin() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// S3's error document.
std::string ErrorXml(const std::string& code, const std::string& message, const std::string& resource,
                     const std::string& requestId);

} // namespace ObjectStore
