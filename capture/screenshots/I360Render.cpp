/*
 * Renders the main camera's surroundings into a cube map, flattens it through a material into a
 * picture twice as wide as high, and returns that as a JPEG with panorama metadata. Init must run
 * before Capture, because the material and the cube edge live in one process-wide State. Capture
 * moves the picture from the cube target to the flat one, then to the output texture, the encoder
 * and InsertXMPIntoJPEG. Its failures end in the log and an empty result.
 */
#include "capture/screenshots/I360Render.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::Screenshots {
namespace {

constexpr int DefaultCubemapSize = 2048;
constexpr float PoseHeadingDegrees = 180.0f;
constexpr float InitialHorizontalFOVDegrees = 75.0f;

struct State {
    std::shared_ptr<Engine::Material> equirectangularConverter;
    int paddingX = 0;
    int cubemapSize = 0;
    std::shared_ptr<Engine::Texture2D> output;
    float lastPadding = 0.0f;
};

State& Current() {
    static State state;
    return state;
}

std::shared_ptr<Engine::Texture2D> NewOutput(int width, int height) {
    // Three zeroed bytes per pixel: 2048 x 1024 takes 6,291,456. The sides are widened before
    // multiplying, so the product is not formed in int.
    auto texture = Engine::Texture2D::Create(
        width, height, Engine::TextureFormat::RGB24, Engine::RowOrder::BottomUp,
        Engine::ByteBuffer::Zeroed(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3));
    texture->filterMode = Engine::FilterMode::Trilinear;
    texture->wrapMode = Engine::TextureWrapMode::Clamp;
    return texture;
}

std::size_t BigEndian16(std::span<const std::uint8_t> data, std::size_t at) {
    // High byte first, as JPEG stores its lengths: 0x01 0x2C gives 300. The caller must make sure
    // that at + 1 lies inside the data.
    return (static_cast<std::size_t>(data[at]) << 8) | data[at + 1];
}

// Puts the temporary targets back and the camera's and engine's targets as
// they were, however the capture ends.
struct Restore {
    Engine::Camera* camera;
    std::shared_ptr<Engine::RenderTexture> cameraTarget;
    std::shared_ptr<Engine::RenderTexture> active;
    std::shared_ptr<Engine::RenderTexture> cube;
    std::shared_ptr<Engine::RenderTexture> flat;
    ~Restore() {
        // The camera and the active target are moved off the temporary targets before those are
        // released.
        if (camera)
            camera->SetTargetTexture(cameraTarget);
        Engine::RenderTexture::SetActive(active);
        Engine::RenderTexture::ReleaseTemporary(cube);
        Engine::RenderTexture::ReleaseTemporary(flat);
    }
};

} // namespace

void I360Render::Init(int width) {
    auto& state = Current();
    if (!state.output) {
        const int wanted = width > 0 ? width : DefaultCubemapSize;
        // Rounded up first and capped afterwards: 3000 becomes 4096, 2048 stays, and 9000 becomes
        // 16384 and is cut to 8192.
        state.cubemapSize = static_cast<int>(
            std::min<unsigned>(std::bit_ceil(static_cast<unsigned>(wanted)), MaxCubemapSize));
        // Half as high as wide, because an equirectangular picture spans 360 degrees across and
        // 180 from top to bottom.
        state.output = NewOutput(state.cubemapSize, state.cubemapSize / 2);
    }
    if (!state.equirectangularConverter) {
        state.equirectangularConverter = Engine::Material::Create("Hidden/I360CubemapToEquirectangular");
        state.paddingX = Engine::Shader::PropertyToID("_PaddingX");
    }
}

int I360Render::cubemapSize() {
    return Current().cubemapSize;
}
std::shared_ptr<Engine::Texture2D> I360Render::OutputTexture() {
    return Current().output;
}
std::shared_ptr<Engine::Material> I360Render::Material() {
    return Current().equirectangularConverter;
}
float I360Render::LastPadding() {
    return Current().lastPadding;
}
void I360Render::ResetForTests() {
    Current() = State{};
}

std::vector<std::uint8_t> I360Render::Capture(bool encodeAsJPEG, bool faceCameraDirection) {
    auto& state = Current();
    try {
        if (!state.equirectangularConverter || state.cubemapSize < 1)
            throw std::logic_error("I360Render.Init must run before a capture.");
        Engine::Camera* camera = Engine::Camera::main();
        if (!camera)
            throw std::runtime_error("There is no main camera to capture.");
        const int size = state.cubemapSize;
        // Built before the temporary targets are taken, so that an exception or early return from
        // here on still runs its destructor.
        Restore restore{camera, camera->targetTexture(), Engine::RenderTexture::active(), nullptr, nullptr};
        restore.cube = Engine::RenderTexture::GetTemporary(size, size, 0, Engine::TextureDimension::Cube);
        restore.flat = Engine::RenderTexture::GetTemporary(size, size / 2, 0);
        if (!camera->RenderToCubemap(restore.cube, 63)) {
            Engine::Debug::LogError("Rendering to cubemap is not supported on device/platform!");
            return {};
        }
        // The heading in turns: 90 degrees gives 0.25. Without faceCameraDirection the picture is
        // not shifted.
        state.lastPadding = faceCameraDirection ? camera->transform()->eulerAngles().y / 360.0f : 0.0f;
        state.equirectangularConverter->SetFloat(state.paddingX, state.lastPadding);
        Engine::Graphics::Blit(*restore.cube, *restore.flat, state.equirectangularConverter.get());
        // ReadPixels is given no source; it reads the active target, so the flat one has to be
        // active first.
        Engine::RenderTexture::SetActive(restore.flat);
        // A new texture for each capture, so whoever still holds the previous OutputTexture keeps
        // that picture unchanged.
        state.output = NewOutput(restore.flat->width(), restore.flat->height());
        state.output->ReadPixels({0, 0, restore.flat->width(), restore.flat->height()}, 0, 0);
        state.output->Apply();
        // The system always asks for JPEG; the picture stays in OutputTexture either way.
        if (!encodeAsJPEG)
            return {};
        auto jpeg = Engine::ImageConversion::EncodeToJPG(*state.output, 100);
        // Thrown rather than returned, so that it is logged in the handler below like the other
        // failures.
        if (jpeg.empty())
            throw std::runtime_error("The 360 picture could not be encoded.");
        return InsertXMPIntoJPEG(jpeg, state.output->width(), state.output->height());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return {};
    }
}

// Walks from marker to marker by the stored lengths and gives up at the first byte that is not
// 0xFF. When it returns false, found is left as it was.
bool I360Render::FindXMPSegment(std::span<const std::uint8_t> jpeg, Segment& found) {
    std::size_t at = 0;
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF)
            return false;
        const std::uint8_t marker = jpeg[at + 1];
        // These markers, among them the start of image 0xD8, stand alone without a length, so only
        // their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            at += 2;
            continue;
        }
        // After the start of scan comes compressed image data, which cannot be walked by lengths;
        // the second test makes sure both length bytes exist.
        if (marker == 0xDA || at + 3 >= jpeg.size())
            return false;
        const std::size_t length = BigEndian16(jpeg, at + 2);
        const std::size_t payload = at + 4;
        // Exif data uses 0xE1 as well, so the namespace decides. The least length is 31: 2 length
        // bytes, 28 characters of namespace and the NUL. The size check comes before the
        // comparison, which would otherwise read past the end.
        if (marker == 0xE1 && length >= 31 && payload + XMP_NAMESPACE_JPEG.size() <= jpeg.size() &&
            std::equal(XMP_NAMESPACE_JPEG.begin(), XMP_NAMESPACE_JPEG.end(),
                       jpeg.begin() + static_cast<long>(payload))) {
            found = {at, length};
            return true;
        }
        // The stored length counts its own two bytes but not the marker's: a length of 16 puts the
        // next marker 18 bytes on.
        at += length + 2;
    }
    return false;
}

std::vector<std::uint8_t> I360Render::XMPSegment(int width, int height) {
    const std::string packet = fmt::format(fmt::runtime(XMP_CONTENT_TO_FORMAT_JPEG), PoseHeadingDegrees,
                                           InitialHorizontalFOVDegrees, width, height);
    const std::size_t textLength = XMP_NAMESPACE_JPEG.size() + 1 + packet.size();
    // The length field includes itself. A packet of 1000 characters gives 28 + 1 + 1000 + 2 =
    // 1031, stored as 0x04 0x07, and a segment of 1033 bytes with its marker. It has to fit 16
    // bits, as only the two low bytes are written.
    const std::size_t length = textLength + 2;
    std::vector<std::uint8_t> segment;
    segment.reserve(length + 2);
    segment.push_back(0xFF);
    segment.push_back(0xE1);
    segment.push_back(static_cast<std::uint8_t>((length >> 8) & 0xFF));
    segment.push_back(static_cast<std::uint8_t>(length & 0xFF));
    segment.insert(segment.end(), XMP_NAMESPACE_JPEG.begin(), XMP_NAMESPACE_JPEG.end());
    segment.push_back(0);
    segment.insert(segment.end(), packet.begin(), packet.end());
    return segment;
}

std::vector<std::uint8_t> I360Render::InsertXMPIntoJPEG(std::span<const std::uint8_t> jpeg, int width,
                                                        int height) {
    const auto segment = XMPSegment(width, height);
    std::vector<std::uint8_t> out;
    Segment existing;
    // Replacing rather than adding keeps a single XMP segment. One at offset 20 with length 1031
    // ends at 1053, so bytes 20 to 1052 give way to the new one.
    if (FindXMPSegment(jpeg, existing)) {
        // The old segment goes; one that claims to run past the end takes the rest with it.
        const std::size_t end = std::min(jpeg.size(), existing.offset + existing.length + 2);
        out.reserve(jpeg.size() - (end - existing.offset) + segment.size());
        out.insert(out.end(), jpeg.begin(), jpeg.begin() + static_cast<long>(existing.offset));
        out.insert(out.end(), segment.begin(), segment.end());
        out.insert(out.end(), jpeg.begin() + static_cast<long>(end), jpeg.end());
        return out;
    }
    // The size test comes first because the length is read from bytes 4 and 5.
    if (jpeg.size() < 6 || 4 + BigEndian16(jpeg, 4) > jpeg.size()) {
        Engine::Debug::LogError(
            fmt::format("I360Render | The JPEG of {0} bytes has no segment behind its start "
                        "marker to put the XMP metadata after; it is left without.",
                        jpeg.size()));
        return {jpeg.begin(), jpeg.end()};
    }
    // Bytes 0-1 hold the start marker and 2-3 the first segment's marker, so a first segment of
    // length 16 ends at 20, where the new one goes in.
    const std::size_t at = 4 + BigEndian16(jpeg, 4);
    out.reserve(jpeg.size() + segment.size());
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + static_cast<long>(at));
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + static_cast<long>(at), jpeg.end());
    return out;
}

} // namespace Corvane::Screenshots
