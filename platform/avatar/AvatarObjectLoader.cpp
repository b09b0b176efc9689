/*
 * Fetches a model and has ParseGlb read it on the pool; each failed step ends in LogRefused and a
 * null result. LoadAsync waits twice, for the answer and for the parse. After the first wait it
 * uses its own copies and no member.
 */
#include "platform/avatar/AvatarObjectLoader.h"

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace Avatar {

namespace {

// The match is on lower case at the very start, so an upper-case scheme is refused too.
bool IsHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void LogRefused(const std::string& url, const std::string& reason) {
    Engine::Debug::LogError(fmt::format("AvatarObjectLoader | The avatar model {0} could not be loaded: {1}.",
                                        Net::UrlWithoutQuery(url), reason));
}

} // namespace

AvatarObjectLoader::AvatarObjectLoader(AvatarModelLimits limits, Net::HttpClient* http)
    : limits(limits), http(http) {}

Engine::Task<std::shared_ptr<const AvatarModelData>> AvatarObjectLoader::LoadAsync(std::string url) const {
    if (!IsHttp(url)) {
        LogRefused(url, "only http and https addresses are fetched");
        co_return nullptr;
    }
    Net::HttpRequest request;
    request.url = url;
    request.followRedirects = true;
    request.maxResponseBytes = limits.maxBytes;
    // A null client from the constructor selects the shared default at each load.
    auto& client = http ? *http : Net::HttpClient::Default();
    // A copy: the loader may be gone by the time the answer comes.
    const AvatarModelLimits bounds = limits;
    auto response = co_await client.SendAsync(std::move(request));
    // Tested before the general error so that the log can name the limit.
    if (response.error == Net::HttpError::TooLarge) {
        LogRefused(url, fmt::format("the file is larger than {0} bytes", bounds.maxBytes));
        co_return nullptr;
    }
    if (response.error != Net::HttpError::None) {
        LogRefused(url, fmt::format("the download failed ({0})", Net::HttpErrorName(response.error)));
        co_return nullptr;
    }
    if (!response.IsSuccess()) {
        LogRefused(url, fmt::format("the server answered {0}", response.status));
        co_return nullptr;
    }
    // ParseGlb gets only a view of the bytes. The closure's share in the buffer keeps them alive
    // while the pool parses, even if this coroutine is gone.
    auto body = std::make_shared<Engine::ByteBuffer>(std::move(response.body));
    auto parse = [body, bounds] { return ParseGlb(body->bytes(), bounds); };
    GlbParseResult parsed = co_await Engine::RunOnPool(std::move(parse));
    if (!parsed.model) {
        LogRefused(url, parsed.error);
        co_return nullptr;
    }
    co_return parsed.model;
}

} // namespace Avatar
