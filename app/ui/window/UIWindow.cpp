#include "app/ui/window/UIWindow.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/ui/Layout.h"

namespace Corvane::UI {

namespace {

float AtLeastOne(float value) {
    return value <= 0.0f ? 1.0f : value;
}

} // namespace

float UIWindow::Width() const {
    return container ? container->rect().width : 0.0f;
}

void UIWindow::SetWidth(float value) {
    if (container)
        container->SetSizeWithCurrentAnchors(Engine::UI::RectAxis::Horizontal, AtLeastOne(value));
}

float UIWindow::Height() const {
    return content ? content->rect().height : 0.0f;
}

void UIWindow::SetHeight(float value) {
    if (content)
        content->SetSizeWithCurrentAnchors(Engine::UI::RectAxis::Vertical, AtLeastOne(value));
}

bool UIWindow::HasTitleBar() const {
    return titleBar && titleBar->gameObject()->activeSelf();
}

void UIWindow::SetHasTitleBar(bool value) {
    if (titleBar)
        titleBar->gameObject()->SetActive(value);
    RebuildLayout();
}

bool UIWindow::HasPlaybackControls() const {
    return playbackControls && playbackControls->gameObject()->activeSelf();
}

void UIWindow::SetHasPlaybackControls(bool value) {
    if (playbackControls)
        playbackControls->gameObject()->SetActive(value);
    RebuildLayout();
}

bool UIWindow::IsDragEnabled() const {
    return drag && drag->enabled();
}

void UIWindow::SetIsDragEnabled(bool value) {
    if (drag)
        drag->SetEnabled(value);
}

void UIWindow::RebuildLayout() {
    if (container)
        Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(container.Get());
}

void UIWindow::Start() {
    StartRoutine(LayoutAfterFirstFrame());
}

Engine::Routine UIWindow::LayoutAfterFirstFrame() {
    co_await Engine::WaitForEndOfFrame();
    RebuildLayout();
}

void UIWindow::RemapReferences(const Engine::InstantiateMap& map) {
    titleBar = map.Map(titleBar.Get());
    playbackControls = map.Map(playbackControls.Get());
    drag = map.Map(drag.Get());
    container = map.Map(container.Get());
    content = map.Map(content.Get());
}

Engine::GameObject* UIWindow::WindowObject() const {
    return gameObject();
}

Engine::GameObject* UIWindow::ContentObject() const {
    return content ? content->gameObject() : gameObject();
}

void UIWindow::ConfigureHeader(const WindowHeaderOptions& options) {
    SetHasTitleBar(options.titleBar);
    SetHasPlaybackControls(options.playbackControls);
    SetIsDragEnabled(options.drag);
    if (auto* bar = titleBar.Get()) {
        bar->SetHasTitle(true);
        bar->SetTitle(options.title);
        bar->SetHasMinimizeMaximizeOption(options.minimizeMaximize);
        bar->SetHasShareOption(options.share);
        bar->SetHasSaveOption(options.save);
        bar->SetHasCloseOption(options.close);
    }
}

Engine::UI::UIEvent<>& UIWindow::CloseClicked() {
    return titleBar ? titleBar->Close : noTitleBarClose;
}

void UIWindow::SetTitle(const std::string& title) {
    if (auto* bar = titleBar.Get())
        bar->SetTitle(title);
}

void UIWindow::SetIsMinimized(bool value) {
    if (auto* bar = titleBar.Get())
        bar->SetIsMinimized(value);
}

void UIWindow::SetCanMinimizeMaximize(bool value) {
    if (auto* bar = titleBar.Get())
        bar->SetCanMinimizeMaximize(value);
}

void UIWindow::SetCanShare(bool value) {
    if (auto* bar = titleBar.Get())
        bar->SetCanShare(value);
}

void UIWindow::SetCanSave(bool value) {
    if (auto* bar = titleBar.Get())
        bar->SetCanSave(value);
}

bool UIWindow::CanClose() const {
    auto* bar = titleBar.Get();
    return bar && bar->CanClose();
}

void UIWindow::SetCanClose(bool value) {
    if (auto* bar = titleBar.Get())
        bar->SetCanClose(value);
}

Engine::UI::UIEvent<>& UIWindow::MinimizeMaximizeClicked() {
    return titleBar ? titleBar->MinimizeMaximize : noTitleBarMinimize;
}

IWindowPlayback* UIWindow::Playback() {
    return playbackControls.Get();
}

} // namespace Corvane::UI
