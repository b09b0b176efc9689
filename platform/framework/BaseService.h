#pragma once
// Base of the long-lived logic held by the ServiceRegistry: systems (services)
// and the data providers that hang under them.
//
// The registry owns every service and provider and calls the hooks, on the
// main thread, in registration order: Initialize of all, then Enable of all;
// Update once per frame for each enabled one; at teardown Disable and then
// Destroy of all in reverse order. A hook that throws is logged and the others
// still run. Overrides may call the base hooks; they do nothing.
//
// Use a service for application-wide state that outlives scenes; use a scene
// component for anything that belongs to one screen.
//
// A service is an Engine::Object, so a task that waits across frames holds an
// Engine::Ref to it and stops once the registry has freed it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/scene/Object.h"

namespace Framework {

class ServiceRegistry;

enum class ServiceState {
    Registered,  // created and owned by the registry, not yet initialised
    Initialized, // Initialize ran
    Enabled,     // Enable ran; Update runs every frame
    Disabled,    // Disable ran at teardown
    Destroyed,   // Destroy ran; lookups skip it
};

class BaseService : public Engine::Object {
public:
    explicit BaseService(std::string name, std::uint32_t priority = 10)
        : serviceName(std::move(name)), servicePriority(priority) {}
    virtual ~BaseService() = default;
    BaseService(const BaseService&) = delete;
    BaseService& operator=(const BaseService&) = delete;

    const std::string& Name() const { return serviceName; }
    std::uint32_t Priority() const { return servicePriority; }

    virtual void Initialize() {}
    virtual void Enable() {}
    virtual void Update() {}
    virtual void Disable() {}
    virtual void Destroy() {}

    ServiceState State() const { return state; }
    bool IsInitialized() const { return state != ServiceState::Registered; }
    bool IsEnabled() const { return state == ServiceState::Enabled; }
    // Registered and not yet switched off or destroyed: what lookups return,
    // so that services find each other while they initialise.
    bool IsActive() const {
        return state == ServiceState::Registered || state == ServiceState::Initialized ||
               state == ServiceState::Enabled;
    }
    // The registry that owns it; null until registered.
    ServiceRegistry* Registry() const { return owner; }

private:
    friend class ServiceRegistry;
    std::string serviceName;
    std::uint32_t servicePriority;
    ServiceState state = ServiceState::Registered;
    ServiceRegistry* owner = nullptr;
};

// A provider of data or platform access for one parent service (a fade
// sphere for the scene service, a connectivity check for the application
// service). Looked up by interface like services; several of one kind may be
// active at once.
class BaseDataProvider : public BaseService {
public:
    using BaseService::BaseService;

    // The service it was registered under.
    BaseService* ParentService() const { return parent; }

private:
    friend class ServiceRegistry;
    BaseService* parent = nullptr;
};

} // namespace Framework
