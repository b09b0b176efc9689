#include "platform/net/WebRequest.h"

#include <cstdio>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/tasks/Executor.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace Net {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kPackageScheme = "jar:file://";

struct FileResult {
    bool ok = false;
    std::string failure;
    Engine::ByteBuffer bytes;
};

FileResult ReadWholeFile(const std::string& path) {
    FileResult result;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        result.failure = "Cannot open the file " + path;
        return result;
    }
    char chunk[65536];
    for (;;) {
        const auto n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (n > 0)
            result.bytes.Append(chunk, n);
        if (n < sizeof chunk)
            break;
    }
    if (std::ferror(file.get())) {
        result.failure = "Cannot read the file " + path;
        result.bytes.Reset();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

WebRequest::WebRequest(std::string url) : address(std::move(url)) {}

std::string WebRequest::LocalPath(const std::string& url) {
    std::string_view rest(url);
    if (rest.starts_with(kPackageScheme)) {
        rest.remove_prefix(kPackageScheme.size());
        const auto bang = rest.find("!/");
        if (bang == std::string_view::npos)
            return UrlDecode(rest);
        return UrlDecode(rest.substr(0, bang)) + "/" + UrlDecode(rest.substr(bang + 2));
    }
    if (rest.starts_with(kFileScheme)) {
        rest.remove_prefix(kFileScheme.size());
        if (rest.starts_with("localhost/"))
            rest.remove_prefix(9);
        return UrlDecode(rest);
    }
    return {};
}

Engine::Task<void> WebRequest::Send() {
    return Send(HttpClient::Default());
}

Engine::Task<void> WebRequest::Send(HttpClient& client) {
    if (sent)
        co_return;
    sent = true;
    const std::string path = LocalPath(address);
    if (!path.empty()) {
        auto read = [path] { return ReadWholeFile(path); };
        auto reading = Engine::RunOnPool(std::move(read));
        FileResult file = co_await reading;
        if (file.ok) {
            status = 200;
            bytes = std::move(file.bytes);
        } else {
            failure = std::move(file.failure);
        }
        done = true;
        co_return;
    }
    HttpRequest request;
    request.url = address;
    request.followRedirects = true;
    auto pending = client.SendAsync(std::move(request));
    HttpResponse response = co_await pending;
    status = response.status;
    if (response.error != HttpError::None) {
        failure = response.errorMessage.empty() ? std::string(HttpErrorName(response.error))
                                                : response.errorMessage;
    } else if (!response.IsSuccess()) {
        failure = fmt::format("HTTP/1.1 {0}", response.status);
        bytes = std::move(response.body);
    } else {
        bytes = std::move(response.body);
    }
    done = true;
}

} // namespace Net
