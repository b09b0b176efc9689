#include "platform/ui/CanvasGroup.h"

namespace Engine::UI {
namespace {

// Calls visit(group) for each enabled group at and above object, nearest
// first, up to and including the first that ignores its parents.
template <typename Visit> void ForEachGroup(const GameObject* object, Visit visit) {
    for (const GameObject* go = object; go; go = go->parent()) {
        bool last = false;
        for (auto* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            visit(*g);
            last = last || g->ignoreParentGroups();
        }
        if (last)
            return;
    }
}

} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts(); });
    return allowed;
}

float CanvasGroup::CombinedAlpha(const GameObject* object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

} // namespace Engine::UI
