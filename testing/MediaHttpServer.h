#pragma once
// A small HTTP server for media tests on 127.0.0.1 at a port chosen when it
// starts: fixed answers per path, and stalling paths that answer 200 with
// their headers at once and then never send a byte of the body, the way a
// stream looks whose source has stopped, and redirects. Any other path
// answers 404.
//
// Every method is thread-safe. The destructor releases the stalled answers,
// stops the server and joins its threads.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Testing {

class MediaHttpServer {
public:
    MediaHttpServer();
    ~MediaHttpServer();
    MediaHttpServer(const MediaHttpServer&) = delete;
    MediaHttpServer& operator=(const MediaHttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:{port}" + path.
    std::string Url(std::string_view path) const;

    void Answer(const std::string& path, int status, std::string body = {},
                std::string contentType = "application/octet-stream");
    void Stall(const std::string& path, std::string contentType = "video/mp2t");
    // Answers status (301, 302 ...) with a Location header: a path of this
    // server or a whole address.
    void Redirect(const std::string& path, int status, std::string location);

    // GET requests received for the path so far (the query is not part of it).
    std::size_t Requests(const std::string& path) const;
    std::size_t TotalRequests() const;
    // Blocks until the path has had at least count requests; false when the
    // bound ran out first.
    bool WaitForRequests(const std::string& path, std::size_t count, std::chrono::milliseconds bound) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Testing
