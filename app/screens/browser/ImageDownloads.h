#pragma once
// Picture downloads by address, shared while they run: a request for an address
// whose download is still under way joins it rather than sending another, and
// every request that joined sees the same answer, success or failure. A
// finished download is not kept: once its requests have read it, it goes, and a
// later request for the address downloads again (nothing grows with the
// pictures seen, and a picture replaced at its address shows up).
//
// Main thread only; the download itself runs on the HTTP client's thread.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/tasks/Task.h"
#include "platform/net/HttpClient.h"

namespace Nuvok::VirtualTour {

class ImageDownloads {
public:
    // One download of one address; every request for the address while it runs
    // holds the same one. Poll IsCompleted, then read Body.
    class Download {
    public:
        explicit Download(Engine::Task<Net::HttpResponse> request) : request(std::move(request)) {}
        bool IsCompleted() const { return request.IsCompleted(); }
        // The body of a 2xx answer; null for any failure (refused address, no
        // answer, another status) and while the download runs. Read-only: the
        // body is shared by every request that joined.
        const Engine::ByteBuffer* Body() const;

    private:
        mutable Engine::Task<Net::HttpResponse> request;
    };

    // The running download of the address, or a new one sent now with the
    // shared HTTP client (redirects followed).
    static std::shared_ptr<const Download> Get(const std::string& url);

private:
    static std::unordered_map<std::string, std::weak_ptr<const Download>>& Running();
};

} // namespace Nuvok::VirtualTour
