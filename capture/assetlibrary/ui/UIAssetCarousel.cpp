/*
 * Loads the session's assets, shows them as a row of items and hides the row again. Open starts
 * LoadAsync, which hands the listing to the search before it shows the panel; the search answers
 * through ResultsChanged, and Search_ResultsChanged binds the results to pooled items. LoadAsync
 * and Close both raise the loads counter, which is how a load resuming after its await learns that
 * it is outdated. Awake has to run before Open, because it fetches the services that LoadAsync
 * tests and subscribes to the search.
 */
#include "capture/assetlibrary/ui/UIAssetCarousel.h"

#include <exception>
#include <utility>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/assetlibrary/ui/UIAssetCarouselItem.h"
#include "capture/assetlibrary/ui/UIAssetCarouselSearch.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/ISessionDialog.h"
#include "live/interfaces/ISessionUI.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Cancellation.h"
#include "platform/framework/Services.h"
#include "platform/ui/RectTransform.h"

namespace Corvane::AssetLibrary::UI {

void UIAssetCarousel::Awake() {
    SingletonComponent::Awake();
    // A missing service is logged and leaves a null pointer: without the library or session
    // service LoadAsync opens nothing, while a missing presenting service counts as nothing being
    // presented.
    assetLibraryService = Framework::Services::TryGet<IAssetLibraryService>();
    if (!assetLibraryService)
        Engine::Debug::LogError("UIAssetCarousel requires the IAssetLibraryService to be active.");
    sessionService = Framework::Services::TryGet<Sessions::ISessionService>();
    if (!sessionService)
        Engine::Debug::LogError("UIAssetCarousel requires the ISessionService to be active.");
    presentingService = Framework::Services::TryGet<Presenting::IPresentingService>();
    if (!presentingService)
        Engine::Debug::LogError("UIAssetCarousel requires the IPresentingService to be active.");
    if (auto* text = noResultsText.Get())
        text->SetActive(false);
    SetLoadingIndicator(false);
    // isOpen starts false, so SetIsOpen(false) would return at once; the panel is hidden directly
    // and Closed does not fire.
    if (auto* panel = root.Get())
        panel->SetActive(false);
    if (auto* finder = search.Get()) {
        Engine::Ref<UIAssetCarousel> self = this;
        resultsChanged = finder->ResultsChanged.Subscribe([self] {
            if (self)
                self->Search_ResultsChanged();
        });
    }
    if (presentingService)
        presentingService->Register(this);
}

void UIAssetCarousel::OnDestroy() {
    resultsChanged = {};
    // The service may be gone before the scene when the application ends.
    if (auto* presenting = Framework::Services::TryGet<Presenting::IPresentingService>())
        presenting->Unregister(this);
    SingletonComponent::OnDestroy();
}

bool UIAssetCarousel::IsLoading() const {
    return loading;
}

void UIAssetCarousel::SetLoadingIndicator(bool value) {
    loading = value;
    if (auto* indicator = loadingIndicator.Get())
        indicator->SetActive(value);
}

void UIAssetCarousel::SetIsOpen(bool value) {
    if (value == isOpen)
        return;
    // The state and the panel change before the events go out, so a handler that asks IsOpen gets
    // the new answer.
    isOpen = value;
    if (auto* panel = root.Get())
        panel->SetActive(isOpen);
    if (isOpen) {
        SetLoadingIndicator(false);
        OpenedEvent.Invoke();
    } else {
        Closed.Invoke();
    }
}

void UIAssetCarousel::Open() {
    if (isOpen || IsLoading())
        return;
    Engine::FireAndForget(LoadAsync());
}

Engine::Task<void> UIAssetCarousel::LoadAsync() {
    co_await Engine::BindToOwner(Engine::Ref(this));
    // This load's number, compared with loads after the await. If load 3 is waiting and Close
    // raises the counter to 4, load 3 neither opens the panel nor touches the indicator.
    const std::uint64_t load = ++loads;
    SetLoadingIndicator(true);
    // Evaluated before the request and again after it, since the session may end or a presentation
    // may start while the listing is on its way.
    auto mayOpen = [this] {
        return sessionService && !sessionService->IsQuitting() && sessionService->CurrentSession() &&
               !(presentingService && presentingService->IsPresenting());
    };
    try {
        // Without a session there is nothing to list, and the listing would read the last one's cache.
        if (assetLibraryService && mayOpen()) {
            auto listing = assetLibraryService->GetCurrentSessionAssetsAsync(false);
            auto assets = co_await std::move(listing);
            // A close, or a newer load, since the listing began decides instead.
            if (load == loads && mayOpen()) {
                // Filling comes before opening: the search fires ResultsChanged within this call,
                // so the items are bound by the time the panel appears. A null listing becomes an
                // empty one and brings up the no-results text.
                if (auto* finder = search.Get())
                    finder->Initiailze(assets ? *assets
                                              : std::vector<std::shared_ptr<Core::Models::Asset>>{});
                SetIsOpen(true);
            }
        }
    } catch (...) {
        // An exception rethrown here leaves the coroutine, skipping both the dialog and the
        // indicator reset below.
        Engine::RethrowCancelOrLog(std::current_exception());
        if (load == loads)
            ShowErrorDialog();
    }
    // An outdated load leaves the indicator alone, as it may belong to a newer load by now.
    if (load == loads)
        SetLoadingIndicator(false);
}

void UIAssetCarousel::ShowErrorDialog() {
    auto* dialog = Sessions::InstanceLocator<Sessions::ISessionDialog>::Find();
    if (!dialog)
        return;
    Engine::Ref<UIAssetCarousel> self = this;
    dialog->ShowCancelAndConfirm(
        "Dialog.Title.UnexpectedError", "Dialog.Message.ErrorLoadingSessionAssets", "Button.Cancel",
        [self] {
            if (self)
                self->Close();
        },
        "Button.Retry",
        [self] {
            if (self)
                Engine::FireAndForget(self->LoadAsync());
        });
}

void UIAssetCarousel::Close() {
    // Raised even when the panel is not open yet, so that closing also calls off a load still
    // under way.
    ++loads;
    SetLoadingIndicator(false);
    SetIsOpen(false);
}

void UIAssetCarousel::Close_Click() {
    if (auto* session = Sessions::InstanceLocator<Sessions::ISessionUI>::Find())
        session->PlayClickSFX();
    Close();
}

// Requests change nothing here; the panel reacts once a presentation has started.
bool UIAssetCarousel::PresentationRequested(std::shared_ptr<Core::Models::Asset>, bool, float) {
    return false;
}

bool UIAssetCarousel::PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient>) {
    return false;
}

void UIAssetCarousel::PresentationStarted(std::shared_ptr<Core::Models::Asset>) {
    Close();
}

void UIAssetCarousel::PresentationStarted(std::shared_ptr<WebRTC::WebRTCClient>) {
    Close();
}

void UIAssetCarousel::Search_ResultsChanged() {
    auto* finder = search.Get();
    if (!finder)
        return;
    const auto& results = finder->Results();
    if (auto* text = noResultsText.Get())
        text->SetActive(results.empty());
    // Sizing also hides the whole pool, so it must precede the loop that shows the items in use.
    SizePool(results.size());
    // Bounded by the pool as well, which stays short when the template or the scroll content is
    // missing.
    for (std::size_t i = 0; i < results.size() && i < items.size(); ++i) {
        auto* item = items[i].Get();
        if (!item)
            continue;
        // Bound before activation, because the item's OnEnable starts the thumbnail of whatever
        // asset it holds then.
        item->Bind(results[i], scrollRect.Get());
        item->gameObject()->SetActive(true);
    }
}

void UIAssetCarousel::SizePool(std::size_t required) {
    auto* view = scrollRect.Get();
    auto* content = view ? view->content() : nullptr;
    auto* original = itemTemplate.Get();
    while (items.size() < required && content && original) {
        auto* copy = Engine::GameObject::Instantiate(*original->gameObject(), content->gameObject());
        auto* parent = content->gameObject();
        // The count already includes the copy, so the child that was last stays last. With 3
        // children before, the count is 4 and the copy goes to index 2, ahead of the old last
        // child at 3.
        copy->SetSiblingIndex(parent->childCount() >= 2 ? parent->childCount() - 2 : 0);
        auto* item = copy->GetComponent<UIAssetCarouselItem>();
        // The pool would not grow without the component, and the loop would go on copying forever.
        if (!item)
            break;
        items.emplace_back(item);
    }
    for (auto& item : items)
        if (item)
            item->gameObject()->SetActive(false);
}

} // namespace Corvane::AssetLibrary::UI
