/*
 * Owns the services and their data providers and drives them through their states, from Registered
 * to Destroyed. Registration checks the object and passes it to Adopt, which appends it to
 * entries; Start, the runtime's frame event and Teardown then walk that list. A provider needs a
 * registered parent, so it stands after its service, and the backward walks of Teardown reach it
 * first. Hooks run through Call, which logs an exception instead of letting it out.
 */
#include "platform/framework/ServiceRegistry.h"

#include <cstdlib>
#include <cxxabi.h>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"

namespace Framework {

namespace {
ServiceRegistry* s_instance = nullptr;
}

namespace detail {

std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free once name holds
    // a copy; free accepts the null of a failed call.
    std::free(demangled);
    // Drop the namespaces, but not those inside template arguments.
    std::size_t cut = 0, depth = 0;
    // cut ends up just past the last :: outside angle brackets. For
    // Framework::HandlerList<Engine::Camera> it becomes 11 at the first pair, the pair inside the
    // brackets is passed over at depth 1, and the name comes out as HandlerList<Engine::Camera>.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>' && depth > 0)
            --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

void LogMissing(const std::type_info& type, std::string_view kind) {
    Engine::Debug::LogError(fmt::format("Unable to find the {0} {1}.", TypeDisplayName(type), kind));
}

} // namespace detail

ServiceRegistry::ServiceRegistry(ServiceSettings settings) : settings(std::move(settings)) {
    if (!s_instance)
        s_instance = this;
    else
        Engine::Debug::LogError(
            "Another ServiceRegistry is already running; the new one is not its Instance.");
}

ServiceRegistry::~ServiceRegistry() {
    // Teardown runs while the instance pointer is still set, so the hooks it calls can reach this
    // registry through Instance.
    Teardown();
    // A registry made while another was running never became the instance, and its end must leave
    // the other's pointer alone.
    if (s_instance == this)
        s_instance = nullptr;
}

ServiceRegistry* ServiceRegistry::Instance() {
    CheckThread();
    return s_instance;
}

bool ServiceRegistry::IsApplicationPlaying() {
    return Engine::Application::IsPlaying();
}

// Compares addresses only, so a null pointer simply finds no match. Entries of providers are
// skipped, which also keeps a provider from being accepted as a parent.
bool ServiceRegistry::IsRegisteredService(const BaseService* service) const {
    for (const auto& e : entries)
        if (!e.provider && e.object.get() == service)
            return true;
    return false;
}

BaseService* ServiceRegistry::RegisterService(std::unique_ptr<BaseService> service) {
    CheckThread();
    if (!service) {
        Engine::Debug::LogError("Failed to register a service: none was given.");
        return nullptr;
    }
    if (dynamic_cast<BaseDataProvider*>(service.get())) {
        Engine::Debug::LogError(fmt::format(
            "Failed to register the {0} service: it is a data provider and belongs under a service.",
            service->Name()));
        return nullptr;
    }
    if (tornDown) {
        Engine::Debug::LogError(fmt::format(
            "Failed to register the {0} service: the registry has been torn down.", service->Name()));
        return nullptr;
    }
    for (const auto& e : entries) {
        if (e.provider)
            continue;
        const BaseService& existing = *e.object;
        // Services must differ in both concrete type and name. typeid on these references gives
        // the dynamic type, so two subclasses of one base may stand side by side under different
        // names.
        if (typeid(existing) == typeid(*service) || existing.Name() == service->Name()) {
            Engine::Debug::LogError(fmt::format(
                "Failed to register the {0} service: it is already registered.", service->Name()));
            return nullptr;
        }
    }
    BaseService* raw = service.get();
    Adopt(std::move(service), nullptr);
    return raw;
}

BaseDataProvider* ServiceRegistry::RegisterDataProvider(BaseService* parent,
                                                        std::unique_ptr<BaseDataProvider> provider) {
    CheckThread();
    if (!provider) {
        Engine::Debug::LogError("Failed to register a data provider: none was given.");
        return nullptr;
    }
    if (tornDown) {
        Engine::Debug::LogError(fmt::format(
            "Failed to register the {0} data provider: the registry has been torn down.", provider->Name()));
        return nullptr;
    }
    if (!parent || !IsRegisteredService(parent) || !parent->IsActive()) {
        Engine::Debug::LogError(
            fmt::format("Failed to register the {0} data provider: its parent service is not registered.",
                        provider->Name()));
        return nullptr;
    }
    BaseDataProvider* raw = provider.get();
    // The parent is set before Adopt, which may run Initialize and Enable at once on a started
    // registry; those hooks then find it in place.
    raw->parent = parent;
    Adopt(std::move(provider), raw);
    return raw;
}

// provider is null for a plain service; for a data provider it is the same object under its own
// type, and the lookups tell the two kinds of entry apart by it.
void ServiceRegistry::Adopt(std::unique_ptr<BaseService> object, BaseDataProvider* provider) {
    BaseService* raw = object.get();
    raw->owner = this;
    raw->state = ServiceState::Registered;
    entries.push_back({std::move(object), provider});
    // Late arrivals catch up with the others.
    if (started) {
        // The hooks get the object itself, not its entry: a hook may register more objects and
        // make entries reallocate, while the object stays where it is.
        Initialize(*raw);
        Enable(*raw);
    }
}

// Nothing is reported back to the caller, so the state moves on whatever the outcome: a service
// whose Initialize threw still becomes Initialized and can go on to Enable.
void ServiceRegistry::Call(BaseService& target, void (BaseService::*hook)(), const char* hookName) {
    try {
        (target.*hook)();
    } catch (const std::exception& e) {
        Engine::Debug::Write(Engine::LogLevel::Exception,
                             fmt::format("{0}.{1} failed: {2}", target.Name(), hookName, e.what()));
    } catch (...) {
        Engine::Debug::Write(Engine::LogLevel::Exception,
                             fmt::format("{0}.{1} failed.", target.Name(), hookName));
    }
}

void ServiceRegistry::Initialize(BaseService& target) {
    if (target.state != ServiceState::Registered)
        return;
    Call(target, &BaseService::Initialize, "Initialize");
    target.state = ServiceState::Initialized;
}

void ServiceRegistry::Enable(BaseService& target) {
    if (target.state != ServiceState::Initialized)
        return;
    Call(target, &BaseService::Enable, "Enable");
    target.state = ServiceState::Enabled;
}

void ServiceRegistry::Start() {
    CheckThread();
    if (started || tornDown)
        return;
    // Index loops: a hook may register more services, which join at the end.
    for (std::size_t i = 0; i < entries.size(); ++i)
        Initialize(*entries[i].object);
    for (std::size_t i = 0; i < entries.size(); ++i)
        Enable(*entries[i].object);
    started = true;
    // The callback captures this registry's address, so the connection is kept for Teardown to
    // cut.
    if (auto* runtime = Engine::Runtime::Current())
        frameUpdates = runtime->ServicesUpdate.Subscribe([this] { UpdateServices(); });
    else
        Engine::Debug::LogWarning(
            "ServiceRegistry started without a runtime: services get no frame updates.");
}

void ServiceRegistry::UpdateServices() {
    CheckThread();
    const std::size_t count = entries.size();
    // count is fixed before the first hook, so a service registered during an update waits for the
    // next frame. The second bound ends the loop when a hook tears the registry down and so
    // empties entries.
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        BaseService& target = *entries[i].object;
        if (target.IsEnabled())
            Call(target, &BaseService::Update, "Update");
    }
}

void ServiceRegistry::Teardown() {
    CheckThread();
    if (tornDown)
        return;
    // Set before any hook runs: a nested Teardown returns at once, and a hook that tries to
    // register something is refused.
    tornDown = true;
    frameUpdates.Disconnect();
    // Disabling is a full pass of its own, so no service is destroyed while another is still
    // enabled. With service A and its provider P the order is disable P, disable A, destroy P,
    // destroy A, and then both are freed, P first.
    for (std::size_t i = entries.size(); i-- > 0;) {
        BaseService& target = *entries[i].object;
        if (target.state == ServiceState::Enabled) {
            Call(target, &BaseService::Disable, "Disable");
            target.state = ServiceState::Disabled;
        }
    }
    for (std::size_t i = entries.size(); i-- > 0;) {
        BaseService& target = *entries[i].object;
        // An object still in Registered never had Initialize called, so it gets no Destroy hook;
        // one that was initialized but not enabled does.
        if (target.state != ServiceState::Registered && target.state != ServiceState::Destroyed)
            Call(target, &BaseService::Destroy, "Destroy");
        target.state = ServiceState::Destroyed;
    }
    // Providers before their services, the last registered first.
    while (!entries.empty()) {
        // The entry leaves the list before its object is freed, so a destructor that queries the
        // registry does not come across itself.
        auto object = std::move(entries.back().object);
        entries.pop_back();
        object.reset();
    }
}

BaseService* ServiceRegistry::GetServiceByName(std::string_view name) const {
    CheckThread();
    for (const auto& e : entries)
        if (!e.provider && e.object->IsActive() && e.object->Name() == name)
            return e.object.get();
    return nullptr;
}

std::vector<BaseService*> ServiceRegistry::Services() const {
    CheckThread();
    std::vector<BaseService*> out;
    // The pointers handed out are borrowed: the registry keeps ownership, and they dangle once
    // Teardown has freed the objects.
    for (const auto& e : entries)
        if (!e.provider && e.object->IsActive())
            out.push_back(e.object.get());
    return out;
}

std::vector<BaseDataProvider*> ServiceRegistry::DataProviders() const {
    CheckThread();
    std::vector<BaseDataProvider*> out;
    for (const auto& e : entries)
        if (e.provider && e.object->IsActive())
            out.push_back(e.provider);
    return out;
}

} // namespace Framework
