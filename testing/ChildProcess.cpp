#include "testing/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Testing {

namespace {

std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto name = text.substr(0, text.find('='));
        if (!extra.count(name))
            out.push_back(text);
    }
    for (const auto& [name, value] : extra)
        out.push_back(name + "=" + value);
    return out;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env) {
    if (argv.empty())
        throw std::invalid_argument("ChildProcess needs a program");
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("ChildProcess: no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    auto environment = Environment(env);
    auto args = Pointers(argv);
    auto vars = Pointers(environment);
    const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("ChildProcess: cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    reader = std::thread([this, fd = out[0]] { Read(fd); });
}

ChildProcess::~ChildProcess() {
    Stop();
}

void ChildProcess::Read(int fd) {
    std::string partial;
    char buffer[4096];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(n));
        std::vector<std::string> complete;
        for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
            complete.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        if (complete.empty())
            continue;
        {
            std::lock_guard lock(mutex);
            lines.insert(lines.end(), complete.begin(), complete.end());
        }
        changed.notify_all();
    }
    ::close(fd);
    {
        std::lock_guard lock(mutex);
        if (!partial.empty())
            lines.push_back(partial);
        ended = true;
    }
    changed.notify_all();
}

std::optional<std::string> ChildProcess::WaitForLine(const std::function<bool(const std::string&)>& match,
                                                     std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex);
    std::size_t seen = 0;
    std::optional<std::string> found;
    changed.wait_for(lock, bound, [&] {
        for (; seen < lines.size(); ++seen)
            if (match(lines[seen])) {
                found = lines[seen];
                return true;
            }
        return ended;
    });
    return found;
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
    {
        std::lock_guard lock(mutex);
        if (status)
            return *status;
    }
    ::kill(pid, SIGTERM);
    bool exited = false;
    if (pidFd >= 0) {
        pollfd wait{pidFd, POLLIN, 0};
        int ready;
        do
            ready = ::poll(&wait, 1, static_cast<int>(grace.count()));
        while (ready < 0 && errno == EINTR);
        exited = ready > 0;
    }
    if (!exited)
        ::kill(-pid, SIGKILL);
    int code = 0;
    while (::waitpid(pid, &code, 0) < 0 && errno == EINTR) {
    }
    // Whatever the program started and left behind in its group ends too, so the pipe closes.
    ::kill(-pid, SIGKILL);
    if (pidFd >= 0)
        ::close(pidFd);
    pidFd = -1;
    if (reader.joinable())
        reader.join();
    std::lock_guard lock(mutex);
    status = code;
    return code;
}

} // namespace Testing
