#include "platform/ui/Animator.h"

#include <algorithm>

namespace Engine::UI {

void Animator::SetTrigger(const std::string& name) {
    history.push_back(name);
    if (!IsTriggerSet(name))
        pendingTriggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(pendingTriggers, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(pendingTriggers.begin(), pendingTriggers.end(), name) != pendingTriggers.end();
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints.find(name);
    return it == ints.end() ? 0 : it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

void Animator::Rebind() {
    pendingTriggers.clear();
    bools.clear();
    ints.clear();
    floats.clear();
    state.clear();
}

} // namespace Engine::UI
