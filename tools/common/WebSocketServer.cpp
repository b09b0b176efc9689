/*
 * Gives the callback-driven server core a thread of its own and an interface that other threads
 * can call. The constructor builds and starts the core before the thread exists; from then on
 * Send, Close, Drop and Post reach it as jobs posted to the io_context, which run one at a time on
 * that thread. The destructor stops the core by the same route, then joins.
 */
#include "tools/common/WebSocketServer.h"

#include <thread>

#include <fmt/format.h>

#include "tools/common/detail/WebSocketServerCore.h"

namespace Tools {

struct WebSocketServer::Impl {
    boost::asio::io_context ioc{1};
    // Keeps run() from returning while no work is pending; the destructor releases it.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
        boost::asio::make_work_guard(ioc);
    std::unique_ptr<detail::WebSocketServerCore> core;
    std::thread thread;
    bool tls = false;
};

WebSocketServer::WebSocketServer(Options options, Handlers handlers) : impl(std::make_unique<Impl>()) {
    impl->tls = options.tls.has_value();
    // Options not copied here keep the core's defaults; with ioThreads at 0, every connection
    // shares this server's one thread.
    detail::WebSocketServerCore::Options coreOptions;
    coreOptions.host = options.host;
    coreOptions.port = options.port;
    coreOptions.tls = std::move(options.tls);
    coreOptions.maxMessageBytes = options.maxMessageBytes;
    coreOptions.maxQueuedBytes = options.maxQueuedBytes;
    coreOptions.handshakeTimeout = options.handshakeTimeout;
    coreOptions.idleTimeout = options.idleTimeout;
    coreOptions.log = std::move(options.log);
    detail::WebSocketServerCore::Handlers coreHandlers;
    coreHandlers.OnOpen = std::move(handlers.OnOpen);
    coreHandlers.OnMessage = std::move(handlers.OnMessage);
    coreHandlers.OnClose = std::move(handlers.OnClose);
    impl->core = std::make_unique<detail::WebSocketServerCore>(impl->ioc, std::move(coreOptions),
                                                               std::move(coreHandlers));
    impl->core->Start();
    // Started last: if the core throws, on a failed bind for instance, there is no thread to join.
    // Handlers may already run before the constructor returns.
    impl->thread = std::thread([this] { impl->ioc.run(); });
}

// Must not run on the server's own thread, for instance from a handler, as join would then wait
// for itself. The core is stopped on the I/O thread, where its members belong, and destroyed after
// the join.
WebSocketServer::~WebSocketServer() {
    boost::asio::post(impl->ioc, [this] {
        impl->core->Stop();
        impl->ioc.stop();
    });
    impl->work.reset();
    impl->thread.join();
    impl->core.reset();
}

std::uint16_t WebSocketServer::Port() const {
    // Set in the core's constructor and not changed afterwards, so it is read without posting.
    return impl->core->Port();
}

std::string WebSocketServer::Url() const {
    return fmt::format("{}://127.0.0.1:{}", impl->tls ? "wss" : "ws", Port());
}

// Returns before anything is sent, and the core's verdict is discarded: a message for a connection
// that has ended by then simply vanishes.
void WebSocketServer::Send(ConnectionId id, std::string payload, bool binary) {
    boost::asio::post(impl->ioc, [this, id, payload = std::move(payload), binary]() mutable {
        impl->core->Send(id, std::move(payload), binary);
    });
}

void WebSocketServer::Close(ConnectionId id, int code, std::string reason) {
    boost::asio::post(impl->ioc, [this, id, code, reason = std::move(reason)]() mutable {
        impl->core->Close(id, code, std::move(reason));
    });
}

void WebSocketServer::Drop(ConnectionId id) {
    boost::asio::post(impl->ioc, [this, id] { impl->core->Drop(id); });
}

// An exception leaving work would escape run() and terminate the process.
void WebSocketServer::Post(std::function<void()> work) {
    boost::asio::post(impl->ioc, std::move(work));
}

} // namespace Tools
