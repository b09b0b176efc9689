// corvane-roomserver: the local room server (see CommandLine.h for the flags).
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <vector>

#include "tools/roomserver/CommandLine.h"

int main(int argc, char** argv) {
    // Block the stop signals before any thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    return RoomServer::Run(args, std::cout, std::cerr, [&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
    });
}
