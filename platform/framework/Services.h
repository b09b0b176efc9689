#pragma once
// Look-ups through the running registry, for scene components that find
// services when they wake or start. Each answers null (or nothing) while no
// registry runs; Get logs the missing interface like the registry does.
// Threads: main thread only; the answers are owned by the registry.
#include <vector>

#include "platform/framework/ServiceRegistry.h"

namespace Framework::Services {

template <typename I> I* Get() {
    if (auto* registry = ServiceRegistry::Instance())
        return registry->GetService<I>();
    detail::LogMissing(typeid(I), "service");
    return nullptr;
}

template <typename I> I* TryGet() {
    auto* registry = ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

template <typename I> I* TryGetDataProvider() {
    auto* registry = ServiceRegistry::Instance();
    return registry ? registry->TryGetDataProvider<I>() : nullptr;
}

template <typename I> std::vector<I*> GetDataProviders() {
    auto* registry = ServiceRegistry::Instance();
    return registry ? registry->GetDataProviders<I>() : std::vector<I*>{};
}

} // namespace Framework::Services
