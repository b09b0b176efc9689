#include "app/screens/postsession/UIExperienceRating.h"

#include <exception>
#include <utility>

#include "app/interfaces/ISessionService.h"
#include "app/services/ISceneService.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Toggle.h"

namespace Corvane::Sessions::UI {

namespace {

void SetActive(Engine::GameObject* object, bool value) {
    if (object)
        object->SetActive(value);
}

bool IsOn(const Engine::UI::Toggle* toggle) {
    return toggle && toggle->isOn();
}

template <typename I> I* FindService() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

} // namespace

void UIExperienceRating::Awake() {
    SingletonComponent::Awake();
    SetActive(loadingIndicator, false);
    SetActive(ratingBadContent, false);
    SetActive(thankYouContent, false);
    SetActive(ratingContent, true);
}

void UIExperienceRating::RemapReferences(const Engine::InstantiateMap& map) {
    loadingIndicator = map.Map(loadingIndicator);
    ratingContent = map.Map(ratingContent);
    ratingBadContent = map.Map(ratingBadContent);
    thankYouContent = map.Map(thankYouContent);
    for (auto* toggle : {&didNotHearHostToggle, &didNotHearOthersToggle, &hadPoorAudioToggle,
                         &hadQuietAudioToggle, &hadPoorVideoToggle, &hadVideoLagToggle, &hadVideoFreezeToggle,
                         &didNotLikeControlsToggle, &couldNotShareVideoToggle})
        *toggle = map.Map(*toggle);
}

void UIExperienceRating::RateGood_Click() {
    Engine::FireAndForget(SendGoodRatingAsync());
}

void UIExperienceRating::RateBad_Click() {
    if (ratingSent)
        return;
    SetActive(ratingContent, false);
    SetActive(ratingBadContent, true);
}

void UIExperienceRating::SendBadRating_Click() {
    Engine::FireAndForget(SendBadRatingAsync());
}

void UIExperienceRating::Cancel_Click() {
    Core::Models::SessionRating rating;
    rating.DidLike = false;
    Engine::FireAndForget(SendRatingAsync(std::move(rating)));
}

Engine::Task<void> UIExperienceRating::SendGoodRatingAsync() {
    Core::Models::SessionRating rating;
    rating.DidLike = true;
    return SendRatingAsync(std::move(rating));
}

Engine::Task<void> UIExperienceRating::SendBadRatingAsync() {
    return SendRatingAsync(BadRatingFromToggles());
}

Core::Models::SessionRating UIExperienceRating::BadRatingFromToggles() const {
    Core::Models::SessionRating rating;
    rating.DidLike = false;
    rating.DidNotHearHost = IsOn(didNotHearHostToggle);
    rating.DidNotHearOthers = IsOn(didNotHearOthersToggle);
    rating.HadPoorAudio = IsOn(hadPoorAudioToggle);
    rating.HadQuietAudio = IsOn(hadQuietAudioToggle);
    rating.HadPoorVideo = IsOn(hadPoorVideoToggle);
    rating.HadVideoLag = IsOn(hadVideoLagToggle);
    rating.HadVideoFreeze = IsOn(hadVideoFreezeToggle);
    rating.DidNotLikeControls = IsOn(didNotLikeControlsToggle);
    rating.CouldNotShareVideo = IsOn(couldNotShareVideoToggle);
    return rating;
}

Engine::Task<void> UIExperienceRating::SendRatingAsync(Core::Models::SessionRating rating) {
    // The guest may press a second button before the first send has finished.
    if (ratingSent)
        co_return;
    ratingSent = true;
    co_await Engine::BindToOwner(Engine::Ref(this));

    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
    SetActive(ratingContent, false);
    SetActive(ratingBadContent, false);
    SetActive(loadingIndicator, true);

    if (auto* sessionService = FindService<ISessionService>()) {
        try {
            auto send = sessionService->RateSessionAsync(std::move(rating));
            co_await std::move(send);
        } catch (const std::exception&) {
            // The guest is thanked all the same; the failure only reaches the log.
            Engine::RethrowCancelOrLog(std::current_exception());
        }
    } else {
        Engine::Debug::LogError("UIExperienceRating requires the ISessionService to be active.");
    }
    SetActive(loadingIndicator, false);
    SetActive(thankYouContent, true);

    if (auto* sceneService = FindService<ISceneService>()) {
        auto load = sceneService->LoadMySessionsAsync(true);
        co_await std::move(load);
    } else {
        Engine::Debug::LogError("UIExperienceRating requires the ISceneService to be active.");
    }
}

} // namespace Corvane::Sessions::UI
