#pragma once
// The registry of the application's services and their data providers.
//
// The application creates one registry (the base scene's builder does, with
// the settings file read at start), registers the services and providers in
// the order they must run, and calls Start(): Initialize of every one in
// registration order, then Enable of every one, then Update of each enabled
// one once a frame from the runtime's ServicesUpdate phase. Teardown (or the
// destructor) runs Disable and then Destroy in reverse order and frees them;
// nothing is freed before every Destroy has run, so a service may still talk
// to the others from its Destroy.
//
// Services find each other by interface: GetService<IWeatherService>() is the
// first active registered service that implements it. Lookups work whether or
// not the application is playing; the services themselves test
// IsApplicationPlaying() before they look anything up, as their callers
// expect. Main thread only (debug builds abort a registration, lookup or
// lifecycle call from another thread while a runtime runs); hooks must not
// tear the registry down.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/tasks/MainThread.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/Profile.h"

namespace Framework {

namespace detail {
// A type's name without its namespaces ("IWeatherService"), for log lines.
std::string TypeDisplayName(const std::type_info& type);
void LogMissing(const std::type_info& type, std::string_view kind);
} // namespace detail

class ServiceRegistry {
public:
    explicit ServiceRegistry(ServiceSettings settings = {});
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // The registry while it lives (the first one created, if several are); null otherwise.
    static ServiceRegistry* Instance();
    // True while the engine runs the application (Engine::Application::IsPlaying).
    static bool IsApplicationPlaying();

    const ServiceSettings& Settings() const { return settings; }
    // A profile with the code's defaults and the settings file's overrides.
    template <typename P> P LoadProfile(std::string_view serviceName = {}) const {
        P profile{};
        settings.Apply(profile, serviceName);
        return profile;
    }

    // ---- Registration (in the order the hooks must run) ----

    // Takes ownership; null when refused (none given, already registered, a
    // data provider, or the registry was torn down), with an error logged.
    // A service registered after Start is initialised and enabled at once.
    BaseService* RegisterService(std::unique_ptr<BaseService> service);
    template <typename T, typename... Args> T* RegisterService(Args&&... args) {
        static_assert(std::is_base_of_v<BaseService, T> && !std::is_base_of_v<BaseDataProvider, T>,
                      "RegisterService takes a BaseService; providers go through RegisterDataProvider");
        return static_cast<T*>(RegisterService(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // Hangs a provider under a registered service. Several providers of one
    // type may be registered; null when refused, with an error logged.
    BaseDataProvider* RegisterDataProvider(BaseService* parent, std::unique_ptr<BaseDataProvider> provider);
    template <typename T, typename... Args> T* RegisterDataProvider(BaseService* parent, Args&&... args) {
        static_assert(std::is_base_of_v<BaseDataProvider, T>,
                      "RegisterDataProvider takes a BaseDataProvider");
        return static_cast<T*>(
            RegisterDataProvider(parent, std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // ---- Lifecycle ----

    void Start();
    bool IsStarted() const { return started; }
    void Teardown();
    bool IsTornDown() const { return tornDown; }
    // One frame of Update for every enabled service and provider; Start hooks
    // this to the runtime's ServicesUpdate.
    void UpdateServices();

    // ---- Lookup ----

    // The first active service implementing I; null and an error logged when none.
    template <typename I> I* GetService() const {
        I* found = Find<I>(false);
        if (!found)
            detail::LogMissing(typeid(I), "service");
        return found;
    }
    // The same without the log line.
    template <typename I> I* TryGetService() const { return Find<I>(false); }
    template <typename I> bool TryGetService(I*& out) const {
        out = Find<I>(false);
        return out != nullptr;
    }

    // The first active provider implementing I; null and an error logged when none.
    template <typename I> I* GetDataProvider() const {
        I* found = Find<I>(true);
        if (!found)
            detail::LogMissing(typeid(I), "data provider");
        return found;
    }
    template <typename I> I* TryGetDataProvider() const { return Find<I>(true); }
    // Every active provider implementing I, in registration order.
    template <typename I> std::vector<I*> GetDataProviders() const { return FindAll<I>(nullptr); }
    // The same, among the providers of one service.
    template <typename I> std::vector<I*> GetDataProviders(const BaseService* parent) const {
        return parent ? FindAll<I>(parent) : std::vector<I*>{};
    }

    BaseService* GetServiceByName(std::string_view name) const;
    // Active services and providers, in registration order.
    std::vector<BaseService*> Services() const;
    std::vector<BaseDataProvider*> DataProviders() const;

private:
    struct Entry {
        std::unique_ptr<BaseService> object;
        BaseDataProvider* provider; // null for a service
    };

    // Debug builds stop a call from another thread while a runtime runs.
    static void CheckThread() { ENGINE_CHECK_MAIN_THREAD("Framework::ServiceRegistry"); }
    template <typename I> I* Find(bool providers) const {
        CheckThread();
        for (const auto& e : entries)
            if ((e.provider != nullptr) == providers && e.object->IsActive())
                if (auto* found = dynamic_cast<I*>(e.object.get()))
                    return found;
        return nullptr;
    }
    template <typename I> std::vector<I*> FindAll(const BaseService* parent) const {
        CheckThread();
        std::vector<I*> out;
        for (const auto& e : entries)
            if (e.provider && e.object->IsActive() && (!parent || e.provider->ParentService() == parent))
                if (auto* found = dynamic_cast<I*>(e.object.get()))
                    out.push_back(found);
        return out;
    }
    bool IsRegisteredService(const BaseService* service) const;
    void Adopt(std::unique_ptr<BaseService> object, BaseDataProvider* provider);
    static void Call(BaseService& target, void (BaseService::*hook)(), const char* hookName);
    void Initialize(BaseService& target);
    void Enable(BaseService& target);

    ServiceSettings settings;
    std::vector<Entry> entries;
    Engine::Connection frameUpdates;
    bool started = false;
    bool tornDown = false;
};

} // namespace Framework
