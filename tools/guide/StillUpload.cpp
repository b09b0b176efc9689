/*
 * Makes a JPEG of the test picture at a given moment and stores it as an asset of the session.
 * StillOfTestPicture paints into I420 planes, converts them to RGBA and encodes the result.
 * UploadStill takes such bytes through three steps in a fixed order, object, asset record, session
 * link, each awaited before the next.
 */
#include "tools/guide/StillUpload.h"

#include <openssl/rand.h>

#include <fmt/format.h>

#include "data/models/Asset.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "tools/guide/TestPicture.h"

namespace Guide {

std::vector<std::uint8_t> StillOfTestPicture(int width, int height, double seconds) {
    const auto layout = Engine::TextureLayout::Of(Engine::TextureFormat::I420, width, height);
    auto planes = Engine::ByteBuffer::Zeroed(layout.totalSize);
    Call::VideoCanvas canvas;
    for (int i = 0; i < 3; ++i) {
        const auto& p = layout.planes[static_cast<std::size_t>(i)];
        // The canvas points into the buffer, so painting has to be finished before planes is moved
        // into the texture below.
        canvas.Planes[static_cast<std::size_t>(i)] = planes.data() + p.offset;
        canvas.Strides[static_cast<std::size_t>(i)] = p.stride;
    }
    canvas.Width = width;
    canvas.Height = height;
    canvas.Seconds = seconds;
    TestPicture::Paint(canvas);
    auto yuv = Engine::Texture2D::Create(width, height, Engine::TextureFormat::I420,
                                         Engine::RowOrder::TopDown, std::move(planes));
    auto rgba = Engine::Texture2D::Create(width, height);
    // GetPixels32 does the colour conversion; the encoder is given the RGBA copy.
    rgba->SetPixels32(yuv->GetPixels32());
    return Engine::ImageConversion::EncodeToJPG(*rgba, 90);
}

// The parameters are taken by value, so they live in the coroutine's frame while it is suspended.
Engine::Task<std::optional<std::string>>
UploadStill(std::shared_ptr<Net::ObjectStoreClient> store,
            std::shared_ptr<Corvane::Core::Data::IVirtualTourRepository> records,
            StillUploadSettings settings, std::string fileName, std::vector<std::uint8_t> jpeg) {
    // Three bytes give the six hex digits, as in "public/h1/0a1b2c-still.jpg", so that uploads
    // with the same file name are unlikely to share a key.
    unsigned char random[3];
    if (RAND_bytes(random, sizeof random) != 1)
        throw std::runtime_error("No random bytes for the still's key.");
    const std::string key = fmt::format("public/{0}/{1:02x}{2:02x}{3:02x}-{4}", settings.hostId, random[0],
                                        random[1], random[2], fileName);
    // Read before jpeg is moved into the upload.
    const auto size = jpeg.size();
    auto put = store->PutObjectAsync(settings.bucket, key, std::move(jpeg));
    co_await std::move(put);

    auto asset = std::make_shared<Corvane::Core::Models::Asset>();
    asset->Name = fileName;
    // Drops the seven characters of "public/", so the record holds "h1/0a1b2c-still.jpg".
    asset->S3Key = key.substr(7);
    asset->HostId = settings.hostId;
    asset->Size = static_cast<std::int32_t>(size);
    asset->MimeType = "image/jpeg";
    asset->Layout = std::string(Corvane::Core::Models::Asset::Layout360);
    auto adding = records->AddAsset(asset);
    auto id = co_await std::move(adding);
    // Without an id there is nothing to link, so the stored object and any record stay unlinked.
    if (!id || id->empty())
        co_return std::nullopt;
    auto linking = records->AddSessionAsset(settings.sessionId, *id);
    co_await std::move(linking);
    co_return id;
}

} // namespace Guide
