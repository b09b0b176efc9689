#pragma once
// The in-session panel from which a guest presents one of the session's
// pictures or videos: a row of items over a fresh listing of the current
// session's assets, filtered by the search. It opens only through a load that
// succeeds while the session goes on and nothing is presented, and it closes
// itself when any presentation starts. The in-session UI opens and closes it
// (IAssetCarousel), the back button closes it (IBackPressCarousel).
//
// The item pool grows to the largest result count seen and never shrinks.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "app/interfaces/BackPressTargets.h"
#include "capture/interfaces/IAssetCarousel.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace Corvane::Sessions {
class ISessionService;
}
namespace Corvane::Presenting {
class IPresentingService;
}
namespace Corvane::AssetLibrary {
class IAssetLibraryService;
}

namespace Corvane::AssetLibrary::UI {

class UIAssetCarouselItem;
class UIAssetCarouselSearch;

class UIAssetCarousel final : public Nuvok::VirtualTour::SingletonComponent<UIAssetCarousel>,
                              public IAssetCarousel,
                              public Input::IBackPressCarousel,
                              public Presenting::IPresentingServiceHandler {
public:
    UIAssetCarousel() = default;
    UIAssetCarousel(const UIAssetCarousel&) = delete;
    std::string_view TypeName() const override { return "UIAssetCarousel"; }

    // ---- Scene settings ----
    Engine::Ref<Engine::GameObject> root;
    Engine::Ref<Engine::GameObject> loadingIndicator;
    Engine::Ref<UIAssetCarouselSearch> search;
    Engine::Ref<Engine::UI::ScrollRect> scrollRect;
    // Inactive; copied under the scroll view's content for each pool item.
    Engine::Ref<UIAssetCarouselItem> itemTemplate;
    Engine::Ref<Engine::GameObject> noResultsText;

    // The pool, in the order the items were made.
    const std::vector<Engine::Ref<UIAssetCarouselItem>>& Items() const { return items; }
    bool IsLoading() const;

    bool IsOpen() const override { return isOpen; }
    void SetIsOpen(bool value);
    // Loads and opens unless open or loading already.
    void Open() override;
    Engine::Task<void> LoadAsync();
    void Close() override;
    void Close_Click();
    Engine::Event<>& Opened() override { return OpenedEvent; }

    Engine::Event<> OpenedEvent;
    Engine::Event<> Closed;

    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override;
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) override;
    void PresentationStarted(std::shared_ptr<Core::Models::Asset> asset) override;
    void PresentationStarted(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) override;
    void PresentationStopped() override {}

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowErrorDialog();
    void SetLoadingIndicator(bool value);
    void Search_ResultsChanged();
    void SizePool(std::size_t required);

    std::vector<Engine::Ref<UIAssetCarouselItem>> items;
    IAssetLibraryService* assetLibraryService = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
    Presenting::IPresentingService* presentingService = nullptr;
    bool isOpen = false;
    // Which load may still open the panel: a newer load, or a close, outdates the older ones.
    std::uint64_t loads = 0;
    bool loading = false;
    Engine::Connection resultsChanged;
};

} // namespace Corvane::AssetLibrary::UI
