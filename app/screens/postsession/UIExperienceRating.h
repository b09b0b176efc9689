#pragma once
// The rating panel of the post-session scene: like or dislike, an optional
// list of problems, then a thank-you while the my-sessions scene loads.
//
// One rating is sent per panel: the first send hides the choice and the
// problem list in the same frame and later sends are ignored. A failed or
// impossible rating write shows nothing to the guest; the panel thanks them
// and leaves as after a success.
#include <memory>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "data/models/SessionRating.h"
#include "platform/engine/tasks/Task.h"

namespace Engine {
class AudioClip;
class GameObject;
} // namespace Engine
namespace Engine::UI {
class Toggle;
}

namespace Corvane::Sessions::UI {

class UIExperienceRating : public Nuvok::VirtualTour::SingletonComponent<UIExperienceRating> {
public:
    std::string_view TypeName() const override { return "UIExperienceRating"; }

    std::shared_ptr<Engine::AudioClip> clickSFX;
    Engine::GameObject* loadingIndicator = nullptr;
    // The like/dislike choice.
    Engine::GameObject* ratingContent = nullptr;
    // The problem list.
    Engine::GameObject* ratingBadContent = nullptr;
    Engine::GameObject* thankYouContent = nullptr;
    Engine::UI::Toggle* didNotHearHostToggle = nullptr;
    Engine::UI::Toggle* didNotHearOthersToggle = nullptr;
    Engine::UI::Toggle* hadPoorAudioToggle = nullptr;
    Engine::UI::Toggle* hadQuietAudioToggle = nullptr;
    Engine::UI::Toggle* hadPoorVideoToggle = nullptr;
    Engine::UI::Toggle* hadVideoLagToggle = nullptr;
    Engine::UI::Toggle* hadVideoFreezeToggle = nullptr;
    Engine::UI::Toggle* didNotLikeControlsToggle = nullptr;
    Engine::UI::Toggle* couldNotShareVideoToggle = nullptr;

    void RateGood_Click();
    // Shows the problem list in place of the choice; sends nothing.
    void RateBad_Click();
    void SendBadRating_Click();
    // Sends a dislike without problems, then leaves like the other buttons.
    void Cancel_Click();

    Engine::Task<void> SendGoodRatingAsync();
    // Each problem flag is the state of its toggle.
    Engine::Task<void> SendBadRatingAsync();
    // Sends the rating through the session service (which completes its ids),
    // thanks the guest and loads the my-sessions scene. Ignored after the first.
    Engine::Task<void> SendRatingAsync(Core::Models::SessionRating rating);

    // A rating has been sent (or skipped) from this panel.
    bool IsRatingSent() const { return ratingSent; }

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Core::Models::SessionRating BadRatingFromToggles() const;

    bool ratingSent = false;
};

} // namespace Corvane::Sessions::UI
