#pragma once
// Engine assets. Nothing is cached on this machine, so unloading unused assets
// only counts the requests (screens ask for it after scene switches).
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
