/*
 * Builds two separate status displays and returns their components: a strip of five hidden panels
 * with a statistics picture, and a floating canvas with a title and a status line. The strip is
 * kept inactive until UIHeadsetStats has all its references, then switched on. For the floating
 * text it is the canvas that starts hidden, while the object carrying the component stays active.
 * The UI kit is optional and adds just the narration.
 */
#include "live/ui/StatusScene.h"

#include <string>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "live/ui/UIHeadsetStats.h"
#include "live/ui/UISessionStatus.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace EUI = Engine::UI;

GameObject* Rect(const std::string& name, GameObject* parent, Vector2 size, Vector2 at = {0, 0}) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = EUI::RectTransform::Of(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return object;
}

// Raycasts are off, so the text does not catch pointer hits.
EUI::Text* Label(const std::string& name, GameObject* parent, Vector2 size, Vector2 at, std::string text) {
    auto* label = Rect(name, parent, size, at)->AddComponent<EUI::Text>();
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

// A hidden panel of the strip with its caption.
GameObject* Panel(const std::string& name, GameObject* parent, float x, std::string caption) {
    auto* panel = Rect(name, parent, {110, 30}, {x, 0});
    Label("Caption", panel, {110, 30}, {0, 0}, std::move(caption));
    panel->SetActive(false);
    return panel;
}

} // namespace

StatusObjects BuildStatus(Engine::SceneBuildContext& ctx) {
    auto* kit = Sessions::InstanceLocator<IUIKit>::Find();
    StatusObjects built;

    auto* strip = ctx.CreateObject("StreamStatus");
    // Held inactive so that UIHeadsetStats is not enabled, and does not update, before its panels
    // are assigned.
    strip->SetActive(false);
    strip->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    strip->AddComponent<EUI::Canvas>();
    EUI::RectTransform::Of(strip)->SetSizeDelta({600, 30});
    auto* stats = strip->AddComponent<UIHeadsetStats>();
    auto* picture = Rect("LocalStats", strip, {30, 30}, {-285, 0});
    stats->localStatsImage = picture->AddComponent<EUI::Image>();
    // Panels 110 wide with centres 115 apart leave gaps of 5: this one spans -265 to -155 and the
    // next starts at -150.
    stats->panelStreamStatus = Panel("StreamStatus", strip, -210, "Live");
    stats->panelMotionComfort = Panel("MotionComfort", strip, -95, "");
    // The caption starts empty because UIHeadsetStats writes it with the comfort level. The search
    // must include inactive objects, since Panel has already hidden its result.
    stats->motionComfortText = stats->panelMotionComfort->GetComponentInChildren<EUI::Text>(true);
    stats->panelStreamPaused = Panel("StreamPaused", strip, 20, "Paused");
    stats->panelCameraBatteryLow = Panel("CameraBatteryLow", strip, 135, "Battery low");
    stats->panelHostBitRateLow = Panel("HostBitRateLow", strip, 250, "Bit rate low");
    if (kit)
        kit->AddNarration(strip, "stream status");
    strip->SetActive(true);
    built.headsetStats = stats;

    auto* statusObject = ctx.CreateObject("UISessionStatus");
    statusObject->transform()->SetLocalPosition({0, 1.8f, 2.5f});
    auto* status = statusObject->AddComponent<UISessionStatus>();
    // The canvas is a child so that it can be hidden without deactivating the object that carries
    // UISessionStatus.
    auto* canvas = GameObject::Create("SessionStatusCanvas", statusObject);
    canvas->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    canvas->AddComponent<EUI::Canvas>();
    EUI::RectTransform::Of(canvas)->SetSizeDelta({500, 200});
    status->canvas = canvas;
    status->sessionTitleText = Label("SessionTitle", canvas, {500, 60}, {0, 60}, "");
    // Spans -90 to 30 in height, so it ends exactly where the title, spanning 30 to 90, begins.
    status->statusText = Label("Status", canvas, {500, 120}, {0, -30}, "");
    if (kit)
        kit->AddNarration(canvas, "session status");
    canvas->SetActive(false);
    built.sessionStatus = status;
    return built;
}

} // namespace Corvane::UI
