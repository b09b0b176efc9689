#include "platform/device/Permissions.h"

namespace Device {

bool LinuxPermissions::HasUserAuthorizedPermission(std::string_view) const {
    return true;
}

void LinuxPermissions::RequestPermission(std::string_view permission) {
    std::lock_guard lock(mutex);
    requests.emplace_back(permission);
}

std::vector<std::string> LinuxPermissions::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

bool FakePermissions::HasUserAuthorizedPermission(std::string_view permission) const {
    std::lock_guard lock(mutex);
    return granted.contains(permission);
}

void FakePermissions::RequestPermission(std::string_view permission) {
    std::lock_guard lock(mutex);
    requests.emplace_back(permission);
    switch (answer) {
    case Answer::Grant:
        granted.emplace(permission);
        refused.erase(std::string(permission));
        break;
    case Answer::Refuse:
        refused.emplace(permission);
        break;
    case Answer::None:
        break;
    }
}

void FakePermissions::Grant(std::string_view permission) {
    std::lock_guard lock(mutex);
    granted.emplace(permission);
}

void FakePermissions::Revoke(std::string_view permission) {
    std::lock_guard lock(mutex);
    granted.erase(std::string(permission));
}

void FakePermissions::SetAnswer(Answer value) {
    std::lock_guard lock(mutex);
    answer = value;
}

std::vector<std::string> FakePermissions::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

bool FakePermissions::WasRefused(std::string_view permission) const {
    std::lock_guard lock(mutex);
    return refused.contains(permission);
}

} // namespace Device
