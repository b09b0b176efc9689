#pragma once
// Stand-in of the engine's animator: no animation runs; it keeps the
// parameters that code sets (bool, int, float), the triggers that are set and
// not yet reset, every trigger set in order, and the last state played.
// Threads: main thread only; a component its GameObject owns.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"

namespace Engine::UI {

class Animator : public ComponentT<Animator> {
public:
    std::string_view TypeName() const override { return "Animator"; }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Every SetTrigger, oldest first.
    const std::vector<std::string>& triggerHistory() const { return history; }

    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints[name] = value; }
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;

    void Play(const std::string& stateName) { state = stateName; }
    const std::string& currentState() const { return state; }
    float speed() const { return playbackSpeed; }
    void SetSpeed(float value) { playbackSpeed = value; }
    // Forgets parameters, set triggers and the state (the history stays).
    void Rebind();

private:
    std::vector<std::string> pendingTriggers;
    std::vector<std::string> history;
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::string state;
    float playbackSpeed = 1.0f;
};

} // namespace Engine::UI
