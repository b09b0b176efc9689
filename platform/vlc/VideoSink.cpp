/*
 * Passes decoded pictures from the library's thread to one reader through three slots whose
 * indices change hands by atomic exchange. Setup sizes the slots for a format, then each picture
 * goes through Lock, which lends the back slot's planes, and Display, which publishes that slot.
 * TakeNewest swaps the reader's spare slot for the published one and moves its pixels out. The
 * indices back, front and ready (without its mark) are always three different slots, which keeps
 * writer and reader apart.
 */
#include "platform/vlc/VideoSink.h"

#include <cstring>

#include <vlc/vlc.h>

#include "platform/vlc/Vlc.h"

namespace Vlc {

// Gives the library plain functions to call and reaches the sink's private methods as its friend.
// Format gets the address of the opaque pointer, the others the pointer itself, hence its extra
// dereference. Unlock has nothing to do: the planes are the slot's own memory, and Display
// publishes it.
struct VideoSinkCallbacks {
    static unsigned Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines) {
        return static_cast<VideoSink*>(*opaque)->Setup(chroma, width, height, pitches, lines);
    }
    static void Cleanup(void* opaque) { static_cast<VideoSink*>(opaque)->Cleanup(); }
    static void* Lock(void* opaque, void** planes) { return static_cast<VideoSink*>(opaque)->Lock(planes); }
    static void Unlock(void*, void*, void* const*) {}
    static void Display(void* opaque, void*) { static_cast<VideoSink*>(opaque)->Display(); }
};

namespace {
const char* Chroma(Engine::TextureFormat format) {
    switch (format) {
    case Engine::TextureFormat::RGBA32:
        return "RGBA";
    case Engine::TextureFormat::NV12:
        return "NV12";
    case Engine::TextureFormat::RGB24:
        return "RV24";
    case Engine::TextureFormat::I420:
        break;
    }
    // I420 leaves the switch and ends here, as would a format without a case.
    return "I420";
}
} // namespace

Engine::TextureFormat VideoSink::DecoderPlanes(std::string_view offered, unsigned, unsigned) {
    return offered == "NV12" ? Engine::TextureFormat::NV12 : Engine::TextureFormat::I420;
}

VideoSink::VideoSink(FormatFunction format) : format(std::move(format)) {}
VideoSink::~VideoSink() = default;

void VideoSink::Attach(MediaPlayer& player) {
    auto* mp = static_cast<libvlc_media_player_t*>(player.native());
    libvlc_video_set_callbacks(mp, &VideoSinkCallbacks::Lock, &VideoSinkCallbacks::Unlock,
                               &VideoSinkCallbacks::Display, this);
    libvlc_video_set_format_callbacks(mp, &VideoSinkCallbacks::Format, &VideoSinkCallbacks::Cleanup);
}

unsigned VideoSink::Setup(char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                          unsigned* lines) {
    // The upper bound also keeps the conversions to int below within range.
    if (*width == 0 || *height == 0 || *width > 32768 || *height > 32768)
        return 0; // refuses the format: the library shows nothing
    // The chroma code is four characters with no terminator to rely on, so the length is given.
    // The function runs before the lock is taken and cannot hold up the reader.
    const Engine::TextureFormat next = format(std::string_view(chroma, 4), *width, *height);
    const auto planes = Engine::TextureLayout::Of(next, static_cast<int>(*width), static_cast<int>(*height));
    std::lock_guard lock(formatMutex);
    frameFormat = next;
    planeCount = planes.planeCount;
    frameWidth = static_cast<int>(*width);
    frameHeight = static_cast<int>(*height);
    frameBytes = planes.totalSize;
    for (int i = 0; i < planes.planeCount; ++i)
        planeOffsets[static_cast<std::size_t>(i)] = planes.planes[static_cast<std::size_t>(i)].offset;
    for (auto& slot : slots) {
        if (slot.buffer.size() != frameBytes)
            slot.buffer = Engine::ByteBuffer(frameBytes);
        slot.sequence = 0;
    }
    // Restores three distinct indices. Storing 1 without kFresh also withdraws an untaken picture,
    // which would otherwise be read with the new size and format.
    back = 0;
    front = 2;
    ready.store(1, std::memory_order_release);
    nextSequence = 0;
    std::memcpy(chroma, Chroma(next), 4);
    // The library copies each picture into these planes at their own
    // strides, so the buffer is the texture's storage as it stands.
    for (int i = 0; i < planes.planeCount; ++i) {
        pitches[i] = static_cast<unsigned>(planes.planes[static_cast<std::size_t>(i)].stride);
        lines[i] = static_cast<unsigned>(planes.planes[static_cast<std::size_t>(i)].height);
    }
    return 1;
}

void VideoSink::Cleanup() {
    std::lock_guard lock(formatMutex);
    // Zero bytes tells TakeNewest that no format is set. Only the mark is cleared from ready, so
    // its slot index survives: 5 becomes 1.
    frameBytes = 0;
    frameWidth = frameHeight = 0;
    ready.fetch_and(~kFresh, std::memory_order_acq_rel);
}

void* VideoSink::Lock(void** planes) {
    Slot& slot = slots[back];
    for (int i = 0; i < planeCount; ++i)
        planes[i] = slot.buffer.data() + planeOffsets[static_cast<std::size_t>(i)];
    // No picture identifier is needed, since back already tells Display which slot was filled.
    return nullptr;
}

void VideoSink::Display() {
    // The sequence must be written before the exchange, whose release makes it and the pixels
    // visible to the reader. From back 0 and ready 1, the exchange stores 4 and back becomes 1. If
    // the reader takes nothing, the next call stores 5 and back becomes 0, so the older picture is
    // overwritten.
    slots[back].sequence = ++nextSequence;
    back = ready.exchange(back | kFresh, std::memory_order_acq_rel) & ~kFresh;
    delivered.fetch_add(1, std::memory_order_relaxed);
}

std::optional<VideoSink::Frame> VideoSink::TakeNewest() {
    // Leaves without touching the mutex when no new picture waits.
    if (!(ready.load(std::memory_order_acquire) & kFresh))
        return std::nullopt;
    std::lock_guard lock(formatMutex);
    // Only a format change clears the mark, and it takes the lock; the writer
    // only ever sets it. So once seen under the lock, the exchange below
    // hands over a finished picture.
    if (frameBytes == 0 || !(ready.load(std::memory_order_acquire) & kFresh))
        return std::nullopt;
    // With front 2 and ready 4, this stores 2 without the mark and front becomes 0, the finished
    // slot. The writer receives slot 2 at its next Display, so a slot left here must always hold a
    // buffer of the current size.
    unsigned previous = ready.exchange(front, std::memory_order_acq_rel);
    front = previous & ~kFresh;
    Slot& slot = slots[front];
    Frame frame{std::move(slot.buffer), frameWidth, frameHeight, frameFormat, slot.sequence};
    // Large blocks come from the engine's recycled cache, so this costs no
    // fresh pages in the steady state.
    slot.buffer = Engine::ByteBuffer(frameBytes);
    return frame;
}

} // namespace Vlc
