// corvane-objectstore: the local object store and content-delivery network. See CommandLine.h.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <vector>

#include "tools/objectstore/CommandLine.h"

int main(int argc, char** argv) {
    // Block the stop signals before any thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    return ObjectStore::Run(args, std::cout, std::cerr, [&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
    });
}
