#pragma once
// Engine assets. Nothing is cached on this machine, so unloading unused assets
// only counts the requests (screens ask for it after scene switches).
// Threads: any thread may count a request (the counter is atomic); static, owned by nobody.
#include <atomic>

namespace Engine {

class Resources {
public:
    static void UnloadUnusedAssets() { ++unloadRequests; }
    static int UnloadRequests() { return unloadRequests.load(); }

private:
    static inline std::atomic<int> unloadRequests{0};
};

} // namespace Engine
