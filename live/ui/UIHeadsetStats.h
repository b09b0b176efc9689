#pragma once
// The dock's stream-status strip: while the guide streams into this
// session's room ("PLAYING_VID"), it shows the stream-status panel and the
// guide's warnings (camera battery low, stream bit rate low, stream paused)
// and the motion-comfort level of the stream ("MEDIUM" for 1, "MAX" above);
// otherwise all five panels are hidden. Once a second while enabled (first
// after one second) it colours the local statistics picture by whether any
// participant reports a bad connection.
//
// A component of the session scene; main thread only.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Image;
class Text;
} // namespace Engine::UI

namespace Corvane::UI {

class UIHeadsetStats final : public Engine::ComponentT<UIHeadsetStats> {
public:
    static constexpr std::string_view playingVideoState = "PLAYING_VID";
    static constexpr std::string_view motionComfortCaption = "Motion Comfort: ";
    static constexpr double qualityPeriodSeconds = 1.0;

    std::string_view TypeName() const override { return "UIHeadsetStats"; }

    // Set with the scene.
    Engine::Color colorQualityOK = Engine::Color::green;
    Engine::Color colorQualityBad = Engine::Color::red;
    Engine::Ref<Engine::UI::Image> localStatsImage;
    Engine::Ref<Engine::GameObject> panelStreamStatus;
    Engine::Ref<Engine::GameObject> panelMotionComfort;
    Engine::Ref<Engine::GameObject> panelStreamPaused;
    Engine::Ref<Engine::GameObject> panelCameraBatteryLow;
    Engine::Ref<Engine::GameObject> panelHostBitRateLow;
    Engine::Ref<Engine::UI::Text> motionComfortText;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void UpdateQualityColor();
    void ShowPanels();

    double nextQualityAt = 0;
};

} // namespace Corvane::UI
