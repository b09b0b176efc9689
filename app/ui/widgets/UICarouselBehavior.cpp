/*
 * Moves a scroll view by pages. The pointer handlers only set press flags and a timer; Update
 * turns these into MoveRight or MoveLeft calls, which set scrollPos, and then eases the view
 * toward it. Changes reported by the view come back through SetButtons, which shows or hides the
 * page buttons and drops the press of a hidden one.
 */
#include "app/ui/widgets/UICarouselBehavior.h"

#include <cmath>

#include "platform/engine/runtime/Runtime.h"

namespace Nuvok::VirtualTour {

// The press flags, the timer and buttonScrolling are left at their defaults, so a copy made during
// a press or a scroll starts at rest.
UICarouselBehavior::UICarouselBehavior(const UICarouselBehavior& other)
    : ComponentT(other), scrollRect(other.scrollRect), leftButton(other.leftButton),
      rightButton(other.rightButton), tourCount(other.tourCount), scrollInputAction(other.scrollInputAction),
      elementsPerPage(other.elementsPerPage), pressThreshold(other.pressThreshold),
      scrollPos(other.scrollPos) {}

void UICarouselBehavior::RemapReferences(const Engine::InstantiateMap& map) {
    scrollRect = map.Map(scrollRect.Get());
    leftButton = map.Map(leftButton.Get());
    rightButton = map.Map(rightButton.Get());
}

void UICarouselBehavior::Start() {
    if (auto* view = scrollRect.Get())
        scrollChanged =
            view->onValueChanged.Subscribe([this](Engine::Vector2 value) { SetButtons(value.x); });
}

void UICarouselBehavior::SetTourCount(float count) {
    tourCount = count;
    // Resetting the target as well makes an easing that is still running settle at 0 instead of
    // pulling the view back to the old page.
    scrollPos = 0.0f;
    if (auto* view = scrollRect.Get())
        view->SetNormalizedPosition(Engine::Vector2(0.0f, 0.0f));
    SetButtons(0.0f);
}

void UICarouselBehavior::ShowButton(const Engine::Ref<Engine::GameObject>& button, bool visible) {
    if (auto* object = button.Get())
        object->SetActive(visible);
}

void UICarouselBehavior::SetButtons(float position) {
    bool rightShown = false;
    if (tourCount <= static_cast<float>(elementsPerPage)) {
        ShowButton(leftButton, false);
        ShowButton(rightButton, false);
        rightPressed = false;
        leftPressed = false;
    } else {
        // At 0.05 only the right button shows, at 0.5 both, at 0.95 only the left. Clearing the
        // flag of a hidden button keeps Update from paging on for it.
        const bool leftShown = position >= 0.1f;
        ShowButton(leftButton, leftShown);
        if (!leftShown)
            leftPressed = false;
        rightShown = position <= 0.9f;
        ShowButton(rightButton, rightShown);
        if (!rightShown)
            rightPressed = false;
    }
    if (!rightShown)
        pressTimer = 0.0f;
}

float UICarouselBehavior::PageStep() const {
    // Without cards there is no page to step by (and nothing to divide by).
    if (tourCount <= 0.0f)
        return 0.0f;
    // With 4 cards to a page and 10 cards a step is 0.4.
    return static_cast<float>(elementsPerPage) / tourCount;
}

void UICarouselBehavior::MoveBy(float pages) {
    // The step counts from where the view is now, not from the earlier target: at 0.3 on the way
    // to 0.4, another step right of 0.4 aims at 0.7.
    const float current = scrollRect ? scrollRect->horizontalNormalizedPosition() : 0.0f;
    // A target past an end is fine: the easing stops once the eased position
    // leaves [0, 1), so the view still lands exactly on its end.
    scrollPos = current + pages * PageStep();
    buttonScrolling = true;
}

void UICarouselBehavior::MoveRight() {
    MoveBy(1.0f);
}

void UICarouselBehavior::MoveLeft() {
    MoveBy(-1.0f);
}

void UICarouselBehavior::RightPointerDown() {
    rightPressed = true;
    // Arming the timer with the threshold itself makes the exact comparison in Update hold on its
    // next run, so the press pages without delay.
    pressTimer = pressThreshold;
}

void UICarouselBehavior::RightPointerUp() {
    rightPressed = false;
    pressTimer = 0.0f;
}

void UICarouselBehavior::LeftPointerDown() {
    leftPressed = true;
    pressTimer = pressThreshold;
}

void UICarouselBehavior::LeftPointerUp() {
    leftPressed = false;
    pressTimer = 0.0f;
}

void UICarouselBehavior::move2ScrollPos(float position) {
    if (auto* view = scrollRect.Get())
        view->SetHorizontalNormalizedPosition(position);
}

bool UICarouselBehavior::MyApproximately(float a, float b, float c) {
    return std::fabs(a - b) < c;
}

void UICarouselBehavior::OnInputChanged(Framework::Input::InputEventDataOf<Engine::Vector2>& eventData) {
    if (eventData.Used() || !(eventData.MixedRealityInputAction() == scrollInputAction))
        return;
    auto* view = scrollRect.Get();
    // Leaving before Use() keeps the event free for other handlers when there is no view to move.
    if (!view)
        return;
    // Scaling by the frame time makes the stick a speed: 0.5 during a frame of 0.02 s moves the
    // view by 0.01.
    const float frameTime = static_cast<float>(Engine::Time::deltaTime());
    view->SetHorizontalNormalizedPosition(
        Engine::Mathf::Clamp01(view->horizontalNormalizedPosition() + eventData.InputData.x * frameTime));
    eventData.Use();
}

void UICarouselBehavior::Update() {
    const float frameTime = static_cast<float>(Engine::Time::deltaTime());
    if (rightPressed || leftPressed) {
        // The timer stands at the threshold on the frame after a press and
        // after each expiry: that is when a held button pages.
        if (pressTimer == pressThreshold) {
            if (rightPressed)
                MoveRight();
            else
                MoveLeft();
        }
        // With a threshold of 0.1 and frames of 0.03 s, the timer falls to 0.07, 0.04, 0.01 and
        // then below zero, is armed again, and the fifth frame pages.
        pressTimer -= frameTime;
        if (pressTimer <= 0.0f)
            pressTimer = pressThreshold;
    }

    // Repeated here because tourCount is a public field that can change without a SetButtons call.
    if (tourCount <= static_cast<float>(elementsPerPage)) {
        ShowButton(leftButton, false);
        ShowButton(rightButton, false);
        return;
    }
    if (!buttonScrolling)
        return;
    auto* view = scrollRect.Get();
    if (!view) {
        buttonScrolling = false;
        return;
    }
    // Each frame covers a tenth of what is left: from 0 toward 0.4 the view goes to 0.04, then
    // 0.076.
    const float position = Engine::Mathf::Lerp(view->horizontalNormalizedPosition(), scrollPos, 0.1f);
    view->SetHorizontalNormalizedPosition(position);
    // Steps that keep shrinking would hardly ever reach the target exactly, so coming within 0.01
    // ends the easing.
    if (position >= 1.0f || position < 0.0f || MyApproximately(position, scrollPos, 0.01f))
        buttonScrolling = false;
}

} // namespace Nuvok::VirtualTour
