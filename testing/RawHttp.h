#pragma once
// Clients of the local HTTP servers for tests of their limits, on 127.0.0.1:
// a connection that trickles its request a byte at a time, a raw exchange of
// exact bytes, and a well-behaved client that keeps fetching one address and
// notes how long each answer took while an attacker runs.
//
// Threads: TricklingClient and HttpBystander each run a thread of their own,
// joined by their destructor (or Stop); their members are safe from the test's
// thread. Every wait is bounded.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "testing/Timing.h"

namespace Testing {

// Sends prefix at once, then filler one byte each interval, until the server closes the
// connection or bound has passed.
class TricklingClient {
public:
    TricklingClient(int port, std::string prefix, char filler, std::chrono::milliseconds interval,
                    std::chrono::milliseconds bound);
    ~TricklingClient();
    TricklingClient(const TricklingClient&) = delete;
    TricklingClient& operator=(const TricklingClient&) = delete;

    // Waits for the end: true when the server cut the connection, false when the bound passed first.
    bool WaitCut();
    // From the connect to the cut (or to the bound).
    std::chrono::milliseconds Lasted();
    // Whatever the server answered before it closed.
    std::string Answer();

private:
    void Run(int port, std::string prefix, char filler, std::chrono::milliseconds interval,
             std::chrono::milliseconds bound);

    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool cut = false;
    std::chrono::milliseconds lasted{0};
    std::string answer;
    std::thread thread;
};

// Sends request on a fresh connection and reads until the server closes it: what it
// answered, or none when bound passed first (or no connection was made).
std::optional<std::string> RawExchange(int port, const std::string& request, std::chrono::milliseconds bound);

// The status of an HTTP answer's first line; 0 when there is none.
int StatusOf(const std::string& answer);

// Fetches origin + path (GET) every 10 ms until stopped, each with a 5 s bound, and notes
// how long each took; caFile: the certificate to trust for https.
class HttpBystander {
public:
    HttpBystander(std::string origin, std::string path, std::string caFile = {});
    ~HttpBystander();
    HttpBystander(const HttpBystander&) = delete;
    HttpBystander& operator=(const HttpBystander&) = delete;

    // Ends the fetches; true when at least one went and every one was answered 200.
    bool Stop();
    const LatencySamples& Latencies() const { return latencies; }
    int Answered() const { return answered; }

private:
    void Run(std::string origin, std::string path, std::string caFile);

    std::atomic<int> answered{0};
    std::atomic<bool> failed{false};
    LatencySamples latencies;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread thread;
};

} // namespace Testing
