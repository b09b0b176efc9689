#include "platform/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine::UI {
namespace {

LayoutGroup* GroupOf(GameObject* go) {
    for (auto* g : go->GetComponents<LayoutGroup>())
        if (g->isActiveAndEnabled())
            return g;
    return nullptr;
}

std::vector<RectTransform*> LayoutChildren(GameObject* go) {
    std::vector<RectTransform*> out;
    for (auto& child : go->children()) {
        if (!child->activeSelf())
            continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt)
            continue;
        auto* element = child->GetComponent<LayoutElement>();
        if (element && element->enabled() && element->ignoreLayout())
            continue;
        out.push_back(rt);
    }
    return out;
}

Vector2 PreferredSize(RectTransform* rt) {
    Vector2 size = rt->rect().size();
    if (auto* group = GroupOf(rt->gameObject()))
        size = {group->preferredWidth(), group->preferredHeight()};
    if (auto* element = rt->GetComponent<LayoutElement>(); element && element->enabled()) {
        if (element->preferredWidth() >= 0.0f)
            size.x = element->preferredWidth();
        if (element->preferredHeight() >= 0.0f)
            size.y = element->preferredHeight();
    }
    return size;
}

// Bottom-up: the preferred size of every group below and at go.
void ComputePreferred(GameObject* go) {
    if (!go->activeInHierarchy())
        return;
    for (auto& child : go->children())
        ComputePreferred(child.get());
    auto* group = GroupOf(go);
    if (!group)
        return;
    auto children = LayoutChildren(go);
    RectOffset pad = group->padding();
    float along = 0.0f, across = 0.0f;
    for (auto* c : children) {
        Vector2 s = PreferredSize(c);
        along += group->IsVertical() ? s.y : s.x;
        across = std::max(across, group->IsVertical() ? s.x : s.y);
    }
    if (!children.empty())
        along += group->spacing() * static_cast<float>(children.size() - 1);
    group->SetPreferred(group->IsVertical() ? across + pad.horizontal() : along + pad.horizontal(),
                        group->IsVertical() ? along + pad.vertical() : across + pad.vertical());
}

void ApplyFitter(RectTransform* rt) {
    auto* fitter = rt->GetComponent<ContentSizeFitter>();
    if (!fitter || !fitter->isActiveAndEnabled())
        return;
    Vector2 preferred = PreferredSize(rt);
    if (fitter->horizontalFit() == ContentSizeFitter::FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, preferred.x);
    if (fitter->verticalFit() == ContentSizeFitter::FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, preferred.y);
}

void Arrange(LayoutGroup* group, RectTransform* rt) {
    auto children = LayoutChildren(rt->gameObject());
    Rect r = rt->rect();
    RectOffset pad = group->padding();
    bool vertical = group->IsVertical();
    Vector2 inner{r.width - pad.horizontal(), r.height - pad.vertical()};
    float hFrac = HorizontalFraction(group->childAlignment());
    float vFrac = VerticalFraction(group->childAlignment());

    std::vector<Vector2> sizes;
    float total = 0.0f;
    for (auto* c : children) {
        Vector2 pref = PreferredSize(c);
        Vector2 current = c->rect().size();
        Vector2 s;
        bool controlAcross = vertical ? group->childControlWidth() : group->childControlHeight();
        bool expandAcross = vertical ? group->childForceExpandWidth() : group->childForceExpandHeight();
        float innerAcross = vertical ? inner.x : inner.y;
        float prefAcross = vertical ? pref.x : pref.y;
        float across =
            controlAcross ? (expandAcross ? innerAcross : prefAcross) : (vertical ? current.x : current.y);
        float along = vertical ? pref.y : pref.x;
        s = vertical ? Vector2{across, along} : Vector2{along, across};
        sizes.push_back(s);
        total += vertical ? s.y : s.x;
    }
    if (!children.empty())
        total += group->spacing() * static_cast<float>(children.size() - 1);

    float leftover = (vertical ? inner.y : inner.x) - total;
    float cursor = (vertical ? pad.top : pad.left) + std::max(0.0f, leftover) * (vertical ? vFrac : hFrac);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        Vector2 s = sizes[i];
        if (vertical) {
            float x = pad.left + std::max(0.0f, inner.x - s.x) * hFrac;
            c->SetInsetAndSizeFromParentEdge(RectEdge::Left, x, s.x);
            c->SetInsetAndSizeFromParentEdge(RectEdge::Top, cursor, s.y);
            cursor += s.y + group->spacing();
        } else {
            float y = pad.top + std::max(0.0f, inner.y - s.y) * vFrac;
            c->SetInsetAndSizeFromParentEdge(RectEdge::Left, cursor, s.x);
            c->SetInsetAndSizeFromParentEdge(RectEdge::Top, y, s.y);
            cursor += s.x + group->spacing();
        }
    }
}

// Top-down: sizes from the fitters, then the children's places.
void ApplyLayout(RectTransform* rt) {
    if (!rt->gameObject()->activeInHierarchy())
        return;
    ApplyFitter(rt);
    if (auto* group = GroupOf(rt->gameObject()))
        Arrange(group, rt);
    std::vector<GameObject*> pending;
    for (auto& child : rt->gameObject()->children())
        pending.push_back(child.get());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (auto* childRect = pending[i]->GetComponent<RectTransform>()) {
            ApplyLayout(childRect);
            continue;
        }
        for (auto& grandChild : pending[i]->children())
            pending.push_back(grandChild.get());
    }
}

} // namespace

void LayoutGroup::LateUpdate() {
    for (GameObject* go = gameObject()->parent(); go; go = go->parent())
        if (GroupOf(go))
            return; // the topmost group lays out this one too
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(gameObject()));
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (!layoutRoot || !layoutRoot->gameObject())
        return;
    ComputePreferred(layoutRoot->gameObject());
    ApplyLayout(layoutRoot);
}

} // namespace Engine::UI
