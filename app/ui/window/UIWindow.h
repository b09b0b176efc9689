#pragma once
// The frame of a floating window: an optional title bar, an optional
// playback bar, the content area and the header drag. The frame decides
// nothing about its content; the window that uses it configures the parts,
// subscribes to their events and writes their texts.
//
// The container is laid out by layout groups, so showing or hiding a bar
// rebuilds its layout at once; the first full layout happens at the end of
// the first frame, once every part has started. Main thread only.
#include <string_view>

#include "app/interfaces/IUIKit.h"

#include "app/ui/window/UIWindowHeaderDrag.h"
#include "app/ui/window/UIWindowHeaderPlaybackControls.h"
#include "app/ui/window/UIWindowHeaderTitleBar.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/ui/RectTransform.h"

namespace Corvane::UI {

class UIWindow final : public Engine::ComponentT<UIWindow>, public IWindowFrame {
public:
    std::string_view TypeName() const override { return "UIWindow"; }

    Engine::Ref<UIWindowHeaderTitleBar> titleBar;
    Engine::Ref<UIWindowHeaderPlaybackControls> playbackControls;
    Engine::Ref<UIWindowHeaderDrag> drag;
    // The whole window; its width is the window's width.
    Engine::Ref<Engine::UI::RectTransform> container;
    // The content area; its height is the window's height.
    Engine::Ref<Engine::UI::RectTransform> content;

    UIWindowHeaderTitleBar* TitleBar() const { return titleBar.Get(); }
    UIWindowHeaderPlaybackControls* PlaybackControls() const { return playbackControls.Get(); }
    Engine::UI::RectTransform* Content() const { return content.Get(); }

    float Width() const override;
    // A value at or below 0 becomes 1.
    void SetWidth(float value) override;
    float Height() const override;
    // A value at or below 0 becomes 1.
    void SetHeight(float value) override;

    bool HasTitleBar() const;
    void SetHasTitleBar(bool value);
    bool HasPlaybackControls() const override;
    void SetHasPlaybackControls(bool value) override;

    bool IsDragEnabled() const;
    void SetIsDragEnabled(bool value);

    // IWindowFrame, for the other subsystems' windows.
    Engine::GameObject* WindowObject() const override;
    Engine::GameObject* ContentObject() const override;
    void ConfigureHeader(const WindowHeaderOptions& options) override;
    // The title bar's Close; a window without a title bar has one that never fires.
    Engine::UI::UIEvent<>& CloseClicked() override;
    void SetTitle(const std::string& title) override;
    void SetIsMinimized(bool value) override;
    void SetCanMinimizeMaximize(bool value) override;
    void SetCanShare(bool value) override;
    void SetCanSave(bool value) override;
    bool CanClose() const override;
    void SetCanClose(bool value) override;
    Engine::UI::UIEvent<>& MinimizeMaximizeClicked() override;
    IWindowPlayback* Playback() override;

    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::Routine LayoutAfterFirstFrame();
    void RebuildLayout();

    Engine::UI::UIEvent<> noTitleBarClose;
    Engine::UI::UIEvent<> noTitleBarMinimize;
};

} // namespace Corvane::UI
