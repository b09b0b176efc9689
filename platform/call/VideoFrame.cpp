/*
 * Works out plane sizes from a frame's format, and checks and builds frames. FromI420 moves the
 * byte buffer into shared storage and points the three planes into it, with offsets and strides
 * from the engine's texture layout.
 */
#include "platform/call/VideoFrame.h"

#include "platform/engine/images/Texture.h"

namespace Call {

int VideoFrame::PlaneRowBytes(int plane) const {
    if (Format == FramePixelFormat::Abgr)
        return plane == 0 ? Width * 4 : 0;
    // Rounding up keeps an odd last column: a width of 5 gives 5 bytes of Y and 3 each of U and V.
    return plane == 0 ? Width : (Width + 1) / 2;
}

int VideoFrame::PlaneRows(int plane) const {
    if (Format == FramePixelFormat::Abgr)
        return plane == 0 ? Height : 0;
    return plane == 0 ? Height : (Height + 1) / 2;
}

bool VideoFrame::IsValid() const {
    if (Width <= 0 || Height <= 0)
        return false;
    // A plane carries no length, so this vouches for pointers and strides, not for how many rows
    // lie behind them.
    for (int p = 0; p < PlaneCount(); ++p) {
        const auto& plane = Planes[static_cast<std::size_t>(p)];
        if (!plane.Data || plane.Stride < static_cast<std::size_t>(PlaneRowBytes(p)))
            return false;
    }
    return true;
}

std::shared_ptr<VideoFrame> VideoFrame::FromI420(int width, int height, std::vector<std::uint8_t> bytes,
                                                 int rotation) {
    if (width <= 0 || height <= 0)
        return nullptr;
    const auto layout = Engine::TextureLayout::Of(Engine::TextureFormat::I420, width, height);
    if (bytes.size() != layout.totalSize)
        return nullptr;
    // Moved to its shared place before any pointer is taken, so the plane addresses stay good as
    // long as Storage holds it.
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    auto frame = std::make_shared<VideoFrame>();
    frame->Width = width;
    frame->Height = height;
    frame->Rotation = rotation;
    frame->Format = FramePixelFormat::I420p;
    for (std::size_t p = 0; p < 3; ++p)
        frame->Planes[p] = VideoPlane{owned->data() + layout.planes[p].offset, layout.planes[p].stride};
    frame->Storage = std::move(owned);
    return frame;
}

} // namespace Call
