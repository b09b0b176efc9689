#include "platform/device/Services.h"

#include <mutex>
#include <optional>

namespace Device {
namespace {

// Each slot is unset (use the default, made on first use) or holds what a
// test set, null included.
template <typename T> struct Slot { std::optional<std::shared_ptr<T>> value; };

struct Registry {
    std::mutex mutex;
    Slot<IPermissions> permissions;
    Slot<IMediaVolume> mediaVolume;
    Slot<IHeadset> headset;
    Slot<IReachability> reachability;
    Slot<ICredentialStore> credentials;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry(); // never destroyed: services may be asked for during exit
    return *registry;
}

template <typename T, typename Make> std::shared_ptr<T> Get(Slot<T> Registry::*slot, Make make) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto& s = registry.*slot;
    if (!s.value)
        s.value = make();
    return *s.value;
}

template <typename T> void Set(Slot<T> Registry::*slot, std::shared_ptr<T> value) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    (registry.*slot).value = std::move(value);
}

} // namespace

std::shared_ptr<IPermissions> Services::Permissions() {
    return Get(&Registry::permissions, [] { return std::make_shared<LinuxPermissions>(); });
}
void Services::SetPermissions(std::shared_ptr<IPermissions> value) {
    Set(&Registry::permissions, std::move(value));
}

std::shared_ptr<IMediaVolume> Services::MediaVolume() {
    return Get(&Registry::mediaVolume, [] { return std::make_shared<LinuxMediaVolume>(); });
}
void Services::SetMediaVolume(std::shared_ptr<IMediaVolume> value) {
    Set(&Registry::mediaVolume, std::move(value));
}

std::shared_ptr<IHeadset> Services::Headset() {
    return Get(&Registry::headset, [] { return std::make_shared<LinuxHeadset>(); });
}
void Services::SetHeadset(std::shared_ptr<IHeadset> value) {
    Set(&Registry::headset, std::move(value));
}

std::shared_ptr<IReachability> Services::Reachability() {
    return Get(&Registry::reachability, [] { return std::make_shared<LinuxReachability>(); });
}
void Services::SetReachability(std::shared_ptr<IReachability> value) {
    Set(&Registry::reachability, std::move(value));
}

std::shared_ptr<ICredentialStore> Services::Credentials() {
    return Get(&Registry::credentials,
               [] { return std::make_shared<CredentialStore>(CredentialStore::DefaultPath()); });
}
void Services::SetCredentials(std::shared_ptr<ICredentialStore> value) {
    Set(&Registry::credentials, std::move(value));
}

void Services::ResetForTests() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.permissions.value.reset();
    registry.mediaVolume.value.reset();
    registry.headset.value.reset();
    registry.reachability.value.reset();
    registry.credentials.value.reset();
}

} // namespace Device
