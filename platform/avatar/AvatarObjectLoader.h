#pragma once
// The avatar SDK's loader: downloads a model by address and parses it
// (AvatarModel.h). The download runs on the HTTP client's thread and the
// parse on the pool; the task resumes on the context that awaited it, with
// the parsed model or null. A refused or failed model is logged once, as an
// error naming the address without its query.
//
// Only http and https addresses are fetched; the answer is capped at the
// limits' maxBytes. The loader holds no state of a load: a caller that may go
// while a load runs binds its own task to itself, and builds the objects
// (Avatar::Instantiate) only once it resumed.
//
// Threads: LoadAsync may be called on the main thread or the pool; the HTTP
// client (default: Net::HttpClient::Default()) must outlive the loads.
#include <memory>
#include <string>

#include "platform/avatar/AvatarModel.h"
#include "platform/engine/tasks/Task.h"

namespace Net {
class HttpClient;
}

namespace Avatar {

class AvatarObjectLoader {
public:
    explicit AvatarObjectLoader(AvatarModelLimits limits = {}, Net::HttpClient* http = nullptr);

    const AvatarModelLimits& Limits() const { return limits; }

    Engine::Task<std::shared_ptr<const AvatarModelData>> LoadAsync(std::string url) const;

private:
    AvatarModelLimits limits;
    Net::HttpClient* http;
};

} // namespace Avatar
