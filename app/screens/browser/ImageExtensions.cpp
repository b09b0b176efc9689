#include "app/screens/browser/ImageExtensions.h"

#include <exception>
#include <optional>
#include <utility>

#include "data/core/Text.h"
#include "platform/engine/ImageConversion.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace Nuvok::VirtualTour {

namespace {

std::optional<Net::HttpResponse> ResponseOf(Engine::Task<Net::HttpResponse>& request) {
    try {
        return std::move(request.Result());
    } catch (const std::exception&) {
        // An address the client refuses to send is a failed download like any other.
        return std::nullopt;
    }
}

} // namespace

Engine::Routine ImageExtensions::LoadFromUrl(Engine::UI::Image* image, std::string imageUrl) {
    if (Corvane::Core::Text::IsBlank(imageUrl))
        co_return;
    Engine::Ref<Engine::UI::Image> target = image;

    Net::HttpRequest request;
    request.url = imageUrl;
    request.followRedirects = true;
    Engine::Task<Net::HttpResponse> download = Net::HttpClient::Default().SendAsync(std::move(request));
    auto finished = [&download] { return download.IsCompleted(); };
    co_await Engine::WaitUntil(finished);

    auto response = ResponseOf(download);
    if (!response || !response->IsSuccess() || !target)
        co_return;
    // Decoded on the pool, straight into the buffer the texture takes; polled
    // like the download, so a routine that ends meanwhile leaves nothing behind.
    auto decoding = Engine::ImageConversion::DecodeAsync(std::move(response->body));
    auto decoded = [&decoding] { return decoding.IsCompleted(); };
    co_await Engine::WaitUntil(decoded);
    auto picture = std::move(decoding.Result());
    if (!picture || !target)
        co_return;
    auto texture = Engine::Texture2D::Create(picture->width, picture->height, picture->format, picture->order,
                                             std::move(picture->pixels));
    const Engine::UI::Rect whole(0, 0, static_cast<float>(texture->width()),
                                 static_cast<float>(texture->height()));
    target->SetSprite(Engine::UI::Sprite::Create(texture, whole, Engine::Vector2(0, 0)));
    onLoadImageURL.Invoke(imageUrl, target->sprite());
}

} // namespace Nuvok::VirtualTour
