#include "tools/common/ServiceMain.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>

namespace Tools {

void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    // The kernel refuses more than its own ceiling (nr_open, 2^20 by default) for "unlimited".
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, rlim_t{1} << 20);
    setrlimit(RLIMIT_NOFILE, &limit);
}

int ServiceMain(int argc, char** argv, const ServiceRun& run) {
    RaiseFileLimit();
    // Block the stop signals before any thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr, [&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
    });
}

} // namespace Tools
