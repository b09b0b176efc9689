#include "platform/call/FrameProcessor.h"

#include "platform/engine/Debug.h"

namespace Call {

void FrameProcessor::ProcessFrame(const CallEventArgs& args) {
    if (args.Type != CallEventType::FrameUpdate || !args.Frame)
        return;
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
    auto frames = std::exchange(pending, {});
    for (auto& [key, frame] : frames) {
        // The media engines deliver I420 whatever the configuration asks.
        const auto format = Engine::TextureFormat::I420;
        if (frame->Format != FramePixelFormat::I420p || frame->Width <= 0 || frame->Height <= 0 ||
            frame->Buffer.size() !=
                Engine::TextureLayout::Of(format, frame->Width, frame->Height).totalSize) {
            Engine::Debug::LogWarning("[Call] A video frame of the wrong size was dropped.");
            continue;
        }
        auto& texture = textures[key];
        if (texture && texture->width() == frame->Width && texture->height() == frame->Height &&
            texture->format() == format) {
            texture->LoadRawTextureData(frame->Buffer);
        } else {
            auto bytes = Engine::ByteBuffer::CopyOf(frame->Buffer);
            if (texture)
                texture->LoadPixelData(std::move(bytes), frame->Width, frame->Height, format,
                                       Engine::RowOrder::TopDown);
            else
                texture = Engine::Texture2D::Create(frame->Width, frame->Height, format,
                                                    Engine::RowOrder::TopDown, std::move(bytes));
        }
        ++uploads;
        FrameProcessed({key.first, texture, frame->Width, frame->Height, frame->Rotation, key.second});
    }
}

} // namespace Call
