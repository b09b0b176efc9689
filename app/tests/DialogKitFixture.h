#pragma once
// Shared set-up of the UI kit tests: a manual clock with frames of 0.25 s
// (exact in binary, so times compare exactly), captured log lines, an event
// system with a ray pointer module, and a canvas that a pointer can rest on.
#include <gtest/gtest.h>

#include "app/ui/UIPopupDialog.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RayPointerInputModule.h"
#include "platform/ui/RectTransform.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

namespace DialogKitTesting {

inline constexpr double kFrame = 0.25;

class UIKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvane::UI::UIPopupDialog::ResetForTests();
        Engine::AudioSource::ClearAllPlayed();
        auto* es = Engine::GameObject::Create("EventSystem");
        es->AddComponent<Engine::UI::EventSystem>();
        pointers = es->AddComponent<Engine::UI::RayPointerInputModule>();
        // Some UI away from the kit's own objects: "any UI object".
        auto* other = Engine::GameObject::Create("OtherCanvas");
        other->transform()->SetPosition({0, 0, 50});
        other->AddComponent<Engine::UI::Canvas>();
        Engine::UI::RectTransform::Of(other)->SetSizeDelta({100, 100});
        auto* image = Engine::GameObject::Create("OtherImage", other);
        Engine::UI::RectTransform::Of(image)->SetSizeDelta({100, 100});
        image->AddComponent<Engine::UI::Image>();
    }
    void TearDown() override { Corvane::UI::UIPopupDialog::ResetForTests(); }

    // The pointer rests on the other canvas / points at nothing; the event
    // system sees it in its next frame.
    void PointAtUI() { pointers->SetPointer(0, Engine::Ray({0, 0, -10}, {0, 0, 1}), false); }
    void PointAway() { pointers->SetPointer(0, Engine::Ray({0, 0, -10}, {0, 0, -1}), false); }

    double Now() const { return Engine::Time::time(); }
    // Steps frames until pred holds; the number of frames it took, or -1.
    int FramesUntil(const std::function<bool()>& pred, int maxFrames = 400) {
        for (int i = 0; i <= maxFrames; ++i) {
            if (pred())
                return i;
            driver.Step();
        }
        return -1;
    }

    Testing::LogCapture logs;
    Testing::FrameDriver driver{kFrame};
    Engine::UI::RayPointerInputModule* pointers = nullptr;
};

} // namespace DialogKitTesting
