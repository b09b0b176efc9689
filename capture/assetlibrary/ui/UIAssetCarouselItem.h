#pragma once
// One item of the asset carousel: the asset's thumbnail, name and type, and
// the click that presents it to everybody through the room. A click that
// ends a drag of the row, or lands while the row still glides, only stops
// the row. Items are pooled: the carousel binds them to search results and
// activates them, and an item fetches its thumbnail when activated unless
// it already shows that address. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "data/models/Asset.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace Net {
class HttpClient;
}
namespace Corvane::Presenting {
class IPresentingService;
}

namespace Corvane::AssetLibrary::UI {

class UIAssetCarouselItem final : public Engine::ComponentT<UIAssetCarouselItem>,
                                  public Engine::UI::IPointerEnterHandler,
                                  public Engine::UI::IPointerExitHandler,
                                  public Engine::UI::IPointerClickHandler {
public:
    using AssetPtr = std::shared_ptr<Core::Models::Asset>;
    static constexpr std::string_view assetTypeImage360Key = "AssetType.Image360";
    static constexpr std::string_view assetTypeImageKey = "AssetType.Image";
    static constexpr std::string_view assetTypeVideo360Key = "AssetType.Video360";
    static constexpr std::string_view assetTypeVideoKey = "AssetType.Video";

    UIAssetCarouselItem() = default;
    // A copy (a new pool item from the template) keeps the settings, not the
    // bound asset, its thumbnail address or the scroll view.
    UIAssetCarouselItem(const UIAssetCarouselItem& other)
        : ComponentT(other), thumbnailImage(other.thumbnailImage),
          thumbnailLoadingIndicator(other.thumbnailLoadingIndicator), titleText(other.titleText),
          typeText(other.typeText), hoverObject(other.hoverObject), httpClient(other.httpClient) {}
    std::string_view TypeName() const override { return "UIAssetCarouselItem"; }

    // ---- Scene settings ----
    // Anchored at the centre of its parent, whose rectangle it covers.
    Engine::Ref<Engine::UI::Image> thumbnailImage;
    Engine::Ref<Engine::GameObject> thumbnailLoadingIndicator;
    Engine::Ref<Engine::UI::Text> titleText;
    Engine::Ref<Engine::UI::Text> typeText;
    Engine::Ref<Engine::GameObject> hoverObject;
    // Where thumbnails come from; the process-wide client when unset.
    Net::HttpClient* httpClient = nullptr;

    const AssetPtr& BoundAsset() const { return asset; }
    const std::string& LastLoadedThumbnailUrl() const { return lastLoadedThumbnailUrl; }

    void Bind(AssetPtr value, Engine::UI::ScrollRect* scrollView);
    // Frame-stepped: fetches and shows the picture unless it shows this address already.
    Engine::Routine LoadThumbnail(std::string url);
    // Sizes the thumbnail to cover its parent's rectangle with the picture's aspect kept.
    void FitThumbnail(std::shared_ptr<Engine::Texture2D> texture);

    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    // What a click does, for the console and for tests.
    void Click();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void SetLoading(bool value);

    Presenting::IPresentingService* presentingService = nullptr;
    AssetPtr asset;
    std::string lastLoadedThumbnailUrl;
    // The address whose failure was logged, so a retried broken thumbnail is logged once.
    std::string lastFailedThumbnailUrl;
    Engine::Ref<Engine::UI::ScrollRect> scrollRect;
};

} // namespace Corvane::AssetLibrary::UI
