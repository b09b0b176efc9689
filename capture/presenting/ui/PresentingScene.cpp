/*
 * Builds the five presentation windows under one parent: picture, video, participant, 360 picture
 * and 360 video. Each root is created inactive, gets its window component, is dressed with the
 * shared parts from the UI kit and then receives its own content. Only when all five are complete
 * are the roots activated, in the order they were built. Without a UI kit the windows still exist,
 * but have no frame or other shared parts.
 */
#include "capture/presenting/ui/PresentingScene.h"

#include <string>
#include <vector>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "capture/presenting/ui/UI360ImagePresentingWindow.h"
#include "capture/presenting/ui/UI360VideoPresentingWindow.h"
#include "capture/presenting/ui/UIImagePresentingWindow.h"
#include "capture/presenting/ui/UIVideoPresentingWindow.h"
#include "capture/presenting/ui/UIWebRTCPresentingWindow.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corvane::Presenting::UI {

namespace {

// The window's frame size before its content sets the height.
const Engine::Vector2 FrameSize(2048, 1152);

// Gives the new object the full frame size whatever its parent's size is.
Engine::GameObject* Child(Engine::GameObject* parent, std::string name, bool active = true) {
    auto* object = Engine::GameObject::Create(std::move(name), parent);
    Engine::UI::RectTransform::Of(object)->SetSizeDelta(FrameSize);
    object->SetActive(active);
    return object;
}

Engine::UI::RawImage* Picture(Engine::GameObject* parent, std::string name, float rotation = 0,
                              bool active = true) {
    auto* object = Child(parent, std::move(name), active);
    // The angle is negated: 90 becomes a z rotation of -90.
    if (rotation != 0)
        object->transform()->SetLocalEulerAngles(Engine::Vector3(0, 0, -rotation));
    return object->AddComponent<Engine::UI::RawImage>();
}

// The frame, fade, tag-along, progress indicator and narration every window has.
void Dress(UIBasePresentingWindow& window, Engine::GameObject* root, const std::string& title) {
    auto* kit = Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find();
    // The window then keeps its empty frame reference, which the builder below tests before
    // choosing a parent for the content.
    if (!kit)
        return;
    window.window = kit->CreateWindow(root, title, FrameSize);
    auto* frame = window.window.Get();
    if (!frame)
        return;
    window.fade = kit->AddFade(frame->WindowObject());
    window.tagalong = kit->AddTagalong(root);
    // Sits under the root and not under the frame, so it can show while the frame is switched off.
    auto* progress = Child(root, "Progress", false);
    window.progressIndicator = progress;
    // The console's clicks find the title bar's minimize button by this name.
    if (auto* bar = frame->WindowObject()->FindChild("TitleBar"))
        if (auto* minimize = bar->FindChild("MinimizeMaximize"))
            minimize->SetName("Minimize");
    // The label starts inactive and belongs to the frame, so it disappears together with it.
    auto* minimized = Child(frame->WindowObject(), "Minimized", false);
    minimized->AddComponent<Engine::UI::Text>()->SetText("minimized");
    window.minimizedLabel = minimized;
    kit->AddNarration(frame->WindowObject(), title);
    // Closed until a presentation opens it.
    frame->WindowObject()->SetActive(false);
    // The indicator is narrated apart from the frame; for "video window" it reads "video window
    // loading".
    kit->AddNarration(progress, title + " loading");
}

} // namespace

void BuildPresentationWindows(Engine::GameObject* parent) {
    // Inactive while built: a window wakes (and registers) with its frame set.
    auto windowRoot = [parent](const char* name) {
        auto* root = Engine::GameObject::Create(name, parent);
        root->SetActive(false);
        return root;
    };
    std::vector<Engine::GameObject*> roots;
    {
        auto* root = roots.emplace_back(windowRoot("UIImagePresentingWindow"));
        auto* window = root->AddComponent<UIImagePresentingWindow>();
        Dress(*window, root, "picture window");
        // Without a frame the picture goes directly under the root, so the window's image
        // reference is set in both cases. The video and participant windows do the same.
        auto* content = window->window ? window->window->ContentObject() : root;
        window->image = Picture(content, "Picture");
    }
    {
        auto* root = roots.emplace_back(windowRoot("UIVideoPresentingWindow"));
        auto* window = root->AddComponent<UIVideoPresentingWindow>();
        Dress(*window, root, "video window");
        auto* content = window->window ? window->window->ContentObject() : root;
        window->videoDisplay = Picture(content, "VideoDisplay");
    }
    {
        auto* root = roots.emplace_back(windowRoot("UIWebRTCPresentingWindow"));
        auto* window = root->AddComponent<UIWebRTCPresentingWindow>();
        Dress(*window, root, "participant window");
        auto* content = window->window ? window->window->ContentObject() : root;
        // Three pictures share the content area for the different orientations of the stream. Only
        // this one starts active; the flipped one is turned by -180 degrees and the portrait one
        // by -90.
        window->landscapeImage = Picture(content, "Landscape");
        window->flippedLandscapeImage = Picture(content, "FlippedLandscape", 180, false);
        window->portraitImage = Picture(content, "Portrait", 90, false);
    }
    // A generic lambda, because the two 360 windows are separate types that both have a sphere and
    // a window member.
    auto sphereOf = [](auto& window, Engine::GameObject* root) {
        // Parented to the root, so auto-hide can switch the frame off while the picture around the
        // viewer stays.
        auto* sphere = Engine::GameObject::Create("Sphere", root);
        sphere->AddComponent<Engine::Renderer>();
        sphere->SetActive(false);
        window.sphere.sphere = sphere;
        auto* anchor = Engine::GameObject::Create("MinimizedPositionAnchor", root);
        // The end point of the minimize in the window's local space. Halfway through,
        // PresentationSphere::Step has the sphere at (0.2, -0.15, 0.5).
        anchor->transform()->SetLocalPosition(Engine::Vector3(0.4f, -0.3f, 1.0f));
        window.sphere.minimizedPositionAnchor = anchor;
        // Auto-hide acts on the frame, so without a kit or a frame it stays unset, and
        // PresentationSphere tests for that.
        if (auto* kit = Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find())
            if (auto* frame = window.window.Get())
                window.sphere.autoHide = kit->AddAutoHide(frame->WindowObject());
    };
    {
        auto* root = roots.emplace_back(windowRoot("UI360ImagePresentingWindow"));
        auto* window = root->AddComponent<UI360ImagePresentingWindow>();
        Dress(*window, root, "360 picture window");
        // Has to follow Dress, which sets the frame that auto-hide is attached to.
        sphereOf(*window, root);
    }
    {
        auto* root = roots.emplace_back(windowRoot("UI360VideoPresentingWindow"));
        auto* window = root->AddComponent<UI360VideoPresentingWindow>();
        Dress(*window, root, "360 video window");
        sphereOf(*window, root);
    }
    // Waking follows the order of building, so the flat picture window registers first and the 360
    // video window last. Moving a block above changes that order.
    for (auto* root : roots)
        root->SetActive(true);
}

} // namespace Corvane::Presenting::UI
