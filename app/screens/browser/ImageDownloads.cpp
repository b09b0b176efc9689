#include "app/screens/browser/ImageDownloads.h"

#include <utility>

namespace Nuvok::VirtualTour {

const Engine::ByteBuffer* ImageDownloads::Download::Body() const {
    if (!request.IsCompleted() || request.IsFaulted())
        return nullptr;
    // Faulted only for an address the client refuses to send: a failed
    // download like any other.
    const Net::HttpResponse& response = request.Result();
    return response.IsSuccess() ? &response.body : nullptr;
}

std::unordered_map<std::string, std::weak_ptr<const ImageDownloads::Download>>& ImageDownloads::Running() {
    static std::unordered_map<std::string, std::weak_ptr<const Download>> running;
    return running;
}

std::shared_ptr<const ImageDownloads::Download> ImageDownloads::Get(const std::string& url) {
    auto& running = Running();
    // Downloads nobody waits for any more, or that have finished, are dropped
    // here: the map holds only what is under way.
    std::erase_if(running, [](const auto& entry) {
        auto download = entry.second.lock();
        return !download || download->IsCompleted();
    });
    if (auto found = running.find(url); found != running.end())
        if (auto download = found->second.lock())
            return download;

    Net::HttpRequest request;
    request.url = url;
    request.followRedirects = true;
    auto download =
        std::make_shared<const Download>(Net::HttpClient::Default().SendAsync(std::move(request)));
    running[url] = download;
    return download;
}

} // namespace Nuvok::VirtualTour
