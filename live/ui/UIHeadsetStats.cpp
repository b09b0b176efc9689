/*
 * Drives the strip by polling, with no events. Each frame it rebuilds the visibility of the panels
 * from the room properties, and on a fixed period it recolours the statistics picture from the
 * stats controller. The two parts share no state, so a missing controller or missing room
 * properties affects just its own part.
 */
#include "live/ui/UIHeadsetStats.h"

#include <string>

#include "data/core/Text.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/stats/VirtualTourStatsController.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

namespace {

// Without a runtime time stands at 0.
double Now() {
    auto* runtime = Engine::Runtime::Current();
    return runtime ? runtime->Time() : 0.0;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object)
        object->SetActive(value);
}

} // namespace

void UIHeadsetStats::OnEnable() {
    nextQualityAt = Now() + qualityPeriodSeconds;
}

void UIHeadsetStats::Update() {
    const double now = Now();
    // The small tolerance keeps a rounding error from delaying a due update by a frame. Enabled at
    // 10.0, a frame at 13.4 moves the due time from 11 to 14 and colours once.
    if (now >= nextQualityAt - 1e-9) {
        // Once however long the frame was: a slow frame does not colour twice.
        while (now >= nextQualityAt - 1e-9)
            nextQualityAt += qualityPeriodSeconds;
        UpdateQualityColor();
    }
    ShowPanels();
}

void UIHeadsetStats::UpdateQualityColor() {
    if (!localStatsImage)
        return;
    auto* stats = Nuvok::VirtualTour::VirtualTourStatsController::Instance();
    // A true result means a bad connection. Without a controller the picture takes the OK colour.
    localStatsImage->SetColor(stats && stats->GetConnectionQuality() ? colorQualityBad : colorQualityOK);
}

// Starts from all panels hidden, so each early return below leaves the strip empty and no warning
// outlives its cause.
void UIHeadsetStats::ShowPanels() {
    SetActive(panelStreamStatus, false);
    SetActive(panelMotionComfort, false);
    SetActive(panelStreamPaused, false);
    SetActive(panelCameraBatteryLow, false);
    SetActive(panelHostBitRateLow, false);

    auto* manager = Photon::PhotonManager::Instance();
    auto* properties = manager ? manager->Properties() : nullptr;
    if (!properties)
        return;
    // A blank session id skips the room check; a set one requires the right room.
    if (!Core::Text::IsNullOrWhiteSpace(properties->CurrentRoomSessionId()) &&
        !properties->IsInRightPhotonPropertyRoomName())
        return;
    if (properties->VideoPlaybackState() != playingVideoState)
        return;

    SetActive(panelCameraBatteryLow, properties->IsHostStreamCameraBatteryLow());
    SetActive(panelHostBitRateLow, properties->IsHostStreamRtmpBitrateLow());
    const bool paused = properties->IsHostStreamPaused();
    SetActive(panelStreamPaused, paused);
    SetActive(panelStreamStatus, true);
    const int level = properties->MotionComfortLevel();
    // Level 1 gives "Motion Comfort: MEDIUM", 2 or more "MAX"; 0, a negative level or a paused
    // stream leaves the panel hidden.
    if (!paused && level > 0) {
        SetActive(panelMotionComfort, true);
        if (motionComfortText)
            motionComfortText->SetText(std::string(motionComfortCaption) + (level == 1 ? "MEDIUM" : "MAX"));
    }
}

} // namespace Corvane::UI
