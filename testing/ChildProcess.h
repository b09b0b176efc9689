#pragma once
// A program a test starts and ends: its standard output and error, merged,
// are read line by line on a thread of its own, and the test waits for the
// line it expects, bounded in time. The program runs in a process group of
// its own, so the helpers it starts itself (a browser's renderers) end with
// it.
//
// Threads: any; every member is safe from any thread. Stop (and the
// destructor) ends the program: SIGTERM, then SIGKILL to its group after a
// grace period, and joins the reading thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace Testing {

class ChildProcess {
public:
    // argv[0] is the program's path. Variables in env are added to (or replace) the test's.
    // Throws std::runtime_error when it cannot be started.
    explicit ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    // The first line from the start that satisfies match, waiting for it until the bound runs
    // out or the program's output ends; none then.
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds bound);
    // Every line so far.
    std::vector<std::string> Lines() const;
    // Ends the program (see above) and returns its wait status. Idempotent.
    int Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

private:
    void Read(int fd);

    pid_t pid = -1;
    int pidFd = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    bool ended = false;
    std::optional<int> status;
};

} // namespace Testing
