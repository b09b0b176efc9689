/*
 * Reads batteryLevel afresh in each Update and applies it to the bar's size and colour, so code
 * that changes the field need not notify anything. Without a bar nothing happens, and a bar
 * without an image is still resized.
 */
#pragma once
// A test scaffold: a battery bar 100 wide and batteryLevel high, green above
// 20 and red at or below.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

class TestBatteryIcon final : public Engine::ComponentT<TestBatteryIcon> {
public:
    std::string_view TypeName() const override { return "TestBatteryIcon"; }

    float batteryLevel = 0.0f;
    Engine::Ref<Engine::UI::Text> batteryText;
    Engine::Ref<Engine::UI::RectTransform> batteryBar;
    Engine::Color deviceGreen;
    Engine::Color deviceRed;

    void Update() override {
        auto* bar = batteryBar.Get();
        if (!bar)
            return;
        // The level is used directly as the height: 50 gives a bar of 100 by 50.
        bar->SetSizeDelta(Engine::Vector2(100.0f, batteryLevel));
        if (auto* image = bar->GetComponent<Engine::UI::Image>())
            image->SetColor(batteryLevel > 20.0f ? deviceGreen : deviceRed);
    }
    // Passes the references through the map, so that a copy can point at its own objects.
    void RemapReferences(const Engine::InstantiateMap& map) override {
        batteryText = map.Map(batteryText.Get());
        batteryBar = map.Map(batteryBar.Get());
    }
};

} // namespace Nuvok::VirtualTour
