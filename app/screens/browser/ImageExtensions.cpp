#include "app/screens/browser/ImageExtensions.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/screens/browser/ImageDownloads.h"
#include "data/core/Text.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace Nuvok::VirtualTour {

namespace {

// Decodes a shared download's body on the pool. The task holds the download, so
// the bytes outlive the decode even when every routine that asked has ended.
Engine::Task<std::optional<Engine::DecodedImage>>
DecodeBody(std::shared_ptr<const ImageDownloads::Download> download) {
    auto decoding = Engine::ImageConversion::DecodeAsync(download->Body()->bytes());
    co_return co_await std::move(decoding);
}

} // namespace

Engine::Routine ImageExtensions::LoadFromUrl(Engine::UI::Image* image, std::string imageUrl) {
    if (Corvane::Core::Text::IsBlank(imageUrl))
        co_return;
    Engine::Ref<Engine::UI::Image> target = image;

    // Cards of one provider ask for the same logo at once: one download serves them.
    auto download = ImageDownloads::Get(imageUrl);
    auto finished = [&download] { return download->IsCompleted(); };
    co_await Engine::WaitUntil(finished);

    if (!download->Body() || !target)
        co_return;
    // Decoded on the pool, straight into the buffer the texture takes; polled
    // like the download, so a routine that ends meanwhile leaves nothing behind.
    auto decoding = DecodeBody(std::move(download));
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
