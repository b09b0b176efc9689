#pragma once
// Settings shared by everything below an object: opacity, whether the controls
// react (interactable), and whether they are hit by rays at all
// (blocksRaycasts). Nested groups combine: alphas multiply, and any group that
// is not interactable or does not block raycasts switches that off for all
// below it. A group with ignoreParentGroups set is the last one counted on the
// way up. A disabled CanvasGroup component counts for nothing.
//
// A group that is
//   - not interactable: rays still hit its controls, so a click is caught
//     there and reaches nothing behind, but the controls ignore it;
//   - not blocking raycasts: rays pass through to whatever lies behind.
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {

class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    std::string_view TypeName() const override { return "CanvasGroup"; }

    float alpha() const { return groupAlpha; }
    void SetAlpha(float value) { groupAlpha = Mathf::Clamp01(value); }
    bool interactable() const { return isInteractable; }
    void SetInteractable(bool value) { isInteractable = value; }
    bool blocksRaycasts() const { return blocks; }
    void SetBlocksRaycasts(bool value) { blocks = value; }
    bool ignoreParentGroups() const { return ignoreParents; }
    void SetIgnoreParentGroups(bool value) { ignoreParents = value; }

    // The combined settings of the groups at and above an object.
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);
    static float CombinedAlpha(const GameObject* object);

private:
    float groupAlpha = 1.0f;
    bool isInteractable = true;
    bool blocks = true;
    bool ignoreParents = false;
};

} // namespace Engine::UI
