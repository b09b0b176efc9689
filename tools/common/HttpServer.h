#pragma once
// The local HTTP services' server: cpp-httplib's, with limits no client can
// stretch. The library's own time-outs count from one read to the next, so a
// client trickling a byte a second holds a worker for as long as it likes;
// here the request line and headers (the TLS handshake included) must arrive
// within headerTimeout of the accept, the body within bodyTimeout of the
// headers, and the answer must be taken within writeTimeout, else the
// connection is closed and a line logged. A Content-Length that is not a plain
// number is answered 400 and one over the body limit 413 at once, before any
// body is read; headers are bounded in bytes and a chunked body by the body
// limit. Enough workers (a setting) that a few slow clients never hold them all.
//
// Use it as an httplib::Server (routes, handlers, logger, listen), bound by BindLoopback;
// it sets the pre-routing handler, the task queue and the payload limit itself.
//
// Threads: as httplib::Server; the log function is called from its workers.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

#include "tools/common/HttpLimits.h"

namespace Tools {

// PEM files of the certificate chain and its key, for https.
struct HttpTls {
    std::string certificateFile;
    std::string privateKeyFile;
};

class HttpServer : public httplib::Server {
public:
    // Throws std::invalid_argument when the TLS files cannot be read.
    HttpServer(HttpLimits limits, std::size_t maxBodyBytes, std::optional<HttpTls> tls,
               std::function<void(const std::string&)> log);
    ~HttpServer() override;

    bool is_valid() const override;

    // Binds 127.0.0.1:port (0: any free port) with a listen queue long enough for a burst of
    // connects; the library's own queue of five makes the kernel drop the rest, and their
    // clients wait a second or more to retry. The port bound, or -1.
    int BindLoopback(int port);

    struct Tls;

private:
    bool process_and_close_socket(socket_t sock) override;

    HttpLimits limits;
    std::size_t maxBodyBytes;
    std::unique_ptr<Tls> tls;
    std::function<void(const std::string&)> log;
};

} // namespace Tools
