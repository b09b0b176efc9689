#pragma once
// The HTTP face of the local tour database: the hosted service's REST routes
// under /v1/ on 127.0.0.1, and the uploaded files under /files/{id}/{name}.
//
//   GET    /v1/objects/{object}/records               one page (filters, sort_field, sort_order,
//                                                     rows_per_page, page)
//   GET    /v1/objects/{object}/records/{id}          one record
//   POST   /v1/objects/{object}/records               create; answers the new record
//   PUT    /v1/objects/{object}/records/{id}          merge; answers the record
//   DELETE /v1/objects/{object}/records/{id}          {"delete":true}
//   GET    /v1/pages/{scene}/views/{view}/records     the view's page; POST creates through a form view;
//                                                     /{id} reads, merges or deletes one record
//   POST   /v1/applications/{app}/session             sign-in
//   POST   /v1/applications/{app}/assets/file/upload  multipart part "files"; image/upload takes "images"
//   GET    /files/{id}/{name}                         an uploaded file (no headers needed)
//   GET    /avatars/{name}.glb, /avatars/{name}.png   the demo avatar models and their thumbnails
//
// Every /v1/ request must carry the configured X-Knack-Application-Id and
// X-Knack-REST-API-KEY (else 401). Failures answer {"errors":[{"message":...}]}.
// The server answers from its own threads; Stop (and the destructor) joins them.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tools/common/HttpLimits.h"

namespace LocalDb {

class Database;

struct ServerOptions {
    std::string appId = "local-app";
    std::string apiKey = "local-key";
    int port = 0; // 0 lets the system choose
    std::size_t maxBodyBytes = 64 * 1024 * 1024;
    // How long a client may take over its request and its answer, and how many are served at once.
    Tools::HttpLimits http;
    // One line per answered request ("GET /v1/objects/object_3/records 200") and per
    // connection cut for its slowness; never a body, a header or a query. Called from
    // the server's threads.
    std::function<void(const std::string&)> log;
};

class Server {
public:
    Server(Database& database, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 and starts answering; returns the port. Throws
    // std::runtime_error when the port cannot be bound.
    int Start();
    // Idempotent.
    void Stop();

    int Port() const;
    std::string Origin() const;  // "http://127.0.0.1:PORT"
    std::string BaseUrl() const; // Origin() + "/v1/"

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace LocalDb
