/*
 * Displays one asset and asks the room to present it when clicked. Bind stores the asset and
 * writes its texts but does not fetch the picture; OnEnable starts LoadThumbnail for the bound
 * asset, so binding has to come before activation. LoadThumbnail downloads and decodes, then
 * passes the texture to FitThumbnail, which sizes the image and shows it. The scroll view given to
 * Bind is what Click consults to tell a real click from the end of a drag.
 */
#include "capture/assetlibrary/ui/UIAssetCarouselItem.h"

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "capture/interfaces/IPresentingService.h"
#include "data/extensions/AssetExtensions.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/ISessionUI.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/Services.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace Corvane::AssetLibrary::UI {

namespace {
std::string Localized(std::string_view key) {
    // Without a UI kit the key itself is shown, such as AssetType.Image.
    if (auto* kit = Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find())
        return kit->Localized(key);
    return std::string(key);
}
} // namespace

void UIAssetCarouselItem::Bind(AssetPtr value, Engine::UI::ScrollRect* scrollView) {
    if (!value) {
        Engine::Debug::LogError(fmt::format("Invalid parameter {0} passed {1}.{2}(). Value cannot be null.",
                                            "asset", "UIAssetCarouselItem", "Bind"));
        return;
    }
    // The same Id keeps the stored asset, texts and scroll view, so a result that stays in its
    // place during a search is not localized again.
    if (asset && asset->Id == value->Id)
        return;
    scrollRect = scrollView;
    asset = std::move(value);
    // A missing name clears the title, or a reused item would keep the name of its previous asset.
    if (auto* title = titleText.Get())
        title->SetText(asset->Name.value_or(""));
    auto* type = typeText.Get();
    if (!type)
        return;
    using namespace Core::Extensions::AssetExtensions;
    if (IsImage(*asset))
        type->SetText(Localized(Is360(*asset) ? assetTypeImage360Key : assetTypeImageKey));
    else if (IsVideo(*asset))
        type->SetText(Localized(Is360(*asset) ? assetTypeVideo360Key : assetTypeVideoKey));
}

void UIAssetCarouselItem::SetLoading(bool value) {
    if (auto* indicator = thumbnailLoadingIndicator.Get())
        indicator->SetActive(value);
}

// The address is taken by value because the coroutine outlives the caller's temporary string
// across its waits.
Engine::Routine UIAssetCarouselItem::LoadThumbnail(std::string url) {
    if (url == lastLoadedThumbnailUrl) {
        SetLoading(false);
        co_await Engine::WaitForEndOfFrame();
        co_return;
    }
    SetLoading(true);
    Net::HttpRequest request;
    request.url = url;
    auto& client = httpClient ? *httpClient : Net::HttpClient::Default();
    auto response = co_await client.SendAsync(std::move(request));
    // Stays null after a failed response, an undecodable body or a failed texture load, so the
    // three share the failure path below.
    std::shared_ptr<Engine::Texture2D> texture;
    if (response.IsSuccess()) {
        auto image = co_await Engine::ImageConversion::DecodeAsync(std::move(response.body));
        if (image) {
            texture = std::make_shared<Engine::Texture2D>(image->width, image->height);
            if (!Engine::ImageConversion::LoadImage(*texture, std::move(*image)))
                texture.reset();
        }
    }
    if (!texture) {
        // The indicator and the previous picture stay; the address is signed, so its query stays out of the
        // log.
        if (url != lastFailedThumbnailUrl) {
            lastFailedThumbnailUrl = url;
            Engine::Debug::LogWarning(fmt::format("UIAssetCarouselItem could not load the thumbnail {0}.",
                                                  Net::UrlWithoutQuery(url)));
        }
        // lastLoadedThumbnailUrl is not updated, so the next activation tries this address again.
        co_return;
    }
    texture->Apply();
    FitThumbnail(texture);
    lastLoadedThumbnailUrl = url;
    SetLoading(false);
}

void UIAssetCarouselItem::FitThumbnail(std::shared_ptr<Engine::Texture2D> texture) {
    auto* image = thumbnailImage.Get();
    if (!image || !texture)
        return;
    auto* rect = Engine::UI::RectTransform::Of(image->gameObject());
    auto* parent = image->gameObject()->parent();
    // The area to cover is the parent's rectangle, or the image's own when it has no parent.
    Engine::Vector2 area =
        parent ? Engine::UI::RectTransform::Of(parent)->rect().size() : rect->rect().size();
    float w = static_cast<float>(texture->width());
    float h = static_cast<float>(texture->height());
    // The height the picture needs at the full width of the area. A 1600 by 900 picture in a 200
    // by 150 area gives 112.5, which is too low, so the width grows to 200 * 150 / 112.5, about
    // 267, at height 150. A 900 by 1600 picture gives about 356 and keeps the width of 200. The
    // excess reaches past the area in both cases.
    float c = w > 0.0f ? h / w * area.x : 0.0f;
    if (c <= 0.0f || area.y <= 0.0f)
        rect->SetSizeDelta(area); // nothing to keep the aspect of
    else if (area.y > c)
        rect->SetSizeDelta({area.x * area.y / c, area.y});
    else
        rect->SetSizeDelta({area.x, c});
    image->SetSprite(Engine::UI::Sprite::Create(texture, Engine::UI::Rect(0, 0, w, h), {0.5f, 0.5f}));
}

void UIAssetCarouselItem::OnPointerEnter(Engine::UI::PointerEventData&) {
    if (auto* hover = hoverObject.Get())
        hover->SetActive(true);
}

void UIAssetCarouselItem::OnPointerExit(Engine::UI::PointerEventData&) {
    if (auto* hover = hoverObject.Get())
        hover->SetActive(false);
}

void UIAssetCarouselItem::OnPointerClick(Engine::UI::PointerEventData&) {
    Click();
}

void UIAssetCarouselItem::Click() {
    if (auto* view = scrollRect.Get()) {
        // Tested before the sound and the room, so a click that merely stops the row is silent and
        // presents nothing.
        if (view->isDragging() || view->velocity().Magnitude() > 0.0f) {
            view->StopMovement();
            return;
        }
    }
    if (auto* session = Sessions::InstanceLocator<Sessions::ISessionUI>::Find())
        session->PlayClickSFX();
    if (!asset)
        return;
    auto* photon = Sessions::InstanceLocator<Photon::IPhotonService>::Find();
    auto* room = photon ? photon->RoomProperties() : nullptr;
    // Nothing is sent unless the room properties exist and accept the current room.
    if (!room || !room->IsInRightPhotonPropertyRoomName())
        return;
    // The Play command names no asset, so it follows the asset it is meant for; pictures get no
    // command.
    room->ShowSessionAsset(asset->Id.value_or(""));
    if (Core::Extensions::AssetExtensions::IsVideo(*asset))
        room->SetVideoPlaybackCommand("Play");
}

void UIAssetCarouselItem::OnEnable() {
    if (!presentingService)
        presentingService = Framework::Services::TryGet<Presenting::IPresentingService>();
    // An item without an asset, such as an unbound copy, loads nothing.
    if (asset)
        StartRoutine(LoadThumbnail(asset->ThumbnailUrl.value_or("")));
}

void UIAssetCarouselItem::OnDisable() {
    // An item hidden under the pointer may get no exit event and would come back still
    // highlighted.
    if (auto* hover = hoverObject.Get())
        hover->SetActive(false);
}

void UIAssetCarouselItem::RemapReferences(const Engine::InstantiateMap& map) {
    // After copying, these references still point at the template's children; the map turns them
    // into the copy's own, or the pool items would write into the template. The scroll view is
    // left out because Bind supplies it.
    thumbnailImage = map.Map(thumbnailImage.Get());
    thumbnailLoadingIndicator = map.Map(thumbnailLoadingIndicator.Get());
    titleText = map.Map(titleText.Get());
    typeText = map.Map(typeText.Get());
    hoverObject = map.Map(hoverObject.Get());
}

} // namespace Corvane::AssetLibrary::UI
