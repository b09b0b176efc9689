// corvane-guest: runs the guest application's frame loop headlessly.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace {

void PrintHelp() {
    std::puts("usage: corvane-guest [--frames N] [--seconds S] [--help]\n"
              "  --frames N    stop after N frames\n"
              "  --seconds S   stop after S seconds of frames\n"
              "Without a bound the application runs until it quits.");
}

} // namespace

int main(int argc, char** argv) {
    long long frames = -1;
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "corvane-guest: unknown option %s\n", argv[i]);
            PrintHelp();
            return 2;
        }
    }
    if (frames < 0 && seconds < 0)
        seconds = 1.0;
    Engine::RuntimeOptions options;
    options.manualClock = false;
    options.targetFrameRate = 72.0;
    Engine::Runtime runtime(options);
    Engine::Debug::Log("corvane-guest: frame loop started");
    auto ran = runtime.Run(frames, seconds);
    Engine::Debug::Log("corvane-guest: stopped after " + std::to_string(ran) + " frames");
    return 0;
}
