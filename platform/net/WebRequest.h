#pragma once
// The engine's web request: one GET of an address, as scene components use it
// to fetch a file. http and https go through an HttpClient (redirects
// followed); file:// addresses, and entries of the application's package
// (jar:file://PACKAGE!/ENTRY), are read from disk on the pool. On this machine
// the package is installed as a folder, so an entry is PACKAGE/ENTRY.
//
// The result lives in the request object, which the caller owns; Send returns
// a task that completes on the context that awaited it. Threads: one request
// is used by one thread at a time (the one that awaits it).
#include <string>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/tasks/Task.h"

namespace Net {

class HttpClient;

class WebRequest {
public:
    explicit WebRequest(std::string url);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return address; }
    // Fetches the address; the request's fields hold the answer once the task
    // is done. A request is sent once; a second Send completes at once.
    Engine::Task<void> Send(HttpClient& client);
    Engine::Task<void> Send();

    bool isDone() const { return done; }
    // Empty when the fetch succeeded (an http status of 200 to 299, or a
    // file that was read); else what went wrong.
    const std::string& error() const { return failure; }
    bool hasError() const { return !failure.empty(); }
    // The http status; 200 for a file that was read, 0 when none arrived.
    int responseCode() const { return status; }
    const Engine::ByteBuffer& data() const { return bytes; }
    Engine::ByteBuffer TakeData() { return std::move(bytes); }
    // Drops the received bytes.
    void Dispose() { bytes.Reset(); }

    // The file a file:// or package address names; empty for other addresses.
    static std::string LocalPath(const std::string& url);

private:
    std::string address;
    bool sent = false;
    bool done = false;
    std::string failure;
    int status = 0;
    Engine::ByteBuffer bytes;
};

} // namespace Net
