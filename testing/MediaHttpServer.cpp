#include "testing/MediaHttpServer.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace Testing {

struct MediaHttpServer::Impl {
    struct Route {
        bool stall = false;
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
    };

    httplib::Server server;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, Route> routes;
    std::map<std::string, std::size_t> counts;
    std::size_t total = 0;
    bool stopping = false;

    Impl() {
        // One request a connection: a stop never waits for an idle kept-alive one.
        server.set_keep_alive_max_count(1);
        server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Route route;
            bool found = false;
            {
                std::lock_guard lock(mutex);
                ++counts[request.path];
                ++total;
                auto it = routes.find(request.path);
                if (it != routes.end()) {
                    route = it->second;
                    found = true;
                }
            }
            changed.notify_all();
            if (!found) {
                response.status = 404;
                return;
            }
            response.status = route.status;
            if (!route.location.empty())
                response.set_header("Location", route.location);
            if (!route.stall) {
                response.set_content(route.body, route.contentType.c_str());
                return;
            }
            // The headers go out with a length the body never reaches; the
            // provider then waits without writing until the server stops.
            constexpr std::size_t kPromised = std::size_t{1} << 30;
            response.set_content_provider(kPromised, route.contentType.c_str(),
                                          [this](std::size_t, std::size_t, httplib::DataSink&) {
                                              std::unique_lock lock(mutex);
                                              changed.wait(lock, [this] { return stopping; });
                                              return false;
                                          });
        });
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw std::runtime_error("MediaHttpServer: cannot bind 127.0.0.1");
        thread = std::thread([this] {
            server.listen_after_bind();
            listenEnded = true;
        });
        // stop() only takes effect once the accept loop runs.
        while (!server.is_running() && !listenEnded)
            std::this_thread::yield();
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        server.stop();
        if (thread.joinable())
            thread.join();
    }
};

MediaHttpServer::MediaHttpServer() : impl(std::make_unique<Impl>()) {}
MediaHttpServer::~MediaHttpServer() = default;

int MediaHttpServer::Port() const {
    return impl->port;
}

std::string MediaHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(impl->port) + std::string(path);
}

void MediaHttpServer::Answer(const std::string& path, int status, std::string body, std::string contentType) {
    std::lock_guard lock(impl->mutex);
    impl->routes[path] = Impl::Route{false, status, std::move(body), std::move(contentType), {}};
}

void MediaHttpServer::Redirect(const std::string& path, int status, std::string location) {
    std::lock_guard lock(impl->mutex);
    impl->routes[path] = Impl::Route{false, status, {}, "text/plain", std::move(location)};
}

void MediaHttpServer::Stall(const std::string& path, std::string contentType) {
    std::lock_guard lock(impl->mutex);
    impl->routes[path] = Impl::Route{true, 200, {}, std::move(contentType), {}};
}

std::size_t MediaHttpServer::Requests(const std::string& path) const {
    std::lock_guard lock(impl->mutex);
    auto it = impl->counts.find(path);
    return it == impl->counts.end() ? 0 : it->second;
}

std::size_t MediaHttpServer::TotalRequests() const {
    std::lock_guard lock(impl->mutex);
    return impl->total;
}

bool MediaHttpServer::WaitForRequests(const std::string& path, std::size_t count,
                                      std::chrono::milliseconds bound) const {
    std::unique_lock lock(impl->mutex);
    return impl->changed.wait_for(lock, bound, [&] {
        auto it = impl->counts.find(path);
        return it != impl->counts.end() && it->second >= count;
    });
}

} // namespace Testing
