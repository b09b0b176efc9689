#pragma once
// Setting single edges of a UI rectangle, and copying one rectangle's layout
// onto another.
namespace Engine::UI {
class RectTransform;
}

namespace Nuvok::VirtualTour {

struct UIRectExtensions {
    // Left is the lower-left offset's x, bottom its y; right is the negated
    // upper-right offset's x, top its negated y.
    static void SetLeft(Engine::UI::RectTransform& rt, float left);
    static void SetRight(Engine::UI::RectTransform& rt, float right);
    static void SetTop(Engine::UI::RectTransform& rt, float top);
    static void SetBottom(Engine::UI::RectTransform& rt, float bottom);
    // Copies the offsets, then the anchors, then the pivot, in that order.
    static void copyRect(const Engine::UI::RectTransform& rectOrigin, Engine::UI::RectTransform& rectTarget);
};

} // namespace Nuvok::VirtualTour
