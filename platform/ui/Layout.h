#pragma once
// Automatic layout, simplified: a horizontal or vertical layout group stacks
// its active children (those with a RectTransform and without ignoreLayout)
// from its top-left corner inside its padding, spacing between them; a content
// size fitter sizes its element to the preferred size of its layout group.
//
// Sizes: an element's preferred size is its LayoutElement's preferred width or
// height when set (>= 0), else the preferred size of its own layout group, else
// its current rect size. Along the stacking axis each child gets its preferred
// size; across it, a child controlled and force-expanded fills the group's
// inner size, one controlled only gets its preferred size, and one not
// controlled keeps its size. Leftover room on either axis is placed by
// childAlignment. There is no flexible size and no text measurement.
//
// When: LayoutRebuilder::ForceRebuildLayoutImmediate(rect) lays out rect's
// subtree at once; besides, each layout group that is the topmost of a nested
// set rebuilds its subtree in LateUpdate, the way the engine lays out before
// drawing.
// Threads: main thread only; components their GameObject owns.
#include "platform/engine/scene/Component.h"
#include "platform/ui/Geometry.h"

namespace Engine::UI {

class RectTransform;

class LayoutElement : public ComponentT<LayoutElement> {
public:
    std::string_view TypeName() const override { return "LayoutElement"; }
    bool ignoreLayout() const { return ignore; }
    void SetIgnoreLayout(bool value) { ignore = value; }
    // Below 0: not set.
    float preferredWidth() const { return prefWidth; }
    void SetPreferredWidth(float value) { prefWidth = value; }
    float preferredHeight() const { return prefHeight; }
    void SetPreferredHeight(float value) { prefHeight = value; }

private:
    bool ignore = false;
    float prefWidth = -1.0f;
    float prefHeight = -1.0f;
};

class LayoutGroup : public Component {
public:
    RectOffset padding() const { return pad; }
    void SetPadding(RectOffset value) { pad = value; }
    float spacing() const { return space; }
    void SetSpacing(float value) { space = value; }
    TextAnchor childAlignment() const { return alignment; }
    void SetChildAlignment(TextAnchor value) { alignment = value; }
    bool childControlWidth() const { return controlWidth; }
    void SetChildControlWidth(bool value) { controlWidth = value; }
    bool childControlHeight() const { return controlHeight; }
    void SetChildControlHeight(bool value) { controlHeight = value; }
    bool childForceExpandWidth() const { return expandWidth; }
    void SetChildForceExpandWidth(bool value) { expandWidth = value; }
    bool childForceExpandHeight() const { return expandHeight; }
    void SetChildForceExpandHeight(bool value) { expandHeight = value; }

    virtual bool IsVertical() const = 0;
    // From the last rebuild.
    float preferredWidth() const { return prefWidth; }
    float preferredHeight() const { return prefHeight; }

    void LateUpdate() override;

    // Written by the layout pass.
    void SetPreferred(float width, float height) {
        prefWidth = width;
        prefHeight = height;
    }

private:
    RectOffset pad;
    float space = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool controlWidth = true;
    bool controlHeight = true;
    bool expandWidth = true;
    bool expandHeight = true;
    float prefWidth = 0.0f;
    float prefHeight = 0.0f;
};

class HorizontalLayoutGroup : public ComponentT<HorizontalLayoutGroup, LayoutGroup> {
public:
    std::string_view TypeName() const override { return "HorizontalLayoutGroup"; }
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public ComponentT<VerticalLayoutGroup, LayoutGroup> {
public:
    std::string_view TypeName() const override { return "VerticalLayoutGroup"; }
    bool IsVertical() const override { return true; }
};

class ContentSizeFitter : public ComponentT<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    std::string_view TypeName() const override { return "ContentSizeFitter"; }
    FitMode horizontalFit() const { return horizontal; }
    void SetHorizontalFit(FitMode value) { horizontal = value; }
    FitMode verticalFit() const { return vertical; }
    void SetVerticalFit(FitMode value) { vertical = value; }

private:
    FitMode horizontal = FitMode::Unconstrained;
    FitMode vertical = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
};

} // namespace Engine::UI
