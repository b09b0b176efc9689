/*
 * Collects decoded frames as they arrive and writes them into textures later, in one pass per
 * engine frame. ProcessFrame only stores a shared pointer; LateUpdate takes what is stored, fits a
 * texture to each valid frame, copies the planes and raises FrameProcessed. Both maps are keyed by
 * connection and a local flag, so a local and a remote picture under one id stay apart.
 */
#include "platform/call/FrameProcessor.h"

#include <cstring>

#include "platform/engine/base/Debug.h"

namespace Call {

namespace {

// The one copy a frame costs: each plane from the decoder's rows, at their stride, into the
// texture's rows, at its own.
void CopyPlanes(const VideoFrame& frame, Engine::Texture2D& texture) {
    auto into = texture.GetRawTextureDataForWrite();
    const auto& layout = texture.layout();
    for (int p = 0; p < layout.planeCount; ++p) {
        const auto& to = layout.planes[static_cast<std::size_t>(p)];
        const auto& from = frame.Planes[static_cast<std::size_t>(p)];
        const auto rowBytes = static_cast<std::size_t>(frame.PlaneRowBytes(p));
        // One block copy is right only when neither side pads its rows. A 640-byte row held at
        // stride 704 takes the loop instead, where row 2 is read from byte 1408 and only its 640
        // bytes are copied.
        if (from.Stride == to.stride && rowBytes == to.stride) {
            std::memcpy(into.data() + to.offset, from.Data, to.size);
            continue;
        }
        for (int y = 0; y < to.height; ++y)
            std::memcpy(into.data() + to.offset + static_cast<std::size_t>(y) * to.stride,
                        from.Data + static_cast<std::size_t>(y) * from.Stride, rowBytes);
    }
    texture.Apply();
}

} // namespace

void FrameProcessor::ProcessFrame(const CallEventArgs& args) {
    if (args.Type != CallEventType::FrameUpdate || !args.Frame)
        return;
    // Assignment replaces an older waiting frame: three frames for one key between two passes cost
    // one write, of the third.
    pending[{args.ConnectionId, args.IsLocalFrame}] = args.Frame;
}

void FrameProcessor::Forget(Call::ConnectionId id) {
    for (bool local : {false, true}) {
        pending.erase({id, local});
        textures.erase({id, local});
    }
}

std::shared_ptr<Engine::Texture2D> FrameProcessor::TextureOf(Call::ConnectionId id, bool local) const {
    auto found = textures.find({id, local});
    return found == textures.end() ? nullptr : found->second;
}

void FrameProcessor::LateUpdate() {
    // Emptying the map first lets a FrameProcessed handler hand in a new frame during the loop; it
    // waits for the next pass.
    auto frames = std::exchange(pending, {});
    for (auto& [key, frame] : frames) {
        // The media engines deliver I420 whatever the configuration asks.
        const auto format = Engine::TextureFormat::I420;
        // Checked before textures is indexed, so a bad frame neither creates an empty entry nor
        // touches the picture already shown.
        if (frame->Format != FramePixelFormat::I420p || !frame->IsValid()) {
            Engine::Debug::LogWarning("[Call] A video frame of the wrong size was dropped.");
            continue;
        }
        auto& texture = textures[key];
        if (!texture || texture->width() != frame->Width || texture->height() != frame->Height ||
            texture->format() != format) {
            // New storage only when the size changes; the texture object itself stays.
            Engine::ByteBuffer storage(
                Engine::TextureLayout::Of(format, frame->Width, frame->Height).totalSize);
            if (texture)
                texture->LoadPixelData(std::move(storage), frame->Width, frame->Height, format,
                                       Engine::RowOrder::TopDown);
            else
                texture = Engine::Texture2D::Create(frame->Width, frame->Height, format,
                                                    Engine::RowOrder::TopDown, std::move(storage));
        }
        CopyPlanes(*frame, *texture);
        ++uploads;
        FrameProcessed({key.first, texture, frame->Width, frame->Height, frame->Rotation, key.second});
    }
}

} // namespace Call
