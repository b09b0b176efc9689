#include "testing/RawHttp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace Testing {

namespace {

using Clock = std::chrono::steady_clock;

int Connect(int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(sock);
        return -1;
    }
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return sock;
}

bool SendAll(int sock, const char* data, std::size_t size) {
    while (size > 0) {
        const auto n = ::send(sock, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Waits up to wait for the server's bytes or its close. 1: bytes read into answer;
// 0: nothing yet; -1: the connection is closed.
int ReadSome(int sock, std::chrono::milliseconds wait, std::string& answer) {
    pollfd p{sock, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    if (ready <= 0)
        return 0;
    char buffer[4096];
    const auto n = ::recv(sock, buffer, sizeof buffer, 0);
    if (n <= 0)
        return -1;
    answer.append(buffer, static_cast<std::size_t>(n));
    return 1;
}

} // namespace

TricklingClient::TricklingClient(int port, std::string prefix, char filler,
                                 std::chrono::milliseconds interval, std::chrono::milliseconds bound)
    : thread([=, this] { Run(port, prefix, filler, interval, bound); }) {}

TricklingClient::~TricklingClient() {
    thread.join();
}

void TricklingClient::Run(int port, std::string prefix, char filler, std::chrono::milliseconds interval,
                          std::chrono::milliseconds bound) {
    const auto start = Clock::now();
    const auto deadline = start + bound;
    bool wasCut = false;
    std::string got;
    const int sock = Connect(port);
    if (sock >= 0 && SendAll(sock, prefix.data(), prefix.size())) {
        while (Clock::now() < deadline) {
            // The pause between two bytes is a wait for the server's close.
            const int read = ReadSome(sock, interval, got);
            if (read < 0 || !SendAll(sock, &filler, 1)) {
                wasCut = true;
                break;
            }
        }
    }
    if (sock >= 0)
        ::close(sock);
    {
        std::lock_guard lock(mutex);
        done = true;
        cut = wasCut;
        answer = std::move(got);
        lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    changed.notify_all();
}

bool TricklingClient::WaitCut() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return done; });
    return cut;
}

std::chrono::milliseconds TricklingClient::Lasted() {
    std::lock_guard lock(mutex);
    return lasted;
}

std::string TricklingClient::Answer() {
    std::lock_guard lock(mutex);
    return answer;
}

std::optional<std::string> RawExchange(int port, const std::string& request,
                                       std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    const int sock = Connect(port);
    if (sock < 0)
        return std::nullopt;
    std::optional<std::string> answer;
    if (SendAll(sock, request.data(), request.size())) {
        std::string got;
        while (Clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (ReadSome(sock, left, got) < 0) {
                answer = std::move(got);
                break;
            }
        }
    }
    ::close(sock);
    return answer;
}

int StatusOf(const std::string& answer) {
    if (!answer.starts_with("HTTP/1.") || answer.size() < 12)
        return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}

HttpBystander::HttpBystander(std::string origin, std::string path, std::string caFile)
    : thread([this, origin = std::move(origin), path = std::move(path), caFile = std::move(caFile)] {
          Run(origin, path, caFile);
      }) {}

HttpBystander::~HttpBystander() {
    Stop();
}

bool HttpBystander::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    if (thread.joinable())
        thread.join();
    return answered > 0 && !failed;
}

void HttpBystander::Run(std::string origin, std::string path, std::string caFile) {
    while (true) {
        httplib::Client client(origin);
        if (!caFile.empty())
            client.set_ca_cert_path(caFile.c_str());
        client.set_connection_timeout(std::chrono::seconds(5));
        client.set_read_timeout(std::chrono::seconds(5));
        const auto start = Clock::now();
        auto result = client.Get(path.c_str());
        latencies.Add(Clock::now() - start);
        if (!result || result->status != 200)
            failed = true;
        else
            ++answered;
        std::unique_lock lock(mutex);
        if (stopped.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping; }))
            return;
    }
}

} // namespace Testing
