#pragma once
// The scene's one InputHelper, found by other code through Instance(). It
// follows the same registration rules as SingletonComponent (which it cannot
// derive from, its base being the input listener): Instance() searches the
// loaded scenes at most once until an instance registers; a second one that
// wakes destroys itself. Main thread only.
#include <string_view>

#include "app/input/InputHelper.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Input {

class GlobalInputActionHandler : public Engine::ComponentT<GlobalInputActionHandler, InputHelper> {
public:
    std::string_view TypeName() const override { return "GlobalInputActionHandler"; }

    static GlobalInputActionHandler* Instance();
    static bool IsInitialized() { return static_cast<bool>(instance); }
    static bool ConfirmInitialized() {
        (void)Instance();
        return IsInitialized();
    }
    static void AssertIsInitialized() {}

    // Tests only: forgets the registration and allows a new search, as at start.
    static void ResetForTests() {
        instance.Reset();
        searchForInstance = true;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<GlobalInputActionHandler> instance;
    static inline bool searchForInstance = true;
};

} // namespace Corvane::Input
